// Render texture setters: the shape of a created texture is not changed behind its surfaces' back, and an
// anti-aliasing count the device cannot mean is refused first.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
// Both the device and the mipmap flag are global state, so the fixture sets them before a test
// body runs and takes them back after it.
class RenderTextureSetters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
        // With this flag off, SetMipMap(true) stores false. The mipmap row of the setter table
        // would then look unchanged even after Release, and its last check would fail.
        GetGraphicsCaps().hasMipmappedRenderTextures = true;
    }
    void TearDown() override
    {
        // The caps outlive the fixture. The flag is set to false, not to a saved value, so a test
        // may switch it off itself without upsetting this step.
        GetGraphicsCaps().hasMipmappedRenderTextures = false;
        SetGfxDevice(nullptr);
    }

    // As a member, the device outlives the textures, which are locals of the test bodies, and
    // TearDown clears the global pointer before the device is destroyed.
    NullGfxDevice device;
};

// Runs each setter twice on one texture, first while it is created and then after Release, and
// asks the same predicate both times with the expected answer depending on the row.
TEST_F(RenderTextureSetters, ACreatedTextureRefusesShapeChanges)
{
    const struct
    {
        // Has three uses: the expected log line, the trace label, and, by a leading "Invalid", the
        // mark of a row that stays refused after Release.
        const char* message;
        std::function<void(RenderTexture&)> set;
        // True while the property keeps the value it had before the setter ran. The 16s come from
        // the loop below; the other values are those of a new texture, such as depth format 2 and
        // one sample.
        std::function<bool(const RenderTexture&)> unchanged;
    } setters[] = {
        {"Setting width of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetWidth(8); }, [](const RenderTexture& t) { return t.GetWidth() == 16; }},
        {"Setting height of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetHeight(8); }, [](const RenderTexture& t) { return t.GetHeight() == 16; }},
        {"Setting anti-aliasing of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetAntiAliasing(4); },
         [](const RenderTexture& t) { return t.GetAntiAliasing() == 1; }},
        {"Setting dimension of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetDimension(kTexDimCube); },
         [](const RenderTexture& t) { return t.GetDimension() == kTexDim2D; }},
        {"Setting sRGB mode of already created render texture is not supported!",
         [](RenderTexture& t) { t.StoreSRGBReadWrite(true); },
         [](const RenderTexture& t) { return !t.GetSRGBReadWrite(); }},
        {"Setting mipmap mode of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetMipMap(true); }, [](const RenderTexture& t) { return !t.GetMipMap(); }},
        {"Setting mipmap generation of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetGenerateMips(false); },
         [](const RenderTexture& t) { return t.GetGenerateMips(); }},
        {"Setting color format of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetColorFormat(2); }, [](const RenderTexture& t) { return t.GetColorFormat() == 0; }},
        {"Setting depth format of already created render texture is not supported!",
         [](RenderTexture& t) { t.SetDepthFormat(0); }, [](const RenderTexture& t) { return t.GetDepthFormat() == 2; }},
        {"Invalid antiAliasing value (must be 1, 2, 4 or 8)", [](RenderTexture& t) { t.SetAntiAliasing(3); },
         [](const RenderTexture& t) { return t.GetAntiAliasing() == 1; }},
        {"Invalid RenderTextureFormat!", [](RenderTexture& t) { t.SetColorFormat(22); },
         [](const RenderTexture& t) { return t.GetColorFormat() == 0; }},
        {"Invalid RenderTextureFormat!", [](RenderTexture& t) { t.SetColorFormat(-1); },
         [](const RenderTexture& t) { return t.GetColorFormat() == 0; }},
        {"Invalid DepthBufferFormat!", [](RenderTexture& t) { t.SetDepthFormat(3); },
         [](const RenderTexture& t) { return t.GetDepthFormat() == 2; }},
    };
    // A new texture for each row keeps a change accepted after Release from reaching the next row.
    for (const auto& s : setters)
    {
        SCOPED_TRACE(s.message);
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        texture.SetWidth(16);
        texture.SetHeight(16);
        // The sizes must be set before this call, since a created texture refuses them.
        ASSERT_TRUE(texture.Create());
        {
            // The block ends this capture before the second one starts, so the refusal logged here
            // is not mistaken for one after Release.
            TextureLogCapture log;
            s.set(texture);
            EXPECT_TRUE(log.Contains(s.message));
            // For the "Invalid" rows this also fixes the order of the checks: SetAntiAliasing(3)
            // on a created texture logs the bad value alone, without the "already created"
            // message.
            EXPECT_EQ(TextureLogCapture::Messages().size(), 1u) << "one message";
        }
        EXPECT_TRUE(s.unchanged(texture));
        // Released, the texture takes the change (an invalid count stays refused).
        texture.Release();
        TextureLogCapture log;
        s.set(texture);
        EXPECT_EQ(log.Contains("already created"), false);
        // The find gives 0 only when the message starts with "Invalid". The width row expects
        // false, as the width is now 8, while the SetAntiAliasing(3) row expects true, as the
        // count is still 1.
        EXPECT_EQ(s.unchanged(texture), std::string(s.message).find("Invalid") == 0);
    }
}
} // namespace

namespace
{
TEST_F(RenderTextureSetters, FormatSettersStoreTheDeviceDefaultAndClampDepthSampling)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    // Code 7 is not kept as such: the setter resolves it, and the getter returns the device's own
    // default format.
    texture.SetColorFormat(7);
    EXPECT_EQ(texture.GetColorFormat(), device.GetDefaultRTFormat());
    // Set to a nonzero level first, so that the drop to 0 caused by format 3 can be seen.
    texture.SetAnisoLevel(4);
    texture.SetColorFormat(3); // a shadow map samples without anisotropy
    EXPECT_EQ(texture.GetColorFormat(), 3);
    EXPECT_EQ(texture.GetAnisoLevel(), 0);
    // The pool's depth bits: 0 none, below 24 16-bit, else 24-bit with stencil; the bits are kept for matching.
    const int bits[][2] = {{0, 0}, {16, 1}, {23, 1}, {24, 2}, {32, 2}};
    // The pairs 23 and 24 sit on either side of the switch from format 1 to format 2. One texture
    // takes them all in turn, so each call must replace both the format and the bits.
    for (const auto& b : bits)
    {
        texture.SetDepthBits(b[0]);
        EXPECT_EQ(texture.GetDepthFormat(), b[1]) << b[0];
        // Requests for 16 and 23 bits share format 1, so only the kept bits tell them apart.
        EXPECT_EQ(texture.GetDepthBits(), b[0]);
    }
}
} // namespace

namespace
{
// The mip flag follows the device, manual generation needs a texture without depth, and sRGB is only taken in
// the linear colour space.
TEST_F(RenderTextureSetters, MipAndSRGBSettersFollowTheDevice)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    texture.SetWidth(64);
    texture.SetHeight(16);
    texture.SetMipMap(true);
    EXPECT_TRUE(texture.GetMipMap());
    // The longer side sets the chain: 64, 32, 16, 8, 4, 2, 1 makes 7 levels, where the height of
    // 16 alone would give 5.
    EXPECT_EQ(texture.GetMipmapCount(), 7) << "1 + log2(64)";
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0f / 16.0f);
    {
        TextureLogCapture log;
        texture.SetGenerateMips(false); // depth format 2: refused into true, with a warning
        EXPECT_TRUE(log.Contains("Mipmapped RenderTextures with manual mip generation can't have depth buffer"));
        EXPECT_TRUE(texture.GetGenerateMips());
    }
    // The depth format has to go first; the same SetGenerateMips(false) that was refused above is
    // then taken.
    texture.SetDepthFormat(0);
    texture.SetGenerateMips(false);
    EXPECT_FALSE(texture.GetGenerateMips());

    GetGraphicsCaps().hasMipmappedRenderTextures = false;
    // Asking for mipmaps again without the capability does more than refuse: it clears the flag
    // accepted earlier, and the count falls from 7 to 1.
    texture.SetMipMap(true);
    EXPECT_FALSE(texture.GetMipMap());
    EXPECT_EQ(texture.GetMipmapCount(), 1);

    // StoreSRGBReadWrite, used in the setter table, takes true under this same fixture; only this
    // setter looks at the colour space.
    texture.SetSRGBReadWrite(true); // gamma colour space (no player settings)
    EXPECT_FALSE(texture.GetSRGBReadWrite());
}

// A shadow map changes its sampling mode at any time and re-applies its sampler; other formats ignore it.
TEST_F(RenderTextureSetters, ShadowSamplingModeActsOnShadowMapsOnly)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(texture.GetShadowSamplingMode(), 2);
    texture.SetShadowSamplingMode(0);
    EXPECT_EQ(texture.GetShadowSamplingMode(), 2) << "not a shadow map";
    texture.SetColorFormat(3);
    texture.SetWidth(16);
    texture.SetHeight(16);
    ASSERT_TRUE(texture.Create());
    // This 0 is not left over from the ignored SetShadowSamplingMode(0), after which the mode
    // still read 2.
    EXPECT_EQ(texture.GetShadowSamplingMode(), 0) << "a created shadow map compares";
    // Works on a created texture, unlike the shape setters. The value 1 differs from both earlier
    // modes, so reading it back proves that the call took effect.
    texture.SetShadowSamplingMode(1);
    EXPECT_EQ(texture.GetShadowSamplingMode(), 1);
}
} // namespace
