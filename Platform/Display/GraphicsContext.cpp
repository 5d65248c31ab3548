/*
 * Holds one process-wide state: the selected API, the context made on demand, a flag for the
 * display surface and the last error text. Master setup gets the context through QuarnGetGLContext
 * and makes it current before building the surface, because GL objects are created in the current
 * context. Teardown runs the other way round, surface first and context last.
 */
#include "Platform/Display/GraphicsContext.h"

#include <cstdio>
#include <string>

#include <EGL/egl.h>

#include "Platform/Display/GLContext.h"
#include "Platform/Display/MainDisplaySurface.h"

namespace
{
struct ContextState
{
    int selectedAPI = kQuarnRenderingAPINone;
    GLContext* context = nullptr;
    bool masterReady = false;
    std::string error;
};

ContextState& State()
{
    static ContextState s_State;
    return s_State;
}

bool CreateContext(ContextState& state)
{
    // Only API 2 asks for an ES 2 context; 0, 3, 4 or an unknown code asks for ES 3.
    state.context = GLContext::Create(state.selectedAPI == kQuarnRenderingAPIOpenGLES2 ? kGLContextAPIOpenGLES2
                                                                                       : kGLContextAPIOpenGLES3);
    if (state.context == nullptr)
    {
        state.error = "the system gives no OpenGL ES context";
        return false;
    }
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
    if (state.context == nullptr && !CreateContext(state))
        return nullptr;
    // Success also clears a reason left by another step, such as an incomplete framebuffer, so
    // read the text before asking for the context again.
    state.error.clear();
    return state.context;
}

void* QuarnGetCurrentGLContext()
{
    return GLContext::GetCurrent();
}

bool CreateMasterGraphicsContext(int)
{
    ContextState& state = State();
    if (QuarnGetGLContext() == nullptr)
        return false;
    if (!MakeMainGraphicsContextCurrent())
        return false;
    // The flag is set only after the surface is built, so a failed call can be repeated and a
    // later one builds nothing twice.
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
    if (!GLContext::SetCurrent(state.context))
    {
        state.error = "the shell's context cannot be made current";
        return false;
    }
    return true;
}

void ClearCurrentGraphicsContext()
{
    GLContext::SetCurrent(nullptr);
}

bool QuarnMakeGLContextCurrent(void* context)
{
    return GLContext::SetCurrent(static_cast<GLContext*>(context));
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
    if (state.context != nullptr)
    {
        // The surface's names belong to this context, so they are deleted while it is current and
        // before it is destroyed.
        if (state.masterReady && MakeMainGraphicsContextCurrent())
            DestroyMainDisplaySurface();
        GLContext::Destroy(state.context);
        state.context = nullptr;
    }
    state.masterReady = false;
}

const char* QuarnGetGraphicsContextError()
{
    return State().error.c_str();
}

void SetGraphicsContextError(const char* text)
{
    State().error = text != nullptr ? text : "";
}
