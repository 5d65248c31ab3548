// Bundle-archive tables: reading with every count bounded by the bytes left, and writing.
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
/// Smallest encoded sizes, used to bound counts before arrays are sized.
constexpr uint64_t kBlockRecordSize = 10;
// A 64-bit offset and size, 32-bit flags and an empty path's terminator: 8 + 8 + 4 + 1.
constexpr uint64_t kNodeRecordMinSize = 21;
// An empty path's terminator, then a 32-bit offset and size: 1 + 4 + 4.
constexpr uint64_t kLegacyNodeRecordMinSize = 9;
/// Nodes reserved at most before they are read: the bytes left bound a count only by what a file claims to
/// hold (a received archive's declared size), so longer directories grow as their nodes arrive.
constexpr uint32_t kDirectoryReserveLimit = 4096;

// Grows the array first and fills the new tail. Bytes appended before a failure stay in `out`, so
// after a false result the caller has to discard the partial output.
bool PutBytes(dynamic_array<uint8_t>& out, const void* data, size_t size)
{
    size_t at = out.size();
    if (!out.resize_uninitialized(at + size))
        return false;
    // memcpy must not be given a null pointer, even for zero bytes, so an empty append skips it.
    if (size != 0)
        std::memcpy(out.data() + at, data, size);
    return true;
}

// High byte first: 0x0102 is stored as 01 02. The shifts make this independent of the machine's
// own byte order.
bool PutU16(dynamic_array<uint8_t>& out, uint16_t v)
{
    uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    return PutBytes(out, b, 2);
}

bool PutU32(dynamic_array<uint8_t>& out, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    return PutBytes(out, b, 4);
}

// The high half goes first to keep the whole value big-endian; if it cannot be stored, the low
// half is not attempted.
bool PutU64(dynamic_array<uint8_t>& out, uint64_t v)
{
    return PutU32(out, uint32_t(v >> 32)) && PutU32(out, uint32_t(v));
}

// No length is written, so the terminating zero is stored too and marks where the string ends.
bool PutString(dynamic_array<uint8_t>& out, const LabelledString& s)
{
    return PutBytes(out, s.c_str(), s.size() + 1);
}
} // namespace

// The 27 is three string terminators, the version, the 64-bit total size and three 32-bit fields:
// 3 + 4 + 8 + 12. "QuarnFS" with "5.x.x" and "5.3.3f1" gives 7 + 5 + 7 + 27 = 46. The web form's
// 36 is the 8 letters of its signature, the same 27 and the padding byte.
uint64_t GetArchiveHeaderSize(const ArchiveStorageHeader& header)
{
    if (header.flags & kArchiveWebLayout)
        return 36 + header.versionString.size() + header.revisionString.size();
    return header.signature.size() + header.versionString.size() + header.revisionString.size() + 27;
}

// The reads run in file order and stop at the first failure, so after a false result `header` may
// hold a mix of new and old values.
bool ReadArchiveHeader(ArchiveReadStream& stream, ArchiveStorageHeader& header)
{
    if (!stream.ReadU32(header.formatVersion) || !stream.ReadString(header.versionString) ||
        !stream.ReadString(header.revisionString) || !stream.ReadU64(header.totalSize) ||
        !stream.ReadU32(header.compressedBlocksInfoSize) || !stream.ReadU32(header.uncompressedBlocksInfoSize) ||
        !stream.ReadU32(header.flags))
        return false;
    return header.formatVersion <= kArchiveFormatVersion &&
           header.uncompressedBlocksInfoSize >= header.compressedBlocksInfoSize &&
           header.flags < kArchiveHeaderFlagsLimit;
}

bool ReadBlocksInfo(ArchiveReadStream& stream, ArchiveBlockList& blocks)
{
    uint32_t count = 0;
    // The count is checked before any memory is reserved: with 105 bytes left, at most 10 records
    // can follow.
    if (!stream.Skip(16) || !stream.ReadU32(count) || count > stream.Remaining() / kBlockRecordSize)
        return false;
    blocks.clear();
    if (!blocks.reserve(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveStorageBlock block{};
        if (!stream.ReadU32(block.uncompressedSize) || !stream.ReadU32(block.compressedSize) ||
            !stream.ReadU16(block.flags))
            return false;
        blocks.push_back(block);
    }
    return true;
}

// Fills `nodes` directly, so a record that fails midway leaves the earlier ones in the list and
// the caller has to drop them.
bool ReadDirectory(ArchiveReadStream& stream, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!stream.ReadU32(count) || count > stream.Remaining() / kNodeRecordMinSize)
        return false;
    nodes.clear();
    nodes.reserve(std::min(count, kDirectoryReserveLimit));
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode node;
        if (!stream.ReadU64(node.offset) || !stream.ReadU64(node.size) || !stream.ReadU32(node.flags) ||
            !stream.ReadString(node.path, kMaxArchivePathLength))
            return false;
        nodes.push_back(std::move(node));
    }
    return true;
}

// A null name is handled like an empty one. The comparison is exact, so "Assets" does not count as
// "assets".
bool IsSerializedFileNameInArchive(const char* name)
{
    const LabelledString extension = GetFileExtension(name != nullptr ? name : "");
    return extension.empty() || extension == "assets" || extension == "sharedAssets";
}

bool ReadLegacyDirectory(ArchiveReadStream& stream, ArchiveNodeList& nodes)
{
    uint32_t count = 0;
    if (!stream.ReadU32(count) || count > stream.Remaining() / kLegacyNodeRecordMinSize)
        return false;
    // Collected in a local list so that `nodes` keeps its old contents unless the whole directory
    // parses.
    ArchiveNodeList read;
    read.reserve(std::min(count, kDirectoryReserveLimit));
    for (uint32_t i = 0; i < count; ++i)
    {
        ArchiveNode node;
        uint32_t offset = 0, size = 0;
        if (!stream.ReadString(node.path, kMaxArchivePathLength) || !stream.ReadU32(offset) || !stream.ReadU32(size))
            return false;
        node.offset = offset;
        node.size = size;
        // These records carry no flags, so the flag is derived from the name; other files keep 0.
        if (IsSerializedFileNameInArchive(node.path.c_str()))
            node.flags = kArchiveNodeSerializedFile;
        read.push_back(std::move(node));
    }
    nodes = std::move(read);
    return true;
}

// The field order has to match ReadArchiveHeader, and the number of bytes has to match
// GetArchiveHeaderSize, from which the reader works out where the tables and the data start.
bool WriteArchiveHeader(const ArchiveStorageHeader& header, dynamic_array<uint8_t>& out)
{
    bool ok = PutString(out, header.signature) && PutU32(out, header.formatVersion) &&
              PutString(out, header.versionString) && PutString(out, header.revisionString) &&
              PutU64(out, header.totalSize) && PutU32(out, header.compressedBlocksInfoSize) &&
              PutU32(out, header.uncompressedBlocksInfoSize) && PutU32(out, header.flags);
    if (ok && (header.flags & kArchiveWebLayout))
    {
        const uint8_t padding = 0;
        ok = PutBytes(out, &padding, 1);
    }
    return ok;
}

bool WriteBlocksInfo(const ArchiveBlockList& blocks, dynamic_array<uint8_t>& out)
{
    // ReadBlocksInfo skips these 16 bytes without looking at them, but they must be present for
    // the count to be found.
    const uint8_t hash[16] = {};
    if (!PutBytes(out, hash, sizeof(hash)) || !PutU32(out, uint32_t(blocks.size())))
        return false;
    for (const ArchiveStorageBlock& block : blocks)
    {
        if (!PutU32(out, block.uncompressedSize) || !PutU32(out, block.compressedSize) || !PutU16(out, block.flags))
            return false;
    }
    return true;
}

bool WriteDirectory(const ArchiveNodeList& nodes, dynamic_array<uint8_t>& out)
{
    if (!PutU32(out, uint32_t(nodes.size())))
        return false;
    for (const ArchiveNode& node : nodes)
    {
        if (!PutU64(out, node.offset) || !PutU64(out, node.size) || !PutU32(out, node.flags) ||
            !PutString(out, node.path))
            return false;
    }
    return true;
}
