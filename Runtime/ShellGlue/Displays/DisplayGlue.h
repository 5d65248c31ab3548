// The engine's per-display table and display list, and what it asks of the shell's display manager through
// the services the shell installs: screens, their connections, activation and the start of frame rendering.
// Main thread.
#pragma once

#include <cstdint>

struct RenderSurfaceBase;

inline constexpr int kMaxDisplays = 8;

/// One display's entry: the size the engine renders it at, as the shell's activation writes it.
struct DisplayTableEntry
{
    int32_t renderingWidth = 0;
    int32_t renderingHeight = 0;
};

/// What the shell's display manager gives the engine; each entry may be null (treated as no screens).
struct ShellDisplayServices
{
    /// Screens of the system's list, in list order.
    int (*screenCount)();
    void* (*screenAt)(int index);
    /// Whether the screen has a display connection.
    bool (*isDisplayAvailable)(void* screen);
    /// Makes the screen's display ready to render and writes its target size.
    void (*activateDisplay)(void* screen, int* width, int* height);
    /// The display manager's start of frame rendering.
    void (*startFrameRendering)();
};
void SetShellDisplayServices(const ShellDisplayServices* services);

/// Marks the displays-changed event pending, then hands scripts the connected screens (in screen-list order)
/// through the managed "RecreateDisplayList" of "Display" when the scripting classes have it.
void QuarnUpdateDisplayList();
/// The entry of display `index` after activating its screen; null for a negative index, one above 7 or one
/// at or past the number of screens.
DisplayTableEntry* QuarnGetDisplayInfo(int index);
/// True only for display 0: the player's frame renders display 0 alone.
bool QuarnIsDisplayRendered(int index);
/// Every live camera rendering into the colour or depth record renders into the back buffer again (GL work
/// finished first).
void QuarnDetachCamerasFromSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
/// The shell's start of frame rendering (nothing without services).
void QuarnStartFrameRendering();
