// Start-up of the engine services the serialized-file reader and writer need, once per process.
#include "fuzz/FuzzRuntime.h"

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"
#include "fuzz/FuzzCoreRuntime.h"

void StartFuzzRuntime(bool quietConsole)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzCoreRuntime(false);
    InstallPlayerDrivers();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallClassInitializeCallbacks();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();
    if (quietConsole)
        QuietFuzzConsole();
}
