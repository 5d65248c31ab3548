// Scratch storage of the shape colliders: point and shape buffers of one fixture creation, on the stack up to
// about 2000 bytes and in temporary memory beyond; and the point-path list of the "OnUpdateCollider2D" message.
#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Meshes/Geometry/Polygon2D.h"

/// The argument of "OnUpdateCollider2D": paths of points.
using PointPathList = Polygon2D::Paths;

/// Uninitialised room for `count` elements; the caller constructs what it uses (elements need no destruction).
template <class T> class TemporaryBuffer
{
public:
    static constexpr size_t kStackBytes = 2048;

    explicit TemporaryBuffer(size_t count)
    {
        if (count * sizeof(T) <= kStackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Data = static_cast<T*>(AllocateLabelled(count * sizeof(T), alignof(T) < 16 ? 16 : alignof(T),
                                                      kMemTempAlloc, kAllocateOptionNone, "", __LINE__));
            m_Heap = true;
        }
    }
    ~TemporaryBuffer()
    {
        if (m_Heap && m_Data != nullptr)
            FreeLabelled(m_Data, kMemTempAlloc);
    }
    TemporaryBuffer(const TemporaryBuffer&) = delete;
    TemporaryBuffer& operator=(const TemporaryBuffer&) = delete;

    bool valid() const { return m_Data != nullptr; }
    T* data() { return m_Data; }
    T& operator[](size_t index) { return m_Data[index]; }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    T* m_Data = nullptr;
    bool m_Heap = false;
};

/// Up to a fixed number of points, appended in order.
class TemporaryPoints
{
public:
    explicit TemporaryPoints(size_t capacity) : m_Buffer(capacity), m_Capacity(m_Buffer.valid() ? capacity : 0) {}

    void push_back(const Vector2f& point)
    {
        if (m_Size < m_Capacity)
            m_Buffer[m_Size++] = point;
    }
    void clear() { m_Size = 0; }
    size_t size() const { return m_Size; }
    Vector2f& back() { return m_Buffer[m_Size - 1]; }
    Vector2f& operator[](size_t index) { return m_Buffer[index]; }
    Vector2f* data() { return m_Buffer.data(); }

private:
    TemporaryBuffer<Vector2f> m_Buffer;
    size_t m_Capacity;
    size_t m_Size = 0;
};
