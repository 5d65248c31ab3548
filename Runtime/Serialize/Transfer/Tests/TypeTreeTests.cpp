/*
 * Checks how a type tree is built, navigated, compared and read back from its two stored forms.
 * Most tests run a sample object through TypeTreeBuilder, or lay out stored bytes by hand, and
 * then inspect the resulting tree through TypeTreeCursor, which names a node by tree and index.
 * Nodes lie in one flat list in depth-first order, and parent, child and sibling follow from their
 * levels. Node names are offsets either into a fixed table of common strings or into the tree's
 * own buffer, so several tests pin exact offsets. Reading picks the blob or the recursive form
 * from the file version and moves the caller's cursor past the data when it succeeds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Serialize/Transfer/Tests/TypeTreeTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

using namespace TypeTreeTests;

namespace
{
// The stored size differs from the size in memory: the builder reports 4 + 2 = 6 bytes for this
// struct, without the tail padding that the float's alignment adds to sizeof.
struct Inner
{
    QUARN_TRANSFER_TYPE("Inner")
    float m_X = 0;
    int16_t m_Y = 0;
};
template <class TransferFunction> void Inner::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_X, "m_X");
    transfer.Transfer(m_Y, "m_Y");
}

/// One field of every kind the builder treats differently.
struct Sample
{
    // The order and the calls in Transfer below decide the expected node table, the hard-coded
    // node numbers in the comparison test and the recorded offsets. Adding, removing or moving a
    // field means updating all of them.
    QUARN_TRANSFER_TYPE("Sample")
    int32_t m_Count = 0;
    bool m_Flag = false;
    LabelledString m_Name;
    std::vector<float> m_Values;
    Inner m_Inner;
    uint8_t m_Hidden = 0;
    std::map<LabelledString, int32_t> m_Table;
};
template <class TransferFunction> void Sample::Transfer(TransferFunction& transfer)
{
    // The version belongs to the node whose body sets it, so the root gets 3 while the nodes below
    // it keep the default of 1.
    transfer.SetVersion(3);
    transfer.Transfer(m_Count, "m_Count");
    transfer.Transfer(m_Flag, "m_Flag");
    // Align adds no node of its own. It marks the node transferred just before it, so m_Flag ends
    // up with meta flag 0x4000 and its ancestors with 0x8000.
    transfer.Align();
    transfer.Transfer(m_Name, "m_Name");
    // The string's inner Array already carries the align bit, which alone would give m_Name
    // 0x8000. This call adds 0x4000 to the string node itself, hence 0xC000 in the expected table.
    // The map's string key has no such call and stays at 0x8000.
    transfer.Align();
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Inner, "m_Inner");
    // The flag appears as 0x1000 on the node. It affects numbering only when the tree is also
    // built with kIgnoreExcludedNodesInIndex; the node itself is present in both cases.
    transfer.Transfer(m_Hidden, "m_Hidden", kIgnoreInIndexFlag);
    transfer.Transfer(m_Table, "m_Table");
}

// Builds the tree under a root named "Base". The object must be a real Sample, because field
// offsets are computed from the addresses of its members.
void BuildSample(TypeTree& tree, Sample& sample, TransferInstructionFlags flags)
{
    TypeTreeBuilder builder(tree, flags);
    // Has to come before Transfer: the builder records an offset for a field only if its address
    // lies in this range. Fields outside it, such as the temporaries that stand for container
    // elements, keep -1.
    builder.SetObjectRange(&sample, int32_t(sizeof(Sample)));
    builder.Transfer(sample, "Base");
}

// One row of an expected tree, in the order the nodes are stored. A byteSize of -1 means the size
// is not fixed, as for strings, containers and anything holding them. An index of -1 means the
// node was left out of the numbering.
struct ExpectedNode
{
    int level;
    const char* type;
    const char* name;
    int32_t byteSize;
    int32_t index;
    uint32_t metaFlags;
    bool isArray;
};
} // namespace

TEST(TypeTreeCommonStrings, EveryNameLiesAtItsFixedOffsetAndIsFoundThere)
{
    struct Entry
    {
        uint32_t offset;
        const char* name;
    };
    // Each offset is the previous one plus the length of the previous name plus one for its NUL:
    // "AABB" takes 0 to 4, so "AnimationClip" starts at 5, and with 13 letters and a NUL it puts
    // "AnimationCurve" at 19. Stored trees contain these offsets, so inserting or reordering a
    // name would change the meaning of existing data.
    const Entry entries[] = {
        {0, "AABB"},
        {5, "AnimationClip"},
        {19, "AnimationCurve"},
        {34, "AnimationState"},
        {49, "Array"},
        {55, "Base"},
        {60, "BitField"},
        {69, "bitset"},
        {76, "bool"},
        {81, "char"},
        {86, "ColorRGBA"},
        {96, "Component"},
        {106, "data"},
        {111, "deque"},
        {117, "double"},
        {124, "dynamic_array"},
        {138, "FastPropertyName"},
        {155, "first"},
        {161, "float"},
        {167, "Font"},
        {172, "GameObject"},
        {183, "Generic Mono"},
        {196, "GradientNEW"},
        {208, "GUID"},
        {213, "GUIStyle"},
        {222, "int"},
        {226, "list"},
        {231, "long long"},
        {241, "map"},
        {245, "Matrix4x4f"},
        {256, "MdFour"},
        {263, "MonoBehaviour"},
        {277, "MonoScript"},
        {288, "m_ByteSize"},
        {299, "m_Curve"},
        {307, "m_EditorClassIdentifier"},
        {331, "m_EditorHideFlags"},
        {349, "m_Enabled"},
        {359, "m_ExtensionPtr"},
        {374, "m_GameObject"},
        {387, "m_Index"},
        {395, "m_IsArray"},
        {405, "m_IsStatic"},
        {416, "m_MetaFlag"},
        {427, "m_Name"},
        {434, "m_ObjectHideFlags"},
        {452, "m_PrefabInternal"},
        {469, "m_PrefabParentObject"},
        {490, "m_Script"},
        {499, "m_StaticEditorFlags"},
        {519, "m_Type"},
        {526, "m_Version"},
        {536, "Object"},
        {543, "pair"},
        {548, "PPtr<Component>"},
        {564, "PPtr<GameObject>"},
        {581, "PPtr<Material>"},
        {596, "PPtr<MonoBehaviour>"},
        {616, "PPtr<MonoScript>"},
        {633, "PPtr<Object>"},
        {646, "PPtr<Prefab>"},
        {659, "PPtr<Sprite>"},
        {672, "PPtr<TextAsset>"},
        {688, "PPtr<Texture>"},
        {702, "PPtr<Texture2D>"},
        {718, "PPtr<Transform>"},
        {734, "Prefab"},
        {741, "Quaternionf"},
        {753, "Rectf"},
        {759, "RectInt"},
        {767, "RectOffset"},
        {778, "second"},
        {785, "set"},
        {789, "short"},
        {795, "size"},
        {800, "SInt16"},
        {807, "SInt32"},
        {814, "SInt64"},
        {821, "SInt8"},
        {827, "staticvector"},
        {840, "string"},
        {847, "TextAsset"},
        {857, "TextMesh"},
        {866, "Texture"},
        {874, "Texture2D"},
        {884, "Transform"},
        {894, "TypelessData"},
        {907, "UInt16"},
        {914, "UInt32"},
        {921, "UInt64"},
        {928, "UInt8"},
        {934, "unsigned int"},
        {947, "unsigned long long"},
        {966, "unsigned short"},
        {981, "vector"},
        {988, "Vector2f"},
        {997, "Vector3f"},
        {1006, "Vector4f"},
        {1015, "m_ScriptingClassIdentifier"},
    };
    ASSERT_EQ(sizeof(entries) / sizeof(entries[0]), 99u);
    // The last name starts at 1015 and has 26 letters, so its NUL is at 1041. One more NUL at 1042
    // ends the array, which makes 1043 bytes.
    EXPECT_EQ(sizeof(TypeTreeCommonStrings), 1043u);
    EXPECT_EQ(TypeTreeCommonStrings[1041], '\0');
    EXPECT_EQ(TypeTreeCommonStrings[1042], '\0');
    for (const Entry& entry : entries)
    {
        EXPECT_STREQ(TypeTreeCommonStrings + entry.offset, entry.name);
        // A copy outside the buffer is found at the buffer's position; a pointer inside is returned as is.
        const std::string copy = entry.name;
        // Pointer equality is intended here: finding the right text at another address would not
        // give an offset that can be stored.
        EXPECT_EQ(CommonStringSet::Find(copy.c_str()), TypeTreeCommonStrings + entry.offset) << entry.name;
        EXPECT_EQ(CommonStringSet::Find(TypeTreeCommonStrings + entry.offset), TypeTreeCommonStrings + entry.offset);
    }
    // A miss has to give null rather than a near match, since a name that is not found goes into
    // the tree's own buffer instead.
    EXPECT_EQ(CommonStringSet::Find("m_Speed"), nullptr);
    EXPECT_EQ(CommonStringSet::Find("Vector3"), nullptr); // a prefix of a common name
    EXPECT_EQ(CommonStringSet::Find(""), nullptr);
}

TEST(TypeTreeCommonStrings, NamedConstantsPointAtTheirNames)
{
    // The constants are compared by pointer elsewhere in these tests, so each must point at its
    // name inside the common buffer and not at a separate literal with the same text.
    const std::pair<const char*, const char*> constants[] = {
        {CommonString::kBool, "bool"},          {CommonString::kChar, "char"},
        {CommonString::kColorRGBA, "ColorRGBA"}, {CommonString::kDouble, "double"},
        {CommonString::kFirst, "first"},        {CommonString::kFloat, "float"},
        {CommonString::kInt, "int"},            {CommonString::kMap, "map"},
        {CommonString::kPair, "pair"},          {CommonString::kPPtrMaterial, "PPtr<Material>"},
        {CommonString::kPPtrObject, "PPtr<Object>"}, {CommonString::kPPtrSprite, "PPtr<Sprite>"},
        {CommonString::kQuaternionf, "Quaternionf"}, {CommonString::kRectf, "Rectf"},
        {CommonString::kSecond, "second"},      {CommonString::kSet, "set"},
        {CommonString::kSInt16, "SInt16"},      {CommonString::kSInt32, "SInt32"},
        {CommonString::kSInt64, "SInt64"},      {CommonString::kSInt8, "SInt8"},
        {CommonString::kStaticvector, "staticvector"}, {CommonString::kString, "string"},
        {CommonString::kUInt16, "UInt16"},      {CommonString::kUInt32, "UInt32"},
        {CommonString::kUInt64, "UInt64"},      {CommonString::kUInt8, "UInt8"},
        {CommonString::kUnsignedInt, "unsigned int"}, {CommonString::kVector, "vector"},
        {CommonString::kVector2f, "Vector2f"},  {CommonString::kVector3f, "Vector3f"},
        {CommonString::kVector4f, "Vector4f"},  {CommonString::kArray, "Array"},
        {CommonString::kBase, "Base"},          {CommonString::kData, "data"},
        {CommonString::kSize, "size"},          {CommonString::kTypelessData, "TypelessData"},
    };
    for (const auto& [pointer, name] : constants)
    {
        EXPECT_STREQ(pointer, name);
        EXPECT_TRUE(IsCommonString(pointer)) << name;
    }
    // The end marker can be read as a string but lies outside the range of common names, so the
    // membership test has to exclude its upper bound.
    EXPECT_FALSE(IsCommonString(CommonString::kBufferEnd));
    EXPECT_STREQ(CommonString::kBufferEnd, "");
}

TEST(TypeTreeCursor, NavigatesByLevelsOnly)
{
    // A new tree already holds one node, the root. Moving from it in any direction gives an
    // invalid cursor, and so does moving from a cursor that has no tree. An offset that was never
    // recorded reads as -1.
    TypeTree rootOnly;
    EXPECT_FALSE(rootOnly.Root().FirstChild().IsValid());
    EXPECT_FALSE(rootOnly.Root().NextSibling().IsValid());
    EXPECT_FALSE(rootOnly.Root().Parent().IsValid());
    EXPECT_FALSE(rootOnly.Root().LastChild().IsValid());
    EXPECT_FALSE(TypeTreeCursor().FirstChild().IsValid());
    EXPECT_EQ(rootOnly.Root().GetByteOffset(), -1);

    Sample sample;
    TypeTree tree;
    BuildSample(tree, sample, 0);
    const TypeTreeCursor root = tree.Root();
    EXPECT_STREQ(root.FirstChild().Name(), "m_Count");
    EXPECT_STREQ(root.LastChild().Name(), "m_Table");
    // The sibling of m_Name skips its nested Array, size and data nodes.
    const TypeTreeCursor name = TypeTree::FindNodeByPath(root, "m_Name");
    EXPECT_STREQ(name.NextSibling().Name(), "m_Values");
    // A path starts below the given node, so the root's own name is not part of it. The parts are
    // separated by dots and each goes one level down.
    const TypeTreeCursor y = TypeTree::FindNodeByPath(root, "m_Inner.m_Y");
    ASSERT_TRUE(y.IsValid());
    EXPECT_STREQ(y.Type(), "SInt16");
    // In the flat list m_Hidden comes right after m_Y, but at level 1 instead of 2. The search for
    // a sibling has to stop at the first shallower node, or it would leave m_Inner.
    EXPECT_FALSE(y.NextSibling().IsValid()); // m_Hidden is shallower
    EXPECT_STREQ(y.Parent().Name(), "m_Inner");
    EXPECT_EQ(y.Parent().Parent(), root);
    EXPECT_FALSE(TypeTree::FindNodeByPath(root, "m_Inner.m_Z").IsValid());
    // A part has to match a whole name; "m_Inne" is only the beginning of m_Inner and finds
    // nothing.
    EXPECT_FALSE(TypeTree::FindNodeByPath(root, "m_Inne").IsValid());
    // Container elements are reached through the nodes the builder inserts: a map holds an Array,
    // whose data node is a pair with first and second.
    EXPECT_STREQ(TypeTree::FindNodeByPath(root, "m_Table.Array.data.first").Type(), "string");

    // Offsets recorded for fields that lie in the object.
    const auto offsetIn = [&sample](const void* field) {
        return int32_t(static_cast<const char*>(field) - reinterpret_cast<const char*>(&sample));
    };
    EXPECT_EQ(TypeTree::FindNodeByPath(root, "m_Count").GetByteOffset(), offsetIn(&sample.m_Count));
    // The offset of a nested field counts from the outermost object, not from the struct that
    // directly contains it.
    EXPECT_EQ(y.GetByteOffset(), offsetIn(&sample.m_Inner.m_Y));
    EXPECT_EQ(TypeTree::FindNodeByPath(root, "m_Table").GetByteOffset(), offsetIn(&sample.m_Table));
    EXPECT_EQ(root.GetByteOffset(), 0);
    // Element nodes describe temporaries outside the object.
    EXPECT_EQ(TypeTree::FindNodeByPath(root, "m_Values.Array.data").GetByteOffset(), -1);
}

TEST(TypeTreeBuilder, BuildsEveryNodeInTransferOrder)
{
    Sample sample;
    TypeTree tree;
    BuildSample(tree, sample, kIgnoreExcludedNodesInIndex);
    // Bit 0x4000 marks a node followed by alignment, and 0x8000 marks the nodes above one. For the
    // map key, the Array under "first" has 0x4001, so "first", the pair, the map's Array, m_Table
    // and the root all carry 0x8000, while "second" and the size nodes beside them do not.
    const ExpectedNode expected[] = {
        {0, "Sample", "Base", -1, 0, 0x8000, false},
        {1, "int", "m_Count", 4, 1, 0, false},
        {1, "bool", "m_Flag", 1, 2, 0x4000, false},
        {1, "string", "m_Name", -1, 3, 0xC000, false},
        {2, "Array", "Array", -1, 4, 0x4001, true},
        {3, "int", "size", 4, 5, 0x1, false},
        {3, "char", "data", 1, 6, 0x1, false},
        {1, "vector", "m_Values", -1, 7, 0, false},
        {2, "Array", "Array", -1, 8, 0, true},
        {3, "int", "size", 4, 9, 0, false},
        {3, "float", "data", 4, 10, 0, false},
        {1, "Inner", "m_Inner", 6, 11, 0, false},
        {2, "float", "m_X", 4, 12, 0, false},
        {2, "SInt16", "m_Y", 2, 13, 0, false},
        // Excluded from numbering; the next field takes the number it would have had.
        {1, "UInt8", "m_Hidden", 1, -1, 0x1000, false},
        {1, "map", "m_Table", -1, 14, 0x8000, false},
        {2, "Array", "Array", -1, 15, 0x8000, true},
        {3, "int", "size", 4, 16, 0, false},
        {3, "pair", "data", -1, 17, 0x8000, false},
        {4, "string", "first", -1, 18, 0x8000, false},
        {5, "Array", "Array", -1, 19, 0x4001, true},
        {6, "int", "size", 4, 20, 0x1, false},
        {6, "char", "data", 1, 21, 0x1, false},
        {4, "int", "second", 4, 22, 0, false},
    };
    // Must stop the test on a mismatch, because the loop uses the tree's node count to index the
    // expected rows.
    ASSERT_EQ(tree.GetNodeCount(), int32_t(sizeof(expected) / sizeof(expected[0])));
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor node(&tree, i);
        const ExpectedNode& e = expected[i];
        EXPECT_EQ(node.GetNode().m_Level, e.level) << i;
        EXPECT_STREQ(node.Type(), e.type) << i;
        EXPECT_STREQ(node.Name(), e.name) << i;
        EXPECT_EQ(node.ByteSize(), e.byteSize) << i;
        EXPECT_EQ(node.GetNode().m_Index, e.index) << i;
        EXPECT_EQ(node.MetaFlags(), e.metaFlags) << i;
        EXPECT_EQ(node.IsArray(), e.isArray) << i;
        EXPECT_EQ(node.Version(), i == 0 ? 3 : 1) << i;
    }

    // Without transfer flag 0x20 the excluded field is numbered like any other.
    TypeTree numbered;
    BuildSample(numbered, sample, 0);
    // m_Hidden now takes 14 and pushes m_Table to 15. With the exclusion flag, m_Hidden had -1 and
    // m_Table had 14.
    EXPECT_EQ(TypeTree::FindNodeByPath(numbered.Root(), "m_Hidden").GetNode().m_Index, 14);
    EXPECT_EQ(TypeTree::FindNodeByPath(numbered.Root(), "m_Table").GetNode().m_Index, 15);
}

TEST(TypeTreeBuilder, TypelessDataAndStreamingInfoHaveTheirFixedShapes)
{
    struct Payload
    {
        StreamingInfo info;
    };
    Payload payload;
    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    // Opens the root by hand because Payload has no Transfer function. Nodes added before the
    // matching EndTransfer become its children.
    builder.BeginTransfer("Base", "Payload", &payload, 0);
    uint32_t size = 0;
    // One call yields three nodes: TypelessData, which is itself the array, and its size and data
    // children. There is no separate Array node as in a vector, and the align bit is set although
    // the meta flags passed are 0.
    builder.TransferTypeless(size, "m_Data", 0);
    // Adds no node: in the expected rows StreamingInfo follows directly after the data child. A
    // null pointer is enough, as the builder describes the bytes without needing them.
    builder.TransferTypelessData(size, nullptr);
    builder.TransferStreamingInfo(payload.info, "m_StreamData");
    builder.EndTransfer();

    // The string in "path" brings in the aligned Array, so StreamingInfo and the root get 0x8000
    // without any explicit Align call in this test.
    const ExpectedNode expected[] = {
        {0, "Payload", "Base", -1, 0, 0x8000, false},
        {1, "TypelessData", "m_Data", -1, 1, 0x4000, true},
        {2, "int", "size", 4, 2, 0, false},
        {2, "UInt8", "data", 1, 3, 0, false},
        {1, "StreamingInfo", "m_StreamData", -1, 4, 0x8000, false},
        {2, "unsigned int", "offset", 4, 5, 0, false},
        {2, "unsigned int", "size", 4, 6, 0, false},
        {2, "string", "path", -1, 7, 0x8000, false},
        {3, "Array", "Array", -1, 8, 0x4001, true},
        {4, "int", "size", 4, 9, 0x1, false},
        {4, "char", "data", 1, 10, 0x1, false},
    };
    ASSERT_EQ(tree.GetNodeCount(), int32_t(sizeof(expected) / sizeof(expected[0])));
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor node(&tree, i);
        EXPECT_EQ(node.GetNode().m_Level, expected[i].level) << i;
        EXPECT_STREQ(node.Type(), expected[i].type) << i;
        EXPECT_STREQ(node.Name(), expected[i].name) << i;
        EXPECT_EQ(node.ByteSize(), expected[i].byteSize) << i;
        EXPECT_EQ(node.MetaFlags(), expected[i].metaFlags) << i;
        EXPECT_EQ(node.IsArray(), expected[i].isArray) << i;
    }
}

TEST(TypeTree, NamesAreStoredOnceAndCommonNamesNotAtAll)
{
    TypeTree tree;
    const TypeTreeCursor root = tree.Root();
    const TypeTreeCursor a = tree.AddChild(root);
    // Cursor a is still used after this second insertion. That works because a cursor keeps an
    // index, which stays the same when the node list grows at its end.
    const TypeTreeCursor b = tree.AddChild(root);
    tree.SetFieldName(a, "m_Speed");
    // The temporary string is gone after this statement, so the tree has to keep its own text.
    // Using a different address also shows that the sharing checked below goes by content and not
    // by pointer.
    tree.SetFieldName(b, std::string("m_Speed").c_str());
    tree.SetTypeName(a, "Gear");
    tree.SetTypeName(b, std::string("float").c_str());
    EXPECT_EQ(a.GetNode().m_NameStrOffset, b.GetNode().m_NameStrOffset);
    EXPECT_EQ(a.GetNode().m_NameStrOffset, 0);
    // "m_Speed" fills bytes 0 to 7 including its NUL, so the next new name starts at 8.
    EXPECT_EQ(a.GetNode().m_TypeStrOffset, 8);
    // The top bit says that the rest is an offset into the common strings, where "float" starts at
    // 161. Without that bit the offset refers to the tree's own buffer.
    EXPECT_EQ(uint32_t(b.GetNode().m_TypeStrOffset), 161u | 0x80000000u);
    EXPECT_EQ(b.Type(), CommonString::kFloat);
    const std::string buffer(tree.GetStringBuffer().begin(), tree.GetStringBuffer().end());
    // The length is given because the literal contains a NUL: 8 bytes for "m_Speed" and 5 for
    // "Gear" make 13. Neither a second "m_Speed" nor "float" was added.
    EXPECT_EQ(buffer, std::string("m_Speed\0Gear\0", 13));

    // Offsets are held in a list beside the nodes that grows on demand. Setting node 2 extends it
    // to three entries, and the root and node a are filled with -1 so that they still read as
    // having no offset.
    tree.SetByteOffset(b, 12);
    ASSERT_EQ(tree.GetByteOffsets().size(), 3u);
    EXPECT_EQ(tree.GetByteOffsets()[0], -1);
    EXPECT_EQ(a.GetByteOffset(), -1);
    EXPECT_EQ(b.GetByteOffset(), 12);
}

TEST(TypeTree, EqualsComparesSizesVersionsNamesAndAlignmentOnly)
{
    Sample sample;
    TypeTree reference;
    BuildSample(reference, sample, 0);
    struct Case
    {
        const char* what;
        void (*change)(TypeTree& tree);
        bool equal;
    };
    // The numbers are positions in the tree built from Sample: 0 is the root, 1 m_Count, 3 m_Name,
    // 9 the size node in m_Values, 12 m_X, 13 m_Y and 23 the map's "second". Bit 0x4000 is the
    // meta flag that counts in the comparison, so setting 0x10000 leaves the trees equal.
    const Case cases[] = {
        {"unchanged", [](TypeTree&) {}, true},
        {"index", [](TypeTree& t) { t.NodeAt(3).m_Index = 77; }, true},
        {"is-array", [](TypeTree& t) { t.NodeAt(1).m_IsArray = 1; }, true},
        {"other meta flag", [](TypeTree& t) { t.NodeAt(1).m_MetaFlag |= 0x10000; }, true},
        {"same name from the own buffer", [](TypeTree& t) { t.SetFieldName(TypeTreeCursor(&t, 9), "size"); }, true},
        {"byte size", [](TypeTree& t) { t.NodeAt(12).m_ByteSize = 8; }, false},
        {"version", [](TypeTree& t) { t.NodeAt(0).m_Version = 4; }, false},
        {"align bit", [](TypeTree& t) { t.NodeAt(1).m_MetaFlag |= 0x4000; }, false},
        {"field name", [](TypeTree& t) { t.SetFieldName(TypeTreeCursor(&t, 1), "m_Total"); }, false},
        {"type name", [](TypeTree& t) { t.SetTypeName(TypeTreeCursor(&t, 13), "UInt16"); }, false},
        {"extra child", [](TypeTree& t) { t.SetTypeName(t.AddChild(TypeTreeCursor(&t, 23)), "int"); }, false},
    };
    // Every case changes a newly built tree, so no change carries over into the next. Both
    // argument orders are tried because a comparison that walked only the first tree's children
    // could miss an extra child in the second.
    for (const Case& c : cases)
    {
        TypeTree changed;
        BuildSample(changed, sample, 0);
        c.change(changed);
        EXPECT_EQ(TypeTree::Equals(reference.Root(), changed.Root()), c.equal) << c.what;
        EXPECT_EQ(TypeTree::Equals(changed.Root(), reference.Root()), c.equal) << c.what;
    }
}

TEST(TypeTree, BlobFormRoundTripsInBothByteOrders)
{
    Sample sample;
    TypeTree built;
    BuildSample(built, sample, kIgnoreExcludedNodesInIndex);
    for (const bool bigEndian : {false, true})
        for (const int32_t fileVersion : {10, 12, 22})
        {
            std::vector<uint8_t> blob = WriteBlob(built, bigEndian);
            // Added before the cursor is taken, since push_back may move the vector's storage. A
            // correct read stops exactly in front of this byte.
            blob.push_back(0xAB); // data of the next record
            const uint8_t* cursor = blob.data();
            TypeTree read(kMemTempAlloc);
            ASSERT_TRUE(TypeTree::Read(read, cursor, blob.data() + blob.size(), fileVersion, bigEndian));
            EXPECT_EQ(cursor, blob.data() + blob.size() - 1);
            EXPECT_TRUE(TypeTree::Equals(built.Root(), read.Root()));
            ASSERT_EQ(read.GetNodeCount(), built.GetNodeCount());
            for (int32_t i = 0; i < built.GetNodeCount(); ++i)
            {
                // Comparing raw node bytes is stricter than Equals: it also covers index, array
                // flag, all meta flags and the string offsets. The offsets can match only if the
                // string buffer comes back in its original order.
                EXPECT_EQ(std::memcmp(&read.NodeAt(i), &built.NodeAt(i), sizeof(TypeTreeNode)), 0) << i;
                EXPECT_EQ(TypeTreeCursor(&read, i).GetByteOffset(), -1) << "offsets are never stored";
            }
        }
}

TEST(TypeTree, BlobHeaderAndNodesMatchTheLayoutTable)
{
    // Root "Base" of type "Thing" with one child "m_Speed" of type "float", written by hand.
    Bytes blob;
    // The header holds the node count and then the size of the string buffer: 6 bytes for "Thing"
    // and 8 for "m_Speed", both with their NUL.
    blob.Put<uint32_t>(2).Put<uint32_t>(14);
    // A node takes 24 bytes: version, level and one more byte, then type offset, name offset, byte
    // size, index and meta flags. The root's type is at 0 in the blob's own strings, and its name
    // is common string 55, "Base".
    blob.Put<int16_t>(2).Put<uint8_t>(0).Put<uint8_t>(0).Put<int32_t>(0).Put<int32_t>(int32_t(0x80000000u | 55));
    blob.Put<int32_t>(4).Put<int32_t>(0).Put<uint32_t>(0);
    // The child does the reverse: its type is common string 161, "float", and its name is at 6 in
    // the own strings, right after "Thing" and its NUL.
    blob.Put<int16_t>(1).Put<uint8_t>(1).Put<uint8_t>(0).Put<int32_t>(int32_t(0x80000000u | 161)).Put<int32_t>(6);
    blob.Put<int32_t>(4).Put<int32_t>(1).Put<uint32_t>(0x4000);
    blob.Text("Thing", true).Text("m_Speed", true);
    ASSERT_EQ(blob.data.size(), 8u + 48u + 14u);

    const uint8_t* cursor = blob.data.data();
    TypeTree tree;
    ASSERT_TRUE(TypeTree::Read(tree, cursor, blob.data.data() + blob.data.size(), 15, false));
    ASSERT_EQ(tree.GetNodeCount(), 2);
    EXPECT_STREQ(tree.Root().Type(), "Thing");
    // Compares pointers, which shows that a common name is resolved into the shared table and not
    // copied into the tree.
    EXPECT_EQ(tree.Root().Name(), CommonString::kBase);
    EXPECT_EQ(tree.Root().Version(), 2);
    const TypeTreeCursor speed = tree.Root().FirstChild();
    EXPECT_EQ(speed.Type(), CommonString::kFloat);
    EXPECT_STREQ(speed.Name(), "m_Speed");
    EXPECT_EQ(speed.ByteSize(), 4);
    EXPECT_EQ(speed.GetNode().m_Index, 1);
    EXPECT_EQ(speed.MetaFlags(), 0x4000u);
}

TEST(TypeTree, MalformedBlobsFailWithoutReadingPastTheMetadata)
{
    // A valid two-node blob whose pieces the cases damage.
    auto blobWith = [](uint32_t nodes, uint32_t strings, int32_t rootType, int32_t childName, uint8_t childLevel,
                       const std::string& text) {
        // Both nodes and the given text are written whatever counts the header claims, so a case
        // can make the header disagree with the bytes that are present. The fixed names are common
        // strings: 55 is "Base" and 222 is "int".
        Bytes blob;
        blob.Put<uint32_t>(nodes).Put<uint32_t>(strings);
        blob.Put<int16_t>(1).Put<uint8_t>(0).Put<uint8_t>(0).Put<int32_t>(rootType).Put<int32_t>(int32_t(0x80000000u | 55));
        blob.Put<int32_t>(-1).Put<int32_t>(0).Put<uint32_t>(0);
        blob.Put<int16_t>(1).Put<uint8_t>(childLevel).Put<uint8_t>(0).Put<int32_t>(int32_t(0x80000000u | 222));
        blob.Put<int32_t>(childName).Put<int32_t>(4).Put<int32_t>(1).Put<uint32_t>(0);
        blob.Text(text, false);
        return blob.data;
    };
    // "Thing" with its NUL takes 6 bytes and "m_A" with its NUL takes 4, so 6 is the valid child
    // name offset and 10 is the first offset past the buffer.
    const std::string strings("Thing\0m_A\0", 10);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    // The valid blob has 8 + 2 * 24 + 10 = 66 bytes. Claiming 11 string bytes needs 67 and
    // claiming 3 nodes needs 90, so both must fail. With 0xFFFFFFFF nodes of 24 bytes the product
    // no longer fits in 32 bits, so the size check has to use a wider type. The level cases hold
    // the tree to one root and to steps of at most one level down.
    const Case cases[] = {
        {"valid", blobWith(2, 10, 0, 6, 1, strings), true},
        {"string size past the end", blobWith(2, 11, 0, 6, 1, strings), false},
        {"node count past the end", blobWith(3, 10, 0, 6, 1, strings), false},
        {"node count that would overflow a 32-bit size", blobWith(0xFFFFFFFFu, 10, 0, 6, 1, strings), false},
        {"no nodes", blobWith(0, 0, 0, 6, 1, ""), false},
        {"own-buffer offset past the buffer", blobWith(2, 10, 0, 10, 1, strings), false},
        {"own-buffer offset without a NUL before the end", blobWith(2, 10, 0, 6, 1, std::string("Thing\0m_AB", 10)), false},
        {"common offset past the common table", blobWith(2, 10, int32_t(0x80000000u | 1042), 6, 1, strings), false},
        {"own offset far past the buffer", blobWith(2, 10, 0, int32_t(0x7FFFFFFF), 1, strings), false},
        {"child two levels down", blobWith(2, 10, 0, 6, 2, strings), false},
        {"second root", blobWith(2, 10, 0, 6, 0, strings), false},
        {"header cut short", std::vector<uint8_t>{2, 0, 0, 0, 10, 0}, false},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const uint8_t* cursor = c.bytes.data();
        TypeTree tree;
        EXPECT_EQ(TypeTree::Read(tree, cursor, c.bytes.data() + c.bytes.size(), 17, false), c.ok) << c.what;
        if (c.ok)
        {
            EXPECT_EQ(cursor, c.bytes.data() + c.bytes.size()) << c.what;
            EXPECT_STREQ(tree.Root().FirstChild().Name(), "m_A") << c.what;
        }
        else
        {
            // A failed read leaves the caller's cursor where it was, and the tree falls back to
            // the lone root of a new one, so no half-read nodes remain visible.
            EXPECT_EQ(cursor, c.bytes.data()) << c.what;
            EXPECT_EQ(tree.GetNodeCount(), 1) << c.what << ": the partly read tree is replaced";
            EXPECT_FALSE(log.Take().empty()) << c.what << ": the failure is logged";
        }
    }
}

namespace
{
/// One node of the recursive form followed by its child count.
void PutRecursiveNode(Bytes& out, int32_t fileVersion, const std::string& type, const std::string& name,
                      int32_t byteSize, int32_t index, int32_t isArray, int32_t version, uint32_t metaFlags,
                      uint32_t children)
{
    // The names stand inline and end with a NUL, unlike the blob's offsets. The children follow
    // directly after their parent's count, each with its own subtree, so a caller has to write
    // nodes in depth-first order.
    out.Text(type, true).Text(name, true).Put<int32_t>(byteSize);
    // File version 2 has one more int32 after the byte size. The reader has to step over it, or
    // every later field of the node would be read four bytes early.
    if (fileVersion == 2)
        out.Put<int32_t>(12345);
    // Version 3 stores neither the index nor, further down, the meta flags. The reader supplies -1
    // and 0 for them.
    if (fileVersion != 3)
        out.Put<int32_t>(index);
    out.Put<int32_t>(isArray).Put<int32_t>(version);
    if (fileVersion != 3)
        out.Put<uint32_t>(metaFlags);
    out.Put<uint32_t>(children);
}

// Has no aligned field on purpose of the comparison below: version 3 data carries no meta flags,
// so an align bit in the built tree would make the two trees unequal.
struct Thing
{
    QUARN_TRANSFER_TYPE("Thing")
    int32_t m_Value = 0;
    std::vector<uint16_t> m_List;
};
template <class TransferFunction> void Thing::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
    transfer.Transfer(m_List, "m_List");
}
} // namespace

TEST(TypeTree, RecursiveFormReadsEveryFileVersionAndMatchesTheBuiltTree)
{
    Thing thing;
    TypeTree built;
    TypeTreeBuilder builder(built, 0);
    builder.Transfer(thing, "Base");

    // Version 10 is left out because it uses the blob form, although 11 is recursive again.
    for (const int32_t fileVersion : {2, 3, 5, 9, 11})
        for (const bool bigEndian : {false, true})
        {
            Bytes out(bigEndian);
            PutRecursiveNode(out, fileVersion, "Thing", "Base", -1, 0, 0, 1, 0, 2);
            // The reader turns the type name SInt32 into "int", the name the builder uses. Without
            // that step the comparison with the built tree would fail.
            PutRecursiveNode(out, fileVersion, "SInt32", "m_Value", 4, 1, 0, 1, 0, 0); // stored as SInt32
            PutRecursiveNode(out, fileVersion, "vector", "m_List", -1, 2, 0, 1, 0, 1);
            PutRecursiveNode(out, fileVersion, "Array", "Array", -1, 3, 1, 1, 0, 2);
            PutRecursiveNode(out, fileVersion, "int", "size", 4, 4, 0, 1, 0, 0);
            // The flag 0x10000 is not part of the comparison, so the trees stay equal, while the
            // check on MetaFlags below shows that the value survives the read.
            PutRecursiveNode(out, fileVersion, "UInt16", "data", 2, 5, 0, 1, 0x10000, 0);
            const uint8_t* cursor = out.data.data();
            TypeTree read;
            ASSERT_TRUE(TypeTree::Read(read, cursor, out.data.data() + out.data.size(), fileVersion, bigEndian))
                << fileVersion;
            EXPECT_EQ(cursor, out.data.data() + out.data.size());
            EXPECT_TRUE(TypeTree::Equals(built.Root(), read.Root())) << fileVersion;
            EXPECT_EQ(TypeTree::FindNodeByPath(read.Root(), "m_Value").Type(), CommonString::kInt);
            const TypeTreeCursor data = TypeTree::FindNodeByPath(read.Root(), "m_List.Array.data");
            EXPECT_TRUE(TypeTree::FindNodeByPath(read.Root(), "m_List.Array").IsArray());
            EXPECT_EQ(data.GetNode().m_Index, fileVersion == 3 ? -1 : 5);
            EXPECT_EQ(data.MetaFlags(), fileVersion == 3 ? 0u : 0x10000u);
        }
}

TEST(TypeTree, TheFileVersionSelectsTheStoredForm)
{
    Thing thing;
    TypeTree built;
    TypeTreeBuilder builder(built, 0);
    builder.Transfer(thing, "Base");
    const std::vector<uint8_t> blob = WriteBlob(built, false);
    Bytes recursive;
    PutRecursiveNode(recursive, 9, "Thing", "Base", 4, 0, 0, 1, 0, 1);
    PutRecursiveNode(recursive, 9, "int", "m_Value", 4, 1, 0, 1, 0, 0);
    struct Case
    {
        int32_t fileVersion;
        bool blobForm;
    };
    // Covers both sides of each switch: 9 is recursive, 10 is a blob, 11 is recursive, and 12 and
    // 21 are blobs.
    for (const Case c : {Case{9, false}, Case{10, true}, Case{11, false}, Case{12, true}, Case{21, true}})
    {
        LogCapture log;
        const std::vector<uint8_t>& right = c.blobForm ? blob : recursive.data;
        const std::vector<uint8_t>& wrong = c.blobForm ? recursive.data : blob;
        const uint8_t* cursor = right.data();
        TypeTree tree;
        EXPECT_TRUE(TypeTree::Read(tree, cursor, right.data() + right.size(), c.fileVersion, false)) << c.fileVersion;
        EXPECT_STREQ(tree.Root().FirstChild().Name(), "m_Value") << c.fileVersion;
        // Each form has to be refused when read as the other. Recursive bytes begin with the text
        // "Thing", so the blob reader takes the letters "Thin" as a little-endian node count of
        // 1852401748, far more than the data can hold.
        cursor = wrong.data();
        EXPECT_FALSE(TypeTree::Read(tree, cursor, wrong.data() + wrong.size(), c.fileVersion, false)) << c.fileVersion;
    }
}

TEST(TypeTree, RecursiveFormLimitsFailTheRead)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Separates the two kinds of failure: a broken limit logs the invalid-header message once,
        // while data that ends too early fails without it.
        bool invalidHeader;
    };
    std::vector<Case> cases;
    {
        Bytes out;
        // No child data follows, yet the expected message is the one for a broken limit. The count
        // therefore has to be checked before the first child is read.
        PutRecursiveNode(out, 9, "Thing", "Base", -1, 0, 0, 1, 0, 5001);
        cases.push_back({"child count above 5000", out.data, true});
    }
    {
        // A chain of 51 nodes, each the only child of the one before.
        Bytes out;
        // Node i lies i levels below the root, so the last one, i = 50, is the first depth that is
        // refused.
        for (int i = 0; i < 51; ++i)
            PutRecursiveNode(out, 9, "Thing", "m_Next", -1, i, 0, 1, 0, i < 50 ? 1 : 0);
        cases.push_back({"50 levels below the root", out.data, true});
    }
    {
        Bytes out;
        PutRecursiveNode(out, 9, "Thing", "Base", -1, 0, 0, 1, 0, 1);
        out.Text("int", true).Text("m_Val", false); // name not terminated before the end
        cases.push_back({"unterminated name", out.data, false});
    }
    {
        Bytes out;
        // The root announces three children but the bytes end after one, so the read runs out of
        // data at the second.
        PutRecursiveNode(out, 9, "Thing", "Base", -1, 0, 0, 1, 0, 3);
        PutRecursiveNode(out, 9, "int", "m_A", 4, 1, 0, 1, 0, 0);
        cases.push_back({"fewer children than counted", out.data, false});
    }
    for (const Case& c : cases)
    {
        LogCapture log;
        const uint8_t* cursor = c.bytes.data();
        TypeTree tree;
        EXPECT_FALSE(TypeTree::Read(tree, cursor, c.bytes.data() + c.bytes.size(), 9, false)) << c.what;
        EXPECT_EQ(tree.GetNodeCount(), 1) << c.what;
        EXPECT_EQ(log.Count("Fatal error while reading file. Header is invalid!"), c.invalidHeader ? 1u : 0u) << c.what;
    }

    // Exactly 49 levels below the root and 5000 children are still accepted.
    Bytes deep;
    // One node fewer than in the failing chain: the deepest is i = 49.
    for (int i = 0; i < 50; ++i)
        PutRecursiveNode(deep, 9, "Thing", "m_Next", -1, i, 0, 1, 0, i < 49 ? 1 : 0);
    const uint8_t* cursor = deep.data.data();
    TypeTree tree;
    EXPECT_TRUE(TypeTree::Read(tree, cursor, deep.data.data() + deep.data.size(), 9, false));
    EXPECT_EQ(tree.GetNodeCount(), 50);
}

TEST(TypeTree, RecursiveFormStoresManyDistinctNamesInLinearTime)
{
    // 40000 fields with distinct names under 8 parents of 5000 children each: every name is stored once and
    // found again without scanning the names stored before it. The bound is far above a linear read even
    // under the sanitizers and far below the scan the read used to do per name.
    constexpr uint32_t kParents = 8;
    // This is also the largest child count the reader accepts, as 5001 is refused in the limits
    // test.
    constexpr uint32_t kChildren = 5000;
    Bytes out;
    PutRecursiveNode(out, 9, "Thing", "Base", -1, 0, 0, 1, 0, kParents);
    for (uint32_t p = 0; p < kParents; ++p)
    {
        // Type names repeat, with "Group" for the parents and only seven different "Field" names
        // for the children, while each field name is new. The read thus has to both add many names
        // and find stored ones again.
        PutRecursiveNode(out, 9, "Group", "m_Group" + std::to_string(p), -1, 0, 0, 1, 0, kChildren);
        for (uint32_t c = 0; c < kChildren; ++c)
            PutRecursiveNode(out, 9, "Field" + std::to_string(c % 7), "m_F" + std::to_string(p * kChildren + c), 4, 0,
                             0, 1, 0, 0);
    }
    // Taken after the bytes are assembled, so that only the read is timed.
    const auto started = std::chrono::steady_clock::now();
    const uint8_t* cursor = out.data.data();
    TypeTree tree;
    ASSERT_TRUE(TypeTree::Read(tree, cursor, out.data.data() + out.data.size(), 9, false));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 2.0);
    // One root and 8 groups with 5000 fields each give 1 + 8 * 5001 = 40009 nodes.
    ASSERT_EQ(tree.GetNodeCount(), int32_t(1 + kParents * (1 + kChildren)));
    // Field 39999 is child 4999 of group 7, and 4999 % 7 is 1, hence "Field1". Child 7 of group 0
    // gives 7 % 7 = 0, hence "Field0".
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Group7.m_F39999").Type(), "Field1");
    EXPECT_STREQ(TypeTree::FindNodeByPath(tree.Root(), "m_Group0.m_F7").Type(), "Field0");
    // Repeated names share one copy.
    const dynamic_array<char>& strings = tree.GetStringBuffer();
    const std::string buffer(strings.begin(), strings.end());
    // Needed before the next check, because two failed searches would also compare equal. When the
    // first and the last match are at the same place, the name is stored once.
    EXPECT_NE(buffer.find("Field3"), std::string::npos);
    EXPECT_EQ(buffer.find("Field3"), buffer.rfind("Field3"));
}
