#include "Tools/DataBuilder/GamePadAxes.h"

#include "Runtime/Player/Input/InputAxis.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"

namespace
{
struct PadAxis
{
    const char* name;
    const char* positive;
    const char* negative;
};

/// The pads report "a" as their button 14, "b" as 13, and the direction pad's up, right, down and left as 4 to 7.
constexpr PadAxis kPadAxes[] = {
    {"Submit", "joystick button 14", nullptr},
    {"Cancel", "joystick button 13", nullptr},
    {"Horizontal", "joystick button 5", "joystick button 7"},
    {"Vertical", "joystick button 4", "joystick button 6"},
};
} // namespace

void AddGamePadAxes(InputManager& input)
{
    for (const PadAxis& pad : kPadAxes)
    {
        InputAxis axis;
        axis.SetName(pad.name);
        axis.type = kAxisKeyOrButton;
        axis.positiveButton = KeyNameToKeyCode(pad.positive);
        axis.negativeButton = pad.negative != nullptr ? KeyNameToKeyCode(pad.negative) : 0;
        // As the defaults' key axes: at once to full and back (a button), the arrows snapping through zero.
        axis.gravity = pad.negative != nullptr ? 3.0f : 1000.0f;
        axis.sensitivity = pad.negative != nullptr ? 3.0f : 1000.0f;
        axis.dead = 0.001f;
        axis.snap = pad.negative != nullptr;
        input.GetAxes().push_back(axis);
    }
}
