// InputScript: the shell's scripted input ("--input <file>"), one event per line, applied before the frame
// of its tick:
//   "<tick> touch <id> began|moved|stationary|ended|cancelled <x> <y> [<taps>]"   (view points)
//   "<tick> key down|up <key name>"
//   "<tick> rotate <1-4>"
//   "<tick> app resign|active|background|foreground|terminate"
//   "<tick> pad <n> stick left|right <x> <y>"                                  (-1..1, y up)
//   "<tick> pad <n> button a|b|x|y|l1|r1|l2|r2|up|down|left|right|pause down|up"
//   "<tick> keyboard text <text>"    (the user's edit: the on-screen keyboard's whole text becomes <text>)
//   "<tick> keyboard compose <text>" (the keyboard's pending composition becomes <text>; empty ends it)
//   "<tick> keyboard done|cancel"
//   "<tick> wait <text>"             (holds the lines after it until a log message holds <text>)
// Pad n (1..kInputScriptMaxPad) is a scripted extended gamepad, connected at its first line.
// A tick written "+<n>" is n ticks after the last line's (the first line's counts from 0). Ticks never go back; a touch moves, rests or ends only while it is down and begins only while it is not.
// From its tick a wait line listens to the log; the lines after it count "+<n>" from the tick after the frame
// that logged the text, so they keep their distance to that event however long it takes to come (an absolute
// tick after a wait is refused).
// A bad line is reported with its line number and skipped; blank lines are skipped silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

enum class InputScriptKind : uint8_t
{
    kTouch,
    kKey,
    kRotate,
    kApp,
    kPadStick,
    kPadButton,
    kWait,
    kKeyboard,
};

/// What the user does to the on-screen keyboard.
enum class InputScriptKeyboardAction : uint8_t
{
    kText,
    kCompose,
    kDone,
    kCancel,
};

/// The buttons of a scripted pad, in the order of the script's names.
enum class InputScriptPadButton : uint8_t
{
    kA,
    kB,
    kX,
    kY,
    kL1,
    kR1,
    kL2,
    kR2,
    kUp,
    kDown,
    kLeft,
    kRight,
    kPause,
};

enum class InputScriptAppEvent : uint8_t
{
    kResign,
    kActive,
    kBackground,
    kForeground,
    kTerminate,
};

struct InputScriptEvent
{
    /// The tick, counted from the start of the run or, after a wait line, from the tick its text came.
    int64_t tick = 0;
    /// How many wait lines come before this one.
    int32_t waits = 0;
    int32_t line = 0;
    InputScriptKind kind = InputScriptKind::kTouch;
    int32_t touchId = 0;
    /// Touch phase: 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase = 0;
    float x = 0.0f;
    float y = 0.0f;
    /// 0 when the line gives none.
    int32_t taps = 0;
    bool keyDown = false;
    std::string keyName;
    /// 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right.
    int32_t orientation = 0;
    InputScriptAppEvent app = InputScriptAppEvent::kResign;
    /// Pads: the pad's number, which stick (false: left) or button, and whether the button went down.
    int32_t pad = 0;
    bool rightStick = false;
    InputScriptPadButton padButton = InputScriptPadButton::kA;
    bool padDown = false;
    InputScriptKeyboardAction keyboard = InputScriptKeyboardAction::kText;
    /// A wait line's text, found anywhere in a log message; a keyboard line's new text or composition (spaces
    /// inside and at the end kept).
    std::string text;
};

/// Limits of one line and of the numbers in it.
inline constexpr size_t kInputScriptMaxLine = 1024;
inline constexpr int64_t kInputScriptMaxTick = 1000000000;
inline constexpr int32_t kInputScriptMaxTouchId = 1000000;
inline constexpr float kInputScriptMaxCoordinate = 1.0e6f;
inline constexpr int32_t kInputScriptMaxTaps = 1000;
/// Pads 1..11: the joysticks the engine's input keeps a row of (row 0 is the combined one).
inline constexpr int32_t kInputScriptMaxPad = 11;
/// Largest script file read.
inline constexpr size_t kInputScriptMaxFileSize = 16u << 20;

/// Reads lines in order; it remembers the last tick and which touches are down.
class InputScriptParser
{
public:
    /// Parses one line (without its line end). True with `event` filled for an event; false for a blank line
    /// (`error` empty) or a bad one (`error` says why, prefixed with the line number).
    bool ParseLine(std::string_view text, int32_t lineNumber, InputScriptEvent& event, std::string& error);

private:
    int64_t m_LastTick = 0;
    int32_t m_Waits = 0;
    std::set<int32_t> m_Down;
};

/// Parses a whole script text; the messages of bad lines go to `errors`.
std::vector<InputScriptEvent> ParseInputScript(std::string_view text, std::vector<std::string>& errors);
/// Reads the file and parses it; false (with the reason in `errors`) when it cannot be read or is larger
/// than kInputScriptMaxFileSize.
bool ReadInputScript(const char* path, std::vector<InputScriptEvent>& events, std::vector<std::string>& errors);
