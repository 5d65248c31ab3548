/*
 * Connects the GLES device to the shell's display through a set of context hooks and an optional
 * service table. CreateContextGLES stores the engine context and the main display's context in one
 * shared state, which MakeMainContextCurrentGLES and GetEngineContextGLES read later. The shell's
 * services must be installed before the device starts to take part in the display set-up.
 * InstallGLESContextGlue hands the hook functions over.
 */
#include "Runtime/ShellGlue/GLESContextGlue.h"

#include <atomic>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLESContextHooks.h"

namespace
{
// The release store and acquire load on this pointer let another thread that sees the table also
// see the entries written before it was installed.
std::atomic<const GLESContextShellServices*> gContextServices{nullptr};

struct GlueState
{
    void* engineContext = nullptr;
    void* mainContext = nullptr;
};

GlueState& GlueStateOf()
{
    static GlueState s_State;
    return s_State;
}

const GLESContextShellServices* Services()
{
    return gContextServices.load(std::memory_order_acquire);
}

/// The main display's context as the shell gives it; the engine context while the shell has none.
void* AskMainContext()
{
    const GLESContextShellServices* services = Services();
    // A missing table, a missing entry and a null answer all end in the same fallback, the engine
    // context.
    void* context =
        services != nullptr && services->mainDisplayContext != nullptr ? services->mainDisplayContext() : nullptr;
    return context != nullptr ? context : GlueStateOf().engineContext;
}
} // namespace

void SetGLESContextShellServices(const GLESContextShellServices* services)
{
    gContextServices.store(services, std::memory_order_release);
}

bool CreateContextGLES()
{
    GlueState& state = GlueStateOf();
    const GLESContextShellServices* services = Services();
    // Stored before AskMainContext runs, because that function falls back to this value.
    state.engineContext = QuarnGetGLContext();
    if (services == nullptr || services->initMainDisplayRendering == nullptr)
    {
        // No shell display set-up: the display layer's own surface is the main display.
        if (!CreateMasterGraphicsContext(QuarnSelectedRenderingAPI()))
            return false;
    }
    else
        services->initMainDisplayRendering();
    // Asked after the display set-up, which may be what creates the context.
    state.mainContext = AskMainContext();
    QuarnMakeGLContextCurrent(state.mainContext);
    if (services != nullptr && services->recomputeCameraAspects != nullptr)
        services->recomputeCameraAspects();
    return state.engineContext != nullptr;
}

void DestroyContextGLES() {}

bool MakeMainContextCurrentGLES()
{
    GlueState& state = GlueStateOf();
    // A null main context is asked for again at each call until one is known; after that the
    // stored one is reused.
    if (state.mainContext == nullptr)
        state.mainContext = AskMainContext();
    QuarnMakeGLContextCurrent(state.mainContext);
    return true;
}

void ClearCurrentContextGLES()
{
    QuarnMakeGLContextCurrent(nullptr);
}

bool IsContextValidGLES()
{
    return true;
}

bool HandleInvalidContextGLES(bool& needsReset)
{
    needsReset = false;
    return true;
}

void* GetCurrentContextGLES()
{
    return QuarnGetCurrentGLContext();
}

void* GetEngineContextGLES()
{
    return GlueStateOf().engineContext;
}

void ReportFrameStatisticsGLES()
{
    ReportFrameStatistics(GetRealGfxDevice());
}

void InstallGLESContextGlue()
{
    // Static, so the table outlives this call and its address stays valid for the device.
    static const GLESContextHooks s_Hooks = {
        &CreateContextGLES,       &DestroyContextGLES, &MakeMainContextCurrentGLES,
        &ClearCurrentContextGLES, &IsContextValidGLES, &HandleInvalidContextGLES,
    };
    SetGLESContextHooks(&s_Hooks);
}
