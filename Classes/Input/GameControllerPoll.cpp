/*
 * Feeds the input manager from the list of connected controllers, through one static PollState.
 * Each poll clears the aggregated presses, walks the list writing per-joystick keys and axes while
 * gathering presses, and then writes the gathered keys once. Pause presses arrive between polls
 * through the controllers' handler, wait as flags in the same state and are used up by the next
 * poll. The name and count queries read only the list.
 */
#include "Classes/Input/GameControllerPoll.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/Support/ShellAssertions.h"
#include "Platform/Shell/GameControllers.h"
#include "Runtime/ShellGlue/DeviceQueries.h"

namespace
{
constexpr int kButtonCount = 17; // BTN_COUNT
constexpr int kPauseSlots = 4;

struct AggregatedButton
{
    int32_t keyCode = 0;
    bool pressed = false;
};

struct PollState
{
    bool initialised = false;
    AggregatedButton aggregated[kButtonCount];
    uint8_t pauseFlags[kPauseSlots] = {};
};

PollState& State()
{
    static PollState state;
    return state;
}

// Looks up the codes of "joystick button 0" to "joystick button 16" once, so the poll does not
// search by name for these keys every frame.
void SetUp(PollState& state)
{
    char name[32];
    for (int b = 0; b < kButtonCount; ++b)
    {
        std::snprintf(name, sizeof(name), "joystick button %d", b);
        state.aggregated[b] = AggregatedButton{QuarnKeyCodeFromName(name), false};
    }
    state.initialised = true;
}

// Sets the joystick's own key at once but only gathers the shared one. The OR keeps a press when a
// later pad reports the same button up: pad 1 down and pad 2 up on button 14 leaves it pressed.
void ReportAggregatedJoystickButton(int joystick, int button, bool pressed)
{
    if (button >= kButtonCount)
    {
        ReportShellAssertion("buttonNum < BTN_COUNT");
        return;
    }
    char name[48];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    QuarnSetKeyState(QuarnKeyCodeFromName(name), pressed);
    State().aggregated[button].pressed |= pressed;
}

// The key follows `pressed` and the axis follows `value`, two separate fields. The axis is not
// analogue: a trigger at 0.2 reports 1.
void ReportButton(int joystick, int button, const GameControllerButton& value)
{
    ReportAggregatedJoystickButton(joystick, button, value.pressed);
    QuarnSetJoystickPosition(joystick, button, value.value != 0.0f ? 1.0f : 0.0f);
}

/// The shared pause handler: flips the flag of the controller's slot.
void PausePressed(GameController& controller)
{
    const std::vector<GameController*>& controllers = GetGameControllers();
    for (size_t i = 0; i < controllers.size() && i < size_t(kPauseSlots); ++i)
        if (controllers[i] == &controller)
            State().pauseFlags[i] ^= 1;
}

// Gravity takes axes 15 to 17, user acceleration 18 to 20, rotation rate 21 to 23 and the four
// attitude components 24 to 27.
void ReportMotion(int joystick, const GameControllerMotion& motion)
{
    for (int i = 0; i < 3; ++i)
    {
        QuarnSetJoystickPosition(joystick, 15 + i, motion.gravity[i]);
        QuarnSetJoystickPosition(joystick, 18 + i, motion.userAcceleration[i]);
        QuarnSetJoystickPosition(joystick, 21 + i, motion.rotationRate[i]);
    }
    for (int i = 0; i < 4; ++i)
        QuarnSetJoystickPosition(joystick, 24 + i, motion.attitude[i]);
}
} // namespace

void QuarnUpdateJoysticks()
{
    PollState& state = State();
    if (!state.initialised)
        SetUp(state);
    // A copy: a pause handler asks for the list again.
    const std::vector<GameController*> controllers = GetGameControllers();
    // The presses are gathered anew each poll; without this the OR would hold a button down after
    // its release.
    for (AggregatedButton& button : state.aggregated)
        button.pressed = false;
    for (size_t i = 0; i < controllers.size(); ++i)
    {
        GameController& controller = *controllers[i];
        const int joystick = int(i) + 1;
        // A controller that already has a handler keeps it, and its pause presses then do not
        // reach the flags here.
        if (!controller.pausedHandler)
            controller.pausedHandler = &PausePressed;
        const GameControllerElements& e = controller.elements;
        if (controller.extendedGamepad)
        {
            QuarnSetJoystickPosition(joystick, 0, e.leftThumbstick[0]);
            // The vertical axes change sign: a stick pushed to +1 is reported as -1.
            QuarnSetJoystickPosition(joystick, 1, -e.leftThumbstick[1]);
            QuarnSetJoystickPosition(joystick, 2, e.rightThumbstick[0]);
            QuarnSetJoystickPosition(joystick, 3, -e.rightThumbstick[1]);
        }
        else if (controller.gamepad)
        {
            // The basic profile's d-pad as a stick.
            QuarnSetJoystickPosition(joystick, 0, e.dpadRight.value - e.dpadLeft.value);
            // Up at 1 and down at 0 give -1, the sign the extended profile's stick gets; opposite
            // directions held together cancel out.
            QuarnSetJoystickPosition(joystick, 1, -(e.dpadUp.value - e.dpadDown.value));
        }
        if (controller.extendedGamepad || controller.gamepad)
        {
            ReportButton(joystick, 4, e.dpadUp);
            ReportButton(joystick, 5, e.dpadRight);
            ReportButton(joystick, 6, e.dpadDown);
            ReportButton(joystick, 7, e.dpadLeft);
            ReportButton(joystick, 14, e.buttonA);
            ReportButton(joystick, 13, e.buttonB);
            ReportButton(joystick, 12, e.buttonY);
            ReportButton(joystick, 15, e.buttonX);
            ReportButton(joystick, 8, e.leftShoulder);
            ReportButton(joystick, 9, e.rightShoulder);
            if (controller.extendedGamepad)
            {
                ReportButton(joystick, 10, e.leftTrigger);
                ReportButton(joystick, 11, e.rightTrigger);
            }
        }
        if (controller.hasMotion)
            ReportMotion(joystick, controller.motion);
        const bool paused = i < size_t(kPauseSlots) && state.pauseFlags[i] != 0;
        // Button 0 does not go through ReportButton, which would also write axis 0, the stick's
        // horizontal axis. Clearing the flag afterwards makes a pause press last one poll; the
        // next one reports it up.
        ReportAggregatedJoystickButton(joystick, 0, paused);
        if (i < size_t(kPauseSlots))
            state.pauseFlags[i] = 0;
    }
    // Written after the whole list, releases included, so an empty list lets all of these keys go.
    for (const AggregatedButton& button : state.aggregated)
        QuarnSetKeyState(button.keyCode, button.pressed);
}

int32_t QuarnGetJoystickCount()
{
    return int32_t(GetGameControllers().size());
}

void QuarnGetJoystickName(int32_t index, char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0)
        return;
    const std::vector<GameController*>& controllers = GetGameControllers();
    std::string text = "unknown";
    if (index >= 0 && size_t(index) < controllers.size())
    {
        const GameController& controller = *controllers[size_t(index)];
        // A vendor name containing "Forwarded" gives "unknown" even when the controller is
        // attached to the device.
        const char* connection = controller.vendorName.find("Forwarded") != std::string::npos ? "unknown"
                                 : controller.attachedToDevice                               ? "wired"
                                                                                             : "wireless";
        text = std::string("[") + (controller.extendedGamepad ? "extended" : "basic") + "," + connection + "] joystick " +
               std::to_string(index + 1) + " by " + controller.vendorName;
    }
    // The 7 bytes of "unknown" fit a size of 8 with their terminator, fill a size of 7 without
    // one, and become "unkn" at a size of 4.
    const size_t length = text.size() < size_t(size) ? text.size() : size_t(size);
    std::memcpy(buffer, text.data(), length);
    if (length < size_t(size))
        buffer[length] = '\0';
}

void ResetJoystickPoll()
{
    // Dropping `initialised` too makes the next poll look the key codes up again.
    State() = PollState{};
}
