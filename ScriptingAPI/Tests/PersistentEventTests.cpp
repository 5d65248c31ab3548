// Stored listeners of serializable events: the method lookup by name over the target's class chain, the
// stored type name's normalisation, and a stored listener's defaults and validity.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Events/StoredTypeName.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
/// Base declares Take(int), Take(string, float) and a static Take(); Child hides nothing but adds
/// Take(object) and a private Hidden(int).
struct Receivers
{
    // The owner that the lookup reaches last: its methods are found from a ReceiverChild target
    // only after the child's own methods have failed to match.
    tollan::Class* base;
    tollan::Class* child;
    tollan::Method* baseTakeInt;
    tollan::Method* baseTakePair;
    tollan::Method* childTakeObject;
    tollan::Method* childHidden;
};

// Built once, on the first call, because the image can be registered and sealed only as one
// sequence; later calls return the same handles, so expected methods can be compared by pointer.
const Receivers& TestReceivers()
{
    static const Receivers receivers = [] {
        // The API has to be running before the core classes are read, since they supply the
        // parents and parameter types below.
        StartEngineApi();
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        tollan::Image* image = tollan::RegisterImage("EventTestReceivers.dll");
        Receivers r{};
        r.base = tollan::ClassBuilder(image, "", "ReceiverBase").Parent(core.object);
        r.child = tollan::ClassBuilder(image, "", "ReceiverChild").Parent(r.base);
        r.baseTakeInt = tollan::MethodBuilder(r.base, "Take").Params({core.int32}).Flags(tollan::kMethodPublic).Get();
        r.baseTakePair = tollan::MethodBuilder(r.base, "Take").Params({core.string, core.single}).Get();
        // No handle is kept: the lookup must never return this method, so the test expects null
        // for a Take without parameters.
        tollan::MethodBuilder(r.base, "Take").Flags(tollan::kMethodStatic);
        r.childTakeObject = tollan::MethodBuilder(r.child, "Take").Params({core.object}).Get();
        r.childHidden = tollan::MethodBuilder(r.child, "Hidden").Params({core.int32}).Get();
        // Sealing comes after the last method is added; a new test method belongs above this line.
        tollan::SealImage(image);
        return r;
    }();
    return receivers;
}

// Builds the managed array of type objects that FindValidMethod takes as its parameter list. An
// empty vector gives an array of length zero, which differs from passing null.
tollan::Array* TypeArray(const std::vector<tollan::Class*>& classes)
{
    tollan::Array* array = tollan::NewArray(tollan::GetCoreClasses().type, static_cast<int64_t>(classes.size()));
    for (size_t i = 0; i < classes.size(); ++i)
        static_cast<tollan::Object**>(tollan::GetArrayData(array))[i] = tollan::GetTypeObject(tollan::GetClassType(classes[i]));
    return array;
}

// Widens byte by byte, one char to one UTF-16 unit, so it is right only for ASCII text such as the
// type names used here.
std::u16string U16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}
} // namespace

// Each case asks for a name and argument types on a target and compares the method handle found.
// The walk starts at the target's own class and goes up to its parents, never down.
TEST(PersistentEventTest, FindValidMethodWalksTheClassChainAndComparesPrimitiveness)
{
    const Receivers& r = TestReceivers();
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    tollan::Object* child = tollan::NewObject(r.child);
    tollan::Object* base = tollan::NewObject(r.base);
    struct Case
    {
        const char* label;
        tollan::Object* target;
        const char* name;
        std::vector<tollan::Class*> types;
        // Null means that no method may be found, neither in the target's class nor in a parent.
        tollan::Method* expected;
    } cases[] = {
        // Take(object) takes an int by the binder but differs on being primitive: the base's Take(int) wins.
        {"primitive argument skips an object parameter", child, "Take", {core.int32}, r.baseTakeInt},
        {"reference argument takes the object parameter", child, "Take", {core.string}, r.childTakeObject},
        {"only object parameter, primitive asked", child, "Hidden", {core.string}, nullptr},
        {"two parameters from the base", child, "Take", {core.string, core.single}, r.baseTakePair},
        {"private method of the class itself", child, "Hidden", {core.int32}, r.childHidden},
        {"no method of a derived class from the base", base, "Take", {core.string}, nullptr},
        {"parameter count differs", base, "Take", {core.int32, core.int32}, nullptr},
        {"static methods are not instance methods", base, "Take", {}, nullptr},
        {"value types must match exactly", base, "Take", {core.single}, nullptr},
        {"unknown name", child, "Nope", {}, nullptr},
        {"null target", nullptr, "Take", {core.int32}, nullptr},
    };
    // A string for Take on the child stops at Take(object), as both are references. An int there
    // passes over it and goes on to Take(int) in the base, while a float finds nothing in the base
    // because int and float are both primitive but not the same type.
    for (const Case& c : cases)
        EXPECT_EQ(api::PersistentEventBase::FindValidMethod(c.target, tollan::NewString(c.name), tollan::ArrayRef<tollan::Object *>(TypeArray(c.types))),
                  static_cast<void*>(c.expected))
            << c.label;
    // A null name gives null even on a live target, just as a null target does.
    EXPECT_EQ(api::PersistentEventBase::FindValidMethod(child, nullptr, tollan::ArrayRef<tollan::Object *>(TypeArray({}))), nullptr);
    // Null types count as an empty list, and the one Take without parameters is static, so the
    // result is null.
    EXPECT_EQ(api::PersistentEventBase::FindValidMethod(child, tollan::NewString("Take"), nullptr), nullptr)
        << "no types is no parameters, and no such method";
}

// The version, culture and key parts are cut wherever they stand, each up to the next comma or
// closing bracket. That is why the inner name of List`1 loses its parts while its brackets and the
// outer ", Lib" survive. A part with an empty value, or one that repeats, is cut as well.
TEST(PersistentEventTest, StoredTypeNamesLoseVersionCultureAndKey)
{
    const struct
    {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"Game.Door, Game, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null", "Game.Door, Game"},
        {"Game.Door", "Game.Door"},
        {"", ""},
        {"List`1[[Game.Door, Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]], Lib, Version=2.0",
         "List`1[[Game.Door, Game]], Lib"},
        {"A, Version=", "A"},
        {", Culture=x, Culture=y", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(api::NormalizeStoredTypeName(U16(c.stored)), U16(c.expected)) << c.stored;
}

// Guards the cost of the normalisation on long input: erasing each part in place would move the
// rest of the string some 80,000 times here.
TEST(PersistentEventTest, AMegabyteTypeNameNormalisesInLinearTime)
{
    std::string stored;
    // Each round adds 39 characters, so the loop stops after 26,887 rounds with 1,048,593
    // characters.
    while (stored.size() < (1u << 20))
        stored += "], Version=1, Culture=, PublicKeyToken=";
    // The steady clock does not jump when the system time is changed. The measured span also
    // includes the widening in U16.
    const auto start = std::chrono::steady_clock::now();
    const std::u16string normalized = api::NormalizeStoredTypeName(U16(stored));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Of each 39-character round only the bracket is left, so 26,887 brackets must remain.
    // Comparing inside EXPECT_TRUE keeps a failure from printing strings of a megabyte; the length
    // is reported instead.
    EXPECT_TRUE(normalized == std::u16string(stored.size() / 39, u']')) << normalized.size() << " units left";
    EXPECT_LT(seconds, 1.0);
}

TEST(PersistentEventTest, ListenerDataDefaultsValidityAndNormalisedName)
{
    StartEngineApi();
    // The defaults below are set by Construct, so it has to run before any field is read.
    auto* listener = static_cast<api::SerializedListener*>(tollan::NewObject(api::SerializedListener::ManagedClass()));
    listener->Construct();
    EXPECT_EQ(listener->m_ListenerMode, api::ListenerMode::FromEvent);
    EXPECT_EQ(listener->m_ListenerState, api::ListenerState::PlayerOnly);
    // Fatal on failure, because the arguments object is dereferenced further down.
    ASSERT_NE(listener->m_ArgumentValues, nullptr);
    EXPECT_FALSE(listener->IsValid()) << "no target";

    auto* group = static_cast<api::SerializedListenerGroup*>(tollan::NewObject(api::SerializedListenerGroup::ManagedClass()));
    group->Construct();
    ASSERT_NE(group->m_Entries, nullptr);
    EXPECT_EQ(group->m_Entries->GetCount(), 0);

    api::ListenerArguments* arguments = listener->m_ArgumentValues.Get();
    // Without a stored type name the call must leave null as it is, not turn it into an empty
    // string.
    arguments->NormalizeTypeName();
    EXPECT_EQ(arguments->get_objectTypeName(), nullptr);
    arguments->m_ObjectTypeName = tollan::NewString("Game.Door, Game, Version=0.0.0.0");
    // The same cut as in NormalizeStoredTypeName, here written back into the object's own field.
    arguments->NormalizeTypeName();
    EXPECT_EQ(tollan::StringToUTF8(arguments->get_objectTypeName()), "Game.Door, Game");
}
