// Display entry points.
#include "Classes/Display/DisplayEntryPoints.h"

#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/DisplayManager.h"
#include "Classes/GLES/GlesHelper.h"
#include "Classes/Metal/MetalSurface.h"
#include "Platform/Display/GLContext.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"

int QuarnGetDisplayCount()
{
    return DisplayManager::Instance().GetDisplayCount();
}

int QuarnIsDisplayAvailable(Screen* screen)
{
    return DisplayManager::Instance().IsDisplayAvailable(screen) ? 1 : 0;
}

void QuarnActivateDisplay(Screen* screen, int* width, int* height)
{
    int w = 0;
    int h = 0;
    // The shared pointer keeps the connection alive for the whole activation, even if its screen
    // is unregistered meanwhile.
    if (std::shared_ptr<DisplayConnection> connection = DisplayManager::Instance().GetDisplay(screen))
    {
        // For the main screen CreateView only reports an assertion, so the view can still be null
        // afterwards and is tested again below.
        if (connection->GetView() == nullptr)
            connection->CreateView(true);
        const QuarnDisplaySurfaceBase* surface = connection->GetSurface();
        // A record counts as missing when there is none, when a Metal one has no layer, or when a
        // GLES one has no system framebuffer.
        const bool missing =
            surface == nullptr || (surface->api == kQuarnRenderingAPIMetal
                                       ? static_cast<const QuarnDisplaySurfaceMTL*>(surface)->layer == nullptr
                                       : static_cast<const QuarnDisplaySurfaceGLES*>(surface)->systemFramebuffer == 0);
        if (missing && connection->GetView() != nullptr)
        {
            // No multisampling, the system size (-1, -1), no sRGB and no texture cache; only the
            // depth setting comes from the engine.
            RenderingSurfaceParams params{0, -1, -1, 0, QuarnGetDisableDepthAndStencil() ? 1 : 0, 0};
            connection->RecreateSurface(params);
            // Rendering goes back to the main display after the new surface is made: its context
            // becomes current on GLES, and its frame is started on Metal.
            if (QuarnSelectedRenderingAPI() != kQuarnRenderingAPIMetal)
                GLContext::SetCurrent(QuarnGetMainDisplayContextGLES());
            else if (DisplayConnection* main = DisplayManager::Instance().GetMainDisplay();
                     main != nullptr && main->GetSurface() != nullptr)
                StartFrameMTL(main->GetSurfaceMTL());
        }
        if (connection->GetSurface() != nullptr)
        {
            // This is the target size, which can differ from the screen's when a render resolution
            // was requested.
            w = int(connection->GetSurface()->targetWidth);
            h = int(connection->GetSurface()->targetHeight);
        }
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
}

GLContext* QuarnGetMainDisplayContextGLES()
{
    DisplayConnection* main = DisplayManager::Instance().GetMainDisplay();
    // Metal is ruled out first because GetSurfaceGLES is fatal for a Metal record.
    if (main == nullptr || main->GetSurface() == nullptr || main->GetSurface()->api == kQuarnRenderingAPIMetal)
        return nullptr;
    return main->GetSurfaceGLES()->context;
}

namespace
{
const ShellDisplayServices kServices{
    [] { return int(GetScreens().size()); },
    [](int index) -> void*
    {
        const std::vector<Screen*> screens = GetScreens();
        // The list is fetched on each call, so an index that has gone out of range, or a negative
        // one, yields null.
        return index >= 0 && size_t(index) < screens.size() ? screens[size_t(index)] : nullptr;
    },
    [](void* screen) { return QuarnIsDisplayAvailable(static_cast<Screen*>(screen)) != 0; },
    [](void* screen, int* width, int* height) { QuarnActivateDisplay(static_cast<Screen*>(screen), width, height); },
    [] { DisplayManager::Instance().StartFrameRendering(); },
};
} // namespace

void InstallShellDisplayServices()
{
    // The table has static storage, so the pointer stays valid after this returns.
    SetShellDisplayServices(&kServices);
}
