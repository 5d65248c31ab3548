// The player's part of scene loads: the first scene at start-up, the unload of the previous scenes of a
// single load, the housekeeping after a load, the level-loaded time mark and the unload of an asset bundle.
#pragma once

class AssetBundle;
class LoadedScene;
class LoadSceneOperation;

/// Resets time, creates the initial scene when there is none, then loads the first scene synchronously: build settings
/// scene 0, file "level0", shared assets "sharedassets0.assets", build index 0, first-scene mode. The scene,
/// or null when its file could not be read.
LoadedScene* PlayerLoadFirstScene();
/// The same load queued on the preload thread: the operation, with one reference for the caller; null when
/// there is no scene manager or the scene record could not be made.
LoadSceneOperation* PlayerLoadFirstSceneAsync();
/// Destroys every game object that is neither persistent nor marked to stay (hide flag 4), roots first, then
/// the rest; removes the loaded scenes, runs the after-unload callbacks and prints the time taken.
void UnloadPreviousScenes();
/// After a single or first-scene load: releases the unused temporary render textures, forgets the graphics
/// device's cached state and the messages logged once, collects the managed heap, prepares the queued
/// renderers, lets the physics manager apply its settings again and runs the after-load delayed calls.
void PostLoadSceneHousekeeping();
/// Tells the time manager, when one is loaded, that a level finished loading: time since scene load restarts
/// and the next frame does not advance.
void MarkLevelLoadedOnTimeManager();
/// Unregisters the bundle, optionally deletes the objects loaded from its files, deletes the bundle object,
/// closes its files, unmounts and releases its archive and hands its backing data back to the download cache
/// (or deletes it when the engine made it, see ReleaseAssetBundleSourcePath).
void UnloadAssetBundle(AssetBundle* bundle, bool unloadLoadedObjects);
