// The event delivery: method lookup, the one-parameter rule with its argument conversion, the script record
// and the call.
#include "Runtime/Scripting/Bindings/Animation/AnimationEventDelivery.h"

#include <cstdint>
#include <cstring>

#include "Platform/Tollan/Type.h"
#include "Runtime/Animation/Core/Events/AnimationEvent.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace AnimationEventDelivery
{
/// Bytes of the animator's state record and of its clip record (the clip's instance ID, then its weight).
constexpr size_t kStateInfoSize = 36;
struct ClipInfoRecord
{
    int32_t clipInstanceID;
    float weight;
};
static_assert(sizeof(ClipInfoRecord) == 8);

/// Where a field of the record class lives in its objects; null when the class has no such field.
uint8_t* FieldAddress(ScriptingObjectPtr record, ScriptingClassPtr klass, const char* name)
{
    ScriptingFieldPtr field = GetScriptingClassField(klass, name);
    const int32_t offset = GetScriptingFieldOffset(field);
    return field != nullptr && offset >= 0 ? reinterpret_cast<uint8_t*>(record) + offset : nullptr;
}

template <class T> void Store(ScriptingObjectPtr record, ScriptingClassPtr klass, const char* name, const T& value)
{
    if (uint8_t* address = FieldAddress(record, klass, name))
        std::memcpy(address, &value, sizeof(T));
}

void StoreBytes(ScriptingObjectPtr record, ScriptingClassPtr klass, const char* name, const void* bytes, size_t size)
{
    uint8_t* address = FieldAddress(record, klass, name);
    if (address == nullptr)
        return;
    if (bytes != nullptr)
        std::memcpy(address, bytes, size);
    else
        std::memset(address, 0, size);
}

ScriptingObjectPtr ManagedString(const std::string& text)
{
    return reinterpret_cast<ScriptingObjectPtr>(CreateScriptingStringWithLength(text.data(), text.size()));
}

/// The script wrapper of the event's object argument; null when it is null or does not resolve.
ScriptingObjectPtr ObjectArgument(const AnimationEvent& event)
{
    ::Object* object = event.objectReferenceParameter;
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

/// A new record of the managed class filled from the event, in the class's field order.
ScriptingObjectPtr NewScriptRecord(ScriptingClassPtr klass, const AnimationEvent& event)
{
    ScriptingObjectPtr record = NewScriptingObject(klass);
    if (record == nullptr)
        return nullptr;
    Store(record, klass, "m_Time", event.time);
    Store(record, klass, "m_FunctionName", ManagedString(event.functionName));
    Store(record, klass, "m_StringParameter", ManagedString(event.data));
    Store(record, klass, "m_ObjectReferenceParameter", ObjectArgument(event));
    Store(record, klass, "m_FloatParameter", event.floatParameter);
    Store(record, klass, "m_IntParameter", event.intParameter);
    Store(record, klass, "m_MessageOptions", event.messageOptions);
    const int32_t source = event.stateSender != nullptr ? 1 : event.clipInfo != nullptr ? 2 : 0;
    Store(record, klass, "m_Source", source);
    // The legacy state has no script wrapper yet: its sender field stays null.
    StoreBytes(record, klass, "m_AnimatorStateInfo", event.stateInfo, kStateInfoSize);
    ClipInfoRecord clip{};
    if (event.clipInfo != nullptr)
    {
        std::memcpy(&clip, event.clipInfo, sizeof(clip));
        if (Object::IDToPointer(clip.clipInstanceID) == nullptr)
            clip.clipInstanceID = 0;
    }
    Store(record, klass, "m_AnimatorClipInfo", clip);
    return record;
}

/// Fills the call's argument from the event by the method's signature; false when the signature is not one
/// an event can call.
bool AddArgument(ScriptingMethodPtr method, const AnimationEvent& event, ScriptingInvocation& invocation)
{
    const int32_t count = GetScriptingMethodParamCount(method);
    if (count == 0)
        return true;
    if (count != 1)
        return false;
    ScriptingTypePtr type = GetScriptingMethodParamType(method, 0);
    ScriptingClassPtr klass = GetScriptingClassFromType(type);
    switch (GetScriptingTypeKind(type))
    {
    case tollan::kTypeSingle:
        invocation.arguments.AddFloat(event.floatParameter);
        return true;
    case tollan::kTypeInt32:
        invocation.arguments.AddInt(event.intParameter);
        return true;
    case tollan::kTypeString:
        invocation.arguments.AddObject(ManagedString(event.data));
        return true;
    default:
        break;
    }
    ScriptingClassPtr recordClass = FindScriptingEngineClass("AnimationEvent");
    if (klass != nullptr && klass == recordClass)
    {
        ScriptingObjectPtr record = NewScriptRecord(recordClass, event);
        if (record == nullptr)
            return false;
        invocation.arguments.AddObject(record);
        return true;
    }
    ScriptingClassPtr engineObject = GetCommonScriptingClasses().object;
    if (klass != nullptr && engineObject != nullptr && IsScriptingClassSubclassOf(klass, engineObject))
    {
        ScriptingObjectPtr argument = ObjectArgument(event);
        if (argument != nullptr && !IsScriptingClassSubclassOf(GetScriptingObjectClass(argument), klass))
            return false;
        invocation.arguments.AddObject(argument);
        return true;
    }
    if (klass != nullptr && IsScriptingClassEnum(klass))
    {
        invocation.arguments.AddEnum(event.intParameter);
        return true;
    }
    return false;
}

/// Calls the method on the behaviour with immediate destruction forbidden, and starts the enumerator it
/// returns as a coroutine.
void CallHandler(MonoBehaviour& behaviour, ScriptingMethodPtr method, ScriptingInvocation& invocation)
{
    const InstanceID id = behaviour.GetInstanceID();
    ScriptingObjectPtr instance = behaviour.GetInstance();
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = id;
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    ScriptingObjectPtr result = invocation.Invoke(exception);
    SetImmediateDestroyForbidden(wasForbidden);
    if (exception != nullptr)
    {
        LogScriptingException(exception, id, "");
        return;
    }
    if (result != nullptr && GetCachedPtrFromScriptingWrapper(instance) != nullptr)
        TryStartCoroutineFromResult(behaviour, method, result);
}

Quarn::GameObject* LiveGameObject(InstanceID id)
{
    ::Object* object = Object::IDToPointer(id);
    return object != nullptr && object->GetClassID() == Quarn::GameObject::kClassID
               ? static_cast<Quarn::GameObject*>(object)
               : nullptr;
}
} // namespace AnimationEventDelivery

bool FireAnimationEventToScripts(AnimationEvent& event, Object& component, AnimationState* stateSender,
                                 AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo)
{
    using namespace AnimationEventDelivery;
    auto* owner = dynamic_cast<Quarn::Component*>(&component);
    Quarn::GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    const InstanceID gameObjectID = gameObject->GetInstanceID();
    // A handler may change the list the event lives in, so the delivery works on its own copy; the sender
    // fields are set on that copy for the calls.
    AnimationEvent delivered = event;
    delivered.stateSender = stateSender;
    delivered.stateInfo = stateInfo;
    delivered.clipInfo = clipInfo;
    // The component list is read afresh at every index: handlers may add or remove components.
    for (int32_t i = 0; (gameObject = LiveGameObject(gameObjectID)) != nullptr && i < gameObject->GetComponentCount();
         ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
            continue;
        auto& behaviour = static_cast<MonoBehaviour&>(gameObject->GetComponentAtIndex(i));
        if (behaviour.GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour.FindMethod(delivered.functionName.c_str());
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        if (AddArgument(method, delivered, invocation))
            CallHandler(behaviour, method, invocation);
        else
            ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have "
                                           "either 0 or 1 parameters and the parameter can only be: string, float, "
                                           "int, enum, Object and AnimationEvent.",
                                           GetScriptingMethodName(method), behaviour.GetScriptClassName().c_str()),
                              behaviour.GetInstanceID());
    }
    return true;
}

void RegisterAnimationBindings()
{
    SetFireAnimationEventFunction(&FireAnimationEventToScripts);
}
