// Typeless data: a run of raw bytes stored as a 32-bit size, the bytes and padding to a multiple of 4.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// Transfers `bytes` as a "TypelessData" field named `name` with any visitor. Readers resize the array to
/// the stored size (which they have checked against the data that remains).
template <class TransferFunction>
void TransferTypelessBytes(TransferFunction& transfer, dynamic_array<uint8_t>& bytes, const char* name,
                           TransferMetaFlags metaFlags = kNoTransferFlags)
{
    uint32_t size = static_cast<uint32_t>(bytes.size());
    transfer.TransferTypeless(size, name, metaFlags);
    if constexpr (TransferFunction::kIsReading)
    {
        if (!bytes.resize_uninitialized(size))
        {
            transfer.TransferTypelessData(size, nullptr);
            bytes.clear();
            return;
        }
    }
    transfer.TransferTypelessData(size, bytes.data());
}
