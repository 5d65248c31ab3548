// Type trees of script fields compared node for node with a layout written out by hand from the stored form:
// names, types, byte sizes, versions, meta flags (with the align marks 0x4000 and 0x8000) and array marks.
#include <sstream>

#include "Runtime/Scripting/Fields/Tests/FieldTestsSupport.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"

namespace FieldsTests
{
namespace
{
using ScriptTypeTree = FieldsFixture;

// The helpers below combine these marks with |, so F | A prints as 0x4800. F and V appear on child
// nodes too, while A and C stay on the node they describe.
constexpr uint32_t F = 0x800;       // every script field
constexpr uint32_t V = 0x200000;    // float vectors and colours
constexpr uint32_t A = 0x4000;      // align after this node
// Set on the ancestors of a node that carries A. In a string field the Array node has A and the
// string node above it has C. A node can have both, like the outer node of the bytes array, which
// is aligned after and also has an aligned node below it.
constexpr uint32_t C = 0x8000;      // a descendant aligns
constexpr uint32_t H = 0x1;         // hidden: references, curve and string internals

std::string Line(int level, const char* name, const std::string& type, int size, int version, uint32_t meta, bool array)
{
    // One node becomes one line, so a failed comparison shows the whole node. The meta flags alone
    // are written after std::hex; size and version stay decimal. The i8 field gives "1 i8 SInt8 1
    // v1 0x4800".
    std::ostringstream out;
    out << level << " " << name << " " << type << " " << size << " v" << version << " 0x" << std::hex << meta
        << (array ? " array" : "");
    return out.str();
}

std::vector<std::string> Dump(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor node(&tree, i);
        lines.push_back(Line(node.GetNode().m_Level, node.Name(), node.Type(), node.ByteSize(), node.Version(),
                             node.MetaFlags(), node.IsArray()));
    }
    return lines;
}

/// The expected layout, node by node.
struct Layout
{
    std::vector<std::string> lines;

    // The meta flags come before the version here, the other way round from Line, which lets
    // callers leave out version 1 and the missing array mark.
    void N(int l, const char* name, const std::string& type, int size, uint32_t meta, int version = 1, bool array = false)
    {
        lines.push_back(Line(l, name, type, size, version, meta, array));
    }
    void Floats(int l, std::initializer_list<const char*> names, uint32_t meta)
    {
        for (const char* name : names)
            N(l, name, "float", 4, meta);
    }
    void String(int l, const char* name, uint32_t meta)
    {
        // A size of -1 marks a node whose byte size is not fixed. The characters are followed by
        // padding to four bytes, hence A on the Array node and C on this one above it.
        N(l, name, "string", -1, meta | C);
        N(l + 1, "Array", "Array", -1, meta | H | A, 1, true);
        N(l + 2, "size", "int", 4, meta | H);
        N(l + 2, "data", "char", 1, meta | H);
    }
    void Reference(int l, const char* name, const std::string& type, uint32_t meta)
    {
        // Twelve bytes are the 4 of the file ID and the 8 of the path ID, with no padding between
        // them.
        N(l, name, type, 12, meta);
        N(l + 1, "m_FileID", "int", 4, meta | H);
        N(l + 1, "m_PathID", "SInt64", 8, meta | H);
    }
    void Vector3(int l, const char* name, uint32_t meta)
    {
        N(l, name, "Vector3f", 12, meta | V);
        Floats(l + 1, {"x", "y", "z"}, meta | V);
    }
    void Color(int l, const char* name, uint32_t meta)
    {
        N(l, name, "ColorRGBA", 16, meta | V);
        Floats(l + 1, {"r", "g", "b", "a"}, meta | V | H);
    }
    void Color32(int l, const char* name, uint32_t meta)
    {
        // Has the same type name as the float colour but size 4 and version 2: the four channels
        // are one unsigned int, and V is absent.
        N(l, name, "ColorRGBA", 4, meta, 2);
        N(l + 1, "rgba", "unsigned int", 4, meta | H);
    }
    void Matrix(int l, const char* name, uint32_t meta)
    {
        N(l, name, "Matrix4x4f", 64, meta);
        for (const char* e : {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23",
                              "e30", "e31", "e32", "e33"})
            N(l + 1, e, "float", 4, meta);
    }
    void RectOffset(int l, const char* name, uint32_t meta)
    {
        N(l, name, "RectOffset", 16, meta);
        for (const char* side : {"m_Left", "m_Right", "m_Top", "m_Bottom"})
            N(l + 1, side, "int", 4, meta);
    }
    void Curve(int l, const char* name, uint32_t meta)
    {
        // Neither A nor C appears although the curve holds an array: its elements are 16 bytes
        // long and need no padding after them.
        N(l, name, "AnimationCurve", -1, meta, 2);
        N(l + 1, "m_Curve", "vector", -1, meta | H);
        N(l + 2, "Array", "Array", -1, meta | H, 1, true);
        N(l + 3, "size", "int", 4, meta | H);
        N(l + 3, "data", "Keyframe", 16, meta | H);
        Floats(l + 4, {"time", "value", "inSlope", "outSlope"}, meta | H);
        for (const char* field : {"m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
            N(l + 1, field, "int", 4, meta | H);
    }
    void Gradient(int l, const char* name, uint32_t meta)
    {
        // The 66 bytes are 8 colours of 4, 16 UInt16 values and two counts of 1 (32 + 32 + 2). The
        // padding after the last count is not part of the size; it shows as A on that count and as
        // C up here.
        N(l, name, "GradientNEW", 66, meta | C);
        for (int i = 0; i < 8; ++i)
        {
            const std::string key = "key" + std::to_string(i);
            N(l + 1, key.c_str(), "ColorRGBA", 4, meta | H, 2);
            N(l + 2, "rgba", "unsigned int", 4, meta | H);
        }
        for (const char* prefix : {"ctime", "atime"})
            for (int i = 0; i < 8; ++i)
                N(l + 1, (prefix + std::to_string(i)).c_str(), "UInt16", 2, meta | H);
        N(l + 1, "m_NumColorKeys", "UInt8", 1, meta | H);
        N(l + 1, "m_NumAlphaKeys", "UInt8", 1, meta | H | A);
    }
    void Style(int l, const char* name, uint32_t meta)
    {
        N(l, name, "GUIStyle", -1, meta | C);
        String(l + 1, "m_Name", meta);
        // The name is aligned after as well (its node is the fourth line from the end).
        lines[lines.size() - 4] = Line(l + 1, "m_Name", "string", -1, 1, meta | C | A, false);
        for (const char* state : {"m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover",
                                  "m_OnActive", "m_OnFocused"})
        {
            N(l + 1, state, "GUIStyleState", 28, meta);
            Reference(l + 2, "m_Background", "PPtr<Texture2D>", meta);
            Color(l + 2, "m_TextColor", meta);
        }
        for (const char* offset : {"m_Border", "m_Margin", "m_Padding", "m_Overflow"})
            RectOffset(l + 1, offset, meta);
        Reference(l + 1, "m_Font", "PPtr<Font>", meta);
        for (const char* field : {"m_FontSize", "m_FontStyle", "m_Alignment"})
            N(l + 1, field, "int", 4, meta);
        // These two booleans share one padded group of four bytes: the align mark is on the
        // second, so it directly follows the first. A boolean field of the script itself, such as
        // flag, carries A on its own.
        N(l + 1, "m_WordWrap", "bool", 1, meta);
        N(l + 1, "m_RichText", "bool", 1, meta | A);
        N(l + 1, "m_TextClipping", "int", 4, meta);
        N(l + 1, "m_ImagePosition", "int", 4, meta);
        N(l + 1, "m_ContentOffset", "Vector2f", 8, meta | V);
        Floats(l + 2, {"x", "y"}, meta | V);
        N(l + 1, "m_FixedWidth", "float", 4, meta);
        N(l + 1, "m_FixedHeight", "float", 4, meta);
        N(l + 1, "m_StretchWidth", "bool", 1, meta);
        N(l + 1, "m_StretchHeight", "bool", 1, meta | A);
    }
    /// The outer "vector" node and its "Array" of an array field; `outer` and `inner` are the extra marks.
    void Vector(int l, const char* name, const std::string& type, uint32_t meta, uint32_t outer = 0, uint32_t inner = 0)
    {
        // Stops at the size node. The caller adds the element as "data" at level l + 2, which is 3
        // for the fields below, straight after this call.
        N(l, name, type, -1, meta | outer);
        N(l + 1, "Array", "Array", -1, meta | inner, 1, true);
        N(l + 2, "size", "int", 4, meta);
    }
    void Inner(int l, const char* name, const std::string& type, uint32_t meta)
    {
        // The type is a parameter because the same class is named Inner as a field but Generic
        // Mono as an array element.
        N(l, name, type, -1, meta | C);
        N(l + 1, "count", "int", 4, meta);
        String(l + 1, "label", meta);
        Reference(l + 1, "owner", "PPtr<$Transform>", meta);
    }
};

std::vector<std::string> EveryKindLayout()
{
    Layout e;
    // The root carries no F, and it has C because fields below it are aligned after.
    e.N(0, "Base", "MonoBehaviour", -1, C);
    e.N(1, "i8", "SInt8", 1, F | A);
    e.N(1, "u8", "UInt8", 1, F | A);
    e.N(1, "i16", "SInt16", 2, F | A);
    e.N(1, "u16", "UInt16", 2, F | A);
    e.N(1, "letter", "UInt16", 2, F | 0x2000000 | A);
    e.N(1, "i32", "int", 4, F);
    e.N(1, "u32", "unsigned int", 4, F);
    e.N(1, "i64", "SInt64", 8, F);
    e.N(1, "u64", "UInt64", 8, F);
    e.N(1, "f32", "float", 4, F);
    e.N(1, "f64", "double", 8, F);
    e.String(1, "text", F);
    e.N(1, "flag", "UInt8", 1, F | 0x100 | A);
    e.N(1, "small", "UInt8", 1, F | A);
    e.N(1, "wide", "int", 4, F);
    e.N(1, "v2", "Vector2f", 8, F | V);
    e.Floats(2, {"x", "y"}, F | V);
    e.Vector3(1, "v3", F);
    e.N(1, "v4", "Vector4f", 16, F | V);
    e.Floats(2, {"x", "y", "z", "w"}, F | V);
    e.N(1, "rect", "Rectf", 16, F, 2);
    e.Floats(2, {"x", "y", "width", "height"}, F);
    e.N(1, "rotation", "Quaternionf", 16, F | V);
    e.Floats(2, {"x", "y", "z", "w"}, F | V);
    e.Matrix(1, "matrix", F);
    e.N(1, "bounds", "AABB", 24, F);
    e.Vector3(2, "m_Center", F);
    e.Vector3(2, "m_Extent", F);
    e.Color(1, "color", F);
    e.Color32(1, "color32", F);
    e.N(1, "mask", "BitField", 4, F, 2);
    e.N(2, "m_Bits", "unsigned int", 4, F | 0x400001);
    e.Curve(1, "curve", F);
    e.Gradient(1, "gradient", F);
    e.RectOffset(1, "offset", F);
    e.Style(1, "style", F);
    e.Reference(1, "target", "PPtr<$Transform>", F);
    e.Inner(1, "inner", "Inner", F);
    e.N(1, "pair", "Pair", 8, F);
    e.Floats(2, {"a", "b"}, F);

    // The marks of an array depend on its element. One-byte elements give A on the Array node and
    // A with C on the outer node; two-byte elements give A on the outer node alone; plain four-
    // and eight-byte ones give none. Elements with an aligned node inside, such as strings, give C
    // on both.
    e.Vector(1, "bytes", "vector", F, A | C, A);
    e.N(3, "data", "UInt8", 1, F);
    e.Vector(1, "flags", "vector", F | 0x100, A | C, A);
    e.N(3, "data", "UInt8", 1, F | 0x100);
    e.Vector(1, "shorts", "vector", F, A);
    e.N(3, "data", "SInt16", 2, F);
    e.Vector(1, "ints", "vector", F);
    e.N(3, "data", "int", 4, F);
    e.Vector(1, "doubles", "vector", F);
    e.N(3, "data", "double", 8, F);
    e.Vector(1, "texts", "vector", F, C, C);
    e.String(3, "data", F);
    e.Vector(1, "points", "vector", F);
    e.Vector3(3, "data", F);
    e.Vector(1, "matrices", "vector", F);
    e.Matrix(3, "data", F);
    e.Vector(1, "colors", "vector", F);
    e.Color32(3, "data", F);
    e.Vector(1, "targets", "vector", F);
    e.Reference(3, "data", "PPtr<$Transform>", F);
    e.Vector(1, "curves", "vector", F);
    e.Curve(3, "data", F);
    e.Vector(1, "offsets", "vector", F);
    e.RectOffset(3, "data", F);
    e.Vector(1, "styles", "vector", F, C, C);
    e.Style(3, "data", F);
    // For arrays of a serialized class the outer node is typed with the class name instead of
    // vector, and the element with Generic Mono.
    e.Vector(1, "inners", "Inner", F, C, C);
    e.Inner(3, "data", "Generic Mono", F);
    e.Vector(1, "pairs", "Pair", F);
    e.N(3, "data", "Generic Mono", 8, F);
    e.Floats(4, {"a", "b"}, F);
    // A list field, laid out exactly like the ints array.
    e.Vector(1, "numbers", "vector", F);
    e.N(3, "data", "int", 4, F);
    return e.lines;
}
} // namespace

TEST_F(ScriptTypeTree, EveryValueKindGivesTheStoredLayoutNodeForNode)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("go"), Classes().EveryKind);
    TypeTree tree;
    FieldsTypeTree(*behaviour, tree);
    const std::vector<std::string> actual = Dump(tree);
    const std::vector<std::string> expected = EveryKindLayout();
    // Runs to the longer of the two lists and stops at the first difference, since a missing or
    // extra node shifts the lines after it. The bounds checks come before the comparison so that
    // neither list is read past its end.
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i)
    {
        ASSERT_LT(i, actual.size()) << "missing from " << expected[i];
        ASSERT_LT(i, expected.size()) << "extra from " << actual[i];
        ASSERT_EQ(actual[i], expected[i]) << "node " << i;
    }
}

TEST_F(ScriptTypeTree, AReferenceTypeNamesALongClassInFull)
{
    MonoBehaviour* behaviour = AddScript(NewGameObject("go"), Classes().LongNames);
    TypeTree tree;
    FieldsTypeTree(*behaviour, tree);
    const std::string name = GetScriptingClassName(
        Classes().AVeryLongClassNameThatKeepsGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndGoingAndEnds);
    // Makes sure the class name is long enough for the test to mean something; a short one would
    // pass even if long names were cut.
    ASSERT_GT(name.size(), 200u);
    // Node 0 is the root, so node 1 is the first field.
    ASSERT_GT(tree.GetNodeCount(), 1);
    EXPECT_EQ(std::string(TypeTreeCursor(&tree, 1).Type()), "PPtr<$" + name + ">");
}
} // namespace FieldsTests
