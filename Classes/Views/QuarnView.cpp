// The main view's surface checks and recreation.
#include "Classes/Views/QuarnView.h"

#include <vector>

#include "Classes/AppController/QuarnAppController.h"
#include "Classes/AppController/RenderPluginDelegate.h"
#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/SurfaceFlags.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/Views/Orientation.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"
#include "Runtime/ShellGlue/Surfaces/FrameGlue.h"

namespace
{
float MainBoundsWidth()
{
    const Screen* screen = GetMainScreen();
    return screen != nullptr ? screen->GetBoundsWidth() : 0.0f;
}

float MainBoundsHeight()
{
    const Screen* screen = GetMainScreen();
    return screen != nullptr ? screen->GetBoundsHeight() : 0.0f;
}

// Collects what the engine asks for now. The check and the recreation both start from this, so
// they compare and build by the same values. A width or height of 0 can stand here; the check
// replaces it with the system size.
RenderingSurfaceParams WantedParams()
{
    RenderingSurfaceParams params{};
    params.msaaSampleCount = QuarnGetAntiAliasing(0);
    int width = 0;
    int height = 0;
    QuarnGetRenderingResolution(&width, &height);
    params.renderWidth = width;
    params.renderHeight = height;
    params.srgb = QuarnIsLinearColorSpace() ? 1 : 0;
    params.disableDepthAndStencil = QuarnGetDisableDepthAndStencil() ? 1 : 0;
    params.useTextureCache = 0;
    return params;
}

DisplayConnection* MainDisplay()
{
    QuarnAppController* controller = GetAppController();
    return controller != nullptr ? controller->GetMainDisplay() : nullptr;
}
} // namespace

ShellClass* QuarnView::Class()
{
    // Made on the first call and kept for the life of the process, so every call returns the same
    // pointer.
    static ShellClass* s_Class = new ShellClass("QuarnView", QuarnRenderingView::Class());
    return s_Class;
}

QuarnView::QuarnView() : QuarnRenderingView(Class(), MainBoundsWidth(), MainBoundsHeight())
{
    const Screen* screen = GetMainScreen();
    // The scale has to be set before OnUpdateSurfaceSize, which multiplies the size by it. That
    // call also records the size, so a first layout with unchanged bounds requests no recreation.
    SetContentScaleFactor(screen != nullptr ? ScreenScaleOf(*screen) : 1.0f);
    OnUpdateSurfaceSize(GetBoundsWidth(), GetBoundsHeight());
}

void QuarnView::LayoutSubviews()
{
    // Compare before the update below, which overwrites the recorded size. Layout only raises the
    // flag; the surface is recreated later, by DidRotate or RecreateGLESSurfaceIfNeeded.
    if (m_SurfaceWidth != GetBoundsWidth() || m_SurfaceHeight != GetBoundsHeight())
        m_RecreateView = true;
    OnUpdateSurfaceSize(GetBoundsWidth(), GetBoundsHeight());
    // A subview may add or remove others while it lays itself out: the notice goes to those of the start.
    const std::vector<ShellView*> subviews = GetSubviews();
    for (ShellView* subview : subviews)
        if (const auto notice = subview->Method<ViewLayoutNotice>(kOnQuarnUpdateViewLayout))
            notice(subview);
}

void QuarnView::OnUpdateSurfaceSize(float width, float height)
{
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    const float scale = GetContentScaleFactor();
    // Points become whole pixels by truncation: 333.5 at scale 3 is 1000.5 and is passed as 1000.
    // The current orientation goes in and is replaced by the one returned.
    m_CurOrientation = QuarnUpdateSurfaceSize(int32_t(uint32_t(width * scale)), int32_t(uint32_t(height * scale)),
                                              m_CurOrientation);
    QuarnSetTouchReferenceView(this, width, height);
}

void QuarnView::WillRotateToOrientation(int to, int from)
{
    to = SanitizeOrientation(to);
    from = SanitizeOrientation(from);
    // With no previous orientation the new one is taken as it is. Otherwise only the turn between
    // the two is applied to the current value: from 1 to 3 is +90 degrees, which takes a current 3
    // to 2.
    if (from == 0)
        m_CurOrientation = to;
    else
        m_CurOrientation = OrientationAfterTransform(m_CurOrientation, TransformBetweenOrientations(from, to));
}

void QuarnView::DidRotate()
{
    if (!m_RecreateView)
        return;
    RecreateGLESSurface();
    QuarnAppController* controller = GetAppController();
    // The repaint inside RecreateGLESSurface runs with presentSuppressed set; this one runs after
    // it is cleared.
    if (controller != nullptr && GetShellSwitches().engineStarted && !QuarnIsPaused())
        controller->Repaint();
}

void QuarnView::SetViewBounds(float width, float height)
{
    if (width != m_SurfaceWidth || height != m_SurfaceHeight)
        m_RecreateView = true;
    // Recording the size here means a layout that follows finds no difference, so the flag has to
    // be raised above, while the old size is still known.
    m_SurfaceWidth = width;
    m_SurfaceHeight = height;
    SetBounds(width, height);
    QuarnSetTouchReferenceView(this, width, height);
}

void QuarnView::RecreateGLESSurfaceIfNeeded()
{
    DisplayConnection* main = MainDisplay();
    const QuarnDisplaySurfaceBase* surface = main != nullptr ? main->GetSurface() : nullptr;
    if (surface == nullptr)
        return;
    const RenderingSurfaceParams wanted = WantedParams();
    // A requested size of 0 or less means the system size, so an unset resolution on a 1136 x 640
    // surface compares as 1136 x 640.
    const uint32_t wantedWidth = wanted.renderWidth > 0 ? uint32_t(wanted.renderWidth) : surface->systemWidth;
    const uint32_t wantedHeight = wanted.renderHeight > 0 ? uint32_t(wanted.renderHeight) : surface->systemHeight;
    // A sample count that differs counts only where multisampling is available; elsewhere the
    // mismatch could not be settled and would cause a recreation at every check.
    const bool same = !m_RecreateView && surface->targetWidth == wantedWidth && surface->targetHeight == wantedHeight &&
                      surface->disableDepthAndStencil == wanted.disableDepthAndStencil &&
                      (surface->msaaSamples == wanted.msaaSampleCount || !GetShellSurfaceFlags().msaaAvailable) &&
                      surface->srgb == wanted.srgb;
    if (!same)
        RecreateGLESSurface();
}

void QuarnView::RecreateGLESSurface()
{
    QuarnAppController* controller = GetAppController();
    DisplayConnection* main = MainDisplay();
    QuarnShellSwitches& switches = GetShellSwitches();
    if (switches.gfxInited && controller != nullptr && main != nullptr)
    {
        RenderingSurfaceParams params = WantedParams();
        // The delegate receives the parameters by pointer before they are used, so what it changes
        // in them reaches RecreateSurface.
        SendBeforeMainDisplaySurfaceRecreate(controller->renderDelegate, &params);
        main->RecreateSurface(params);
        m_RecreateView = false;
        QuarnDisplaySurfaceBase* surface = main->GetSurface();
        {
            GLContextScope scope(surface);
            // The engine gets the new buffers, with the surface's context current, before the
            // delegate is told and before anything is repainted.
            QuarnSetBackBufferSurfaces(surface->engineColorBuffer, surface->engineDepthBuffer);
        }
        SendPlainMessage(controller->renderDelegate, kOnAfterMainDisplaySurfaceRecreate);
        if (switches.engineStarted)
        {
            // Set only around this repaint, so the frame is drawn into the new surface with
            // presenting suppressed.
            switches.presentSuppressed = true;
            if (!QuarnIsPaused())
                controller->Repaint();
            switches.presentSuppressed = false;
        }
    }
    // Reached also when the block above was skipped, so the request is dropped and not kept for
    // later; RecreateGLESSurfaceIfNeeded can still find a difference by comparing the surface with
    // the wanted parameters.
    m_RecreateView = false;
}
