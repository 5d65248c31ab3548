// ArchiveStorageReader: opening, table checks and counted file access of a bundle archive.
#include "Runtime/Files/Archive/ArchiveStorageReader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Archive/ArchiveStorageCache.h"
#include "Runtime/Files/Compression/CompressionFactory.h"

namespace
{
/// Longest signature accepted while probing.
constexpr size_t kMaxSignatureLength = 16;
/// Blocks info that inflates beyond this many times its stored size (plus a slack) is refused as damaged.
constexpr uint64_t kMaxBlocksInfoRatio = 1024;
// Lets small tables expand freely: 100 stored bytes may still claim 100 * 1024 + 1048576 = 1150976
// bytes.
constexpr uint64_t kBlocksInfoSlack = 1u << 20;
/// Most bytes a block decodes to per stored byte: LZ4 cannot expand more than about 255 times, and LZMA
/// spends at least about 0.3 bits on a 273-byte match, so no stream decodes to more than about 7100.
constexpr uint64_t kMaxLz4Ratio = 255;
constexpr uint64_t kMaxLzmaRatio = 8192;
/// Allowance on top of the ratios for very small blocks.
constexpr uint64_t kRatioSlack = 64;
/// Most stored bytes read at once for a run of whole blocks.
constexpr uint64_t kMaxDirectRun = 4u << 20;

bool IsKnownSignature(const LabelledString& s)
{
    return s == kArchiveSignatureFS || s == kArchiveSignatureWeb || s == kArchiveSignatureRaw ||
           s == kArchiveSignatureArchive;
}

/// The block's sizes are ones its codec can produce and a reader can hold.
bool HasPlausibleSizes(const ArchiveStorageBlock& block)
{
    // The mask leaves 0 to 63; numbers above the highest codec handled here are refused before any
    // decompressor is asked for.
    const int codec = block.flags & kArchiveBlockCodecMask;
    const uint64_t size = block.uncompressedSize, stored = block.compressedSize;
    if (codec > kCompressionLz4HC)
        return false;
    // An uncompressed block is read in place, so its sizes must agree.
    if (codec == 0)
        return stored == size;
    // No codec expands a block beyond its ratio, so a larger claim is damage, not data.
    const bool lz4 = codec == kCompressionLz4 || codec == kCompressionLz4HC;
    // 100 stored bytes may claim up to 25564 bytes as LZ4 and 819264 otherwise. The 64-bit
    // operands keep the product of a 32-bit size from overflowing.
    const uint64_t most = lz4 ? stored * kMaxLz4Ratio + kRatioSlack : stored * kMaxLzmaRatio + kRatioSlack;
    if (size > most)
        return false;
    // A block that is not streamed is decoded whole into memory.
    const bool whole = (block.flags & kArchiveBlockStreamed) == 0;
    // Without the streamed flag a block may claim up to 16 MiB decoded and 32 MiB stored; a
    // streamed one has passed with the ratio check alone.
    return !whole || (size <= kMaxArchiveDecodedBlockSize && stored <= 2 * uint64_t(kMaxArchiveDecodedBlockSize));
}

/// Result of a failed table read: 1 when the file could not be read, -1 when its contents are wrong.
int Failure(const ArchiveReadStream& stream)
{
    // Contents that were read but rejected, such as an unknown signature or a too high version,
    // set no I/O error and so give -1.
    return stream.HadIOError() ? 1 : -1;
}
} // namespace

ArchiveStorageReader::ArchiveStorageReader() = default;

// Releases the cache, then the decompressors made by GetDecompressor, and closes the file whatever
// the open count is. Pointers handed out by GetDecompressor end here.
ArchiveStorageReader::~ArchiveStorageReader()
{
    FreeCache();
    for (IDecompressor*& decompressor : m_Decompressors)
    {
        QuarnDelete(decompressor, kMemFile);
        decompressor = nullptr;
    }
    m_File.Close();
}

// A null path becomes an empty one, so FileEntry is given a valid string.
int ArchiveStorageReader::Open(const char* path)
{
    return Open(FileEntry(path != nullptr ? path : ""));
}

// Returns 0 on success, 1 when the file cannot be opened or read and -1 when its contents are
// wrong. Success keeps the open taken by OpenFile, so a later CloseFile has to balance it; failure
// gives it back here.
int ArchiveStorageReader::Open(const FileEntry& entry)
{
    m_Entry = entry;
    if (!OpenFile())
        return 1;
    int result = ReadTables();
    if (result != 0)
    {
        // Only damaged contents are logged here; OpenFile has already logged a failed open.
        if (result < 0)
            ErrorString(FormatString("Unable to read header from archive file: %s", m_Entry.GetPath()));
        // ReadTables may have failed after filling some of the tables, so the partial ones are
        // dropped.
        m_Blocks.clear();
        m_Nodes.clear();
        m_UncompressedOffsets.clear();
        m_StoredOffsets.clear();
        m_DirectoryKnown.store(false, std::memory_order_release);
        CloseFile();
    }
    return result;
}

// Opens are counted and only the step from 0 to 1 touches the file. Each success needs its own
// CloseFile: after two opens and one close the file is still open.
bool ArchiveStorageReader::OpenFile()
{
    AutoLock lock(m_FileMutex);
    if (m_OpenCount++ == 0 && !m_File.Open(m_Entry, kFileOpenRead))
    {
        // The condition has already raised the count. Back at 0, the next call tries to open again
        // and does not take the file for open.
        m_OpenCount = 0;
        m_File.Close();
        ErrorString(FormatString("Unable to open archive file: %s", m_Entry.GetPath()));
        return false;
    }
    return true;
}

// A call without a matching open finds the count at 0 and returns before the decrement. The close
// that brings the count to 0 also frees the cache.
void ArchiveStorageReader::CloseFile()
{
    AutoLock lock(m_FileMutex);
    if (m_OpenCount == 0 || --m_OpenCount != 0)
        return;
    m_File.Close();
    FreeCache();
}

const ArchiveNodeList& ArchiveStorageReader::GetNodes() const
{
    // A static list lets the function return a reference that stays valid while the directory is
    // unknown.
    static const ArchiveNodeList kNone;
    return IsDirectoryKnown() ? m_Nodes : kNone;
}

bool ArchiveStorageReader::HasStreamedCompressedBlocks() const
{
    for (size_t i = 0; i < m_Blocks.size(); ++i)
    {
        if (IsStreamedCompressed(i))
            return true;
    }
    return false;
}

// Both conditions are needed: an uncompressed block may carry the streamed flag too and gives
// false. `block` must be a valid index into m_Blocks.
bool ArchiveStorageReader::IsStreamedCompressed(size_t block) const
{
    uint16_t flags = m_Blocks[block].flags;
    return (flags & kArchiveBlockCodecMask) != 0 && (flags & kArchiveBlockStreamed) != 0;
}

// Creates a codec's decompressor on first use and keeps it for later calls; the reader stays its
// owner. Returns null for a codec outside the table or when creation gives null, in which case the
// next call tries again.
IDecompressor* ArchiveStorageReader::GetDecompressor(int codec)
{
    if (codec < 0 || codec >= int(sizeof(m_Decompressors) / sizeof(m_Decompressors[0])))
        return nullptr;
    // Keeps two threads from both creating the same decompressor. It is released on return, so it
    // does not cover the decoding done with the result.
    AutoLock lock(m_DecompressorMutex);
    if (m_Decompressors[codec] == nullptr)
        m_Decompressors[codec] = CreateDecompressor(codec, kMemFile);
    return m_Decompressors[codec];
}

// Picks the layout by signature and, for "QuarnWeb", also by version. Passes on the 0, 1 or -1
// that Open returns.
int ArchiveStorageReader::ReadTables()
{
    const uint64_t fileSize = m_File.Size();
    ArchiveReadStream stream(m_File, 0, fileSize);
    if (!stream.ReadString(m_Header.signature, kMaxSignatureLength) || !IsKnownSignature(m_Header.signature))
        return Failure(stream);

    if (m_Header.signature == kArchiveSignatureWeb)
    {
        // "QuarnWeb" of format version 6 is the current layout under the older signature.
        uint64_t afterSignature = stream.Position();
        uint32_t version = 0;
        if (!stream.ReadU32(version))
            return Failure(stream);
        // Both layouts read the version themselves, so the stream goes back to just behind the
        // signature.
        stream.Seek(afterSignature);
        if (version == kArchiveFormatVersion)
            return ReadCurrentLayout(stream, fileSize, true);
        return ReadLegacyStreamed(stream, fileSize, true);
    }
    if (m_Header.signature == kArchiveSignatureRaw)
        return ReadLegacyStreamed(stream, fileSize, false);
    if (m_Header.signature == kArchiveSignatureArchive)
        return ReadLegacyArchive(stream, fileSize);
    return ReadCurrentLayout(stream, fileSize, false);
}

// Reads the header, fetches and unpacks the blocks info, parses the tables from memory and
// publishes the directory only after the offsets and nodes have passed their checks.
int ArchiveStorageReader::ReadCurrentLayout(ArchiveReadStream& stream, uint64_t fileSize, bool webLayout)
{
    if (!ReadArchiveHeader(stream, m_Header))
        return Failure(stream);
    // Has to be set before the header size is computed, or the padding byte would be left out and
    // the offsets below would be one too low.
    if (webLayout)
        m_Header.flags |= kArchiveWebLayout;

    const uint64_t headerSize = GetArchiveHeaderSize(m_Header);
    const uint64_t infoSize = m_Header.compressedBlocksInfoSize;
    // By default the tables sit between header and data: a 46-byte header and 100 bytes of info
    // put the info at 46 and the data at 146.
    uint64_t infoOffset = headerSize;
    uint64_t dataOffset = headerSize + infoSize;
    if (m_Header.flags & kArchiveBlocksInfoAtEnd)
    {
        // Tested in this order so that neither unsigned subtraction wraps. With a total of 1000,
        // 100 bytes of info and a 46-byte header, the info is at 900 and the data at 46.
        if (m_Header.totalSize < infoSize || m_Header.totalSize - infoSize < headerSize)
            return -1;
        infoOffset = m_Header.totalSize - infoSize;
        dataOffset = headerSize;
    }
    // The info must lie inside the file before an array of its claimed size is allocated.
    if (infoOffset > fileSize || infoSize > fileSize - infoOffset)
        return -1;

    dynamic_array<uint8_t> stored(kMemFile);
    if (!stored.resize_uninitialized(size_t(infoSize)) || !stream.Seek(infoOffset) ||
        !stream.ReadBytes(stored.data(), size_t(infoSize)))
        return Failure(stream);

    dynamic_array<uint8_t> info(kMemFile);
    const int codec = int(m_Header.flags & kArchiveBlocksInfoCodecMask);
    if (codec == 0)
        info = std::move(stored);
    else
    {
        const uint64_t expected = m_Header.uncompressedBlocksInfoSize;
        IDecompressor* decompressor = GetDecompressor(codec);
        // The claimed size is held against the stored one before memory is taken for it.
        if (decompressor == nullptr || expected > infoSize * kMaxBlocksInfoRatio + kBlocksInfoSlack ||
            !info.resize_uninitialized(size_t(expected)))
            return -1;
        size_t inSize = size_t(infoSize), outSize = size_t(expected);
        // A shorter result would leave uninitialized bytes at the end of `info`, to be parsed as
        // tables, so the size has to match exactly.
        if (!decompressor->Decompress(stored.data(), inSize, info.data(), outSize) || outSize != expected)
            return -1;
    }

    // From here on the tables come from memory, so a failed parse means wrong contents and gives
    // -1 directly.
    ArchiveReadStream tables(info.data(), info.size());
    if (!ReadBlocksInfo(tables, m_Blocks))
        return -1;
    // Without this flag the directory stays unknown for now, and Read looks for it at the start of
    // the uncompressed data.
    if (m_Header.flags & kArchiveDirectoryInBlocksInfo)
    {
        if (!ReadDirectory(tables, m_Nodes))
            return -1;
    }
    // BuildOffsets checks the stored data against this offset, so it has to be set first.
    m_DataOffset = dataOffset;
    if (!BuildOffsets(fileSize))
        return -1;
    // The release store follows the checks: a thread that loads the flag with acquire order and
    // finds it set also sees the finished node list.
    if (m_Header.flags & kArchiveDirectoryInBlocksInfo)
        m_DirectoryKnown.store(true, std::memory_order_release);
    return 0;
}

// Describes the whole data as a single streamed block whose sizes come from the level table.
// `compressed` selects LZMA, where the directory is packed into the data and becomes known only
// through Read.
int ArchiveStorageReader::ReadLegacyStreamed(ArchiveReadStream& stream, uint64_t fileSize, bool compressed)
{
    uint32_t minimumStreamed = 0, headerSize = 0, levelsBeforeComplete = 0, levelCount = 0;
    if (!stream.ReadU32(m_Header.formatVersion) || !stream.ReadString(m_Header.versionString) ||
        !stream.ReadString(m_Header.revisionString))
        return Failure(stream);
    if (m_Header.formatVersion >= 4 && !stream.Skip(20))
        return Failure(stream);
    if (!stream.ReadU32(minimumStreamed) || !stream.ReadU32(headerSize) || !stream.ReadU32(levelsBeforeComplete) ||
        !stream.ReadU32(levelCount))
        return Failure(stream);
    // A level takes 8 bytes, which bounds the count. Zero levels are refused because the last one
    // supplies the block's sizes.
    if (levelCount < levelsBeforeComplete || levelCount == 0 || levelCount > stream.Remaining() / 8)
        return -1;
    uint32_t compressedEnd = 0, uncompressedEnd = 0;
    // The pairs are running ends, so the last one covers all the data: (100, 300) followed by
    // (250, 900) gives 250 stored and 900 uncompressed bytes.
    for (uint32_t i = 0; i < levelCount; ++i)
    {
        if (!stream.ReadU32(compressedEnd) || !stream.ReadU32(uncompressedEnd))
            return Failure(stream);
    }
    // Before version 2 there is no such field, so the file size stands in, capped at what 32 bits
    // can hold.
    uint32_t completeSize = uint32_t(std::min<uint64_t>(fileSize, UINT32_MAX)), unused = 0;
    if (m_Header.formatVersion >= 2 && !stream.ReadU32(completeSize))
        return Failure(stream);
    if (m_Header.formatVersion >= 3 && !stream.ReadU32(unused))
        return Failure(stream);
    // The data starts at `headerSize`, which must not fall within the fields just read or beyond
    // the end of the file.
    if (headerSize < stream.Position() || headerSize > fileSize)
        return -1;

    m_Header.totalSize = completeSize;
    m_Header.flags = 0;
    m_Header.compressedBlocksInfoSize = 0;
    m_Header.uncompressedBlocksInfoSize = 0;
    ArchiveStorageBlock block{uncompressedEnd, compressedEnd,
                              uint16_t((compressed ? 1 : 0) | kArchiveBlockStreamed)};
    // The LZMA data of these containers carries an 8-byte size after its 5 property bytes; raw reads skip it.
    if (compressed && block.compressedSize >= 9)
    {
        // Tells RawRead to step over the size field. The block is counted without it, so 1000
        // stored bytes become 992.
        m_LegacyLzmaHeader = true;
        block.compressedSize -= 8;
    }
    m_Blocks.clear();
    if (!m_Blocks.push_back(block))
        return -1;
    m_DataOffset = headerSize;
    // The file is counted 8 bytes shorter as well, so the skipped field must fit too: with data at
    // 60 and 992 stored bytes, the file needs at least 1060. Files under 8 bytes count as empty to
    // avoid wrapping.
    if (!BuildOffsets(m_LegacyLzmaHeader ? (fileSize >= 8 ? fileSize - 8 : 0) : fileSize))
        return -1;

    if (!compressed)
    {
        // The directory of an uncompressed container sits at the start of its data.
        ArchiveReadStream directory(m_File, m_DataOffset, m_DataOffset + block.uncompressedSize);
        if (!ReadLegacyDirectory(directory, m_Nodes))
            return Failure(directory);
        // BuildOffsets ran before these nodes were read, so they are checked separately.
        if (!CheckNodes())
            return -1;
        m_DirectoryKnown.store(true, std::memory_order_release);
    }
    return 0;
}

// The header's position is stored behind the signature, and `words[2]` leads from there to the
// data offset, the directory and the block tables. The tables hold running offsets, which are
// turned into block sizes.
int ArchiveStorageReader::ReadLegacyArchive(ArchiveReadStream& stream, uint64_t fileSize)
{
    uint64_t headerPosition = 0;
    uint32_t words[3] = {};
    if (!stream.ReadU64(headerPosition))
        return Failure(stream);
    if (!stream.Seek(headerPosition))
        return -1;
    if (!stream.ReadU32(m_Header.formatVersion))
        return Failure(stream);
    if (m_Header.formatVersion != 5)
        return -1;
    if (!stream.ReadString(m_Header.versionString) || !stream.ReadString(m_Header.revisionString) ||
        !stream.Skip(16) || !stream.ReadU32(words[0]) || !stream.ReadU32(words[1]) || !stream.ReadU32(words[2]))
        return Failure(stream);
    if (!stream.Seek(headerPosition + words[2]))
        return -1;

    uint32_t dataOffset = 0, blockCount = 0;
    if (!stream.ReadU32(dataOffset) || !ReadDirectory(stream, m_Nodes) || !stream.ReadU32(blockCount))
        return Failure(stream);
    m_Blocks.clear();
    if (blockCount > 0)
    {
        // B + 1 uncompressed offsets (8 bytes each) and B + 1 stored records (16 bytes each).
        if (uint64_t(blockCount) + 1 > stream.Remaining() / 24)
            return -1;
        dynamic_array<uint64_t> uncompressed(kMemFile);
        if (!uncompressed.resize_uninitialized(size_t(blockCount) + 1))
            return -1;
        // The uncompressed offsets form a table of their own ahead of the stored records, so they
        // are kept until the matching records arrive.
        for (uint64_t& offset : uncompressed)
        {
            if (!stream.ReadU64(offset))
                return Failure(stream);
        }
        uint64_t previousStored = 0;
        // Record i gives block i its codec and, from i = 1 on, completes the sizes of block i - 1.
        // Stored offsets 0, 100 and 250 make blocks of 100 and 150 bytes; the last record only
        // closes the last block.
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t stored = 0;
            uint32_t codec = 0, streamed = 0;
            if (!stream.ReadU64(stored) || !stream.ReadU32(codec) || !stream.ReadU32(streamed))
                return Failure(stream);
            if (i > 0)
            {
                // Both differences wrap if the offsets go backwards; the test below rejects that
                // case before either is used.
                uint64_t storedSize = stored - previousStored;
                uint64_t size = uncompressed[i] - uncompressed[i - 1];
                if (stored < previousStored || uncompressed[i] < uncompressed[i - 1] || storedSize > UINT32_MAX ||
                    size > UINT32_MAX)
                    return -1;
                m_Blocks[i - 1].uncompressedSize = uint32_t(size);
                m_Blocks[i - 1].compressedSize = uint32_t(storedSize);
            }
            if (i < blockCount)
            {
                // Bit 0 of `streamed` moves to bit 6, which is kArchiveBlockStreamed. The sizes
                // stay 0 until the next record is read.
                ArchiveStorageBlock block{0, 0, uint16_t((codec & kArchiveBlockCodecMask) | ((streamed & 1) << 6))};
                if (!m_Blocks.push_back(block))
                    return -1;
            }
            previousStored = stored;
        }
    }
    // This form has no such header fields, so they are filled in from the values at hand.
    m_Header.flags = kArchiveDirectoryInBlocksInfo;
    m_Header.compressedBlocksInfoSize = dataOffset;
    m_Header.uncompressedBlocksInfoSize = dataOffset;
    m_Header.totalSize = fileSize;
    m_DataOffset = dataOffset;
    if (!BuildOffsets(fileSize))
        return -1;
    m_DirectoryKnown.store(true, std::memory_order_release);
    return 0;
}

// Builds running totals with one entry more than there are blocks: sizes 100 and 50 give 0, 100,
// 150. Read searches these to find a block. Fails on implausible sizes, on stored data reaching
// past the file or on nodes outside the data.
bool ArchiveStorageReader::BuildOffsets(uint64_t fileSize)
{
    m_UncompressedOffsets.clear();
    m_StoredOffsets.clear();
    // Reserving the final size up front means the appends below do not have to grow the arrays.
    if (!m_UncompressedOffsets.reserve(m_Blocks.size() + 1) || !m_StoredOffsets.reserve(m_Blocks.size() + 1))
        return false;
    uint64_t uncompressed = 0, stored = 0;
    m_UncompressedOffsets.push_back(0);
    m_StoredOffsets.push_back(0);
    for (const ArchiveStorageBlock& block : m_Blocks)
    {
        if (!HasPlausibleSizes(block))
            return false;
        uncompressed += block.uncompressedSize;
        stored += block.compressedSize;
        m_UncompressedOffsets.push_back(uncompressed);
        m_StoredOffsets.push_back(stored);
    }
    // Compared by subtraction so that a large total cannot wrap. Bytes after the last block are
    // allowed, as blocks info may follow there.
    if (m_DataOffset > fileSize || stored > fileSize - m_DataOffset)
        return false;
    return CheckNodes();
}

bool ArchiveStorageReader::CheckNodes() const
{
    const uint64_t total = GetUncompressedSize();
    for (const ArchiveNode& node : m_Nodes)
    {
        // Testing the offset first keeps the subtraction from wrapping. With a total of 100,
        // offset 90 and size 20 is refused, while an empty node at 100 passes.
        if (node.offset > total || node.size > total - node.offset)
            return false;
    }
    return true;
}

// Looks for the directory in data that Read has just produced, keeping what it has so far until
// the list is complete. Read calls it with m_FileMutex held, which guards the kept bytes.
void ArchiveStorageReader::TryParseStreamedDirectory(uint64_t position, const uint8_t* data, uint64_t size)
{
    if (position == 0 && m_StreamedDirectory.empty())
    {
        ArchiveReadStream stream(data, size_t(size));
        ArchiveNodeList nodes;
        if (ReadLegacyDirectory(stream, nodes))
        {
            m_Nodes = std::move(nodes);
            if (CheckNodes())
                m_DirectoryKnown.store(true, std::memory_order_release);
            else
                m_Nodes.clear();
            return;
        }
        // The directory did not parse from this piece alone, so its bytes are kept and later
        // pieces are added to them.
        m_StreamedDirectory.assign(data, data + size);
        return;
    }
    // Nothing is collected until a read from position 0 has come, and a piece starting inside the
    // kept bytes is ignored.
    if (m_StreamedDirectory.empty() || position < m_StreamedDirectory.size())
        return;
    // Later pieces are placed at their own position; a gap stays zero.
    size_t at = m_StreamedDirectory.size();
    if (!m_StreamedDirectory.resize_uninitialized(size_t(position + size)))
        return;
    // The resize leaves new bytes uninitialized. With 100 bytes kept and 50 arriving for position
    // 120, the array grows to 170 and bytes 100 to 119 are cleared; for an adjoining piece this
    // clears nothing.
    std::memset(m_StreamedDirectory.data() + at, 0, size_t(position) - at);
    std::memcpy(m_StreamedDirectory.data() + position, data, size_t(size));
    ArchiveReadStream stream(m_StreamedDirectory.data(), m_StreamedDirectory.size());
    ArchiveNodeList nodes;
    if (ReadLegacyDirectory(stream, nodes))
    {
        m_Nodes = std::move(nodes);
        if (CheckNodes())
        {
            m_DirectoryKnown.store(true, std::memory_order_release);
            // Assigning a fresh array releases the collected bytes, which are no longer needed
            // once the directory is known.
            m_StreamedDirectory = dynamic_array<uint8_t>(kMemFile);
        }
        else
            m_Nodes.clear();
    }
}

// Reads uncompressed data across block borders. Fails without blocks, for a null buffer or from
// the end of the data on; a range reaching past the end is shortened, so callers have to look at
// `bytesRead`.
bool ArchiveStorageReader::Read(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    const uint64_t total = GetUncompressedSize();
    if (m_Blocks.empty() || position >= total || buffer == nullptr)
        return false;
    size = std::min(size, total - position);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // Finds the last block starting at or before `position`. With offsets 0, 100, 150, position
    // 100 gives entry 2 and so block 1. The check against the total keeps the result in range.
    size_t block = size_t(std::upper_bound(m_UncompressedOffsets.begin(), m_UncompressedOffsets.end(), position) -
                          m_UncompressedOffsets.begin()) - 1;
    uint64_t offset = position - m_UncompressedOffsets[block];
    while (bytesRead < size && block < m_Blocks.size())
    {
        uint64_t length = std::min<uint64_t>(size - bytesRead, m_Blocks[block].uncompressedSize - offset);
        uint64_t copied = 0;
        if (offset == 0 && length == m_Blocks[block].uncompressedSize && IsDirectBlock(block))
        {
            // A run of whole compressed blocks: their stored bytes are read in one go and decoded in place.
            size_t last = block;
            // The run grows while the next block fits whole into the rest of the request and the
            // stored bytes stay within 4 MiB. The first block is not held to that limit, so a
            // larger one is still read, on its own.
            uint64_t stored = m_Blocks[block].compressedSize, produced = length;
            while (last + 1 < m_Blocks.size() && IsDirectBlock(last + 1) &&
                   produced + m_Blocks[last + 1].uncompressedSize <= size - bytesRead &&
                   stored + m_Blocks[last + 1].compressedSize <= kMaxDirectRun)
            {
                ++last;
                stored += m_Blocks[last].compressedSize;
                produced += m_Blocks[last].uncompressedSize;
            }
            if (!ReadBlocksDirect(block, last, out + bytesRead, copied))
                return false;
            bytesRead += copied;
            block = last + 1;
            continue;
        }
        if (!ReadBlock(block, offset, length, out + bytesRead, copied))
            return false;
        // No progress ends the loop, and the call still returns true with the bytes read so far.
        if (copied == 0)
            break;
        bytesRead += copied;
        // Only the first block can be entered in its middle; those after it are read from their
        // start.
        offset = 0;
        ++block;
    }
    if (!IsDirectoryKnown() && bytesRead != 0)
    {
        AutoLock lock(m_FileMutex);
        // Asked again under the lock, because another thread may have completed the directory
        // since the first test.
        if (!IsDirectoryKnown())
            TryParseStreamedDirectory(position, out, bytesRead);
    }
    return true;
}

// Reads stored bytes without decoding, with `position` counted from the start of the data. For
// legacy LZMA the size field is hidden: 20 bytes from position 0 come from data bytes 0 to 4 and
// 13 to 27. The lock covers the file access and m_RawPosition.
bool ArchiveStorageReader::RawRead(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    AutoLock lock(m_FileMutex);
    bytesRead = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (m_LegacyLzmaHeader && position < 5 && size != 0)
    {
        // The 5 property bytes stay where they are; the 8-byte size after them is skipped.
        uint64_t head = std::min<uint64_t>(size, 5 - position);
        uint64_t got = 0;
        if (!m_File.ReadAt(m_DataOffset + position, head, out, got))
            return false;
        bytesRead = got;
        m_RawPosition = position + got;
        // After a short read the rest would land at the wrong place in the buffer, so the call
        // ends with what it got.
        if (got != head)
            return true;
        out += got;
        size -= got;
        position += got;
    }
    const uint64_t shift = m_LegacyLzmaHeader ? 8 : 0;
    uint64_t got = 0;
    // A request that ended within the property bytes has nothing left to read here and succeeds.
    bool ok = size == 0 || m_File.ReadAt(m_DataOffset + position + shift, size, out, got);
    bytesRead += got;
    m_RawPosition = position + got;
    return ok;
}

// Reads byte by byte up to the terminating zero and compares the result with the known signatures.
// The rest of the file is not looked at, so true does not mean that Open will succeed.
bool IsArchiveFile(FileAccessor& accessor)
{
    LabelledString signature;
    uint64_t position = 0;
    for (;;)
    {
        char c = 0;
        uint64_t got = 0;
        // A file that ends before the terminator is not an archive.
        if (!accessor.ReadAt(position++, 1, &c, got) || got != 1)
            return false;
        if (c == '\0')
            break;
        // A seventeenth character without a terminator ends the probe, so a long run of other data
        // is not read through.
        if (signature.size() >= kMaxSignatureLength)
            return false;
        signature.push_back(c);
    }
    return IsKnownSignature(signature);
}
