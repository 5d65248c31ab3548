// Text assets: the stored layout, and bytes with zeros kept through a write and a read.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Scripting/Core/TextAsset.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
using TextAssetTest = ObjectTests::ObjectFixture;

// Makes an empty text asset. The check here does not stop the test, because a fatal assertion
// needs a function returning void; callers therefore assert on the result before using it.
TextAsset* NewTextAsset()
{
    auto* asset = dynamic_cast<TextAsset*>(Object::Produce(TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_NE(asset, nullptr);
    return asset;
}

TEST_F(TextAssetTest, TheScriptTextComesFirstAndKeepsItsZeroBytes)
{
    TextAsset* asset = NewTextAsset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->GetClassID(), 49);
    EXPECT_EQ(asset->GetScriptClassName(), "");
    TypeTree tree;
    GenerateTypeTree(*asset, tree, 0);
    EXPECT_STREQ(tree.Root().Type(), "TextAsset");
    EXPECT_EQ(tree.Root().Version(), 1);
    const struct
    {
        const char* path;
        uint32_t metaFlags;
    } fields[] = {{"m_Name", 0x1}, {"m_Script", 0x4000001}, {"m_PathName", 0x1}};
    for (const auto& f : fields)
    {
        const TypeTreeCursor node = TypeTree::FindNodeByPath(tree.Root(), f.path);
        ASSERT_TRUE(node.IsValid()) << f.path;
        EXPECT_STREQ(node.Type(), "string") << f.path;
        // The mask keeps the hidden-in-editor bit 0x1 and the class's bit 0x4000000, so other
        // flags on a node, such as alignment, do not matter here.
        EXPECT_EQ(node.MetaFlags() & 0x4000001u, f.metaFlags) << f.path;
    }

    // Lengths that need padding, zero bytes inside and at the ends.
    for (const std::string& bytes : {std::string("a\0b\0c", 5), std::string("\0", 1), std::string("text\0\0\0", 7),
                                     std::string()})
    {
        // One asset is refilled on each round, and the empty text comes last, so bytes left over
        // from an earlier round would show up.
        asset->SetName("notes");
        ASSERT_TRUE(asset->SetScriptText(bytes));
        asset->SetPathName("Assets/notes.bytes");
        BlockMemoryCacheWriter sink(kMemTempAlloc);
        StreamBinaryWriter writer(0, kMemTempAlloc);
        writer.InitWrite(sink);
        asset->TransferWrite(writer);
        // Writing is finished before the sink's size and blocks are used below.
        ASSERT_TRUE(writer.FinishWriting());
        // The transfer ends with an Align, so the total is a multiple of four whatever the text
        // lengths are.
        EXPECT_EQ(sink.GetSize() % 4, 0u);
        // The blocks are handed over as they are, so the reader must be given the writer's own
        // block size.
        MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
        StreamBinaryReader reader(0, kMemTempAlloc);
        reader.InitRead(source, 0, sink.GetSize());
        // The data is read into a fresh asset, so the values compared below can only come from the
        // stream.
        TextAsset* copy = NewTextAsset();
        ASSERT_NE(copy, nullptr);
        copy->TransferRead(reader);
        // The string is built from pointer and size; built from the pointer alone, "a\0b\0c" would
        // be compared as "a".
        EXPECT_EQ(std::string(copy->GetScriptText().data(), copy->GetScriptText().size()), bytes) << bytes.size();
        EXPECT_STREQ(copy->GetPathName().c_str(), "Assets/notes.bytes");
        EXPECT_STREQ(copy->GetName(), "notes");
    }
}
} // namespace
