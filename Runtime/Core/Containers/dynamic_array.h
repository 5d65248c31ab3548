// dynamic_array: a growable array whose memory label is chosen per instance and which can
// view memory it does not own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"

/// Growable array of trivially copyable elements. Every allocation uses the array's label and the
/// element type's alignment. The top bit of the capacity marks data the array does not own (a view).
/// Growth doubles the capacity (1 when 0). A failed allocation is logged and leaves the array unchanged.
template <typename T> class dynamic_array
{
    static_assert(std::is_trivially_copyable_v<T>,
                  "dynamic_array moves its elements with raw copies; use a standard container for this type");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}

    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            FreeOwned();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    ~dynamic_array() { FreeOwned(); }

    /// Makes room for `count` elements. A view becomes an owned copy. False when the allocation failed.
    bool reserve(size_t count)
    {
        if (capacity() >= count)
            return true;
        if (count > kMaxCount)
        {
            ErrorString("dynamic_array: requested capacity is too large");
            return false;
        }
        T* data;
        if (owns_data())
        {
            data = static_cast<T*>(
                ReallocateLabelled(m_Data, count * sizeof(T), alignof(T), m_Label, kAllocateOptionNone, "", __LINE__));
            if (data == nullptr)
                return false;
        }
        else
        {
            data = static_cast<T*>(AllocateLabelled(count * sizeof(T), alignof(T), m_Label, kAllocateOptionNone, "", __LINE__));
            if (data == nullptr)
                return false;
            if (m_Size != 0)
                std::memcpy(static_cast<void*>(data), m_Data, m_Size * sizeof(T));
        }
        m_Data = data;
        m_Capacity = count;
        return true;
    }

    /// Adds one element without constructing it and returns its address; null when growth failed.
    T* push_back_uninit()
    {
        if (m_Size >= capacity() && !Grow(m_Size + 1))
            return nullptr;
        return m_Data + m_Size++;
    }

    /// Appends a copy of `value`; false when growth failed (the array is unchanged).
    bool push_back(const T& value)
    {
        if (m_Size >= capacity())
        {
            // `value` may live inside this array: copy it before the buffer moves.
            T copy = value;
            if (!Grow(m_Size + 1))
                return false;
            m_Data[m_Size++] = copy;
            return true;
        }
        m_Data[m_Size++] = value;
        return true;
    }

    void pop_back()
    {
        if (m_Size != 0)
            --m_Size;
    }

    /// Sets the size without initialising new elements; false when growth failed (size unchanged).
    bool resize_uninitialized(size_t count)
    {
        if (count > capacity() && !Grow(count))
            return false;
        m_Size = count;
        return true;
    }

    /// Copies [first, last) into owned memory; false when the allocation failed (the array is unchanged).
    bool assign(const T* first, const T* last)
    {
        size_t count = size_t(last - first);
        if (count == 0)
        {
            m_Size = 0;
            return true;
        }
        if (first >= m_Data && first < m_Data + m_Size && (count > capacity() || !owns_data()))
        {
            // Assigning a part of this array to itself while it must move: go through a temporary.
            dynamic_array temporary(m_Label);
            if (!temporary.assign(first, last))
                return false;
            *this = static_cast<dynamic_array&&>(temporary);
            return true;
        }
        if (!owns_data())
        {
            FreeOwned();
            m_Data = nullptr;
            m_Size = 0;
            m_Capacity = 0;
        }
        if (!reserve(count))
            return false;
        std::memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
        m_Size = count;
        return true;
    }

    /// Frees the owned buffer and views [first, last) without owning it.
    void assign_view(T* first, T* last)
    {
        FreeOwned();
        m_Data = first;
        m_Size = size_t(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    void clear() { m_Size = 0; }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }

    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_label() const { return m_Label; }

private:
    static constexpr uint64_t kNotOwnedBit = uint64_t(1) << 63;
    static constexpr size_t kMaxCount = (size_t(1) << 62) / sizeof(T);

    /// Doubles the capacity (1 when 0) until it holds `needed` elements.
    bool Grow(size_t needed)
    {
        size_t newCapacity = capacity() == 0 ? 1 : capacity() * 2;
        while (newCapacity < needed && newCapacity <= kMaxCount)
            newCapacity *= 2;
        return reserve(newCapacity);
    }

    void FreeOwned()
    {
        if (owns_data() && m_Data != nullptr)
            FreeLabelled(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
};
