// A strong GC handle owned by C++ code: it keeps its managed object alive, wherever the C++ object lives,
// until it is destroyed or reset.
#pragma once

#include <cstdint>
#include <utility>

#include "Platform/Tollan/GCHandle.h"

namespace tollan
{
/// Move-only owner of one GC handle; empty for null. Any thread.
class StrongHandle
{
public:
    StrongHandle() = default;
    explicit StrongHandle(Object* object) : m_Handle(NewGCHandle(object)) {}
    StrongHandle(StrongHandle&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0u)) {}
    StrongHandle& operator=(StrongHandle&& other) noexcept
    {
        if (this != &other)
        {
            FreeGCHandle(m_Handle);
            m_Handle = std::exchange(other.m_Handle, 0u);
        }
        return *this;
    }
    StrongHandle(const StrongHandle&) = delete;
    StrongHandle& operator=(const StrongHandle&) = delete;
    ~StrongHandle() { FreeGCHandle(m_Handle); }

    /// The held object; null when empty.
    Object* Get() const { return GetGCHandleTarget(m_Handle); }
    template <class T>
    T* As() const
    {
        return static_cast<T*>(Get());
    }
    /// Holds `object` instead (null empties it).
    void Reset(Object* object = nullptr)
    {
        const uint32_t next = NewGCHandle(object);
        FreeGCHandle(m_Handle);
        m_Handle = next;
    }
    bool IsEmpty() const { return m_Handle == 0; }
    uint32_t GetHandle() const { return m_Handle; }

private:
    uint32_t m_Handle = 0;
};
} // namespace tollan
