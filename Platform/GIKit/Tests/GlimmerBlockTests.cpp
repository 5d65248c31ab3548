// The GI kit's blocks: what the writer lays out reads back, and a block cut short, of another type or with a
// count past its bytes is refused before anything is allocated for it.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"

using namespace GlimmerTests;

namespace
{
/// Reads a block, releases it; whether it read.
struct Kind
{
    const char* name;
    std::function<bool(Glimmer::IStream&)> read;
};

// The position in this table is the `kind` of the spoiled cases below, and the first test lists
// its blocks in the same order. Each release runs even when the read failed, so the releases must
// accept null.
const Kind kKinds[] = {
    {"input workspace",
     [](Glimmer::IStream& s) {
         auto* b = Glimmer::ReadInputWorkspace(s);
         Glimmer::ReleaseInputWorkspace(b);
         return b != nullptr;
     }},
    {"visibility",
     [](Glimmer::IStream& s) {
         auto* b = Glimmer::ReadVisibilityData(s);
         Glimmer::ReleaseVisibilityData(b);
         return b != nullptr;
     }},
    {"radiosity core",
     [](Glimmer::IStream& s) {
         auto* b = Glimmer::ReadRadiosityCore(s);
         Glimmer::ReleaseRadiosityCore(b);
         return b != nullptr;
     }},
    {"albedo workspace",
     [](Glimmer::IStream& s) {
         auto* b = Glimmer::ReadAlbedoWorkspace(s);
         Glimmer::ReleaseAlbedoWorkspace(b);
         return b != nullptr;
     }},
    {"texture",
     [](Glimmer::IStream& s) {
         auto* b = Glimmer::ReadRGBXTexture(s);
         Glimmer::ReleaseRGBXTexture(b);
         return b != nullptr;
     }},
};
} // namespace

TEST(GlimmerBlocks, WrittenBlocksReadBackAndEveryCutIsRefused)
{
    const TwoClusterSystem system;
    const GIBlockWriter::Bytes* blocks[] = {&system.workspace, &system.visibility, &system.core, &system.albedo,
                                            &system.texture};
    for (size_t k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(kKinds[k].name);
        MemoryStream whole(*blocks[k]);
        EXPECT_TRUE(kKinds[k].read(whole));
        // Goes from the empty stream to one byte short of the block, so a reader passes only if it
        // needs the very last byte.
        for (size_t cut = 0; cut < blocks[k]->size(); ++cut)
        {
            // The stream keeps a reference to these bytes, not a copy, so the shortened block
            // needs a name that outlives the read.
            const GIBlockWriter::Bytes part(blocks[k]->begin(), blocks[k]->begin() + std::ptrdiff_t(cut));
            MemoryStream stream(part);
            EXPECT_FALSE(kKinds[k].read(stream)) << "cut at " << cut;
        }
        // Another kind's block is refused by its type.
        MemoryStream other(*blocks[(k + 1) % 5]);
        // The modulo wraps round at the end: the texture reader is handed the input workspace.
        EXPECT_FALSE(kKinds[k].read(other));
    }

    MemoryStream stream(system.core);
    Glimmer::RadiosityCore* core = Glimmer::ReadRadiosityCore(stream);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->width, 2);
    EXPECT_EQ(core->clusterCount, 2u);
    // Row 0, column 1: what the ceiling gives to the floor.
    EXPECT_FLOAT_EQ(core->formFactors[1], 0.2f);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(Glimmer::GetTextureSize(core, 1, width, height));
    EXPECT_EQ(width * height, 2);
    EXPECT_FALSE(Glimmer::GetTextureSize(nullptr, 1, width, height));
    Glimmer::ReleaseRadiosityCore(core);
}

TEST(GlimmerBlocks, HostileCountsAndCrossIndicesAreRefused)
{
    const TwoClusterSystem system;
    struct Case
    {
        const char* what;
        const GIBlockWriter::Bytes* block;
        size_t kind;
        // Counted from the start of the block, header included. In the core, 48 is 12 bytes of
        // header, 16 of GUID, 16 for four sizes and counts and 4 for the first offset, so it hits
        // gatherStart[1]; a 3 there turns 0, 1, 2 into 0, 3, 2.
        size_t offset;
        uint32_t value;
    };
    // Offsets past the 12-byte header: the workspace's count after its GUID, the core's sizes and counts after
    // its GUID (width, height, clusters, gathers, then the offsets), the albedo workspace's texture size.
    const Case cases[] = {
        {"cluster count", &system.workspace, 0, 28, 0x7FFFFFFFu},
        {"visibility count", &system.visibility, 1, 12, 0xFFFFFFFFu},
        {"negative width", &system.core, 2, 28, 0xFFFFFFFEu},
        {"huge output", &system.core, 2, 28, 0x40000000u},
        {"form factors of 65535 clusters", &system.core, 2, 36, 0xFFFFu},
        {"a gather beyond the clusters", &system.core, 2, 56, 2u},
        {"offsets that run back", &system.core, 2, 48, 3u},
        {"gather total", &system.core, 2, 40, 9u},
        {"sample texel beyond the texture", &system.albedo, 3, 40, 5u},
        {"negative texture width", &system.texture, 4, 12, 0x80000000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case spoils its own copy, so one field alone is wrong and the next case starts from
        // a good block again.
        GIBlockWriter::Bytes spoiled = *c.block;
        ASSERT_LE(c.offset + 4, spoiled.size());
        std::memcpy(spoiled.data() + c.offset, &c.value, 4);
        MemoryStream stream(spoiled);
        EXPECT_FALSE(kKinds[c.kind].read(stream));
    }
}

TEST(GlimmerMaterials, AlbedoBuffersAverageEachClustersTexels)
{
    // On a little-endian machine 0xFF0000FF lies in memory as FF 00 00 FF, so the first byte, red,
    // is 255; 0xFF00FF00 puts the 255 in the second byte, green.
    const TwoClusterSystem system(0xFF0000FFu, 0xFF00FF00u); // red floor, green ceiling
    MemoryStream ws(system.workspace), al(system.albedo), tx(system.texture);
    Glimmer::InputWorkspace* workspace = Glimmer::ReadInputWorkspace(ws);
    Glimmer::AlbedoWorkspace* albedo = Glimmer::ReadAlbedoWorkspace(al);
    Glimmer::RGBXTexture* texture = Glimmer::ReadRGBXTexture(tx);
    ASSERT_TRUE(workspace && albedo && texture);
    std::vector<uint8_t> materialMemory(Glimmer::CalcDynamicMaterialWorkspaceSize(albedo));
    // The division drops a part of a float, which the added one makes up for.
    std::vector<float> bufferMemory(Glimmer::CalcAlbedoBufferSize(workspace) / sizeof(float) + 1);
    Glimmer::DynamicMaterialWorkspace* material =
        Glimmer::CreateDynamicMaterialWorkspace(albedo, materialMemory.data());
    Glimmer::AlbedoBuffer* buffer = Glimmer::CreateAlbedoBuffer(workspace, bufferMemory.data());
    ASSERT_TRUE(Glimmer::InitialiseAlbedoBufferFromTexture(material, texture, 1.0f, buffer));
    EXPECT_FLOAT_EQ(buffer->rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(buffer->rgba[1], 0.0f);
    // Four floats a cluster: index 5 is cluster 1's green.
    EXPECT_FLOAT_EQ(buffer->rgba[5], 1.0f);
    EXPECT_EQ(Glimmer::CreateDynamicMaterialWorkspace(nullptr, materialMemory.data()), nullptr);
    const float white[3] = {1, 1, 1};
    // Albedo and emissive buffers share one layout, so the setter can be tried on the albedo
    // buffer. GUID 3 is the ceiling's material; its red was 0 from the green texel, so a 1 there
    // can only come from this call.
    Glimmer::SetMaterialEmissiveColour(workspace, buffer, MakeGuid(3).bytes, white);
    EXPECT_FLOAT_EQ(buffer->rgba[4], 1.0f) << "the ceiling's material";
    EXPECT_FLOAT_EQ(buffer->rgba[1], 0.0f) << "not the floor's";
    Glimmer::ReleaseRGBXTexture(texture);
    Glimmer::ReleaseAlbedoWorkspace(albedo);
    Glimmer::ReleaseInputWorkspace(workspace);
}
