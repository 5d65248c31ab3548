// The loading code's native classes.
#pragma once

/// Adds the records of BuildSettings, AssetBundle, ResourceManager, PreloadData and
/// RuntimeInitializeOnLoadManager.
void RegisterLoadingClasses();
