// Asset-bundle bindings: the bundle a load request produced, its compatibility-check switch, and assets
// loaded from a bundle by name and type as their twins.
#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Scene/SceneBindings.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
/// The request's load operation; null when the handle holds none (or another kind of operation).
AssetBundleLoadFromAsyncOperation* LoadOperation(ScriptingObjectPtr self)
{
    // The handle's record is untyped, so it is first taken as the AsyncOperation base, the type
    // under which the scene bindings store theirs, and only then narrowed by a run-time check. A
    // record stored under another pointer type would break this cast.
    return dynamic_cast<AssetBundleLoadFromAsyncOperation*>(static_cast<AsyncOperation*>(GetHandleRecord(self)));
}

// Null both for a request without a load operation and for an operation that has no result id to
// give.
ScriptingObjectPtr get_assetBundle(ScriptingObjectPtr self)
{
    AssetBundleLoadFromAsyncOperation* operation = LoadOperation(self);
    if (operation == nullptr)
        return nullptr;
    const InstanceID bundle = operation->GetResultInstanceID();
    // The id is turned into the bundle's managed twin here, on request; the operation itself only
    // holds the number.
    return bundle != kInstanceIDNone ? ScriptingObjectFromInstanceID(bundle) : nullptr;
}

void DisableCompatibilityChecks(ScriptingObjectPtr self)
{
    // A handle without a load operation is passed over silently, so the call has no effect and
    // raises nothing for it.
    if (AssetBundleLoadFromAsyncOperation* operation = LoadOperation(self))
        operation->SetCheckCompatibility(false);
}

/// Whether the object's twin is of the managed class `type`.
bool TwinIsOfClass(Object& object, const void* type)
{
    // Asking for the twin creates it when the object has none yet, so merely testing a candidate
    // can leave a new managed object behind.
    ScriptingObjectPtr twin = GetOrCreateScriptingWrapper(&object);
    // `type` is the class pointer that the load calls below hand to the bundle along with this
    // function; the cast only restores its type.
    return twin != nullptr &&
           IsScriptingClassSubclassOf(GetScriptingObjectClass(twin), static_cast<ScriptingClassPtr>(const_cast<void*>(type)));
}

ScriptingClassPtr RequestedClass(ScriptingObjectPtr systemType)
{
    CheckScriptingArgumentNotNull(systemType);
    // A null class is left to the callers: LoadAsset_Internal answers null,
    // LoadAssetWithSubAssets_Internal an empty array.
    return GetScriptingClassFromSystemType(systemType);
}

ScriptingObjectPtr LoadAsset_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, ScriptingObjectPtr systemType)
{
    AssetBundle* bundle = GetNativeOrThrow<AssetBundle>(self);
    ScriptingClassPtr klass = RequestedClass(systemType);
    if (klass == nullptr)
        return nullptr;
    const std::string text = ScriptingStringArg{name}.ToUTF8();
    // The bundle does the search by name and gets TwinIsOfClass with the class as its filter, so
    // the match is made on managed classes, subclasses included.
    Object* asset = bundle->LoadAsset(text.c_str(), &TwinIsOfClass, klass);
    return asset != nullptr ? GetOrCreateScriptingWrapper(asset) : nullptr;
}

ScriptingArrayPtr LoadAssetWithSubAssets_Internal(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                  ScriptingObjectPtr systemType)
{
    AssetBundle* bundle = GetNativeOrThrow<AssetBundle>(self);
    ScriptingClassPtr klass = RequestedClass(systemType);
    // Stays empty when the type has no class, and the array made from it then has length 0.
    dynamic_array<Object*> assets(kMemTempAlloc);
    if (klass != nullptr)
    {
        const std::string text = ScriptingStringArg{name}.ToUTF8();
        bundle->LoadAssetWithSubAssets(text.c_str(), &TwinIsOfClass, klass, assets);
    }
    constexpr int32_t kReference = int32_t(sizeof(ScriptingObjectPtr));
    // The elements are typed as the common object class, not as the requested one: three sprites
    // found give an object array of length 3.
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().object, kReference, int64_t(assets.size()));
    if (array == nullptr)
        return nullptr;
    // The array has exactly one slot per asset, in the order the bundle listed them, so the index
    // needs no further check.
    for (size_t i = 0; i < assets.size(); ++i)
        *static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementAddress(array, int64_t(i), kReference)) =
            GetOrCreateScriptingWrapper(assets[i]);
    return array;
}
} // namespace

void RegisterAssetBundleBindings()
{
    RegisterBinding("QuarnEngine.AssetBundleCreateRequest::get_assetBundle", &get_assetBundle);
    RegisterBinding("QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks", &DisableCompatibilityChecks);
    RegisterBinding("QuarnEngine.AssetBundle::LoadAsset_Internal", &LoadAsset_Internal);
    RegisterBinding("QuarnEngine.AssetBundle::LoadAssetWithSubAssets_Internal", &LoadAssetWithSubAssets_Internal);
}
