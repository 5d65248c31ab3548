// Render texture surfaces: what the device's caps refuse, the sample count its masks give, which surface
// carries which texture ID and flags, the memory counted, and the binding of one or several targets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
/// Records resolves, grabs and the setups handed to the device.
class SurfaceRecordingDevice : public NullGfxDevice
{
public:
    void ResolveMultisampleSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override
    {
        resolves.push_back({source.object, destination.object});
    }
    void CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle, int, int, int, int) override
    {
        grabs.push_back(destination.object);
    }
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        setups.push_back(setup);
        NullGfxDevice::SetRenderTargets(setup);
    }
    std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> resolves;
    std::vector<RenderSurfaceBase*> grabs;
    std::vector<RenderTargetSetup> setups;
};

class RenderTextureSurfaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        saved = GetGraphicsCaps();
        GetGraphicsCaps().maxRenderTextureSize = 2048;
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = saved;
    }
    static void Shape(RenderTexture& texture, int width, int height)
    {
        texture.SetWidth(width);
        texture.SetHeight(height);
    }
    GraphicsCaps saved;
    SurfaceRecordingDevice device;
};

// Each missing capability refuses its kind of texture with its message and leaves it not created.
TEST_F(RenderTextureSurfaces, TheCapsRefuseWhatTheDeviceCannotMake)
{
    const struct
    {
        const char* what;
        std::function<void(GraphicsCaps&)> narrow;
        std::function<void(RenderTexture&)> shape;
        const char* message; // null: refused silently
    } cases[] = {
        {"no render textures", [](GraphicsCaps& c) { c.hasRenderTextures = false; }, [](RenderTexture&) {}, nullptr},
        {"format", [](GraphicsCaps& c) { c.renderTextureFormatSupported[2] = false; },
         [](RenderTexture& t) { t.SetColorFormat(2); }, "RenderTexture.Create failed: format unsupported."},
        {"npot", [](GraphicsCaps& c) { c.npotRenderTextureSupport = 0; },
         [](RenderTexture& t) { Shape(t, 100, 64); }, "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", [](GraphicsCaps& c) { c.hasRenderToCubemap = false; },
         [](RenderTexture& t) { t.SetDimension(kTexDimCube); }, "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", [](GraphicsCaps&) {},
         [](RenderTexture& t) {
             t.SetDimension(kTexDimCube);
             t.SetColorFormat(1);
         },
         "RenderTexture.Create failed: cubemap not supported."},
        {"3D textures", [](GraphicsCaps& c) { c.has3DTextures = false; },
         [](RenderTexture& t) { t.SetDimension(kTexDim3D); }, "RenderTexture.Create failed: volume texture not supported."},
        {"3D targets", [](GraphicsCaps& c) { c.hasRenderTo3D = false; },
         [](RenderTexture& t) { t.SetDimension(kTexDim3D); }, "RenderTexture.Create failed: volume texture not supported."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GraphicsCaps full = GetGraphicsCaps();
        c.narrow(GetGraphicsCaps());
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        Shape(texture, 64, 64);
        c.shape(texture);
        TextureLogCapture log;
        EXPECT_FALSE(texture.Create());
        EXPECT_FALSE(texture.IsCreated());
        if (c.message == nullptr)
            EXPECT_TRUE(TextureLogCapture::Messages().empty());
        else
            EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(device.GetRenderTextureBytes(), 0);
        GetGraphicsCaps() = full;
        EXPECT_EQ(texture.Create(), std::string(c.what) != "depth cube") << "the full device makes the others";
    }
}

// The count halves until both the colour and the depth mask allow it; 2 or 3 that fail become 1, and only a 2D
// texture keeps more than one sample.
TEST_F(RenderTextureSurfaces, TheSampleCountFitsTheDeviceMasks)
{
    GetGraphicsCaps().hasFramebufferMultisampling = true;
    GetGraphicsCaps().hasMultisampledRenderToTexture = true; // resolves by itself: one colour surface
    const struct
    {
        int requested;
        uint32_t colorMask, depthMask;
        TextureDimension dimension;
        int samples;
    } cases[] = {
        {8, 1u << 4, ~0u, kTexDim2D, 4}, {8, 1u << 2, ~0u, kTexDim2D, 2},  {8, 1u << 3, ~0u, kTexDim2D, 1},
        {8, ~0u, 1u << 2, kTexDim2D, 2}, {4, ~0u, ~0u, kTexDim2D, 4},      {8, ~0u, ~0u, kTexDimCube, 1},
        {2, 0u, ~0u, kTexDim2D, 1},      {1, 0u, 0u, kTexDim2D, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.requested << " colour " << c.colorMask << " depth " << c.depthMask);
        GetGraphicsCaps().renderTextureSampleMask[0] = c.colorMask;
        GetGraphicsCaps().depthSampleMask[2] = c.depthMask;
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        Shape(texture, 32, 32);
        texture.SetDimension(c.dimension);
        texture.SetAntiAliasing(c.requested);
        ASSERT_TRUE(texture.Create());
        EXPECT_EQ(texture.GetColorSurface().object->samples, c.samples);
        EXPECT_EQ(texture.GetDepthSurface().object->samples, c.samples);
        EXPECT_EQ(texture.GetResolvedSurface().object, nullptr);
        EXPECT_EQ(texture.GetColorSurface().object->textureID, texture.GetTextureID());
    }
    GetGraphicsCaps().hasFramebufferMultisampling = false;
    GetGraphicsCaps().hasMultisampledRenderToTexture = false;
    RenderTexture single(kMemBaseObject, kCreateObjectDefault);
    single.SetAntiAliasing(8);
    ASSERT_TRUE(single.Create());
    EXPECT_EQ(single.GetColorSurface().object->samples, 1) << "no multisampling on the device";
}

// Without automatic resolve a multisampled texture has a third surface that carries its texture ID; grabs go
// there, and the texture is resolved when another target replaces it.
TEST_F(RenderTextureSurfaces, AMultisampledTextureResolvesIntoItsOwnSurface)
{
    GetGraphicsCaps().hasFramebufferMultisampling = true;
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    Shape(texture, 64, 64);
    texture.SetAntiAliasing(4);
    ASSERT_TRUE(texture.Create());
    RenderSurfaceBase* color = texture.GetColorSurface().object;
    RenderSurfaceBase* resolved = texture.GetResolvedSurface().object;
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(color->samples, 4);
    EXPECT_EQ(color->textureID, 0u);
    EXPECT_EQ(resolved->samples, 1);
    EXPECT_EQ(resolved->textureID, texture.GetTextureID());
    EXPECT_NE(resolved->flags & 0x200u, 0u);
    EXPECT_EQ(texture.GetDepthSurface().object->textureID, 0u) << "a multisampled depth is never sampled";
    EXPECT_EQ(RenderTexture::FindBySurface(resolved), nullptr) << "the resolved surface has no registry entry";

    texture.GrabPixels(0, 0, 64, 64);
    EXPECT_EQ(device.grabs, std::vector<RenderSurfaceBase*>{resolved});
    EXPECT_EQ(device.GetFramebufferGrabCount(), 1);

    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    EXPECT_TRUE(device.resolves.empty());
    RenderTexture other(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(RenderTexture::SetActive(&other, 0, -1, 0));
    ASSERT_EQ(device.resolves.size(), 1u) << "switching away resolves";
    EXPECT_EQ(device.resolves[0].first, color);
    EXPECT_EQ(device.resolves[0].second, resolved);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    EXPECT_EQ(device.resolves.size(), 1u) << "the other texture has one sample";
}

// A native depth texture samples its depth surface: the colour surface has no storage, and a missing depth
// buffer becomes a 16-bit one with a warning. Elsewhere the depth is readable through its own ID.
TEST_F(RenderTextureSurfaces, DepthSurfacesCarryTheIDTheyAreSampledThrough)
{
    GetGraphicsCaps().hasNativeDepthTexture = true;
    {
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        Shape(texture, 32, 32);
        texture.SetColorFormat(1);
        texture.SetDepthFormat(0);
        TextureLogCapture log;
        ASSERT_TRUE(texture.Create());
        EXPECT_TRUE(log.Contains("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth "
                                 "buffer. Changing to a 16 bit depth buffer."));
        EXPECT_EQ(texture.GetDepthFormat(), 1);
        EXPECT_NE(texture.GetColorSurface().object->flags & 0x40u, 0u);
        EXPECT_EQ(texture.GetColorSurface().object->textureID, 0u);
        EXPECT_EQ(texture.GetDepthSurface().object->textureID, texture.GetTextureID());
        EXPECT_FALSE(texture.IsDepthReadable());
        EXPECT_EQ(texture.GetCountedBytes(), 32 * 32 * 2) << "only the depth storage counts";
    }
    GetGraphicsCaps().hasSampledRenderTargetDepth = true;
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    Shape(texture, 32, 32);
    ASSERT_TRUE(texture.Create());
    EXPECT_TRUE(texture.IsDepthReadable());
    EXPECT_EQ(texture.GetDepthSurface().object->textureID, texture.GetDepthTextureID());
    EXPECT_EQ(Texture::FindTextureByID(texture.GetDepthTextureID()), &texture);
    EXPECT_EQ(RenderTexture::FindBySurface(texture.GetDepthSurface().object), &texture);
    texture.Release();
    EXPECT_EQ(Texture::FindTextureByID(texture.GetDepthTextureID()), nullptr);
    EXPECT_EQ(Texture::FindTextureByID(texture.GetTextureID()), nullptr);

    // No depth buffer and no ID: the depth surface is a record without storage.
    RenderTexture noDepth(kMemBaseObject, kCreateObjectDefault);
    noDepth.SetDepthFormat(0);
    ASSERT_TRUE(noDepth.Create());
    EXPECT_NE(noDepth.GetDepthSurface().object->flags & 0x40u, 0u);
    EXPECT_FALSE(noDepth.IsDepthReadable());
}

// The memory of a texture follows its formats, shape and mip chain, times its samples, and goes into and out of
// the device's counter with the surfaces.
TEST_F(RenderTextureSurfaces, MemoryIsCountedWhileCreated)
{
    GetGraphicsCaps().hasMipmappedRenderTextures = true;
    EXPECT_EQ(GetRenderTextureMemorySize(4, 4, 1, 0, 2, kTexDim2D, true), 64 + 21 + 64);
    EXPECT_EQ(GetRenderTextureMemorySize(8, 8, 1, 11, 0, kTexDimCube, false), 16 * 64 * 6);
    EXPECT_EQ(GetRenderTextureMemorySize(8, 8, 3, 16, 1, kTexDim3D, false), 64 * 3 + 2 * 64);
    EXPECT_EQ(GetRenderTextureMemorySize(8, 8, 1, 1000, 7, kTexDim2D, false), 0) << "stored codes out of the tables";

    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    Shape(texture, 4, 4);
    texture.SetMipMap(true);
    texture.SetAntiAliasing(2);
    EXPECT_EQ(texture.GetRuntimeMemorySize(), 298);
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(texture.GetCountedBytes(), 298);
    EXPECT_EQ(device.GetRenderTextureBytes(), 298);
    EXPECT_EQ(texture.GetMipmapCount(), 3) << "one sample on this device: the chain is made";
    texture.Release();
    EXPECT_EQ(device.GetRenderTextureBytes(), 0);
    EXPECT_EQ(texture.GetCountedBytes(), 0);
}

// Several colour surfaces bind at once; the flags turn into the setup's own and drop the old contents; the mip
// level is clamped to the first surface's chain; each surface is found back by its owner.
TEST_F(RenderTextureSurfaces, SeveralSurfacesBindAsOneSetup)
{
    RenderTexture a(kMemBaseObject, kCreateObjectDefault);
    RenderTexture b(kMemBaseObject, kCreateObjectDefault);
    Shape(a, 64, 32);
    Shape(b, 64, 32);
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    a.GetColorSurface().object->loadAction = 1;
    RenderSurfaceBase* colors[] = {a.GetColorSurface().object, b.GetColorSurface().object};
    RenderTexture* owners[] = {&a};
    device.setups.clear();
    ASSERT_TRUE(RenderTexture::SetActiveSurfaces(2, colors, a.GetDepthSurface().object, owners, 9, -1, 4 | 8 | 2 | 16));
    ASSERT_EQ(device.setups.size(), 1u);
    const RenderTargetSetup& setup = device.setups[0];
    EXPECT_EQ(setup.colorCount, 2);
    EXPECT_EQ(setup.flags, 16u | 1u | 2u | 8u);
    EXPECT_EQ(setup.colorLoadAction[0], kSurfaceLoadDontCare);
    EXPECT_EQ(setup.colorLoadAction[1], kSurfaceLoadDontCare);
    EXPECT_EQ(setup.depthLoadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(a.GetColorSurface().object->loadAction, 0) << "the pending action was taken";
    EXPECT_EQ(setup.mipLevel, 6) << "64 wide: levels 0..6";
    EXPECT_EQ(device.GetViewport(), (RectInt{0, 0, 1, 0})) << "64 >> 6, 32 >> 6";
    EXPECT_EQ(RenderTexture::GetActive(0), &a);
    EXPECT_EQ(RenderTexture::GetActive(1), &b);

    // Flag 1 keeps the viewport; a texture without a chain binds level 0.
    device.SetViewport({1, 2, 3, 4});
    ASSERT_TRUE(RenderTexture::SetActive(&b, 3, -1, 1));
    EXPECT_EQ(device.setups.back().mipLevel, 0);
    EXPECT_EQ(device.GetViewport(), (RectInt{1, 2, 3, 4}));
    ASSERT_TRUE(RenderTexture::SetActive(&b, 0, -1, 0));
    EXPECT_EQ(device.GetViewport(), (RectInt{0, 0, 64, 32}));

    // A depth-only setup is found through its depth surface.
    RenderSurfaceBase* none[] = {nullptr};
    ASSERT_TRUE(RenderTexture::SetActiveSurfaces(1, none, b.GetDepthSurface().object, nullptr, 0, -1, 0));
    EXPECT_EQ(RenderTexture::GetActive(0), &b);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    EXPECT_EQ(RenderTexture::GetActive(0), nullptr);
}
} // namespace
