// Framebuffer objects shared by attachment set, lazy binding of requested setups, load actions of surfaces
// whose contents are given up, surfaces destroyed while requested, bound or known to another context, frame
// starts, reloaded resources and debug labels.
#include <gtest/gtest.h>

#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

// Called directly and not through the dispatch table, so the answer comes from GL itself for
// whichever context is current, whatever the manager's cache holds. GL also answers false for a
// name that was generated but not bound yet.
extern "C" GLboolean glIsFramebuffer(GLuint framebuffer);

namespace
{
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const float kBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr int kRGBA8 = 0;
constexpr int kDepth24 = 2;

// Runs a whole device, so the tests go through requests, draws and destructions as a renderer
// would. Request an empty setup, which means the back buffer, before destroying a test's surfaces:
// destroying a requested surface logs a warning and switches targets by itself.
class FramebufferManagerGLES_ : public GLContextTest
{
protected:
    // The base class comes first because the device needs the context it sets up. A failed
    // assertion here makes gtest skip the test body, so the tests can use m_Device without
    // checking it.
    void SetUp() override
    {
        GLContextTest::SetUp();
        m_Device = StartTestDeviceGLES();
        ASSERT_NE(m_Device, nullptr);
    }
    void TearDown() override
    {
        StopTestDeviceGLES();
    }
    /// A render texture's colour surface (with a texture) and, unless `depthFormat` is 0, its depth surface.
    std::pair<RenderSurfaceHandle, RenderSurfaceHandle> MakeTarget(int size, int depthFormat = kDepth24,
                                                                   int samples = 1)
    {
        const TextureID texture = samples > 1 ? TextureID(0) : NextTextureID();
        RenderSurfaceHandle color =
            m_Device->CreateRenderColorSurface(texture, size, size, samples, 1, kTexDim2D, kRGBA8, 0);
        // A depthFormat of 0 still yields a handle with an object. That object carries
        // kSurfaceCreateFailed and can be passed to Setup, which is how the tests get a target
        // without depth.
        RenderSurfaceHandle depth =
            m_Device->CreateRenderDepthSurface(TextureID(0), size, size, samples, kTexDim2D, depthFormat, 0);
        return {color, depth};
    }
    // Equal arguments describe equal attachments, which is what lets a later request find an
    // earlier one's framebuffer; changing `mip` alone describes a different one.
    static RenderTargetSetup Setup(RenderSurfaceHandle color, RenderSurfaceHandle depth, int mip = 0)
    {
        RenderSurfaceBase* colors[1] = {color.object};
        return BuildRenderTargetSetup(1, colors, depth.object, mip, -1, 0);
    }
    // A request binds nothing by itself, so pending targets are applied first. What is then bound
    // at binding 0 is bound at binding 1 too, so that ReadPixel reads the requested target and not
    // whatever was left there.
    std::vector<uint8_t> Pixel(int x, int y)
    {
        m_Device->ApplyPendingTargets();
        GLDispatchGLES& dispatch = m_Device->GetDispatch();
        dispatch.BindFramebuffer(1, dispatch.GetFramebufferBinding(0));
        return ReadPixel(dispatch, x, y);
    }
    GfxDeviceGLES* m_Device = nullptr;
};

TEST_F(FramebufferManagerGLES_, SetupsWithTheSameSurfacesShareAFramebufferAndAnotherMipLevelGetsItsOwn)
{
    auto [color, depth] = MakeTarget(32);
    ASSERT_EQ(color.object->flags & kSurfaceCreateFailed, 0u);
    ASSERT_EQ(depth.object->flags & kSurfaceCreateFailed, 0u);
    // Counting starts once the surfaces exist, so the glGenFramebuffers calls counted below belong
    // to the setups alone.
    GLCallCounter counter(m_Device->GetDispatch().gl);
    m_Device->SetRenderTargets(Setup(color, depth));
    // The status check asks about the bound framebuffer, so the request has to be applied before
    // it.
    m_Device->ApplyPendingTargets();
    const GLuint first = m_Device->CurrentTargetFramebuffer();
    EXPECT_EQ(m_Device->GetDispatch().gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // The back buffer is requested in between so that the next request is a real change of target
    // and has to find its framebuffer in the cache.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->SetRenderTargets(Setup(color, depth));
    EXPECT_EQ(m_Device->CurrentTargetFramebuffer(), first);
    EXPECT_EQ(GLCallCounter::Count("glGenFramebuffers"), 1);

    // Nothing is applied or drawn after this request, yet the new framebuffer's name can be asked
    // for at once: creation does not wait for the bind.
    m_Device->SetRenderTargets(Setup(color, depth, 1));
    EXPECT_NE(m_Device->CurrentTargetFramebuffer(), first);
    EXPECT_EQ(GLCallCounter::Count("glGenFramebuffers"), 2);
    EXPECT_EQ(m_Device->GetFramebufferManager()->GetCachedFramebufferCount(), 2u);

    // With the back buffer requested, destroying the surfaces takes the plain path. Both cached
    // framebuffers use them, so the count drops from 2 to 0, and glIsFramebuffer confirms that the
    // GL object is deleted and not just forgotten.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ(m_Device->GetFramebufferManager()->GetCachedFramebufferCount(), 0u);
    EXPECT_EQ(glIsFramebuffer(first), GLboolean(GL_FALSE));
}

TEST_F(FramebufferManagerGLES_, ARequestIsBoundByTheNextDrawAndARepeatedOneCostsNoCall)
{
    auto [color, depth] = MakeTarget(16);
    const GLuint backBuffer = m_Device->GetFramebufferManager()->GetDefaultFramebuffer();
    m_Device->SetRenderTargets(Setup(color, depth));
    // The active surface is answered from the request, while the binding checked further down
    // still names the back buffer.
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object, color.object);
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->SetRenderTargets(Setup(color, depth));
        EXPECT_EQ(GLCallCounter::Total(), 0);
    }
    EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), backBuffer) << "nothing bound before a draw";
    // The draw hook turns the request into a bind and also sets the viewport to the whole 16x16
    // target.
    m_Device->BeforeDrawCall();
    EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), m_Device->CurrentTargetFramebuffer());
    EXPECT_EQ(m_Device->GetViewport(), (RectInt{0, 0, 16, 16}));
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

// A render texture drawn, left for the back buffer and bound again keeps its contents; one whose contents
// were discarded comes back cleared to opaque black. Targets without a depth surface take the same path.
TEST_F(FramebufferManagerGLES_, LoadActionsAreReadFromTheIncomingSetup)
{
    struct Case
    {
        // Zero makes the depth surface fail to be created, which gives the case without depth.
        int depthFormat;
        bool discard;
        std::vector<uint8_t> expected;
        // How many glClear calls are expected when the target comes back: one if its contents were
        // given up, none if they must be kept.
        int clears;
    };
    const Case cases[] = {
        {kDepth24, false, {255, 0, 0, 255}, 0},
        {kDepth24, true, {0, 0, 0, 255}, 1},
        {0, false, {255, 0, 0, 255}, 0},
        {0, true, {0, 0, 0, 255}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "depth format " << c.depthFormat << ", discard " << c.discard);
        auto [color, depth] = MakeTarget(8, c.depthFormat);
        // The failed depth surface is still handed to Setup below, so the device has to treat it
        // as an absent attachment.
        EXPECT_EQ((depth.object->flags & kSurfaceCreateFailed) != 0, c.depthFormat == 0);
        m_Device->SetRenderTargets(Setup(color, depth));
        m_Device->Clear(7, kRed, 1.0f, 0);
        m_Device->SetRenderTargets(RenderTargetSetup{});
        // Blue in the back buffer tells the targets apart: a pixel read from the wrong one would
        // be {0, 0, 255, 255}, which matches neither expected colour.
        m_Device->Clear(7, kBlue, 1.0f, 0);
        // The discard happens while the back buffer is the target, so the surface has to remember
        // it until a setup brings it back.
        if (c.discard)
            m_Device->DiscardContents(color);
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            m_Device->SetRenderTargets(Setup(color, depth));
            // The request alone does not bind, so the clear that replaces discarded contents is
            // counted only if the draw hook runs inside the counter's scope.
            m_Device->BeforeDrawCall();
            EXPECT_EQ(GLCallCounter::Count("glClear"), c.clears);
        }
        EXPECT_EQ(Pixel(3, 3), c.expected);
        m_Device->SetRenderTargets(RenderTargetSetup{});
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
}

// Destroying a surface the next draw would use falls back to the back buffer, whether or not it was bound.
TEST_F(FramebufferManagerGLES_, DestroyingARequestedSurfaceSwitchesToTheBackBuffer)
{
    for (bool bound : {false, true})
    {
        SCOPED_TRACE(bound ? "bound" : "requested only");
        auto [color, depth] = MakeTarget(8);
        m_Device->SetRenderTargets(Setup(color, depth));
        if (bound)
            m_Device->BeforeDrawCall();
        // The name is taken now because the request moves to the back buffer as soon as the
        // surface is destroyed.
        const GLuint dead = m_Device->CurrentTargetFramebuffer();
        LogCapture log;
        m_Device->DestroyRenderSurface(color);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Messages()[0], "RenderTexture warning: Destroying active render texture. Switching to main context.");
        const GLuint backBuffer = m_Device->GetFramebufferManager()->GetDefaultFramebuffer();
        // Checked before the next draw, since this switch cannot be lazy: GL drops the binding of
        // a framebuffer that is deleted while bound, and the cached binding would go on naming a
        // dead object.
        if (bound)
        {
            EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), backBuffer) << "no deleted name stays bound";
        }
        m_Device->BeforeDrawCall();
        EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), backBuffer);
        EXPECT_EQ(glIsFramebuffer(dead), GLboolean(GL_FALSE));
        EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object->backBuffer, 1);
        m_Device->DestroyRenderSurface(depth);
        EXPECT_EQ(log.Count(), 1u) << "the depth surface was no longer requested";
    }
}

TEST_F(FramebufferManagerGLES_, ASurfaceDestroyedUnderOneContextLeavesTheOthersFramebuffersUntilItIsCurrent)
{
    GLContext* main = GLContext::GetCurrent();
    ASSERT_NE(main, nullptr);
    // The second context shares with the first, so textures can be used from both. Framebuffer
    // objects are not shared between contexts in GL, hence one manager per context.
    GLContext* second = GLContext::Create(kGLContextAPIOpenGLES3, main);
    ASSERT_NE(second, nullptr);
    auto [color, depth] = MakeTarget(8);

    // The same surfaces rendered from both contexts: each has its own framebuffer object.
    m_Device->SetRenderTargets(Setup(color, depth));
    m_Device->BeforeDrawCall();
    // The context is made current in GL before the device is told. SetActiveContext may delete
    // framebuffers, and those calls must reach the context that owns them.
    ASSERT_TRUE(GLContext::SetCurrent(second));
    m_Device->SetActiveContext(second);
    // Kept because GetFramebufferManager answers for the active context, and this manager is
    // inspected later while the first one is active.
    FramebufferManagerGLES* secondManager = m_Device->GetFramebufferManager();
    m_Device->SetRenderTargets(Setup(color, depth));
    m_Device->BeforeDrawCall();
    const GLuint secondFramebuffer = m_Device->CurrentTargetFramebuffer();
    // The draw hook really binds the back buffer here, so the second context leaves its
    // framebuffer neither requested nor bound when the surfaces go.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->BeforeDrawCall();

    ASSERT_TRUE(GLContext::SetCurrent(main));
    m_Device->SetActiveContext(main);
    m_Device->SetRenderTargets(RenderTargetSetup{});
    {
        LogCapture log;
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
    // The active context's framebuffer goes at once. The other manager keeps its entry, because
    // its GL name can be deleted only while its own context is current.
    EXPECT_EQ(m_Device->GetFramebufferManager()->GetCachedFramebufferCount(), 0u);
    EXPECT_EQ(secondManager->GetCachedFramebufferCount(), 1u);

    ASSERT_TRUE(GLContext::SetCurrent(second));
    EXPECT_NE(glIsFramebuffer(secondFramebuffer), GLboolean(GL_FALSE)) << "framebuffer objects are per context";
    // Activating the context carries out the deletion that was put off: the count goes from 1 to 0
    // and the GL name dies with it.
    m_Device->SetActiveContext(second);
    EXPECT_EQ(secondManager->GetCachedFramebufferCount(), 0u);
    EXPECT_EQ(glIsFramebuffer(secondFramebuffer), GLboolean(GL_FALSE));

    // Back to the first context before the second is destroyed, so the device does not end up
    // active on a dead context at tear-down.
    ASSERT_TRUE(GLContext::SetCurrent(main));
    m_Device->SetActiveContext(main);
    GLContext::Destroy(second);
}
} // namespace

// A frame starts on the back buffer, whose old contents are cleared to opaque black by the first draw.
TEST_F(FramebufferManagerGLES_, AFrameStartsOnTheBackBufferWithItsContentsGivenUp)
{
    auto [color, depth] = MakeTarget(8);
    m_Device->SetRenderTargets(RenderTargetSetup{});
    // Blue is what the pixel check would find if the old contents survived the start of the frame.
    m_Device->Clear(7, kBlue, 1.0f, 0);
    // An off-screen target is requested so that the return to the back buffer can only come from
    // BeginFrame.
    m_Device->SetRenderTargets(Setup(color, depth));
    m_Device->BeginFrame();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object->backBuffer, 1);
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->BeforeDrawCall();
        EXPECT_EQ(GLCallCounter::Count("glClear"), 1);
    }
    EXPECT_EQ(Pixel(1, 1), (std::vector<uint8_t>{0, 0, 0, 255}));
    m_Device->EndFrame();
    EXPECT_FALSE(m_Device->IsInsideFrame());
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

// After the GL context's objects are gone, the requested target gets a framebuffer object of its own again.
TEST_F(FramebufferManagerGLES_, ReloadingResourcesForgetsTheFramebuffersAndTheRequestedTargetBuildsItsOwn)
{
    auto [color, depth] = MakeTarget(8);
    m_Device->SetRenderTargets(Setup(color, depth));
    m_Device->BeforeDrawCall();
    // The manager object itself outlives the reload; just its contents are replaced, so pointers
    // to it stay valid.
    FramebufferManagerGLES* manager = m_Device->GetFramebufferManager();
    const GLuint before = m_Device->CurrentTargetFramebuffer();
    ASSERT_EQ(manager->GetCachedFramebufferCount(), 1u);
    m_Device->ReloadResources();
    EXPECT_EQ(m_Device->GetFramebufferManager(), manager);
    EXPECT_EQ(manager->GetCachedFramebufferCount(), 1u) << "only the requested setup's framebuffer is built again";
    // The old object is not deleted by the reload, so GL cannot hand out its name again and the
    // two names must differ.
    EXPECT_NE(m_Device->CurrentTargetFramebuffer(), before);
    EXPECT_NE(m_Device->GetDynamicVBO(), nullptr);
    // No target is requested again after the reload: the clear has to reach the rebuilt
    // framebuffer through the request that was already there.
    m_Device->Clear(7, kRed, 1.0f, 0);
    EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), m_Device->CurrentTargetFramebuffer());
    EXPECT_EQ(Pixel(3, 3), (std::vector<uint8_t>{255, 0, 0, 255}));
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    m_Device->GetDispatch().gl.glDeleteFramebuffers(1, &before); // still alive: this context was not lost
}

// Framebuffer objects carry the debug label their attachments share, and none when the labels differ;
// buffers label their current GL buffer.
TEST_F(FramebufferManagerGLES_, DebugLabelsReachSurfacesBuffersAndFramebuffersWhoseAttachmentsShareOne)
{
    GLDispatchGLES& dispatch = m_Device->GetDispatch();
    if (!dispatch.GetCaps().gles.hasDebugLabels)
        GTEST_SKIP() << "no debug labels";
    for (bool same : {true, false})
    {
        SCOPED_TRACE(same ? "same labels" : "different labels");
        auto [color, depth] = MakeTarget(8);
        // Both surfaces are named before the setup is requested, so their labels are known when
        // the framebuffer is made from them.
        m_Device->SetRenderSurfaceName(color.object, "Shadow map");
        m_Device->SetRenderSurfaceName(depth.object, same ? "Shadow map" : "Other");
        m_Device->SetRenderTargets(Setup(color, depth));
        char label[128] = {};
        GLsizei length = 0;
        dispatch.GetObjectLabel(kGLLabelFramebuffer, m_Device->CurrentTargetFramebuffer(), sizeof(label), &length,
                                label);
        EXPECT_STREQ(label, same ? "Shadow map" : "");
        m_Device->SetRenderTargets(RenderTargetSetup{});
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
    GfxBuffer* buffer = m_Device->CreateVertexBuffer();
    // Space for 64 bytes is requested without contents before naming, so there is a GL buffer
    // whose label can be read back.
    m_Device->UpdateBuffer(buffer, 0, 0, 64, nullptr, 0);
    m_Device->SetBufferName(buffer, "Quad vertices");
    const DataBufferGLES* data = GetDrawBufferDataGLES(buffer);
    ASSERT_NE(data, nullptr);
    char label[128] = {};
    GLsizei length = 0;
    dispatch.GetObjectLabel(kGLLabelBuffer, data->GetBuffer(), sizeof(label), &length, label);
    EXPECT_STREQ(label, "Quad vertices");
    m_Device->DeleteBuffer(buffer);
}
