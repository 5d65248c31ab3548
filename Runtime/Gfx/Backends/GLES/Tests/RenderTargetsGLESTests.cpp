// The GL device's surface records made from outside GL names: the framebuffer a pair renders through
// (registered or built), binds skipped through the cache, clears into the bound target, and a texture ID that
// follows the names a record is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

// Queries the dispatch table has no entry for, straight from the system's GL library.
extern "C" GLboolean glIsFramebuffer(GLuint framebuffer);
extern "C" GLboolean glIsTexture(GLuint texture);

namespace
{
// Fixture for surface records built over GL names that the test makes itself. The textures come
// from NewTexture and stay the fixture's; a record only refers to them, so destroying a record
// must leave them alive.
class RenderTargetsGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        m_Device = StartTestDeviceGLES();
        // The fatal check returns before m_Gl is taken from the device, so a failed start leaves
        // m_Gl null and m_Textures empty, and the loop in TearDown then touches neither.
        ASSERT_NE(m_Device, nullptr);
        m_Gl = &m_Device->GetDispatch().gl;
    }
    void TearDown() override
    {
        // Runs before the device is stopped, because m_Gl points into that device's dispatch
        // table.
        for (GLuint texture : m_Textures)
            m_Gl->glDeleteTextures(1, &texture);
        StopTestDeviceGLES();
    }
    GLuint NewTexture(int width, int height)
    {
        GLuint texture = 0;
        m_Gl->glGenTextures(1, &texture);
        m_Gl->glBindTexture(GL_TEXTURE_2D, texture);
        // The null data pointer allocates storage without filling it. A framebuffer needs that
        // storage to be complete; the contents stay undefined until something is cleared or drawn
        // into them.
        m_Gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        m_Gl->glBindTexture(GL_TEXTURE_2D, 0);
        m_Textures.push_back(texture);
        return texture;
    }
    // A null colour gives a colour count of 0, so the null array entry is not taken for a target.
    // A null depth is passed on as it is.
    RenderTargetSetup TargetsOf(RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        RenderSurfaceBase* colors[1] = {color};
        return BuildRenderTargetSetup(color != nullptr ? 1 : 0, colors, depth, 0, -1, 0);
    }
    GfxDeviceGLES* m_Device = nullptr;
    GLEntryPoints* m_Gl = nullptr;
    std::vector<GLuint> m_Textures;
};

TEST_F(RenderTargetsGLES, APairWithoutARegisteredFramebufferGetsABuiltOneThatTheClearFills)
{
    // The size matches the texture made on the next line and comes back below as the expected
    // viewport of 16 by 8.
    const RenderBufferDesc desc{16, 8, 1, 1, 1};
    RenderSurfaceBase* color = GLESRenderSurfaceFromNames(m_Device, nullptr, true, NewTexture(16, 8), 0, 0x8058, desc);
    RenderSurfaceBase* depth = GLESUnbackedSurface(m_Device, false, desc);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(color->textureID, 0);
    EXPECT_NE(color->flags & kSurfaceShellStorage, 0u);

    m_Device->SetRenderTargets(TargetsOf(color, depth));
    // Applied by hand so that the framebuffer can be inspected before any clear or draw.
    m_Device->ApplyPendingTargets();
    const GLuint built = m_Device->CurrentTargetFramebuffer();
    ASSERT_NE(built, 0u);
    EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), built);
    EXPECT_EQ(m_Gl->glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(m_Device->GetViewport(), (RectInt{0, 0, 16, 8}));
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->Clear(1, green, 1.0f, 0);
    // Binds the framebuffer for the readback instead of relying on what the clear left bound.
    // Pixel (15, 7) is the far corner of the 16 by 8 target, so a clear held to a smaller area
    // would miss it.
    m_Device->GetDispatch().BindFramebuffer(1, built);
    EXPECT_EQ(ReadPixel(m_Device->GetDispatch(), 15, 7), (std::vector<uint8_t>{0, 255, 0, 255}));

    {
        // The same target again binds nothing.
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->SetRenderTargets(TargetsOf(color, depth));
        EXPECT_EQ(GLCallCounter::Count("glBindFramebuffer"), 0);
        EXPECT_EQ(GLCallCounter::Count("glGenFramebuffers"), 0);
    }
    // Destroying the colour record deletes the framebuffer built for it and forgets its texture ID.
    const TextureID id = color->textureID;
    RenderSurfaceHandle colorHandle{color};
    RenderSurfaceHandle depthHandle{depth};
    m_Device->DestroyRenderSurface(colorHandle);
    m_Device->DestroyRenderSurface(depthHandle);
    // GL reports a name as a framebuffer only once it has been bound and until it is deleted. This
    // one was bound above, so false here means deleted, not merely unused.
    EXPECT_EQ(glIsFramebuffer(built), GLboolean(GL_FALSE));
    EXPECT_EQ(FindTextureRecord(id), nullptr);
    EXPECT_NE(glIsTexture(m_Textures[0]), GLboolean(GL_FALSE)) << "the texture name stays its owner's";
}

TEST_F(RenderTargetsGLES, ARegisteredFramebufferIsBoundAndTheTextureIDFollowsTheRecordsNames)
{
    const RenderBufferDesc desc{8, 8, 1, 64, 1};
    RenderSurfaceBase* color = GLESRenderSurfaceFromNames(m_Device, nullptr, true, NewTexture(8, 8), 0, 0x8058, desc);
    ASSERT_NE(color, nullptr);
    // The description asks for 64 samples. With a device maximum of 4 the record holds 4; with a
    // maximum of 0 it holds 1, as the count never drops below one.
    EXPECT_EQ(color->samples, std::max(1, m_Device->GetDispatch().GetCaps().gles.maxSamples))
        << "the sample count is clamped to the device's maximum";
    const TextureID id = color->textureID;

    GLuint registered = 0;
    // This framebuffer gets no attachments. The test checks only which name is bound, so it
    // neither clears nor asks for completeness.
    m_Gl->glGenFramebuffers(1, &registered);
    GLESRegisterSurfaceFramebuffer(color, nullptr, registered);
    m_Device->SetRenderTargets(TargetsOf(color, nullptr));
    m_Device->ApplyPendingTargets();
    EXPECT_EQ(m_Device->GetDispatch().GetFramebufferBinding(0), registered);

    // Another texture: the record keeps its ID, which now names the new texture.
    const GLuint second = NewTexture(8, 8);
    // Passing the existing record updates it in place and returns the same pointer, where null in
    // that argument made a new record above.
    EXPECT_EQ(GLESRenderSurfaceFromNames(m_Device, color, true, second, 0, 0x8058, desc), color);
    EXPECT_EQ(color->textureID, id);
    EXPECT_EQ(GLESSurfaceTextureName(color), second);
    // A renderbuffer instead: the ID no longer names a stale texture.
    GLuint renderbuffer = 0;
    m_Gl->glGenRenderbuffers(1, &renderbuffer);
    // With texture name 0 the record has nothing to sample, so its texture ID drops to 0 and the
    // map forgets the old one.
    GLESRenderSurfaceFromNames(m_Device, color, true, 0, renderbuffer, 0x8058, desc);
    EXPECT_EQ(color->textureID, 0);
    EXPECT_EQ(FindTextureRecord(id), nullptr);
    EXPECT_EQ(static_cast<RenderSurfaceGLES*>(color)->renderbuffer, renderbuffer);

    RenderSurfaceHandle handle{color};
    // The record goes first, while the names it refers to still exist. The renderbuffer and the
    // registered framebuffer were generated by the test, so the test deletes them.
    m_Device->DestroyRenderSurface(handle);
    m_Gl->glDeleteRenderbuffers(1, &renderbuffer);
    m_Gl->glDeleteFramebuffers(1, &registered);
}
} // namespace
