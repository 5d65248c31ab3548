// The shape of the generated C++: internal calls as members of their object, overloads named as in managed
// code, and a registration of small named functions.
#include <gtest/gtest.h>

#include "Tools/ManagedClassGenerator/Tests/GeneratorTestSupport.h"

namespace
{
using mcg_tests::Block;
using mcg_tests::Generate;
using mcg_tests::LinesWith;

const char* const kLamp = R"(image "Test.dll";
namespace Ns {
struct Level { public float value; }
class Lamp {
  [InternalCall] public extern int get_count();
  [InternalCall] public extern void Switch(bool on, int times);
  [InternalCall] public static extern Lamp Find(string name);
  [InternalCall] private extern void INTERNAL_get_level(out Level value);
  [InternalCall] private static extern void INTERNAL_CALL_Blend(Lamp self, ref Level target, out Level value);
  public Level get_level() = INTERNAL_get_level;
  public Level Blend(Level target) = INTERNAL_CALL_Blend;
  public static Lamp Open(string name);
  public static Lamp Open(string name, int channel);
  public int Sum(int[] values);
  public int Sum(float[] values);
  public int Sum(int[][] values);
  public int Sum(float[][] values);
  public void Sum(Level level, float weight) = SumWeighted;
  public Lamp(int channel);
  public Lamp(int channel, bool on);
  public static string Name<T>(int channel) = NameOf;
  public static string Name(int channel) = NameOf;
}
}
)";

TEST(OutputShape, InstanceInternalCallsAreMembersBesideTheirStaticForm)
{
    const mcg_tests::Generated generated = Generate(kLamp);
    ASSERT_TRUE(generated.ok) << generated.error;
    const std::string lamp = Block(generated.header, "/// Ns.Lamp", "};");
    // The member form calls the static one, which takes any object as a checked reference (null and destroyed
    // included) and hands native code its pointer.
    EXPECT_NE(lamp.find("    static int32_t get_count(tollan::Ref<Lamp> self)\n"), std::string::npos) << lamp;
    EXPECT_NE(lamp.find("    int32_t get_count() { return get_count(this); }\n"), std::string::npos);
    EXPECT_NE(lamp.find("    void Switch(bool on, int32_t times) { return Switch(this, on, times); }\n"), std::string::npos);
    // A static call has no member form; a reference result is a checked reference.
    EXPECT_EQ(LinesWith(lamp, " Find("), "static tollan::Ref<Lamp> Find(tollan::String* name)\n");
    // Forwarders call the member form, or the static INTERNAL_CALL_ form with the object first.
    EXPECT_NE(lamp.find("        Level result{};\n        INTERNAL_get_level(&result);\n"), std::string::npos);
    EXPECT_NE(lamp.find("        Level copy0 = target;\n        Level result{};\n"
                        "        INTERNAL_CALL_Blend(this, &copy0, &result);\n"),
              std::string::npos);
    EXPECT_EQ(LinesWith(lamp, "static inline const void*"),
              "static inline const void* s_InternalCall_get_count = nullptr;\n"
              "static inline const void* s_InternalCall_Switch = nullptr;\n"
              "static inline const void* s_InternalCall_Find = nullptr;\n"
              "static inline const void* s_InternalCall_INTERNAL_get_level = nullptr;\n"
              "static inline const void* s_InternalCall_INTERNAL_CALL_Blend = nullptr;\n");
}

TEST(OutputShape, OverloadsKeepTheirManagedNameAndAreToldApartByType)
{
    const mcg_tests::Generated generated = Generate(kLamp);
    ASSERT_TRUE(generated.ok) << generated.error;
    const std::string lamp = Block(generated.header, "/// Ns.Lamp", "};");
    // C++ overloads where the C++ parameters differ (checked arrays of other elements), the parameter types in the
    // name where they coincide (arrays of arrays stay raw).
    EXPECT_EQ(LinesWith(lamp, "Open(") + LinesWith(lamp, "Sum") + LinesWith(lamp, "Construct("),
              "static tollan::Ref<Lamp> Open(tollan::String* name);\n"
              "static tollan::Ref<Lamp> Open(tollan::String* name, int32_t channel);\n"
              "int32_t Sum(tollan::ArrayRef<int32_t> values);\n"
              "int32_t Sum(tollan::ArrayRef<float> values);\n"
              "int32_t Sum_Int32ArrayArray(tollan::Array* values);\n"
              "int32_t Sum_SingleArrayArray(tollan::Array* values);\n"
              "void SumWeighted(Level level, float weight);\n"
              "void Construct(int32_t channel);\n"
              "void Construct(int32_t channel, bool on);\n");
    // Taking an overloaded member's address names its type.
    EXPECT_EQ(LinesWith(generated.source, ".Bind<"),
              ".Bind<&Lamp::get_level>()\n"
              ".Bind<&Lamp::Blend>()\n"
              ".Bind<static_cast<tollan::Ref<Lamp> (*)(tollan::String*)>(&Lamp::Open)>()\n"
              ".Bind<static_cast<tollan::Ref<Lamp> (*)(tollan::String*, int32_t)>(&Lamp::Open)>()\n"
              ".Bind<static_cast<int32_t (Lamp::*)(tollan::ArrayRef<int32_t>)>(&Lamp::Sum)>()\n"
              ".Bind<static_cast<int32_t (Lamp::*)(tollan::ArrayRef<float>)>(&Lamp::Sum)>()\n"
              ".Bind<&Lamp::Sum_Int32ArrayArray>()\n"
              ".Bind<&Lamp::Sum_SingleArrayArray>()\n"
              ".Bind<&Lamp::SumWeighted>()\n"
              ".Bind<static_cast<void (Lamp::*)(int32_t)>(&Lamp::Construct)>()\n"
              ".Bind<static_cast<void (Lamp::*)(int32_t, bool)>(&Lamp::Construct)>()\n"
              ".Bind<&Lamp::NameOf>()\n"
              ".Bind<&Lamp::NameOf>()\n");
}

TEST(OutputShape, EachClassRegistersInAFunctionOfItsOwnWithNamedMethods)
{
    const mcg_tests::Generated generated = Generate(kLamp);
    ASSERT_TRUE(generated.ok) << generated.error;
    EXPECT_EQ(LinesWith(generated.source, "generated_Test::Fill_"),
              "generated_Test::Fill_Ns_Level(core, slots);\ngenerated_Test::Fill_Ns_Lamp(core, slots);\n");
    const std::string fill = Block(generated.source, "void Fill_Ns_Lamp(", "}");
    EXPECT_EQ(LinesWith(fill, "tollan::Method* "),
              "tollan::Method* method_get_count = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"get_count\")\n"
              "tollan::Method* method_Switch = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Switch\")\n"
              "tollan::Method* method_Find = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Find\")\n"
              "tollan::Method* method_INTERNAL_get_level = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"INTERNAL_get_level\")\n"
              "tollan::Method* method_INTERNAL_CALL_Blend = tollan::MethodBuilder(generated_Test::Ns_Lamp, "
              "\"INTERNAL_CALL_Blend\")\n"
              "tollan::Method* method_get_level = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"get_level\")\n"
              "tollan::Method* method_Blend = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Blend\")\n"
              "tollan::Method* method_Open_String = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Open\")\n"
              "tollan::Method* method_Open_String_Int32 = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Open\")\n"
              "tollan::Method* method_Sum_Int32Array = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Sum\")\n"
              "tollan::Method* method_Sum_SingleArray = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Sum\")\n"
              "tollan::Method* method_Sum_Int32ArrayArray = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Sum\")\n"
              "tollan::Method* method_Sum_SingleArrayArray = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Sum\")\n"
              "tollan::Method* method_Sum_Level_Single = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Sum\")\n"
              "tollan::Method* method_Constructor_Int32 = tollan::MethodBuilder(generated_Test::Ns_Lamp, \".ctor\")\n"
              "tollan::Method* method_Constructor_Int32_Boolean = tollan::MethodBuilder(generated_Test::Ns_Lamp, "
              "\".ctor\")\n"
              "tollan::Method* method_Name_Int32_Generic = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Name\")\n"
              "tollan::Method* method_Name_Int32 = tollan::MethodBuilder(generated_Test::Ns_Lamp, \"Name\")\n");
}
} // namespace

// Fields, parameters and results that reference a declared class, a delegate or a generic instance are checked
// references and one-dimensional arrays of a known element type checked arrays (one pointer each, so the layout
// is the raw reference's); strings, core classes, interfaces, arrays of interfaces and by-reference forms keep
// their raw C++ types. The call through the slot takes the checked forms and hands native code their raw
// pointers explicitly, and a raw result comes back as the checked form.
TEST(OutputShape, ReferencesToDeclaredClassesAreCheckedReferences)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
interface IUse { void Use(); }
delegate void Done(int code);
class Part { }
class Holder {
  public Part part;
  public Done done;
  public IUse user;
  public string title;
  public object anything;
  public Part[] parts;
  public System.Collections.Generic.List<Part> list;
  public bool on;
  public static Part shared;
  [InternalCall] public extern Part Next(Part from);
  [InternalCall] private extern void INTERNAL_get_spare(out Part value);
  public Part get_spare() = INTERNAL_get_spare;
  public Part Swap(Part other, ref Part kept);
  [InternalCall] public extern int[] Counts(Part[] among, int[] numbers, IUse[] users);
}
}
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    const std::string holder = Block(generated.header, "/// Ns.Holder", "};");
    const char* const expected[] = {
        "    tollan::Ref<Part> part;\n",
        "    tollan::Ref<Done> done;\n",
        "    tollan::Object* user;\n",
        "    tollan::String* title;\n",
        "    tollan::Object* anything;\n",
        "    tollan::ArrayRef<Part*> parts;\n",
        "    tollan::Ref<tollan::List<Part*>> list;\n",
        "    tollan::BoolField on;\n",
        "        tollan::Ref<Part> shared;\n",
        "    static tollan::Ref<Part> Next(tollan::Ref<Holder> self, tollan::Ref<Part> from)\n",
        "        return tollan::Ref<Part>(reinterpret_cast<Part* (*)(Holder*, Part*)>(const_cast<void*>(function))(self.Get(), "
        "tollan::Raw(from)));\n",
        "    tollan::Ref<Part> Next(tollan::Ref<Part> from) { return Next(this, from); }\n",
        "    tollan::Ref<Part> get_spare()\n",
        "        Part* result{};\n",
        "        return tollan::Ref<Part>(result);\n",
        "    tollan::Ref<Part> Swap(tollan::Ref<Part> other, Part** kept);\n",
        "    static tollan::ArrayRef<int32_t> Counts(tollan::Ref<Holder> self, tollan::ArrayRef<Part*> among, "
        "tollan::ArrayRef<int32_t> numbers, tollan::Array* users)\n",
        "        return tollan::ArrayRef<int32_t>(reinterpret_cast<tollan::Array* (*)(Holder*, tollan::Array*, tollan::Array*, "
        "tollan::Array*)>(const_cast<void*>(function))(self.Get(), tollan::Raw(among), tollan::Raw(numbers), users));\n",
    };
    for (const char* line : expected)
        EXPECT_NE(holder.find(line), std::string::npos) << line << holder;
}
