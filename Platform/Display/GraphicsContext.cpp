#include "Platform/Display/GraphicsContext.h"

#include <cstdio>
#include <string>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "Platform/Display/MainDisplaySurface.h"

namespace
{
struct ContextState
{
    int selectedAPI = kQuarnRenderingAPINone;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    bool masterReady = false;
    std::string error;
};

ContextState& State()
{
    static ContextState s_State;
    return s_State;
}

/// Keeps `what` with the EGL error code as the failure reason.
void Fail(const char* what)
{
    char code[32];
    std::snprintf(code, sizeof(code), " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
    State().error = std::string(what) + code;
}

bool OpenDisplay(ContextState& state)
{
    if (state.display != EGL_NO_DISPLAY)
        return true;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr || std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") ==
                                           std::string::npos)
    {
        State().error = "the system's EGL offers no surfaceless platform";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        Fail("eglGetPlatformDisplayEXT is missing");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        Fail("no surfaceless EGL display");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        Fail("eglInitialize failed");
        return false;
    }
    state.display = display;
    return true;
}

bool CreateContext(ContextState& state)
{
    if (!OpenDisplay(state))
        return false;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        Fail("eglBindAPI(EGL_OPENGL_ES_API) failed");
        return false;
    }
    const EGLint majorVersion = state.selectedAPI == kQuarnRenderingAPIOpenGLES2 ? 2 : 3;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, majorVersion == 2 ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_ES3_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(state.display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
        config = nullptr; // a context without a config renders only into framebuffer objects, which is all we use
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_NONE};
    EGLContext context = eglCreateContext(state.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        Fail("eglCreateContext failed");
        return false;
    }
    state.context = context;
    return true;
}
} // namespace

int QuarnSelectedRenderingAPI()
{
    return State().selectedAPI;
}

void QuarnSetSelectedRenderingAPI(int api)
{
    State().selectedAPI = api;
}

void* QuarnGetGLContext()
{
    ContextState& state = State();
    if (state.context == EGL_NO_CONTEXT && !CreateContext(state))
        return nullptr;
    state.error.clear();
    return state.context;
}

void* QuarnGetCurrentGLContext()
{
    EGLContext current = eglGetCurrentContext();
    return current == EGL_NO_CONTEXT ? nullptr : current;
}

bool CreateMasterGraphicsContext(int)
{
    ContextState& state = State();
    if (QuarnGetGLContext() == nullptr)
        return false;
    if (!MakeMainGraphicsContextCurrent())
        return false;
    if (!state.masterReady)
    {
        if (!CreateMainDisplaySurface())
            return false;
        state.masterReady = true;
    }
    return true;
}

bool MakeMainGraphicsContextCurrent()
{
    ContextState& state = State();
    if (QuarnGetGLContext() == nullptr)
        return false;
    if (eglGetCurrentContext() == state.context)
        return true;
    if (eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, state.context) != EGL_TRUE)
    {
        Fail("eglMakeCurrent failed");
        return false;
    }
    return true;
}

void ClearCurrentGraphicsContext()
{
    ContextState& state = State();
    if (state.display != EGL_NO_DISPLAY)
        eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool QueryGraphicsContextLost(bool& lost)
{
    lost = false;
    return true;
}

void* QuarnGetGLExtensionProcAddress(const char* name)
{
    if (name == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void QuarnDestroyGraphicsContexts()
{
    ContextState& state = State();
    if (state.context != EGL_NO_CONTEXT)
    {
        if (state.masterReady && MakeMainGraphicsContextCurrent())
            DestroyMainDisplaySurface();
        eglMakeCurrent(state.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(state.display, state.context);
        state.context = EGL_NO_CONTEXT;
    }
    state.masterReady = false;
    if (state.display != EGL_NO_DISPLAY)
    {
        eglTerminate(state.display);
        state.display = EGL_NO_DISPLAY;
    }
}

const char* QuarnGetGraphicsContextError()
{
    return State().error.c_str();
}

void SetGraphicsContextError(const char* text)
{
    State().error = text != nullptr ? text : "";
}
