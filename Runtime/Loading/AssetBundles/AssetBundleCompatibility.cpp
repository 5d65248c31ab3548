// The runtime and layout checks of asset bundles.
#include "Runtime/Loading/AssetBundles/AssetBundleCompatibility.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

// Decides whether a bundle may be used by this runtime, first by the layouts in its serialized
// files and later by the marker on the bundle object. CompleteLoad runs the type check on each
// file after loading it, and ConvertToAssetBundle runs the marker check once the object exists.
// Both clear the message first, so it holds text only after a refusal.
bool CheckAssetBundleRuntimeCompatibility(const AssetBundle& bundle, const char* bundlePath, LabelledString& message)
{
    message.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = FormatString("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                           "version of the Quarn runtime. Rebuild the AssetBundle to fix this error.",
                           bundlePath != nullptr ? bundlePath : "")
                  .c_str();
    return false;
}

bool CheckAssetBundleTypeCompatibility(const char* serializedFilePath, const char* bundlePath, LabelledString& message)
{
    message.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    SerializedFile* file = persistent != nullptr ? persistent->GetSerializedFile(serializedFilePath) : nullptr;
    // A path with no opened file passes, so the check means something only after the file has been
    // loaded.
    if (file == nullptr || file->HasTypeTrees())
        return true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    bool compatible = true;
    bool scriptMismatch = false;
    file->ForEachType([&](int32_t typeID, const SerializedType& type) {
        // The walk is not stopped from here, so later types are skipped by flag and the first
        // mismatch alone picks the message.
        if (!compatible)
            return;
        const bool script = typeID < 0;
        Hash128 expected;
        // Negative type IDs are scripts, looked up by script ID instead. Without build settings
        // the expected hash keeps its default value, and only a stored hash equal to that passes.
        if (settings != nullptr)
            expected = script ? settings->GetScriptHash(type.scriptID) : settings->GetClassHash(typeID);
        if (!(expected == type.oldTypeHash))
        {
            compatible = false;
            scriptMismatch = script;
        }
    });
    if (compatible)
        return true;
    const char* path = bundlePath != nullptr ? bundlePath : "";
    message = scriptMismatch
                  ? FormatString("The AssetBundle '%s' could not be loaded because it references scripts that are not "
                                 "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                                 path)
                        .c_str()
                  : FormatString("The AssetBundle '%s' could not be loaded because it contains run-time classes of "
                                 "incompatible version. Rebuild the AssetBundle to fix this error.",
                                 path)
                        .c_str();
    return false;
}
