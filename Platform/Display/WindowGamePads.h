// WindowGamePads: the game pads the window sink reads (the desktop's game controllers, while frames are shown
// in a window): each pad's id while it is connected, its name, its sticks and triggers and its buttons, as of
// the last frame shown. Without a window there are none. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum WindowGamePadAxis : int
{
    kPadAxisLeftX,
    kPadAxisLeftY,
    kPadAxisRightX,
    kPadAxisRightY,
    kPadAxisLeftTrigger,
    kPadAxisRightTrigger,
    kPadAxisCount,
};

enum WindowGamePadButton : int
{
    kPadButtonA,
    kPadButtonB,
    kPadButtonX,
    kPadButtonY,
    kPadButtonStart,
    kPadButtonLeftShoulder,
    kPadButtonRightShoulder,
    kPadButtonDpadUp,
    kPadButtonDpadDown,
    kPadButtonDpadLeft,
    kPadButtonDpadRight,
    kPadButtonCount,
};

struct WindowGamePad
{
    int32_t id = 0;
    std::string name;
    /// Sticks -1..1 with y growing downwards; triggers 0..1.
    float axes[kPadAxisCount] = {};
    bool buttons[kPadButtonCount] = {};
};

/// The pads as of the last frame the window showed, in connection order.
const std::vector<WindowGamePad>& GetWindowGamePads();
/// The window sink's report (tests may make one too).
void SetWindowGamePads(std::vector<WindowGamePad> pads);
