/*
 * Forwards allocation calls to the StackAllocator that the calling thread keeps in the
 * thread-local s_Current, so these paths take no lock here. OnThreadAttach must run on a thread
 * first: until then Allocate and Reallocate return null, the ownership queries answer false and
 * releases do nothing. The registry exists for the statistics, which sum over its filled slots
 * under one mutex. OnThreadDetach undoes both registrations and ends the stack's life.
 */
#include "Runtime/Core/Allocator/TLSAllocator.h"

#include <atomic>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"

namespace
{
std::atomic<int> s_InstanceCount{0};

/// Guards the registry. Built on first use and never destroyed, so that threads detaching during
/// process exit still find it.
Mutex& RegistryMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    // Placement into static storage registers no destructor to run at exit, and the function-local
    // static makes threads racing on the first call construct the mutex once.
    static Mutex* mutex = new (storage) Mutex();
    return *mutex;
}
} // namespace

TLSAllocator<StackAllocator>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before this instance: the first sees 0, a second sees 1 and is
    // reported but still constructed. Two instances would share the one static s_Current of each
    // thread.
    if (s_InstanceCount.fetch_add(1) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

TLSAllocator<StackAllocator>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

void* TLSAllocator<StackAllocator>::Allocate(size_t size, size_t alignment)
{
    StackAllocator* stack = s_Current;
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator<StackAllocator>::Reallocate(void* block, size_t size, size_t alignment)
{
    StackAllocator* stack = s_Current;
    return stack != nullptr ? stack->Reallocate(block, size, alignment) : nullptr;
}

void TLSAllocator<StackAllocator>::Deallocate(void* block)
{
    if (StackAllocator* stack = s_Current)
        stack->Deallocate(block);
}

bool TLSAllocator<StackAllocator>::DeallocateIfOwned(void* block)
{
    StackAllocator* stack = s_Current;
    return stack != nullptr && stack->DeallocateIfOwned(block);
}

bool TLSAllocator<StackAllocator>::Owns(const void* block) const
{
    StackAllocator* stack = s_Current;
    return stack != nullptr && stack->Owns(block);
}

size_t TLSAllocator<StackAllocator>::BlockSize(const void* block) const
{
    StackAllocator* stack = s_Current;
    return stack != nullptr ? stack->BlockSize(block) : 0;
}

size_t TLSAllocator<StackAllocator>::UsedBytes() const
{
    // OnThreadDetach clears its slot under this mutex before it destroys the stack, so a stack
    // found here stays alive during the sum.
    AutoLock lock(RegistryMutex());
    size_t total = 0;
    // Detaching empties a slot in place, so gaps can occur anywhere and the whole array is
    // scanned.
    for (StackAllocator* stack : m_Registry)
        if (stack != nullptr)
            total += stack->UsedBytes();
    return total;
}

size_t TLSAllocator<StackAllocator>::ReservedBytes() const
{
    AutoLock lock(RegistryMutex());
    size_t total = 0;
    for (StackAllocator* stack : m_Registry)
        if (stack != nullptr)
            total += stack->GetRegionSize();
    return total;
}

size_t TLSAllocator<StackAllocator>::OverheadBytes() const
{
    AutoLock lock(RegistryMutex());
    size_t total = 0;
    for (StackAllocator* stack : m_Registry)
        if (stack != nullptr)
            total += stack->OverheadBytes();
    return total;
}

int TLSAllocator<StackAllocator>::GetRegisteredCount() const
{
    AutoLock lock(RegistryMutex());
    int count = 0;
    for (StackAllocator* stack : m_Registry)
        if (stack != nullptr)
            ++count;
    return count;
}

void TLSAllocator<StackAllocator>::OnThreadAttach(StackAllocator* stackAllocator)
{
    // Set before the search for a slot, since the thread can allocate even when the registry is
    // full.
    s_Current = stackAllocator;
    AutoLock lock(RegistryMutex());
    for (StackAllocator*& slot : m_Registry)
    {
        if (slot == nullptr)
        {
            slot = stackAllocator;
            return;
        }
    }
    // All slots taken: the allocator works but is left out of the statistics.
}

void TLSAllocator<StackAllocator>::OnThreadDetach()
{
    StackAllocator* stack = s_Current;
    if (stack == nullptr)
        return;
    // From here on allocation calls on this thread find no stack, even those made while it is
    // being destroyed.
    s_Current = nullptr;
    {
        AutoLock lock(RegistryMutex());
        for (StackAllocator*& slot : m_Registry)
        {
            if (slot == stack)
            {
                slot = nullptr;
                break;
            }
        }
    }
    // Must follow the unregistering above, or a statistics call on another thread could read a
    // destroyed stack.
    stack->~StackAllocator();
    FreeLabelled(stack, kMemManager);
}

void TLSAllocator<StackAllocator>::Maintain(bool final)
{
    if (StackAllocator* stack = s_Current)
        stack->Maintain(final);
}
