// Type trees of live engine objects stored in blob form and read back, as a serialized file keeps them.
#include <vector>

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TypeTreeTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace GameObjectTests
{
namespace
{
class ObjectTypeTreeBlobs : public GameObjectFixture
{
};
} // namespace

TEST_F(ObjectTypeTreeBlobs, GeneratedTreesReadBackEqualFromTheirBlobForm)
{
    GameObject* go = CreateGameObject("stored");
    Quarn::Transform* transform = AddTransform(go);
    for (Object* object : std::vector<Object*>{go, transform})
        for (const bool bigEndian : {false, true})
        {
            TypeTree built;
            GenerateTypeTree(*object, built, kIgnoreExcludedNodesInIndex);
            ASSERT_GT(built.GetNodeCount(), 1);
            EXPECT_EQ(built.Root().Name(), CommonString::kBase);

            const std::vector<uint8_t> blob = TypeTreeTests::WriteBlob(built, bigEndian);
            const uint8_t* cursor = blob.data();
            TypeTree read;
            ASSERT_TRUE(TypeTree::Read(read, cursor, blob.data() + blob.size(), 22, bigEndian));
            EXPECT_EQ(cursor, blob.data() + blob.size());
            EXPECT_TRUE(TypeTree::Equals(built.Root(), read.Root()));
            EXPECT_TRUE(TypeTree::Equals(read.Root(), built.Root()));

            // The object's current layout differs from a stored one of another version.
            read.NodeAt(0).m_Version = int16_t(read.NodeAt(0).m_Version + 1);
            EXPECT_FALSE(TypeTree::Equals(built.Root(), read.Root()));
        }
}

TEST_F(ObjectTypeTreeBlobs, TheTolerantReaderFindsWhatTheStreamedWriterStoredByItsTree)
{
    // The tree and the streamed bytes come from two different visitors of the same transfer: the tolerant
    // reader locates every field through the tree, so any disagreement between them shows up here.
    GameObject* go = CreateGameObject("stored name");
    AddTransform(go);
    go->SetLayer(9);
    go->SetTag(5);

    TypeTree tree;
    GenerateTypeTree(*go, tree, 0);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    go->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();

    GameObject* read = CreateGameObject("", false);
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, size);
    read->TransferTolerantRead(reader);
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_STREQ(read->GetName(), "stored name");
    EXPECT_EQ(read->GetLayer(), 9u);
    EXPECT_EQ(read->GetTag(), 5);
    EXPECT_TRUE(read->IsSelfActive());
    EXPECT_EQ(read->GetComponentCount(), 1);
}
} // namespace GameObjectTests
