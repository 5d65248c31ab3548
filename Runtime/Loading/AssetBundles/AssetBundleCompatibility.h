// The checks that refuse an asset bundle built for another runtime, or whose serialized files were written
// with class or script layouts other than the build's.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

class AssetBundle;

/// True when the bundle's runtime-compatibility marker is set; otherwise false with the reason in `message`.
bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundlePath, LabelledString& message);
/// True when the opened serialized file carries type trees or every stored type hash matches the build
/// settings' (script types first, by ascending type ID); otherwise false with the reason in `message`.
bool CheckAssetBundleTypeCompatibility(const char* serializedFilePath, const char* bundlePath, LabelledString& message);
