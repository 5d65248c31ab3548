// The layouts the generator checks the C++ structs against, and the virtual slots it gives methods.
#include <gtest/gtest.h>

#include "Tools/ManagedClassGenerator/Tests/GeneratorTestSupport.h"

namespace
{
using mcg_tests::Block;
using mcg_tests::Generate;
using mcg_tests::LinesWith;

TEST(Layouts, FieldsLieAtTheirAlignedOffsetsAfterTheObjectHeader)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
struct Packed { public byte tag; public long value; public byte tail; }
struct Pair { public Packed first; public short second; }
class Holder { public byte flag; public int count; public double ratio; public Pair pair; public string name;
               public static int shared; public const int kLimit; }
class Small { public byte a; }
class Derived : Small { public byte b; public int c; }
enum Wide : long { One = 1 }
}
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    // Values align each field to its own size; references start after the 16-byte header; a class's base
    // that has a base of its own lends its tail padding (Small ends at 17, so Derived.b lies there).
    EXPECT_EQ(LinesWith(generated.header, "static_assert("),
              "static_assert(offsetof(Packed, tag) == 0, \"Packed.tag lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Packed, value) == 8, \"Packed.value lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Packed, tail) == 16, \"Packed.tail lies where the managed layout puts it\");\n"
              "static_assert(sizeof(Packed) == 24, \"Packed has the size of its managed layout\");\n"
              "static_assert(offsetof(Pair, first) == 0, \"Pair.first lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Pair, second) == 24, \"Pair.second lies where the managed layout puts it\");\n"
              "static_assert(sizeof(Pair) == 32, \"Pair has the size of its managed layout\");\n"
              "static_assert(offsetof(Holder, flag) == 16, \"Holder.flag lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Holder, count) == 20, \"Holder.count lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Holder, ratio) == 24, \"Holder.ratio lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Holder, pair) == 32, \"Holder.pair lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Holder, name) == 64, \"Holder.name lies where the managed layout puts it\");\n"
              "static_assert(sizeof(Holder) == 72, \"Holder has the size of its managed layout\");\n"
              "static_assert(offsetof(Small, a) == 16, \"Small.a lies where the managed layout puts it\");\n"
              "static_assert(sizeof(Small) == 24, \"Small has the size of its managed layout\");\n"
              "static_assert(offsetof(Derived, b) == 17, \"Derived.b lies where the managed layout puts it\");\n"
              "static_assert(offsetof(Derived, c) == 20, \"Derived.c lies where the managed layout puts it\");\n"
              "static_assert(sizeof(Derived) == 24, \"Derived has the size of its managed layout\");\n"
              "static_assert(sizeof(Wide) == 8, \"Wide size\");\n");
    // Statics live in a struct of their own, constants nowhere.
    const std::string holder = Block(generated.header, "/// Ns.Holder", "};");
    EXPECT_NE(holder.find("    struct StaticFields\n    {\n        int32_t shared;\n    };"), std::string::npos) << holder;
    EXPECT_EQ(holder.find("kLimit"), std::string::npos);
}

TEST(Layouts, StaticFieldsOfAValueTypeThatHoldItselfAreDefinedOnceItIsComplete)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
struct Point { public int x; public static Point origin; public static int count; }
}
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    const std::string point = Block(generated.header, "/// Ns.Point", "};");
    EXPECT_NE(point.find("    struct StaticFields;\n"), std::string::npos) << point;
    EXPECT_NE(generated.header.find("struct Point::StaticFields\n{\n    Point origin;\n    int32_t count;\n};"),
              std::string::npos)
        << generated.header;
}

TEST(VirtualSlots, OverridesTakeTheirBasesSlotAndNewMembersOpenOne)
{
    const mcg_tests::Generated generated = Generate(R"(image "Test.dll";
namespace Ns {
interface IWorker { void Work(int amount); int get_Load(); static int Count(); }
abstract class Base : IWorker {
  public virtual void Work(int amount);
  public abstract int get_Load();
  public virtual void Work(float amount);
  public override string ToString();
}
class Mid : Base {
  public override int get_Load();
  public new virtual void Work(int amount);
}
class Leaf : Mid {
  public override void Work(int amount);
  public sealed override void Work(float amount);
  public void Rest();
}
}
)");
    ASSERT_TRUE(generated.ok) << generated.error;
    // The core object's four slots come first (ToString is 1); Work(float) keeps slot 6 down the chain,
    // Mid's `new` Work(int) opens slot 7, which Leaf overrides; the Slots struct names each name's newest.
    EXPECT_NE(Block(generated.header, "/// Ns.Base", "};")
                  .find("        static constexpr int32_t ToString = 1;\n"
                        "        static constexpr int32_t Work = 6;\n"
                        "        static constexpr int32_t get_Load = 5;\n"),
              std::string::npos)
        << Block(generated.header, "/// Ns.Base", "};");
    EXPECT_NE(Block(generated.header, "/// Ns.Leaf", "};").find("        static constexpr int32_t Work = 7;\n"),
              std::string::npos);
    EXPECT_NE(Block(generated.header, "/// Ns.IWorker", "};")
                  .find("        static constexpr int32_t Work = 0;\n        static constexpr int32_t get_Load = 1;\n"),
              std::string::npos);
    // Each slot is checked once the image is sealed: Base 4 to 6 and 1, Mid 5 and 7, Leaf 7 and 6; an
    // interface's methods in their order; Rest has none.
    std::vector<int> slots;
    for (size_t at = generated.source.find("slots.emplace_back("); at != std::string::npos;
         at = generated.source.find("slots.emplace_back(", at + 1))
        slots.push_back(std::stoi(generated.source.substr(generated.source.find(", ", at) + 2)));
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 4, 5, 6, 1, 5, 7, 7, 6}));
    // Calls through the slots a struct opens, not through those it overrides.
    EXPECT_NE(generated.header.find("void VirtualWork(int32_t amount)"), std::string::npos);
    EXPECT_EQ(Block(generated.header, "/// Ns.Leaf", "};").find("VirtualWork"), std::string::npos);
}
} // namespace
