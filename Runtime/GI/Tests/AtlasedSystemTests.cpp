// Atlased GI systems: systems of one atlas sharing its textures and record, each writing its own rectangle;
// systems the atlas cannot take; the changed marks a commit sets; and a record released while systems still
// draw into it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Textures/GlimmerGpuTexture.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Systems/AtlasedSystem.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// A radiosity core of a system GUID and output size; nothing else of it is read.
Glimmer::RadiosityCore MakeCore(uint8_t guid, int32_t width, int32_t height)
{
    // Value initialisation zeroes the fields that are not set below, so a core never carries
    // garbage into a system.
    Glimmer::RadiosityCore core{};
    core.system = GlimmerTests::MakeGuid(guid);
    core.width = width;
    core.height = height;
    return core;
}

// Holds a mapping, a texture table and the atlas source that joins them. Tests fill the mapping
// first, then create outputs through systems built on the source. Systems are locals of the test
// body, so they have given up their uses before TearDown destroys the table.
class AtlasedSystemTest : public GINullDeviceFixture
{
protected:
    void TearDown() override
    {
        table.reset(); // the textures go before the object registry
        GINullDeviceFixture::TearDown();
    }
    /// A system of kit GUID `guid` at (x, y) of atlas `atlas` (an index past the atlases for none).
    void AddSystem(uint8_t guid, int32_t atlas, int32_t x, int32_t y)
    {
        GISystemInformation system;
        // This must come from the same GUID number as the core's MakeCore call: a system finds its
        // mapping entry by the hash of its own GUID.
        system.inputSystemHash = HashOfGuid(guid);
        system.radiositySystemHash = MakeHash(guid, 1);
        system.atlasIndex = atlas;
        system.atlasOffsetX = x;
        system.atlasOffsetY = y;
        mapping.GetSystems().push_back(system);
    }
    void AddAtlas(int32_t size, uint8_t hash)
    {
        GISystemAtlasInformation atlas;
        atlas.atlasSize = size;
        // The second argument is fixed at 2, so a test looks its atlas up again with
        // MakeHash(hash, 2).
        atlas.atlasHash = MakeHash(hash, 2);
        mapping.GetSystemAtlases().push_back(atlas);
    }
    static uint8_t* Pixels(Texture2D* texture) { return texture->GetTextureData()->GetImageData(0, 0); }
    static uint8_t* TexelsOf(Glimmer::IGpuTexture* texture)
    {
        return static_cast<uint8_t*>(texture->GetUpdater()->GetTexelPointer());
    }

    GISceneMapping mapping;
    std::unique_ptr<SystemAtlasTextureTable> table = std::make_unique<SystemAtlasTextureTable>();
    // Declared last because it is built from the mapping and the table, which must already exist.
    // It refers to the table made here, so a test must not swap in another one.
    MappedSystemAtlases atlases{&mapping, nullptr, *table};
};
} // namespace

// Follows the use count of one record through two systems: up to 3 as outputs are made, down to 1,
// then to 0, where the record and its textures go.
TEST_F(AtlasedSystemTest, SystemsOfOneAtlasShareItsRecordAndEachWritesItsOwnRectangle)
{
    AddAtlas(8, 40);
    AddSystem(1, 0, 0, 0);
    AddSystem(2, 0, 4, 2);
    const Glimmer::RadiosityCore core1 = MakeCore(1, 4, 2), core2 = MakeCore(2, 3, 5);
    auto first = std::make_unique<AtlasedSystem>(&core1, nullptr, nullptr, &atlases);
    auto second = std::make_unique<AtlasedSystem>(&core2, nullptr, nullptr, &atlases);
    // A row spans the whole atlas, not the system's rectangle: 8 texels of 4 bytes are 32 bytes,
    // although system 2 is only 3 texels wide.
    EXPECT_EQ(atlases.GetSystemAtlasRowBytes(HashOfGuid(2)), 32);

    Glimmer::IGpuTexture* firstOutput = first->CreateOutputTexture(0);
    Glimmer::IGpuTexture* secondOutput = second->CreateOutputTexture(0);
    Glimmer::IGpuTexture* secondOther = second->CreateOutputTexture(1);
    ASSERT_TRUE(firstOutput && secondOutput && secondOther);
    // The first output makes the record and the later ones find it by the atlas hash, so three
    // outputs of two systems still leave one record.
    ASSERT_EQ(table->GetRecordCount(), 1u);
    const SystemAtlasTextures* record = table->Find(MakeHash(40, 2));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(first->GetAtlasTextures(), record);
    EXPECT_EQ(second->GetAtlasTextures(), record);
    EXPECT_EQ(record->useCount.load(), 3) << "one use per (system, output)";

    Texture2D* irradiance = table->GetTexture(MakeHash(40, 2), 0);
    Texture2D* other = table->GetTexture(MakeHash(40, 2), 1);
    Texture2D* directionality = table->GetTexture(MakeHash(40, 2), 2);
    ASSERT_TRUE(irradiance && other && directionality);
    EXPECT_EQ(irradiance->GetDataWidth(), 8);
    EXPECT_EQ(irradiance->GetDataHeight(), 8);
    EXPECT_EQ(std::string(irradiance->GetName()), "Quarn GI SystemTex RGBM");
    EXPECT_EQ(std::string(other->GetName()), "Quarn GI SystemTex RGBM");
    EXPECT_EQ(std::string(directionality->GetName()), "Quarn GI SystemTex Directionality");
    EXPECT_EQ(TexelsOf(firstOutput), Pixels(irradiance));
    // System 2 sits at (4, 2), so its first texel lies 2 * 32 + 4 * 4 = 80 bytes into the atlas.
    EXPECT_EQ(TexelsOf(secondOutput), Pixels(irradiance) + 2 * 32 + 4 * 4) << "offset y rows, then x texels";
    EXPECT_EQ(TexelsOf(secondOther), Pixels(other) + 2 * 32 + 4 * 4);
    EXPECT_EQ(secondOutput->GetUpdater()->GetRowPitch(), 32);

    // The second system made two outputs, so its destructor takes the count from 3 to 1.
    second.reset();
    EXPECT_EQ(record->useCount.load(), 1);
    table->ReleaseUnused();
    EXPECT_EQ(table->Find(MakeHash(40, 2)), record) << "still drawn into by the first system";
    // The ID is read while the texture is still alive; after the release the pointer dangles and
    // only the ID can be looked up.
    const int32_t irradianceID = int32_t(irradiance->GetInstanceID());
    first.reset();
    table->ReleaseUnused();
    EXPECT_EQ(table->GetRecordCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(InstanceID(irradianceID)), nullptr) << "the textures go with the record";
}

// Runs refused placements through every output index and checks that no texture, record or use is
// left behind, and that the log names the reason where one is expected.
TEST_F(AtlasedSystemTest, AnAtlasThatCannotTakeTheSystemGivesNoOutputAndCountsNothing)
{
    // Lowering the device limit to 256 makes the 512 atlas too large.
    GetGraphicsCaps().maxTextureSize = 256;
    // Each case breaks one rule. Index 3 is past the single atlas added; 6 + 4 = 10 and 7 + 2 = 9
    // exceed the size of 8; 0x7FFFFFFF + 2 would wrap in 32 bits, so a plain sum could look as if
    // it fitted; and 0x7FFFFFFF texels of 4 bytes do not fit a 32-bit row size.
    const struct
    {
        const char* name;
        int32_t atlasIndex, atlasSize, x, y, width, height;
        const char* message; ///< null: refused silently
    } cases[] = {
        {"no atlas in the mapping", 3, 8, 0, 0, 4, 4, nullptr},
        {"a rectangle past the right edge", 0, 8, 6, 0, 4, 2, "does not fit its atlas of size 8"},
        {"a rectangle past the bottom edge", 0, 8, 0, 7, 2, 2, "does not fit its atlas of size 8"},
        {"a negative offset", 0, 8, -1, 0, 2, 2, "does not fit its atlas of size 8"},
        {"an offset that overflows", 0, 8, 0x7FFFFFFF, 0, 2, 2, "does not fit its atlas of size 8"},
        {"an atlas size of 0", 0, 0, 0, 0, 1, 1, "is not a texture size of this device"},
        {"an atlas larger than the device takes", 0, 512, 0, 0, 1, 1, "is not a texture size of this device"},
        {"an atlas whose rows overflow", 0, 0x7FFFFFFF, 0, 0, 1, 1, "is not a texture size of this device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing first leaves exactly one atlas and one system per case, so atlas index 0 means
        // the atlas just added.
        mapping.Clear();
        AddAtlas(c.atlasSize, 50);
        AddSystem(9, c.atlasIndex, c.x, c.y);
        const Glimmer::RadiosityCore core = MakeCore(9, c.width, c.height);
        {
            // The capture starts before the outputs are requested so that it sees their messages.
            // The inner scope also destroys the system before the table is checked.
            GILogCapture log;
            AtlasedSystem system(&core, nullptr, nullptr, &atlases);
            for (int32_t output = 0; output < Glimmer::CpuSystem::kOutputCount; ++output)
                EXPECT_EQ(system.CreateOutputTexture(output), nullptr);
            EXPECT_EQ(system.GetAtlasTextures(), nullptr);
            if (c.message != nullptr)
                EXPECT_TRUE(log.Contains(c.message));
            else
                EXPECT_TRUE(GILogCapture::Messages().empty());
        }
        EXPECT_EQ(table->GetRecordCount(), 0u) << "no record and no texture made";
        // Picks only the three cases with a bad atlas size. The misplaced rectangles belong to a
        // valid atlas of size 8, whose rows do have a length.
        if (c.atlasIndex == 0 && (c.atlasSize <= 0 || c.atlasSize > 256))
        {
            EXPECT_EQ(SystemAtlasTextureTable::GetSystemAtlasRowBytes(mapping, HashOfGuid(9)), 0) << "no rows";
        }
    }
}

TEST_F(AtlasedSystemTest, OutputOneMarksTheSecondTextureAndEveryOtherOutputTheFirst)
{
    AddAtlas(4, 60);
    AddSystem(3, 0, 0, 0);
    const Glimmer::RadiosityCore core = MakeCore(3, 2, 2);
    AtlasedSystem system(&core, nullptr, nullptr, &atlases);
    ASSERT_NE(system.CreateOutputTexture(0), nullptr);
    ASSERT_NE(system.CreateOutputTexture(1), nullptr);
    // Takes the upload that new textures are due, so the marks seen in the loop come from Commit
    // alone.
    EXPECT_TRUE(table->ApplyChangedTextures()) << "new textures are uploaded once";
    EXPECT_FALSE(table->ApplyChangedTextures());
    const SystemAtlasTextures* record = system.GetAtlasTextures();
    ASSERT_NE(record, nullptr);

    // Outputs 2, 3 and 4 have no texture here, yet they still mark texture 0: Commit looks only at
    // the updated flag and the record.
    const struct
    {
        int32_t output;
        uint8_t changed[3];
    } cases[] = {{0, {1, 0, 0}}, {1, {0, 1, 0}}, {2, {1, 0, 0}}, {3, {1, 0, 0}}, {4, {1, 0, 0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        // Stands in for a solve, which would otherwise set the flag.
        system.SetOutputUpdated(c.output, true);
        system.Commit();
        EXPECT_FALSE(system.IsOutputUpdated(c.output)) << "the commit clears the output's mark";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(record->changed[i], c.changed[i]) << "texture " << i;
        // Uploading also clears the marks, so the next case starts from three zeros.
        EXPECT_TRUE(table->ApplyChangedTextures());
        EXPECT_EQ(record->changed[0] + record->changed[1] + record->changed[2], 0);
    }
    system.Commit();
    EXPECT_FALSE(table->ApplyChangedTextures()) << "nothing updated, nothing marked";
}

// Calls the table directly with radiosity data, which the fixture's own atlas source leaves null,
// and checks both the copied image and the texels around it.
TEST_F(AtlasedSystemTest, OutputOneCopiesTheSystemsImageIntoTheDirectionalityTexture)
{
    AddAtlas(8, 70);
    AddSystem(4, 0, 2, 1);
    const GIBlockWriter::Bytes image = GIBlockWriter::WriteRGBXImage(2, 2, {0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u});
    GlimmerTests::MemoryStream stream(image);
    Glimmer::RGBXTexture texture;
    ASSERT_TRUE(texture.Load(stream, -1));
    SystemRadiosityData data;
    data.albedoTexture = &texture;
    const GISystemInformation& information = mapping.GetSystems()[0];

    SystemAtlasTextures* record = nullptr;
    ASSERT_NE(table->GetSystemAtlasPixels(mapping, &data, information.inputSystemHash, record, 1, 2, 2), nullptr);
    Texture2D* directionality = table->GetTexture(MakeHash(70, 2), 2);
    ASSERT_NE(directionality, nullptr);
    const uint8_t* pixels = Pixels(directionality);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint32_t texel;
            std::memcpy(&texel, pixels + (y * 8 + x) * 4, 4);
            // The 2 x 2 image at (2, 1) covers x 2 to 3 and y 1 to 2. Texel (3, 2), for example,
            // must equal image texel (2 - 1) * 2 + (3 - 2) = 3, and everything outside must still
            // be 0.
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            const uint32_t expected = inside ? texture.GetTexels()[(y - 1) * 2 + (x - 2)] : 0u;
            EXPECT_EQ(texel, expected) << "texel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(record->changed[2], 1);
    // No AtlasedSystem owns this use, so the test returns it by hand.
    record->useCount.fetch_sub(1);

    // An image larger than the rectangle's room is refused before anything is written.
    mapping.GetSystems()[0].atlasOffsetX = 7;
    // The requested 1 x 1 output would fit at x 7, since 7 + 1 = 8, but the image is 2 wide and
    // would reach 9. The image's own size therefore has to be checked apart from the output's.
    GILogCapture log;
    EXPECT_EQ(table->GetSystemAtlasPixels(mapping, &data, information.inputSystemHash, record, 1, 1, 1), nullptr);
    EXPECT_TRUE(log.Contains("GI system image of 2 x 2 at (7, 1) does not fit its atlas of size 8."));
    texture.Release();
}

// Releases everything while one output is live, then checks that the record outlives the call and
// is freed only once its use is returned.
TEST_F(AtlasedSystemTest, ARecordReleasedWhileInUseStaysUntilItsLastSystemGoes)
{
    AddAtlas(4, 80);
    AddSystem(5, 0, 1, 1);
    const Glimmer::RadiosityCore core = MakeCore(5, 2, 2);
    auto system = std::make_unique<AtlasedSystem>(&core, nullptr, nullptr, &atlases);
    Glimmer::IGpuTexture* output = system->CreateOutputTexture(0);
    ASSERT_NE(output, nullptr);
    Texture2D* irradiance = table->GetTexture(MakeHash(80, 2), 0);
    ASSERT_NE(irradiance, nullptr);
    const int32_t irradianceID = int32_t(irradiance->GetInstanceID());
    {
        GILogCapture log;
        table->ReleaseAll();
        EXPECT_TRUE(log.Contains("Attempting to release atlas texture that is in use. Cannot release texture."));
    }
    // The record has moved from the live set to the kept one: it no longer counts as a record of
    // the table, but its memory stays valid.
    EXPECT_EQ(table->GetRecordCount(), 0u);
    EXPECT_EQ(table->GetKeptRecordCount(), 1u);
    // The kit may still write the system's rectangle and the system still gives up its use of the record.
    std::memset(TexelsOf(output), 0xAB, 8);
    // The write just above filled one row of the rectangle, 2 texels of 4 bytes, in a texture that
    // must still exist.
    EXPECT_EQ(Object::IDToPointer(InstanceID(irradianceID)), irradiance);
    table->ReleaseUnused();
    EXPECT_EQ(table->GetKeptRecordCount(), 1u);
    // Destroying the system only returns the use; the kept record is freed by the ReleaseUnused
    // that follows.
    system.reset();
    table->ReleaseUnused();
    EXPECT_EQ(table->GetKeptRecordCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(InstanceID(irradianceID)), nullptr);
}
