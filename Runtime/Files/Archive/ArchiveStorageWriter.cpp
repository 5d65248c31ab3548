// ArchiveStorageWriter: block compression, node bookkeeping and the final layout of a written archive.
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Files/FileEntry.h"

namespace
{
/// Output room of one stream-compression call.
constexpr size_t kStreamOutputSize = 131072;
/// Piece size of the temporary-file copy.
constexpr size_t kCopyPieceSize = 32768;
} // namespace

ArchiveStorageWriter::ArchiveStorageWriter() = default;

// Closing does not finish an archive: the tables and the header are written by Finish, so a writer
// destroyed earlier leaves its output without them.
ArchiveStorageWriter::~ArchiveStorageWriter()
{
    DropCompressor();
    m_File.Close();
}

// Harmless when no compressor exists, so Open, BeginBlock, Finish and the destructor can call it
// freely.
void ArchiveStorageWriter::DropCompressor()
{
    if (m_Compressor == nullptr)
        return;
    // The context is ended through the compressor that began it, so this has to come before the
    // deletion.
    if (m_StreamContext != nullptr)
        m_Compressor->EndStream(m_StreamContext);
    m_StreamContext = nullptr;
    QuarnDelete(m_Compressor, kMemFile);
    m_Compressor = nullptr;
}

// Leaves room at the start of the file and moves past it, so that Finish can fill the header in
// once the sizes are known. The room is computed from m_Header, whose signature and flags must
// therefore be set before this call.
bool ArchiveStorageWriter::ReserveHeader(const char* path)
{
    const uint64_t headerSize = GetArchiveHeaderSize(m_Header);
    if (!m_File.SetSize(headerSize) || !m_File.Seek(int64_t(headerSize), kSeekBegin))
    {
        ErrorString(FormatString("Unable to reserve header in the archive file: '%s'", path));
        return false;
    }
    return true;
}

// Resets all state of an earlier archive, so one writer can be used again. The layout chosen here
// decides where AddData's bytes go: straight into the final file behind the reserved header, or
// into a temporary file when the tables must come first.
bool ArchiveStorageWriter::Open(const char* path, bool blocksInfoFirst, bool webForm)
{
    m_File.Close();
    DropCompressor();
    m_Path = path != nullptr ? path : "";
    m_NodeMap.clear();
    m_Nodes.clear();
    m_Blocks.clear();
    m_Input.clear();
    m_StoredWritten = 0;
    m_UncompressedWritten = 0;
    m_Crc = CRC32Begin();
    m_Block = OpenBlock();
    m_BlockOpen = false;
    m_UsesTemporaryFile = blocksInfoFirst;

    m_Header = ArchiveStorageHeader();
    // The directory is stored with the block table in both layouts; the flag for tables at the end
    // is set when they follow the data.
    m_Header.flags = kArchiveDirectoryInBlocksInfo | (blocksInfoFirst ? 0u : uint32_t(kArchiveBlocksInfoAtEnd));
    if (webForm)
    {
        m_Header.signature = kArchiveSignatureWeb;
        m_Header.flags |= kArchiveWebLayout;
    }

    if (blocksInfoFirst)
    {
        // The size of the tables is unknown until the last block is closed, so the data cannot yet
        // be placed behind them. It is collected from offset 0 of a side file, for "a.bin" in
        // "a.bin.tmp", with no header reserved there.
        LabelledString temporary = m_Path + ".tmp";
        if (!m_File.Open(temporary.c_str(), kFileOpenWrite))
        {
            ErrorString(FormatString("Unable to open archive file for writing: '%s'", temporary.c_str()));
            return false;
        }
        return true;
    }
    if (!m_File.Open(m_Path.c_str(), kFileOpenWrite))
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", m_Path.c_str()));
        return false;
    }
    if (!ReserveHeader(m_Path.c_str()))
    {
        m_File.Close();
        return false;
    }
    return true;
}

// The 32-bit size is widened to a signed 64-bit value, so a large one cannot turn negative and a
// zero is caught by the range check in BeginBlock.
bool ArchiveStorageWriter::BeginChunkedBlock(int codec, int level, uint32_t chunkSize)
{
    return BeginBlock(false, codec, level, int64_t(chunkSize));
}

bool ArchiveStorageWriter::BeginStreamedBlock(int codec, int level)
{
    return BeginBlock(true, codec, level, -1);
}

// Closes the block still open, then prepares the compressor and buffers for the next. m_BlockOpen
// turns true as the last step, so after a failure in the preparation AddData refuses data.
bool ArchiveStorageWriter::BeginBlock(bool streamed, int codec, int level, int64_t chunkSize)
{
    if (!m_File.IsOpen())
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", m_Path.c_str()));
        return false;
    }
    if (m_BlockOpen && !EndBlock(true))
        return false;
    m_BlockOpen = false;
    codec &= int(kArchiveBlockCodecMask);
    // Readers decode a chunk whole, so it may not be larger than they accept.
    if (!streamed && (chunkSize <= 0 || chunkSize > int64_t(kMaxArchiveDecodedBlockSize)))
    {
        ErrorString(FormatString("Invalid chunk size for the archive '%s'!", m_Path.c_str()));
        return false;
    }

    // A compressor of the same codec is kept for the next block. Codec 0 matches no compressor
    // made here, so m_Compressor is null while data is stored plain, and the methods below test
    // for that.
    if (m_Compressor != nullptr && m_Compressor->GetCompressionType() != codec)
        DropCompressor();
    if (m_Compressor != nullptr && m_StreamContext != nullptr)
    {
        m_Compressor->EndStream(m_StreamContext);
        m_StreamContext = nullptr;
    }

    m_Level = level;
    m_ChunkSize = chunkSize;
    if (codec != 0 && m_Compressor == nullptr)
    {
        m_Compressor = CreateCompressor(codec, kMemFile);
        if (m_Compressor == nullptr)
        {
            ErrorString(FormatString("Compression %d is not supported when creating archive '%s'!", codec,
                                     m_Path.c_str()));
            return false;
        }
    }
    if (streamed && m_Compressor != nullptr && !m_Compressor->BeginStream(m_StreamContext, level))
    {
        // Cleared first so that DropCompressor does not end a stream that never began.
        m_StreamContext = nullptr;
        DropCompressor();
        ErrorString(FormatString("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
        return false;
    }
    if (!streamed && m_Compressor != nullptr)
    {
        // The output buffer is sized once for the worst case of a full chunk; CompressChunk relies
        // on this and does not grow it.
        const size_t bound = m_Compressor->GetMaxCompressedSize(size_t(chunkSize));
        if (bound == 0 || !m_Output.resize_uninitialized(bound))
        {
            ErrorString(FormatString("Invalid chunk size for the archive '%s'!", m_Path.c_str()));
            return false;
        }
    }
    m_Input.clear();
    m_Block = OpenBlock();
    // These flags are a template: each chunk, or each part of a split stream, records its own
    // block with a copy of them.
    m_Block.flags = uint16_t((streamed ? kArchiveBlockStreamed : 0) | (codec & kArchiveBlockCodecMask));
    m_BlockOpen = true;
    return true;
}

// Streamed data goes directly to the compressor, while chunked data is cut into pieces of exactly
// m_ChunkSize, with any remainder kept in m_Input for the next call or EndBlock. With a chunk of
// 100, 30 bytes buffered and 250 arriving, 70 complete the first chunk, 100 are compressed in
// place and 80 stay buffered.
bool ArchiveStorageWriter::AddData(const void* bytes, size_t length)
{
    if (!m_BlockOpen)
    {
        ErrorString(FormatString("BeginBlock must be called before adding any data to the archive '%s'!",
                                 m_Path.c_str()));
        return false;
    }
    if (length == 0)
        return true;
    if (bytes == nullptr)
        return false;
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    if (m_Block.flags & kArchiveBlockStreamed)
    {
        if (!m_Input.empty())
        {
            ErrorString("Compression buffer must not be used for the streamed block!");
            return false;
        }
        // A block describes at most kMaxBlockSize bytes: the bytes that fill it close it.
        while (m_Block.uncompressedSize + length > kMaxBlockSize)
        {
            // If the limit were 100 and the block held 90, 25 new bytes would split into 10 that
            // close it and 15 for the next block. A block filled exactly stays open until more
            // data comes; fill is then 0 and the call merely closes it.
            const size_t fill = size_t(kMaxBlockSize - m_Block.uncompressedSize);
            if (!CompressStream(in, fill, true))
                return false;
            in += fill;
            length -= fill;
        }
        return CompressStream(in, length, false);
    }

    const size_t chunk = size_t(m_ChunkSize);
    while (length > 0)
    {
        if (m_Input.empty() && length >= chunk)
        {
            // A whole chunk with nothing buffered is compressed in place.
            if (!CompressChunk(in, chunk))
                return false;
            in += chunk;
            length -= chunk;
            continue;
        }
        // A full buffer is emptied at once below, so there is room for at least one byte here and
        // the loop advances.
        const size_t take = std::min(length, chunk - m_Input.size());
        const size_t at = m_Input.size();
        if (!m_Input.resize_uninitialized(at + take))
            return false;
        std::memcpy(m_Input.data() + at, in, take);
        in += take;
        length -= take;
        if (m_Input.size() == chunk)
        {
            if (!CompressChunk(m_Input.data(), m_Input.size()))
                return false;
            m_Input.clear();
        }
    }
    return true;
}

// An empty write succeeds without touching the file, which CompressStream needs because a
// compressor may take input and return no output yet. A short write counts as a failure.
bool ArchiveStorageWriter::WriteStored(const void* data, size_t size)
{
    uint64_t written = 0;
    return size == 0 || (m_File.Write(size, data, written) && written == size);
}

// Writes one chunk and records it as a block of its own. Empty input adds no block, so EndBlock
// may call this with nothing buffered.
bool ArchiveStorageWriter::CompressChunk(const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    // The checksum covers the uncompressed bytes, so it does not depend on the codec or on whether
    // a chunk ends up stored plain.
    m_Crc = CRC32Update(m_Crc, data, size);
    const void* stored = data;
    size_t storedSize = size;
    uint16_t flags = m_Block.flags;
    if (m_Compressor != nullptr)
    {
        size_t outSize = m_Output.size();
        // Compression must save at least one byte: a 4096-byte chunk that comes out as 4096 or
        // more is stored as it is, with the codec bits cleared in its own flags. m_Block.flags is
        // untouched, so the next chunk is tried again.
        if (m_Compressor->Compress(data, size, m_Output.data(), outSize, m_Level) && outSize < size)
        {
            stored = m_Output.data();
            storedSize = outSize;
        }
        else
            flags = uint16_t(flags & ~kArchiveBlockCodecMask);
    }
    if (!WriteStored(stored, storedSize))
    {
        ErrorString(FormatString("Failed to write compressed chunk to the archive '%s'!", m_Path.c_str()));
        return false;
    }
    if (!m_Blocks.push_back(ArchiveStorageBlock{uint32_t(size), uint32_t(storedSize), flags}))
        return false;
    m_UncompressedWritten += size;
    m_StoredWritten += storedSize;
    return true;
}

// Records the streamed block's sizes and zeroes them, leaving the flags for a following part of
// the same stream. A block without data gets no entry, and the limit kept by AddData bounds the
// uncompressed size being narrowed.
bool ArchiveStorageWriter::CloseOpenBlock()
{
    if (m_Block.uncompressedSize != 0)
    {
        if (!m_Blocks.push_back(ArchiveStorageBlock{uint32_t(m_Block.uncompressedSize),
                                                    uint32_t(m_Block.storedSize), m_Block.flags}))
            return false;
    }
    m_Block.uncompressedSize = 0;
    m_Block.storedSize = 0;
    return true;
}

// Feeds data to the open stream and writes whatever comes out. With `final` set it also drains the
// compressor, ends the stream and records the block; otherwise the compressor may still hold data
// whose stored bytes are counted in a later call.
bool ArchiveStorageWriter::CompressStream(const uint8_t* data, size_t size, bool final)
{
    if (size != 0)
        m_Crc = CRC32Update(m_Crc, data, size);
    if (m_Compressor == nullptr)
    {
        // An uncompressed stream is stored as it comes.
        if (!WriteStored(data, size))
        {
            ErrorString(FormatString("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        m_Block.uncompressedSize += size;
        m_Block.storedSize += size;
        m_UncompressedWritten += size;
        m_StoredWritten += size;
        return !final || CloseOpenBlock();
    }

    // A final call ends the context, so when AddData splits a long stream the next part begins a
    // new one here and each block is a complete stream.
    if (m_StreamContext == nullptr && !m_Compressor->BeginStream(m_StreamContext, m_Level))
    {
        m_StreamContext = nullptr;
        ErrorString(FormatString("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
        return false;
    }
    // The buffer may be larger already from a chunked block; it is never shrunk here, and each
    // call below is offered kStreamOutputSize of it.
    if (!m_Output.resize_uninitialized(std::max(m_Output.size(), kStreamOutputSize)))
        return false;
    size_t remaining = size;
    const uint8_t* in = data;
    for (;;)
    {
        // Both sizes go in as limits and come back as the bytes consumed and produced, so they are
        // set again for every round.
        size_t inSize = remaining, outSize = kStreamOutputSize;
        const bool finish = final;
        if (!m_Compressor->CompressStream(m_StreamContext, in, inSize, m_Output.data(), outSize, finish))
        {
            ErrorString(FormatString("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
            return false;
        }
        in += inSize;
        remaining -= inSize;
        if (!WriteStored(m_Output.data(), outSize))
        {
            ErrorString(FormatString("Failed to write compressed stream to the archive '%s'!", m_Path.c_str()));
            return false;
        }
        m_Block.uncompressedSize += inSize;
        m_Block.storedSize += outSize;
        m_UncompressedWritten += inSize;
        m_StoredWritten += outSize;
        // Done when the input is used up and, for the final call, the compressor has nothing more to give.
        if (remaining == 0 && (!final || outSize == 0))
            break;
        // No input taken and no output given while input remains means no progress, and the loop
        // would otherwise never end.
        if (inSize == 0 && outSize == 0 && remaining != 0)
        {
            ErrorString(FormatString("Failed to compress stream when creating archive '%s'!", m_Path.c_str()));
            return false;
        }
    }
    if (!final)
        return true;
    m_Compressor->EndStream(m_StreamContext);
    m_StreamContext = nullptr;
    return CloseOpenBlock();
}

// For a chunked block this writes the last, possibly shorter, chunk and `final` has no effect. For
// a stream, `final` decides whether it is ended or just pushed along. m_BlockOpen is left to the
// callers to clear.
bool ArchiveStorageWriter::EndBlock(bool final)
{
    if (!m_BlockOpen)
        return true;
    if (!(m_Block.flags & kArchiveBlockStreamed))
    {
        bool ok = CompressChunk(m_Input.data(), m_Input.size());
        m_Input.clear();
        return ok;
    }
    return CompressStream(nullptr, 0, final);
}

// All checks come before the first change, so a refused node leaves both the list and the map as
// they were.
bool ArchiveStorageWriter::AddNode(const char* path, uint32_t flags, uint64_t offset, uint64_t size)
{
    if (path == nullptr || std::strlen(path) > kMaxArchivePathLength)
    {
        ErrorString(FormatString("Invalid node path in the archive '%s'", m_Path.c_str()));
        return false;
    }
    LabelledString key(path);
    if (m_NodeMap.find(key) != m_NodeMap.end())
    {
        ErrorString(FormatString("Node '%s' already exists in the archive", path));
        return false;
    }
    // Rules out wrap-around in `offset + size`, on which the overlap test below depends.
    if (size > UINT64_MAX - offset)
    {
        ErrorString(FormatString("Invalid node range of '%s' in the archive", path));
        return false;
    }
    for (const ArchiveNode& existing : m_Nodes)
    {
        // Ranges are half-open, so neighbours may touch: with a node at 0 of size 100, one at 100
        // is accepted and one at 99 of size 10 is refused.
        if (existing.offset < offset + size && offset < existing.offset + existing.size)
        {
            ErrorString(FormatString("Node '%s' overlaps with existing node '%s' in the archive", path,
                                     existing.path.c_str()));
            return false;
        }
    }
    ArchiveNode node;
    node.offset = offset;
    node.size = size;
    node.flags = flags;
    node.path = key;
    m_Nodes.push_back(std::move(node));
    // The map holds the node's index in m_Nodes, hence the insertion after push_back; the key can
    // be moved now that the node has its copy.
    m_NodeMap.emplace(std::move(key), m_Nodes.size() - 1);
    return true;
}

// Appends the collected data at the current position of m_File, which Finish has left just behind
// the tables.
bool ArchiveStorageWriter::CopyTemporaryData()
{
    LabelledString temporary = m_Path + ".tmp";
    FileAccessor source;
    if (!source.Open(temporary.c_str(), kFileOpenRead))
    {
        ErrorString(FormatString("Unable to open temporary archive file for reading: '%s'", temporary.c_str()));
        return false;
    }
    dynamic_array<uint8_t> piece(kMemTempAlloc);
    if (!piece.resize_uninitialized(kCopyPieceSize))
        return false;
    uint64_t copied = 0;
    // Copying 70000 bytes takes pieces of 32768, 32768 and 4464. End of file, a read error and a
    // short write all leave the loop the same way; the byte count afterwards tells success from
    // failure.
    for (;;)
    {
        uint64_t got = 0;
        if (!source.Read(kCopyPieceSize, piece.data(), got))
            break;
        if (got == 0)
            break;
        uint64_t written = 0;
        if (!m_File.Write(got, piece.data(), written) || written != got)
            break;
        copied += got;
    }
    source.Close();
    if (copied != m_StoredWritten)
    {
        ErrorString(FormatString("Copying data failed when creating archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // Reached after the count has matched, so a failed copy keeps the temporary file.
    FileEntry(temporary.c_str()).Delete(false);
    return true;
}

// Closes the last block, writes the tables, brings in the temporary data if there is any, and
// writes the header last because it holds the final sizes. `crc` stays 0 unless every step
// succeeds.
bool ArchiveStorageWriter::Finish(uint32_t& crc)
{
    crc = 0;
    if (!m_File.IsOpen())
    {
        ErrorString(FormatString("Unable to open archive file for writing: '%s'", m_Path.c_str()));
        return false;
    }
    // This may still compress buffered data, so it has to precede DropCompressor, the final
    // checksum and the building of the tables.
    if (m_BlockOpen && !EndBlock(true))
    {
        ErrorString(FormatString("Unable to process final block of to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    m_BlockOpen = false;
    DropCompressor();

    if (m_UsesTemporaryFile)
    {
        // The temporary file is closed before CopyTemporaryData reads it back, and m_File then
        // serves the final path.
        if (!m_File.Close())
        {
            ErrorString(FormatString("Failed to close temporary archive file: '%s'", m_Path.c_str()));
            return false;
        }
        if (!m_File.Open(m_Path.c_str(), kFileOpenWrite))
        {
            ErrorString(FormatString("Unable to open final archive file for writing: %s", m_Path.c_str()));
            return false;
        }
        if (!ReserveHeader(m_Path.c_str()))
            return false;
    }
    const uint32_t finalCrc = CRC32Finish(m_Crc);

    dynamic_array<uint8_t> tables(kMemTempAlloc);
    const uint64_t headerSize = GetArchiveHeaderSize(m_Header);
    // Block table and directory go into one buffer, in this order. Their size must fit the 32-bit
    // header fields.
    if (!WriteBlocksInfo(m_Blocks, tables) || !WriteDirectory(m_Nodes, tables) || tables.size() > UINT32_MAX)
    {
        ErrorString(FormatString("Unable to write directory to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    // Both sizes are equal because the tables are stored uncompressed.
    m_Header.compressedBlocksInfoSize = uint32_t(tables.size());
    m_Header.uncompressedBlocksInfoSize = uint32_t(tables.size());
    // The sum is the same in both layouts: a 50-byte header, 120 bytes of tables and 1000 stored
    // bytes would give 1170.
    m_Header.totalSize = headerSize + tables.size() + m_StoredWritten;
    if (!WriteStored(tables.data(), tables.size()))
    {
        ErrorString(FormatString("Unable to write directory to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    if (m_UsesTemporaryFile && !CopyTemporaryData())
        return false;

    if (!m_File.Seek(0, kSeekBegin))
    {
        ErrorString(FormatString("Unable to seek archive file: '%s'", m_Path.c_str()));
        return false;
    }
    dynamic_array<uint8_t> header(kMemTempAlloc);
    // The header must fill the reserved room exactly: a longer one would overwrite what follows, a
    // shorter one would leave a gap.
    if (!WriteArchiveHeader(m_Header, header) || header.size() != headerSize ||
        !WriteStored(header.data(), header.size()))
    {
        ErrorString(FormatString("Unable to write header to archive file: '%s'", m_Path.c_str()));
        return false;
    }
    const uint64_t size = m_File.Size();
    // Rewriting the header inside its reserved room does not change the length, so the file must
    // now match the computed total; a difference means bytes were lost or added on the way.
    if (size != m_Header.totalSize)
    {
        ErrorString(FormatString("Mismatching archive size: '%s'. Expected %llu, got %llu", m_Path.c_str(),
                                 (unsigned long long)m_Header.totalSize, (unsigned long long)size));
        return false;
    }
    if (!m_File.Close())
    {
        ErrorString(FormatString("Failed to close archive file: '%s'", m_Path.c_str()));
        return false;
    }
    crc = finalCrc;
    return true;
}
