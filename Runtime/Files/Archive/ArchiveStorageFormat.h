// Bundle-archive on-disk structures (header, block table, directory) and their big-endian readers and writers.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/Archive/ArchiveReadStream.h"

/// The four container signatures.
inline constexpr const char* kArchiveSignatureFS = "QuarnFS";
inline constexpr const char* kArchiveSignatureWeb = "QuarnWeb";
inline constexpr const char* kArchiveSignatureRaw = "QuarnRaw";
inline constexpr const char* kArchiveSignatureArchive = "QuarnArchive";

/// Highest format version of the current layout.
inline constexpr uint32_t kArchiveFormatVersion = 6;

/// Header flags.
enum ArchiveHeaderFlags : uint32_t
{
    kArchiveBlocksInfoCodecMask = 0x3F,
    kArchiveDirectoryInBlocksInfo = 0x40,
    kArchiveBlocksInfoAtEnd = 0x80,
    kArchiveWebLayout = 0x100,
    kArchiveHeaderFlagsLimit = 512,
};

/// Block flags: the low six bits are the codec.
enum ArchiveBlockFlags : uint16_t
{
    kArchiveBlockCodecMask = 0x3F,
    kArchiveBlockStreamed = 0x40,
};

/// Largest block decoded in one piece (a compressed block that is not streamed): the reader refuses larger
/// ones, and those with more than twice as many stored bytes, and the writer makes no larger chunks.
/// Streamed blocks decode in small windows and may be as large as the format allows.
inline constexpr uint32_t kMaxArchiveDecodedBlockSize = 16u << 20;

/// Longest path accepted in a directory record.
inline constexpr size_t kMaxArchivePathLength = 1039;

/// Directory node flag of a serialized file.
inline constexpr uint32_t kArchiveNodeSerializedFile = 4;

/// Whether a file of a directory that carries no flags of its own is a serialized file: its name (the last
/// path component) has no extension, or the extension is exactly "assets" or "sharedAssets".
bool IsSerializedFileNameInArchive(const char* name);

struct ArchiveStorageHeader
{
    LabelledString signature{kArchiveSignatureFS};
    uint32_t formatVersion = kArchiveFormatVersion;
    LabelledString versionString{"5.x.x"};
    LabelledString revisionString{"5.3.3f1"};
    uint64_t totalSize = 0;
    uint32_t compressedBlocksInfoSize = 0;
    uint32_t uncompressedBlocksInfoSize = 0;
    uint32_t flags = 0;
};

struct ArchiveStorageBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;
};

struct ArchiveNode
{
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
    LabelledString path;
};

using ArchiveBlockList = dynamic_array<ArchiveStorageBlock>;
using ArchiveNodeList = std::vector<ArchiveNode, stl_allocator<ArchiveNode, kMemFile>>;

/// Bytes the header occupies in the file (the "QuarnWeb" form counts one padding byte more).
uint64_t GetArchiveHeaderSize(const ArchiveStorageHeader& header);

/// Reads the current-layout header fields that follow the signature (already in `header.signature`).
/// Fails on a format version above 6, an uncompressed blocks-info size below the compressed one, or flags of
/// 512 or more.
bool ReadArchiveHeader(ArchiveReadStream& stream, ArchiveStorageHeader& header);
/// Reads the block table (after the 16-byte hash); the count is bounded by the bytes left.
bool ReadBlocksInfo(ArchiveReadStream& stream, ArchiveBlockList& blocks);
/// Reads a current-layout directory; the count is bounded by the bytes left.
bool ReadDirectory(ArchiveReadStream& stream, ArchiveNodeList& nodes);
/// Reads the directory at the start of a legacy streamed container's data.
bool ReadLegacyDirectory(ArchiveReadStream& stream, ArchiveNodeList& nodes);

/// Appends the header, signature included, with its padding byte in the "QuarnWeb" form.
bool WriteArchiveHeader(const ArchiveStorageHeader& header, dynamic_array<uint8_t>& out);
/// Appends the 16-byte zero hash and the block table.
bool WriteBlocksInfo(const ArchiveBlockList& blocks, dynamic_array<uint8_t>& out);
/// Appends a current-layout directory.
bool WriteDirectory(const ArchiveNodeList& nodes, dynamic_array<uint8_t>& out);
