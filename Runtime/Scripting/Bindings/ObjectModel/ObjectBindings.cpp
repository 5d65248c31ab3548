// "QuarnEngine.Object::" bindings.
#include <string>

#include "Platform/Tollan/String.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/ObjectModel/ObjectModelBindings.h"
#include "Runtime/Scripting/Core/ObjectQueries.h"
#include "Runtime/Scripting/Core/ScriptingDestroy.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace
{
// A null or destroyed source raises before anything is cloned. The copy is a new native object, so
// its wrapper is made here.
ScriptingObjectPtr Internal_CloneSingle(ScriptingObjectPtr data)
{
    return GetOrCreateScriptingWrapper(Quarn::CloneObject(GetNativeOrThrow<::Object>(data)));
}

ScriptingObjectPtr INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectPtr data, const Vector3f* position,
                                                            const Quaternionf* rotation)
{
    ::Object* source = GetNativeOrThrow<::Object>(data);
    // Both pointers are checked before the copy is made, so a raise leaves no half-placed object
    // behind.
    CheckScriptingArgumentNotNull(position);
    CheckScriptingArgumentNotNull(rotation);
    return GetOrCreateScriptingWrapper(Quarn::InstantiateObject(source, *position, *rotation));
}

/// Goes by instance ID: a null object is ID 0 and a destroyed one its old ID, and neither is found.
void Destroy(ScriptingObjectPtr object, float delay)
{
    // No native pointer is resolved here, so a script may destroy the same object twice without an
    // exception from this call.
    ScriptingDestroyObject(GetInstanceIDFromScriptingWrapper(object), delay);
}

/// The permission to destroy assets is not passed on: assets are never destroyed from here.
void DestroyImmediate(ScriptingObjectPtr object, ScriptingBool)
{
    // The fixed false replaces the script's flag. The cached pointer is read without the throwing
    // check, so this call raises nothing of its own for a null object.
    ScriptingDestroyObjectImmediate(GetCachedPtrFromScriptingWrapper(object), false);
}

// Registered under two managed names; the search kind leaves out what
// FindObjectsOfTypeIncludingAssets adds.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

ScriptingArrayPtr FindObjectsOfTypeIncludingAssets(ScriptingObjectPtr type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

/// The game object a name read goes to: the object itself, or a component's owner; null for others.
Quarn::GameObject* NameOwner(::Object* object)
{
    // The class ID tests are what make the static casts below valid, so a cast must stay behind
    // its own test.
    const ClassIDType classID = object->GetClassID();
    if (IsDerivedFromClassID(classID, Quarn::GameObject::kClassID))
        return static_cast<Quarn::GameObject*>(object);
    // The result can still be null for a component without a game object; get_name then uses the
    // component's own name.
    if (IsDerivedFromClassID(classID, Quarn::Component::kClassID))
        return static_cast<Quarn::Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

/// A game object's name (a component's is its owner's) is made into a managed string once per rename and
/// kept by the game object; scripts that read it every frame share that string.
ScriptingStringPtr get_name(ScriptingObjectPtr self)
{
    ::Object* object = GetNativeOrThrow<::Object>(self);
    Quarn::GameObject* owner = NameOwner(object);
    if (owner == nullptr)
        return CreateScriptingString(object->GetName());
    // The first read finds no target, creates the string and stores a handle to it; later reads
    // return from here without allocating. A new string is needed once the handle no longer leads
    // to one.
    if (ScriptingObjectPtr cached = GetScriptingGCHandleTarget(owner->GetScriptingNameHandle()))
        return static_cast<ScriptingStringPtr>(cached);
    ScriptingStringPtr name = CreateScriptingString(owner->GetName());
    // A failed creation is not cached, so the next read tries again.
    if (name != nullptr)
        owner->SetScriptingNameHandle(NewScriptingGCHandle(name));
    return name;
}

void set_name(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    ::Object* object = GetNativeOrThrow<::Object>(self);
    // The cached string is not touched here. get_name depends on the game object dropping its name
    // handle when the name changes, otherwise scripts would keep reading the old one.
    object->SetName(ScriptingStringArg{name}.ToUTF8().c_str());
}

// Lenient on purpose of its checks: a null target or an absent scene manager makes the call do
// nothing instead of raising.
void DontDestroyOnLoad(ScriptingObjectPtr target)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(target);
    RuntimeSceneManager* scenes = GetRuntimeSceneManager();
    if (object != nullptr && scenes != nullptr)
        scenes->DontDestroyOnLoad(object);
}

int32_t get_hideFlags(ScriptingObjectPtr self)
{
    // The flags are an unsigned bit set natively and a signed integer in managed code; the casts
    // here and in the setter carry the bits across unchanged.
    return int32_t(GetNativeOrThrow<::Object>(self)->GetHideFlags());
}

void set_hideFlags(ScriptingObjectPtr self, int32_t flags)
{
    GetNativeOrThrow<::Object>(self)->SetHideFlags(uint32_t(flags));
}

// Uses the cached pointer instead of the throwing look-up, so describing a null or destroyed
// object reaches GetObjectDescription rather than raising here.
ScriptingStringPtr ToString(ScriptingObjectPtr self)
{
    return CreateScriptingString(Quarn::GetObjectDescription(GetCachedPtrFromScriptingWrapper(self)).c_str());
}

ScriptingBool DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    // The "none" ID is answered with false before any look-up is made.
    return instanceID != kInstanceIDNone && Object::IsObjectAvailable(instanceID) ? 1 : 0;
}
} // namespace

void RegisterObjectClassBindings()
{
    RegisterBinding("QuarnEngine.Object::Internal_CloneSingle", &Internal_CloneSingle);
    RegisterBinding("QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                    &INTERNAL_CALL_Internal_InstantiateSingle);
    RegisterBinding("QuarnEngine.Object::Destroy", &Destroy);
    // An alias: both names run the same function, delay included. FindSceneObjectsOfType below is
    // likewise a second name for FindObjectsOfType.
    RegisterBinding("QuarnEngine.Object::DestroyObject", &Destroy);
    RegisterBinding("QuarnEngine.Object::DestroyImmediate", &DestroyImmediate);
    RegisterBinding("QuarnEngine.Object::FindObjectsOfType", &FindObjectsOfType);
    RegisterBinding("QuarnEngine.Object::FindSceneObjectsOfType", &FindObjectsOfType);
    RegisterBinding("QuarnEngine.Object::FindObjectsOfTypeIncludingAssets", &FindObjectsOfTypeIncludingAssets);
    RegisterBinding("QuarnEngine.Object::get_name", &get_name);
    RegisterBinding("QuarnEngine.Object::set_name", &set_name);
    RegisterBinding("QuarnEngine.Object::DontDestroyOnLoad", &DontDestroyOnLoad);
    RegisterBinding("QuarnEngine.Object::get_hideFlags", &get_hideFlags);
    RegisterBinding("QuarnEngine.Object::set_hideFlags", &set_hideFlags);
    RegisterBinding("QuarnEngine.Object::ToString", &ToString);
    RegisterBinding("QuarnEngine.Object::DoesObjectWithInstanceIDExist", &DoesObjectWithInstanceIDExist);
}
