// Shader assets: the stored layout, a written shader read back, and the program blob of a stored shader
// checked before and after its decompression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Transfer.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace
{
using ShaderAssetTest = ObjectTests::ObjectFixture;

// Creates the shader through the object factory by class ID. A wrong type makes the cast give
// null, which is recorded as a failure but still returned.
Shader* NewShader()
{
    auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_NE(shader, nullptr);
    return shader;
}

/// The bytes of a stored shader, written field by field rather than by the class.
struct StoredShader
{
    std::string text = "Shader \"S\" { SubShader { Pass { } } }";
    // Kept apart from the blob so that a test can state a size that does not match the stored
    // bytes.
    uint32_t decompressedSize = 0;
    std::vector<uint8_t> blob;
    std::vector<int32_t> dependencyPathIDs;
    bool baked = false;

    // Writes the fields in stored order: name, text, path name, decompressed size, blob,
    // dependencies, baked flag. Counts and sizes are 32-bit words, and variable-length fields are
    // padded to four bytes.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        // Lowest byte first: 20 becomes 20, 0, 0, 0.
        const auto word = [&out](uint32_t value) {
            for (int i = 0; i < 4; ++i)
                out.push_back(uint8_t(value >> (8 * i)));
        };
        // Pads relative to the start of the output, so a field that ends on a multiple of four
        // gets no padding.
        const auto align = [&out] {
            while (out.size() % 4 != 0)
                out.push_back(0);
        };
        // Length word, characters without a terminator, then padding. "name" takes 4 + 4 = 8
        // bytes, and the 15 characters of "Assets/S.shader" take 4 + 16 = 20.
        const auto string = [&](const std::string& s) {
            word(uint32_t(s.size()));
            out.insert(out.end(), s.begin(), s.end());
            align();
        };
        string("name");
        string(text);
        string("Assets/S.shader");
        word(decompressedSize);
        word(uint32_t(blob.size()));
        out.insert(out.end(), blob.begin(), blob.end());
        align();
        word(uint32_t(dependencyPathIDs.size()));
        for (int32_t pathID : dependencyPathIDs)
        {
            word(0);                // file ID
            word(uint32_t(pathID)); // path ID, 64 bits
            // The high half of the path ID is written as zero, so path IDs here must not be
            // negative. One dependency takes 12 bytes.
            word(0);
        }
        // The flag starts on a four-byte boundary, so exactly three padding bytes follow it. The
        // test that cuts the stream relies on this.
        out.push_back(baked ? 1 : 0);
        align();
        return out;
    }
};

/// Reads `bytes` into a new shader; false when the reader failed.
bool Read(const std::vector<uint8_t>& bytes, Shader*& shader)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    // Single bytes are written without padding, so the stream holds exactly `bytes`, including a
    // cut or altered layout.
    for (uint8_t byte : bytes)
    {
        uint8_t copy = byte;
        writer.Transfer(copy, "byte");
    }
    EXPECT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    // Assigned before the read, so the caller gets the object even when reading fails.
    shader = NewShader();
    shader->TransferRead(reader);
    return !reader.HasFailed();
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes)
{
    ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
    std::vector<uint8_t> out(compressor->GetMaxCompressedSize(bytes.size()));
    // Goes in as the capacity of the buffer and comes back as the number of bytes written, to
    // which `out` is then shortened.
    size_t size = out.size();
    EXPECT_TRUE(compressor->Compress(bytes.data(), bytes.size(), out.data(), size, 1));
    QuarnDelete(compressor, kMemTempAlloc);
    out.resize(size);
    return out;
}

/// A program blob of two entries: "first" and "second!".
std::vector<uint8_t> TwoEntryBlob()
{
    // The entry count 2, then an offset and a length for each entry: (20, 5) and (25, 7). The
    // table takes 4 + 2 * 8 = 20 bytes, so "first" starts at 20 and "second!" at 25, which makes
    // 32 bytes in all.
    std::vector<uint8_t> blob = {2, 0, 0, 0, 20, 0, 0, 0, 5, 0, 0, 0, 25, 0, 0, 0, 7, 0, 0, 0};
    for (const char c : std::string("firstsecond!"))
        blob.push_back(uint8_t(c));
    return blob;
}
} // namespace

TEST_F(ShaderAssetTest, AWrittenShaderReadsBackBakedWithoutAProgramBlob)
{
    Shader* shader = NewShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetClassID(), 48);
    TypeTree tree;
    GenerateTypeTree(*shader, tree, 0);
    EXPECT_STREQ(tree.Root().Type(), "Shader");
    const struct
    {
        const char* path;
        const char* type;
    } fields[] = {{"m_Name", "string"},         {"m_Script", "string"},           {"m_PathName", "string"},
                  {"decompressedSize", "unsigned int"}, {"m_SubProgramBlob", "vector"}, {"m_Dependencies", "vector"},
                  {"m_ShaderIsBaked", "bool"}};
    for (const auto& field : fields)
    {
        // The lookup goes by name, so this checks the names and types of the stored fields but not
        // their order.
        const TypeTreeCursor node = TypeTree::FindNodeByPath(tree.Root(), field.path);
        ASSERT_TRUE(node.IsValid()) << field.path;
        EXPECT_STREQ(node.Type(), field.type) << field.path;
    }

    shader->SetName("lit");
    // A shader without sub-shaders is not supported, but its text is kept.
    EXPECT_FALSE(shader->SetScriptText("Shader \"Lit\" { }"));
    // A null pointer is enough to check that the list keeps its length.
    shader->GetDependencies().push_back(PPtr<Shader>());
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    shader->TransferWrite(writer);
    ASSERT_TRUE(writer.FinishWriting());
    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(sink.GetSize()), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, sink.GetSize());
    Shader* copy = NewShader();
    copy->TransferRead(reader);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_STREQ(copy->GetName(), "lit");
    EXPECT_EQ(std::string(copy->GetScriptText().c_str()), "Shader \"Lit\" { }");
    EXPECT_TRUE(copy->IsBaked());
    EXPECT_TRUE(copy->GetProgramBlob().empty());
    EXPECT_EQ(copy->GetDependencies().size(), 1u);
}

TEST_F(ShaderAssetTest, TheProgramBlobIsKeptOnlyWhenItDecompressesToItsStoredSize)
{
    const std::vector<uint8_t> blob = TwoEntryBlob();
    const std::vector<uint8_t> compressed = Compress(blob);
    std::vector<uint8_t> corrupt = compressed;
    // The damaged first byte and the missing second half leave a stream that cannot give the full
    // blob.
    corrupt[0] = 0xFF;
    corrupt.resize(corrupt.size() / 2);
    struct Case
    {
        const char* what;
        uint32_t decompressedSize;
        std::vector<uint8_t> stored;
        bool kept;
    };
    // A wrong size in either direction must drop the blob. LZ4 yields at most about 255 bytes for
    // one stored byte, so a size of 255 times the stored bytes plus one is impossible and can be
    // refused before decompressing.
    const Case cases[] = {
        {"whole", uint32_t(blob.size()), compressed, true},
        {"size larger than the output", uint32_t(blob.size() + 1), compressed, false},
        {"size smaller than the output", uint32_t(blob.size() - 1), compressed, false},
        {"size past 255 times the stored bytes", uint32_t(255 * compressed.size() + 1), compressed, false},
        {"corrupt stream", uint32_t(blob.size()), corrupt, false},
        {"no stored bytes", uint32_t(blob.size()), {}, false},
        {"size zero", 0, compressed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredShader stored;
        stored.decompressedSize = c.decompressedSize;
        stored.blob = c.stored;
        stored.baked = true;
        Shader* shader = nullptr;
        // A bad blob does not fail the read. The baked flag is stored after the blob, so its
        // arrival below shows that the reader stayed in step.
        ASSERT_TRUE(Read(stored.Bytes(), shader));
        EXPECT_TRUE(shader->IsBaked());
        EXPECT_EQ(std::string(shader->GetScriptText().c_str()), stored.text);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(shader->GetCompressedProgram(1, data, length), c.kept);
        if (c.kept)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "second!");
            // Index 2 is one past the last of the two entries. A failed lookup must also clear the
            // results left by the successful one before it.
            EXPECT_FALSE(shader->GetCompressedProgram(2, data, length));
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(length, 0u);
        }
        else
            EXPECT_TRUE(shader->GetProgramBlob().empty());
    }
}

TEST_F(ShaderAssetTest, ProgramEntriesOutsideTheBlobDoNotExist)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> blob;
        uint32_t index;
    };
    // Each blob is 13 bytes, except the last with 2. Nine entries would need a table of 4 + 9 * 8
    // = 76 bytes. An entry at 12 with length 2 ends at 14, one too far. With length 0xFFFFFFFF the
    // end wraps to 11 in 32 bits, which looks in range unless the check avoids the overflow.
    const Case cases[] = {
        {"count larger than the table", {9, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 'x'}, 1},
        {"offset past the end", {1, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0, 'x'}, 0},
        {"length past the end", {1, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 'x'}, 0},
        {"offset and length overflowing", {1, 0, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'x'}, 0},
        {"shorter than the count", {1, 0}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StoredShader stored;
        stored.decompressedSize = uint32_t(c.blob.size());
        stored.blob = Compress(c.blob);
        Shader* shader = nullptr;
        ASSERT_TRUE(Read(stored.Bytes(), shader));
        // The blob must have been kept whole; otherwise the lookup would fail merely because there
        // is no blob.
        ASSERT_EQ(shader->GetProgramBlob().size(), c.blob.size());
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        EXPECT_FALSE(shader->GetCompressedProgram(c.index, data, length));
    }
}

TEST_F(ShaderAssetTest, CutOrOverstatedStoredShadersFailTheReadWithoutOverreading)
{
    StoredShader stored;
    stored.decompressedSize = uint32_t(TwoEntryBlob().size());
    stored.blob = Compress(TwoEntryBlob());
    // Two entries put 24 bytes between the dependency count and the baked flag, so cuts inside the
    // list are covered too.
    stored.dependencyPathIDs = {3, 4};
    const std::vector<uint8_t> bytes = stored.Bytes();
    // The padding after the last field may be missing; every earlier cut fails.
    for (size_t cut = 0; cut + 3 < bytes.size(); ++cut)
    {
        // The longest cut drops the last four bytes, so it ends just before the baked flag.
        Shader* shader = nullptr;
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut), shader)) << cut;
    }
    // Each count set to the largest value: the reader refuses it before reserving memory for it.
    const size_t blobCount = 8 + 4 + (stored.text.size() + 3) / 4 * 4 + 4 + 16 + 4;
    // The 37-character text is padded to 40, so the blob count lies at 8 + 4 + 40 + 4 + 16 + 4 =
    // 76. The second position skips that count and the padded blob to reach the dependency count.
    for (size_t at : {blobCount, blobCount + 4 + (stored.blob.size() + 3) / 4 * 4})
    {
        // A fresh copy for each position, so that one count at a time is wrong.
        std::vector<uint8_t> overstated = bytes;
        for (int i = 0; i < 4; ++i)
            overstated[at + i] = 0xFF;
        Shader* shader = nullptr;
        EXPECT_FALSE(Read(overstated, shader)) << at;
    }
}
