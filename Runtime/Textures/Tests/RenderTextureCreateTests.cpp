// Render texture creation: what Create refuses (and that loading sanitizes such a texture into one that
// creates), and that releasing the current target hands the frame to the back buffer.
#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/NullGfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
class RenderTextureCreate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
    }
    void TearDown() override { SetGfxDevice(nullptr); }

    NullGfxDevice device;
};

// Each case is refused with its message; a loaded texture of the same properties creates.
TEST_F(RenderTextureCreate, RefusedPropertiesLogTheirMessageAndLoadingSanitizesThem)
{
    const struct
    {
        const char* what;
        std::function<void(RenderTexture&)> shape;
        const char* message;
        bool createsAfterLoad;
    } cases[] = {
        {"width 0", [](RenderTexture& t) { t.SetWidth(0); },
         "RenderTexture.Create failed: width & height must be larger than 0", true},
        {"height -3", [](RenderTexture& t) { t.SetHeight(-3); },
         "RenderTexture.Create failed: width & height must be larger than 0", true},
        {"cube 64x32",
         [](RenderTexture& t) {
             t.SetDimension(kTexDimCube);
             t.SetWidth(64);
             t.SetHeight(32);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", true},
        {"cube 48x48",
         [](RenderTexture& t) {
             t.SetDimension(kTexDimCube);
             t.SetWidth(48);
             t.SetHeight(48);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        texture.SetWidth(64);
        texture.SetHeight(64);
        c.shape(texture);
        {
            TextureLogCapture log;
            EXPECT_FALSE(texture.Create());
            EXPECT_FALSE(texture.IsCreated());
            ASSERT_EQ(TextureLogCapture::Messages().size(), 1u);
            EXPECT_EQ(TextureLogCapture::Messages()[0], c.message);
        }
        texture.AwakeAfterLoad(0);
        EXPECT_GE(texture.GetWidth(), 1);
        EXPECT_GE(texture.GetHeight(), 1);
        EXPECT_EQ(texture.Create(), c.createsAfterLoad);
    }
}

TEST_F(RenderTextureCreate, ReleasingTheCurrentTargetLogsAndMakesTheBackBufferCurrent)
{
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    texture.SetWidth(16);
    texture.SetHeight(16);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    ASSERT_EQ(RenderTexture::GetActive(), &texture);
    {
        TextureLogCapture log;
        texture.Release();
        EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
    }
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // Not current: released silently; not created: nothing happens.
    ASSERT_TRUE(texture.Create());
    TextureLogCapture log;
    texture.Release();
    texture.Release();
    EXPECT_TRUE(TextureLogCapture::Messages().empty());
}
} // namespace
