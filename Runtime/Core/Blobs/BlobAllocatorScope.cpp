// The blob allocator scopes: one current allocator per transfer visitor and thread, scopes nesting.
#include "Runtime/Core/Blobs/BlobAllocatorScope.h"

namespace gaitrix
{
namespace
{
thread_local const BlobAllocatorScope* t_InnermostBlobScope = nullptr;
}

BlobAllocatorScope::BlobAllocatorScope(const void* transfer, memory::Allocator* allocator)
    : m_Transfer(transfer), m_Allocator(allocator), m_Outer(t_InnermostBlobScope)
{
    t_InnermostBlobScope = this;
}

BlobAllocatorScope::~BlobAllocatorScope()
{
    t_InnermostBlobScope = m_Outer;
}

memory::Allocator* GetBlobAllocator(const void* transfer)
{
    for (const BlobAllocatorScope* scope = t_InnermostBlobScope; scope != nullptr; scope = scope->m_Outer)
        if (scope->m_Transfer == transfer)
            return scope->m_Allocator;
    return nullptr;
}
} // namespace gaitrix
