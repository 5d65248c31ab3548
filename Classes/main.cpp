// Program entry of the player: starts the runtime services, reports what they
// registered and shuts them down in reverse order.
#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
void PrintAllocators()
{
    MemoryManager& memory = GetMemoryManager();
    ConsolePrintf("Memory allocators (%d):\n", memory.GetAllocatorCount());
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = memory.GetAllocatorAt(i);
        ConsolePrintf("  %-16s used: %zuB | reserved: %zuB\n", allocator->GetName(), allocator->UsedBytes(),
                      allocator->ReservedBytes());
    }
}

void PrintClasses()
{
    int count = 0;
    for (ClassIDType id = 0; id < kClassIDSlotCount; ++id)
        if (Object::FindClassInfo(id) != nullptr)
            ++count;
    ConsolePrintf("Registered classes (%d):\n", count);
    for (ClassIDType id = 0; id < kClassIDSlotCount; ++id)
    {
        const ClassInfo* info = Object::FindClassInfo(id);
        if (info == nullptr)
            continue;
        ConsolePrintf("  %3d %-20s base: %-20s%s\n", int(info->classID), info->name,
                      info->base != nullptr ? info->base->name : "-", info->isAbstract ? " (abstract)" : "");
    }
}
} // namespace

int main(int argc, char** argv)
{
    // The boot switches (batch mode, stack-trace setting, ...) are read before anything logs.
    InitCommandLine(argc, argv);
    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();

    PrintAllocators();
    PrintClasses();

    CleanupEngine();
    PlayerCleanup();
    PlayerCleanupRuntime();
    ConsolePrintf("Shut down.\n");
    return 0;
}
