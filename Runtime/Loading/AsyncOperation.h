// AsyncOperation: the reference-counted base of every asynchronous load, with its completion callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Starts with one reference, the creator's. The count changes only by atomic adds with a full barrier; the
/// last Release destroys the operation through its virtual destructor. The callbacks run on the main thread.
class AsyncOperation
{
public:
    /// Called at completion with the owner object (never null) and the user data.
    using CompletionCallback = void (*)(Object* owner, void* userData);
    /// Called once after the completion callback, or instead of it when the owner is gone or the operation
    /// is discarded.
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int32_t GetPriority() const { return 0; }
    /// Engine scale 0-4.
    virtual void SetPriority(int32_t) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    void Retain();
    /// Lowers the count; at zero the operation is deleted.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    /// Stores the callbacks; the owner is kept as its instance ID (0 for null). The caller makes sure no
    /// callback is set yet.
    void SetCompletionCallback(CompletionCallback callback, Object* owner, void* userData, CleanupCallback cleanup);
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    /// With a callback set: calls it when the owner still exists (resolved, loaded when needed), then the
    /// clean-up in either case, then forgets both.
    void InvokeCompletionCallback();
    /// With a callback set: calls only the clean-up, then forgets both.
    void DiscardCompletionCallback();

private:
    std::atomic<int32_t> m_ReferenceCount{1};
    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    InstanceID m_CallbackOwner = kInstanceIDNone;
};
