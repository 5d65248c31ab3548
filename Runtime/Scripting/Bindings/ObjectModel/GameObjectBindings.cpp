// "QuarnEngine.GameObject::" bindings: component queries, transform, layer, activation, tags, messages,
// adding components, creation from a script and look-up by path.
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/Components/ComponentQueries.h"
#include "Runtime/Scripting/Bindings/Components/GameObjectMessages.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/ObjectModel/ObjectModelBindings.h"
#include "Runtime/Scripting/Bindings/ObjectModel/OwnerAccess.h"
#include "Runtime/Scripting/Core/GameObjectScriptEntries.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/TagNameConversion.h"

using Quarn::GameObject;

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace GameObjectCalls
{
/// The receiver, checked once, inlined into each call.
[[gnu::always_inline]] inline GameObject& Self(ScriptingObjectPtr self)
{
    return *GetNativeOrThrow<GameObject>(self);
}

/// A typed first-only query of `self`.
ScriptingObjectPtr FirstComponent(ScriptingObjectPtr self, ScriptingObjectPtr type, bool recursive,
                                  bool includeInactive, int32_t direction)
{
    // Fields not set here, such as the result list, keep the request's defaults; the answer comes
    // back as the return value.
    ComponentQueryRequest request;
    request.gameObject = &Self(self);
    request.systemType = type;
    request.recursive = recursive;
    // Asks for one match, so the return value is a single object rather than a collection.
    request.firstOnly = true;
    request.includeInactive = includeInactive;
    request.direction = direction;
    request.typedResult = true;
    return ScriptingGetComponentsOfType(request);
}

// Looks at this game object alone (not recursive) and accepts inactive components. As the search
// doesn't recurse, the direction argument is just a filler.
ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FirstComponent(self, type, false, true, kQueryChildren);
}

ScriptingObjectPtr GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // Self stands in for the owner look-up of the component version; a null or destroyed receiver
    // raises after the slot has been cleared.
    return GetComponentIntoSlot(self, type, slotEnd, &Self);
}

ScriptingObjectPtr GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                          ScriptingBool includeInactive)
{
    // Whether inactive objects count is the script's choice here, whereas the parent search below
    // fixes it to false.
    return FirstComponent(self, type, true, includeInactive != 0, kQueryChildren);
}

// Recursive towards the parents with inactive ones excluded, and the script has no argument to
// change that.
ScriptingObjectPtr GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return FirstComponent(self, type, true, false, kQueryParents);
}

// The general form: it maps the script's switches onto the request one by one. With a result list
// the matches are meant for that list; typedArray asks for a result in the requested type.
ScriptingObjectPtr GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingBool typedArray,
                                         ScriptingBool recursive, ScriptingBool includeInactive, ScriptingBool parents,
                                         ScriptingObjectPtr resultList)
{
    ComponentQueryRequest request;
    request.gameObject = &Self(self);
    request.systemType = type;
    request.resultList = resultList;
    // A managed bool arrives as an integer type, so it is compared with 0 to get a true C++ bool.
    request.recursive = recursive != 0;
    request.includeInactive = includeInactive != 0;
    // One flag picks the direction; it matters together with recursive, which makes the query
    // leave this game object.
    request.direction = parents != 0 ? kQueryParents : kQueryChildren;
    request.typedResult = typedArray != 0;
    return ScriptingGetComponentsOfType(request);
}

ScriptingObjectPtr get_transform(ScriptingObjectPtr self)
{
    return GetTransformTwin(Self(self));
}

int32_t get_layer(ScriptingObjectPtr self)
{
    return int32_t(Self(self).GetLayer());
}

/// A layer outside 0 to 31 (negative ones too) is refused by the game object with its logged error.
void set_layer(ScriptingObjectPtr self, int32_t layer)
{
    // The cast turns -1 into 4294967295, so negative layers land far above 31 and an upper bound
    // alone is enough to refuse them.
    Self(self).SetLayer(uint32_t(layer));
}

void SetActive(ScriptingObjectPtr self, ScriptingBool active)
{
    Self(self).SetActive(active != 0);
}

// Reads the object's own switch, the one SetActive takes, while get_activeInHierarchy asks
// IsActive.
ScriptingBool get_activeSelf(ScriptingObjectPtr self)
{
    return Self(self).IsSelfActive() ? 1 : 0;
}

ScriptingBool get_activeInHierarchy(ScriptingObjectPtr self)
{
    return Self(self).IsActive() ? 1 : 0;
}

// Turns the stored tag index into text through the tag manager. A missing manager, an index
// without text and an empty text all end in the same exception, so scripts don't receive an empty
// tag.
ScriptingStringPtr get_tag(ScriptingObjectPtr self)
{
    const GameObject& go = Self(self);
    const TagManager* tags = GetTagManager();
    const char* text = tags != nullptr ? tags->TagToString(go.GetTag()) : nullptr;
    // The raise must not return: the line after it uses the text, which may be null here.
    if (text == nullptr || text[0] == '\0')
        RaiseQuarnException("GameObject has undefined tag!");
    return CreateScriptingString(text);
}

/// The text is checked before anything changes, so a refused tag leaves the old one.
void set_tag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    GameObject& go = Self(self);
    // The look-up runs while the argument is evaluated, so its exception leaves before SetTag is
    // entered. The index found is narrowed to the 16 bits a tag is set with.
    go.SetTag(uint16_t(TagNameToIndexOrRaise(ScriptingStringArg{tag})));
}

ScriptingBool CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    const GameObject& go = Self(self);
    // An unknown tag name raises rather than comparing unequal, so a false answer means a known
    // but different tag.
    return TagNameToIndexOrRaise(ScriptingStringArg{tag}) == int32_t(go.GetTag()) ? 1 : 0;
}

/// The options are not consulted: a message without receiver is silent.
void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& go = Self(self);
    ScriptingSendMessage(go, ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}

// The receiver is checked before the type is looked at; what the type allows is decided in
// AddComponentWithScriptType, whose result goes straight back to the script.
ScriptingObjectPtr Internal_AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentWithScriptType(Self(self), type);
}

// Serves a managed object that already exists and has no native side yet. The native game object
// is made first, then tied to that same managed object, so no second wrapper appears.
void Internal_CreateGameObject(ScriptingObjectPtr managed, ScriptingStringPtr name)
{
    const ScriptingStringArg text{name};
    // A null name is passed as a null pointer and so stays distinct from an empty one. The
    // converted text is a temporary that lasts until the call has returned.
    GameObject* go = CreateGameObjectForScript(text.IsNull() ? nullptr : text.ToUTF8().c_str());
    BindScriptingWrapper(managed, go);
}

// Has no receiver. The search yields a transform, so its game object is what gets wrapped; no
// match gives null without raising.
ScriptingObjectPtr Find(ScriptingStringPtr name)
{
    Quarn::Transform* found = Quarn::FindTransformWithPath(ScriptingStringArg{name}.ToUTF8());
    // The object found may not have been touched by a script before, hence the wrapper is created
    // on demand.
    return found != nullptr ? GetOrCreateScriptingWrapper(found->GetGameObjectPtr()) : nullptr;
}
} // namespace GameObjectCalls

void RegisterGameObjectClassBindings()
{
    using namespace GameObjectCalls;
    // Here GetComponent takes a type, while the Component class binds the same method name to a
    // look-up by text.
    RegisterBinding("QuarnEngine.GameObject::GetComponent", &GetComponent);
    RegisterBinding("QuarnEngine.GameObject::GetComponentFastPath", &GetComponentFastPath);
    RegisterBinding("QuarnEngine.GameObject::GetComponentInChildren", &GetComponentInChildren);
    RegisterBinding("QuarnEngine.GameObject::GetComponentInParent", &GetComponentInParent);
    RegisterBinding("QuarnEngine.GameObject::GetComponentsInternal", &GetComponentsInternal);
    RegisterBinding("QuarnEngine.GameObject::get_transform", &get_transform);
    RegisterBinding("QuarnEngine.GameObject::get_layer", &get_layer);
    RegisterBinding("QuarnEngine.GameObject::set_layer", &set_layer);
    RegisterBinding("QuarnEngine.GameObject::SetActive", &SetActive);
    RegisterBinding("QuarnEngine.GameObject::get_activeSelf", &get_activeSelf);
    RegisterBinding("QuarnEngine.GameObject::get_activeInHierarchy", &get_activeInHierarchy);
    RegisterBinding("QuarnEngine.GameObject::get_tag", &get_tag);
    RegisterBinding("QuarnEngine.GameObject::set_tag", &set_tag);
    RegisterBinding("QuarnEngine.GameObject::CompareTag", &CompareTag);
    RegisterBinding("QuarnEngine.GameObject::SendMessage", &SendMessage);
    RegisterBinding("QuarnEngine.GameObject::Internal_AddComponentWithType", &Internal_AddComponentWithType);
    RegisterBinding("QuarnEngine.GameObject::Internal_CreateGameObject", &Internal_CreateGameObject);
    RegisterBinding("QuarnEngine.GameObject::Find", &Find);
}
