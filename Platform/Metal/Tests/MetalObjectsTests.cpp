#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Metal/MetalObjects.h"

namespace
{
TEST(MetalDevice, TheSystemDefaultDeviceExistsOnlyWhenAllowed)
{
    // The setting starts out as not allowed, so this check depends on nothing earlier in the
    // process having switched it on.
    EXPECT_EQ(MetalCreateSystemDefaultDevice(), nullptr) << "the player finds no Metal device";
    MetalSetSystemDefaultDeviceAllowed(true);
    MetalDevice* device = MetalCreateSystemDefaultDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->GetName().empty());
    device->Release();
    // The setting is not tied to the released device; leaving it on would change what later code
    // in the same process sees.
    MetalSetSystemDefaultDeviceAllowed(false);
    EXPECT_EQ(MetalCreateSystemDefaultDevice(), nullptr);
}

TEST(MetalDevice, TexturesFollowTheirDescriptorAndBadOnesAreRefused)
{
    MetalDevice* device = MetalDevice::Create();
    MetalTexture* colour =
        device->NewTexture(MetalTextureDescriptor::Texture2D(kMetalPixelFormatBGRA8Unorm_sRGB, 64, 32, false));
    ASSERT_NE(colour, nullptr);
    // The numeric values are spelled out here, so a changed constant fails the test instead of
    // changing both sides together.
    EXPECT_EQ(colour->GetPixelFormat(), 81u);
    EXPECT_EQ(colour->GetTextureType(), 2u);
    EXPECT_EQ(colour->GetWidth(), 64);
    EXPECT_EQ(colour->GetHeight(), 32);
    // Four bytes for each BGRA8 pixel: 64 * 4 = 256.
    EXPECT_EQ(colour->GetBytesPerRow(), 256u);
    colour->SetLabel("targetColorRT");
    EXPECT_EQ(colour->GetLabel(), "targetColorRT");
    // A full mip chain halves the larger side down to 1: 64, 32, 16, 8, 4, 2, 1 makes 7 levels.
    EXPECT_EQ(MetalTextureDescriptor::Texture2D(kMetalPixelFormatDepth32Float, 64, 32, true).mipmapLevelCount, 7);

    MetalTextureDescriptor msaa = MetalTextureDescriptor::Texture2D(kMetalPixelFormatBGRA8Unorm, 16, 16, false);
    // Type and sample count have to change together: the table below shows that 2D with 4 samples
    // and multisampled with 1 sample are both refused.
    msaa.textureType = kMetalTextureType2DMultisample;
    msaa.sampleCount = 4;
    MetalTexture* multisampled = device->NewTexture(msaa);
    ASSERT_NE(multisampled, nullptr);
    EXPECT_EQ(multisampled->GetSampleCount(), 4);

    struct Case
    {
        const char* what;
        uint32_t type;
        uint32_t format;
        int width;
        int height;
        int samples;
    };
    // Each row breaks one rule and is otherwise acceptable, so a failure points at that rule. The
    // height 16385 is one above a limit of 16384.
    const Case refused[] = {
        {"unknown format", 2, 999, 4, 4, 1},
        {"width 0", 2, 80, 0, 4, 1},
        {"height above the maximum", 2, 80, 4, 16385, 1},
        {"2D with samples", 2, 80, 4, 4, 4},
        {"multisampled with one sample", 4, 80, 4, 4, 1},
        {"unknown type", 7, 80, 4, 4, 1},
    };
    for (const Case& c : refused)
    {
        MetalTextureDescriptor desc = MetalTextureDescriptor::Texture2D(c.format, c.width, c.height, false);
        // Texture2D takes neither type nor sample count, so both are overwritten after it has
        // filled in the rest.
        desc.textureType = c.type;
        desc.sampleCount = c.samples;
        EXPECT_EQ(device->NewTexture(desc), nullptr) << c.what;
    }
    colour->Release();
    multisampled->Release();
    device->Release();
}

// Walks a layer from unconfigured to exhausted; the order matters, because the early null results
// need the device and the size to be still unset.
TEST(MetalLayer, HandsOutAtMostThreeDrawablesOfItsSizeAndFormat)
{
    MetalDevice* device = MetalDevice::Create();
    MetalLayer* layer = MetalLayer::Create();
    EXPECT_EQ(layer->NextDrawable(), nullptr) << "no device yet";
    layer->SetDevice(device);
    EXPECT_EQ(layer->NextDrawable(), nullptr) << "no drawable size yet";
    layer->SetDrawableSize(1136, 640);
    layer->SetPixelFormat(kMetalPixelFormatBGRA8Unorm_sRGB);
    std::vector<MetalDrawable*> out;
    for (int i = 0; i < 3; ++i)
    {
        MetalDrawable* drawable = layer->NextDrawable();
        ASSERT_NE(drawable, nullptr);
        ASSERT_NE(drawable->GetTexture(), nullptr);
        EXPECT_EQ(drawable->GetTexture()->GetWidth(), 1136);
        EXPECT_EQ(drawable->GetTexture()->GetPixelFormat(), 81u);
        EXPECT_EQ(drawable->GetLayer(), layer);
        out.push_back(drawable);
    }
    EXPECT_EQ(layer->NextDrawable(), nullptr) << "three are out";
    // Giving back one of the three is what makes the next request succeed; without it the limit
    // would still answer null.
    out[0]->Release();
    MetalDrawable* again = layer->NextDrawable();
    EXPECT_NE(again, nullptr) << "a released drawable frees its place";
    // Switched on before a place is freed, so the drawable taken next is the one that comes
    // without a texture.
    layer->SetDrawablesWithoutTexture(true);
    out[1]->Release();
    MetalDrawable* bare = layer->NextDrawable();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetTexture(), nullptr);
    // out[0] and out[1] were released above, so these three are the ones still held.
    for (MetalDrawable* drawable : {out[2], again, bare})
        drawable->Release();
    device->Release(); // the layer keeps its own reference
    EXPECT_EQ(layer->GetDevice()->GetRetainCount(), 1);
    layer->Release();
}

TEST(MetalCommandBuffer, CommitPresentsItsDrawablesThenCallsItsHandlersOnce)
{
    MetalDevice* device = MetalDevice::Create();
    MetalCommandQueue* queue = device->NewCommandQueue();
    MetalLayer* layer = MetalLayer::Create();
    layer->SetDevice(device);
    layer->SetDrawableSize(8, 8);
    MetalDrawable* drawable = layer->NextDrawable();
    ASSERT_NE(drawable, nullptr);
    MetalCommandBuffer* buffer = queue->NewCommandBuffer();
    std::vector<std::string> order;
    buffer->PresentDrawable(drawable);
    // The handler captures locals by reference, which works because Commit runs it before
    // returning, as the check of order right after shows.
    buffer->AddCompletedHandler(
        [&](MetalCommandBuffer& done)
        {
            order.push_back(done.GetStatus() == MetalCommandBuffer::kCompleted ? "completed" : "early");
            order.push_back(drawable->WasPresented() ? "presented" : "not presented");
        });
    drawable->Release(); // the buffer keeps the drawable until it is done
    EXPECT_EQ(layer->GetPresentCount(), 0u);
    buffer->Commit();
    // The second Commit must add nothing: order still has two entries, and the present and
    // committed counts stay at 1.
    buffer->Commit();
    EXPECT_EQ(order, (std::vector<std::string>{"completed", "presented"}));
    EXPECT_EQ(layer->GetPresentCount(), 1u);
    ASSERT_NE(layer->GetLastPresentedTexture(), nullptr);
    EXPECT_EQ(layer->GetLastPresentedTexture()->GetWidth(), 8);
    EXPECT_EQ(queue->GetCommittedBuffers(), 1u);
    buffer->Release();
    queue->Release();
    layer->Release();
    device->Release();
}
} // namespace
