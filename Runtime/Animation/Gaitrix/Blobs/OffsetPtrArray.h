// Counted arrays of blob records: a 32-bit count field and an OffsetPtr to that many contiguous elements, with
// their resize and their transfer through every traversal kind.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "Runtime/Core/Blobs/OffsetPtr.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

namespace gaitrix
{
/// How a resize prepares new elements: plain data is cleared unless the element says otherwise
/// (`kBlobLeaveUncleared`), class elements are default-constructed.
template <class T> constexpr bool BlobElementIsCleared()
{
    if constexpr (requires { T::kBlobLeaveUncleared; })
        return !T::kBlobLeaveUncleared;
    else
        return true;
}

/// The fewest stored bytes of one element: its size for plain 4-byte or smaller values, 16 for a float4,
/// else one byte. Counts read from data are checked against the bytes left with it.
template <class T> constexpr uint64_t BlobMinStoredSize()
{
    if constexpr (requires { T::kBlobMinStoredSize; })
        return T::kBlobMinStoredSize;
    else if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else
        return 1;
}

/// Transient view of one counted array: the pointer field, the count field and the allocator that a
/// resize takes storage from.
template <class T> class OffsetPtrArray
{
public:
    OffsetPtrArray(OffsetPtr<T>& data, uint32_t& count, memory::Allocator* allocator)
        : m_Data(data), m_Count(count), m_Allocator(allocator) {}

    uint32_t size() const { return m_Count; }
    T* data() const { return m_Data.Get(); }
    T& operator[](uint64_t index) const { return m_Data.Get()[index]; }

    /// New storage of `count` elements, prepared per element kind; 0 stores a null pointer. The previous
    /// storage is not released. False (count 0, logged) when the allocator gives nothing.
    bool Resize(uint32_t count)
    {
        m_Count = 0;
        m_Data.Set(nullptr);
        if (count == 0)
            return true;
        void* memory = m_Allocator == nullptr ? nullptr : m_Allocator->Allocate(uint64_t(count) * sizeof(T), alignof(T));
        if (memory == nullptr)
        {
            ErrorString(FormatString("Animation data: no memory for an array of %" PRIu32 " elements.", count));
            return false;
        }
        T* elements = static_cast<T*>(memory);
        if constexpr (std::is_trivially_default_constructible_v<T> && !requires { T::kBlobDefaultConstruct; })
        {
            if constexpr (BlobElementIsCleared<T>())
                std::memset(memory, 0, size_t(count) * sizeof(T));
        }
        else
        {
            for (uint32_t i = 0; i < count; ++i)
                new (elements + i) T();
        }
        m_Data.Set(elements);
        m_Count = count;
        return true;
    }

private:
    OffsetPtr<T>& m_Data;
    uint32_t& m_Count;
    memory::Allocator* m_Allocator;
};

namespace blobdetail
{
template <class TransferFunction> constexpr bool IsStreamRead()
{
    return TransferFunction::kIsReading && !TransferFunction::kIsTolerantReading;
}

/// Reads `count` elements in order; plain values of 4 bytes or fewer move in one block in native order.
template <class T, class TransferFunction> void ReadElements(TransferFunction& transfer, T* elements, uint32_t count)
{
    if constexpr (std::is_arithmetic_v<T> && !TransferFunction::kNeedsByteSwap)
    {
        transfer.ReadDirect(elements, uint64_t(count) * sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
            for (uint32_t i = 0; i < count; ++i)
                elements[i] = reinterpret_cast<const uint8_t&>(elements[i]) != 0;
    }
    else
    {
        for (uint32_t i = 0; i < count && !transfer.HasFailed(); ++i)
            transfer.Transfer(elements[i], "data");
    }
}
} // namespace blobdetail

/// Transfers the counted array (`count`, `data`) as the field `name` (type "vector" holding "Array"). Reading
/// kinds resize to the stored count, also when it is unchanged; a stored count that the remaining bytes
/// cannot hold fails the read (logged) and leaves the array empty. Bool arrays are followed by alignment to 4.
template <class T, class TransferFunction>
void TransferBlobArray(TransferFunction& transfer, const char* name, uint32_t& count, OffsetPtr<T>& data)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        static_assert(!requires { transfer.TransferOffsetPtr(data.Get(), name); },
                      "blob images of counted arrays are not laid out yet");
        OffsetPtrArray<T> array(data, count, GetBlobAllocator(&transfer));
        if constexpr (TransferFunction::kIsTypeTreeBuilding)
        {
            transfer.BeginTransfer(name, "vector", &data, kNoTransferFlags);
            int32_t size = 0;
            transfer.BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
            T element{};
            transfer.Transfer(element, "data");
            transfer.EndArrayTransfer();
            transfer.EndTransfer();
        }
        else if constexpr (TransferFunction::kIsTolerantReading)
        {
            if (transfer.BeginTransfer(name, "vector", nullptr, true) == 0)
                return;
            int32_t size = 0;
            // The count is checked against the object's remaining bytes by the reader.
            if (transfer.BeginArrayTransfer("Array", "Array", size))
            {
                if (array.Resize(uint32_t(size)))
                    for (uint32_t i = 0; i < array.size() && !transfer.HasFailed(); ++i)
                        transfer.Transfer(array[i], "data");
                transfer.EndArrayTransfer();
            }
            transfer.EndTransfer();
        }
        else if constexpr (blobdetail::IsStreamRead<TransferFunction>())
        {
            uint32_t stored = 0;
            transfer.TransferBasicData(stored);
            const uint64_t minimum = BlobMinStoredSize<T>();
            if (transfer.HasFailed() || uint64_t(stored) > transfer.GetRemainingBytes() / minimum)
            {
                if (!transfer.HasFailed())
                {
                    ErrorString(FormatString("Animation data: array \"%s\" of %" PRIu32
                                             " elements does not fit in the %" PRIu64 " bytes that remain.",
                                             name, stored, transfer.GetRemainingBytes()));
                    auto& reader = transfer.GetCachedReader();
                    reader.CheckBounds(reader.GetPosition(), std::numeric_limits<uint64_t>::max());
                }
                array.Resize(0);
            }
            else if (array.Resize(stored) && stored != 0)
                blobdetail::ReadElements(transfer, array.data(), stored);
        }
        else
        {
            uint32_t stored = count;
            transfer.TransferBasicData(stored);
            T* elements = data.Get();
            for (uint32_t i = 0; i < stored && elements != nullptr; ++i)
                transfer.Transfer(elements[i], "data");
        }
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
    }
}
} // namespace gaitrix
