// The plain functions through which the shell drives the engine, in the order it calls them, and the
// settings it reads for itself. Main thread only. The three start steps end the process on failure with one
// line "   <reason>" and exit status 1.
#pragma once

#include <cstdint>

#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"

void QuarnInitWithCommandLine(int argc, char** argv);
/// Engine start without graphics over `bundlePath` + "/Data".
void QuarnStartEngineNoGraphics(const char* bundlePath);
/// Up to `capacity` shell rendering API codes (4 Metal, 3 OpenGL ES 3, 2 OpenGL ES 2) in the order the
/// build prefers them; returns how many were written. Nothing known gives the single entry 2; a capacity
/// below 1 writes nothing and returns 0.
int QuarnGetRenderingAPIs(int capacity, int* out);
/// Creates the graphics device for the selected API and runs the player's graphics start-up.
void QuarnStartEngineGraphics();
void QuarnLoadFirstScene();
void QuarnPlayerLoop();
/// One frame; afterwards a quit requested by scripts asks the shell to quit (once), which ends the run after
/// the frame's turn and shuts the engine down then; without a shell to ask, the engine shuts down at once.
void QuarnPlayerLoopStep(int mode);
void QuarnSetFocus(bool focused);
void QuarnSetPaused(bool paused);
bool QuarnIsPaused();
void QuarnFinishRendering();
void QuarnShutdownEngine();

int QuarnGetTargetFrameRate();
bool QuarnGetDisableDepthAndStencil();
bool QuarnGetUseOSAutorotation();
int QuarnGetAccelerometerFrequency();
int QuarnGetAppInBackgroundBehavior();
int QuarnGetAntiAliasing(int defaultValue);
bool QuarnIsLinearColorSpace();
/// False with the "no-extensions" flag; else whether the context's extension list names `name`.
bool QuarnGLESExtensionSupported(const char* name);

/// True when `name` occurs in the space-separated `extensions` as a whole word.
bool ExtensionListHasWord(const char* extensions, const char* name);

/// What the glue needs of the process and of the GL context; each entry may be null.
struct ShellGlueServices
{
    /// Ends the process (exit by default).
    void (*exitProcess)(int status);
    /// Asks the shell to quit after a scripted quit; called inside the frame's turn.
    void (*requestQuit)();
    /// 2 or 3: the context's OpenGL ES version; 0 without a context.
    int (*glesVersion)();
    /// The ES 2 extension text.
    const char* (*glExtensionString)();
    /// The ES 3 extension count and names.
    int (*glExtensionCount)();
    const char* (*glExtensionAt)(int index);
    /// After the graphics device exists, before the player's graphics start-up: the shell finishes the main
    /// display's surface.
    void (*gfxInited)();
};
void SetShellGlueServices(const ShellGlueServices* services);
