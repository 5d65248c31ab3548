// LoadingServices: what scene, asset and bundle loads ask of the libraries above the loading code: the
// scripting runtime (the loading thread's attachment and the load-time methods), the player (unloading the
// previous scenes, the housekeeping after a load, the level-loaded time mark, the unload of a refused bundle
// and the asynchronous upload settings), graphics (asynchronous uploads and their fences), procedural
// materials, the on-screen keyboard and audio. The program's drivers install them; an entry left null is
// skipped, so a load without them still completes.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Services/ScriptingTypes.h"

class AssetBundle;
class Object;

/// A texture's GPU upload in flight: the fence record and the value it had when the upload was queued.
struct PendingUploadFence
{
    const void* record = nullptr;
    uint64_t value = 0;
};

struct LoadingServices
{
    // Scripting.
    /// The domain the loading thread attaches to; null while no managed runtime runs.
    ScriptingDomainPtr (*getScriptingDomain)();
    /// Attaches the calling thread to the domain; its runtime thread, or null.
    ScriptingThreadPtr (*attachLoadingThread)(ScriptingDomainPtr domain);
    /// Detaches the calling thread, which `thread` is.
    void (*detachLoadingThread)(ScriptingThreadPtr thread);
    /// Finds the class (assembly, namespace, name) and its first method of that name (any parameter count,
    /// bases searched) and calls it without target and arguments; an exception is logged by the call. False,
    /// without a message, when the class or the method is missing.
    bool (*invokeLoadTimeMethod)(const char* assembly, const char* nameSpace, const char* className,
                                 const char* methodName);

    // Player.
    /// Destroys the previous scenes' game objects and removes the loaded scenes (a single load's unload).
    void (*unloadPreviousScenes)();
    /// The engine's work after a single or first-scene load.
    void (*postLoadSceneHousekeeping)();
    /// Tells the time manager that a level finished loading.
    void (*markLevelLoaded)();
    /// Unregisters and unloads a bundle, with or without the objects loaded from it.
    void (*unloadAssetBundle)(AssetBundle* bundle, bool unloadLoadedObjects);
    /// The current quality level's asynchronous upload time slice (ms) and buffer size.
    void (*getAsyncUploadSettings)(int32_t& timeSliceMs, int32_t& bufferSize);

    // Graphics.
    /// Processes queued asynchronous uploads for at most the time slice.
    void (*processAsyncUploads)(int32_t timeSliceMs, int32_t bufferSize);
    /// The object's pending upload; a zero value means none.
    PendingUploadFence (*getPendingUpload)(Object& object);
    /// Whether the upload of a fence has been processed.
    bool (*isUploadFinished)(const PendingUploadFence& fence);

    // Procedural materials.
    bool (*hasPendingProceduralWork)();
    /// The main-thread step; `forced` asks it to complete what it can now.
    void (*updateProceduralMaterials)(bool forced);
    /// Counts one running load operation (called on the loading thread).
    void (*countProceduralLoad)();

    // Keyboard and audio.
    void (*hideKeyboard)();
    /// The audio module's level-change notification.
    void (*notifyAudioLevelChange)();
};

/// Installs the services; null removes them. The record must outlive its installation.
void SetLoadingServices(const LoadingServices* services);
/// The installed services, or a record of null entries.
const LoadingServices& GetLoadingServices();
