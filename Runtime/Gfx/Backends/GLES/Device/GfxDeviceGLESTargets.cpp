// The GL device's render targets: surface storage, setups requested and applied through the current context's
// framebuffer manager, discards, the back buffer's records and the surfaces' teardown.
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <algorithm>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

namespace
{
// Creates and destroys the storage of render surfaces and decides which of them draws go to.
// Targets work in two steps: SetRenderTargets records a request in the current context's
// framebuffer manager, and ApplyPendingTargets makes it take effect, so the getters report what
// was requested even if it is not applied yet. A surface lives in a texture if it has a texture
// name when CreateSurfaceStorage runs, otherwise in renderbuffers. Without a current manager, the
// getters fall back to the back buffer and the setters do nothing.
RenderSurfaceGLES* AsGLESTarget(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES*>(surface);
}

/// A renderbuffer of the row's internal format, multisampled when asked and supported.
GLuint CreateRenderbuffer(GLDispatchGLES& dispatch, int samples, uint32_t row, int width, int height)
{
    const GLEntryPoints& gl = dispatch.gl;
    const GLenum internal = dispatch.GetEnumTables().formats[row].internalFormat;
    GLuint renderbuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Falls back to single-sampled storage without an error when the entry point is missing, so
    // the real sample count can be lower than the one asked for.
    if (samples > 1 && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

// Takes the name by reference and overwrites it with the deleted marker, so a second call on the
// same field does nothing.
void DeleteRenderbuffer(GLDispatchGLES& dispatch, GLuint& renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == kGLDeletedName)
        return;
    dispatch.gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    dispatch.gl.glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kGLDeletedName;
}
} // namespace

GfxDeviceGLES* GetRealGfxDeviceGLES()
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetRealGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // The cast below is valid only for these three renderers; a device of another kind yields
    // null.
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(&device);
}

FramebufferManagerGLES* GfxDeviceGLES::GetFramebufferManager() const
{
    return m_Contexts != nullptr ? m_Contexts->CurrentFramebufferManager() : nullptr;
}

size_t GfxDeviceGLES::GetRenderSurfaceRecordSize() const
{
    // Surfaces are cast to RenderSurfaceGLES throughout this device, so their records need its
    // full size and not just the base's.
    return sizeof(RenderSurfaceGLES);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    const FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr)
        return index == 0 ? m_BackBufferColor : RenderSurfaceHandle{};
    const RenderTargetSetup& setup = manager->GetSetup(FramebufferManagerGLES::kRequested);
    // An index past the colour count gives an empty handle, even if the array still has a slot
    // there.
    if (index < 0 || index >= setup.colorCount || index >= kMaxColorSurfaces)
        return RenderSurfaceHandle{};
    return RenderSurfaceHandle{setup.color[index]};
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    const FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr)
        return m_BackBufferDepth;
    return RenderSurfaceHandle{manager->GetSetup(FramebufferManagerGLES::kRequested).depth};
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    const FramebufferManagerGLES* manager = GetFramebufferManager();
    // The 1 matches GetActiveRenderColorSurface, which without a manager reports the back buffer
    // at index 0.
    return manager != nullptr ? manager->GetSetup(FramebufferManagerGLES::kRequested).colorCount : 1;
}

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr)
        return;
    // A setup of nothing stands for the back buffer.
    const bool empty = setup.colorCount <= 0 && setup.depth == nullptr;
    const RenderTargetSetup& wanted = empty ? manager->GetSetup(FramebufferManagerGLES::kDefault) : setup;
    const FramebufferKeyGLES key = MakeFramebufferKey(wanted);
    const RenderTargetSetup& active = manager->GetSetup(FramebufferManagerGLES::kActive);
    const RenderTargetSetup& requested = manager->GetSetup(FramebufferManagerGLES::kRequested);
    // The request is dropped only if it matches both the active and the requested setup. With A
    // active and B pending, asking for A must go through, or B would be applied at the next draw.
    // The force flag is read from the caller's setup, even when that setup stands for the back
    // buffer.
    const bool same = key == MakeFramebufferKey(active) && key == MakeFramebufferKey(requested) &&
                      manager->GetFramebuffer(wanted) == manager->GetRequestedFramebuffer() &&
                      (setup.flags & kRenderTargetForceSet) == 0;
    if (same)
        return;
    manager->SetRequestedSetup(wanted);
    // A new target resets viewport and scissor to its own rectangle, so callers must set theirs
    // after this call.
    m_Viewport = manager->GetRequestedViewport();
    m_Scissor = m_Viewport;
}

void GfxDeviceGLES::ApplyPendingTargets()
{
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->ApplyPendingSetup(*this);
}

void GfxDeviceGLES::BindTargets(const RenderTargetSetup& setup)
{
    SetRenderTargets(setup);
    ApplyPendingTargets();
}

GLuint GfxDeviceGLES::CurrentTargetFramebuffer() const
{
    const FramebufferManagerGLES* manager = GetFramebufferManager();
    return manager != nullptr ? manager->GetRequestedFramebuffer() : 0;
}

void GfxDeviceGLES::UseCurrentContext()
{
    void* current = QuarnGetCurrentGLContext();
    // With no GL context current, the known one is kept.
    if (m_Contexts != nullptr && current != nullptr && current != m_Contexts->CurrentContext())
        SetActiveContext(current);
}

void GfxDeviceGLES::DeleteFramebuffer(GLuint framebuffer)
{
    if (framebuffer == 0)
        return;
    // GL falls back to framebuffer 0 when a bound one is deleted, but the context's default may
    // have another name. Rebinding through the dispatch first also keeps its record of the
    // bindings right.
    const GLuint fallback = m_Contexts != nullptr ? m_Contexts->DefaultFramebuffer() : 0;
    for (int kind = 0; kind < 2; ++kind)
        if (m_Dispatch.GetFramebufferBinding(kind) == framebuffer)
            m_Dispatch.BindFramebuffer(kind, fallback);
    m_Dispatch.gl.glDeleteFramebuffers(1, &framebuffer);
}

void GfxDeviceGLES::DeleteTextureName(GLuint texture)
{
    if (texture == 0 || texture == kGLDeletedName)
        return;
    for (TextureUnitGLES& unit : m_Units)
        if (unit.texture == texture)
        {
            // GL may hand out a deleted name again. A unit still recording the old name would then
            // seem to have the new texture bound already.
            unit.texture = kGLDeletedName;
            unit.samplerKind = 4;
        }
    m_Dispatch.DeleteTexture(texture);
}

void GfxDeviceGLES::DeleteRenderbufferName(GLuint renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == kGLDeletedName)
        return;
    // The contexts and the current manager hear of the name before it is deleted, and the manager
    // works off its deferred list at once.
    if (m_Contexts != nullptr)
        m_Contexts->DeferRenderbufferDeletion(renderbuffer);
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
    {
        manager->DeferRenderbuffer(renderbuffer);
        manager->ProcessDeferredDeletions();
    }
    // The parameter is a copy, so the deleted marker does not reach the caller's variable.
    DeleteRenderbuffer(m_Dispatch, renderbuffer);
}

// Gives the surface a texture name but no storage. Surfaces without a texture ID, or already in a
// renderbuffer, are left alone. It must run before CreateSurfaceStorage, which chooses the kind of
// storage by that name.
void GfxDeviceGLES::EnsureSurfaceTexture(RenderSurfaceBase* surface)
{
    RenderSurfaceGLES* gles = AsGLESTarget(surface);
    if (surface->textureID == 0 || gles->renderbuffer != 0)
        return;
    TextureRecordGLES* record = FindOrCreateTextureRecord(surface->textureID);
    if (record != nullptr && record->name == 0)
    {
        record->name = m_Dispatch.GenTexture();
        record->targetKind = surface->dim;
    }
}

bool GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceBase* surface)
{
    RenderSurfaceGLES* gles = AsGLESTarget(surface);
    const GLuint texture = GLESSurfaceTextureName(surface);
    if (texture == 0)
    {
        // Existing renderbuffers are kept, so a repeated call does not leak them.
        if (gles->renderbuffer == 0)
            gles->renderbuffer =
                CreateRenderbuffer(m_Dispatch, surface->samples, gles->formatRow, surface->width, surface->height);
        const uint32_t flags = m_Dispatch.GetEnumTables().formats[gles->formatRow].flags;
        // Without packed depth-stencil support, a format that includes stencil needs a second
        // renderbuffer for it, with the same size and sample count.
        if (gles->stencilRenderbuffer == 0 && (flags & kGLFormatStencil) != 0 &&
            !m_Dispatch.GetCaps().gles.hasPackedDepthStencil)
            gles->stencilRenderbuffer = CreateRenderbuffer(m_Dispatch, surface->samples, 31, surface->width,
                                                           surface->height);
        return gles->renderbuffer != 0;
    }
    BindTextureWithSampler(texture, surface->dim, 0, 4);
    // The full mip chain follows the longest side: 1024x512 gives 1 + 10 = 11 levels. Depth counts
    // only for 3D textures.
    const int largest = std::max({surface->width, surface->height, surface->dim == kTexDim3D ? surface->depth : 1});
    const int mips = (surface->flags & kSurfaceHasMipmaps) != 0 ? 1 + FloorLog2(largest) : 1;
    // A result of 0 means the allocation failed. The texture name stays with the surface for its
    // teardown to delete.
    if (m_Dispatch.AllocateTexture(texture, surface->dim, int(gles->formatRow), mips, surface->samples, surface->width,
                                   surface->height, surface->dim == kTexDim3D ? surface->depth : 1) == 0)
        return false;
    if (surface->dim == kTexDim2D)
        m_Dispatch.SetTextureSampling(texture, kTexDim2D, 1, 1, 0, false, -1, 0.0f, 0);
    return true;
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format)
{
    if (surface == nullptr || surface->width <= 0 || surface->height <= 0)
        return false;
    const uint32_t row = m_Dispatch.GetEnumTables().RenderTextureFormatRow(format, (surface->flags & 4u) != 0);
    // Row 0 means the format has no storage here; the upper bound protects the table lookup below.
    if (row == 0 || row >= uint32_t(kGLFormatCount))
    {
        ErrorString(FormatString("RenderTexture: format %d has no GL storage on this device.", int(format)));
        return false;
    }
    RenderSurfaceGLES* gles = AsGLESTarget(surface);
    gles->formatRow = row;
    gles->format = m_Dispatch.GetEnumTables().formats[row].internalFormat;
    // Samples of 0 become 1, and 8 becomes 4 where the limit is 4. The inner max keeps the upper
    // bound from falling below 1, since std::clamp needs ordered bounds. The record is corrected
    // before the storage is created from it.
    surface->samples = std::clamp(surface->samples, 1, std::max(1, m_Dispatch.GetCaps().gles.maxSamples));
    EnsureSurfaceTexture(surface);
    return CreateSurfaceStorage(surface);
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format)
{
    // Depth format 0 is no depth: the record stays a placeholder.
    if (surface == nullptr || format <= 0 || format >= 3 || surface->width <= 0 || surface->height <= 0)
        return false;
    RenderSurfaceGLES* gles = AsGLESTarget(surface);
    gles->formatRow = m_Dispatch.GetEnumTables().depthFormatRow[format];
    gles->format = m_Dispatch.GetEnumTables().formats[gles->formatRow].internalFormat;
    surface->samples = std::clamp(surface->samples, 1, std::max(1, m_Dispatch.GetCaps().gles.maxSamples));
    EnsureSurfaceTexture(surface);
    if (!CreateSurfaceStorage(surface))
        return false;
    const GLuint texture = GLESSurfaceTextureName(surface);
    // Turns on depth comparison, so a shadow sampler returns whether the reference is at or below
    // the stored depth. Multisampled textures have no such sampler state. The calls act on
    // whatever is bound to GL_TEXTURE_2D, so they rely on the binding left by
    // CreateSurfaceStorage.
    if (texture != 0 && (surface->flags & kSurfaceShadowMap) != 0 && surface->samples == 1)
    {
        m_Dispatch.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        m_Dispatch.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return true;
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->MarkForDiscard(handle.object);
}

// Frees the GL objects but not the record, which the caller still has to deallocate, as
// ReleaseResolvedCopy does.
void GfxDeviceGLES::DeleteRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* gles = AsGLESTarget(surface);
    // Back-buffer records have this flag cleared, so the shell's framebuffer is not deleted here.
    if (gles->ownsFramebuffer != 0)
        DeleteFramebuffer(gles->framebuffer);
    gles->framebuffer = 0;
    gles->ownsFramebuffer = 0;
    // The manager lets go of the surface while its texture and renderbuffers still exist.
    if (FramebufferManagerGLES* manager = GetFramebufferManager())
        manager->DestroySurface(*this, surface, m_Contexts.get());
    if ((surface->flags & kSurfaceShellStorage) != 0)
    {
        // The shell owns the GL names: only the record goes.
        if (surface->textureID != 0)
            UnregisterNativeTexture(surface->textureID);
        return;
    }
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    // Names of 0 or already marked deleted are skipped, so a surface stored in a texture passes
    // through here unchanged.
    DeleteRenderbuffer(m_Dispatch, gles->renderbuffer);
    DeleteRenderbuffer(m_Dispatch, gles->stencilRenderbuffer);
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    for (RenderSurfaceHandle* record : {&m_BackBufferColor, &m_BackBufferDepth})
        if (record->object != nullptr)
            AsGLESTarget(record->object)->ownsFramebuffer = 0;
    FramebufferManagerGLES* manager = GetFramebufferManager();
    if (manager == nullptr)
        return;
    // The manager's default records take the shell's description; draws go to the back buffer until a target
    // is set.
    const auto* shellColor = static_cast<const RenderSurfaceGLES*>(color);
    // The shell's own framebuffer wins if it names one. m_Contexts can be used unchecked here,
    // because a manager was only returned if it is set.
    const GLuint framebuffer = shellColor != nullptr && shellColor->framebuffer != 0 ? shellColor->framebuffer
                                                                                     : m_Contexts->DefaultFramebuffer();
    manager->InitDefaultSetup(framebuffer, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0);
    for (auto [target, source] : {std::pair{manager->GetDefaultColor(), color}, {manager->GetDefaultDepth(), depth}})
    {
        // A missing source leaves the record as InitDefaultSetup made it.
        if (source == nullptr)
            continue;
        *target = *static_cast<const RenderSurfaceGLES*>(source);
        // These three are set after the copy, because it overwrites the whole record with the
        // shell's values.
        target->backBuffer = 1;
        target->framebuffer = framebuffer;
        target->ownsFramebuffer = 0;
    }
    manager->SelectSetup(FramebufferManagerGLES::kDefault, false);
    // Read after the setup is selected, so that it describes the new back buffer and not the
    // previous target.
    m_Viewport = manager->GetRequestedViewport();
}

void GfxDeviceGLES::PresentFramePlatform()
{
    ReportFrameStatistics(*this);
}
