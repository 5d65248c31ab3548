// FramebufferManagerGLES: the framebuffer objects of one GL context, one per distinct attachment set, and
// the context's default (back-buffer), requested and active render-target setups. A request is bound lazily
// by ApplyPendingSetup, which also clears the incoming surfaces whose old contents are not needed.
#pragma once

#include <cstdint>
#include <cstddef>
#include <map>
#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Backends/GLES/Blit/TextureBlitterGLES.h"
#include "Runtime/Gfx/Backends/GLES/Framebuffers/FramebufferKeyGLES.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"

class GLDispatchGLES;
class GLContextMapGLES;
class GfxDeviceGLES;

class FramebufferManagerGLES
{
public:
    enum Which
    {
        kDefault = 0,
        kRequested = 1,
        kActive = 2
    };

    explicit FramebufferManagerGLES(GLDispatchGLES& dispatch);
    FramebufferManagerGLES(const FramebufferManagerGLES&) = delete;
    FramebufferManagerGLES& operator=(const FramebufferManagerGLES&) = delete;

    /// Resets the default records and setup; `framebuffer` renders them (the context's own). The default
    /// setup becomes requested and active.
    void InitDefaultSetup(GLuint framebuffer, int width, int height);
    /// The framebuffer of a setup: a framebuffer the shell registered on its first record, the default one
    /// for back-buffer records and empty setups, else the cached or a newly built one.
    GLuint GetFramebuffer(const RenderTargetSetup& setup);
    /// The framebuffer of the surface alone as colour 0.
    GLuint GetColorFramebuffer(RenderSurfaceBase* surface);
    /// Makes `setup` the requested one (outgoing surfaces marked for discard are invalidated first); a colour
    /// 0 or depth of zero size stands for the default record. Returns its framebuffer.
    GLuint SetRequestedSetup(const RenderTargetSetup& setup);
    /// Marks the chosen setup's contents not needed when asked, then requests it.
    void SelectSetup(Which which, bool markDontCare);
    /// The chosen setup becomes active and the requested framebuffer is bound with its viewport and scissor.
    void MakeActive(Which which);
    /// Binds the request when it is not bound yet; clears incoming surfaces whose load action is 2.
    void ApplyPendingSetup(GfxDeviceGLES& device);
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);
    /// Forgets what is bound and issued (the GL context was reset).
    void ResetBindingCache();
    void InvalidateAttachments(uint32_t colorMask, bool depth);
    /// The surface's contents need not be kept: store action 1 when it is active and invalidation works,
    /// load action 2.
    void MarkForDiscard(RenderSurfaceBase* surface);
    /// Copies the current framebuffer's depth (the whole size of `depth`) into a framebuffer holding `depth`
    /// alone, then binds the active setup again; nothing unless the device can blit framebuffers.
    void ResolveDepthIntoTexture(GfxDeviceGLES& device, RenderSurfaceBase* depth);
    /// Clears the requested setup (flags 1 colour, 2 depth, 4 stencil) after applying it.
    void Clear(GfxDeviceGLES& device, uint32_t flags, const float color[4], float depth, int stencil);
    /// Deletes every framebuffer object using the surface (other contexts when they are next current), falls
    /// back to the default setup when the requested one used it, and deletes the surface's GL storage.
    void DestroySurface(GfxDeviceGLES& device, RenderSurfaceBase* surface, GLContextMapGLES* contexts);
    /// Deletes the framebuffer objects that other contexts' surface deletions left for this one.
    void ProcessDeferredDeletions();
    /// Forgets every framebuffer object without GL calls (the context is gone).
    void Reset();
    /// Deletes every framebuffer object the manager built and its blitter (the context is current).
    void DeleteAll();
    /// The context's texture blitter (keeping the texture's alpha, no sRGB encoding), built on first use.
    TextureBlitterGLES& GetBlitter(GfxDeviceGLES& device);

    void DeferTexture(uint32_t texture) { m_DeferredTextures.push_back(texture); }
    void DeferRenderbuffer(uint32_t renderbuffer) { m_DeferredRenderbuffers.push_back(renderbuffer); }

    const RenderTargetSetup& GetSetup(Which which) const;
    GLuint GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    GLuint GetActiveFramebuffer() const { return m_ActiveFramebuffer; }
    GLuint GetRequestedFramebuffer() const { return m_RequestedFramebuffer; }
    bool IsApplied() const { return m_Applied; }
    RenderSurfaceGLES* GetDefaultColor() { return &m_DefaultColor; }
    RenderSurfaceGLES* GetDefaultDepth() { return &m_DefaultDepth; }
    size_t GetCachedFramebufferCount() const { return m_Cache.size(); }
    const RectInt& GetRequestedViewport() const { return m_RequestedViewport; }

private:
    GLuint BuildFramebuffer(const RenderTargetSetup& setup);
    /// Gives the framebuffer the debug label its attachments share, when they all carry the same one.
    void LabelLikeAttachments(GLuint framebuffer, const RenderTargetSetup& setup);
    void IssueViewportAndScissor();
    /// Deletes (detaching first) every cached framebuffer whose key matches; true when the draw binding was
    /// one of them.
    template <typename Match> bool DeleteMatching(Match match);

    GLDispatchGLES& m_Dispatch;
    std::map<FramebufferKeyGLES, GLuint> m_Cache;
    RenderTargetSetup m_Default;
    RenderTargetSetup m_Active;
    GLuint m_ActiveFramebuffer = 0;
    RectInt m_IssuedViewport{};
    RectInt m_IssuedScissor{};
    RenderTargetSetup m_Requested;
    GLuint m_RequestedFramebuffer = 0;
    RectInt m_RequestedViewport{};
    RectInt m_RequestedScissor{};
    bool m_Applied = false;
    GLuint m_DefaultFramebuffer = 0;
    RenderSurfaceGLES m_DefaultColor{};
    RenderSurfaceGLES m_DefaultDepth{};
    std::vector<uint32_t> m_DeferredTextures;
    std::vector<uint32_t> m_DeferredRenderbuffers;
    TextureBlitterGLES m_Blitter;
};

/// Whether a setup holds the surface as a colour or its depth surface.
bool SetupUsesSurface(const RenderTargetSetup& setup, const RenderSurfaceBase* surface);
