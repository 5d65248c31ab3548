// Start-up of the engine services the serialized-file reader and writer need, once per process.
#include "fuzz/FuzzRuntime.h"

#include <cstdarg>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"

namespace
{
/// Damaged input is expected to log errors; printing every one would slow the run to a crawl.
int DiscardConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

void StartFuzzRuntime(bool quietConsole)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateRuntimeStatics();
    InstallPlayerDrivers();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallClassInitializeCallbacks();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();
    if (quietConsole)
        SetConsolePrintHook(&DiscardConsole);
}
