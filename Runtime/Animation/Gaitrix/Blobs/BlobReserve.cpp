/*
 * Bounds a blob's claimed size by the unread bytes before the allocator is asked for a block.
 */
#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"

#include <cinttypes>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace gaitrix
{
bool ReserveBlobBlock(memory::ChainedAllocator& allocator, uint64_t storedSize, uint64_t remainingBytes)
{
    // Dividing first keeps the product and sum from wrapping; a huge remainder saturates instead.
    // With 100 bytes left and a 1024-byte block size the limit is 1600 + 1024 = 2624.
    const uint64_t limit = remainingBytes > (UINT64_MAX - allocator.GetBlockSize()) / kBlobBytesPerStoredByte
                               ? UINT64_MAX
                               : remainingBytes * kBlobBytesPerStoredByte + allocator.GetBlockSize();
    if (storedSize > limit)
    {
        ErrorString(FormatString("Animation data: stored blob size %" PRIu64 " is more than the %" PRIu64
                                 " bytes that remain can hold; nothing is reserved.",
                                 storedSize, remainingBytes));
        return false;
    }
    // A stored size of 0 also gets here.
    allocator.AddBlock(storedSize);
    return true;
}
} // namespace gaitrix
