// The bindings through which scripts load scenes asynchronously and watch the operations, load resources
// by path, read text assets and create scriptable objects: the managed SceneManager, Scene,
// AsyncOperation, Resources, TextAsset and ScriptableObject classes, and assets loaded from asset bundles.
#pragma once

/// Registers every binding of the family.
void RegisterSceneBindings();

// The family's parts, one file each; RegisterSceneBindings calls them all.
void RegisterSceneManagerBindings();
void RegisterAsyncOperationBindings();
void RegisterResourceBindings();
void RegisterAssetBundleBindings();
