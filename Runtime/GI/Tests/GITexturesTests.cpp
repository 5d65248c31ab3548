// GI textures: the atlas and cube textures of each kind, and the GPU texture interfaces' ownership and answers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Platform/GIKit/Memory/GlimmerAllocator.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Textures/GITextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The C heap, counting frees by description.
class CountingAllocator : public Glimmer::IAllocator
{
public:
    void* Allocate(size_t size, size_t alignment, const char*, int, const char*) override
    {
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* block, const char*, int, const char* description) override
    {
        ++frees[description];
        std::free(block);
    }
    std::map<std::string, int> frees;
};

class GITexturesTest : public GINullDeviceFixture
{
};
} // namespace

TEST_F(GITexturesTest, EachKindGetsItsFormatColourSpaceAndFilter)
{
    const struct
    {
        int32_t kind;
        int lightmapFormat;
        int colorSpace;
        int filter;
    } cases[] = {{3, 2, 0, 1}, {4, 0, 1, 1}, {2, 2, 0, 0}, {0, 0, 1, 0}, {7, 0, 1, 0}, {5, 0, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        Texture2D* texture = CreateGITexture(64, 64, c.kind, "Quarn GI SystemTex RGBM");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        EXPECT_FALSE(texture->HasMipmaps());
        EXPECT_EQ(texture->GetLightmapFormat(), c.lightmapFormat);
        EXPECT_EQ(texture->GetStoredColorSpace(), c.colorSpace);
        EXPECT_EQ(texture->GetFilterMode(), c.filter);
        EXPECT_EQ(texture->GetHideFlags(), kGITextureHideFlags);
        const SharedTextureData* data = texture->GetTextureData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetImageSize(), 16384u);
        const uint8_t* bytes = data->GetImageData(0, 0);
        size_t nonZero = 0;
        for (size_t i = 0; i < 16384; ++i)
            nonZero += bytes[i] != 0 ? 1 : 0;
        EXPECT_EQ(nonZero, 0u);
        Object::DeleteObject(texture);
    }

    Cubemap* cube = CreateGICubemap(8, false);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetImageCount(), 6);
    EXPECT_EQ(cube->GetFilterMode(), 2);
    EXPECT_EQ(cube->GetLightmapFormat(), 2);
    EXPECT_EQ(std::string(cube->GetName()), "Quarn GI cubemap");
    Object::DeleteObject(cube);
}

TEST_F(GITexturesTest, ReleasingAnOutputTextureReleasesItsUpdaterOnce)
{
    CountingAllocator allocator;
    Glimmer::SetAllocator(&allocator);
    uint8_t texels[64] = {};
    QuarnGPUTextureUpdater* updater = CreateQuarnGPUTextureUpdater(4, 32, texels + 8, 2, 2, 0, 5, 1);
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->HasFormat(4));
    EXPECT_FALSE(updater->HasFormat(6));
    EXPECT_EQ(updater->GetTexelPointer(), texels + 8);
    EXPECT_EQ(updater->GetRowPitch(), 32);
    EXPECT_EQ(updater->GetPlatformTexture(), nullptr);
    EXPECT_TRUE(updater->IsReady());
    QuarnGPUTexture* texture = CreateQuarnGPUTexture(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUpdater(), updater);
    EXPECT_EQ(CreateQuarnGPUTexture(nullptr), nullptr);
    texture->Release();
    EXPECT_EQ(allocator.frees["QuarnGPUTextureUpdater this"], 1);
    EXPECT_EQ(allocator.frees["QuarnGPUTexture this"], 1);

    QuarnGPUTextureAllocator textures;
    EXPECT_EQ(textures.CreateDynamicCubemap(4), nullptr) << "the kit gets no cube map";
    EXPECT_EQ(textures.CreateIrradianceTexture(4, 4), nullptr);
    Glimmer::SetAllocator(nullptr);
}
