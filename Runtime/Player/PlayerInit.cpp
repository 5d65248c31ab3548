#include "Runtime/Player/PlayerInit.h"

#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"
#include "Runtime/Player/StartupHooks.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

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
    StartBatchDeleteThread();
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    // Names interned by static initialisers wait in a queue until the registry exists; class callbacks
    // intern theirs at once.
    if (hooks.createPropertyNameRegistry != nullptr)
        hooks.createPropertyNameRegistry();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Field renames of the registered classes; the derived-class renames need the class registry.
    RegisterBuiltinRenamedFields();
    // Serialized files are read through it; a manager that exists already (created by a test) is kept.
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    CreateMessageHandlerTable();
    InitManagerContext();
    if (hooks.createTempRenderTexturePool != nullptr)
        hooks.createTempRenderTexturePool();
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.Run(lifecycle.initialize);
    Object::CallClassInitializeCallbacks();
}

bool PlayerInitEngineNoGraphics(const char* dataFolder)
{
    if (dataFolder == nullptr)
        dataFolder = "";
    GetFileSystem().SetCurrentDirectory(dataFolder);

    // Every file is opened through the persistent manager, so it exists before anything is read.
    CreatePersistentManager();
    PersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap("library/quarn default resources",
                            JoinPath(dataFolder, "Data/quarn default resources").c_str());
    persistent.SetPathRemap("Resources/quarn_builtin_extra", "Resources/quarn_builtin_extra");

    InitializeEngineNoGraphics();
    GetFileSystem().MountDataArchive(dataFolder, JoinPath(dataFolder, "data.quarn3d").c_str());

    const LabelledString managersPath = JoinPath(dataFolder, "globalgamemanagers");
    if (!FileExistsAtPath(managersPath.c_str()))
    {
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    const std::string error = LoadStartupGameManagers(managersPath.c_str());
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    if (hooks.checkGraphicsSupport == nullptr)
        return true;
    const std::string problem = hooks.checkGraphicsSupport();
    if (problem.empty())
        return true;
    ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", problem.c_str());
    return false;
}

void CleanupEngine()
{
    Object::CallClassCleanupCallbacks();
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.Run(lifecycle.cleanup);
    if (const PlayerStartupHooks& hooks = GetPlayerStartupHooks(); hooks.destroyTempRenderTexturePool != nullptr)
        hooks.destroyTempRenderTexturePool();
    // After the last destruction: every object still queued is destroyed before the thread ends.
    StopBatchDeleteThread();
}

void PlayerCleanup()
{
    // Destroying the persistent manager also destroys the asynchronous read manager after it.
    DestroyPersistentManager();
}

void PlayerCleanupRuntime()
{
    DestroyRuntimeStatics();
    DestroyFileSystem();
    MemoryManager& memory = GetMemoryManager();
    memory.MaintainAllocators(true);
    memory.DetachCurrentThread();
}
