// The main display's GLES surface on the real context: what a recreation builds for each request, what it
// leaves in place, the pixels an engine clear puts on the screen through each path (also when GL gives the
// rebuilt buffers the names of the deleted ones), and the view's snapshot of the last frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Classes/Display/DisplayConnection.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Classes/Views/RenderingView.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"

namespace
{
const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* record)
{
    return static_cast<const RenderSurfaceGLES*>(record);
}

using GlesSurface = ShellSurfaceTest;

TEST_F(GlesSurface, EachRequestBuildsTheBuffersItNeeds)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        uint32_t targetWidth;
        uint32_t targetHeight;
        bool targetTexture;
        bool multisampled;
        bool depth;
    };
    const Case cases[] = {
        {"render size 0: the system size", {0, 0, 0, 0, 0, 0}, 1136, 640, false, false, true},
        {"negative size: the system size", {0, -1, -5, 0, 0, 0}, 1136, 640, false, false, true},
        {"equal size given", {0, 1136, 640, 0, 0, 0}, 1136, 640, false, false, true},
        {"smaller target", {0, 568, 320, 0, 0, 0}, 568, 320, true, false, true},
        {"smaller target, 4 samples", {4, 568, 320, 0, 0, 0}, 568, 320, true, true, true},
        {"system size, 4 samples", {4, 0, 0, 0, 0, 0}, 1136, 640, false, true, true},
        {"no depth or stencil", {0, 0, 0, 0, 1, 0}, 1136, 640, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QuarnDisplaySurfaceGLES* s = Recreate(c.params);
        EXPECT_EQ(s->systemWidth, 1136u);
        EXPECT_EQ(s->systemHeight, 640u);
        EXPECT_EQ(s->targetWidth, c.targetWidth);
        EXPECT_EQ(s->targetHeight, c.targetHeight);
        EXPECT_NE(s->systemFramebuffer, 0u);
        EXPECT_EQ(s->targetColorTexture != 0, c.targetTexture);
        EXPECT_EQ(s->targetFramebuffer != 0, c.targetTexture);
        EXPECT_EQ(s->msaaFramebuffer != 0, c.multisampled);
        EXPECT_EQ(s->depthRenderbuffer != 0, c.depth);
        ASSERT_NE(s->engineColorBuffer, nullptr);
        ASSERT_NE(s->engineDepthBuffer, nullptr);
        EXPECT_EQ(s->engineColorBuffer->width, int32_t(c.targetWidth));
        EXPECT_EQ(s->engineColorBuffer->samples, c.multisampled ? 4 : 1);
        // The engine renders into the multisampled buffer, else the target texture, else the layer's buffer.
        const RenderSurfaceGLES* color = AsGLES(s->engineColorBuffer);
        const GLuint expectedName = c.multisampled    ? s->msaaColorRenderbuffer
                                    : c.targetTexture ? s->targetColorTexture
                                                      : s->systemColorRenderbuffer;
        EXPECT_EQ(c.targetTexture && !c.multisampled ? GLESSurfaceTextureName(color) : color->renderbuffer,
                  expectedName);
        // The shown buffer has records of its own only when the engine renders off-screen.
        const bool offScreen = c.multisampled || c.targetTexture;
        EXPECT_EQ(s->systemColorBuffer != nullptr, offScreen);
        EXPECT_EQ(s->systemDepthBuffer != nullptr, offScreen);
        EXPECT_EQ(s->resolvedTargetBuffer != nullptr, c.multisampled && c.targetTexture);
        if (s->resolvedTargetBuffer != nullptr)
        {
            EXPECT_EQ(GLESSurfaceTextureName(s->resolvedTargetBuffer), s->targetColorTexture);
        }
        // Without depth the engine still gets a depth record, unbacked.
        const RenderSurfaceGLES* depth = AsGLES(s->engineDepthBuffer);
        EXPECT_EQ(depth->renderbuffer, c.depth ? s->depthRenderbuffer : 0u);
        EXPECT_EQ(s->engineDepthBuffer->textureID, 0);
    }
}

TEST_F(GlesSurface, AnSRGBChangeAloneRecreatesNothingButASizeChangeDoes)
{
    const QuarnDisplaySurfaceGLES* s = Recreate({4, 568, 320, 0, 0, 0});
    const QuarnDisplaySurfaceGLES before = *s;
    const GLuint targetName = GLESSurfaceTextureName(s->engineColorBuffer);

    Recreate({4, 568, 320, 1, 0, 0});
    EXPECT_EQ(s->srgb, 1);
    for (auto member : {&QuarnDisplaySurfaceGLES::systemFramebuffer, &QuarnDisplaySurfaceGLES::systemColorRenderbuffer,
                        &QuarnDisplaySurfaceGLES::targetFramebuffer, &QuarnDisplaySurfaceGLES::targetColorTexture,
                        &QuarnDisplaySurfaceGLES::msaaFramebuffer, &QuarnDisplaySurfaceGLES::msaaColorRenderbuffer,
                        &QuarnDisplaySurfaceGLES::depthRenderbuffer})
        EXPECT_EQ(s->*member, before.*member);
    EXPECT_EQ(s->engineColorBuffer, before.engineColorBuffer);
    EXPECT_EQ(s->systemColorBuffer, before.systemColorBuffer);
    EXPECT_EQ(s->resolvedTargetBuffer, before.resolvedTargetBuffer);
    EXPECT_EQ(GLESSurfaceTextureName(s->engineColorBuffer), targetName);

    // Another target size rebuilds the target, and the engine's record is updated in place.
    Recreate({4, 284, 160, 1, 0, 0});
    EXPECT_EQ(s->targetWidth, 284u);
    EXPECT_EQ(s->engineColorBuffer, before.engineColorBuffer);
    EXPECT_EQ(s->engineColorBuffer->width, 284);
    EXPECT_EQ(s->systemFramebuffer, before.systemFramebuffer) << "the shown buffer keeps its size";
}

// A recreation that finds the main screen at another size tells the camera registry, whose on-screen cameras
// then take the new aspect; one at the same size (another target, sRGB) does not.
TEST_F(GlesSurface, TheCamerasHearOfAChangedScreenSizeOnly)
{
    static std::vector<InstanceID> told;
    told.clear();
    const CameraRegistryHooks saved = CameraRegistry::GetHooks();
    static const CameraRegistryHooks hooks{
        [](InstanceID camera, float& depth, bool& offScreen) {
            depth = 0.0f;
            offScreen = camera == 3;
            return true;
        },
        [](InstanceID camera) { told.push_back(camera); }};
    CameraRegistry::SetHooks(&hooks);
    CameraRegistry& registry = GetCameraRegistry();
    for (InstanceID camera : {1, 2, 3})
        registry.AddCamera(camera);

    Recreate({0, 0, 0, 0, 0, 0});
    told.clear();
    Recreate({0, 568, 320, 1, 0, 0});
    EXPECT_TRUE(told.empty()) << "the screen kept its size";
    m_View->SetBounds(320.0f, 568.0f);
    Recreate({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(told, (std::vector<InstanceID>{1, 2})) << "the on-screen cameras, in their order";
    Recreate({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(told.size(), 2u);

    for (InstanceID camera : {1, 2, 3})
        registry.RemoveCamera(camera);
    CameraRegistry::SetHooks(&saved);
}

TEST_F(GlesSurface, AnEngineClearReachesTheFrameWithItsColourOnEveryPath)
{
    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
    };
    const Case cases[] = {
        {"into the layer's buffer", {0, 0, 0, 0, 0, 0}},
        {"final blit from a smaller target", {0, 568, 320, 0, 0, 0}},
        {"resolve into a smaller target, then the final blit", {4, 284, 160, 0, 0, 0}},
        {"resolve into the layer's buffer", {4, 0, 0, 0, 0, 0}},
    };
    const float kColors[][4] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 1.0f, 1.0f}, {0.25f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float* color = kColors[index++];
        Recreate(c.params);
        ClearEngineColor(color);
        const int framesBefore = m_Sink.frames;
        PresentMain();
        ASSERT_EQ(m_Sink.frames, framesBefore + 1);
        ASSERT_EQ(m_Sink.width, 1136);
        ASSERT_EQ(m_Sink.height, 640);
        int wrong = 0;
        for (size_t i = 0; i < m_Sink.pixels.size(); i += 4)
            for (int channel = 0; channel < 4; ++channel)
                if (std::abs(int(m_Sink.pixels[i + size_t(channel)]) - int(color[channel] * 255.0f + 0.5f)) > 2)
                {
                    ++wrong;
                    break;
                }
        EXPECT_EQ(wrong, 0) << "first pixel " << int(m_Sink.pixels[0]) << "," << int(m_Sink.pixels[1]) << ","
                            << int(m_Sink.pixels[2]) << "," << int(m_Sink.pixels[3]);
    }
}
} // namespace

namespace
{
TEST_F(GlesSurface, AResolutionRequestWaitsForTheNextPresentAndReportsWhatItGot)
{
    const QuarnDisplaySurfaceGLES* s = Recreate({0, 0, 0, 0, 1, 0});
    m_Main->RequestRenderingResolution(SizeF{568.9, 320.2});
    EXPECT_TRUE(m_Main->NeedsRecreateSurface());
    EXPECT_EQ(s->targetWidth, 1136u) << "nothing changes before the present";
    PresentMain();
    EXPECT_FALSE(m_Main->NeedsRecreateSurface());
    EXPECT_EQ(s->targetWidth, 568u);
    EXPECT_EQ(s->targetHeight, 320u);
    EXPECT_EQ(s->disableDepthAndStencil, 1) << "the record's other settings are kept";
    EXPECT_EQ(s->depthRenderbuffer, 0u);
    EXPECT_EQ(m_Main->GetRequestedRenderingSize().width, 568.0);
    EXPECT_EQ(m_Main->GetRequestedRenderingSize().height, 320.0);
}
} // namespace

namespace
{
TEST_F(GlesSurface, ASnapshotShowsTheLastPresentedFrameTheWayTheScreenShowedIt)
{
    EXPECT_TRUE(m_View->SnapshotView()->GetImage().pixels.empty()) << "nothing was shown yet";
    Recreate(RenderingSurfaceParams{});
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    ClearEngineColor(red);
    {
        // The lower half blue, so the rows' order shows.
        QuarnDisplaySurfaceGLES* surface = m_Main->GetSurfaceGLES();
        GLContextScope scope(surface);
        QuarnBindRenderTarget(surface->engineColorBuffer, surface->engineDepthBuffer);
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        m_Device->SetScissorRect(RectInt{0, 0, 1136, 320});
        m_Device->Clear(1, blue, 1.0f, 0);
        m_Device->DisableScissor();
    }
    PresentMain();
    const std::unique_ptr<ShellView> first = m_View->SnapshotView();
    const ShellImage& image = first->GetImage();
    ASSERT_EQ(image.width, 1136);
    ASSERT_EQ(image.height, 640);
    EXPECT_EQ(first->GetBoundsWidth(), 568.0f);
    EXPECT_TRUE(image.pixels == m_Sink.pixels) << "the snapshot is the frame the sink got";
    EXPECT_EQ(image.pixels[0], 255) << "red on top";
    EXPECT_EQ(image.pixels[image.pixels.size() - 2], 255) << "blue below";

    // The next frame leaves the first snapshot as it was.
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    ClearEngineColor(green);
    PresentMain();
    EXPECT_EQ(first->GetImage().pixels[0], 255);
    const std::unique_ptr<ShellView> second = m_View->SnapshotView();
    ASSERT_EQ(second->GetImage().pixels.size(), image.pixels.size());
    EXPECT_EQ(second->GetImage().pixels[0], 0);
    EXPECT_EQ(second->GetImage().pixels[1], 255);
}
} // namespace

namespace gles_surface_names
{
// Mesa gives a deleted name to the next object only when asked to; asked before the program's GL context is
// made, every test here runs with names reused as soon as they are free.
[[maybe_unused]] const bool kNamesReused = setenv("force_gl_names_reuse", "true", 0) == 0;
} // namespace gles_surface_names

namespace
{
/// Pixels of the last frame more than 2 away from the colour in any channel.
int WrongPixels(const std::vector<uint8_t>& pixels, const float color[4])
{
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        for (int channel = 0; channel < 4; ++channel)
            if (std::abs(int(pixels[i + size_t(channel)]) - int(color[channel] * 255.0f + 0.5f)) > 2)
            {
                ++wrong;
                break;
            }
    return wrong;
}

// GL gives a deleted name to the next object it makes, so a rebuilt buffer often has its predecessor's name:
// the device must not take the new object for the old one it still remembers.
TEST_F(GlesSurface, RebuiltBuffersPresentTheirFrameWhenGLReusesTheNames)
{
    struct Step
    {
        const char* name;
        RenderingSurfaceParams params;
        bool destroyFirst;
    };
    const Step steps[] = {
        {"smaller target", {0, 568, 320, 0, 0, 0}, false},
        {"another target size", {0, 284, 160, 0, 0, 0}, false},
        {"the same again after the surface was destroyed", {0, 284, 160, 0, 0, 0}, true},
        {"the layer's buffer after the surface was destroyed", {0, 0, 0, 0, 0, 0}, true},
        {"a smaller target again", {0, 568, 320, 0, 0, 0}, false},
        {"4 samples", {4, 568, 320, 0, 0, 0}, false},
        {"4 samples after the surface was destroyed", {4, 568, 320, 0, 0, 0}, true},
    };
    const float kColors[][4] = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f},
                                {1.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f},
                                {0.5f, 0.5f, 0.5f, 1.0f}};
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        const float* color = kColors[index++];
        if (step.destroyFirst)
            m_Main->DestroyRenderingSurface();
        Recreate(step.params);
        ClearEngineColor(color);
        PresentMain();
        ASSERT_EQ(m_Sink.width, 1136);
        EXPECT_EQ(WrongPixels(m_Sink.pixels, color), 0)
            << "first pixel " << int(m_Sink.pixels[0]) << "," << int(m_Sink.pixels[1]) << ","
            << int(m_Sink.pixels[2]) << "," << int(m_Sink.pixels[3]);
    }
}
} // namespace
