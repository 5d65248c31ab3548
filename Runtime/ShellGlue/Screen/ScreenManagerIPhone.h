// ScreenManagerIPhone: the screen manager of the shell. The shell owns the real screen, so this keeps a
// process-wide record of what the shell last reported (the surface size and interface orientation) and of
// what scripts asked for (a rendering size, an orientation) and answers from it. Requests never act on the
// shell: it reads them back through the glue below when it lays out its views and asks its view controllers
// about rotation. Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Player/Screen/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    /// The base request, then the rendering size follows it, oriented to the pending orientation (the current
    /// one under automatic rotation).
    void RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate) override;
    /// True; the shell changes the screen, not the engine.
    bool SetResolutionImmediate(int32_t, int32_t, int32_t, int32_t) override { return true; }
    /// The screen size at 60 Hz.
    ScreenResolution GetCurrentResolution() const override;
    /// -1 while the application's idle timer is disabled, else 15.
    int32_t GetSleepTimeout() const override;
    /// Disables the idle timer exactly for -1.
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    float GetDPI() const override;
    /// Stores the request; the rendering size is re-oriented to it (to the current one for 5).
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() const override;
    /// Only prints that it must not be called: the shell owns the orientation.
    void SetScreenOrientation(int32_t orientation) override;
};

/// Makes CreateScreenManager build this class, and resets the screen record to its start values.
void InstallScreenManagerIPhone();

/// The shell reports the rendering surface's size and interface orientation after every layout; answers
/// the orientation made current (corrected to the surface's shape), or 0 for a report of orientation 0
/// (which stores the size alone).
int32_t QuarnUpdateSurfaceSize(int32_t width, int32_t height, int32_t orientation);
/// The main surface was recreated at this size: it becomes the engine's screen size.
void QuarnSetScreenSize(int32_t width, int32_t height);
/// The current orientation under automatic rotation, else the requested one.
int32_t QuarnRequestedOrientation();
bool QuarnShouldAutorotate();
/// Whether the scripts allow orientation o (1..4).
bool QuarnIsOrientationEnabled(int32_t orientation);
/// The size the engine wants to render at: the requested rendering size where given, else the screen's.
void QuarnGetRenderingResolution(int* width, int* height);
