// The steps of engine start-up, clean-up and scene-load housekeeping that belong to libraries above the player
// loop: the registry of shader property names, the pool of temporary render textures, the graphics device's
// minimum-level check, the wait for the device, the shaders' time constants, the device's cached state, the
// managed heap's collection, the hardware report, the grab passes' textures and the warm-up of the preloaded
// shader variants; the save of the player preferences.
// The program installs them (see its drivers); a step without a hook is skipped.
#pragma once

#include <string>

struct PlayerStartupHooks
{
    /// Creates the shader property-name registry, completing the names interned before it existed.
    void (*createPropertyNameRegistry)();
    /// Creates the temporary render-texture pool.
    void (*createTempRenderTexturePool)();
    /// Frees the pool's bookkeeping; nothing when there is no pool.
    void (*destroyTempRenderTexturePool)();
    /// Releases the temporary render textures no one uses (after a scene load).
    void (*releaseUnusedTempRenderTextures)();
    /// Why the graphics device cannot run the player; empty when it can.
    std::string (*checkGraphicsSupport)();
    /// Waits until the graphics device has finished all submitted rendering; nothing without a device.
    void (*finishRendering)();
    /// Sets the shaders' time constants from the time since the scene loaded, in seconds.
    void (*setShaderTimeConstants)(float timeSinceSceneLoad);
    /// Forgets the graphics device's cached state (after a scene load); nothing without a device.
    void (*invalidateGraphicsState)();
    /// Runs a full collection of the managed heap.
    void (*collectManagedGarbage)();
    /// Updates the renderers queued for an update before the next frame.
    void (*prepareRenderersForFrame)();
    /// Starts the once-per-install hardware report (graphics start-up).
    void (*startHardwareReport)();
    /// Forgets the grab passes' textures once every object is gone (engine clean-up).
    void (*forgetGrabPassTextures)();
    /// Warms up the shader variant collections the graphics settings preload (graphics start-up, once the
    /// managers and their preload data are loaded).
    void (*warmupPreloadedShaders)();
    /// Writes the player preferences to their file (player clean-up).
    void (*savePlayerPreferences)();
};

/// Installs the hooks; null removes them.
void SetPlayerStartupHooks(const PlayerStartupHooks* hooks);
/// The installed hooks; an all-null record when none are installed.
const PlayerStartupHooks& GetPlayerStartupHooks();
