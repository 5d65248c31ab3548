// Managed logic of Component, GameObject and MonoBehaviour: default arguments, forwarding to the game
// object, and the checked cast of plural queries to component arrays.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Reflection.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// The component's game object; a component without one raises the runtime's null reference.
GameObject* OwnerOf(Component* self)
{
    // Only the reference is tested, not IsEngineObjectAlive, so a game object handle with a null
    // native pointer still passes on to the caller.
    GameObject* owner = self->get_gameObject().Get();
    if (owner == nullptr)
        RaiseRuntimeNullReference();
    return owner;
}

/// The untyped result of a plural query as a component array: null stays null, another array type raises.
tollan::Array* AsComponentArray(tollan::Array* result)
{
    // Null has to leave before the class checks, because GetObjectClass needs an actual array to
    // inspect.
    if (result == nullptr)
        return nullptr;
    // The wanted class is Component[] itself, whatever type the query asked for, because the
    // plural queries of this API are declared to return that array type.
    tollan::Class* wanted = tollan::GetArrayClass(Component::ManagedClass());
    tollan::Class* actual = tollan::GetObjectClass(result);
    if (actual != wanted && !tollan::IsClassSubclassOf(actual, wanted))
        RaiseInvalidCast(tollan::GetClassName(actual), tollan::GetClassName(wanted));
    return result;
}
} // namespace

// QuarnEngine.Component

tollan::Ref<Component> Component::GetComponentOfType(tollan::Object* type)
{
    return GameObject::GetComponent(OwnerOf(this), type);
}

// The base of the child lookups: GetComponentInActiveChildren comes through here with
// includeInactive false.
tollan::Ref<Component> Component::GetComponentInChildrenIncluding(tollan::Object* t, bool includeInactive)
{
    return GameObject::GetComponentInChildren(OwnerOf(this), t, includeInactive);
}

tollan::Ref<Component> Component::GetComponentInActiveChildren(tollan::Object* t)
{
    return GetComponentInChildrenIncluding(t, false);
}

tollan::ArrayRef<::QuarnEngine::Component*> Component::GetComponentsInChildrenIncluding(tollan::Object* t, bool includeInactive)
{
    // Going through the game object's own method, not straight to GetComponentsInternal, gives the
    // result its AsComponentArray check before a script sees it.
    return OwnerOf(this)->GetComponentsInChildrenOfType(t, includeInactive);
}

tollan::ArrayRef<::QuarnEngine::Component*> Component::GetComponentsInActiveChildren(tollan::Object* t)
{
    return GetComponentsInChildrenIncluding(t, false);
}

tollan::Ref<Component> Component::GetComponentInParentOfType(tollan::Object* t)
{
    return GameObject::GetComponentInParent(OwnerOf(this), t);
}

// Unlike the single parent lookup, which has no such parameter, the plural one lets the caller
// choose whether inactive objects count.
tollan::ArrayRef<::QuarnEngine::Component*> Component::GetComponentsInParentIncluding(tollan::Object* t, bool includeInactive)
{
    return OwnerOf(this)->GetComponentsInParentOfType(t, includeInactive);
}

tollan::ArrayRef<::QuarnEngine::Component*> Component::GetComponentsInActiveParents(tollan::Object* t)
{
    return GetComponentsInParentIncluding(t, false);
}

tollan::ArrayRef<::QuarnEngine::Component*> Component::GetComponentsOfType(tollan::Object* type)
{
    return OwnerOf(this)->GetComponentsOfType(type);
}

void Component::FillComponents(tollan::Object* type, tollan::Object* results)
{
    // The one query here that skips OwnerOf: the component itself goes to the engine, so this
    // method raises nothing for a missing game object. Results arrive in the caller's list instead
    // of a returned array.
    GetComponentsForListInternal(type, results);
}

tollan::String* Component::get_tag()
{
    // Tags belong to the game object, so the components of one object all read and write the same
    // tag.
    return GameObject::get_tag(OwnerOf(this));
}

void Component::set_tag(tollan::String* value)
{
    GameObject::set_tag(OwnerOf(this), value);
}

void Component::SendMessageName(tollan::String* methodName)
{
    // Passing null for the value makes this the same call as SendMessageValue with a null value;
    // the engine is given nothing to tell the two apart. RequireReceiver is the default wherever
    // the caller names no options.
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageValue(tollan::String* methodName, tollan::Object* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageOptionsOnly(tollan::String* methodName, SendMessageOptions options)
{
    // Here the caller's options replace the RequireReceiver default, while the value stays null.
    SendMessage(methodName, nullptr, options);
}

void Component::SendMessageUpwardsName(tollan::String* methodName)
{
    SendMessageUpwards(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwardsValue(tollan::String* methodName, tollan::Object* value)
{
    SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
}

void Component::SendMessageUpwardsOptions(tollan::String* methodName, SendMessageOptions options)
{
    SendMessageUpwards(methodName, nullptr, options);
}

void Component::BroadcastMessageName(tollan::String* methodName)
{
    BroadcastMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessageValue(tollan::String* methodName, tollan::Object* parameter)
{
    BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
}

void Component::BroadcastMessageOptions(tollan::String* methodName, SendMessageOptions options)
{
    BroadcastMessage(methodName, nullptr, options);
}

// QuarnEngine.GameObject

void GameObject::ConstructNamed(tollan::String* name)
{
    // The engine is handed this new managed object to attach the game object it creates; the
    // constructor itself writes no field.
    Internal_CreateGameObject(this, name);
}

void GameObject::ConstructUnnamed()
{
    // A null name, not an empty string, tells the engine that the script gave none.
    Internal_CreateGameObject(this, nullptr);
}

void GameObject::ConstructWithComponents(tollan::String* name, tollan::ArrayRef<tollan::Object*> components)
{
    // Creation comes first because components can only be added to an existing game object. A null
    // array is therefore noticed late: the null reference is raised when the game object has
    // already been created with its name.
    Internal_CreateGameObject(this, name);
    // Tested explicitly because GetArrayLength below would otherwise be handed the null array. An
    // empty array is fine and simply adds nothing.
    if (components == nullptr)
        RaiseRuntimeNullReference();
    // The bounds are read again on every step.
    for (int64_t i = 0; i < tollan::GetArrayLength(components.Get()); ++i)
        Internal_AddComponentWithType(static_cast<tollan::Object**>(tollan::GetArrayData(components.Get()))[i]);
}

tollan::Ref<Component> GameObject::AddComponent(tollan::Object* componentType)
{
    // The engine's result is returned uncast; AddComponentGeneric narrows the same call's result
    // to T with AsType.
    return Internal_AddComponentWithType(componentType);
}

tollan::ArrayRef<::QuarnEngine::Component*> GameObject::GetComponentsOfType(tollan::Object* type)
{
    // The second argument is false in these three queries and true in the generic array wrappers,
    // which then cast to T[] where these cast to Component[]. The third is true for the child and
    // parent searches, the fourth includes inactive objects, the fifth is true only for the parent
    // search, and the last is a list to fill, null when an array is wanted. Here inactive objects
    // are always included.
    return tollan::ArrayRef<::QuarnEngine::Component *>(AsComponentArray(GetComponentsInternal(type, false, false, true, false, nullptr)));
}

tollan::ArrayRef<::QuarnEngine::Component*> GameObject::GetComponentsInChildrenOfType(tollan::Object* type, bool includeInactive)
{
    // The search flag is true and the parent flag false, so the query goes down through the
    // children.
    return tollan::ArrayRef<::QuarnEngine::Component *>(AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, false, nullptr)));
}

tollan::ArrayRef<::QuarnEngine::Component*> GameObject::GetComponentsInParentOfType(tollan::Object* type, bool includeInactive)
{
    // Differs from the children query only in the fifth argument, which turns the same search
    // towards the parents.
    return tollan::ArrayRef<::QuarnEngine::Component *>(AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, true, nullptr)));
}

void GameObject::SendMessageValue(tollan::String* methodName, tollan::Object* value)
{
    SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
}

void GameObject::SendMessageName(tollan::String* methodName)
{
    SendMessage(methodName, nullptr, SendMessageOptions::RequireReceiver);
}

// QuarnEngine.MonoBehaviour

/// Only the base constructors run, and they are empty: a new script object stays unbound.
void MonoBehaviour::Construct() {}

void MonoBehaviour::CancelInvokeAll()
{
    Internal_CancelInvokeAll();
}

bool MonoBehaviour::IsInvokingAny()
{
    return Internal_IsInvokingAll();
}

tollan::Ref<Coroutine> MonoBehaviour::StartCoroutineOfEnumerator(tollan::Object* routine)
{
    // The enumerator goes to the engine as it is, with no null check on this side.
    return StartCoroutine_Auto(routine);
}

tollan::Ref<Coroutine> MonoBehaviour::StartCoroutineByName(tollan::String* methodName)
{
    // A script that starts a coroutine by name alone passes a null value, as if it had given null
    // itself.
    return StartCoroutine(methodName, nullptr);
}

void MonoBehaviour::StopCoroutineOfEnumerator(tollan::Object* routine)
{
    StopCoroutineViaEnumerator_Auto(routine);
}

void MonoBehaviour::StopCoroutineHandle(tollan::Ref<Coroutine> routine)
{
    // Stopping by handle and stopping by enumerator use separate engine calls, so the two kinds of
    // argument are not interchangeable.
    StopCoroutine_Auto(routine);
}

void MonoBehaviour::Print(tollan::Object* message)
{
    Debug::Log(message);
}

// The yield instructions

void CoroutineWait::Construct() {}
void WaitForEndOfFrame::Construct() {}
void WaitForFixedUpdate::Construct() {}

/// Stored as given: zero and negative delays reach the scheduler unchanged.
void WaitForSeconds::Construct(float seconds)
{
    m_WaitSeconds = seconds;
}

/// The behaviour's instance method of that name, public or not, called with the argument (none when null)
/// through the base library's reflective invoke; its failures reach the bridge as the library raises them.
tollan::Object* SetupCoroutine::InvokeMember(tollan::Object* behaviour, tollan::String* name, tollan::Object* variable)
{
    // The target is checked before the name, so when both are null the script sees the null
    // reference and not the argument exception.
    if (behaviour == nullptr)
        RaiseRuntimeNullReference();
    // Left null unless there is a value, so a null variable means a call with no arguments; a
    // method with one parameter cannot be handed an explicit null this way.
    tollan::Array* arguments = nullptr;
    if (variable != nullptr)
    {
        // The element class is object, so the one slot can hold any managed value, boxed ones
        // included.
        arguments = tollan::NewArray(tollan::GetCoreClasses().object, 1);
        *static_cast<tollan::Object**>(tollan::GetArrayElementAddress(arguments, 0)) = variable;
    }
    // Public and non-public are both needed for private script methods to be found; without the
    // static flag the lookup is limited to instance methods.
    constexpr int32_t kInvokeInstanceMethod =
        tollan::kBindingInstance | tollan::kBindingPublic | tollan::kBindingNonPublic | tollan::kBindingInvokeMethod;
    // Must come before the name is converted to UTF-8 below.
    if (name == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("ArgumentNullException", "Value cannot be null.\nParameter name: name"));
    // The lookup starts from the object's runtime class, so methods declared by the script's own
    // class are found, not just those of MonoBehaviour. The converted name lives only until this
    // full expression ends.
    return tollan::InvokeMemberByName(tollan::GetObjectClass(behaviour), tollan::StringToUTF8(name).c_str(),
                                      kInvokeInstanceMethod, behaviour, arguments);
}

/// Hands the native record back through the engine (from the finalizer thread).
void Coroutine::Finalize()
{
    ReleaseCoroutine();
}
} // namespace QuarnEngine
