#include "Runtime/Player/PlayerInit.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageHandlerTable.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RegisterAllClasses.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/Shaders/EngineLifecycleCallbacks.h"

void PlayerInitRuntime()
{
    // The memory manager and the log sink compare threads with the main thread, so it is recorded first.
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    CreateFileSystem();
    CreateRuntimeStatics();
}

void InitializeEngineNoGraphics()
{
    SetMainThreadID();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Field renames of the registered classes; the derived-class renames need the class registry.
    RegisterBuiltinRenamedFields();
    CreateMessageHandlerTable();
    InitManagerContext();
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.Run(lifecycle.initialize);
    Object::CallClassInitializeCallbacks();
}

void CleanupEngine()
{
    Object::CallClassCleanupCallbacks();
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.Run(lifecycle.cleanup);
}

void PlayerCleanupRuntime()
{
    DestroyRuntimeStatics();
    DestroyFileSystem();
    MemoryManager& memory = GetMemoryManager();
    memory.MaintainAllocators(true);
    memory.DetachCurrentThread();
}
