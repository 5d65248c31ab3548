// Constructed generic classes: their fields keep the flags and attributes their definition gives them, with
// the type arguments put in for the parameters.
#include <gtest/gtest.h>

#include "Tools/ManagedClassGenerator/Tests/GeneratorTestSupport.h"

namespace
{
using mcg_tests::Generate;
using mcg_tests::LinesWith;

const char* const kBox = R"(image "Test.dll";
namespace Ns {
class FormerlySerializedAsAttribute : System.Attribute { }
class TooltipAttribute : System.Attribute { }
class HiddenAttribute : System.Attribute { }
[Serializable] class Box<T> {
  public T value;
  [NonSerialized] public int cache;
  [FormerlySerializedAs("m_Old"), Hidden] protected T renamed;
  internal readonly T[] history;
  [Tooltip("kept")] private int count;
}
[Serializable] class Plain {
  public float value;
  [NonSerialized] public int cache;
  [FormerlySerializedAs("m_Old"), Hidden] protected float renamed;
  internal readonly float[] history;
  [Tooltip("kept")] private int count;
}
class FloatBox : Box<float> { }
}
instantiate Ns.Box<float>;
)";

/// The field registrations of `source` made by the lines after `marker`, up to the end of that builder.
std::string FieldsAfter(const std::string& source, const std::string& marker, const std::string& cpp)
{
    const size_t start = source.find(marker);
    if (start == std::string::npos)
        return "<no " + marker + ">";
    std::string fields = LinesWith(source.substr(start, source.find(";\n", start) - start), "Field");
    for (size_t at = fields.find(cpp); at != std::string::npos; at = fields.find(cpp))
        fields.replace(at, cpp.size(), "<layout>");
    return fields;
}

TEST(GenericInstances, FieldsKeepTheirFlagsAndAttributesAsAPlainClassDoes)
{
    const mcg_tests::Generated generated = Generate(kBox);
    ASSERT_TRUE(generated.ok) << generated.error;
    const std::string plain = FieldsAfter(generated.source, "tollan::ClassBuilder(generated_Test::Ns_Plain)", "Plain");
    const std::string constructed =
        FieldsAfter(generated.source, "tollan::ClassBuilder(generated_Test::Ns_Box_float)", "Box<float>");
    EXPECT_EQ(plain,
              ".Field(\"value\", &<layout>::value, core.single, tollan::kFieldPublic)\n"
              ".Field(\"cache\", &<layout>::cache, core.int32, tollan::kFieldPublic | tollan::kFieldNotSerialized)\n"
              ".Field(\"renamed\", &<layout>::renamed, core.single, tollan::kFieldProtected, "
              "{generated_Test::Ns_HiddenAttribute})\n"
              ".FieldAttribute(\"renamed\", generated_Test::Ns_FormerlySerializedAsAttribute, "
              "{tollan::AttributeArgument::String(\"m_Old\")})\n"
              ".Field(\"history\", &<layout>::history, tollan::GetArrayClass(core.single), "
              "tollan::kFieldInternal | tollan::kFieldInitOnly)\n"
              ".Field(\"count\", &<layout>::count, core.int32, tollan::kFieldPrivate)\n"
              ".FieldAttribute(\"count\", generated_Test::Ns_TooltipAttribute, "
              "{tollan::AttributeArgument::String(\"kept\")})\n");
    EXPECT_EQ(constructed, plain);
}

TEST(GenericInstances, AConstructedBaseIsMadeBeforeItsDerivedClassIsFilled)
{
    const mcg_tests::Generated generated = Generate(kBox);
    ASSERT_TRUE(generated.ok) << generated.error;
    const size_t made = generated.source.find("generated_Test::Ns_Box_float = tollan::ClassBuilder::Instantiate("
                                              "generated_Test::Ns_Box_1, {core.single});");
    const size_t filled = generated.source.find("    generated_Test::Fill_Ns_FloatBox(core, slots);\n");
    ASSERT_NE(made, std::string::npos) << generated.source;
    ASSERT_NE(filled, std::string::npos) << generated.source;
    EXPECT_LT(made, filled);
    EXPECT_NE(generated.source.find("tollan::ClassBuilder(generated_Test::Ns_FloatBox)\n"
                                    "        .Parent(generated_Test::Ns_Box_float)"),
              std::string::npos);
    EXPECT_NE(generated.header.find("struct FloatBox : Box<float>"), std::string::npos);
    EXPECT_NE(generated.header.find("template <>\ntollan::Class* Box<float>::ManagedClass();"), std::string::npos);
}

TEST(GenericInstances, ConstructedArgumentsThatDifferOnlyInTheirOwnArgumentsGetClassVariablesOfTheirOwn)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
class Pool<T> { private T top; }
}
instantiate Ns.Pool<System.Collections.Generic.List<int>>;
instantiate Ns.Pool<System.Collections.Generic.List<float>>;
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_NE(generated.header.find("Pool_System_Collections_Generic_List_int = nullptr;"), std::string::npos)
        << generated.header;
    EXPECT_NE(generated.header.find("Pool_System_Collections_Generic_List_float = nullptr;"), std::string::npos);
}

TEST(GenericInstances, AClassHoldingAConstructedClassIsFilledOnceThatClassIsMadeAndSoAreItsDerivedClasses)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
class Pool<T> { private T top; }
class Holder { private Pool<int> pool; }
class Derived : Holder { }
class Plain { private int count; }
}
instantiate Ns.Pool<int>;
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    const size_t made = generated.source.find("generated_Test::Ns_Pool_int = tollan::ClassBuilder::Instantiate(");
    const size_t holder = generated.source.find("    generated_Test::Fill_Ns_Holder(core, slots);\n");
    const size_t derived = generated.source.find("    generated_Test::Fill_Ns_Derived(core, slots);\n");
    const size_t plain = generated.source.find("    generated_Test::Fill_Ns_Plain(core, slots);\n");
    ASSERT_NE(made, std::string::npos) << generated.source;
    ASSERT_NE(holder, std::string::npos) << generated.source;
    ASSERT_NE(derived, std::string::npos);
    ASSERT_NE(plain, std::string::npos);
    EXPECT_LT(made, holder);
    EXPECT_LT(holder, derived);
    EXPECT_LT(plain, made) << "a class naming no constructed class is filled first";
}
} // namespace

