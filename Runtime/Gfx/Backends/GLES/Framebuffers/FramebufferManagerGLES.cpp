/*
 * Binds render-target setups to GL framebuffer objects, which are built on demand and cached by
 * key. SetRequestedSetup records a target and finds its framebuffer; ApplyPendingSetup later binds
 * it, issues viewport and scissor, and clears contents that are not to be loaded. Clear and
 * ResolveDepthIntoTexture apply the pending setup themselves. Store actions are used up when a
 * setup is left, load actions when one is applied. Destroying a surface also deletes the cached
 * framebuffers that hold its GL names.
 */
#include "Runtime/Gfx/Backends/GLES/Framebuffers/FramebufferManagerGLES.h"

#include <cstring>

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLContextMapGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

namespace
{
RenderSurfaceGLES* AsGLESSurface(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

// The backBuffer mark is what makes GetFramebuffer return the default framebuffer for this record.
// Its size is filled in by InitDefaultSetup.
void ResetDefaultRecord(RenderSurfaceGLES& record, bool color)
{
    record = RenderSurfaceGLES{};
    record.samples = 1;
    record.depth = 1;
    record.dim = kTexDim2D;
    record.colorSurface = color ? 1 : 0;
    record.backBuffer = 1;
}

bool SameRect(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool FormatHasStencil(const GLDispatchGLES& dispatch, const RenderSurfaceGLES& surface)
{
    if (surface.formatRow != 0 && surface.formatRow < uint32_t(kGLFormatCount))
        return (dispatch.GetEnumTables().formats[surface.formatRow].flags & kGLFormatStencil) != 0;
    return surface.format == GL_DEPTH24_STENCIL8 || surface.format == GL_DEPTH32F_STENCIL8;
}

/// The load action a setup's slot carries: the setup's own entry or the surface's byte.
bool LoadsDontCare(uint8_t setupAction, const RenderSurfaceBase* surface)
{
    return setupAction == kSurfaceLoadDontCare || (surface != nullptr && surface->loadAction == kSurfaceLoadDontCare);
}
} // namespace

bool SetupUsesSurface(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return false;
    for (int i = 0; i < setup.colorCount && i < kMaxColorSurfaces; ++i)
        if (setup.color[i] == surface)
            return true;
    return setup.depth == surface;
}

FramebufferManagerGLES::FramebufferManagerGLES(GLDispatchGLES& dispatch) : m_Dispatch(dispatch)
{
    ResetDefaultRecord(m_DefaultColor, true);
    ResetDefaultRecord(m_DefaultDepth, false);
}

// The default setup points at the manager's own two records, so the manager must stay at one
// address. The framebuffer name is stored as given and need not be 0.
void FramebufferManagerGLES::InitDefaultSetup(GLuint framebuffer, int width, int height)
{
    ResetDefaultRecord(m_DefaultColor, true);
    ResetDefaultRecord(m_DefaultDepth, false);
    for (RenderSurfaceGLES* record : {&m_DefaultColor, &m_DefaultDepth})
    {
        record->width = width;
        record->height = height;
    }
    m_Default = RenderTargetSetup{};
    m_Default.color[0] = &m_DefaultColor;
    m_Default.depth = &m_DefaultDepth;
    m_Default.colorCount = 1;
    m_DefaultFramebuffer = framebuffer;
    m_Requested = m_Default;
    m_Active = m_Default;
    m_RequestedFramebuffer = framebuffer;
    m_ActiveFramebuffer = framebuffer;
    m_RequestedViewport = m_RequestedScissor = RectInt{0, 0, width, height};
    m_Applied = false;
}

const RenderTargetSetup& FramebufferManagerGLES::GetSetup(Which which) const
{
    return which == kDefault ? m_Default : (which == kRequested ? m_Requested : m_Active);
}

// Looks for a ready name before building one. The first real surface, colour 0 or else depth,
// decides: a framebuffer it carries but does not own wins, then the back buffer mark, then the
// cache. A setup with no attachments gets the default framebuffer, so no empty object is built.
GLuint FramebufferManagerGLES::GetFramebuffer(const RenderTargetSetup& setup)
{
    RenderSurfaceGLES* first = setup.colorCount > 0 ? AsGLESSurface(setup.color[0]) : nullptr;
    if (first == nullptr || IsPlaceholderSurface(first))
        first = IsPlaceholderSurface(setup.depth) ? first : AsGLESSurface(setup.depth);
    if (first != nullptr)
    {
        // The shell renders its own surfaces through framebuffers it made.
        if (first->framebuffer != 0 && first->ownsFramebuffer == 0)
            return first->framebuffer;
        if (first->backBuffer != 0)
            return m_DefaultFramebuffer;
    }
    const FramebufferKeyGLES key = MakeFramebufferKey(setup);
    if (key.colorCount == 0 && key.hasDepth == 0)
        return m_DefaultFramebuffer;
    if (auto found = m_Cache.find(key); found != m_Cache.end())
        return found->second;
    const GLuint framebuffer = BuildFramebuffer(setup);
    m_Cache.emplace(key, framebuffer);
    return framebuffer;
}

// Attaches the surfaces while the new object holds the draw binding, then restores the earlier
// one, so a build leaves the draw binding as it was. GetFramebuffer stores the name in the cache.
GLuint FramebufferManagerGLES::BuildFramebuffer(const RenderTargetSetup& setup)
{
    const GLEntryPoints& gl = m_Dispatch.gl;
    const GraphicsCaps& caps = m_Dispatch.GetCaps();
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    const GLuint previous = m_Dispatch.GetFramebufferBinding(0);
    m_Dispatch.BindFramebuffer(0, framebuffer);

    const int count = std::clamp(setup.colorCount, 0, kMaxColorSurfaces);
    GLenum drawBuffers[kMaxColorSurfaces] = {};
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceGLES* surface = AsGLESSurface(setup.color[i]);
        // An empty slot gets GL_NONE so that the others keep their index: with the middle one of
        // three empty, the list is attachment 0, none, attachment 2.
        drawBuffers[i] = IsPlaceholderSurface(surface) ? GL_NONE : GLenum(GL_COLOR_ATTACHMENT0 + i);
        if (IsPlaceholderSurface(surface))
            continue;
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        const GLuint texture = GLESSurfaceTextureName(surface);
        if (texture == 0)
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface->renderbuffer);
            continue;
        }
        int level = setup.mipLevel;
        if (level != 0 && !caps.gles.hasRenderToMipLevels)
        {
            LogMessageAt("Warning: Rendering to mipmap levels other than zero is not supported on this device", __LINE__,
                         kLogModeScriptingWarning);
            level = 0;
        }
        // The six face targets have consecutive values from positive X, so face 3 gives negative
        // Y; the clamp turns -1 into face 0 and 9 into face 5.
        if (surface->dim == kTexDimCube)
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment,
                                      GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(setup.cubemapFace, 0, 5)),
                                      texture, level);
        else
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, level);
    }
    if (!IsPlaceholderSurface(setup.depth))
    {
        RenderSurfaceGLES* depth = AsGLESSurface(setup.depth);
        // Stencil comes from a separate renderbuffer if there is one, or else from the depth
        // storage itself. With renderbuffer 7 and no stencil renderbuffer, 7 is attached twice;
        // with stencil renderbuffer 9, stencil gets 9. Without stencil, name 0 leaves that point
        // empty.
        const bool hasStencil = FormatHasStencil(m_Dispatch, *depth);
        const GLuint texture = GLESSurfaceTextureName(depth);
        if (texture != 0)
        {
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            if (hasStencil && depth->stencilRenderbuffer != 0)
                gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                             depth->stencilRenderbuffer);
            else
                gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, hasStencil ? texture : 0,
                                          0);
        }
        else
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            const GLuint stencil =
                hasStencil ? (depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer) : 0;
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }
    // A new framebuffer object already draws to colour attachment 0, so a single colour needs no
    // call. Several colours need the list, and a depth-only object needs GL_NONE so that it draws
    // to no missing colour attachment.
    if (count > 1 && gl.glDrawBuffers != nullptr)
        gl.glDrawBuffers(count, drawBuffers);
    else if (count == 0 && gl.glDrawBuffers != nullptr)
    {
        const GLenum none = GL_NONE;
        gl.glDrawBuffers(1, &none);
    }
    if (caps.gles.hasDebugLabels)
        LabelLikeAttachments(framebuffer, setup);
    m_Dispatch.BindFramebuffer(0, previous);
    return framebuffer;
}

// Gives the framebuffer the label that its attachments share. Labels are read back and compared
// with the first one: colour and depth both named Shadow give Shadow, while one differing label
// leaves the framebuffer unlabelled.
void FramebufferManagerGLES::LabelLikeAttachments(GLuint framebuffer, const RenderTargetSetup& setup)
{
    RenderSurfaceBase* attachments[kMaxColorSurfaces + 1];
    int count = 0;
    for (int i = 0; i < std::clamp(setup.colorCount, 0, kMaxColorSurfaces); ++i)
        if (!IsPlaceholderSurface(setup.color[i]))
            attachments[count++] = setup.color[i];
    if (!IsPlaceholderSurface(setup.depth))
        attachments[count++] = setup.depth;
    char first[128] = {};
    for (int i = 0; i < count; ++i)
    {
        char label[128] = {};
        GLsizei length = 0;
        const GLuint texture = GLESSurfaceTextureName(attachments[i]);
        if (texture != 0)
            m_Dispatch.GetObjectLabel(kGLLabelTexture, texture, sizeof(label), &length, label);
        else
            m_Dispatch.GetObjectLabel(kGLLabelRenderbuffer, AsGLESSurface(attachments[i])->renderbuffer, sizeof(label),
                                      &length, label);
        label[sizeof(label) - 1] = 0;
        if (i == 0)
            std::memcpy(first, label, sizeof(first));
        else if (std::strcmp(first, label) != 0)
            return;
    }
    if (count > 0)
        m_Dispatch.SetObjectLabel(kGLLabelFramebuffer, framebuffer, 0, first);
}

// Records the setup and returns its framebuffer, but leaves the binding to ApplyPendingSetup or
// MakeActive. The order matters: the discards need the old m_Requested and the old framebuffer
// still bound, so they come before the new setup is stored.
GLuint FramebufferManagerGLES::SetRequestedSetup(const RenderTargetSetup& setup)
{
    // Outgoing surfaces whose contents are not needed are invalidated before they are left.
    uint32_t discardColors = 0;
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorSurfaces; ++i)
    {
        RenderSurfaceBase* surface = m_Active.color[i];
        if (surface == nullptr || i >= m_Requested.colorCount || m_Requested.color[i] == nullptr)
            continue;
        // Bit i stands for colour slot i: don't-care in slots 0 and 2 gives mask 5. The store
        // action is then zeroed, so one mark leads to at most one discard.
        if (surface->storeAction == kSurfaceStoreDontCare)
            discardColors |= 1u << i;
        surface->storeAction = 0;
    }
    bool discardDepth = false;
    if (m_Active.depth != nullptr)
    {
        discardDepth = m_Active.depth->storeAction == kSurfaceStoreDontCare;
        m_Active.depth->storeAction = 0;
    }
    if (discardColors != 0 || discardDepth)
        InvalidateAttachments(discardColors, discardDepth);

    m_Requested = setup;
    // A surface without width or height is replaced by the default record, in the stored copy
    // only.
    if (m_Requested.colorCount > 0 && m_Requested.color[0] != nullptr &&
        (m_Requested.color[0]->width == 0 || m_Requested.color[0]->height == 0))
        m_Requested.color[0] = &m_DefaultColor;
    if (m_Requested.depth != nullptr && (m_Requested.depth->width == 0 || m_Requested.depth->height == 0))
        m_Requested.depth = &m_DefaultDepth;
    m_Applied = false;
    // Viewport and scissor restart at the full size of colour 0, or of depth when there is no
    // colour, so a caller's own rectangles must be set after this call.
    const RenderSurfaceBase* sized = m_Requested.colorCount > 0 && m_Requested.color[0] != nullptr
                                         ? m_Requested.color[0]
                                         : m_Requested.depth;
    if (sized != nullptr && sized->width > 0 && sized->height > 0)
        m_RequestedViewport = m_RequestedScissor = RectInt{0, 0, sized->width, sized->height};
    m_RequestedFramebuffer = GetFramebuffer(m_Requested);
    return m_RequestedFramebuffer;
}

// Works on a copy because SetRequestedSetup overwrites m_Requested, which may be the setup chosen.
// The don't-care marks go on colour slot 0 and depth, and ApplyPendingSetup turns them into a
// clear.
void FramebufferManagerGLES::SelectSetup(Which which, bool markDontCare)
{
    RenderTargetSetup chosen = GetSetup(which);
    if (markDontCare)
    {
        chosen.colorLoadAction[0] = kSurfaceLoadDontCare;
        if (chosen.color[0] != nullptr)
            chosen.color[0]->loadAction = kSurfaceLoadDontCare;
        chosen.depthLoadAction = kSurfaceLoadDontCare;
        if (chosen.depth != nullptr)
            chosen.depth->loadAction = kSurfaceLoadDontCare;
    }
    SetRequestedSetup(chosen);
}

// Binds the name that SetRequestedSetup stored last. It leaves m_Applied alone, so after a direct
// call from DestroySurface the next ApplyPendingSetup still handles the load actions.
void FramebufferManagerGLES::MakeActive(Which which)
{
    m_Active = GetSetup(which);
    m_ActiveFramebuffer = m_RequestedFramebuffer;
    m_Dispatch.BindFramebuffer(0, m_ActiveFramebuffer);
    IssueViewportAndScissor();
}

// Skips the GL call when a rectangle matches the last one issued. If other code changes the
// viewport or scissor in GL, ResetBindingCache has to run, or the record here is stale.
void FramebufferManagerGLES::IssueViewportAndScissor()
{
    const GLEntryPoints& gl = m_Dispatch.gl;
    if (!SameRect(m_RequestedViewport, m_IssuedViewport))
    {
        gl.glViewport(m_RequestedViewport.x, m_RequestedViewport.y, m_RequestedViewport.width,
                      m_RequestedViewport.height);
        m_IssuedViewport = m_RequestedViewport;
    }
    if (!SameRect(m_RequestedScissor, m_IssuedScissor))
    {
        gl.glScissor(m_RequestedScissor.x, m_RequestedScissor.y, m_RequestedScissor.width, m_RequestedScissor.height);
        m_IssuedScissor = m_RequestedScissor;
    }
}

// Does the work put off by SetRequestedSetup, once for each request. Binding comes first because
// the clear for don't-care contents has to reach the new framebuffer.
void FramebufferManagerGLES::ApplyPendingSetup(GfxDeviceGLES& device)
{
    if (m_Applied)
        return;
    MakeActive(kRequested);
    // The incoming surfaces are the ones whose old contents a load action of 2 gives up.
    bool clearColor = false;
    for (int i = 0; i < m_Active.colorCount && i < kMaxColorSurfaces; ++i)
    {
        RenderSurfaceBase* surface = m_Active.color[i];
        if (IsPlaceholderSurface(surface))
            continue;
        if (LoadsDontCare(m_Active.colorLoadAction[i], surface))
            clearColor = true;
        // The surface's byte and both copies of the slot are zeroed, as LoadsDontCare accepts
        // either mark; one left behind would wipe the new contents on a later apply.
        surface->loadAction = 0;
        m_Active.colorLoadAction[i] = m_Requested.colorLoadAction[i] = 0;
    }
    bool clearDepth = false;
    if (!IsPlaceholderSurface(m_Active.depth))
    {
        clearDepth = LoadsDontCare(m_Active.depthLoadAction, m_Active.depth);
        m_Active.depth->loadAction = 0;
        m_Active.depthLoadAction = m_Requested.depthLoadAction = 0;
    }
    m_Applied = true;
    if (clearColor || clearDepth)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The depth flag is passed for stencil too, so giving up depth also resets stencil to 0.
        device.ClearWithWriteMasks(clearColor, clearDepth, clearDepth, black, 1.0f, 0);
    }
}

// Copies depth from the active framebuffer into the given surface at equal size. The pending setup
// is applied first so that m_ActiveFramebuffer is the requested target. Without blit support
// nothing happens.
void FramebufferManagerGLES::ResolveDepthIntoTexture(GfxDeviceGLES& device, RenderSurfaceBase* depth)
{
    const GLEntryPoints& gl = m_Dispatch.gl;
    if (depth == nullptr || !m_Dispatch.GetCaps().gles.hasFramebufferBlit || gl.glBlitFramebuffer == nullptr)
        return;
    ApplyPendingSetup(device);
    RenderTargetSetup depthOnly;
    depthOnly.depth = depth;
    const GLuint target = GetFramebuffer(depthOnly);
    const GLuint previousRead = m_Dispatch.GetFramebufferBinding(1);
    // Kind 1 is the read binding and kind 0 the draw binding. GL accepts only nearest filtering
    // for a depth blit.
    m_Dispatch.BindFramebuffer(1, m_ActiveFramebuffer);
    m_Dispatch.BindFramebuffer(0, target);
    gl.glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT,
                         GL_NEAREST);
    m_Dispatch.BindFramebuffer(0, m_ActiveFramebuffer);
    m_Dispatch.BindFramebuffer(1, previousRead);
}

// While a setup is pending the rectangle is only stored, and MakeActive issues it after the bind.
void FramebufferManagerGLES::SetViewport(const RectInt& rect)
{
    m_RequestedViewport = rect;
    if (m_Applied)
        IssueViewportAndScissor();
}

void FramebufferManagerGLES::SetScissor(const RectInt& rect)
{
    m_RequestedScissor = rect;
    if (m_Applied)
        IssueViewportAndScissor();
}

// Serves when GL state may have changed outside the manager: the next ApplyPendingSetup binds
// again and compares the rectangles with emptied records.
void FramebufferManagerGLES::ResetBindingCache()
{
    m_Applied = false;
    m_IssuedViewport = RectInt{};
    m_IssuedScissor = RectInt{};
}

// Tells GL that contents of the active framebuffer may be dropped. It must run while that
// framebuffer is still bound, since the attachment names apply to the current binding.
void FramebufferManagerGLES::InvalidateAttachments(uint32_t colorMask, bool depth)
{
    if (!m_Dispatch.GetCaps().gles.hasInvalidateFramebuffer || m_Dispatch.gl.glInvalidateFramebuffer == nullptr)
        return;
    GLenum list[kMaxColorSurfaces + 2];
    int count = 0;
    // Framebuffer 0 takes the names GL_COLOR, GL_DEPTH and GL_STENCIL, while framebuffer objects
    // take attachment points. A default framebuffer with a non-zero name belongs to the second
    // group.
    const bool system = m_ActiveFramebuffer == 0;
    for (int i = 0; i < kMaxColorSurfaces; ++i)
        if ((colorMask & (1u << i)) != 0)
            list[count++] = system ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + i);
    if (depth)
    {
        list[count++] = system ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        list[count++] = system ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
    }
    if (count > 0)
        m_Dispatch.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, list);
}

// The load mark is set on any surface given, the store mark only when the surface is in the active
// setup and GL can invalidate. SetRequestedSetup uses the store mark up when it leaves that setup.
void FramebufferManagerGLES::MarkForDiscard(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    const bool active = SetupUsesSurface(m_Active, surface);
    surface->storeAction =
        active && m_Dispatch.GetCaps().gles.hasInvalidateFramebuffer ? kSurfaceStoreDontCare : uint8_t(0);
    surface->loadAction = kSurfaceLoadDontCare;
}

// Flag 1 selects colour, 2 depth and 4 stencil. Load marks are dropped only when the viewport
// matches the target: at 256 by 256, a viewport of 128 by 256 keeps them, so ApplyPendingSetup
// clears first and this clear follows.
void FramebufferManagerGLES::Clear(GfxDeviceGLES& device, uint32_t flags, const float color[4], float depth,
                                   int stencil)
{
    // A clear of the whole target replaces its contents: the pending apply need not clear them first.
    RenderSurfaceBase* color0 = m_Requested.colorCount > 0 ? m_Requested.color[0] : nullptr;
    const RenderSurfaceBase* sized = color0 != nullptr ? color0 : m_Requested.depth;
    if (sized != nullptr && SameRect(m_RequestedViewport, RectInt{0, 0, sized->width, sized->height}))
    {
        if ((flags & 1u) != 0 && color0 != nullptr)
        {
            color0->loadAction = 0;
            m_Requested.colorLoadAction[0] = 0;
        }
        if ((flags & 2u) != 0 && m_Requested.depth != nullptr)
        {
            m_Requested.depth->loadAction = 0;
            m_Requested.depthLoadAction = 0;
        }
    }
    ApplyPendingSetup(device);
    const RenderSurfaceGLES* depthSurface = AsGLESSurface(m_Active.depth);
    const bool hasColor = m_Active.colorCount > 0 && !IsPlaceholderSurface(m_Active.color[0]);
    const bool hasDepth = !IsPlaceholderSurface(depthSurface);
    // ResetDefaultRecord stores no format, so the back buffer mark stands in for the format test.
    // Testing hasDepth first also rules out a null surface.
    const bool hasStencil =
        hasDepth && (depthSurface->backBuffer != 0 || FormatHasStencil(m_Dispatch, *depthSurface));
    device.ClearWithWriteMasks((flags & 1u) != 0 && hasColor, (flags & 2u) != 0 && hasDepth,
                               (flags & 4u) != 0 && hasStencil, color, depth, stencil);
}

// Deletes the cached framebuffers whose key matches and tells whether the draw binding was among
// them. With 5 bound for drawing and 5 and 6 cached, matching 6 returns false with 5 bound again;
// matching 5 returns true and leaves the default framebuffer bound.
template <typename Match> bool FramebufferManagerGLES::DeleteMatching(Match match)
{
    const GLEntryPoints& gl = m_Dispatch.gl;
    const GLuint drawBinding = m_Dispatch.GetFramebufferBinding(0);
    bool drawDeleted = false;
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        if (!match(it->first))
        {
            ++it;
            continue;
        }
        GLuint name = it->second;
        m_Dispatch.BindFramebuffer(0, name);
        for (uint32_t i = 0; i < it->first.colorCount && i < uint32_t(kMaxColorSurfaces); ++i)
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
        if (it->first.hasDepth != 0)
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        drawDeleted = drawDeleted || name == drawBinding;
        // Both bindings are moved off the name before it is deleted, so neither refers to a dead
        // framebuffer.
        for (int kind = 0; kind < 2; ++kind)
            if (m_Dispatch.GetFramebufferBinding(kind) == name)
                m_Dispatch.BindFramebuffer(kind, m_DefaultFramebuffer);
        gl.glDeleteFramebuffers(1, &name);
        // GL may hand a deleted name out again, so the stored copies must not keep it.
        if (m_ActiveFramebuffer == it->second)
            m_ActiveFramebuffer = m_DefaultFramebuffer;
        if (m_RequestedFramebuffer == it->second)
            m_RequestedFramebuffer = m_DefaultFramebuffer;
        it = m_Cache.erase(it);
    }
    if (!drawDeleted)
        m_Dispatch.BindFramebuffer(0, drawBinding);
    return drawDeleted;
}

// Takes a surface out of the cache and the setups. It must still be allocated here, since its
// names are read and SetRequestedSetup can write its store action through m_Active.
void FramebufferManagerGLES::DestroySurface(GfxDeviceGLES& device, RenderSurfaceBase* surface,
                                            GLContextMapGLES* contexts)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsGLESSurface(surface);
    if (contexts != nullptr)
        contexts->DeferSurfaceDeletion(surface);
    const uint32_t texture = uint32_t(surface->textureID);
    const GLuint renderbuffer = gles->renderbuffer;
    const GLuint stencil = gles->stencilRenderbuffer;
    // The surface may lack some of these names; a 0 matches nothing and causes no deletion.
    DeleteMatching([&](const FramebufferKeyGLES& key) {
        return key.UsesTexture(texture) || key.UsesRenderbuffer(renderbuffer) || key.UsesRenderbuffer(stencil);
    });

    // Both tests are taken before the setups change. A surface that is only requested leaves the
    // bound framebuffer alone; one that is only active brings the pending setup in early.
    const bool requested = SetupUsesSurface(m_Requested, surface);
    const bool active = SetupUsesSurface(m_Active, surface);
    if (requested)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // Rendering goes on into the default setup: requested, and bound at once when the dead surface was
        // bound too.
        SetRequestedSetup(m_Default);
        if (active)
            MakeActive(kRequested);
    }
    else if (active)
        MakeActive(kRequested);
    // The stale copies of the surface in the setups must not be read again.
    if (SetupUsesSurface(m_Active, surface))
        m_Active = m_Requested;
    (void)device;
}

// Deletes the framebuffers that use the listed names, then empties the lists; the swap also frees
// their storage, which clear would usually keep.
void FramebufferManagerGLES::ProcessDeferredDeletions()
{
    for (uint32_t texture : m_DeferredTextures)
        DeleteMatching([texture](const FramebufferKeyGLES& key) { return key.UsesTexture(texture); });
    for (uint32_t renderbuffer : m_DeferredRenderbuffers)
        DeleteMatching([renderbuffer](const FramebufferKeyGLES& key) { return key.UsesRenderbuffer(renderbuffer); });
    std::vector<uint32_t>().swap(m_DeferredTextures);
    std::vector<uint32_t>().swap(m_DeferredRenderbuffers);
}

// Forgets the cached names without deleting them in GL, which suits a context that is already
// gone. With a live context DeleteAll has to run first, or the framebuffers would stay allocated.
void FramebufferManagerGLES::Reset()
{
    m_Cache.clear();
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
    m_Blitter.Forget();
    ResetBindingCache();
}

void FramebufferManagerGLES::DeleteAll()
{
    DeleteMatching([](const FramebufferKeyGLES&) { return true; });
    m_Blitter.Destroy(m_Dispatch);
}

// Shares the cache with full setups, so the manager keeps the name and the caller must not delete
// it.
GLuint FramebufferManagerGLES::GetColorFramebuffer(RenderSurfaceBase* surface)
{
    RenderTargetSetup setup;
    setup.color[0] = surface;
    setup.colorCount = 1;
    return GetFramebuffer(setup);
}

TextureBlitterGLES& FramebufferManagerGLES::GetBlitter(GfxDeviceGLES& device)
{
    m_Blitter.Build(device, 1, false);
    return m_Blitter;
}
