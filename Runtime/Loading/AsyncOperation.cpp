// AsyncOperation: reference counting and the completion callback.
#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Objects/Registry/Object.h"

void AsyncOperation::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference; just one caller can see it, and the object is deleted once.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback callback, Object* owner, void* userData,
                                           CleanupCallback cleanup)
{
    m_CompletionCallback = callback;
    m_CleanupCallback = cleanup;
    m_UserData = userData;
    // An ID instead of a pointer lets InvokeCompletionCallback notice that the owner is gone
    // rather than call with a dangling pointer.
    m_CallbackOwner = owner != nullptr ? owner->GetInstanceID() : kInstanceIDNone;
}

void AsyncOperation::InvokeCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    // Taken first: a callback may release the operation's other references or set a new callback.
    const CompletionCallback callback = m_CompletionCallback;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    const InstanceID owner = m_CallbackOwner;
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_CallbackOwner = kInstanceIDNone;
    // From here on only locals are used, because the callback may have caused this operation to be
    // deleted.
    if (Object* object = owner != kInstanceIDNone ? Object::IDToPointer(owner) : nullptr)
        callback(object, userData);
    // Runs after the callback, which may still need the user data, and also when the owner was not
    // found.
    if (cleanup != nullptr)
        cleanup(userData);
}

void AsyncOperation::DiscardCompletionCallback()
{
    if (m_CompletionCallback == nullptr)
        return;
    const CleanupCallback cleanup = m_CleanupCallback;
    void* const userData = m_UserData;
    // Cleared before the clean-up runs, so a nested or later call returns at the test above and
    // the clean-up is not repeated.
    m_CompletionCallback = nullptr;
    m_CleanupCallback = nullptr;
    m_UserData = nullptr;
    m_CallbackOwner = kInstanceIDNone;
    if (cleanup != nullptr)
        cleanup(userData);
}
