// The OpenGL ES context functions of the engine's shell glue: what the GLES device calls at its start and
// destruction, when the render thread takes or gives up the device, and at every present. The shell (above)
// gives the main display's rendering set-up and context through GLESContextShellServices.
#pragma once

/// What the glue needs of the shell; each entry may be null.
struct GLESContextShellServices
{
    /// Sets up rendering of the main display (its surface record and context).
    void (*initMainDisplayRendering)();
    /// The main display's context (a GLContext), null when it has none yet.
    void* (*mainDisplayContext)();
    /// Lets the cameras that follow the screen's aspect recompute it.
    void (*recomputeCameraAspects)();
};
/// Installs `services` (kept, not copied); null removes them.
void SetGLESContextShellServices(const GLESContextShellServices* services);

/// Device start: engine context := the shell's context; the main display's rendering set-up; main context :=
/// the main display's, made current; cameras recompute their aspect. True when the engine context exists.
bool CreateContextGLES();
/// Device destruction.
void DestroyContextGLES();
/// Asks for the main display's context when none is known yet and makes it current; always true.
bool MakeMainContextCurrentGLES();
/// Leaves no context current.
void ClearCurrentContextGLES();
/// The device is never lost: true.
bool IsContextValidGLES();
/// Sets `needsReset` to false; true.
bool HandleInvalidContextGLES(bool& needsReset);
/// The current GLContext, null when none.
void* GetCurrentContextGLES();
/// The engine context stored by CreateContextGLES.
void* GetEngineContextGLES();

/// At every present: the frame's statistics from the player loop and the device to the shell's present
/// callback.
void ReportFrameStatisticsGLES();

/// Installs these functions as the GLES device's context hooks.
void InstallGLESContextGlue();
