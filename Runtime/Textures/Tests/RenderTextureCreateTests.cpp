// Render texture creation: what Create refuses (and that loading sanitizes such a texture into one that
// creates), and that releasing the current target hands the frame to the back buffer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
// Gives each test its own null device and a render texture size limit of 2048, whatever the caps
// held before. Textures declared in a test body are destroyed when the body ends, before TearDown
// takes the device away.
class RenderTextureCreate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
        // The caps outlive the test, so the old limit is kept here before it is overwritten and
        // put back in TearDown. Tests may therefore set their own limit without restoring it.
        savedMaxSize = GetGraphicsCaps().maxRenderTextureSize;
        GetGraphicsCaps().maxRenderTextureSize = 2048;
    }
    void TearDown() override
    {
        GetGraphicsCaps().maxRenderTextureSize = savedMaxSize;
        // The device is a member of the fixture and dies with it, so the global pointer is cleared
        // first and never points at a destroyed device.
        SetGfxDevice(nullptr);
    }
    int savedMaxSize = 0;

    NullGfxDevice device;
};

// Each case is refused with its message; a loaded texture of the same properties creates.
TEST_F(RenderTextureCreate, RefusedPropertiesLogTheirMessageAndLoadingSanitizesThem)
{
    const struct
    {
        const char* what;
        // Runs on a texture already sized 64x64, so a case changes only the properties it needs to
        // be refused.
        std::function<void(RenderTexture&)> shape;
        const char* message;
        // False only for the 48x48 cube: its sides match, but 48 is not a power of two, and Create
        // still refuses it after loading. The 64x32 cube does create once loaded.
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
            // The capture covers the first Create alone. The second one, after loading, may be
            // refused too, and its message is not compared.
            TextureLogCapture log;
            EXPECT_FALSE(texture.Create());
            EXPECT_FALSE(texture.IsCreated());
            // The assertion ends the test when nothing was logged, so element 0 below is not read
            // from an empty list.
            ASSERT_EQ(TextureLogCapture::Messages().size(), 1u);
            EXPECT_EQ(TextureLogCapture::Messages()[0], c.message);
        }
        // Called directly on the live object to run the loading step without serialized data. The
        // refused width or height must come out as at least 1.
        texture.AwakeAfterLoad(0);
        EXPECT_GE(texture.GetWidth(), 1);
        EXPECT_GE(texture.GetHeight(), 1);
        EXPECT_EQ(texture.Create(), c.createsAfterLoad);
    }
}

// Above the device's limit a power-of-two size halves into it silently; any other size is refused.
TEST_F(RenderTextureCreate, SizesAboveTheDeviceLimitHalveWhenPowersOfTwo)
{
    // Both sides halve together until the larger one fits: 8192x16 becomes 4096x8, then 2048x4.
    // With 4096x100 only the width is over the limit, but 100 is not a power of two, so the whole
    // size is refused. A limit of 3 is refused with its own message, even for the power-of-two
    // size 8x8.
    const struct
    {
        int maxSize, width, height;
        const char* message; // null: created silently
        int createdWidth, createdHeight;
    } cases[] = {
        {2048, 4096, 4096, nullptr, 2048, 2048},
        {2048, 2048, 2048, nullptr, 2048, 2048},
        {2048, 8192, 16, nullptr, 2048, 4},
        {2048, 3000, 3000, "RenderTexture.Create failed: requested size is too large.", 3000, 3000},
        {2048, 4096, 100, "RenderTexture.Create failed: requested size is too large.", 4096, 100},
        {3, 8, 8, "RenderTexture.Create failed: maxRenderTextureSize is too small", 8, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.maxSize);
        GetGraphicsCaps().maxRenderTextureSize = c.maxSize;
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        texture.SetWidth(c.width);
        texture.SetHeight(c.height);
        TextureLogCapture log;
        EXPECT_EQ(texture.Create(), c.message == nullptr);
        if (c.message == nullptr)
            EXPECT_TRUE(TextureLogCapture::Messages().empty());
        else
            EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{c.message});
        // Halving is written back to the texture, so its getters report the reduced size. A
        // refused texture keeps the size that was asked for.
        EXPECT_EQ(texture.GetWidth(), c.createdWidth);
        EXPECT_EQ(texture.GetHeight(), c.createdHeight);
        if (texture.IsCreated())
        {
            // The surface must have the reduced size as well, not just the texture's properties.
            // It is looked at only once the texture is created.
            EXPECT_EQ(texture.GetColorSurface().object->width, c.createdWidth);
            EXPECT_EQ(texture.GetColorSurface().object->height, c.createdHeight);
        }
    }
}

TEST_F(RenderTextureCreate, AVolumeTextureIsNeverMadeTheCurrentTarget)
{
    // The refusal is logged once only, so an earlier test that triggered it would silence it here.
    // Forgetting the logged messages makes the count below independent of test order.
    ClearLoggedOnceMessages();
    RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
    texture.SetWidth(16);
    texture.SetHeight(16);
    texture.SetDimension(kTexDim3D);
    TextureLogCapture log;
    // All three attempts must fail, yet the log must hold a single message.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(RenderTexture::SetActive(&texture, 0, -1, 0));
    EXPECT_EQ(TextureLogCapture::Messages(),
              std::vector<std::string>{"3D RenderTexture cannot be set as active render target"});
    EXPECT_EQ(device.GetActiveRenderColorSurface(0).object, nullptr) << "nothing bound";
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

namespace
{
/// Records the rectangles copied from the frame buffer.
class GrabRecordingDevice : public NullGfxDevice
{
public:
    // Stores the request and copies no pixels. The source surface is ignored, and the base class
    // is not called.
    void CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle, int x, int y, int width,
                                  int height) override
    {
        copies.push_back({destination.object, x, y, width, height});
    }
    struct Copy
    {
        // Not owned: it is only compared with the texture's own colour surface while that texture
        // is alive.
        RenderSurfaceBase* destination;
        int x, y, width, height;
    };
    std::vector<Copy> copies;
};

// A grab clips its rectangle to the origin and to the texture; what is left empty copies nothing (a negative
// origin further out than the width never becomes a negative width).
TEST(RenderTextureGrab, TheRectangleIsClippedAndAnEmptyOneCopiesNothing)
{
    CreateRuntimeStatics();
    GrabRecordingDevice device;
    SetGfxDevice(&device);
    {
        // The inner block destroys the texture while the device is still installed; the global
        // pointer is cleared only after that.
        RenderTexture texture(kMemBaseObject, kCreateObjectDefault);
        texture.SetWidth(64);
        texture.SetHeight(64);
        const struct
        {
            // The requested rectangle, then the expected copy in cx, cy, cw and ch. From -10 with
            // width 100, 90 columns remain right of the origin, and the 64-wide texture cuts them
            // to 64. From -200 with width 100, -100 would remain, which counts as empty. From -10
            // with height 10 exactly 0 rows remain, also empty.
            int x, y, width, height;
            bool copies;
            int cx, cy, cw, ch;
        } cases[] = {
            {-10, -10, 100, 100, true, 0, 0, 64, 64},
            {5, 6, 7, 8, true, 5, 6, 7, 8},
            {-200, 0, 100, 10, false, 0, 0, 0, 0},
            {0, -10, 10, 10, false, 0, 0, 0, 0},
            {0, 0, 0, 10, false, 0, 0, 0, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.width << " x " << c.height);
            // One device and one texture serve all cases, so the previous case's copy must go
            // before the count is checked.
            device.copies.clear();
            texture.GrabPixels(c.x, c.y, c.width, c.height);
            ASSERT_EQ(device.copies.size(), c.copies ? 1u : 0u);
            if (!c.copies)
                continue;
            EXPECT_EQ(device.copies[0].destination, texture.GetColorSurface().object);
            EXPECT_EQ(device.copies[0].x, c.cx);
            EXPECT_EQ(device.copies[0].y, c.cy);
            EXPECT_EQ(device.copies[0].width, c.cw);
            EXPECT_EQ(device.copies[0].height, c.ch);
        }
        EXPECT_TRUE(texture.IsCreated()) << "a grab creates the texture";
    }
    SetGfxDevice(nullptr);
}
} // namespace
