// Listener calls and the call list: argument checks at construction, the callback made from (target,
// method), the skip of callbacks whose engine object is gone, and the rebuilt-on-change executing list.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
using CallList = tollan::List<ListenerCallBase*>;

[[noreturn]] void RaiseArgumentNull(const char* parameter)
{
    tollan::RaiseException(tollan::CreateCoreException("ArgumentNullException",
                                                        (std::string("Value cannot be null.\nParameter name: ") + parameter).c_str()));
}
} // namespace

// QuarnEngine.ListenerCallBase
void ListenerCallBase::ConstructEmpty() {}

void ListenerCallBase::ConstructChecked(tollan::Object* target, void* method)
{
    if (target == nullptr)
        RaiseArgumentNull("target");
    if (method == nullptr)
        RaiseArgumentNull("method");
}

/// No target, or any target but an engine object that no longer exists.
bool ListenerCallBase::AllowInvoke(tollan::Delegate* callback)
{
    if (callback == nullptr)
        return false;
    tollan::Object* target = callback->target;
    if (target == nullptr)
        return true;
    if (tollan::IsInstanceOf(target, ::QuarnEngine::Object::ManagedClass()))
        return ::QuarnEngine::Object::op_Implicit(static_cast<::QuarnEngine::Object*>(target));
    return true;
}

// QuarnEngine.ListenerCall
void ListenerCall::ConstructFromMethod(tollan::Object* target, void* method)
{
    ConstructChecked(target, method);
    tollan::Object* raised = nullptr;
    Delegate = static_cast<EventAction*>(
        tollan::NewDelegate(EventAction::ManagedClass(), target, static_cast<const tollan::Method*>(method), &raised));
    if (raised != nullptr)
        tollan::RaiseException(raised);
}

void ListenerCall::ConstructFromAction(tollan::Ref<EventAction> action)
{
    Delegate = action;
}

void ListenerCall::Invoke(tollan::ArrayRef<tollan::Object*>)
{
    if (AllowInvoke(Delegate.Get()))
        Delegate->Call();
}

bool ListenerCall::Find(tollan::Object* targetObj, void* method)
{
    return Delegate != nullptr && Delegate->target == targetObj && Delegate->method == method;
}

// QuarnEngine.ListenerCallList
void ListenerCallList::Construct()
{
    m_SerializedCalls = CallList::New();
    m_RuntimeCalls = CallList::New();
    m_ExecutingCalls = CallList::New();
    m_NeedsUpdate = true;
}

void ListenerCallList::AddSerializedCall(tollan::Ref<ListenerCallBase> call)
{
    m_SerializedCalls->Add(call.Get());
    m_NeedsUpdate = true;
}

void ListenerCallList::AddListener(tollan::Ref<ListenerCallBase> call)
{
    m_RuntimeCalls->Add(call.Get());
    m_NeedsUpdate = true;
}

void ListenerCallList::ClearSerializedCalls()
{
    m_SerializedCalls->Clear();
    m_NeedsUpdate = true;
}

/// Every runtime call that finds (target, method) goes; stored calls stay.
void ListenerCallList::RemoveListener(tollan::Object* targetObj, void* method)
{
    CallList* kept = CallList::New();
    for (int32_t i = 0; i < m_RuntimeCalls->GetCount(); ++i)
    {
        ListenerCallBase* call = m_RuntimeCalls->GetItem(i);
        if (call == nullptr || !call->VirtualFind(targetObj, method))
            kept->Add(call);
    }
    m_RuntimeCalls = kept;
    m_NeedsUpdate = true;
}

/// The count is read again before each call: a listener may change the list it runs from, and a nested
/// invocation that rebuilds it is continued from the current index.
void ListenerCallList::Invoke(tollan::ArrayRef<tollan::Object*> parameters)
{
    if (m_NeedsUpdate)
    {
        m_ExecutingCalls->Clear();
        for (int32_t i = 0; i < m_SerializedCalls->GetCount(); ++i)
            m_ExecutingCalls->Add(m_SerializedCalls->GetItem(i));
        for (int32_t i = 0; i < m_RuntimeCalls->GetCount(); ++i)
            m_ExecutingCalls->Add(m_RuntimeCalls->GetItem(i));
        m_NeedsUpdate = false;
    }
    for (int32_t i = 0; i < m_ExecutingCalls->GetCount(); ++i)
        if (ListenerCallBase* call = m_ExecutingCalls->GetItem(i))
            call->VirtualInvoke(parameters);
}
} // namespace QuarnEngine
