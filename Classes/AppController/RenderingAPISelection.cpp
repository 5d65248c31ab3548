// The rendering-API choice: the first of the engine's preferred APIs that can be created.
#include "Classes/AppController/QuarnAppController.h"

#include "Classes/Support/ShellAssertions.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Metal/MetalObjects.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"

namespace
{
// Set only while trying Metal; null before that, after a failed creation and after the release.
MetalDevice* gMetalDevice = nullptr;

// Every supported system version reaches both the OpenGL ES 3 and the Metal thresholds.
constexpr bool kOsAtLeast70 = true;
constexpr bool kOsAtLeast80 = true;

bool TryAPI(int api)
{
    switch (api)
    {
    case kQuarnRenderingAPIOpenGLES2:
    case kQuarnRenderingAPIOpenGLES3:
        if (api == kQuarnRenderingAPIOpenGLES3 && !kOsAtLeast70)
            return false;
        // The choice is made before the context is requested and withdrawn if none comes, so a
        // failed attempt leaves nothing selected.
        QuarnSetSelectedRenderingAPI(api);
        if (QuarnGetGLContext() != nullptr)
            return true;
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPINone);
        return false;
    case kQuarnRenderingAPIMetal:
        if (!kOsAtLeast80)
            return false;
        // Here the device comes first, so a failure has no selection to undo.
        gMetalDevice = MetalCreateSystemDefaultDevice();
        if (gMetalDevice == nullptr)
            return false;
        QuarnSetSelectedRenderingAPI(api);
        return true;
    default:
        return false;
    }
}
} // namespace

void QuarnAppController::SelectRenderingAPI()
{
    if (m_SelectedOnce)
    {
        ReportShellAssertion("[QuarnAppController selectRenderingApi] called twice");
        return;
    }
    // Set before trying anything, so even a selection that found no API is not repeated.
    m_SelectedOnce = true;
    int apis[3] = {};
    const int count = QuarnGetRenderingAPIs(3, apis);
    // With Metal listed before OpenGL ES 3, a null Metal device moves the loop on to OpenGL ES 3;
    // the first success ends it.
    for (int i = 0; i < count; ++i)
        if (TryAPI(apis[i]))
            return;
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPINone);
}

int QuarnAppController::RenderingAPI() const
{
    const int api = QuarnSelectedRenderingAPI();
    // Also reported when a selection ran but no API could be created; the caller still gets the
    // none value.
    if (api == kQuarnRenderingAPINone)
        ReportShellAssertion("[QuarnAppController renderingAPI] called before [QuarnAppController selectRenderingApi]");
    return api;
}

MetalDevice* QuarnGetMetalDevice()
{
    return gMetalDevice;
}

void ReleaseSelectedMetalDevice()
{
    MetalRelease(gMetalDevice);
    // Cleared so that QuarnGetMetalDevice returns null instead of a released device.
    gMetalDevice = nullptr;
}
