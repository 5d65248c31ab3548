// "QuarnEngine.Component::" bindings: `this` is a component; most rows work on its game object.
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Bindings/Components/ComponentQueries.h"
#include "Runtime/Scripting/Bindings/Components/GameObjectMessages.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/ObjectModel/ObjectModelBindings.h"
#include "Runtime/Scripting/Bindings/ObjectModel/OwnerAccess.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/TagNameConversion.h"

using Quarn::Component;
using Quarn::GameObject;

// Named, so that the calls of the classes bound beside it (same managed names) stay apart in one unit.
namespace ComponentCalls
{
// Goes through the owner, so a component without a game object raises; a game object with an empty
// component list gives null.
ScriptingObjectPtr get_transform(ScriptingObjectPtr self)
{
    return GetTransformTwin(GetOwnerOrThrow(self));
}

// Doesn't use GetOwnerOrThrow: a live component without a game object doesn't raise the "not
// attached" exception here, as it does in the other calls of this class.
ScriptingObjectPtr get_gameObject(ScriptingObjectPtr self)
{
    return TwinOf(GetNativeOrThrow<Component>(self)->GetGameObjectPtr());
}

ScriptingObjectPtr GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // The resolver is passed as a function rather than called here, so that GetComponentIntoSlot
    // can clear the slot before a bad receiver raises.
    return GetComponentIntoSlot(self, type, slotEnd, &GetOwnerOrThrow);
}

ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingStringPtr typeName)
{
    // Resolved before the name is converted, so a dead component raises first whatever the name
    // is.
    GameObject& owner = GetOwnerOrThrow(self);
    return ScriptingGetComponentByName(owner, ScriptingStringArg{typeName}.ToUTF8().c_str());
}

// The matches are delivered through resultList, which is why the query's return value is dropped.
// The request's remaining fields keep their defaults.
void GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr resultList)
{
    ComponentQueryRequest request;
    request.gameObject = &GetOwnerOrThrow(self);
    request.systemType = type;
    request.resultList = resultList;
    // Components are wanted here even when inactive, as in GameObject's GetComponent.
    request.includeInactive = true;
    ScriptingGetComponentsOfType(request);
}

ScriptingBool CompareTag(ScriptingObjectPtr self, ScriptingStringPtr tag)
{
    const GameObject& owner = GetOwnerOrThrow(self);
    // Compares tag indices, not texts. A name that is no known tag raises instead of answering
    // false, so a misspelt tag in a script shows up at once.
    return TagNameToIndexOrRaise(ScriptingStringArg{tag}) == int32_t(owner.GetTag()) ? 1 : 0;
}

// The options (whether a receiver is required) are not consulted: a message without receiver is silent.
void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& owner = GetOwnerOrThrow(self);
    ScriptingSendMessage(owner, ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}

// Differs from SendMessage in the walk it starts. The unnamed last parameter has to stay, since
// the managed declaration passes the options there.
void SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& owner = GetOwnerOrThrow(self);
    ScriptingSendMessageUpwards(owner, ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}

void BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t)
{
    GameObject& owner = GetOwnerOrThrow(self);
    // The UTF-8 text is a temporary that lives until the end of this statement, so the pointer is
    // valid during the broadcast but must not be kept after it.
    ScriptingBroadcastMessage(owner, ScriptingStringArg{methodName}.ToUTF8().c_str(), value);
}
} // namespace ComponentCalls

void RegisterComponentClassBindings()
{
    using namespace ComponentCalls;
    // These names have to match the managed declarations exactly; a renamed C++ function needs no
    // change to the text, a renamed managed method does.
    RegisterBinding("QuarnEngine.Component::get_transform", &get_transform);
    RegisterBinding("QuarnEngine.Component::get_gameObject", &get_gameObject);
    RegisterBinding("QuarnEngine.Component::GetComponentFastPath", &GetComponentFastPath);
    RegisterBinding("QuarnEngine.Component::GetComponent", &GetComponent);
    RegisterBinding("QuarnEngine.Component::GetComponentsForListInternal", &GetComponentsForListInternal);
    RegisterBinding("QuarnEngine.Component::CompareTag", &CompareTag);
    RegisterBinding("QuarnEngine.Component::SendMessage", &SendMessage);
    RegisterBinding("QuarnEngine.Component::SendMessageUpwards", &SendMessageUpwards);
    RegisterBinding("QuarnEngine.Component::BroadcastMessage", &BroadcastMessage);
}
