// The steps of the player loop that belong to libraries above the player: the graphics device and its
// render-texture pool, the shell's event pump and plug-in messages, loading, web requests, scripting and
// shaders (their pending changes, grab textures and time values). The program installs them (see its drivers); a step without a service is skipped, and without a
// device check the device counts as valid.
#pragma once

struct PlayerLoopServices
{
    // Graphics device.
    bool (*isDeviceValid)();
    /// Tries to bring a lost device back; true when it is valid again.
    bool (*handleInvalidDevice)();
    void (*setAsyncUploadSettings)(int timeSliceMs, int bufferSizeMB);
    /// Advances the temporary render-texture pool's frame and releases textures unused for over 15 frames.
    void (*releaseTempRenderTextures)();
    /// Prepares the cameras' frame, activates the back buffer and begins the device frame when needed.
    void (*beginRenderFrame)();
    /// Culls and renders the cameras that draw into render textures (before the back buffer is made active).
    void (*renderOffscreenCameras)();
    /// Renders every camera of one display.
    void (*renderDisplayCameras)(int displayIndex);
    /// Returns the grab passes' textures to the temporary pool once the cameras have rendered.
    void (*releaseGrabPassTextures)();
    bool (*getSRGBWrite)();
    void (*setSRGBWrite)(bool enable);
    /// Processes the device's deferred releases and activates the back buffer again.
    void (*finishRenderFrame)();
    void (*endDeviceFrame)();
    /// Resets the projection inversion and presents (the back end hands the frame statistics to the shell).
    void (*presentDeviceFrame)();
    /// The dynamic vertex buffer's per-frame maintenance and the reset of the device's frame statistics.
    void (*endOfFrameDeviceMaintenance)(int frameIndex);
    /// Applies pending shader changes.
    void (*applyShaderChanges)();
    /// Writes the shaders' built-in time values from the time manager's current time (the frame's time step).
    void (*setShaderTimeValues)();

    // Renderers.
    /// The renderer scene's pending changes early in the frame (the became-invisible notices).
    void (*rendererScenePendingChanges)();
    /// Brings every queued renderer up to date before the frame's first cull.
    void (*prepareRenderersForFrame)();
    /// The renderer scene's end-of-frame pass over its renderers.
    void (*rendererSceneEndOfFrame)();

    // Loading, requests, scripting.
    void (*runBackgroundJobCompletions)();
    void (*integrateAsyncLoads)();
    void (*markFinishedWebRequests)();
    void (*sendMouseEvents)();
    /// Runs the managed finalizers the collector queued (main thread only, once per frame).
    void (*runPendingFinalizers)();

    // The shell.
    void (*processPendingShellEvents)();
    void (*deliverPluginMessages)();
};

/// Installs the services; null removes them.
void SetPlayerLoopServices(const PlayerLoopServices* services);
/// The installed services; an all-null record when none are installed.
const PlayerLoopServices& GetPlayerLoopServices();
