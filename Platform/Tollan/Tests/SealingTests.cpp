// Classes declared first and filled second: order and cycles do not matter, sealing lays classes out once,
// sealed classes take no more members, unsealed ones make no instances, and the builders refuse C++ layouts
// and members that disagree with the managed metadata where the error happens.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Field.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;

struct Later : Object
{
    Object* earlier;
    int32_t count;
};

struct Earlier : Later
{
    float weight;
};

struct Polymorphic : Object
{
    virtual ~Polymorphic() = default;
    int32_t value;
};

struct Holder : Object
{
    Object* reference;
    int64_t number;
    Later* typed;
};

/// A fresh image per test run, so the tests may run in any order and more than once.
Image* NewImage(const char* stem)
{
    static int run = 0;
    const std::string name = std::string(stem) + std::to_string(run++) + ".dll";
    return RegisterImage(name.c_str());
}

TEST(TollanSealing, ClassesFilledBeforeTheirBasesAreLaidOutWhenSealed)
{
    const CoreClasses& core = GetCoreClasses();
    Image* image = NewImage("Sealing");
    Class* derived = DeclareClass(image, "Order", "Derived");
    Class* base = DeclareClass(image, "Order", "Base");
    // The derived class is filled first, naming a base that is still empty, and the base holds a reference
    // back to the derived class.
    ClassBuilder(derived).Parent(base).Layout<Earlier>().Field("weight", &Earlier::weight);
    ClassBuilder(base).Layout<Later>().Field("earlier", &Later::earlier, derived).Field("count", &Later::count);
    MethodBuilder(base, "Get").Flags(kMethodVirtual | kMethodAbstract).Returns(core.int32);
    EXPECT_FALSE(IsClassSealed(derived));
    {
        tollan_test::LogCapture log;
        Object* exception = nullptr;
        EXPECT_EQ(NewObject(derived, &exception), nullptr);
        EXPECT_EQ(tollan_test::ClassNameOf(exception), "System.InvalidOperationException");
        EXPECT_TRUE(log.Contains("not sealed"));
    }
    ASSERT_TRUE(SealImage(image));
    EXPECT_TRUE(IsClassSealed(base));
    EXPECT_EQ(GetClassInstanceSize(derived), static_cast<int32_t>(sizeof(Earlier)));
    EXPECT_EQ(GetFieldOffset(FindField(base, "count")), 24);
    EXPECT_EQ(GetFieldType(FindField(base, "earlier")), GetClassType(derived));
    // The base's abstract method took the slot after System.Object's four.
    EXPECT_EQ(GetMethodSlot(FindMethod(base, "Get")), 4);
    EXPECT_NE(NewObject(derived), nullptr);

    // A sealed class takes nothing more.
    tollan_test::LogCapture log;
    ClassBuilder(base).Field("late", core.int32, 28);
    EXPECT_EQ(MethodBuilder(base, "Late").Get(), nullptr);
    EXPECT_EQ(FindField(base, "late"), nullptr);
    EXPECT_TRUE(log.Contains("Order.Base is sealed"));
}

TEST(TollanSealing, AValueClassHoldingItselfAndABadBaseAreReportedWhenSealed)
{
    const CoreClasses& core = GetCoreClasses();
    Image* image = NewImage("Cycles");
    Class* loop = DeclareClass(image, "Cycles", "Loop");
    ClassBuilder(loop).Parent(core.valueType).Field("self", loop, 16);
    Class* sealedBase = DeclareClass(image, "Cycles", "Final");
    Class* child = DeclareClass(image, "Cycles", "Child");
    ClassBuilder(child).Parent(sealedBase);
    ClassBuilder(sealedBase).Flags(kClassSealed);
    tollan_test::LogCapture log;
    EXPECT_FALSE(SealImage(image));
    EXPECT_TRUE(log.Contains("Loop: the value class cannot hold itself in its field self"));
    EXPECT_TRUE(log.Contains("Child cannot derive from Final"));
    EXPECT_EQ(NewObject(child), nullptr);
    EXPECT_NE(NewObject(sealedBase), nullptr);
}

TEST(TollanSealing, BuildersRefuseMembersAndLayoutsThatDisagreeWithTheMetadata)
{
    const CoreClasses& core = GetCoreClasses();
    Image* image = NewImage("Guards");
    Class* holder = DeclareClass(image, "Guards", "Holder");
    Class* later = DeclareClass(image, "Guards", "Later");
    ClassBuilder(later).Layout<Later>().Field("earlier", &Later::earlier).Field("count", &Later::count);
    tollan_test::LogCapture log;
    ClassBuilder(holder)
        .Layout<Holder>()
        .Field("referenceAsValue", &Holder::reference, core.int64) // a reference registered as a value
        .Field("valueAsReference", &Holder::number, core.object)  // a value registered as a reference
        .Field("wrongSize", &Holder::number, core.int32)           // a value of another size
        .Field("number", &Holder::number)                          // the class follows from the C++ type
        .Field("typed", &Holder::typed, later);
    const struct
    {
        const char* text;
    } expected[] = {
        {"the field referenceAsValue is a reference in C++ but its class Int64 is a value"},
        {"the field valueAsReference is a value in C++ but its class Object is a reference"},
        {"the field wrongSize takes 8 bytes in C++ but a Int32 takes 4"},
    };
    for (const auto& message : expected)
        EXPECT_TRUE(log.Contains(message.text)) << message.text;
    EXPECT_EQ(FindField(holder, "referenceAsValue"), nullptr);
    EXPECT_EQ(FindField(holder, "valueAsReference"), nullptr);
    EXPECT_EQ(FindField(holder, "wrongSize"), nullptr);
    EXPECT_EQ(GetFieldType(FindField(holder, "number")), GetClassType(core.int64));
    EXPECT_EQ(GetFieldType(FindField(Classes().node, "payload")), GetClassType(core.object));

    // A polymorphic struct has a hidden table pointer where the managed fields go: refused, no instances.
    Class* polymorphic = DeclareClass(image, "Guards", "Polymorphic");
    ClassBuilder(polymorphic).Layout<Polymorphic>();
    EXPECT_TRUE(log.Contains("Polymorphic: a polymorphic C++ struct (virtual functions) cannot be a managed layout"));
    SealImage(image);
    EXPECT_EQ(NewObject(polymorphic), nullptr);
    EXPECT_NE(NewObject(holder), nullptr);
}
} // namespace
