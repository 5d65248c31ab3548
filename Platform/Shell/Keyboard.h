// Keyboard: the shell's one on-screen keyboard. The engine sets it up, shows, hides and reads it through the
// C functions below; the user's side (the input script, the window's text input, which an opened keyboard
// listens to) edits, composes, finishes or cancels it. This shell draws no keyboard and no text line above it: the state is all there is, and its area stays
// zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// What the shell keeps of the keyboard. Types 0..7 are the system layouts; others are kept as 0.
struct QuarnKeyboardRecord
{
    bool exists = false;
    std::string text;
    /// The text given with the parameters: what the keyboard answers once cancelled.
    std::string initialText;
    std::string placeholder;
    /// The text being composed (an input method's pending characters, not yet part of `text`); empty while
    /// nothing is composed or no keyboard is active.
    std::string composition;
    int32_t type = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
    /// The hide-input request and whether it applies (the input is hidden only over types 0, 1, 2, 3 and 7).
    bool hideInputRequest = false;
    bool inputHidden = false;
    float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// The keyboard as it stands.
const QuarnKeyboardRecord& QuarnKeyboardState();
/// Forgets the keyboard (as at the process's start).
void QuarnKeyboardReset();

/// New parameters: a keyboard still active is hidden first; then the text (null: empty) is the initial and
/// current text, and the keyboard is active, neither done nor cancelled.
void QuarnKeyboardSetParams(int32_t type, int32_t autocorrection, int32_t multiline, int32_t secure, int32_t alert,
                            const char* text, const char* placeholder);
/// Shows the keyboard, only once it exists.
void QuarnKeyboardShow();
/// Hides the keyboard when it exists: it is done, and the system takes it down at once.
void QuarnKeyboardHide();
void QuarnKeyboardSetText(const char* text);
/// The current text; the initial one once cancelled.
std::string QuarnKeyboardGetText();
bool QuarnKeyboardIsActive();
bool QuarnKeyboardIsDone();
bool QuarnKeyboardWasCanceled();
void QuarnKeyboardSetInputHidden(bool hide);

/// The user's edit: the whole text of an active keyboard becomes `text`, and what was being composed is
/// committed with it (the composition empties). False when no keyboard is active.
bool QuarnKeyboardUserEdit(std::string_view text);
/// The user's composition: an active keyboard's pending characters become `text` (empty ends the composition
/// without committing). False when no keyboard is active.
bool QuarnKeyboardUserCompose(std::string_view text);
/// What an active keyboard is composing; empty without one.
const std::string& QuarnKeyboardGetComposition();
/// The user's Done (or Return): the keyboard finishes and goes down. False when none is active.
bool QuarnKeyboardUserDone();
/// The user's backspace: the last character of an active keyboard's text goes. False when none is active.
bool QuarnKeyboardUserErase();
/// The user's Cancel: as Done, and the keyboard answers its initial text. False when none is active.
bool QuarnKeyboardUserCancel();

/// The view controllers' calls around an interface rotation: the keyboard's interface is hidden while the
/// interface turns and shown again after. This shell draws no keyboard, so both leave the state alone.
struct KeyboardDelegate
{
    static void StartReorientation();
    static void FinishReorientation();
};
