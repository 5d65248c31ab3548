// What the controller installs in the engine's glue: the shell services of the entry points, the GLES
// context functions' view of the main display, the present callback, the display services and the pads.
#include <GLES3/gl3.h>

#include "Classes/Display/DisplayEntryPoints.h"
#include "Classes/Input/GameControllerPoll.h"
#include "Platform/Display/GLContext.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Backends/GLES/Context/GLESContextHooks.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/GLESContextGlue.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

// Builds the tables of function pointers through which the engine's glue calls back into the
// shell, and puts them in place or takes them out. InstallAppControllerServices hands the tables
// and callbacks over; RemoveAppControllerServices passes null to the setters, so a service added
// to the one needs its line in the other. The tables have static storage, so the pointers handed
// over do not depend on a controller's lifetime.
struct QuarnFrameStats;
void QuarnNotifyGfxInited();
void QuarnInitMainDisplayRendering();
void QuarnRequestQuit();
void QuarnPresentCallback(const QuarnFrameStats& stats);

namespace
{
int CurrentContextAPI()
{
    // Having no current context is an ordinary case here and answers 0.
    const GLContext* context = GLContext::GetCurrent();
    return context != nullptr ? context->GetAPI() : 0;
}

// The initialisers are positional, so they must keep the order of the struct's members. The
// extension entries ask GL itself and therefore need a current context when they are called.
const ShellGlueServices kGlueServices{
    nullptr,
    &QuarnRequestQuit,
    &CurrentContextAPI,
    [] { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); },
    []
    {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        return int(count);
    },
    [](int index) { return reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(index))); },
    &QuarnNotifyGfxInited,
};

const GLESContextShellServices kContextServices{
    &QuarnInitMainDisplayRendering,
    []() -> void* { return QuarnGetMainDisplayContextGLES(); },
    nullptr,
};

const JoystickServices kJoystickServices{&QuarnUpdateJoysticks, &QuarnGetJoystickCount, &QuarnGetJoystickName};
} // namespace

void RemoveAppControllerServices()
{
    SetShellGlueServices(nullptr);
    SetGLESContextShellServices(nullptr);
    SetGLESContextHooks(nullptr);
    SetQuarnPresentCallback(nullptr);
    SetShellDisplayServices(nullptr);
    SetJoystickServices(nullptr);
}

void InstallAppControllerServices()
{
    SetShellGlueServices(&kGlueServices);
    SetGLESContextShellServices(&kContextServices);
    InstallGLESContextGlue();
    SetQuarnPresentCallback(&QuarnPresentCallback);
    InstallShellDisplayServices();
    SetJoystickServices(&kJoystickServices);
}
