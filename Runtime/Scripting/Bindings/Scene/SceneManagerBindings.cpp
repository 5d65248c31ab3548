// SceneManager and Scene bindings over the runtime scene manager; scenes cross as their int32 handles.
#include <string>

#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/Operations/LoadSceneOperation.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Scene/SceneBindings.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
int32_t get_sceneCountInBuildSettings()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings the answer is 0, the same as for a build with no scenes.
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

void INTERNAL_CALL_GetActiveScene(int32_t* result)
{
    const RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    // Handle 0 stands for "no scene" here, given both when there is no scene manager and when no
    // scene is active.
    const LoadedScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    *result = active != nullptr ? active->GetHandle() : 0;
}

void INTERNAL_CALL_GetSceneAt(int32_t index, int32_t* result)
{
    const RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    // A missing manager counts as zero scenes, so every index is refused below and `scenes` is not
    // followed while null. This relies on the raise not returning.
    const size_t count = scenes != nullptr ? scenes->GetScenes().size() : 0;
    // With three scenes loaded, 0 to 2 pass; 3 and -1 raise. The sign is tested before the index
    // is converted to the unsigned size_t.
    if (index < 0 || size_t(index) >= count)
        RaiseIndexOutOfRangeException("Scene index \"%d\" is out of range.", index);
    *result = scenes->GetScenes()[size_t(index)]->GetHandle();
}

// Starts the load and returns the managed operation that watches it. Null means that no load is
// under way: the scene could not be resolved, the managed object could not be made, or the manager
// gave no operation.
ScriptingObjectPtr LoadSceneAsyncNameIndexInternal(ScriptingStringPtr sceneName, int32_t buildIndex,
                                                   ScriptingBool additive, ScriptingBool mustCompleteNextFrame)
{
    const std::string name = ScriptingStringArg{sceneName}.ToUTF8();
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    SceneLoadRequest request;
    // Turns the name or index into the scene path, the files and the final build index; the load
    // below uses those, not the script's arguments.
    if (!scenes->ResolveSceneToLoad(name.c_str(), buildIndex, request))
        return nullptr;
    // Without the managed class the operation would have no owner: nothing is started.
    ScriptingObjectPtr handle = NewScriptingObject(GetCommonScriptingClasses().asyncOperation);
    if (handle == nullptr)
        return nullptr;
    // The managed object is made before this call because a started load could not simply be
    // dropped again; on failure here only an unused managed object remains.
    const SceneLoadStart start = scenes->LoadSceneAsync(
        request.scenePath.c_str(), request.sceneFile.c_str(), request.sharedAssetsFile.c_str(), Hash128(),
        request.buildIndex, additive != 0 ? kSceneLoadAdditive : kSceneLoadSingle, mustCompleteNextFrame != 0);
    if (start.operation == nullptr)
        return nullptr;
    // An index of -1 means the scene was asked for by name, and the loaded scene then carries the
    // name exactly as the script wrote it.
    if (buildIndex == -1)
        start.scene->SetName(name.c_str());
    // The creator's reference becomes the managed object's.
    SetHandleRecord(handle, static_cast<AsyncOperation*>(start.operation));
    return handle;
}

ScriptingStringPtr GetNameInternal(int32_t handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    // The handle is looked up anew on each call, so a script may keep one longer than its scene
    // lives; it then gets a null name here and -1 from GetBuildIndexInternal.
    const LoadedScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(handle) : nullptr;
    return scene != nullptr ? CreateScriptingString(scene->GetName().c_str()) : nullptr;
}

int32_t GetBuildIndexInternal(int32_t handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    const LoadedScene* scene = scenes != nullptr ? scenes->GetSceneByHandle(handle) : nullptr;
    // -1 rather than 0 for an unknown scene, because 0 is a valid build index.
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}
} // namespace

void RegisterSceneBindings()
{
    RegisterSceneManagerBindings();
    RegisterAsyncOperationBindings();
    RegisterResourceBindings();
    RegisterAssetBundleBindings();
}

void RegisterSceneManagerBindings()
{
    RegisterBinding("QuarnEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings",
                    &get_sceneCountInBuildSettings);
    RegisterBinding("QuarnEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene", &INTERNAL_CALL_GetActiveScene);
    RegisterBinding("QuarnEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt", &INTERNAL_CALL_GetSceneAt);
    RegisterBinding("QuarnEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                    &LoadSceneAsyncNameIndexInternal);
    RegisterBinding("QuarnEngine.SceneManagement.Scene::GetNameInternal", &GetNameInternal);
    RegisterBinding("QuarnEngine.SceneManagement.Scene::GetBuildIndexInternal", &GetBuildIndexInternal);
}
