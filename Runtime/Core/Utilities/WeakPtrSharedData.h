// WeakPtrSharedData: the reference-counted control block shared by a target and the weak pointers to it.
#pragma once

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

/// Control block of weak pointers. It remembers the label it was allocated under, so that whoever drops
/// the last reference frees it correctly. The target holds one reference and clears the block when it dies.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(MemoryLabel label) : m_Label(label) {}

    /// Forgets the target; called by the target when it dies.
    virtual void ClearTarget() = 0;

    /// Drops one reference; the last one destroys the block and frees it under its own label.
    void Release() { ThreadSharedObject::Release(m_Label); }

    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};

/// The control block for targets of class T: holds the target pointer until the target clears it.
template <typename T> class TypedWeakPtrSharedData : public WeakPtrSharedData
{
public:
    TypedWeakPtrSharedData(T* target, MemoryLabel label) : WeakPtrSharedData(label), m_Target(target) {}

    /// A block for `target` with one reference, allocated under `label`.
    static TypedWeakPtrSharedData* Create(T* target, MemoryLabel label)
    {
        return QUARN_NEW(TypedWeakPtrSharedData, label)(target, label);
    }

    void ClearTarget() override { m_Target = nullptr; }

    /// The target, or null once it died.
    T* GetTarget() const { return m_Target; }

private:
    T* m_Target;
};
