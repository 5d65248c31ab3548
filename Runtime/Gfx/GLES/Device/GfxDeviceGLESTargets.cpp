// The GL device's render targets: framebuffers of surface pairs, the pending target, the back buffer's
// records and the surfaces' teardown.
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/GLES/Surfaces/RenderSurfaceGLES.h"

namespace
{
RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// These formats keep depth and stencil in one renderbuffer, which then has to be attached at both
// points.
bool IsPackedDepthStencil(GLenum format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}
} // namespace

// The renderer check is what makes the downcast valid: a device that is not one of the three GL
// renderers gives null, as does a device not yet created.
GfxDeviceGLES* GetRealGfxDeviceGLES()
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetRealGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(&device);
}

size_t GfxDeviceGLES::GetRenderSurfaceRecordSize() const
{
    return sizeof(RenderSurfaceGLES);
}

// Colour index 0 is the only one served; others give an empty handle. With no active colour
// surface the back buffer's record is returned.
RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    if (index != 0)
        return RenderSurfaceHandle{};
    return m_ActiveColor != nullptr ? RenderSurfaceHandle{m_ActiveColor} : m_BackBufferColor;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return m_ActiveDepth != nullptr ? RenderSurfaceHandle{m_ActiveDepth} : m_BackBufferDepth;
}

// Finds or builds the framebuffer of a setup. It is kept on the colour surface, or on the depth
// surface when there is no colour, so a later call with that key returns it at once.
GLuint GfxDeviceGLES::FramebufferForTargets(const RenderTargetSetup& setup)
{
    RenderSurfaceGLES* color = setup.colorCount > 0 ? AsGLES(setup.color[0]) : nullptr;
    RenderSurfaceGLES* depth = AsGLES(setup.depth);
    RenderSurfaceGLES* key = color != nullptr ? color : depth;
    if (key == nullptr)
        return m_Contexts != nullptr ? m_Contexts->DefaultFramebuffer() : 0;
    if (key->framebuffer != 0)
        return key->framebuffer;
    const GLuint colorTexture = GLESSurfaceTextureName(color);
    const bool colorStorage = color != nullptr && (colorTexture != 0 || color->renderbuffer != 0);
    const bool depthStorage = depth != nullptr && depth->renderbuffer != 0;
    // With nothing to attach, the context's default framebuffer is used and nothing is stored on
    // the surface, so a later call looks at the storage again.
    if (!colorStorage && !depthStorage)
        return m_Contexts != nullptr ? m_Contexts->DefaultFramebuffer() : 0;

    GLuint framebuffer = 0;
    m_Dispatch.gl.glGenFramebuffers(1, &framebuffer);
    // The new framebuffer stays bound for drawing on return; BindTargets then binds the chosen
    // target through ApplyPendingTargets.
    m_Dispatch.BindFramebuffer(0, framebuffer);
    if (colorTexture != 0)
        m_Dispatch.gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
    else if (colorStorage)
        m_Dispatch.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                                color->renderbuffer);
    if (depthStorage)
    {
        m_Dispatch.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                                depth->renderbuffer);
        if (IsPackedDepthStencil(depth->format))
            m_Dispatch.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                    depth->renderbuffer);
    }
    key->framebuffer = framebuffer;
    // Marks the GL object as this surface's own, which is what lets DeleteRenderSurface delete it.
    key->ownsFramebuffer = 1;
    return framebuffer;
}

// Only records the targets. GL sees them when ApplyPendingTargets runs.
void GfxDeviceGLES::SetFramebufferTargets(const RenderTargetSetup& setup, GLuint framebuffer)
{
    m_ActiveColor = setup.colorCount > 0 ? setup.color[0] : nullptr;
    m_ActiveDepth = setup.depth;
    m_TargetFramebuffer = framebuffer;
}

void GfxDeviceGLES::ApplyPendingTargets()
{
    m_Dispatch.BindFramebuffer(0, CurrentTargetFramebuffer());
    // The viewport follows the colour surface, or the depth surface in a depth-only pass. With
    // neither, or with an empty size, it is left as it was.
    const RenderSurfaceBase* sized = m_ActiveColor != nullptr ? m_ActiveColor : m_ActiveDepth;
    if (sized != nullptr && sized->width > 0 && sized->height > 0)
        SetViewport(RectInt{0, 0, sized->width, sized->height});
}

void GfxDeviceGLES::BindTargets(const RenderTargetSetup& setup)
{
    SetFramebufferTargets(setup, FramebufferForTargets(setup));
    ApplyPendingTargets();
}

// The explicit target wins, then the framebuffer on the back buffer's colour record, then the
// context's default, or 0 without contexts.
GLuint GfxDeviceGLES::CurrentTargetFramebuffer() const
{
    if (m_TargetFramebuffer != 0)
        return m_TargetFramebuffer;
    if (const auto* back = static_cast<const RenderSurfaceGLES*>(m_BackBufferColor.object);
        back != nullptr && back->framebuffer != 0)
        return back->framebuffer;
    return m_Contexts != nullptr ? m_Contexts->DefaultFramebuffer() : 0;
}

// Switches only when the thread has a current GL context and it differs from the one the device's
// contexts hold as current.
void GfxDeviceGLES::UseCurrentContext()
{
    void* current = QuarnGetCurrentGLContext();
    if (m_Contexts != nullptr && current != nullptr && current != m_Contexts->CurrentContext())
        SetActiveContext(current);
}

void GfxDeviceGLES::DeleteFramebuffer(GLuint framebuffer)
{
    if (framebuffer == 0)
        return;
    // GL would turn a deleted binding into 0, which need not be this context's default
    // framebuffer, so both binding points are moved there first.
    for (int kind = 0; kind < 2; ++kind)
        if (m_Dispatch.GetFramebufferBinding(kind) == framebuffer)
            m_Dispatch.BindFramebuffer(kind, m_Contexts != nullptr ? m_Contexts->DefaultFramebuffer() : 0);
    // A stale name here would be bound again by the next ApplyPendingTargets.
    if (m_TargetFramebuffer == framebuffer)
        m_TargetFramebuffer = 0;
    m_Dispatch.gl.glDeleteFramebuffers(1, &framebuffer);
}

// Drops the surface's framebuffer and the device's references to it, but does not free the record;
// the caller does that afterwards. Null is ignored.
void GfxDeviceGLES::DeleteRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsGLES(surface);
    if (gles->ownsFramebuffer != 0)
        DeleteFramebuffer(gles->framebuffer);
    else if (m_TargetFramebuffer != 0 && m_TargetFramebuffer == gles->framebuffer &&
             (m_ActiveColor == surface || m_ActiveDepth == surface))
        m_TargetFramebuffer = 0;
    // Zeroing both fields makes a second call harmless: DeleteFramebuffer is not reached again.
    gles->framebuffer = 0;
    gles->ownsFramebuffer = 0;
    if (surface->textureID != 0 && (surface->flags & kSurfaceShellStorage) != 0)
        UnregisterNativeTexture(surface->textureID);
    if (m_ActiveColor == surface)
        m_ActiveColor = nullptr;
    if (m_ActiveDepth == surface)
        m_ActiveDepth = nullptr;
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    // The back buffer's framebuffers are not the surfaces' to delete, so ownership is cleared on
    // both records after the base class has taken them. Either record may be empty.
    for (RenderSurfaceHandle* record : {&m_BackBufferColor, &m_BackBufferDepth})
        if (record->object != nullptr)
            AsGLES(record->object)->ownsFramebuffer = 0;
    // Draws go to the new back buffer until a target is set.
    m_ActiveColor = nullptr;
    m_ActiveDepth = nullptr;
    m_TargetFramebuffer = 0;
}

void GfxDeviceGLES::PresentFramePlatform()
{
    ReportFrameStatistics(*this);
}
