#include "Classes/Drivers/ProgramEntry.h"

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/SystemLog.h"
#include "Platform/Shell/UncaughtExceptionHook.h"
#include "Runtime/ShellGlue/LogCallback.h"

namespace
{
/// Whether the standard output and the standard error are one file (a terminal, one pipe for both).
bool OutputsAreOneFile()
{
    struct stat out;
    struct stat err;
    return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_dev == err.st_dev &&
           out.st_ino == err.st_ino;
}

int LogConsoleLine(int, const char* format, va_list args)
{
    QuarnSystemLogV(format, args);
    // The line goes to the standard output too, unless the system log has put it there already.
    return OutputsAreOneFile() ? 0 : 1;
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
