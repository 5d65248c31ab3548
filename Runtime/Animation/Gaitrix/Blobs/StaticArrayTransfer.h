// Fixed-capacity arrays of blob records: stored inline at full capacity, written with the capacity as count
// and clamped to it when read.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
/// Transfers the `capacity` inline elements as the field `name` (type "staticvector" holding "Array"). Reading
/// kinds fill the first min(stored count, capacity) elements and leave the rest as they were; a streamed read
/// skips the surplus elements, and a stored count the remaining bytes cannot hold fails the read (logged).
template <class T, class TransferFunction>
void TransferStaticArray(TransferFunction& transfer, const char* name, T* elements, uint32_t capacity)
{
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsTypeTreeBuilding)
    {
        transfer.BeginTransfer(name, "staticvector", elements, kNoTransferFlags);
        int32_t size = 0;
        transfer.BeginArrayTransfer("Array", "Array", &size, kNoTransferFlags);
        T element{};
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::kIsTolerantReading)
    {
        if (transfer.BeginTransfer(name, "staticvector", nullptr, true) == 0)
            return;
        int32_t size = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", size))
        {
            const uint32_t count = size < 0 ? 0u : (uint32_t(size) < capacity ? uint32_t(size) : capacity);
            for (uint32_t i = 0; i < count && !transfer.HasFailed(); ++i)
                transfer.Transfer(elements[i], "data");
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        uint32_t stored = 0;
        transfer.TransferBasicData(stored);
        if (transfer.HasFailed())
            return;
        if (uint64_t(stored) > transfer.GetRemainingBytes() / BlobMinStoredSize<T>())
        {
            ErrorString(FormatString("Animation data: fixed array \"%s\" of %" PRIu32
                                     " elements does not fit in the %" PRIu64 " bytes that remain.",
                                     name, stored, transfer.GetRemainingBytes()));
            auto& reader = transfer.GetCachedReader();
            reader.CheckBounds(reader.GetPosition(), std::numeric_limits<uint64_t>::max());
            return;
        }
        const uint32_t count = stored < capacity ? stored : capacity;
        if (count != 0)
            blobdetail::ReadElements(transfer, elements, count);
        for (uint32_t i = count; i < stored && !transfer.HasFailed(); ++i)
        {
            T surplus{};
            transfer.Transfer(surplus, "data");
        }
    }
    else
    {
        uint32_t stored = capacity;
        transfer.TransferBasicData(stored);
        for (uint32_t i = 0; i < capacity; ++i)
            transfer.Transfer(elements[i], "data");
    }
}
} // namespace gaitrix
