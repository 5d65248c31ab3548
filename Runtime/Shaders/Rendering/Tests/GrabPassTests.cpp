/*
 * Drives grab passes against a device that records frame-buffer copies, to check when a copy is
 * made, how large it is and which texture the shader then sees. The fixture supplies a camera
 * through global variables and a pool of temporary render textures; Grab builds a pass, ApplyPass
 * copies the screen into a pooled texture, and the texture's ID lands in the property context.
 * ReleaseGrabPassTextures plays the end of a camera: it gives the textures back to the pool and
 * lets names be grabbed again. A last test covers the rounding of screen rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Device/ScreenRect.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Shaders/Rendering/GrabPass.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

using namespace Lumenkit;

namespace
{
// One copy: the object of the destination surface and the copied rectangle. The source surface is
// not kept.
struct GrabRecord
{
    RenderSurfaceBase* destination;
    int x, y, width, height;
};

/// Records every frame-buffer copy; its active colour target is the back buffer unless a surface is set.
class GrabTestDevice : public NullGfxDevice
{
public:
    void CopyFramebufferToTexture(RenderSurfaceHandle destination, RenderSurfaceHandle, int x, int y, int width,
                                  int height) override
    {
        grabs.push_back({destination.object, x, y, width, height});
    }
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override
    {
        return activeColor.object != nullptr ? activeColor : NullGfxDevice::GetActiveRenderColorSurface(index);
    }
    // Distinct formats, so the HDR request shows.
    RenderTextureFormat GetDefaultRTFormat() const override { return 0; }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return 2; }
    std::vector<GrabRecord> grabs;
    RenderSurfaceHandle activeColor;
};

// Camera state lives in globals because ProvideView is a plain function and cannot reach the
// fixture. SetUp resets both, so a change made by one test does not leak into the next.
CurrentCameraView g_View;
bool g_HasCamera = true;
// Returns false and leaves `view` untouched when there is no camera.
bool ProvideView(CurrentCameraView& view)
{
    if (g_HasCamera)
        view = g_View;
    return g_HasCamera;
}

// Owns the device, the passes and the property context of one test. The context is not cleared
// between the passes of a test, so bindings made by earlier passes stay visible to later checks.
class GrabPassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        // The registry comes up before any test runs, since Grab and BoundTextureID turn text into
        // property names through it.
        InitPropertyNameRegistry();
        SetGfxDevice(&device);
        GetGraphicsCaps().maxRenderTextureSize = 4096; // the grabs' sizes fit the stand-in device
        InstallTempRenderTextureOps();
        pool = CreateTempRenderTexturePool();
        g_View = CurrentCameraView{};
        g_View.pixelRect = Rectf{0, 0, 64, 32};
        g_View.renderRect = g_View.pixelRect;
        g_HasCamera = true;
        // Static because the interface is handed over by address and is still in use after SetUp
        // returns. ProvideView reads g_View on each call, so a test can change the camera between
        // two passes.
        static const CurrentCameraInterface cameras{.getView = ProvideView};
        SetCurrentCameraInterface(&cameras);
    }
    void TearDown() override
    {
        // Order matters here: the grab textures go back to the pool while it still exists, then
        // the pool is cleaned and destroyed, and the device pointer is cleared last.
        ReleaseGrabPassTextures();
        for (Pass* pass : passes)
            pass->Release();
        pool->Cleanup();
        DestroyTempRenderTexturePool();
        SetCurrentCameraInterface(nullptr);
        SetGfxDevice(nullptr);
    }
    // Creates a grab pass owned by the fixture, which releases it in TearDown; callers must not
    // release it. A null `name` leaves the property name at its default, which makes the pass an
    // unnamed grab.
    Pass* Grab(const char* name)
    {
        Pass* pass = QUARN_NEW(Pass, kMemShader)(kPassGrab);
        pass->grabTextureName = name != nullptr ? FastPropertyName{FastPropertyName::IndexOf(name)} : FastPropertyName{};
        passes.push_back(pass);
        return pass;
    }
    // Returns 0 when the context has no such texture property, so a name that was never bound can
    // be checked without a separate lookup.
    int BoundTextureID(const char* name) const
    {
        const int32_t offset = context.properties.FindTextureProperty(FastPropertyName{FastPropertyName::IndexOf(name)});
        return offset < 0 ? 0 : context.properties.GetTextureAt(offset)->textureID;
    }

    GrabTestDevice device;
    TempRenderTexturePool* pool = nullptr;
    ShaderPassContext context;
    std::vector<Pass*> passes;
};
} // namespace

// Counts the copies made and the textures still out of the pool for several sequences of passes.
// In the last row the two unnamed passes copy twice and `_A` once, giving 3 grabs; only the latest
// unnamed texture and the one of `_A` are still held, giving 2.
TEST_F(GrabPassTest, UnnamedGrabsGrabEveryTimeAndNamedOnesOncePerCamera)
{
    // Each row: the grab passes one camera applies (null: unnamed), the grabs made, the textures handed out.
    const struct
    {
        std::vector<const char*> passes;
        size_t grabs;
        size_t handedOut;
    } cases[] = {
        {{nullptr, nullptr}, 2, 1},           // the first unnamed texture goes back before the second comes
        {{"_Refr", "_Refr"}, 1, 1},           // one name, one grab
        {{"_A", "_B", "_A"}, 2, 2},           // two names
        {{nullptr, "_A", nullptr, "_A"}, 3, 2},
    };
    for (const auto& c : cases)
    {
        // The device outlives the row, so its records are dropped before the next count.
        device.grabs.clear();
        for (const char* name : c.passes)
            EXPECT_EQ(Grab(name)->ApplyPass(0, nullptr, context, nullptr), nullptr);
        EXPECT_EQ(device.grabs.size(), c.grabs) << c.passes.size();
        EXPECT_EQ(pool->handedOut.size(), c.handedOut) << c.passes.size();
        // Ends the camera: without this, a name grabbed in one row would count as already grabbed
        // in the next.
        ReleaseGrabPassTextures();
        EXPECT_TRUE(pool->handedOut.empty());
        EXPECT_EQ(GetUnnamedGrabTexture(), nullptr);
        EXPECT_TRUE(GetNamedGrabTextures().empty());
    }
}

// An unnamed grab binds its texture as `_GrabTexture`, a named one under its own name. Passes with
// the same name share one entry and one texture.
TEST_F(GrabPassTest, TheGrabTextureNamesTheLastUnnamedGrabAndNamedPassesShareTheirs)
{
    Grab(nullptr)->ApplyPass(0, nullptr, context, nullptr);
    Grab(nullptr)->ApplyPass(0, nullptr, context, nullptr);
    RenderTexture* second = GetUnnamedGrabTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetName(), "GrabPass Temp");
    EXPECT_EQ(BoundTextureID("_GrabTexture"), second->GetTextureID());
    ASSERT_EQ(device.grabs.size(), 2u);
    // The copy must go to the colour surface of the very texture that is bound, not merely to a
    // texture of the same size.
    EXPECT_EQ(device.grabs[1].destination, second->GetColorSurface().object);
    EXPECT_EQ(second->GetFilterMode(), 1);
    EXPECT_FALSE(second->GetTexelSizeFlip());

    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    ASSERT_EQ(GetNamedGrabTextures().size(), 1u);
    EXPECT_EQ(BoundTextureID("_Refr"), GetNamedGrabTextures()[0].texture->GetTextureID());
    EXPECT_EQ(BoundTextureID("_GrabTexture"), second->GetTextureID()); // a named grab leaves it alone

    // The next camera grabs the name again.
    ReleaseGrabPassTextures();
    device.grabs.clear();
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_EQ(device.grabs.size(), 1u);
}

// Each row sets the camera and the active colour target, then checks the size and format of the
// texture and the copied rectangle. In the render texture row pixelRect is only 100 by 50 while
// the grab is 512 by 256, so pixelRect does not set the size there.
TEST_F(GrabPassTest, SizeFormatAndRectangleFollowTheCameraAndItsTarget)
{
    RenderSurfaceBase target{};
    target.width = 512;
    target.height = 256;
    const struct
    {
        const char* what;
        Rectf pixelRect;
        Rectf renderRect;
        bool hdr;
        bool intoTexture;
        int width, height, format;
        RectInt grabbed;
    } cases[] = {
        {"screen, rounded", {0, 0, 640.4f, 479.6f}, {0, 0, 640.4f, 479.6f}, false, false, 640, 480, 7, {0, 0, 640, 480}},
        {"render texture", {0, 0, 100, 50}, {0, 0, 512, 256}, false, true, 512, 256, 7, {0, 0, 512, 256}},
        {"hdr", {0, 0, 64, 32}, {0, 0, 64, 32}, true, false, 64, 32, 9, {0, 0, 64, 32}},
        {"offset viewport", {10.4f, 20.6f, 30, 40}, {10.4f, 20.6f, 30, 40}, false, false, 30, 40, 7, {10, 21, 30, 40}},
    };
    for (const auto& c : cases)
    {
        device.grabs.clear();
        // An empty handle sends the device back to the colour surface of NullGfxDevice, which is
        // how a row asks for the screen.
        device.activeColor = c.intoTexture ? RenderSurfaceHandle{&target} : RenderSurfaceHandle{};
        g_View.pixelRect = c.pixelRect;
        g_View.renderRect = c.renderRect;
        g_View.hdr = c.hdr;
        Grab(nullptr)->ApplyPass(0, nullptr, context, nullptr);
        RenderTexture* texture = GetUnnamedGrabTexture();
        ASSERT_NE(texture, nullptr) << c.what;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.what;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.what;
        // 7 and 9 ask the pool for the device's default and default HDR formats.
        EXPECT_EQ(texture->GetFormat(), c.format == 9 ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat())
            << c.what;
        ASSERT_EQ(device.grabs.size(), 1u) << c.what;
        // The copy is clamped to the texture.
        const RectInt expected{c.grabbed.x, c.grabbed.y, std::min(c.grabbed.width, c.width),
                               std::min(c.grabbed.height, c.height)};
        const GrabRecord& g = device.grabs[0];
        EXPECT_EQ((RectInt{g.x, g.y, g.width, g.height}), expected) << c.what;
        // Returns the texture before the next row asks for one of another size or format.
        ReleaseGrabPassTextures();
    }
}

TEST_F(GrabPassTest, WithoutACameraOrATextureNothingIsGrabbedOrBound)
{
    // Without a camera the named pass does not even leave an entry behind, unlike the failed
    // allocation further down.
    g_HasCamera = false;
    Grab(nullptr)->ApplyPass(0, nullptr, context, nullptr);
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    EXPECT_TRUE(device.grabs.empty());
    EXPECT_TRUE(GetNamedGrabTextures().empty());
    EXPECT_EQ(context.properties.FindTextureProperty(GetGrabTexturePropertyName()), -1);

    // A pool that gives nothing (a size below 1 without a camera size) records a named entry without a
    // texture; the next pass of that name tries again under an entry of its own.
    g_HasCamera = true;
    g_View.pixelRect = Rectf{0, 0, 0, 0};
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    ASSERT_EQ(GetNamedGrabTextures().size(), 2u);
    EXPECT_EQ(GetNamedGrabTextures()[0].texture, nullptr);
    EXPECT_TRUE(device.grabs.empty());
    EXPECT_EQ(BoundTextureID("_Refr"), 0);
}

// Forgetting clears the module's own pointers only. The pool still counts both textures as handed
// out, so the release in TearDown finds nothing to return and the pool's clean-up has to deal with
// them.
TEST_F(GrabPassTest, ForgettingDropsTheTexturesWithoutReleasingThem)
{
    Grab(nullptr)->ApplyPass(0, nullptr, context, nullptr);
    Grab("_Refr")->ApplyPass(0, nullptr, context, nullptr);
    ForgetGrabPassTextures();
    EXPECT_EQ(GetUnnamedGrabTexture(), nullptr);
    EXPECT_TRUE(GetNamedGrabTextures().empty());
    EXPECT_EQ(pool->handedOut.size(), 2u); // still out: the pool's clean-up destroys them
}

// Origin and far edge are rounded separately by floor(v + 0.5), and the size is their difference.
// For x = -0.6 and width 1, the origin becomes -1 and the far edge 0.4 becomes 0, so the width is
// 1. For x = -3 the far edge -2 is raised to 0, so the width is 3.
TEST(ScreenRect, RoundingKeepsTheFarEdges)
{
    const struct
    {
        Rectf in;
        RectInt out;
    } cases[] = {
        {{0, 0, 640.4f, 479.6f}, {0, 0, 640, 480}},
        {{10.4f, 20.6f, 30, 40}, {10, 21, 30, 40}}, // far edges 40.4 and 60.6 round to 40 and 61
        {{-0.6f, 0.5f, 1.0f, 1.0f}, {-1, 1, 1, 1}}, // floor, not truncation, for the origin
        {{-3.0f, 0, 1.0f, 1.0f}, {-3, 0, 3, 1}},    // a far edge left of the screen counts as 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundRectToInt(c.in), c.out) << c.in.x << "," << c.in.y;
}
