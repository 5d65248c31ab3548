// BaseAllocator: the interface and statistics every allocator behind a memory label shares.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class StackAllocator;

class BaseAllocator
{
public:
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() = default;

    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    /// Allocation objects live in the memory manager's arena; deleting one releases it under label 7.
    static void operator delete(void* p);

    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* block, size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* block) = 0;
    /// Releases the block when this allocator owns it and says whether it did.
    virtual bool DeallocateIfOwned(void* block);
    virtual bool Owns(const void* block) const = 0;
    virtual size_t BlockSize(const void* block) const = 0;
    virtual bool IsUsableOnThisThread() const { return true; }
    virtual bool Validate() { return true; }

    virtual size_t UsedBytes() const { return m_UsedBytes; }
    virtual size_t ReservedBytes() const { return m_ReservedBytes; }
    virtual size_t PeakUsedBytes() const { return m_PeakUsedBytes; }
    virtual size_t OverheadBytes() const { return m_OverheadBytes; }
    virtual int32_t AllocationCount() const { return m_AllocationCount; }

    virtual void HookA() {}
    virtual void HookB() {}

    virtual void OnThreadAttach(StackAllocator* stackAllocator) {}
    virtual void OnThreadDetach() {}
    /// Frame maintenance; `final` is set by the last call at shutdown.
    virtual void Maintain(bool final) {}
    virtual int32_t ReservedQuery() const { return 0; }

    const char* GetName() const { return m_Name; }
    int32_t GetIdentifier() const { return m_Identifier; }

protected:
    void RegisterAllocation(size_t size, size_t overhead, size_t reserved);
    void RegisterDeallocation(size_t size, size_t overhead, size_t reserved);
    void UpdatePeak()
    {
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
    }

    const char* m_Name;
    int32_t m_Identifier;
    int32_t m_AllocationCount = 0;
    size_t m_UsedBytes = 0;
    size_t m_ReservedBytes = 0;
    size_t m_PeakUsedBytes = 0;
    size_t m_OverheadBytes = 0;
};
