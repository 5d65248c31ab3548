// ThreadedByteStream streaming form: a payload of any size sent as a size word and then pieces of at most
// `step` bytes, each followed by a trailer word and published on its own.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
/// Bytes a piece of `n` payload bytes occupies: n rounded up to a multiple of max(alignment, 4).
uint64_t PieceBytes(uint32_t n, uint32_t alignment)
{
    const uint64_t unit = std::max<uint32_t>(alignment, 4);
    return (static_cast<uint64_t>(n) + unit - 1) / unit * unit;
}
} // namespace

bool ThreadedByteStream::CanStreamPieces(uint32_t size, uint32_t alignment, uint32_t step) const
{
    if (step == 0 && size != 0)
    {
        ErrorString("ThreadedByteStream: a streamed payload needs a step above 0");
        return false;
    }
    const uint64_t largest = PieceBytes(std::min(size, step), alignment);
    if (largest > UINT32_MAX)
    {
        ErrorString(FormatString("ThreadedByteStream: streamed pieces of %u bytes are too large", step));
        return false;
    }
    // A ring must hold the largest piece and the 4-byte words at once, or both sides would wait forever.
    if (m_Mode == kModeThreaded && (largest > m_BufferSize || m_BufferSize < sizeof(uint32_t)))
    {
        ErrorString(FormatString("ThreadedByteStream: streamed pieces of %llu bytes do not fit a ring of %u bytes",
                                 static_cast<unsigned long long>(largest), m_BufferSize));
        return false;
    }
    return true;
}

bool ThreadedByteStream::WriteStreamingData(const void* source, uint32_t size, uint32_t alignment, uint32_t step)
{
    if (source == nullptr && size != 0)
    {
        ErrorString("ThreadedByteStream: no source for a streamed payload");
        return false;
    }
    if (!CanStreamPieces(size, alignment, step) || !WriteValue<uint32_t>(size))
        return false;

    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    const uint32_t pieceAlignment = alignment > 4 ? alignment : 1;
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t n = std::min(size - offset, step);
        const uint32_t occupied = static_cast<uint32_t>(PieceBytes(n, alignment));
        uint8_t* piece = static_cast<uint8_t*>(ReserveWrite(occupied, pieceAlignment));
        if (piece == nullptr)
            return false;
        std::memcpy(piece, bytes + offset, n);
        // The padding is never read, but a recording should not carry stale bytes.
        std::memset(piece + n, 0, occupied - n);
        if (!WriteValue<uint32_t>(kStreamingTrailer))
            return false;
        WriteSubmitData();
        offset += n;
    }
    WriteSubmitData();
    return true;
}

bool ThreadedByteStream::ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t step)
{
    if (!CanStreamPieces(size, alignment, step) || ReserveRead(sizeof(uint32_t), 1) == nullptr)
        return false;

    uint8_t* bytes = static_cast<uint8_t*>(destination);
    const uint32_t pieceAlignment = alignment > 4 ? alignment : 1;
    for (uint32_t offset = 0; offset < size;)
    {
        const uint32_t n = std::min(size - offset, step);
        const uint32_t occupied = static_cast<uint32_t>(PieceBytes(n, alignment));
        const void* piece = ReserveRead(occupied, pieceAlignment);
        if (piece == nullptr)
            return false;
        if (bytes != nullptr)
            std::memcpy(bytes + offset, piece, n);
        if (ReserveRead(sizeof(uint32_t), 1) == nullptr)
            return false;
        ReadReleaseData();
        offset += n;
    }
    return true;
}
