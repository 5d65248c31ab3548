// The lamp room's realtime GI data as the builder writes it: read back through the GI data store, solved by the
// GI kit under a trilight ambient and written through the engine's GPU texture updater into a GI texture; the
// atlas matches its golden image, and the floor is redder by the red wall than away from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"
#include "Runtime/GI/Runtime/SystemAtlasTextures.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/GI/Workers/HLRTManager.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/LampRoomGI.h"

namespace
{
class LampRoomGITest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        CreateFileSystem();
    }
    void TearDown() override
    {
        DestroyFileSystem();
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    NullGfxDevice device;
};

/// The atlas texture's rectangle for the system's output.
/// The whole atlas texture as the one system's output.
struct AtlasOutput : SystemAtlasSource
{
    Texture2D* texture = nullptr;
    int32_t GetSystemAtlasRowBytes(const Hash128&) override { return texture->GetDataWidth() * 4; }
    uint8_t* GetSystemAtlasPixels(const Hash128&, SystemAtlasTextures*& record, int32_t, int32_t, int32_t) override
    {
        record = nullptr;
        return texture->GetTextureData()->GetImageData(0, 0);
    }
};

/// The decoded light of an RGBM texel (range 5) in red and green.
void Decode(const uint8_t* texel, float& red, float& green)
{
    const float m = 5.0f * float(texel[3]) / 255.0f;
    red = m * float(texel[0]) / 255.0f;
    green = m * float(texel[1]) / 255.0f;
}
} // namespace

TEST_F(LampRoomGITest, TheRoomsDataSolvesIntoItsGoldenAtlas)
{
    TemporaryFolder temporary;
    ASSERT_TRUE(temporary.IsValid());
    const LampRoomGIData data = BuildLampRoomGI(kLevel1LampX, kLevel1LampY);
    ASSERT_EQ(data.files.size(), 6u);
    const std::string folder = temporary.Path() + "/GI/Level1";
    ASSERT_TRUE(WriteLampRoomGI(data, folder));

    RadiosityDataStore store;
    const Hash128 system = data.radiositySystemHash;
    ASSERT_TRUE(store.LoadInputWorkspace(folder.c_str(), system));
    ASSERT_TRUE(store.LoadVisibilityData(folder.c_str(), system));
    ASSERT_TRUE(store.LoadRadiosityCore(folder.c_str(), system));
    ASSERT_TRUE(store.LoadAlbedoMaterialData(folder.c_str(), system));
    store.Commit();
    SystemRadiosityData* loaded = store.FindSystemData(system);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->ecmData, nullptr);
    EXPECT_EQ(loaded->ecmData->width, 2 * LampRoomGIData::kAtlasSize) << "the chart map at twice the output size";
    Glimmer::ClusterBuffer* albedo = store.GetAlbedoBuffer(*loaded);
    ASSERT_NE(albedo, nullptr);
    ASSERT_TRUE(Glimmer::InitialiseAlbedoBufferFromTexture(store.GetDynamicMaterialWorkspace(*loaded),
                                                           loaded->albedoTexture, 1.0f, albedo));

    AtlasOutput output;
    output.texture = CreateGITexture(LampRoomGIData::kAtlasSize, LampRoomGIData::kAtlasSize, 3,
                                     "Quarn GI SystemTex RGBM");
    ASSERT_NE(output.texture, nullptr);
    QuarnGPUTextureAllocator textures;
    HLRTManager* manager = CreateHLRTManager(&textures, 2, &output);
    Glimmer::CpuSystem* kitSystem =
        manager->AllocateSystem(loaded->radiosityCore, loaded->inputWorkspace, loaded->visibilityData, 1);
    ASSERT_NE(kitSystem, nullptr);
    ASSERT_TRUE(manager->EnqueueAddSystem(kitSystem, albedo, nullptr));
    // A trilight ambient: a bright sky above, a dimmer horizon, a dark ground (linear colours).
    const float sky[3] = {0.9f, 0.9f, 1.0f}, equator[3] = {0.5f, 0.5f, 0.5f}, ground[3] = {0.1f, 0.1f, 0.1f};
    const int resolution = 2;
    std::vector<float> cube(6 * resolution * resolution * 4);
    for (int face = 0; face < 6; ++face)
    {
        const float* color = face == 2 ? sky : face == 3 ? ground : equator;
        for (int t = 0; t < resolution * resolution; ++t)
            for (int k = 0; k < 4; ++k)
                cube[size_t((face * resolution * resolution + t) * 4 + k)] = k < 3 ? color[k] : 1.0f;
    }
    manager->EnqueueUpdateEnvironment(Glimmer::Guid{}, resolution, cube.data());
    manager->EnqueueWorkerProperties(Glimmer::WorkerProperties{1.0f, 1.0f});
    // Each update adds a bounce; the fourth shows the third's light.
    for (int update = 0; update < 4; ++update)
        manager->Update();
    manager->Shutdown();

    const int size = LampRoomGIData::kAtlasSize;
    const uint8_t* texels = output.texture->GetTextureData()->GetImageData(0, 0);
    std::vector<uint8_t> image(texels, texels + size_t(size) * size * 4);
    // The golden shows the RGBM bytes as they are.
    EXPECT_EQ(CompareWithGolden("LampRoomGIAtlas", image, size, size, 2), "");

    // The floor's chart: the atlas's top-right quarter; its rows run from the room's left end to the red wall.
    const int chart = size / 2;
    float nearRed = 0, nearGreen = 0, farRed = 0, farGreen = 0;
    for (int x = chart + 8; x < size - 8; ++x)
    {
        float r, g;
        Decode(&texels[(size_t(chart - 2) * size + size_t(x)) * 4], r, g);
        nearRed += r, nearGreen += g;
        Decode(&texels[(size_t(1) * size + size_t(x)) * 4], r, g);
        farRed += r, farGreen += g;
    }
    ASSERT_GT(nearGreen, 0.0f);
    ASSERT_GT(farGreen, 0.0f);
    EXPECT_GT(nearRed / nearGreen, farRed / farGreen * 1.05f) << "the red wall tints the floor beside it";
    // The red wall (the bottom-right quarter) bounces its own red back on top of the white ambient.
    float wallRed, wallGreen;
    Decode(&texels[(size_t(chart + chart / 2) * size + size_t(chart + chart / 2)) * 4], wallRed, wallGreen);
    EXPECT_GT(wallRed, wallGreen);
    EXPECT_GT(wallGreen, 0.0f);

    manager->Release();
    store.RemoveAll();
    Object::DeleteObject(output.texture);
}
