// Display connections: views, the surface record and its (re)creation and present.
#include "Classes/Display/DisplayConnection.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Classes/Display/DisplayManager.h"
#include "Classes/Display/SurfaceFlags.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/GLES/GlesSurface.h"
#include "Classes/Metal/MetalSurface.h"
#include "Classes/Support/ShellAssertions.h"
#include "Classes/Views/RenderingView.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Metal/MetalObjects.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"

namespace
{
// The api tag says which derived record lies behind the base pointer, so it must match the type
// that was allocated.
bool IsMetal(const QuarnDisplaySurfaceBase* surface)
{
    return surface->api == kQuarnRenderingAPIMetal;
}

GLContext* EngineMainContext()
{
    return static_cast<GLContext*>(QuarnGetGLContext());
}

/// What a recreation changed, against the record's values before the new ones were stored.
struct SurfaceChanges
{
    bool system;
    bool target;
    bool samples;
    bool cache;
    bool depth;
};

/// Recreates the buffer groups a change touches, in the order system, target, depth, engine surfaces.
template <class Record>
void RecreateBuffers(Record* surface, bool systemMissing, const SurfaceChanges& changed, void (*createSystem)(Record*),
                     void (*createTarget)(Record*), void (*createDepth)(Record*), void (*createEngine)(Record*))
{
    // A missing system buffer forces only the system and engine steps. With nothing else changed,
    // target and depth are kept.
    const bool systemRecreated = changed.system || systemMissing;
    if (systemRecreated)
        createSystem(surface);
    // Target and depth must agree in size and sample count, so a change to either remakes both. A
    // cache change alone remakes the target and the engine surfaces and leaves depth as it is.
    const bool sized = changed.samples || changed.system || changed.target;
    if (sized || changed.cache)
        createTarget(surface);
    if (sized || changed.depth)
        createDepth(surface);
    if (sized || changed.cache || systemRecreated)
        createEngine(surface);
}
} // namespace

float ScreenScaleOf(const Screen& screen)
{
    // A NaN would spread into every size computed from the scale, and converting it to an unsigned
    // pixel count is undefined.
    const float scale = screen.GetNativeScale();
    return std::isnan(scale) ? 1.0f : scale;
}

DisplayConnection::DisplayConnection(Screen* screen) : m_Screen(screen)
{
    if (m_Screen == nullptr)
        return;
    // The preferred mode is set before the current mode is read, so the stored size is that of the
    // new mode. Without a screen the size stays 0 x 0.
    m_Screen->SetCurrentMode(m_Screen->GetPreferredMode());
    m_Screen->SetOverscanCompensation(3);
    const ScreenMode mode = m_Screen->GetCurrentMode();
    m_ScreenSize = SizeF{double(mode.width), double(mode.height)};
}

DisplayConnection::~DisplayConnection()
{
    // The record points at the view's layer, so it is torn down before the view is deleted. Only
    // CreateView sets m_OwnsViews; a window and view passed in by a caller are left alone.
    DestroySurface();
    if (m_OwnsViews)
    {
        delete m_View;
        delete m_Window;
    }
}

void DisplayConnection::CreateWithWindow(ShellWindow* window, QuarnRenderingView* view)
{
    m_Window = window;
    m_View = view;
    if (view == nullptr)
        return;
    // Bounds are rounded before scaling: a width of 375.4 at scale 2 gives 375 * 2 = 750, not
    // 750.8. RecreateSurface later overwrites this with the unrounded product. A null view leaves
    // the size from the screen mode.
    const float scale = view->GetContentScaleFactor();
    m_ScreenSize = SizeF{double(scale * std::round(view->GetLayerBoundsWidth())),
                         double(scale * std::round(view->GetLayerBoundsHeight()))};
}

void DisplayConnection::CreateView(bool forRendering, bool showRightAway)
{
    if (m_Screen == GetMainScreen())
    {
        ReportShellAssertion("DisplayConnection for mainScreen should be created with createWithWindow:andView:");
        return;
    }
    // An existing view is kept, so a repeated call neither leaks nor replaces the window.
    if (m_View != nullptr || m_Screen == nullptr)
        return;
    // A plain view is a rendering view without a layer's use; both are rendering views here.
    (void)forRendering;
    auto* window = new ShellWindow();
    window->screen = m_Screen;
    auto* view = new QuarnRenderingView(m_Screen->GetBoundsWidth(), m_Screen->GetBoundsHeight());
    // The scale has to be set before CreateWithWindow, which reads it back to work out the screen
    // size.
    view->SetContentScaleFactor(ScreenScaleOf(*m_Screen));
    m_OwnsViews = true;
    CreateWithWindow(window, view);
    if (showRightAway)
    {
        window->rootView = view;
        window->keyWindow = true;
        window->hidden = false;
    }
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (m_Window == nullptr)
        return;
    m_Window->hidden = !show;
    // A hidden window is also taken off its screen, and showing it assigns the screen again.
    m_Window->screen = show ? m_Screen : nullptr;
}

void DisplayConnection::InitRendering()
{
    // An existing record is kept, which lets RecreateSurface call this on every request.
    if (GetSurface() != nullptr)
        return;
    const int api = QuarnSelectedRenderingAPI();
    QuarnDisplaySurfaceBase* made = nullptr;
    if (api == kQuarnRenderingAPIMetal)
    {
        // Zeroed memory matters: sizes of 0 differ from any real size and the null buffers count
        // as missing, so the first RecreateSurface builds everything. It pairs with std::free in
        // DestroySurface.
        auto* surface = static_cast<QuarnDisplaySurfaceMTL*>(std::calloc(1, sizeof(QuarnDisplaySurfaceMTL)));
        surface->layer = m_View != nullptr ? m_View->GetMetalLayer() : nullptr;
        // The record takes its own reference to the layer, given back in DestroySurface.
        MetalRetain(surface->layer);
        surface->device = MetalCreateSystemDefaultDevice();
        surface->commandQueue = surface->device != nullptr ? surface->device->NewCommandQueue() : nullptr;
        made = surface;
    }
    else
    {
        auto* surface = static_cast<QuarnDisplaySurfaceGLES*>(std::calloc(1, sizeof(QuarnDisplaySurfaceGLES)));
        surface->layer = m_View != nullptr ? m_View->GetGLLayer() : nullptr;
        surface->context = CreateSharedGLContext(EngineMainContext(), api);
        made = surface;
    }
    // Set before the store below, because readers choose the derived type by this tag.
    made->api = api;
    // Published complete: the frame steps may read it on the device's thread.
    m_Surface.store(made, std::memory_order_release);
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    InitRendering();
    QuarnDisplaySurfaceBase* surface = GetSurface();
    const double scale = m_Screen != nullptr ? double(ScreenScaleOf(*m_Screen)) : 1.0;
    const double boundsWidth = m_View != nullptr ? m_View->GetLayerBoundsWidth() : 0.0;
    const double boundsHeight = m_View != nullptr ? m_View->GetLayerBoundsHeight() : 0.0;
    m_ScreenSize = SizeF{boundsWidth * scale, boundsHeight * scale};
    // The conversion drops the fraction: 414 points at scale 2.608 is 1079.712, stored as 1079.
    // Without a view both sizes are 0.
    const uint32_t systemWidth = uint32_t(m_ScreenSize.width);
    const uint32_t systemHeight = uint32_t(m_ScreenSize.height);
    const bool msaaAvailable = GetShellSurfaceFlags().msaaAvailable;

    SurfaceChanges changed{};
    changed.system = surface->systemWidth != systemWidth || surface->systemHeight != systemHeight;
    // With no requested size, this asks whether the target had been following the old system size.
    // An old target of 375 against a system width of 750 counts as changed. If both were 750 and
    // the system becomes 1334, this stays false, but changed.system still has the target remade.
    changed.target = (params.renderWidth > 0 ? surface->targetWidth != uint32_t(params.renderWidth)
                                                       : surface->targetWidth != surface->systemWidth) ||
                     (params.renderHeight > 0 ? surface->targetHeight != uint32_t(params.renderHeight)
                                              : surface->targetHeight != surface->systemHeight);
    // Without multisampling the stored count is 0, so a request for 4 samples must not count as a
    // change, or each call would rebuild the buffers.
    changed.samples = msaaAvailable && surface->msaaSamples != params.msaaSampleCount;
    changed.cache = surface->useTextureCache != params.useTextureCache;
    changed.depth = surface->disableDepthAndStencil != params.disableDepthAndStencil;

    // The comparisons above need the old values and the create functions receive only the record,
    // so the new values are stored between the two.
    surface->disableDepthAndStencil = params.disableDepthAndStencil;
    surface->systemWidth = systemWidth;
    surface->systemHeight = systemHeight;
    // The cameras whose aspect follows their viewport take the main screen's new size.
    if (changed.system && DisplayManager::Instance().GetMainDisplay() == this)
        GetCameraRegistry().OnScreenSizeChanged();
    surface->targetWidth = params.renderWidth > 0 ? uint32_t(params.renderWidth) : systemWidth;
    surface->targetHeight = params.renderHeight > 0 ? uint32_t(params.renderHeight) : systemHeight;
    surface->msaaSamples = msaaAvailable ? params.msaaSampleCount : 0;
    surface->useTextureCache = params.useTextureCache;
    surface->srgb = params.srgb;

    // Between frames a Metal record has no drawable texture, so its layer settings are applied again.
    if (IsMetal(surface))
    {
        auto* metal = static_cast<QuarnDisplaySurfaceMTL*>(surface);
        RecreateBuffers(metal, metal->drawableTexture == nullptr, changed, CreateSystemBuffersMTL,
                        CreateTargetBuffersMTL, CreateDepthBufferMTL, CreateEngineSurfacesMTL);
        return;
    }
    auto* gles = static_cast<QuarnDisplaySurfaceGLES*>(surface);
    // Framebuffer name 0 means none has been made, which forces the system step even when the
    // sizes match.
    RecreateBuffers(gles, gles->systemFramebuffer == 0, changed, CreateSystemBuffersGLES, CreateTargetBuffersGLES,
                    CreateDepthBufferGLES, CreateEngineSurfacesGLES);
}

// The frame is presented before a pending resolution is applied, so it goes out from the buffers
// it was drawn into. Without a record the request stays pending.
void DisplayConnection::Present()
{
    QuarnDisplaySurfaceBase* surface = GetSurface();
    if (surface == nullptr)
        return;
    if (IsMetal(surface))
    {
        auto* metal = static_cast<QuarnDisplaySurfaceMTL*>(surface);
        PreparePresentMTL(metal);
        PresentMTL(metal);
    }
    else
    {
        auto* gles = static_cast<QuarnDisplaySurfaceGLES*>(surface);
        PreparePresentGLES(gles);
        PresentGLES(gles);
    }
    if (!m_NeedRecreateSurface)
        return;
    RenderingSurfaceParams params{};
    // The other settings are copied from the record so that the request changes the size alone.
    params.msaaSampleCount = surface->msaaSamples;
    // Fractions are cut off, so 1280.9 asks for 1280. The initial -1 passes through as "use the
    // system size".
    params.renderWidth = int32_t(m_RequestedRenderingSize.width);
    params.renderHeight = int32_t(m_RequestedRenderingSize.height);
    params.srgb = surface->srgb;
    params.disableDepthAndStencil = surface->disableDepthAndStencil;
    // This reports whether a cache exists, not the stored flag. Where the two differ,
    // RecreateSurface sees a cache change.
    params.useTextureCache = surface->textureCache != nullptr ? 1 : 0;
    RecreateSurface(params);
    m_NeedRecreateSurface = false;
    // RecreateSurface keeps an existing record, so the pointer is still valid. A request of -1 is
    // replaced here by the pixel size actually chosen.
    m_RequestedRenderingSize = SizeF{double(surface->targetWidth), double(surface->targetHeight)};
}

void DisplayConnection::RequestRenderingResolution(SizeF size)
{
    // Requests are not queued: of several made before a Present, the last one wins.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

QuarnDisplaySurfaceGLES* DisplayConnection::GetSurfaceGLES() const
{
    QuarnDisplaySurfaceBase* surface = GetSurface();
    if (surface == nullptr)
        return nullptr;
    // The two record types share only the base part, so a cast to the wrong one would read
    // unrelated fields. Hence the check comes first.
    if (IsMetal(surface))
        FatalShellAssertion("_surface->api != apiMetal", "Classes/Quarn/DisplayManager");
    return static_cast<QuarnDisplaySurfaceGLES*>(surface);
}

QuarnDisplaySurfaceMTL* DisplayConnection::GetSurfaceMTL() const
{
    QuarnDisplaySurfaceBase* surface = GetSurface();
    if (surface == nullptr)
        return nullptr;
    if (!IsMetal(surface))
        FatalShellAssertion("_surface->api == apiMetal", "Classes/Quarn/DisplayManager");
    return static_cast<QuarnDisplaySurfaceMTL*>(surface);
}

void DisplayConnection::DestroySurface()
{
    // The pointer is taken out before the teardown, so GetSurface answers null from here on and a
    // second call returns at once.
    QuarnDisplaySurfaceBase* surface = m_Surface.exchange(nullptr, std::memory_order_acq_rel);
    if (surface == nullptr)
        return;
    if (IsMetal(surface))
    {
        auto* metal = static_cast<QuarnDisplaySurfaceMTL*>(surface);
        DestroySystemBuffersMTL(metal);
        DestroyTargetBuffersMTL(metal);
        DestroyDepthBufferMTL(metal);
        DestroyEngineSurfacesMTL(metal);
        EndFrameMTL(metal);
        // These balance the queue and device made in InitRendering and the layer retained there.
        // They follow the buffers, which were made from the device.
        MetalRelease(metal->commandQueue);
        MetalRelease(metal->device);
        MetalRelease(metal->layer);
    }
    else
    {
        auto* gles = static_cast<QuarnDisplaySurfaceGLES*>(surface);
        DestroySystemBuffersGLES(gles);
        DestroyTargetBuffersGLES(gles);
        DestroyDepthBufferGLES(gles);
        DestroyEngineSurfacesGLES(gles);
        // The context outlives the GL objects destroyed above, which belong to it.
        GLContext::Destroy(gles->context);
    }
    // The records are plain memory from calloc, so no destructor has to run.
    std::free(surface);
}
