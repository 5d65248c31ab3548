// The blob allocator of a transfer: an owner makes its allocator current for one visitor while it transfers
// its blob; pointers and arrays of the blob then take their records and storage from it.
#pragma once

#include "Runtime/Core/Blobs/BlobAllocator.h"

namespace gaitrix
{
/// Makes `allocator` the blob allocator of `transfer` on this thread until the scope ends (scopes nest).
class BlobAllocatorScope
{
public:
    BlobAllocatorScope(const void* transfer, memory::Allocator* allocator);
    ~BlobAllocatorScope();
    BlobAllocatorScope(const BlobAllocatorScope&) = delete;
    BlobAllocatorScope& operator=(const BlobAllocatorScope&) = delete;

private:
    const void* m_Transfer;
    memory::Allocator* m_Allocator;
    const BlobAllocatorScope* m_Outer;
    friend memory::Allocator* GetBlobAllocator(const void* transfer);
};

/// The allocator of the innermost scope opened for `transfer` on this thread; null when there is none.
memory::Allocator* GetBlobAllocator(const void* transfer);
} // namespace gaitrix
