// The shell's input-script parser fed arbitrary text: every accepted event keeps to the limits, ticks never
// go back (but count again from 0 after a wait line), a wait has its text, touches change only while down,
// and a keyboard line is an edit or a composition with its text, or a done or cancel without one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Shell/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> errors;
    const std::vector<InputScriptEvent> events =
        ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), errors);
    int64_t lastTick = 0;
    int32_t waits = 0;
    std::map<int32_t, bool> down;
    for (const InputScriptEvent& event : events)
    {
        // After a wait line the ticks count again from 0.
        if (event.waits != waits)
        {
            if (event.waits < waits)
                __builtin_trap();
            waits = event.waits;
            lastTick = 0;
        }
        if (event.tick < lastTick || event.tick > kInputScriptMaxTick || event.line < 1)
            __builtin_trap();
        lastTick = event.tick;
        if (event.kind == InputScriptKind::kWait && (event.text.empty() || event.text.size() > kInputScriptMaxLine))
            __builtin_trap();
        if (event.kind == InputScriptKind::kTouch)
        {
            const bool wasDown = down[event.touchId];
            if ((event.phase == 0) == wasDown || event.phase < 0 || event.phase > 4)
                __builtin_trap();
            if (!(event.x <= kInputScriptMaxCoordinate && event.x >= -kInputScriptMaxCoordinate))
                __builtin_trap();
            down[event.touchId] = event.phase < 3;
        }
        else if (event.kind == InputScriptKind::kRotate && (event.orientation < 1 || event.orientation > 4))
            __builtin_trap();
        else if (event.kind == InputScriptKind::kKey && event.keyName.empty())
            __builtin_trap();
        else if (event.kind == InputScriptKind::kApp && event.app > InputScriptAppEvent::kTerminate)
            __builtin_trap();
        else if (event.kind == InputScriptKind::kKeyboard &&
                 (event.keyboard > InputScriptKeyboardAction::kCancel || event.text.size() > kInputScriptMaxLine ||
                  (event.keyboard != InputScriptKeyboardAction::kText &&
                   event.keyboard != InputScriptKeyboardAction::kCompose && !event.text.empty())))
            __builtin_trap();
    }
    for (const std::string& error : errors)
        if (error.rfind("line ", 0) != 0)
            __builtin_trap();
    return 0;
}
