// The object model started and stopped on the calling thread for a benchmark program: the thread attached
// to the memory manager, the runtime statics, the player drivers, every class and the native message table.
#pragma once

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"

/// Starts the object model; `registerBenchClasses`, when given, registers the program's own classes before
/// the classes are initialised.
inline void StartObjectBenchRuntime(void (*registerBenchClasses)() = nullptr)
{
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateRuntimeStatics();
    InstallPlayerDrivers();
    RegisterAllClasses();
    if (registerBenchClasses != nullptr)
        registerBenchClasses();
    Object::InitializeAllClasses();
    Object::CallClassInitializeCallbacks();
    CreateMessageHandlerTable();
    FinishMessageHandlerRegistration();
}

/// Deletes every object left and stops the object model again.
inline void StopObjectBenchRuntime()
{
    dynamic_array<Object*> objects;
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
    DestroyMessageHandlerTable();
    Object::CallClassCleanupCallbacks();
    DestroyRuntimeStatics();
    GetMemoryManager().DetachCurrentThread();
}
