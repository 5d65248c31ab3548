// Resources, TextAsset and ScriptableObject bindings: assets by path from the resources container, the
// text and bytes of a text asset, and the creation of scriptable objects.
#include <algorithm>
#include <string>

#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Loading/Resources/ResourceManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Scene/SceneBindings.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptableObjects.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/TextAsset.h"

namespace
{
// A missing twin counts as no match, which lets callers pass on the result of a lookup without
// testing it.
bool IsOfClass(ScriptingObjectPtr twin, ScriptingClassPtr klass)
{
    return twin != nullptr && IsScriptingClassSubclassOf(GetScriptingObjectClass(twin), klass);
}

/// The first component of the game object (itself only, inactive or not) whose twin is of the class.
ScriptingObjectPtr FirstComponentOfClass(const Quarn::GameObject& go, ScriptingClassPtr klass)
{
    // Components are tried in index order, so of two that fit the one with the lower index wins.
    for (int32_t i = 0; i < go.GetComponentCount(); ++i)
    {
        Quarn::Component& component = go.GetComponentAtIndex(i);
        auto* behaviour = dynamic_cast<MonoBehaviour*>(&component);
        // A script component's twin is the instance it already holds, which may be missing; other
        // components get a wrapper made on demand. IsOfClass turns down a null from either.
        ScriptingObjectPtr twin = behaviour != nullptr ? behaviour->GetInstance() : GetOrCreateScriptingWrapper(&component);
        if (IsOfClass(twin, klass))
            return twin;
    }
    return nullptr;
}

// Finds the first asset at the path that fits the type, either itself or, for a game object,
// through one of its components. Null when nothing fits.
ScriptingObjectPtr Load(ScriptingStringPtr path, ScriptingObjectPtr systemType)
{
    CheckScriptingArgumentNotNull(systemType);
    ScriptingClassPtr klass = GetScriptingClassFromSystemType(systemType);
    std::string text = ScriptingStringArg{path}.ToUTF8();
    // Entries are looked up with forward slashes, so "UI\Icons" is searched as "UI/Icons".
    std::replace(text.begin(), text.end(), '\\', '/');
    ResourceManager* resources = GetResourceManager();
    if (resources == nullptr || klass == nullptr)
        return nullptr;
    // Several assets can share one path, for example a texture and a text of the same name; the
    // requested type decides between them.
    const ResourceManager::Range range = resources->GetPathRange(text.c_str());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const InstanceID id = entry->second.GetInstanceID();
        if (id == kInstanceIDNone)
            continue;
        // Has to come before the twin is asked for, since that may load the object, which then
        // finds what it depends on.
        resources->PreloadDependencies(id);
        ScriptingObjectPtr twin = ScriptingObjectFromInstanceID(id);
        if (twin == nullptr)
            continue;
        // The asset itself goes first: asking for GameObject gives the prefab, while asking for a
        // component class falls through to the search below.
        if (IsOfClass(twin, klass))
            return twin;
        // An entry that is a game object without a fitting component does not end the search; the
        // next entry is tried.
        if (auto* go = dynamic_cast<Quarn::GameObject*>(GetCachedPtrFromScriptingWrapper(twin)))
            if (ScriptingObjectPtr component = FirstComponentOfClass(*go, klass))
                return component;
    }
    return nullptr;
}

ScriptingStringPtr get_text(ScriptingObjectPtr self)
{
    // Read as zero-terminated text: it ends at the first zero byte.
    return CreateScriptingString(GetNativeOrThrow<TextAsset>(self)->GetScriptText().c_str());
}

ScriptingArrayPtr get_bytes(ScriptingObjectPtr self)
{
    // Taken by reference, so the content is copied once, straight into the managed array. Zero
    // bytes are kept: for the five bytes "ab", zero, "cd" this gives all five, where get_text
    // gives "ab".
    const LabelledString& bytes = GetNativeOrThrow<TextAsset>(self)->GetScriptText();
    ScriptingArrayPtr array = NewScriptingArray(tollan::GetCoreClasses().byte, 1, int64_t(bytes.size()));
    // An empty asset gives an array of length 0, which has no element 0 whose address could be
    // taken.
    if (array != nullptr && !bytes.empty())
        std::copy(bytes.data(), bytes.data() + bytes.size(), static_cast<char*>(GetScriptingArrayElementAddress(array, 0, 1)));
    return array;
}

void Internal_CreateScriptableObject(ScriptingObjectPtr self)
{
    // The managed object exists already when this runs; it is passed on to be given its native
    // side, whereas the two calls below return a new object.
    CreateScriptableObjectForManaged(self);
}

ScriptingObjectPtr CreateInstance(ScriptingStringPtr className)
{
    const std::string name = ScriptingStringArg{className}.ToUTF8();
    return CreateScriptableObjectByName(name.c_str());
}

ScriptingObjectPtr CreateInstanceFromType(ScriptingObjectPtr systemType)
{
    return CreateScriptableObjectFromClass(GetScriptingClassFromSystemType(systemType), true);
}
} // namespace

void RegisterResourceBindings()
{
    RegisterBinding("QuarnEngine.Resources::Load", &Load);
    RegisterBinding("QuarnEngine.TextAsset::get_text", &get_text);
    RegisterBinding("QuarnEngine.TextAsset::get_bytes", &get_bytes);
    RegisterBinding("QuarnEngine.ScriptableObject::Internal_CreateScriptableObject", &Internal_CreateScriptableObject);
    RegisterBinding("QuarnEngine.ScriptableObject::CreateInstance", &CreateInstance);
    RegisterBinding("QuarnEngine.ScriptableObject::CreateInstanceFromType", &CreateInstanceFromType);
}
