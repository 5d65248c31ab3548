// The replaced global operator new and delete: every form goes to the memory manager under label 7.
#include <cstddef>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

/// Referenced by the memory manager so that these definitions are linked into every program.
extern "C" const int g_QuarnNewDeleteLinked = 1;

namespace
{
constexpr size_t kNewAlignment = 16;

inline size_t NewAlignment(std::align_val_t alignment)
{
    const size_t value = static_cast<size_t>(alignment);
    return value < kNewAlignment ? kNewAlignment : value;
}

/// Throwing forms: a size of 0 is taken as 4, and failure throws after the out-of-memory report.
inline void* NewOrThrow(size_t size, size_t alignment, const char* file)
{
    if (size == 0)
        size = 4;
    void* memory = AllocateLabelled(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

/// No-throw forms: the size is passed on unchanged and failure is a null result.
inline void* NewOrNull(size_t size, size_t alignment, const char* file) noexcept
{
    return AllocateLabelled(size, alignment, kMemNewDelete, kAllocateOptionNone, file, 0);
}

inline void Delete(void* ptr) noexcept
{
    FreeLabelled(ptr, kMemNewDelete);
}
} // namespace

void* operator new(size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size)
{
    return NewOrThrow(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, NewAlignment(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewOrThrow(size, NewAlignment(alignment), "Overloaded New[]");
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, kNewAlignment, "Overloaded New");
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, kNewAlignment, "Overloaded New[]");
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, NewAlignment(alignment), "Overloaded New");
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewOrNull(size, NewAlignment(alignment), "Overloaded New[]");
}

void operator delete(void* ptr) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, size_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, size_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(ptr);
}
