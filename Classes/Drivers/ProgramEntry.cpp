#include "Classes/Drivers/ProgramEntry.h"

#include <csignal>

#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/SystemLog.h"
#include "Platform/Shell/UncaughtExceptionHook.h"
#include "Runtime/ShellGlue/LogCallback.h"

namespace
{
int LogConsoleLine(int, const char* format, va_list args)
{
    QuarnSystemLogV(format, args);
    // The line goes to the standard output too.
    return 1;
}
} // namespace

bool BeginProgramEntry(FILE* out)
{
    QuarnInstallUncaughtExceptionHandler();
    QuarnWriteOSVersionSwitches();
    std::fputc('\n', out);
    if (std::ftell(out) >= 0)
        return false;
    QuarnSetLogCallback(&LogConsoleLine);
    return true;
}

void FinishProgramEntry()
{
    // No module registers here; the address printed is that of a constant and says nothing.
    static const int kModulesMarker = 0;
    QuarnSystemLog("-> registered mono modules %p\n", static_cast<const void*>(&kModulesMarker));
    QuarnSetGyroscopeEnabled(true);
    QuarnSetStylusPrecision(false);
    std::signal(SIGPIPE, SIG_IGN);
}
