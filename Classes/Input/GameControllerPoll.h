// The pads' poll: once per frame every connected game controller is reported to the input manager as
// joystick J (its place in the list, from 1): its sticks as axes 0..3, each button as the key "joystick J
// button B" and as axis B (1 when its value is not 0), its motion as axes 15..27, and its pause presses as
// button 0. The 17 keys "joystick button B" are set for any joystick pressing B. Main thread.
#pragma once

#include <cstdint>

/// The poll.
void QuarnUpdateJoysticks();
int32_t QuarnGetJoystickCount();
/// "[extended|basic,wired|wireless|unknown] joystick N by <vendor>" for controller `index`, cut to `size`
/// bytes (no terminator when it fills them); "unknown" for an index with no controller.
void QuarnGetJoystickName(int32_t index, char* buffer, int32_t size);
/// Clears the poll's pause flags and its once-made key table (tests).
void ResetJoystickPoll();
