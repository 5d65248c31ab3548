// Metal surfaces on a device of the stand-in: the textures each request builds and the engine records over
// them, what an sRGB change keeps, the frame's drawable through present and commit, the final blit from an
// off-screen target, and requests the device cannot meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/DisplayManager.h"
#include "Classes/Metal/MetalSurface.h"
#include "Classes/Views/RenderingView.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Metal/MetalObjects.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/Camera/Interface/CameraTargets.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/Metal/MetalFrame.h"
#include "Runtime/Gfx/Backends/Metal/RenderSurfaceMetal.h"

namespace
{
// The off-screen sizes that the tests expect to be built, 120 x 60, 80 x 40, 50 x 25 and 400 x
// 200, keep this 2:1 shape.
constexpr int kSystemWidth = 200;
constexpr int kSystemHeight = 100;

// The cast is unchecked, so the record must belong to the Metal backend. A null record stays null,
// which lets callers test the result instead of the argument.
const RenderSurfaceMetal* AsMetal(const RenderSurfaceBase* record)
{
    return static_cast<const RenderSurfaceMetal*>(record);
}

// Bytes are written straight from the CPU, with no render pass. The sample count is a factor
// because a 4-sample texture holds four values per pixel, so it gets four times the bytes of a
// plain one of that size.
void Fill(MetalTexture* texture, uint8_t value)
{
    const size_t bytes = texture->GetBytesPerRow() * size_t(texture->GetHeight()) * size_t(texture->GetSampleCount());
    std::fill(texture->GetBytes(), texture->GetBytes() + bytes, value);
}

// Takes one sample per pixel, which covers the presented drawables it is used on. A texture of
// zero bytes would pass, so callers check the texture or its size separately.
bool AllBytesAre(const MetalTexture* texture, uint8_t value)
{
    const size_t bytes = texture->GetBytesPerRow() * size_t(texture->GetHeight());
    return std::all_of(texture->GetBytes(), texture->GetBytes() + bytes, [&](uint8_t byte) { return byte == value; });
}

/// A second screen of 200 x 100 pixels (scale 2) whose connection has a rendering view with a Metal layer;
/// the system default device exists while the test runs.
class MetalSurfaces : public ::testing::Test
{
protected:
    // The order matters: the API is chosen before the connection makes its view, and the device
    // switch is set before the Metal renderer starts. A failed assertion here skips the test body,
    // but TearDown still runs, possibly with no screen or connection.
    void SetUp() override
    {
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIMetal);
        QuarnRenderingView::InitializeForAPI(kQuarnRenderingAPIMetal);
        // Reads the flag only at this point, so a derived fixture has to change it before calling
        // this SetUp.
        MetalSetSystemDefaultDeviceAllowed(m_DeviceAllowed);
        InitRenderingMTL();
        m_Screen = ConnectScreen(kSystemWidth, kSystemHeight, 2.0f);
        ASSERT_NE(m_Screen, nullptr);
        m_Connection = DisplayManager::Instance().GetDisplay(m_Screen);
        ASSERT_NE(m_Connection, nullptr);
        m_Connection->CreateView(true);
    }

    void TearDown() override
    {
        // Closes a command buffer that a test left open, as the one with textureless drawables
        // does, or one that stopped at a failed assertion in mid-frame.
        MetalCommitCurrentCommandBuffer();
        // The fixture gives up its reference before the screen is disconnected, so it does not
        // hold the connection beyond its screen.
        m_Connection.reset();
        if (m_Screen != nullptr)
            DisconnectScreen(m_Screen);
        // These settings outlive the fixture. They are put back to fixed values, no device and
        // GLES 3, not to whatever was found in SetUp.
        MetalSetSystemDefaultDeviceAllowed(false);
        QuarnRenderingView::InitializeForAPI(kQuarnRenderingAPIOpenGLES3);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }

    // Without a destroy in between, the connection updates the same record, so a pointer from an
    // earlier call stays usable. After DestroyRenderingSurface, take the pointer returned here
    // instead.
    QuarnDisplaySurfaceMTL* Recreate(const RenderingSurfaceParams& params)
    {
        m_Connection->RecreateSurface(params);
        return m_Connection->GetSurfaceMTL();
    }

    /// One frame as the frame driver runs it, up to (not including) the commit.
    void RunFrameUpToCommit(QuarnDisplaySurfaceMTL* surface)
    {
        // The command buffer has to be open before the present, which otherwise shows nothing and
        // logs an error. A failure here leaves only this helper; the calling test goes on, so
        // tests check the drawable themselves.
        ASSERT_TRUE(MetalBeginCommandBuffer(surface->commandQueue));
        DisplayManager::Instance().StartFrameRendering();
    }

    bool m_DeviceAllowed = true;
    Screen* m_Screen = nullptr;
    std::shared_ptr<DisplayConnection> m_Connection;
};

// Names a texture by its role in the frame, both for what the engine draws into and for where that
// resolves. For 4 samples at 120 x 60 the engine draws into Multisampled, that resolves into
// Target, and the present copies Target to the drawable.
enum class Into
{
    Drawable,
    Multisampled,
    Target
};

// Which textures a request builds, what the engine renders into, and where that resolves, before and after
// the frame binds its drawable.
TEST_F(MetalSurfaces, EachRequestBuildsItsTexturesAndTheEngineRecordsOverThem)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        int targetWidth; // 0: no target texture
        int multisampled; // samples of the multisampled texture, 0: none
        Into renders;
        Into resolves; // Drawable with no multisampled texture: no resolve
        // 80 without sRGB and 81 with it. The layer, the drawable and the colour textures built
        // for the request must all have this one format.
        uint32_t format;
    };
    // Parameters run: samples, width, height, sRGB, depth and stencil disabled, texture cache.
    // Sizes of 0 and -1 both mean 200 x 100, and a sample count of 0 or 1 builds no multisampled
    // texture. The texture cache flag forces a target even at the system size, hence the width of
    // 200 in that row.
    const Case cases[] = {
        {"system size, one sample", {0, -1, -1, 0, 0, 0}, 0, 0, Into::Drawable, Into::Drawable, 80},
        {"render size 0 is the system size", {1, 0, 0, 0, 0, 0}, 0, 0, Into::Drawable, Into::Drawable, 80},
        {"multisampled at the system size", {4, -1, -1, 0, 0, 0}, 0, 4, Into::Multisampled, Into::Drawable, 80},
        {"another size", {0, 120, 60, 0, 0, 0}, 120, 0, Into::Target, Into::Drawable, 80},
        {"another size, multisampled", {4, 120, 60, 0, 0, 0}, 120, 4, Into::Multisampled, Into::Target, 80},
        {"texture cache at the system size", {0, -1, -1, 0, 0, 1}, 200, 0, Into::Target, Into::Drawable, 80},
        {"sRGB, another size, multisampled", {2, 120, 60, 1, 0, 0}, 120, 2, Into::Multisampled, Into::Target, 81},
        {"depth and stencil disabled", {0, -1, -1, 0, 1, 0}, 0, 0, Into::Drawable, Into::Drawable, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from no surface. Otherwise the recreation would be an update of the
        // previous case's record and could keep textures from it.
        m_Connection->DestroyRenderingSurface();
        QuarnDisplaySurfaceMTL* surface = Recreate(c.params);
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(surface->device, nullptr);
        EXPECT_EQ(surface->systemWidth, uint32_t(kSystemWidth));
        // The size the engine draws at: 120 for a 120 x 60 request, 200 when no target is built.
        // The multisampled, depth and stencil textures must follow it, not the drawable's size.
        const int width = c.targetWidth != 0 ? c.targetWidth : kSystemWidth;
        EXPECT_EQ(surface->targetWidth, uint32_t(width));
        EXPECT_EQ(surface->colorPixelFormat, c.format);
        EXPECT_EQ(surface->layer->GetPixelFormat(), c.format);
        EXPECT_EQ(surface->layer->GetDevice(), surface->device);
        // Metal lets a framebuffer-only drawable serve as a render attachment but not be read or
        // copied, so the layer has to allow more than that.
        EXPECT_FALSE(surface->layer->IsFramebufferOnly());

        // Only a target gives the shown buffer records of its own. Multisampling at the system
        // size does not, unlike in GLES, because the engine's colour record then resolves straight
        // into the drawable.
        if (c.targetWidth != 0)
        {
            ASSERT_NE(surface->targetColorTexture, nullptr);
            EXPECT_EQ(surface->targetColorTexture->GetWidth(), c.targetWidth);
            EXPECT_EQ(surface->targetColorTexture->GetPixelFormat(), c.format);
            EXPECT_EQ(surface->targetColorTexture->GetLabel(), "targetColorRT");
            ASSERT_NE(surface->systemColorBuffer, nullptr);
            ASSERT_NE(surface->systemDepthBuffer, nullptr);
            EXPECT_EQ(surface->systemColorBuffer->width, kSystemWidth);
            EXPECT_EQ(AsMetal(surface->systemColorBuffer)->texture, nullptr) << "unbacked until the frame starts";
        }
        else
        {
            EXPECT_EQ(surface->targetColorTexture, nullptr);
            EXPECT_EQ(surface->systemColorBuffer, nullptr);
            EXPECT_EQ(surface->systemDepthBuffer, nullptr);
        }
        if (c.multisampled != 0)
        {
            ASSERT_NE(surface->targetAAColorTexture, nullptr);
            EXPECT_EQ(surface->targetAAColorTexture->GetSampleCount(), c.multisampled);
            EXPECT_EQ(surface->targetAAColorTexture->GetTextureType(), uint32_t(kMetalTextureType2DMultisample));
            EXPECT_EQ(surface->targetAAColorTexture->GetWidth(), width);
            EXPECT_EQ(surface->targetAAColorTexture->GetPixelFormat(), c.format);
            EXPECT_EQ(surface->targetAAColorTexture->GetLabel(), "targetAAColorRT");
        }
        else
            EXPECT_EQ(surface->targetAAColorTexture, nullptr);
        // Metal needs the attachments of one pass to agree in sample count, so these follow the
        // colour texture: 4 samples beside a 4-sample colour, 1 where there is no multisampled
        // texture.
        for (const MetalTexture* texture : {surface->depthTexture, surface->stencilTexture})
        {
            ASSERT_NE(texture, nullptr) << "depth and stencil exist whatever the depth flag holds";
            EXPECT_EQ(texture->GetWidth(), width);
            EXPECT_EQ(texture->GetSampleCount(), c.multisampled != 0 ? c.multisampled : 1);
        }
        EXPECT_EQ(surface->depthTexture->GetPixelFormat(), uint32_t(kMetalPixelFormatDepth32Float));
        EXPECT_EQ(surface->stencilTexture->GetPixelFormat(), uint32_t(kMetalPixelFormatStencil8));
        // Depth and stencil are two textures, but the engine sees a single depth record that
        // carries both.
        const RenderSurfaceMetal* depth = AsMetal(surface->engineDepthBuffer);
        ASSERT_NE(depth, nullptr);
        EXPECT_EQ(depth->texture, surface->depthTexture);
        EXPECT_EQ(depth->stencilTexture, surface->stencilTexture);

        // The drawable is known only once the frame has started, so the colour record's texture
        // and resolve texture are compared after this call.
        RunFrameUpToCommit(surface);
        ASSERT_NE(surface->drawableTexture, nullptr);
        EXPECT_EQ(surface->drawableTexture->GetPixelFormat(), c.format);
        const RenderSurfaceMetal* color = AsMetal(surface->engineColorBuffer);
        ASSERT_NE(color, nullptr);
        const MetalTexture* renders = c.renders == Into::Drawable       ? surface->drawableTexture
                                      : c.renders == Into::Multisampled ? surface->targetAAColorTexture
                                                                        : surface->targetColorTexture;
        EXPECT_EQ(color->texture, renders);
        // Only a multisampled texture resolves. At 4 samples and system size that goes to the
        // drawable, which can differ from frame to frame, so the record has to be given it at each
        // frame start.
        const MetalTexture* resolves = c.renders != Into::Multisampled ? nullptr
                                       : c.resolves == Into::Target    ? surface->targetColorTexture
                                                                       : surface->drawableTexture;
        EXPECT_EQ(color->resolveTexture, resolves);
        if (surface->systemColorBuffer != nullptr)
        {
            EXPECT_EQ(AsMetal(surface->systemColorBuffer)->texture, surface->drawableTexture);
        }
        // Ending the frame clears the surface's drawable fields, so the comparisons with
        // drawableTexture have to come before it. No present was made, and the commit below just
        // closes this case's command buffer.
        DisplayManager::Instance().EndFrameRendering();
        EXPECT_EQ(surface->drawable, nullptr);
        EXPECT_EQ(surface->drawableTexture, nullptr);
        MetalCommitCurrentCommandBuffer();
    }
}

// sRGB alone rebuilds no texture and no record, but the layer settings are applied again between frames, so
// the shown drawables change format while the target keeps its own; a size change rebuilds the textures and
// keeps the records the engine holds.
TEST_F(MetalSurfaces, AnSrgbChangeKeepsEveryTextureAndRecordButTheLayerFormatFollowsIt)
{
    // Samples and a size of its own together make the surface hold a target, a multisampled
    // texture and the system records, so there is something of each kind to compare by pointer.
    QuarnDisplaySurfaceMTL* surface = Recreate({4, 120, 60, 0, 0, 0});
    ASSERT_NE(surface, nullptr);
    MetalTexture* target = surface->targetColorTexture;
    MetalTexture* multisampled = surface->targetAAColorTexture;
    MetalTexture* depth = surface->depthTexture;
    RenderSurfaceBase* engineColor = surface->engineColorBuffer;
    RenderSurfaceBase* systemColor = surface->systemColorBuffer;

    // Only the sRGB value differs from the request above. The result is ignored because the
    // surface pointer still names the same record.
    Recreate({4, 120, 60, 1, 0, 0});
    EXPECT_EQ(surface->srgb, 1);
    EXPECT_EQ(surface->targetColorTexture, target);
    EXPECT_EQ(surface->targetAAColorTexture, multisampled);
    EXPECT_EQ(surface->depthTexture, depth);
    EXPECT_EQ(surface->engineColorBuffer, engineColor);
    EXPECT_EQ(surface->systemColorBuffer, systemColor);
    // Until the next rebuild the formats differ on purpose: the target stays linear while the
    // layer and the recorded format are already sRGB.
    EXPECT_EQ(target->GetPixelFormat(), uint32_t(kMetalPixelFormatBGRA8Unorm));
    EXPECT_EQ(surface->layer->GetPixelFormat(), uint32_t(kMetalPixelFormatBGRA8Unorm_sRGB));
    EXPECT_EQ(surface->colorPixelFormat, uint32_t(kMetalPixelFormatBGRA8Unorm_sRGB));

    // The request only notes the size; the present carries it out, even outside a frame. Samples
    // and sRGB carry over, so the textures built at 80 x 40 are still multisampled and now sRGB.
    m_Connection->RequestRenderingResolution(SizeF{80.0, 40.0});
    m_Connection->Present();
    EXPECT_EQ(m_Connection->GetRequestedRenderingSize().width, 80.0);
    ASSERT_NE(surface->targetColorTexture, nullptr);
    EXPECT_EQ(surface->targetColorTexture->GetWidth(), 80);
    EXPECT_EQ(surface->targetColorTexture->GetPixelFormat(), uint32_t(kMetalPixelFormatBGRA8Unorm_sRGB));
    EXPECT_EQ(surface->targetAAColorTexture->GetHeight(), 40);
    EXPECT_EQ(surface->depthTexture->GetWidth(), 80);
    EXPECT_EQ(surface->engineColorBuffer, engineColor) << "records are updated in place";
    EXPECT_EQ(surface->engineColorBuffer->width, 80);
}

// The present hands the frame's drawable to the command buffer, which shows it when committed; frames take
// drawables in turn and give them back at their end.
TEST_F(MetalSurfaces, APresentHandsTheDrawableToTheFramesCommandBuffer)
{
    QuarnDisplaySurfaceMTL* surface = Recreate({0, -1, -1, 0, 0, 0});
    ASSERT_NE(surface, nullptr);
    for (unsigned frame = 1; frame <= 4; ++frame)
    {
        RunFrameUpToCommit(surface);
        ASSERT_NE(surface->drawable, nullptr) << "frame " << frame;
        MetalTexture* shown = surface->drawableTexture;
        // Each frame writes its own number, 1 to 4, so a drawable left from an earlier frame would
        // fail the byte check. It is filled before the frame ends, because drawableTexture is null
        // afterwards.
        Fill(shown, uint8_t(frame));
        DisplayManager::Instance().Present();
        DisplayManager::Instance().EndFrameRendering();
        EXPECT_EQ(surface->layer->GetPresentCount(), frame - 1) << "nothing is shown before the commit";
        MetalCommitCurrentCommandBuffer();
        EXPECT_EQ(surface->layer->GetPresentCount(), frame);
        ASSERT_NE(surface->layer->GetLastPresentedTexture(), nullptr);
        EXPECT_TRUE(AllBytesAre(surface->layer->GetLastPresentedTexture(), uint8_t(frame)));
    }
    EXPECT_EQ(surface->commandQueue->GetCommittedBuffers(), 4u);

    // A present outside a frame's command buffer shows nothing, and says so.
    LogCapture log;
    // No command buffer is begun here, so the present has nothing to hand the drawable to. The
    // count stays at 4, and the one message must come from these three calls together.
    DisplayManager::Instance().StartFrameRendering();
    DisplayManager::Instance().Present();
    DisplayManager::Instance().EndFrameRendering();
    EXPECT_EQ(surface->layer->GetPresentCount(), 4u);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("no command buffer"), std::string::npos);
}

// With an off-screen target the present copies it into the drawable, also from the target a multisampled
// colour resolves into.
TEST_F(MetalSurfaces, TheFinalBlitCopiesTheTargetIntoTheShownDrawable)
{
    // The copy has to scale up by four from 50 x 25, down by half from 400 x 200, and not at all
    // for the texture cache target of 200 x 100. A uniform fill makes the expected bytes the same
    // whatever the scaling filter does.
    const RenderingSurfaceParams requests[] = {{0, 50, 25, 0, 0, 0}, {4, 400, 200, 0, 0, 0}, {0, -1, -1, 0, 0, 1}};
    for (const RenderingSurfaceParams& params : requests)
    {
        SCOPED_TRACE(params.renderWidth);
        m_Connection->DestroyRenderingSurface();
        QuarnDisplaySurfaceMTL* surface = Recreate(params);
        ASSERT_NE(surface->targetColorTexture, nullptr);
        RunFrameUpToCommit(surface);
        Fill(surface->targetColorTexture, 0x5A);
        if (surface->targetAAColorTexture != nullptr)
            Fill(surface->targetAAColorTexture, 0x11); // the blit reads the resolved texture, never this one
        // The layer and its drawables can carry 0x5A over from an earlier request, so the drawable
        // is cleared to make sure the value found comes from this copy.
        Fill(surface->drawableTexture, 0);
        m_Connection->Present();
        DisplayManager::Instance().EndFrameRendering();
        MetalCommitCurrentCommandBuffer();
        const MetalTexture* shown = surface->layer->GetLastPresentedTexture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->GetWidth(), kSystemWidth);
        EXPECT_TRUE(AllBytesAre(shown, 0x5A));
    }
}

// Sizes and sample counts the device cannot make are refused with a logged error; the surface stays usable,
// the engine then renders into the drawable, and frames go on.
TEST_F(MetalSurfaces, RequestsTheDeviceCannotMeetAreRefusedAndFramesGoOn)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        bool refused;
    };
    const Case cases[] = {
        {"width above the device's limit", {0, 20000, 50, 0, 0, 0}, true},
        {"both sides above the limit, multisampled", {4, 17000, 17000, 0, 0, 0}, true},
        {"negative sample count means none", {-3, -1, -1, 0, 0, 0}, false},
        {"one sample means none", {1, 120, 60, 0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Connection->DestroyRenderingSurface();
        // Capturing starts after the destroy, so the count covers the recreation alone.
        LogCapture log;
        QuarnDisplaySurfaceMTL* surface = Recreate(c.params);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(log.Count() != 0, c.refused);
        EXPECT_EQ(surface->targetAAColorTexture, nullptr);
        // A refusal drops the depth texture as well as the target, so no texture of the refused
        // size remains and the engine falls back to the drawable.
        if (c.refused)
        {
            EXPECT_EQ(surface->targetColorTexture, nullptr);
            EXPECT_EQ(surface->depthTexture, nullptr);
            EXPECT_NE(log.Messages()[0].find("could not be made"), std::string::npos);
        }
        const unsigned presented = surface->layer->GetPresentCount(); // the layer is the view's, kept across records
        RunFrameUpToCommit(surface);
        m_Connection->Present();
        DisplayManager::Instance().EndFrameRendering();
        MetalCommitCurrentCommandBuffer();
        EXPECT_EQ(surface->layer->GetPresentCount(), presented + 1);
        if (c.refused)
        {
            // The frame has ended and the surface has let go of the drawable, but the engine's
            // colour record still names its texture. That it equals the shown one proves the
            // engine drew directly into the drawable, with no copy.
            EXPECT_EQ(AsMetal(surface->engineColorBuffer)->texture, surface->layer->GetLastPresentedTexture());
        }
    }
}

// A drawable without a texture detaches the cameras that render into the display's engine records.
TEST_F(MetalSurfaces, ADrawableWithoutTextureDetachesTheDisplaysCameras)
{
    QuarnDisplaySurfaceMTL* surface = Recreate({0, -1, -1, 0, 0, 0});
    ASSERT_NE(surface, nullptr);
    CameraTargets camera;
    // The camera is pointed at the display's own engine records, which is what ties it to this
    // surface when the drawable fails.
    const CameraTargetTexture onDisplay{surface->engineColorBuffer, surface->engineDepthBuffer};
    camera.SetTargetTexture(&onDisplay);
    ASSERT_FALSE(camera.RendersToBackBuffer());
    // Has to be set before the frame starts, since that is when the layer hands out its drawable.
    surface->layer->SetDrawablesWithoutTexture(true);
    RunFrameUpToCommit(surface);
    EXPECT_NE(surface->drawable, nullptr);
    EXPECT_EQ(surface->drawableTexture, nullptr);
    EXPECT_TRUE(camera.RendersToBackBuffer());
    // A present with a drawable but no texture must get through too. The command buffer stays open
    // here and TearDown commits it.
    m_Connection->Present();
    DisplayManager::Instance().EndFrameRendering();
}

// Without a system device (the player's case) the surface holds no textures and frames show nothing, with
// no crash.
class MetalSurfacesWithoutDevice : public MetalSurfaces
{
protected:
    // The flag is cleared first because the base SetUp reads it while starting Metal.
    void SetUp() override
    {
        m_DeviceAllowed = false;
        MetalSurfaces::SetUp();
    }
};

TEST_F(MetalSurfacesWithoutDevice, FramesShowNothingAndNothingCrashes)
{
    LogCapture log;
    // With a device this request would build a target, a multisampled texture, and depth and
    // stencil, so their absence here is due to the device alone.
    QuarnDisplaySurfaceMTL* surface = Recreate({4, 120, 60, 0, 0, 0});
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->device, nullptr);
    EXPECT_EQ(surface->commandQueue, nullptr);
    EXPECT_EQ(surface->targetColorTexture, nullptr);
    EXPECT_EQ(surface->depthTexture, nullptr);
    EXPECT_NE(log.Count(), 0u);
    // The frame is started directly, since RunFrameUpToCommit would need a command queue and there
    // is none. The layer still exists and its present count can be read.
    DisplayManager::Instance().StartFrameRendering();
    EXPECT_EQ(surface->drawable, nullptr);
    m_Connection->Present();
    DisplayManager::Instance().EndFrameRendering();
    EXPECT_EQ(surface->layer->GetPresentCount(), 0u);
}
} // namespace
