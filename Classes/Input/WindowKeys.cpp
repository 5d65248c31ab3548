#include "Classes/Input/WindowKeys.h"

#include <cstdint>

#include "Platform/Display/FrameSink.h"
#include "Runtime/ShellGlue/DeviceQueries.h"

namespace
{
void ReportWindowKey(const char* name, bool down)
{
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
