// TLSAllocator<StackAllocator>: the label-1 allocator that forwards to the calling thread's stack allocator.
#pragma once

#include <cstddef>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"

template <typename T> class TLSAllocator;

/// One instance per process. Each thread's StackAllocator is kept in a thread-local pointer and, for the
/// statistics, in a registry of up to 128 entries.
template <> class TLSAllocator<StackAllocator> final : public BaseAllocator
{
public:
    static constexpr int kMaxRegisteredThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    /// Null when the calling thread has no stack allocator.
    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* block, size_t size, size_t alignment) override;
    void Deallocate(void* block) override;
    bool DeallocateIfOwned(void* block) override;
    bool Owns(const void* block) const override;
    size_t BlockSize(const void* block) const override;
    /// True when the calling thread has a stack allocator.
    bool IsUsableOnThisThread() const override { return GetCurrentAllocator() != nullptr; }

    /// Sums over the registered stack allocators; reserved bytes are their region sizes.
    size_t UsedBytes() const override;
    size_t ReservedBytes() const override;
    size_t OverheadBytes() const override;

    /// Makes `stackAllocator` the calling thread's and registers it.
    void OnThreadAttach(StackAllocator* stackAllocator) override;
    /// Unregisters the calling thread's stack allocator, destroys it and frees it under label 11.
    void OnThreadDetach() override;
    /// Frame maintenance of the calling thread's stack allocator.
    void Maintain(bool final) override;

    /// The calling thread's stack allocator, or null. Usable from static initialisation on.
    static StackAllocator* GetCurrentAllocator() { return s_Current; }
    /// Number of registered stack allocators.
    int GetRegisteredCount() const;

private:
    /// Constant-initialised, so valid before any static initialiser and on threads that never attached.
    static inline constinit thread_local StackAllocator* s_Current = nullptr;

    StackAllocator* m_Registry[kMaxRegisteredThreads] = {};
};
