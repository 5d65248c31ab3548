// Start-up of the core services every fuzz program needs, once per process.
#include "fuzz/FuzzCoreRuntime.h"

#include <cstdarg>

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
/// Damaged input is expected to log errors; printing every one would slow the run to a crawl.
int DiscardConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

void StartFuzzCoreRuntime(bool quietConsole)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateRuntimeStatics();
    if (quietConsole)
        QuietFuzzConsole();
}

void QuietFuzzConsole()
{
    SetConsolePrintHook(&DiscardConsole);
}
