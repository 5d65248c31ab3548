// LabelledString and TempString: standard character strings whose heap buffers carry a memory label.
#pragma once

#include <cstddef>
#include <new>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/STLAllocator.h"

/// Character-buffer allocator of the labelled strings: alignment 16, sizes rounded up to a multiple of 16.
/// The string asks for (capacity + 1) characters, so growth to a capacity L allocates
/// ((L + 16) rounded down to a multiple of 16) bytes.
template <typename T, MemoryLabel label> class labelled_string_allocator : public stl_allocator<T, label, 16>
{
public:
    using size_type = size_t;

    template <typename U> struct rebind
    {
        using other = labelled_string_allocator<U, label>;
    };

    labelled_string_allocator() noexcept = default;
    template <typename U> labelled_string_allocator(const labelled_string_allocator<U, label>&) noexcept {}

    T* allocate(size_type count)
    {
        if (count > max_size())
            throw std::bad_array_new_length();
        size_t bytes = (count * sizeof(T) + 15) & ~size_t(15);
        void* memory = AllocateLabelled(bytes, 16, label, kAllocateOptionNone, "", __LINE__);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    /// Bounds the string at 2147483631 characters (the string's limit is (this - 1) / 2).
    size_type max_size() const noexcept { return size_type(0xFFFFFFDFu) / sizeof(T); }

    template <typename U> bool operator==(const labelled_string_allocator<U, label>&) const noexcept { return true; }
    template <typename U> bool operator!=(const labelled_string_allocator<U, label>&) const noexcept { return false; }
};

/// A standard string whose heap buffer is allocated under `label`.
template <MemoryLabel label>
using basic_labelled_string = std::basic_string<char, std::char_traits<char>, labelled_string_allocator<char, label>>;

/// String under label 65 ("String").
using LabelledString = basic_labelled_string<kMemString>;
/// String under label 1 ("TempAlloc"): lives only during one call and must be released on the thread that
/// made it; its memory returns to the thread's stack once the label-1 blocks allocated after it are gone.
using TempString = basic_labelled_string<kMemTempAlloc>;
