// OpenGL ES surface buffers and present steps.
#include "Classes/GLES/GlesSurface.h"

#include <GLES3/gl3.h>

#include "Classes/Display/DisplaySurface.h"
#include "Classes/Display/SurfaceFlags.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/Support/ShellAssertions.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GLLayer.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"
#include "Runtime/ShellGlue/Surfaces/SurfaceGlue.h"

// Main display context and render delegate of the application controller.
GLContext* QuarnGetMainDisplayContextGLES();
// PreparePresentGLES calls this after the resolve and capture, once its context scope has closed,
// and before the blit to the system buffer.
void QuarnNotifyFrameResolved();

namespace
{
constexpr GLenum kColorFormat = 0x8058;       // RGBA8
constexpr GLenum kPackedDepthFormat = 0x88F0; // DEPTH24_STENCIL8
constexpr GLenum kDepthOnlyFormat = 0x81A6;   // DEPTH_COMPONENT24
// Read target for contexts below API 3, where the multisample extension supplies it.
constexpr GLenum kAppleReadFramebuffer = 0x8CA8;

using DiscardFramebufferProc = void (*)(GLenum target, GLsizei count, const GLenum* attachments);
using StorageMultisampleAppleProc = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using ResolveAppleProc = void (*)();

// InitRenderingGLES fills these three for OpenGL ES 2 only. They stay null on ES 3, whose core
// functions are called directly, and where the extension is not advertised, so each use tests for
// null.
DiscardFramebufferProc gDiscardEXT = nullptr;
StorageMultisampleAppleProc gStorageMultisampleApple = nullptr;
ResolveAppleProc gResolveApple = nullptr;

// Asks the surface's own context, not the selected API; a surface without a context counts as
// below 3.
bool IsAPI3(const QuarnDisplaySurfaceGLES* surface)
{
    return surface->context != nullptr && surface->context->GetAPI() >= 3;
}

RenderBufferDesc TargetDesc(const QuarnDisplaySurfaceGLES* surface)
{
    return RenderBufferDesc{int32_t(surface->targetWidth), int32_t(surface->targetHeight), 1, surface->msaaSamples, 1};
}

// The system renderbuffer takes its storage from the layer and is never multisampled, so the
// sample count is fixed at 1 whatever msaaSamples says.
RenderBufferDesc SystemDesc(const QuarnDisplaySurfaceGLES* surface)
{
    return RenderBufferDesc{int32_t(surface->systemWidth), int32_t(surface->systemHeight), 1, 1, 1};
}

// Allocates for whichever renderbuffer is bound, so the caller binds first. Multisampled colour
// and depth both come through here and get the same size and sample count, which a complete
// framebuffer needs.
void StorageMultisample(const QuarnDisplaySurfaceGLES* surface, GLenum format)
{
    const GLsizei width = GLsizei(surface->targetWidth);
    const GLsizei height = GLsizei(surface->targetHeight);
    if (IsAPI3(surface))
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->msaaSamples, format, width, height);
    else if (gStorageMultisampleApple != nullptr)
        gStorageMultisampleApple(GL_RENDERBUFFER, surface->msaaSamples, format, width, height);
    QUARN_GL_CHECK();
}

// Tells the driver that the contents of these attachments are no longer needed, which spares
// tile-based GPUs from writing them to memory. It acts on the framebuffer bound to target and does
// nothing when neither entry point exists.
void Discard(const QuarnDisplaySurfaceGLES* surface, GLenum target, GLsizei count, const GLenum* attachments)
{
    if (IsAPI3(surface))
        glInvalidateFramebuffer(target, count, attachments);
    else if (gDiscardEXT != nullptr)
        gDiscardEXT(target, count, attachments);
    QUARN_GL_CHECK();
}

// Both parts count: 4 samples without msaaAvailable give false and the surface gets single-sampled
// buffers, as does a surface asking for 1 sample.
bool Multisampled(const QuarnDisplaySurfaceGLES* surface)
{
    return GetShellSurfaceFlags().msaaAvailable && surface->msaaSamples > 1;
}

// GL hands a deleted name to the next object it makes, so the buffers go through the engine's device, whose
// state caches would otherwise take a new object for the deleted one; straight to GL only without a device.
void DeleteRenderbuffer(uint32_t& name)
{
    // Zero means that no object was made, so the destroy functions can run on a new surface or
    // twice in a row.
    if (name == 0)
        return;
    const GLuint value = name;
    if (!QuarnDeleteGLESRenderbuffer(value))
        glDeleteRenderbuffers(1, &value);
    QUARN_GL_CHECK();
    // The caller's field is cleared through the reference, because other functions read a non-zero
    // name as a buffer that exists.
    name = 0;
}

void DeleteFramebuffer(uint32_t& name)
{
    if (name == 0)
        return;
    const GLuint value = name;
    if (!QuarnDeleteGLESFramebuffer(value))
        glDeleteFramebuffers(1, &value);
    QUARN_GL_CHECK();
    name = 0;
}

void DeleteTexture(uint32_t& name)
{
    if (name == 0)
        return;
    const GLuint value = name;
    if (!QuarnDeleteGLESTexture(value))
        glDeleteTextures(1, &value);
    QUARN_GL_CHECK();
    name = 0;
}
} // namespace

// Has to run before surfaces are built, since the create and present functions read the flags and
// entry points set here.
void InitRenderingGLES()
{
    const int api = QuarnSelectedRenderingAPI();
    if (api != kQuarnRenderingAPIOpenGLES2 && api != kQuarnRenderingAPIOpenGLES3)
        FatalShellAssertion("api == apiOpenGLES2 || api == apiOpenGLES3", "Classes/Quarn/GlesHelper");
    ShellSurfaceFlags& flags = GetShellSurfaceFlags();
    if (api == kQuarnRenderingAPIOpenGLES3)
    {
        // Invalidation, multisampled renderbuffers and packed depth-stencil are core features of
        // OpenGL ES 3, so no extension is asked for.
        flags = ShellSurfaceFlags{true, true, true};
        return;
    }
    flags.discardAvailable = QuarnGLESExtensionSupported("GL_EXT_discard_framebuffer");
    flags.msaaAvailable = QuarnGLESExtensionSupported("GL_APPLE_framebuffer_multisample");
    flags.packedDepthStencilAvailable = QuarnGLESExtensionSupported("GL_OES_packed_depth_stencil");
    // The system answers every name, so entry points are taken only for advertised extensions.
    gDiscardEXT =
        flags.discardAvailable
            ? reinterpret_cast<DiscardFramebufferProc>(QuarnGetGLExtensionProcAddress("glDiscardFramebufferEXT"))
            : nullptr;
    gStorageMultisampleApple = flags.msaaAvailable
                                   ? reinterpret_cast<StorageMultisampleAppleProc>(
                                         QuarnGetGLExtensionProcAddress("glRenderbufferStorageMultisampleAPPLE"))
                                   : nullptr;
    gResolveApple =
        flags.msaaAvailable
            ? reinterpret_cast<ResolveAppleProc>(QuarnGetGLExtensionProcAddress("glResolveMultisampleFramebufferAPPLE"))
            : nullptr;
}

void CreateSystemBuffersGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    // Makes the call repeatable: without it the old names would be overwritten below and their
    // objects lost.
    DestroySystemBuffersGLES(surface);
    if (surface->layer != nullptr)
    {
        // The layer is configured before AttachLayerStorage takes storage from it. Without
        // retained backing a presented image is not kept for the next frame.
        surface->layer->SetOpaque(true);
        surface->layer->SetRetainedBacking(false);
    }
    // CreateTargetBuffersGLES and CreateEngineSurfacesGLES read this format, so the system buffers
    // are made first.
    surface->colorFormat = kColorFormat;

    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    QUARN_GL_CHECK();
    surface->systemColorRenderbuffer = renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    QUARN_GL_CHECK();
    // Storage goes to the bound renderbuffer, hence the bind just before.
    AttachLayerStorage(surface->context, surface->layer);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    QUARN_GL_CHECK();
    surface->systemFramebuffer = framebuffer;
    // A first argument of 0 selects the draw framebuffer, matching the attach call below; 1
    // selects the read framebuffer, as the resolve in PreparePresentGLES uses it.
    QuarnBindGLESFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    QUARN_GL_CHECK();
}

// The outcome depends on the order of teardown. Once DestroyTargetBuffersGLES has zeroed both
// off-screen names, the depth renderbuffer is deleted here too, and CreateDepthBufferGLES has to
// run again before depth can be used.
void DestroySystemBuffersGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    QUARN_GL_CHECK();
    QuarnBindGLESFramebuffer(0, 0);
    if (surface->systemColorRenderbuffer != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
        QUARN_GL_CHECK();
        // Acts on the bound renderbuffer, so it comes between the bind and the deletion.
        DetachLayerStorage(surface->context);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        QUARN_GL_CHECK();
        DeleteRenderbuffer(surface->systemColorRenderbuffer);
    }
    // Without an off-screen framebuffer the depth buffer hangs on the system framebuffer.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0)
        DeleteRenderbuffer(surface->depthRenderbuffer);
    DeleteFramebuffer(surface->systemFramebuffer);
}

// Decides where the frame is drawn. A target of the system's size with no cache request and no
// multisampling makes nothing, and drawing goes straight to the system framebuffer. A 1280x720
// target on a 1920x1080 system gets a texture that is scaled up at present. Multisampling adds a
// framebuffer of its own, resolved into the texture if there is one.
void CreateTargetBuffersGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    // Also resets the names to 0, so a buffer the new settings do not need reads as absent
    // afterwards.
    DestroyTargetBuffersGLES(surface);
    const bool otherSize =
        surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    // The texture cache is a video-kit feature this platform has not: a cache-backed request gets a plain texture.
    if (otherSize || surface->useTextureCache != 0)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        QUARN_GL_CHECK();
        surface->targetColorTexture = texture;
        GLint previous = 0;
        // Remembered so that the caller's texture binding can be put back once the new texture is
        // set up.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, texture);
        QUARN_GL_CHECK();
        // Only level 0 is allocated, and the default minifying filter expects mipmaps, without
        // which the texture would be incomplete. Clamping is what OpenGL ES 2 demands for sizes
        // that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        QUARN_GL_CHECK();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetWidth), GLsizei(surface->targetHeight), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        QUARN_GL_CHECK();
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        QUARN_GL_CHECK();
        surface->targetFramebuffer = framebuffer;
        QuarnBindGLESFramebuffer(0, framebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        QUARN_GL_CHECK();
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        QUARN_GL_CHECK();
    }
    if (Multisampled(surface))
    {
        GLuint renderbuffer = 0;
        glGenRenderbuffers(1, &renderbuffer);
        QUARN_GL_CHECK();
        surface->msaaColorRenderbuffer = renderbuffer;
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        QUARN_GL_CHECK();
        surface->msaaFramebuffer = framebuffer;
        QuarnBindGLESFramebuffer(0, framebuffer);
        // Relies on the renderbuffer bound above and on the colour format that
        // CreateSystemBuffersGLES stored.
        StorageMultisample(surface, surface->colorFormat);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        QUARN_GL_CHECK();
    }
}

void DestroyTargetBuffersGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    DeleteTexture(surface->targetColorTexture);
    // Both bindings are reset before the framebuffers are deleted; PreparePresentGLES may have
    // left one of them bound for drawing or reading.
    QuarnBindGLESFramebuffer(0, 0);
    QuarnBindGLESFramebuffer(1, 0);
    surface->textureCacheTexture = nullptr;
    surface->pixelBuffer = nullptr;
    surface->textureCache = nullptr;
    DeleteFramebuffer(surface->targetFramebuffer);
    DeleteRenderbuffer(surface->msaaColorRenderbuffer);
    DeleteFramebuffer(surface->msaaFramebuffer);
}

// Comes after the system and target buffers, because it attaches to the framebuffer that those
// calls leave as the one drawn into.
void CreateDepthBufferGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    DestroyDepthBufferGLES(surface);
    // Tested after the old buffer is gone, so turning depth off also frees it. The name then stays
    // 0 and CreateEngineSurfacesGLES uses a dummy depth surface.
    if (surface->disableDepthAndStencil != 0)
        return;
    const bool packed = GetShellSurfaceFlags().packedDepthStencilAvailable;
    // Without the packed format the surface has depth only and the stencil attachment stays empty.
    surface->depthFormat = packed ? kPackedDepthFormat : kDepthOnlyFormat;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    QUARN_GL_CHECK();
    surface->depthRenderbuffer = renderbuffer;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    QUARN_GL_CHECK();
    // Depth has to match the colour attachment's sample count, so it follows the same test as the
    // colour buffer.
    if (Multisampled(surface))
        StorageMultisample(surface, surface->depthFormat);
    else
    {
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetWidth),
                              GLsizei(surface->targetHeight));
        QUARN_GL_CHECK();
    }
    // The multisampled framebuffer wins over the target, and the target over the system one: with
    // names 5, 3 and 1 in that order, depth goes on 5.
    const uint32_t framebuffer = surface->msaaFramebuffer != 0     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                   : surface->systemFramebuffer;
    QuarnBindGLESFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
    QUARN_GL_CHECK();
    if (packed)
    {
        // Packed storage holds both parts, so the same renderbuffer is attached a second time.
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        QUARN_GL_CHECK();
    }
}

void DestroyDepthBufferGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    DeleteRenderbuffer(surface->depthRenderbuffer);
}

// Describes the finished GL buffers to the engine, so it runs after colour and depth are made and
// again whenever their names change.
void CreateEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    uint32_t framebuffer = surface->systemFramebuffer;
    uint32_t texture = 0;
    uint32_t renderbuffer = surface->systemColorRenderbuffer;
    // Same order of choice as for the depth attachment, so the colour and depth records describe
    // one framebuffer.
    if (surface->msaaFramebuffer != 0)
    {
        framebuffer = surface->msaaFramebuffer;
        renderbuffer = surface->msaaColorRenderbuffer;
    }
    else if (surface->targetFramebuffer != 0)
    {
        framebuffer = surface->targetFramebuffer;
        texture = surface->targetColorTexture;
        // The colour here is a texture, so the system renderbuffer's name is dropped; the engine
        // is handed one or the other, not both.
        renderbuffer = 0;
    }
    const RenderBufferDesc target = TargetDesc(surface);
    // The existing record is passed in and the result stored back, unlike the system and resolved
    // records below, which are destroyed and made anew from null.
    surface->engineColorBuffer = QuarnUpdateRenderSurfaceGLES(surface->engineColorBuffer, true, texture, renderbuffer,
                                                              surface->colorFormat, target);
    surface->engineDepthBuffer =
        surface->depthRenderbuffer != 0
            ? QuarnUpdateRenderSurfaceGLES(surface->engineDepthBuffer, false, 0, surface->depthRenderbuffer,
                                           surface->depthFormat, target)
            : QuarnUpdateDummySurface(surface->engineDepthBuffer, false, target);
    QuarnRegisterFramebufferGLES(surface->engineColorBuffer, surface->engineDepthBuffer, framebuffer);

    // Whether these records exist depends on the settings. Clearing them first means that a
    // surface drawing straight to the system framebuffer ends up with none.
    QuarnDestroyRenderSurface(surface->systemColorBuffer);
    QuarnDestroyRenderSurface(surface->systemDepthBuffer);
    surface->systemColorBuffer = nullptr;
    surface->systemDepthBuffer = nullptr;
    QuarnDestroyRenderSurface(surface->resolvedTargetBuffer);
    surface->resolvedTargetBuffer = nullptr;
    if (surface->msaaFramebuffer == 0 && surface->targetFramebuffer == 0)
        return;
    const RenderBufferDesc system = SystemDesc(surface);
    surface->systemColorBuffer =
        QuarnUpdateRenderSurfaceGLES(nullptr, true, 0, surface->systemColorRenderbuffer, surface->colorFormat, system);
    surface->systemDepthBuffer = QuarnUpdateDummySurface(nullptr, false, system);
    QuarnRegisterFramebufferGLES(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    // With both buffers the engine's colour record stands for the multisampled renderbuffer, so
    // the texture needs a record of its own as source for the final blit.
    if (surface->msaaFramebuffer != 0 && surface->targetFramebuffer != 0)
    {
        surface->resolvedTargetBuffer =
            QuarnUpdateRenderSurfaceGLES(nullptr, true, surface->targetColorTexture, 0, surface->colorFormat, target);
        QuarnRegisterFramebufferGLES(surface->resolvedTargetBuffer, nullptr, surface->targetFramebuffer);
    }
}

void DestroyEngineSurfacesGLES(QuarnDisplaySurfaceGLES* surface)
{
    GLContextScope scope(surface->context);
    // Each field is nulled along with its record, so a later CreateEngineSurfacesGLES starts from
    // nothing.
    for (RenderSurfaceBase** record :
         {&surface->engineColorBuffer, &surface->systemColorBuffer, &surface->engineDepthBuffer,
          &surface->systemDepthBuffer, &surface->resolvedTargetBuffer})
    {
        QuarnDestroyRenderSurface(*record);
        *record = nullptr;
    }
}

// Brings the drawn image into the system renderbuffer in a fixed order: resolve the samples,
// capture if asked, notify, scale the target texture to the system size, then discard what is no
// longer needed. PresentGLES shows the result.
void PreparePresentGLES(QuarnDisplaySurfaceGLES* surface)
{
    const ShellSurfaceFlags& flags = GetShellSurfaceFlags();
    {
        GLContextScope scope(surface->context);
        if (Multisampled(surface) && surface->msaaFramebuffer != 0)
        {
            QuarnBindGLESFramebuffer(1, surface->msaaFramebuffer);
            QuarnBindGLESFramebuffer(0, surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                        : surface->systemFramebuffer);
            // Only colour is resolved, so depth and stencil can be given up before the copy.
            static const GLenum kDepthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            if (IsAPI3(surface))
                Discard(surface, GL_READ_FRAMEBUFFER, 2, kDepthStencil);
            else if (flags.discardAvailable)
                Discard(surface, kAppleReadFramebuffer, 2, kDepthStencil);
            if (IsAPI3(surface))
            {
                // A blit from a multisampled framebuffer must keep the same rectangle on both
                // sides in OpenGL ES 3, so any scaling waits for QuarnBlitToSystemBuffer. Without
                // a target texture the two sizes are equal anyway.
                const GLint width = GLint(surface->targetWidth);
                const GLint height = GLint(surface->targetHeight);
                glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                QUARN_GL_CHECK();
            }
            else if (gResolveApple != nullptr)
            {
                gResolveApple();
                QUARN_GL_CHECK();
            }
        }
        // Placed after the resolve, because pixels cannot be read from a multisampled framebuffer.
        // The capture therefore has the target's size, before any scaling.
        if (surface->captureAllowed != 0 && QuarnIsCapturePending())
        {
            QuarnBindGLESFramebuffer(1, surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                        : surface->systemFramebuffer);
            QuarnCaptureScreen();
        }
    }
    QuarnNotifyFrameResolved();
    if (surface->targetColorTexture != 0)
    {
        // The blit runs in the main display context rather than the surface's own, which is why
        // the first scope ends above and another opens below.
        GLContextScope scope(QuarnGetMainDisplayContextGLES());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            FatalShellAssertion("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0",
                                "Classes/Quarn/GlesHelper");
        // Without multisampling there is no resolved record, and the engine's colour buffer itself
        // stands for the target texture.
        QuarnBlitToSystemBuffer(surface->resolvedTargetBuffer != nullptr ? surface->resolvedTargetBuffer
                                                                         : surface->engineColorBuffer,
                                surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (flags.discardAvailable)
    {
        GLContextScope scope(surface->context);
        static const GLenum kAll[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer != 0)
            Discard(surface, IsAPI3(surface) ? GL_READ_FRAMEBUFFER : kAppleReadFramebuffer, 3, kAll);
        // The texture's image has been copied to the system buffer by now, so its colour can go as
        // well.
        if (surface->targetFramebuffer != 0)
        {
            QuarnBindGLESFramebuffer(0, surface->targetFramebuffer);
            Discard(surface, GL_FRAMEBUFFER, 3, kAll);
        }
        QuarnBindGLESFramebuffer(0, surface->systemFramebuffer);
        // Skipping the first entry leaves out colour: only depth and stencil are given up, since
        // the system colour is still to be shown.
        Discard(surface, GL_FRAMEBUFFER, 2, kAll + 1);
    }
}

void PresentGLES(QuarnDisplaySurfaceGLES* surface)
{
    // A surface without a context or system buffers has nothing to show, so the call returns
    // quietly.
    if (surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    GLContextScope scope(surface->context);
    // PresentRenderbuffer shows the renderbuffer bound at that moment, and earlier steps may have
    // left another one bound.
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    QUARN_GL_CHECK();
    surface->context->PresentRenderbuffer(GL_RENDERBUFFER);
    QUARN_GL_CHECK();
}

// Nothing is needed at the start or end of a frame here; the work sits in PreparePresentGLES and
// PresentGLES.
void StartFrameGLES(QuarnDisplaySurfaceGLES*) {}

void EndFrameGLES(QuarnDisplaySurfaceGLES*) {}
