// The stand-in engine keyboards behind TouchScreenKeyboard's internal calls, which the keyboard tests read: each
// keyboard's record of what its constructor's call handed it, and the releases and hidden-input flag seen.
#pragma once

#include <cstdint>
#include <string>

#include "ScriptingAPI/QuarnEngine.h"

namespace KeyboardStandIns
{
/// What the engine keeps per keyboard.
struct StandInKeyboard
{
    QuarnEngine::TouchScreenKeyboard_InternalConstructorHelperArguments arguments;
    std::string text;
    std::string placeholder;
    int32_t active = 0;
    int32_t done = 0;
    /// A fresh stand-in answers that it was cancelled, as the engine's first keyboards did.
    int32_t canceled = 1;
};

/// Keyboards released so far.
extern int gTouchScreenKeyboardReleased;
/// The last value set_hideInput handed on (-1: none).
extern int32_t gHideInput;

/// The stand-in record of a keyboard.
inline StandInKeyboard* Of(QuarnEngine::TouchScreenKeyboard* self) { return static_cast<StandInKeyboard*>(self->m_Ptr); }
} // namespace KeyboardStandIns
