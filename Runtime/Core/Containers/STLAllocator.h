// stl_allocator: the allocator adaptor that gives standard containers a memory label.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"

/// Standard-container allocator forwarding to AllocateLabelled/FreeLabelled under a label fixed by the type.
/// Stateless: every instance of one instantiation is interchangeable.
template <typename T, MemoryLabel label, int alignment = 16> class stl_allocator
{
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    template <typename U> struct rebind
    {
        using other = stl_allocator<U, label, alignment>;
    };

    static constexpr MemoryLabel kLabel = label;
    /// The alignment every block is requested with: the template's, or the element's when larger.
    static constexpr size_t kAlignment = size_t(alignment) > alignof(T) ? size_t(alignment) : alignof(T);

    stl_allocator() noexcept = default;
    template <typename U> stl_allocator(const stl_allocator<U, label, alignment>&) noexcept {}

    /// Allocates room for `count` elements; throws std::bad_alloc when the memory manager answers null,
    /// as standard containers expect of an allocator.
    T* allocate(size_type count)
    {
        if (count > max_size())
            throw std::bad_array_new_length();
        void* memory = AllocateLabelled(count * sizeof(T), kAlignment, label, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer_, size_type) noexcept { FreeLabelled(pointer_, label); }

    size_type max_size() const noexcept { return std::numeric_limits<size_type>::max() / sizeof(T); }

    template <typename U> bool operator==(const stl_allocator<U, label, alignment>&) const noexcept { return true; }
    template <typename U> bool operator!=(const stl_allocator<U, label, alignment>&) const noexcept { return false; }
};
