// Transform after loading: its serialized layout in every transfer kind and the consistency repair of
// pose values and child links.
#include <algorithm>
#include <limits>

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace TransformTests
{
namespace
{
class TransformLoad : public TransformFixture
{
};

// Gives one line per node in tree order, made of level, name, type and meta flags, for example "2
// x float 2048". A layout change then shows up as a readable difference.
std::vector<std::string> Describe(const TypeTree& tree)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, i);
        // The 0x8000 bit is masked out, so the expected lines hold whether or not a node carries
        // it.
        lines.push_back(std::to_string(cursor.GetNode().m_Level) + " " + cursor.Name() + " " + cursor.Type() + " " +
                        std::to_string(cursor.MetaFlags() & ~0x8000u));
    }
    return lines;
}

/// Records every (ID, meta flags) handed to it and answers with a replacement table.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    // The first matching pair wins, and an ID without a pair is returned unchanged, so its
    // reference stays as it was.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
    {
        // The incoming ID is recorded before any replacement, which lets a test check the order of
        // the visits as well as the original references.
        seen.emplace_back(id, metaFlags);
        for (const auto& [from, to] : replacements)
            if (from == id)
                return to;
        return id;
    }
    std::vector<std::pair<InstanceID, TransferMetaFlags>> seen;
    std::vector<std::pair<InstanceID, InstanceID>> replacements;
};

int CountCaptured(const char* text)
{
    return ObjectTests::CountCaptured(text);
}
} // namespace

TEST_F(TransformLoad, TypeTreeLayoutAndCloning)
{
    Transform* t = NewNode(false);
    TypeTree tree;
    GenerateTypeTree(*t, tree, 0);
    const std::vector<std::string> lines = Describe(tree);
    // The flags are decimal here: 65601 is 0x10041 and 65537 is 0x10001, the same values the
    // remapping test sees for the owner and children and for the parent.
    const std::vector<std::string> expected = {
        "0 Base Transform 0",
        "1 m_GameObject PPtr<GameObject> 65601",
        "2 m_FileID int 65601",
        "2 m_PathID SInt64 65601",
        "1 m_LocalRotation Quaternionf 2048",
        "2 x float 2048",
        "2 y float 2048",
        "2 z float 2048",
        "2 w float 2048",
        "1 m_LocalPosition Vector3f 2048",
        "2 x float 2048",
        "2 y float 2048",
        "2 z float 2048",
        "1 m_LocalScale Vector3f 2048",
        "2 x float 2048",
        "2 y float 2048",
        "2 z float 2048",
        "1 m_Children vector 65601",
        "2 Array Array 65601",
        "3 size int 65601",
        "3 data PPtr<Transform> 65601",
        "4 m_FileID int 65601",
        "4 m_PathID SInt64 65601",
        "1 m_Father PPtr<Transform> 65537",
        "2 m_FileID int 65537",
        "2 m_PathID SInt64 65537",
    };
    EXPECT_EQ(lines, expected);

    TypeTree cloned;
    // Cloning leaves out the references to the owner, the children and the parent. The root and
    // the three pose values remain: 1 + 5 + 4 + 4 = 14 nodes, ending with the z of the scale.
    GenerateTypeTree(*t, cloned, kIsCloningObject);
    const std::vector<std::string> clonedLines = Describe(cloned);
    ASSERT_EQ(clonedLines.size(), 14u);
    EXPECT_EQ(clonedLines.back(), "2 z float 2048");
}

TEST_F(TransformLoad, StreamedAndTolerantReadsRestoreThePoseAndLinks)
{
    Transform* parent = NewNode(false);
    Transform* source = NewNode(false);
    Transform* childA = NewNode(false);
    Transform* childB = NewNode(false);
    // The source gets a parent and two children so that every kind of reference in the layout has
    // a real object to resolve to.
    ASSERT_TRUE(source->SetParent(parent, Quarn::kLocalPositionStays));
    ASSERT_TRUE(childA->SetParent(source, Quarn::kLocalPositionStays));
    ASSERT_TRUE(childB->SetParent(source, Quarn::kLocalPositionStays));
    const Quaternionf rotation = AxisAngle({0, 1, 0}, 0.25f);
    source->SetLocalTRS({1, 2, 3}, rotation, {2, 2, 2});

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    source->TransferWrite(writer);
    // Writing is finished before the size and the blocks of the sink are read.
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();
    // Owner reference, ten floats, the count, two children and the parent (references of 12 bytes).
    EXPECT_EQ(size, 12u + 40u + 4u + 24u + 12u);

    // The same bytes in the other byte order, value by value.
    std::vector<uint8_t> native(size);
    {
        // The sink stores its data in blocks. Reading the range through the cacher copies them
        // into one contiguous buffer that can be swapped in place.
        MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        blocks.ReadRange(native.data(), 0, size);
    }
    std::vector<uint8_t> swapped = native;
    size_t at = 0;
    // The widths follow the layout: file ID and path ID of the owner, ten floats, the child count,
    // then an ID pair for each child and for the parent. A new serialized field needs its width
    // added here.
    for (size_t width : {4, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 4, 8, 4, 8})
    {
        // Bytes are reversed within one value at a time, because the byte order differs inside
        // values and not between them.
        std::reverse(swapped.begin() + long(at), swapped.begin() + long(at + width));
        at += width;
    }
    // The widths must add up to the full 92 bytes, otherwise part of the data would keep the
    // native order.
    ASSERT_EQ(at, size);
    // The reader below takes an array of block pointers. This variable serves as an array of one,
    // with the whole buffer as its single block.
    uint8_t* swappedBlock = swapped.data();

    TypeTree tree;
    // The tolerant reader needs a tree that describes the stored data, so it is generated from the
    // same source object and with the same flags of 0.
    GenerateTypeTree(*source, tree, 0);
    // Kind 0 is the plain streamed read, kind 1 the tolerant read and kind 2 the byte-swapped
    // read. The same expectations apply to all three.
    for (int kind = 0; kind < 3; ++kind)
    {
        Transform* read = NewTransform();
        MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
        bool failed = false;
        if (kind == 2)
        {
            MemoryCacherReadBlocks swappedSource(&swappedBlock, int32_t(size), size);
            SwappedStreamBinaryReader reader(kSwapEndianess, kMemTempAlloc);
            reader.InitRead(swappedSource, 0, size);
            read->TransferSwappedRead(reader);
            // The reader is ended before its failure state is asked for, as in the other two
            // branches.
            reader.End();
            failed = reader.HasFailed();
        }
        else if (kind == 0)
        {
            StreamBinaryReader reader(0, kMemTempAlloc);
            reader.InitRead(blocks, 0, size);
            read->TransferRead(reader);
            reader.End();
            failed = reader.HasFailed();
        }
        else
        {
            TolerantBinaryReader reader(0, kMemTempAlloc);
            // The tolerant reader is given the stored type tree first, then its inner cached
            // reader is pointed at the bytes.
            reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
            reader.GetCachedReader().InitRead(blocks, 0, size);
            read->TransferTolerantRead(reader);
            reader.End();
            failed = reader.HasFailed();
        }
        EXPECT_FALSE(failed) << kind;
        // The floats are copied bit for bit, or swapped back exactly, so plain equality is right
        // here and no tolerance is needed.
        EXPECT_EQ(read->GetLocalRotation(), rotation) << kind;
        EXPECT_EQ(read->GetLocalPosition(), (Vector3f{1, 2, 3})) << kind;
        // The scale kind is not part of the 92 stored bytes, so 0x1 shows that reading worked it
        // out from the scale {2, 2, 2}.
        EXPECT_EQ(read->GetScaleKind(), 0x1) << kind;
        EXPECT_EQ(read->GetParent(), parent) << kind;
        ASSERT_EQ(read->GetChildrenCount(), 2) << kind;
        EXPECT_EQ(&read->GetChild(0), childA) << kind;
        EXPECT_EQ(&read->GetChild(1), childB) << kind;
        EXPECT_EQ(read->GetGameObjectPtr(), source->GetGameObjectPtr()) << kind;
        // The read transform is not its parent's child: leave the links alone before deletion.
        read->RemoveChild(childA);
        // The children still name source as their parent. Emptying this list keeps the deletion of
        // the read transform from reaching children that belong to another one.
        read->RemoveChild(childB);
    }
}

TEST_F(TransformLoad, RemappingVisitsChildrenAndParentAndWritesBack)
{
    Transform* parent = NewNode(false);
    Transform* other = NewNode(false);
    Transform* node = NewNode(false);
    Transform* child = NewNode(false);
    ASSERT_TRUE(node->SetParent(parent, Quarn::kLocalPositionStays));
    ASSERT_TRUE(child->SetParent(node, Quarn::kLocalPositionStays));

    RecordingFunctor functor;
    // The parent is redirected to another transform and the child is mapped to 0, which stands for
    // a reference that does not resolve.
    functor.replacements = {{parent->GetInstanceID(), other->GetInstanceID()}, {child->GetInstanceID(), 0}};
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&functor);
    node->TransferRemapReferences(remapper);

    // One visit each for the owner, the child and the parent, in the order of the serialized
    // layout.
    ASSERT_EQ(functor.seen.size(), 3u);
    EXPECT_EQ(functor.seen[0],
              (std::pair<InstanceID, TransferMetaFlags>{node->GetGameObjectPtr()->GetInstanceID(), 0x10041}));
    EXPECT_EQ(functor.seen[1], (std::pair<InstanceID, TransferMetaFlags>{child->GetInstanceID(), 0x10041}));
    EXPECT_EQ(functor.seen[2], (std::pair<InstanceID, TransferMetaFlags>{parent->GetInstanceID(), 0x10001}));
    // The remapper writes the new reference straight into the node. The child lists of the old and
    // the new parent are not touched yet.
    EXPECT_EQ(node->GetParent(), other);
    ASSERT_EQ(node->GetChildrenCount(), 1);
    // The unresolved child leaves a null slot instead of shortening the list, so code that walks
    // the children before the repair must skip null entries.
    EXPECT_EQ(node->GetChildren()[0], nullptr);

    // Walks over the children before the repair pass over the unresolved slot.
    node->SetLocalPosition({1, 0, 0});
    // These calls go through the child list while it holds the null slot, and the test passes if
    // they get through it.
    node->InvalidateCachesRecursive();
    node->SendBeforeParentChangedRecursive();

    // The consistency repair drops the child that did not resolve and joins the new parent's list.
    node->CheckConsistency();
    EXPECT_EQ(node->GetChildrenCount(), 0);
    EXPECT_EQ(CountCaptured("CheckConsistency: Transform child can't be loaded"), 1);
    EXPECT_EQ(other->FindChild(node), 0);
    // Undo the half-links the test made so that deletion sees a consistent tree.
    parent->RemoveChild(node);
    // The old parent still lists the node, and the child still names the node as its parent. Both
    // one-sided links are cut by hand.
    child->RemoveFromParent(false);
}

TEST_F(TransformLoad, ConsistencyRepairOfValuesAndChildLinks)
{
    struct Case
    {
        const char* what;
        Quaternionf storedRotation;
        Vector3f storedPosition;
        Quaternionf rotation;
        Vector3f position;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A rotation that is zero or not finite is replaced as a whole by the identity. In a position
    // just the bad component becomes 0, so {NaN, 2, 3} turns into {0, 2, 3}.
    const Case cases[] = {
        {"zero rotation", {0, 0, 0, 0}, {1, 2, 3}, {0, 0, 0, 1}, {1, 2, 3}},
        {"NaN position", {0, 0, 0, 1}, {nan, 2, 3}, {0, 0, 0, 1}, {0, 2, 3}},
        {"infinite rotation", {inf, 0, 0, 2}, {0, -inf, 0}, {0, 0, 0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Transform* t = NewTransform();
        // The setters store these values as given; the repair is left to CheckConsistency.
        t->SetLocalRotation(c.storedRotation);
        t->SetLocalPosition(c.storedPosition);
        t->CheckConsistency();
        EXPECT_EQ(t->GetLocalRotation(), c.rotation) << c.what;
        EXPECT_TRUE(Near(t->GetLocalPosition(), c.position)) << c.what;
    }

    // A child linked three times keeps one link and one error.
    Transform* parent = NewTransform();
    Transform* child = NewTransform();
    Transform* stranger = NewTransform();
    Transform* strangersParent = NewTransform();
    ASSERT_TRUE(child->SetParent(parent, Quarn::kLocalPositionStays));
    ASSERT_TRUE(stranger->SetParent(strangersParent, Quarn::kLocalPositionStays));
    // SetParent would not create duplicate or foreign links, so the list is changed directly
    // through a const_cast to imitate damaged data.
    dynamic_array<Transform*>& links = const_cast<dynamic_array<Transform*>&>(parent->GetChildren());
    links.push_back(stranger);
    links.push_back(child);
    links.push_back(child);
    // The list is now child, stranger, child, child. The repair keeps the first link, drops the
    // two repeats with one error between them, and drops the stranger, whose own parent is another
    // transform, with a different error.
    parent->CheckConsistency();
    EXPECT_EQ(parent->GetChildrenCount(), 1);
    EXPECT_EQ(parent->GetChildren()[0], child);
    EXPECT_EQ(CountCaptured("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                            "links from parent"),
              1);
    EXPECT_EQ(CountCaptured("CheckConsistency: Transform child has another parent"), 1);

    // A transform missing from its parent's list is appended to it.
    Transform* lost = NewTransform();
    ASSERT_TRUE(lost->SetParent(parent, Quarn::kLocalPositionStays));
    // Removes the entry from the parent's list while lost keeps its parent pointer, which is the
    // one-sided link the next call repairs.
    parent->RemoveChild(lost);
    lost->CheckConsistency();
    // The surviving child holds index 0, so the appended transform lands at index 1.
    EXPECT_EQ(parent->FindChild(lost), 1);
}
} // namespace TransformTests

namespace TransformTests
{
TEST_F(TransformLoad, StoredParentLoopsAreBrokenInsteadOfWalkedForever)
{
    // Stored references can name the transform itself or a descendant as parent; the remapper stores such
    // references the way a load does.
    struct Case
    {
        const char* what;
        // Number of transforms below the top one: 0 makes it its own parent, while 1 and 2 make
        // its child or grandchild the parent.
        int depth;
    };
    for (const Case& c : {Case{"self", 0}, Case{"child", 1}, Case{"grandchild", 2}})
    {
        std::vector<Transform*> chain{NewTransform()};
        for (int i = 0; i < c.depth; ++i)
        {
            chain.push_back(NewTransform());
            // The new transform is already at the back, so size - 2 is the element before it,
            // which becomes its parent.
            ASSERT_TRUE(chain.back()->SetParent(chain[chain.size() - 2], Quarn::kLocalPositionStays));
        }
        Transform* top = chain.front();
        // Only the parent reference (meta flags 0x10001) is replaced.
        struct FatherFunctor : GenerateIDFunctor
        {
            InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override
            {
                // Child references carry 0x10041 and do not match, so the downward links of the
                // chain stay intact and only the upward link of the top is redirected.
                return metaFlags == Transform::kFatherMetaFlags ? father : id;
            }
            InstanceID father = 0;
        } functor;
        // Pointing the top at the end of the chain closes the loop. At depth 0 the front and the
        // back are the same transform.
        functor.father = chain.back()->GetInstanceID();
        ReferenceRemapper remapper(0, true);
        remapper.SetGenerateIDFunctor(&functor);
        top->TransferRemapReferences(remapper);
        // Confirms that the loop really exists before the repair is tested.
        ASSERT_EQ(top->GetParent(), chain.back()) << c.what;

        // The captured messages add up over the cases, so without clearing them the second case
        // would count two errors instead of one.
        ObjectTests::CapturedConsole().clear();
        // The top is checked first and loses its parent there. The others then walk a chain that
        // ends, so one error is reported for the whole loop.
        for (Transform* t : chain)
            t->CheckConsistency();
        EXPECT_EQ(top->GetParent(), nullptr) << c.what;
        EXPECT_EQ(CountCaptured("CheckConsistency: Transform parent chain loops back to the transform"), 1) << c.what;
        // Depth and position are asked for after the repair, since both depend on following the
        // parents up to a root.
        EXPECT_EQ(chain.back()->GetDepth(), c.depth) << c.what;
        // An index equal to the child count means not found: the repair must not have added the
        // top to the list of the transform it wrongly named as parent.
        EXPECT_EQ(chain.back()->FindChild(top), chain.back()->GetChildrenCount()) << c.what;
        EXPECT_TRUE(Near(chain.back()->GetPosition(), {0, 0, 0})) << c.what;
    }
}
} // namespace TransformTests
