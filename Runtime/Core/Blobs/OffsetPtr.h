// OffsetPtr: a self-relative pointer (the signed distance from the field to its target, 0 for null), so that a
// blob of records stays valid when it is copied or moved as a whole. The animation runtime's data and the audio
// mixer's constants are such blobs.
#pragma once

#include <cstdint>
#include <new>

#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
template <class T> class OffsetPtr
{
public:
    using element_type = T;
    static constexpr bool kIsBlobOffsetPtr = true;
    static const char* GetTypeString() { return "OffsetPtr"; }

    OffsetPtr() = default;
    /// A copy points at the same address as its source (the offset is recomputed for the new field).
    OffsetPtr(const OffsetPtr& other) { Set(other.Get()); }
    OffsetPtr& operator=(const OffsetPtr& other)
    {
        Set(other.Get());
        return *this;
    }

    T* Get() const
    {
        return m_Offset == 0 ? nullptr
                             : reinterpret_cast<T*>(reinterpret_cast<intptr_t>(this) + intptr_t(m_Offset));
    }
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : int64_t(reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this));
    }
    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    T& operator[](uint64_t index) const { return Get()[index]; }

    /// The record behind the pointer, allocated with its defaults from `allocator` when null; null when the
    /// allocator gives nothing.
    T* GetOrCreate(memory::Allocator* allocator)
    {
        if (m_Offset != 0)
            return Get();
        if (allocator == nullptr)
            return nullptr;
        void* memory = allocator->Allocate(sizeof(T), alignof(T) > 8 ? alignof(T) : 8);
        if (memory == nullptr)
            return nullptr;
        T* record = new (memory) T();
        Set(record);
        return record;
    }

    /// One node ("data", T) below the pointer's own node. Reading and writing traversals give a null pointer
    /// its default record first; the remap traversal never enters a blob.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::kIsRemapping)
            return;
        else if constexpr (requires { transfer.TransferOffsetPtr(Get(), "data"); })
            transfer.TransferOffsetPtr(Get(), "data"); // blob images and their sizes
        else if constexpr (TransferFunction::kIsTypeTreeBuilding)
        {
            T temporary{};
            transfer.Transfer(temporary, "data");
        }
        else
        {
            T* record = GetOrCreate(GetBlobAllocator(&transfer));
            if (record == nullptr)
            {
                ErrorString("Animation data: no memory for a record of the blob being transferred.");
                return;
            }
            transfer.Transfer(*record, "data");
        }
    }

private:
    int64_t m_Offset = 0;
};
} // namespace gaitrix
