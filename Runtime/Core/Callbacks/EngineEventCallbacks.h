// The engine's event callback record: 40 fixed callback lists, one per engine event, and its accessor.
// Header-only: the log sink, the unused-asset collector, the scene manager and the scene loads fire and fill
// its lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Callbacks/FixedCallbackList.h"
#include "Runtime/Core/Logging/Log.h"

class BaseRenderer;
class Camera;
class GenericSlowGarbageCollector;
class LoadedObjectQueues;
struct SceneCullingOutput;
struct SceneCullingParameters;

/// The 40 engine event lists in their fixed order. Lists whose callbacks take arguments of other
/// subsystems are typed when the code that fires them is written; until then they take none.
struct EngineEventCallbacks
{
    FixedCallbackList<> sceneLoadCompleted;                              // 0
    FixedCallbackList<> list1;                                           // 1
    /// (scene handle) of a scene whose objects are gone.
    FixedCallbackList<int32_t> sceneUnloaded;                            // 2
    FixedCallbackList<> sceneObjectsUnloaded;                            // 3
    FixedCallbackList<> loadingThreadWake;                               // 4
    /// (scene handle, the scene's loaded objects, load mode), before and after the objects are awakened.
    FixedCallbackList<int32_t, LoadedObjectQueues&, int32_t> sceneLoadedBeforeAwake; // 5
    FixedCallbackList<int32_t, LoadedObjectQueues&, int32_t> sceneLoadedAfterAwake;  // 6
    FixedCallbackList<GenericSlowGarbageCollector&> unusedAssetsMarking; // 7
    FixedCallbackList<> graphicsCleanup;                                 // 8
    FixedCallbackList<> list9;                                           // 9
    FixedCallbackList<> engineInitializedNoGraphics;                     // 10
    FixedCallbackList<> graphicsDeviceCreating;                          // 11
    FixedCallbackList<> graphicsInitialized;                             // 12
    FixedCallbackList<> objectsCleanup;                                  // 13
    FixedCallbackList<> list14;                                          // 14
    FixedCallbackList<> list15;                                          // 15
    FixedCallbackList<> list16;                                          // 16
    FixedCallbackList<> list17;                                          // 17
    FixedCallbackList<bool> playerPauseChanged;                          // 18
    FixedCallbackList<> playerCleanup;                                   // 19
    FixedCallbackList<> list20;                                          // 20
    FixedCallbackList<> list21;                                          // 21
    FixedCallbackList<> exitPlayMode;                                    // 22
    /// (the camera about to render).
    FixedCallbackList<Camera*> cameraPreRender;                          // 23
    /// (the camera about to render on request).
    FixedCallbackList<Camera*> beforeStandaloneRender;                   // 24
    /// After every cull: (the visible lists, the culling parameters).
    FixedCallbackList<const SceneCullingOutput&, const SceneCullingParameters&> visibilityDetermined; // 25
    /// (the visible renderers of the type, their count, the camera), by renderer type.
    FixedCallbackList<BaseRenderer* const*, int, Camera*> prepareRenderersOfType[11]; // 26-36
    /// Every log message: (message, stack trace, log type, whether the caller is the main thread).
    FixedCallbackList<const char*, const char*, LogType, bool> logMessage; // 37
    /// (previous scene handle or 0, new scene handle).
    FixedCallbackList<int32_t, int32_t> activeSceneChanged;                // 38
    /// Native rendering plug-ins' device-event callbacks: (the event code).
    FixedCallbackList<int32_t> pluginDeviceEvent;                          // 39
};
static_assert(sizeof(EngineEventCallbacks) == 40 * sizeof(FixedCallbackList<>), "40 lists of one size");
static_assert(offsetof(EngineEventCallbacks, unusedAssetsMarking) == 7 * sizeof(FixedCallbackList<>));
static_assert(offsetof(EngineEventCallbacks, logMessage) == 37 * sizeof(FixedCallbackList<>));
static_assert(offsetof(EngineEventCallbacks, activeSceneChanged) == 38 * sizeof(FixedCallbackList<>));
static_assert(offsetof(EngineEventCallbacks, pluginDeviceEvent) == 39 * sizeof(FixedCallbackList<>));

/// The process-wide record; zero-initialised at load, never torn down.
constinit inline EngineEventCallbacks gEngineEventCallbacks{};

/// The engine's event callback record.
inline EngineEventCallbacks& GetEngineEventCallbacks()
{
    return gEngineEventCallbacks;
}
