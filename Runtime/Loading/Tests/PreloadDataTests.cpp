// PreloadData: its registration under ClassID 150 below NamedObject, its stored layout, and a streamed
// round trip of the name, the asset references and the bundle dependencies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
/// References are stored as (0, ID) and read back as the path ID, so the IDs survive the round trip.
FileAndPathID StoreID(InstanceID id)
{
    // The file ID is a constant 0 and the instance ID is widened to 64 bits, so instance 40 is
    // written as the pair (0, 40).
    return FileAndPathID{0, int64_t(id)};
}
InstanceID ReadID(const FileAndPathID& pair)
{
    // Only the path ID is used; narrowing it back loses nothing here, as each value began as an
    // InstanceID in StoreID.
    return InstanceID(pair.pathID);
}
const PersistentReferenceHooks kIdentityHooks = {&ReadID, &StoreID};

class PreloadDataTest : public ObjectTests::ObjectFixture
{
protected:
    // Runs after a failed ASSERT too, so the identity hooks never stay installed for a later test.
    // Tests that installed none just set null again.
    void TearDown() override
    {
        SetPersistentReferenceHooks(nullptr);
        ObjectFixture::TearDown();
    }

    // The cast relies on ClassID 150 producing a PreloadData, which the registration test below
    // checks.
    static PreloadData* NewPreloadData()
    {
        return static_cast<PreloadData*>(Object::Produce(150, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(PreloadDataTest, IsRegisteredAsANamedObjectWithClassID150)
{
    EXPECT_STREQ(Object::ClassIDToClassName(150), "PreloadData");
    EXPECT_EQ(Object::GetSuperClassID(150), 130);
    EXPECT_TRUE(IsDerivedFromClassID(150, 130));
    PreloadData* data = NewPreloadData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetDynamicClassID(), 150);
    EXPECT_EQ(data->GetClassID(), 150);
    EXPECT_TRUE(data->GetAssets().empty());
}

TEST_F(PreloadDataTest, LayoutIsTheNameThenTheAssetReferencesThenTheDependencies)
{
    PreloadData* data = NewPreloadData();
    TypeTree tree;
    GenerateTypeTree(*data, tree, 0);
    std::vector<std::string> fields;
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeCursor cursor(&tree, i);
        // Level 1 holds the direct children of the root; the root itself and nested nodes, such as
        // vector elements, are skipped. Node order is kept, so comparing the lists also catches a
        // reordered or additional field.
        if (cursor.GetNode().m_Level == 1)
            fields.push_back(std::string(cursor.Name()) + ":" + cursor.Type());
    }
    const std::vector<std::string> expected = {"m_Name:string", "m_Assets:vector", "m_Dependencies:vector"};
    EXPECT_EQ(fields, expected);
    bool hasReference = false;
    // The reference type belongs to the vector's elements, below level 1, so every node is
    // searched.
    for (int32_t i = 0; i < tree.GetNodeCount(); ++i)
        hasReference = hasReference || std::string(TypeTreeCursor(&tree, i).Type()) == "PPtr<Object>";
    EXPECT_TRUE(hasReference);
}

TEST_F(PreloadDataTest, StreamedRoundTripKeepsTheNameTheAssetOrderAndTheDependencies)
{
    // Must precede both transfers: the writer and the reader convert references through these
    // hooks.
    SetPersistentReferenceHooks(&kIdentityHooks);
    PreloadData* source = NewPreloadData();
    source->SetName("preload");
    // The IDs are deliberately out of numeric order, so a sorted result would fail the index
    // checks below.
    for (InstanceID id : {40, 2, 1000002})
        source->GetAssets().push_back(PPtr<Object>(id));
    // The empty name in the middle shows that a zero-length string keeps its place and does not
    // shift the entry after it.
    source->GetDependencies() = {"textures", "", "a longer bundle name"};

    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    source->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    // Read only once FinishWriting has succeeded, since this size bounds the reader and is
    // compared with its end position.
    const uint64_t size = sink.GetSize();

    PreloadData* read = NewPreloadData();
    MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(blocks, 0, size);
    read->TransferRead(reader);
    // Ending exactly at the written size proves that reading consumed what writing produced, with
    // no bytes left over.
    EXPECT_EQ(reader.End(), size);
    EXPECT_FALSE(reader.HasFailed());

    EXPECT_STREQ(read->GetName(), "preload");
    ASSERT_EQ(read->GetAssets().size(), 3u);
    EXPECT_EQ(read->GetAssets()[0].GetInstanceID(), 40);
    EXPECT_EQ(read->GetAssets()[1].GetInstanceID(), 2);
    EXPECT_EQ(read->GetAssets()[2].GetInstanceID(), 1000002);
    ASSERT_EQ(read->GetDependencies().size(), 3u);
    EXPECT_EQ(std::string(read->GetDependencies()[0].c_str()), "textures");
    EXPECT_TRUE(read->GetDependencies()[1].empty());
    EXPECT_EQ(std::string(read->GetDependencies()[2].c_str()), "a longer bundle name");
}
} // namespace
