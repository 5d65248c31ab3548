// The event itself: stored listeners turned into calls at the first invocation after a load, added
// callbacks after them, and the form without arguments.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// "Namespace.Name, Assembly" of the object's class, a constructed one with its arguments
/// ("QuarnEngine.PersistentEvent`1[System.Int32], QuarnEngine").
tollan::String* QualifiedClassName(const tollan::Object* object)
{
    const tollan::Class* klass = tollan::GetObjectClass(object);
    char* text = tollan::GetTypeName(tollan::GetClassType(klass));
    std::string name = text != nullptr ? text : "";
    tollan::FreeText(text);
    name += ", ";
    name += tollan::GetImageName(tollan::GetClassImage(klass));
    return tollan::NewString(name.c_str());
}

/// The listener's call; a method the call cannot take (its signature is not the callback's) raises while
/// the call is made, and leaves the listener out like any other it cannot call.
ListenerCallBase* RuntimeCallOf(SerializedListener* listener, PersistentEventBase* event)
{
    try
    {
        return listener->GetRuntimeCall(event).Get();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        tollan::String* message = tollan::GetExceptionMessage(raised.GetObject());
        tollan::LogWarning("a stored listener is left out: %s.%s: %s", tollan::GetClassNamespace(klass), tollan::GetClassName(klass),
                           message != nullptr ? tollan::StringToUTF8(message).c_str() : "");
        return nullptr;
    }
}
} // namespace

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
void PersistentEventBase::InvokeCalls(tollan::ArrayRef<tollan::Object*> parameters)
{
    if (m_CallsDirty)
    {
        if (m_SerializedListeners != nullptr && m_SerializedListeners->m_Entries != nullptr)
        {
            auto entries = m_SerializedListeners->m_Entries;
            for (int32_t i = 0; i < entries->GetCount(); ++i)
            {
                SerializedListener* listener = entries->GetItem(i);
                if (listener == nullptr || !listener->IsValid())
                    continue;
                if (ListenerCallBase* call = RuntimeCallOf(listener, this))
                    m_Calls->AddSerializedCall(call);
            }
        }
        m_CallsDirty = false;
    }
    m_Calls->Invoke(parameters);
}

void PersistentEventBase::AddCall(tollan::Ref<ListenerCallBase> call)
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
    constexpr int32_t kNoArguments = 0;
    m_InvokeArray = tollan::ArrayRef<tollan::Object*>::New(kNoArguments);
}

void PersistentEvent::AddListener(tollan::Ref<EventAction> call)
{
    auto* listenerCall = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
    listenerCall->ConstructFromAction(call);
    AddCall(listenerCall);
}

void PersistentEvent::RemoveCallback(tollan::Ref<EventAction> call)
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

tollan::Ref<ListenerCallBase> PersistentEvent::GetCallForMethod(tollan::Object* target, void* method)
{
    auto* call = static_cast<ListenerCall*>(tollan::NewObject(ListenerCall::ManagedClass()));
    call->ConstructFromMethod(target, method);
    return call;
}
} // namespace QuarnEngine
