#include "Classes/Input/WindowKeys.h"

#include <cstdint>
#include <string_view>

#include "Platform/Display/FrameSink.h"
#include "Platform/Shell/Keyboard.h"
#include "Runtime/ShellGlue/DeviceQueries.h"

namespace
{
/// While the on-screen keyboard is up, Return finishes it, Escape cancels it and Backspace erases from it;
/// those keys then reach nothing else.
bool KeyboardTakesKey(std::string_view name, bool down)
{
    if (!QuarnKeyboardIsActive())
        return false;
    if (name == "return")
        return !down || QuarnKeyboardUserDone();
    if (name == "escape")
        return !down || QuarnKeyboardUserCancel();
    if (name == "backspace")
        return !down || QuarnKeyboardUserErase();
    return false;
}

void ReportWindowKey(const char* name, bool down)
{
    if (KeyboardTakesKey(name, down))
        return;
    if (const int32_t code = QuarnKeyCodeFromName(name); code != 0)
        QuarnSetKeyState(code, down);
}
} // namespace

void InstallWindowKeys()
{
    SetWindowKeyHandler(&ReportWindowKey);
}

void RemoveWindowKeys()
{
    SetWindowKeyHandler(nullptr);
}
