/*
 * Builds a blob in one growing byte array through a stack of open blocks. `Push` appends a zeroed
 * block at the end, values go to the cursor of the top block, and `Pop` uncovers the block below
 * with its cursor where it was. An offset pointer is stored before its target exists:
 * WriteOffsetPtr predicts where the next block will start, so the target must be pushed next and
 * with the same alignment. Blocks are kept as positions, not addresses, because growing the array
 * may move it.
 */
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/Logging/Log.h"

BlobWriter::BlobWriter(dynamic_array<uint8_t>& output, TransferInstructionFlags flags, int32_t targetPlatform)
    : TransferBase(flags, kMemSerialization), m_Output(&output), m_TargetPlatform(targetPlatform),
      m_OffsetWidth8(BlobUsesOffsetWidth8(targetPlatform)), m_Swap((flags & kSwapEndianess) != 0)
{
}

bool BlobWriter::Push(uint64_t size, const void* data, uint64_t alignment)
{
    m_PushPending = false;
    const uint64_t length = m_Output->size();
    if (!IsBlobAlignmentValid(alignment))
    {
        Fail("BlobWriter: a block alignment must be a power of two");
        // A failed push still adds a block, of size zero, so the caller's matching `Pop` stays
        // balanced and values written meanwhile are refused.
        m_Blocks.push_back(BlobBlock{length, 0, data, 0});
        return false;
    }
    const uint64_t position = BlobAlignUp(length, alignment);
    // The first test catches a wrapped round-up, the second a sum that would wrap; both must come
    // before the resize.
    if (position < length || size > std::numeric_limits<uint64_t>::max() - position ||
        !m_Output->resize_uninitialized(size_t(position + size)))
    {
        Fail("BlobWriter: the blob cannot grow to hold the next block");
        m_Blocks.push_back(BlobBlock{length, 0, data, 0});
        return false;
    }
    // The resize leaves new bytes undefined. Clearing from the old length covers the alignment gap
    // too: with length 13 and alignment 8 the block starts at 16 and bytes 13 to 15 become zero.
    std::memset(m_Output->data() + length, 0, size_t(position + size - length));
    m_Blocks.push_back(BlobBlock{position, 0, data, size});
    return true;
}

void BlobWriter::Pop()
{
    if (m_Blocks.empty())
    {
        Fail("BlobWriter: a block was closed that was never opened");
        return;
    }
    m_Blocks.pop_back();
}

void BlobWriter::WriteOffsetPtr(bool hasTarget, BlobOffsetPtrRecord* record, uint64_t alignment)
{
    m_PushPending = hasTarget;
    // Reset first, so a null target and the early returns below leave a record that says there is
    // no target.
    if (record != nullptr)
        *record = BlobOffsetPtrRecord{kNoBlobOffsetTarget, kNoBlobOffsetTarget, kNoBlobOffsetTarget};
    if (!IsBlobAlignmentValid(alignment))
    {
        Fail("BlobWriter: an offset target alignment must be a power of two");
        alignment = 1;
    }
    if (m_Blocks.empty())
    {
        Fail("BlobWriter: an offset pointer was written outside any block");
        return;
    }
    const BlobBlock& block = m_Blocks.back();
    const uint64_t length = m_Output->size();
    const uint64_t target = BlobAlignUp(length, alignment);
    // The distance counts from the field itself, so this is taken before the store moves the
    // cursor. With the field at 8, length 20 and alignment 16, the target is 32 and 24 is stored;
    // a null pointer stores 0.
    const uint64_t field = block.start + block.cursor;
    const int64_t distance = hasTarget ? int64_t(target - field) : 0;
    if (m_OffsetWidth8)
    {
        int64_t stored = distance;
        if (m_Swap)
            SwapEndianBytes(stored);
        StoreAtCursor(&stored, sizeof(stored));
    }
    else
    {
        if (distance > std::numeric_limits<int32_t>::max())
        {
            Fail("BlobWriter: an offset does not fit the 4-byte offsets of the target platform");
            return;
        }
        int32_t stored = int32_t(distance);
        if (m_Swap)
            SwapEndianBytes(stored);
        StoreAtCursor(&stored, sizeof(stored));
    }
    if (record != nullptr && hasTarget)
        *record = BlobOffsetPtrRecord{field, target, length};
}

void BlobWriter::AlignCursor(uint64_t alignment)
{
    if (m_Blocks.empty())
        return;
    BlobBlock& block = m_Blocks.back();
    // Aligns the position in the whole blob, not within the block: start 4 and cursor 5 give 9,
    // rounded up to 16, so the cursor becomes 12.
    block.cursor = BlobAlignUp(block.start + block.cursor, alignment) - block.start;
}

void BlobWriter::StoreAtCursor(const void* bytes, uint64_t size)
{
    if (m_Blocks.empty())
    {
        Fail("BlobWriter: a value was written outside any block");
        return;
    }
    BlobBlock& block = m_Blocks.back();
    const uint64_t end = block.start + block.size;
    // AlignCursor can move the cursor past the block's end, so that is tested first; otherwise the
    // subtraction would wrap and let the write through.
    if (block.cursor > block.size || size > block.size - block.cursor || end > m_Output->size())
    {
        Fail("BlobWriter: a value does not fit its block; the blob size and the transfer disagree");
        return;
    }
    std::memcpy(m_Output->data() + block.start + block.cursor, bytes, size_t(size));
    block.cursor += size;
}

void BlobWriter::Fail(const char* message)
{
    // Only the first failure is logged, since later ones usually follow from it; the flag stays
    // set.
    if (!m_Failed)
        ErrorString(message);
    m_Failed = true;
}
