// BlobWriter: the transfer visitor that lays an in-memory object graph out as one relocatable blob, each
// value reached through an offset pointer placed as its own block after the blocks before it.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobLayout.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobSize.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

/// One block being filled: a value pushed at `start` of `size` bytes, `cursor` bytes of it used so far.
struct BlobBlock
{
    uint64_t start;
    uint64_t cursor;
    const void* data;
    uint64_t size;
};

/// What WriteOffsetPtr tells a caller that asks: the field's position, its target's position and the output
/// length before the target is written; all three kNoBlobOffsetTarget for a null pointer.
struct BlobOffsetPtrRecord
{
    uint64_t field;
    uint64_t target;
    uint64_t lengthBefore;
};
inline constexpr uint64_t kNoBlobOffsetTarget = 0xFFFFF;

class BlobWriter : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    /// Swapping is chosen at run time (transfer flag kSwapEndianess) and done by the writer itself.
    static constexpr bool kNeedsByteSwap = false;

    /// Writes into `output` (owned by the caller and grown by the writer). `targetPlatform` picks the offset
    /// width; flag kSwapEndianess requests byte-swapped values and offsets.
    BlobWriter(dynamic_array<uint8_t>& output, TransferInstructionFlags flags, int32_t targetPlatform);
    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

    /// Opens a block of `size` bytes for `data` at the output end rounded up to `alignment` (a power of two);
    /// padding and block are zero-filled. False (logged) for a bad alignment or when the output cannot grow;
    /// a block is opened all the same, empty, so that pushes and pops stay paired.
    bool Push(uint64_t size, const void* data, uint64_t alignment);
    /// Closes the innermost block.
    void Pop();

    /// Writes an offset-pointer field at the innermost block's cursor: the distance to the output end rounded
    /// up to `alignment` when `hasTarget`, else 0. The next transferred value becomes the target's block
    /// exactly when `hasTarget`. `record` may be null.
    void WriteOffsetPtr(bool hasTarget, BlobOffsetPtrRecord* record, uint64_t alignment);

    /// Offset pointers carry no debugging data.
    bool HasDebugOffsetPtr() const { return false; }
    /// Per-value hook; does nothing.
    void BeginField(const void*, const char*) {}

    /// Transfers one value: a new block when one is pending, then the value at the innermost block's cursor
    /// aligned for its type; a structure's fields in order, ending on its alignment as its C++ layout does.
    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        const uint64_t alignment = BlobAlignmentOf<T>(m_OffsetWidth8);
        const bool pushed = m_PushPending;
        if (pushed)
            Push(BlobSize::CalculateSize(data, m_OffsetWidth8, m_Flags), &data, alignment);
        AlignCursor(alignment);
        BeginField(&data, name);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
        {
            TransferWithVersionScope(data, *this, metaFlags);
            AlignCursor(alignment);
        }
        if (pushed)
            Pop();
    }

    /// Stores a plain value at the innermost block's cursor (bools as one byte 0 or 1).
    template <class T> void TransferBasicData(const T& data)
    {
        static_assert(std::is_trivially_copyable_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 ||
                                                          sizeof(T) == 8));
        if constexpr (std::is_same_v<T, bool>)
        {
            const uint8_t byte = data ? 1 : 0;
            StoreAtCursor(&byte, 1);
        }
        else
        {
            T value = data;
            if (m_Swap)
                SwapEndianBytes(value);
            StoreAtCursor(&value, sizeof(T));
        }
    }

    /// An offset-pointer field to `target` (null allowed), followed at once by the target's own block.
    template <class T> void TransferOffsetPtr(T* target, const char* name)
    {
        AlignCursor(BlobOffsetWidth(m_OffsetWidth8));
        BeginField(target, name);
        WriteOffsetPtr(target != nullptr, nullptr, BlobAlignmentOf<T>(m_OffsetWidth8));
        if (target != nullptr)
            Transfer(*target, "data");
    }

    /// The 4-byte stream alignment of serialized files does not apply inside blobs.
    void Align() {}

    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool IsOffsetWidth8() const { return m_OffsetWidth8; }
    bool IsSwapping() const { return m_Swap; }
    /// True once an error was logged; the blob is then incomplete and must not be used.
    bool HasFailed() const { return m_Failed; }

private:
    using BlockQueue = std::deque<BlobBlock, stl_allocator<BlobBlock, kMemSerialization>>;

    /// Advances the innermost block's cursor so that its position is a multiple of `alignment`.
    void AlignCursor(uint64_t alignment);
    /// Copies `size` bytes to the innermost block's cursor and advances it; refuses (logged) to write
    /// outside the block.
    void StoreAtCursor(const void* bytes, uint64_t size);
    /// Logs the first error of this blob and marks the writer failed.
    void Fail(const char* message);

    dynamic_array<uint8_t>* m_Output;
    int32_t m_TargetPlatform;
    bool m_PushPending = true;
    bool m_OffsetWidth8;
    bool m_Swap;
    BlockQueue m_Blocks;
    bool m_Failed = false;
};
