// ParticleFrameArray: scratch room for one frame's per-system or per-renderer arrays: a stack buffer of N
// elements when the count fits, else temporary memory freed with the holder.
#pragma once

#include <cstddef>

#include "Runtime/Core/Allocator/Memory.h"

template <class T, size_t N> struct ParticleFrameArray
{
    explicit ParticleFrameArray(size_t count)
    {
        if (count > N)
            heap = static_cast<T*>(
                AllocateLabelled(sizeof(T) * count, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        data = heap != nullptr ? heap : local;
        capacity = heap != nullptr ? count : N;
    }
    ~ParticleFrameArray()
    {
        if (heap != nullptr)
            FreeLabelled(heap, kMemTempAlloc);
    }
    ParticleFrameArray(const ParticleFrameArray&) = delete;
    ParticleFrameArray& operator=(const ParticleFrameArray&) = delete;

    alignas(16) T local[N];
    T* heap = nullptr;
    T* data;
    /// Elements `data` holds: fewer than asked when temporary memory could not be had.
    size_t capacity;
};
