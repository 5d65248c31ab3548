// The event itself: stored listeners turned into calls at the first invocation after a load, added
// callbacks after them, and the form without arguments.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// "Namespace.Name, Assembly" of the object's class.
tollan::String* QualifiedClassName(const tollan::Object* object)
{
    const tollan::Class* klass = tollan::GetObjectClass(object);
    std::string name = tollan::GetClassNamespace(klass);
    if (!name.empty())
        name += ".";
    name += tollan::GetClassName(klass);
    name += ", ";
    name += tollan::GetImageName(tollan::GetClassImage(klass));
    return tollan::NewString(name.c_str());
}
} // namespace

// QuarnEngine.SerializedListener: the call of a valid listener, or none (never a raise) for a disabled
// one, an unknown method or a mode this event form does not call.
ListenerCallBase* SerializedListener::GetRuntimeCall(PersistentEventBase* theEvent)
{
    if (theEvent == nullptr || m_ListenerState == ListenerState::Disabled)
        return nullptr;
    switch (m_ListenerMode)
    {
    case ListenerMode::FromEvent:
        if (void* method = theEvent->VirtualFindMethodForEvent(m_FunctionName, m_TargetObject))
            return theEvent->VirtualGetCallForMethod(m_TargetObject, method);
        return nullptr;
    case ListenerMode::NoArguments:
        if (void* method = PersistentEventBase::FindValidMethod(m_TargetObject, m_FunctionName, nullptr))
        {
            auto* call = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
            call->ConstructFromMethod(m_TargetObject, method);
            return call;
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// QuarnEngine.PersistentEventBase
void PersistentEventBase::Construct()
{
    m_Calls = static_cast<ListenerCallList*>(tollan::NewObject(ListenerCallList::ManagedClass()));
    m_Calls->Construct();
    m_SerializedListeners = static_cast<SerializedListenerGroup*>(tollan::NewObject(SerializedListenerGroup::ManagedClass()));
    m_SerializedListeners->Construct();
    m_EventTypeName = QualifiedClassName(this);
    m_CallsDirty = true;
}

/// Stored listeners become calls once after each load, in their stored order; the invalid ones are left out.
void PersistentEventBase::InvokeCalls(tollan::Array* parameters)
{
    if (m_CallsDirty)
    {
        if (m_SerializedListeners != nullptr && m_SerializedListeners->m_Entries != nullptr)
        {
            auto* entries = m_SerializedListeners->m_Entries;
            for (int32_t i = 0; i < entries->GetCount(); ++i)
            {
                SerializedListener* listener = entries->GetItem(i);
                if (listener == nullptr || !listener->IsValid())
                    continue;
                if (ListenerCallBase* call = listener->GetRuntimeCall(this))
                    m_Calls->AddSerializedCall(call);
            }
        }
        m_CallsDirty = false;
    }
    m_Calls->Invoke(parameters);
}

void PersistentEventBase::AddCall(ListenerCallBase* call)
{
    m_Calls->AddListener(call);
}

void PersistentEventBase::RemoveCalls(tollan::Object* targetObj, void* method)
{
    m_Calls->RemoveListener(targetObj, method);
}

void PersistentEventBase::MarkSerializedListenersDirty()
{
    m_Calls->ClearSerializedCalls();
    m_CallsDirty = true;
}

void PersistentEventBase::OnBeforeSerialize() {}

void PersistentEventBase::OnAfterDeserialize()
{
    MarkSerializedListenersDirty();
    m_EventTypeName = QualifiedClassName(this);
}

// QuarnEngine.PersistentEvent
void PersistentEvent::Construct()
{
    PersistentEventBase::Construct();
    m_InvokeArray = tollan::NewArray(tollan::GetCoreClasses().object, 0);
}

void PersistentEvent::AddListener(EventAction* call)
{
    auto* listenerCall = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
    listenerCall->ConstructFromAction(call);
    AddCall(listenerCall);
}

void PersistentEvent::RemoveCallback(EventAction* call)
{
    if (call != nullptr)
        RemoveCalls(call->target, const_cast<tollan::Method*>(call->method));
}

void PersistentEvent::InvokeEvent()
{
    InvokeCalls(m_InvokeArray);
}

void* PersistentEvent::FindMethodForEvent(tollan::String* name, tollan::Object* targetObj)
{
    return FindValidMethod(targetObj, name, nullptr);
}

ListenerCallBase* PersistentEvent::GetCallForMethod(tollan::Object* target, void* method)
{
    auto* call = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
    call->ConstructFromMethod(target, method);
    return call;
}
} // namespace QuarnEngine
