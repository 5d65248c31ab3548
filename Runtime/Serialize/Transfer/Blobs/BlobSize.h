// BlobSize: the size-computing visitor of blobs. It walks the same transfer routines as the blob writer and
// only advances a running size with the same alignments, so the writer knows how large a block to open.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobLayout.h"
#include "Runtime/Serialize/Transfer/TransferBase.h"

class BlobSize : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = false;

    /// `flags` are handed to the class transfers as the writer's are, so both walks see the same fields.
    BlobSize(bool offsetWidth8, TransferInstructionFlags flags = kNoTransferInstructionFlags)
        : TransferBase(flags, kMemSerialization), m_OffsetWidth8(offsetWidth8)
    {
    }
    BlobSize(const BlobSize&) = delete;
    BlobSize& operator=(const BlobSize&) = delete;

    /// Blob size of `data` itself; the targets of its offset pointers are separate blocks and not counted.
    template <class T>
    static uint64_t CalculateSize(T& data, bool offsetWidth8, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        BlobSize size(offsetWidth8, flags);
        size.Transfer(data, "Base");
        return size.GetSize();
    }

    uint64_t GetSize() const { return m_Size; }
    /// Offset pointers carry no debugging data: each counts as its offset width only.
    bool HasDebugOffsetPtr() const { return false; }

    /// Plain values add their own size, structures their fields; both start and end on the type's alignment
    /// so that the blob has the layout of the C++ type.
    template <class T> void Transfer(T& data, const char*, TransferMetaFlags metaFlags = kNoTransferFlags)
    {
        const uint64_t alignment = BlobAlignmentOf<T>(m_OffsetWidth8);
        m_Size = BlobAlignUp(m_Size, alignment);
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
        {
            TransferWithVersionScope(data, *this, metaFlags);
            m_Size = BlobAlignUp(m_Size, alignment);
        }
    }

    template <class T> void TransferBasicData(const T&) { m_Size += sizeof(T); }

    /// An offset-pointer field: its offset width; the target is not part of this value.
    template <class T> void TransferOffsetPtr(T*, const char*)
    {
        const uint64_t width = BlobOffsetWidth(m_OffsetWidth8);
        m_Size = BlobAlignUp(m_Size, width) + width;
    }

    /// The 4-byte stream alignment of serialized files does not apply inside blobs.
    void Align() {}

private:
    uint64_t m_Size = 0;
    bool m_OffsetWidth8;
};
