// Start-up and clean-up of the engine in process order, the player's pause, focus and quit handling, and
// the teardown of every object when the engine shuts down.
#include "Runtime/Player/PlayerInit.h"

#include <cstring>
#include <string>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Loading/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/RegisterAllClasses.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/StartupHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"

namespace
{
/// Hide-flag value that keeps an object through scene unloads (flags bit 16).
constexpr uint32_t kDontUnloadBit = 1u << 16;

bool gPlayerRuntimeInitialized = false;
bool gEngineGraphicsInitialized = false;
int32_t gPlayerPauseState = 0;

bool FocusMessagesEnabled()
{
    static const bool enabled = [] {
        const BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr && build->versionNumber > VersionStringToNumber("2.6.1f3");
    }();
    return enabled;
}

/// Destroys, with the scripting-visible checks, every live object the filter keeps.
template <class Filter> void DestroyObjectsWithChecks(Filter keep)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(Object::kClassID, ids, true);
    for (InstanceID id : ids)
        if (Object* object = Object::FindInstanceIDInMap(id); object != nullptr && keep(*object))
            DestroyObjectWithChecks(object, true);
}

/// Deletes every live object the filter keeps. The game objects go first, each taken apart as a destroy
/// takes it (its children and components before it, each off its lists), so that a component's release never
/// reads a freed owner or sibling: loaded objects (a stored model with its components) are in ID order, the
/// game object usually first. Then the rest go at once, without messages.
template <class Filter> void DeleteObjects(Filter keep)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindInstanceIDsOfClass(Object::kClassID, ids, true);
    for (InstanceID id : ids)
        if (Object* object = Object::FindInstanceIDInMap(id);
            object != nullptr && keep(*object) && IsDerivedFromClassID(object->GetClassID(), Quarn::GameObject::kClassID))
            DestroyObjectWithChecks(object, true);
    for (InstanceID id : ids)
        if (Object* object = Object::FindInstanceIDInMap(id); object != nullptr && keep(*object))
            Object::DeleteObject(object);
}

bool IsManager(const Object& object)
{
    return IsDerivedFromClassID(object.GetClassID(), GameManager::kClassID);
}

void UnloadAllObjects()
{
    DestroyObjectsWithChecks([](const Object& o) { return !o.IsPersistent() && (o.GetFlagWord() & kDontUnloadBit) == 0; });
    DestroyObjectsWithChecks([](const Object& o) { return !o.IsPersistent(); });
    if (TextRendering::ITextRendering* text = GetITextRendering())
        text->ClearGeneratedTextMeshes();
    // A slot holding an object that is no manager (a damaged managers file's start-up left it there) lets it
    // go before the ordinary objects are deleted, so the slot never names a deleted object.
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
        if (const Object* held = GetManagerPtrBySlot(slot); held != nullptr && !IsManager(*held))
            SetManagerInSlot(slot, nullptr);
    DeleteObjects([](const Object& o) { return !IsManager(o) && (o.GetFlagWord() & kDontUnloadBit) == 0; });
    DeleteObjects([](const Object& o) { return !IsManager(o); });
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (int32_t slot = kManagerSlotCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerPtrBySlot(slot);
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->DetachObjectFromFile(manager->GetInstanceID(), false);
        SetManagerInSlot(slot, nullptr);
        Object::DeleteObject(manager);
    }
    DeleteObjects([](const Object&) { return true; });
}

void SendToAllActiveGameObjects(MessageDescriptor& message, MessageArgument argument)
{
    if (GetMessageHandlerTable() == nullptr)
        return;
    Quarn::SendMessageToAllActiveGameObjects(message, argument);
}
} // namespace

void PlayerInitRuntime()
{
    if (gPlayerRuntimeInitialized)
        return;
    gPlayerRuntimeInitialized = true;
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
    CreateScreenManager();
    Object::CallClassInitializeCallbacks();
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* bundlePath)
{
    if (dataFolder == nullptr)
        dataFolder = "";
    if (bundlePath == nullptr)
        bundlePath = "";
    GetFileSystem().SetCurrentDirectory(dataFolder);

    // Every file is opened through the persistent manager, so it exists before anything is read.
    CreatePersistentManager();
    PersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap("library/quarn default resources",
                            JoinPath(bundlePath, "Data/quarn default resources").c_str());
    persistent.SetPathRemap("Resources/quarn_builtin_extra", "Resources/quarn_builtin_extra");

    InitializeEngineNoGraphics();
    GetFileSystem().MountDataArchive(dataFolder, JoinPath(dataFolder, "data.quarn3d").c_str());

    const LabelledString managersPath = JoinPath(dataFolder, "globalgamemanagers");
    if (!FileExistsAtPath(managersPath.c_str()))
    {
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    // Opened under its name in the data folder, the current directory, as the data's references name it.
    const std::string error = LoadStartupGameManagers("globalgamemanagers");
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineGraphics()
{
    if (gEngineGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kEngineVersion);
    CreateJobSystem();
    // The built-in resources' table, so the engine's own lookups by name (the GUI's texture shader among
    // them) find their objects in the built-in resources file.
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
        builtins->Initialize();
    Object::CallClassGraphicsCallbacks();
    if (GetMessageHandlerTable() != nullptr)
        FinishMessageHandlerRegistration();
    gEngineGraphicsInitialized = true;
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    if (hooks.checkGraphicsSupport != nullptr)
    {
        const std::string problem = hooks.checkGraphicsSupport();
        if (!problem.empty())
        {
            ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", problem.c_str());
            return false;
        }
    }
    // Once the device is accepted, before the managers file is read again.
    if (hooks.startHardwareReport != nullptr)
        hooks.startHardwareReport();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr)
    {
        // The scripts and scenes refer to these files by their names in the data folder.
        const std::string error = LoadGameManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets", 0x7FFFFFu);
        if (!error.empty())
        {
            ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
            return false;
        }
    }
    if (hooks.warmupPreloadedShaders != nullptr)
        hooks.warmupPreloadedShaders();
    if (hooks.setShaderTimeConstants != nullptr)
    {
        const TimeManager* time = GetTimeManager();
        hooks.setShaderTimeConstants(time != nullptr ? float(time->GetTimeSinceSceneLoad()) : 0.0f);
    }
    return true;
}

void SetPlayerPause(int32_t state, bool notify)
{
    if (state == gPlayerPauseState || (state == 1 && gPlayerPauseState == 2) || GetBuildSettingsPtr() == nullptr)
        return;
    if (IAudio* audio = GetIAudio())
        audio->SetPause(state != 0);
    if (TimeManager* time = GetTimeManager())
        time->SetPause();
    if (state == 2)
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    gPlayerPauseState = state;
    if ((state == 0 || state == 2) && notify)
        GetEngineEventCallbacks().playerPauseChanged.Invoke(state == 2);
}

int32_t GetPlayerPause()
{
    return gPlayerPauseState;
}

void SendApplicationFocus(bool focused)
{
    if (GetBuildSettingsPtr() == nullptr || !FocusMessagesEnabled())
        return;
    MessageArgument argument;
    argument.kind = kOnApplicationFocus.parameterKind;
    argument.value.intValue = focused ? 1 : 0;
    SendToAllActiveGameObjects(kOnApplicationFocus, argument);
}

bool PlayerSendQuitMessage(bool forced)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    InputManager* input = GetInputManager();
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendToAllActiveGameObjects(kOnApplicationQuit, MessageArgument());
    if (!forced && input != nullptr && !input->GetShouldQuit())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->OnApplicationQuit();
    ShutdownNetworkManagers();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(0);
        screen->SetAllowCursorLock(false);
    }
    return true;
}

void CleanupEngine()
{
    const PlayerStartupHooks& hooks = GetPlayerStartupHooks();
    if (hooks.finishRendering != nullptr)
        hooks.finishRendering();
    // Every load still queued or performed ends before the objects and classes go.
    ReleasePreloadManager();
    if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
        builtins->UnloadAll();
    UnloadAllObjects();
    Object::CallClassCleanupCallbacks();
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.Run(lifecycle.cleanup);
    if (hooks.destroyTempRenderTexturePool != nullptr)
        hooks.destroyTempRenderTexturePool();
    // The temporary textures are gone with the objects: the grab passes must not hand them out again.
    if (hooks.forgetGrabPassTextures != nullptr)
        hooks.forgetGrabPassTextures();
    gEngineGraphicsInitialized = false;
    // After the last destruction: every object still queued is destroyed before the thread ends.
    StopBatchDeleteThread();
    // After the batch-deletion thread has stopped, before the job system goes.
    if (BackgroundJobQueue* queue = GetBackgroundJobQueuePtr())
        queue->Cleanup();
    // The job system made by graphics start-up goes too, so the engine can start again in this process.
    DestroyJobSystem();
    DestroyScreenManager();
}

bool PlayerCleanup(bool forced)
{
    gPlayerPauseState = 2;
    if (!PlayerSendQuitMessage(forced))
    {
        gPlayerPauseState = 0;
        return false;
    }
    GetEngineEventCallbacks().playerCleanup.Invoke();
    if (const PlayerStartupHooks& hooks = GetPlayerStartupHooks(); hooks.savePlayerPreferences != nullptr)
        hooks.savePlayerPreferences();
    CleanupEngine();
    // Destroying the persistent manager also destroys the asynchronous read manager after it.
    DestroyPersistentManager();
    gPlayerPauseState = 0;
    return true;
}

void PlayerCleanupRuntime()
{
    if (!gPlayerRuntimeInitialized)
        return;
    gPlayerRuntimeInitialized = false;
    DestroyRuntimeStatics();
    DestroyFileSystem();
    MemoryManager& memory = GetMemoryManager();
    memory.MaintainAllocators(true);
    memory.DetachCurrentThread();
}

bool ReleaseAssetBundleSourcePath(const char* path, bool fromDownloadCache)
{
    if (path == nullptr || path[0] == '\0' || fromDownloadCache)
        return false;
    bool engineMade = std::strncmp(path, "mem:/", 5) == 0;
    const std::string caches = QuarnGetCachesPath();
    if (!engineMade && !caches.empty())
    {
        // Only folders of the engine's own below the caches folder, never the folder itself or a path that
        // climbs out of it.
        const std::string text(path);
        const std::string prefix = caches.back() == '/' ? caches : caches + "/";
        engineMade = text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
                     text.find("/..") == std::string::npos && text.find("../") == std::string::npos;
    }
    if (!engineMade)
    {
        WarningString(std::string("Asset bundle source was not made by the engine and is kept: ") + path);
        return false;
    }
    return GetFileSystem().Delete(path, true);
}
