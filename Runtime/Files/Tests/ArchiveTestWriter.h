// Test support: builds bundle archives in memory ("QuarnFS" and its "QuarnWeb" form) and writes them to disk.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Compression/CompressionFactory.h"
#include "Runtime/Files/Tests/LzmaTestEncoder.h"

struct ArchiveTestFile
{
    std::string path;
    std::string data;
    uint32_t flags = kArchiveNodeSerializedFile;
};

struct ArchiveTestLayout
{
    int blockCodec = kCompressionNone;
    bool streamed = false;
    size_t blockSize = 64 * 1024;
    int infoCodec = kCompressionNone;
    bool infoAtEnd = false;
    bool webSignature = false;
};

inline std::vector<uint8_t> CompressForTest(int codec, const uint8_t* data, size_t size)
{
    if (codec == kCompressionLzma)
        return EncodeLzmaBlock(data, size);
    ICompressor* compressor = CreateCompressor(codec, kMemFile);
    std::vector<uint8_t> out(compressor->GetMaxCompressedSize(size));
    size_t outSize = out.size();
    bool ok = compressor->Compress(data, size, out.data(), outSize, 0);
    QuarnDelete(compressor, kMemFile);
    out.resize(ok ? outSize : 0);
    return out;
}

/// Appends `size` bytes as blocks of `codec` to `blocks` and their stored bytes to `stored`: one streamed
/// block for a compressed `streamed` run, else blocks of `blockSize` bytes (the last one shorter).
inline void AppendTestBlocks(const uint8_t* bytes, size_t size, int codec, bool streamed, size_t blockSize,
                             ArchiveBlockList& blocks, std::vector<uint8_t>& stored)
{
    const size_t step = streamed ? std::max<size_t>(size, 1) : blockSize;
    for (size_t at = 0; at < size; at += step)
    {
        const size_t length = std::min(step, size - at);
        std::vector<uint8_t> block(bytes + at, bytes + at + length);
        uint16_t flags = 0;
        if (codec != kCompressionNone)
        {
            block = CompressForTest(codec, bytes + at, length);
            flags = uint16_t(codec | (streamed ? kArchiveBlockStreamed : 0));
        }
        blocks.push_back(ArchiveStorageBlock{uint32_t(length), uint32_t(block.size()), flags});
        stored.insert(stored.end(), block.begin(), block.end());
    }
}

/// The archive bytes for ready-made blocks (`data` holding their stored bytes) and `nodes`, with the tables
/// and header as `layout` says; the layout's block fields are not used.
inline std::vector<uint8_t> AssembleTestArchive(const ArchiveBlockList& blocks, const std::vector<uint8_t>& data,
                                                const ArchiveNodeList& nodes, const ArchiveTestLayout& layout)
{
    dynamic_array<uint8_t> info(kMemFile);
    WriteBlocksInfo(blocks, info);
    WriteDirectory(nodes, info);
    std::vector<uint8_t> storedInfo(info.begin(), info.end());
    if (layout.infoCodec != kCompressionNone)
        storedInfo = CompressForTest(layout.infoCodec, info.data(), info.size());

    ArchiveStorageHeader header;
    if (layout.webSignature)
        header.signature = kArchiveSignatureWeb;
    header.flags = uint32_t(layout.infoCodec) | kArchiveDirectoryInBlocksInfo |
                   (layout.infoAtEnd ? uint32_t(kArchiveBlocksInfoAtEnd) : 0u) |
                   (layout.webSignature ? uint32_t(kArchiveWebLayout) : 0u);
    header.compressedBlocksInfoSize = uint32_t(storedInfo.size());
    header.uncompressedBlocksInfoSize = uint32_t(info.size());
    header.totalSize = GetArchiveHeaderSize(header) + storedInfo.size() + data.size();
    dynamic_array<uint8_t> head(kMemFile);
    WriteArchiveHeader(header, head);

    std::vector<uint8_t> out(head.begin(), head.end());
    if (layout.infoAtEnd)
    {
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), storedInfo.begin(), storedInfo.end());
    }
    else
    {
        out.insert(out.end(), storedInfo.begin(), storedInfo.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

/// The directory of `files` laid one after another; `all` receives their bytes in that order.
inline ArchiveNodeList TestArchiveNodes(const std::vector<ArchiveTestFile>& files, std::string& all)
{
    ArchiveNodeList nodes;
    for (const ArchiveTestFile& file : files)
    {
        ArchiveNode node;
        node.offset = all.size();
        node.size = file.data.size();
        node.flags = file.flags;
        node.path = file.path.c_str();
        nodes.push_back(node);
        all += file.data;
    }
    return nodes;
}

/// The archive bytes for `files` cut into blocks as `layout` says.
inline std::vector<uint8_t> BuildTestArchive(const std::vector<ArchiveTestFile>& files, const ArchiveTestLayout& layout)
{
    std::string all;
    const ArchiveNodeList nodes = TestArchiveNodes(files, all);
    ArchiveBlockList blocks(kMemFile);
    std::vector<uint8_t> data;
    AppendTestBlocks(reinterpret_cast<const uint8_t*>(all.data()), all.size(), layout.blockCodec, layout.streamed,
                     layout.blockSize, blocks, data);
    return AssembleTestArchive(blocks, data, nodes, layout);
}

/// Big-endian byte appenders for hand-built legacy headers.
struct ByteBuilder
{
    std::vector<uint8_t> bytes;
    ByteBuilder& U32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(uint8_t(v >> s));
        return *this;
    }
    ByteBuilder& U64(uint64_t v) { return U32(uint32_t(v >> 32)).U32(uint32_t(v)); }
    ByteBuilder& Str(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    ByteBuilder& Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    ByteBuilder& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
};

inline std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* file = fopen(path.c_str(), "wb"))
    {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    return path;
}

/// Repeatable text-like bytes that compress but not to nothing.
inline std::string PatternData(size_t size, uint32_t seed)
{
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i)
    {
        x = x * 1103515245u + 12345u;
        s[i] = char('a' + (x >> 16) % 8 + (i % 64 == 0 ? 10 : 0));
    }
    return s;
}

/// A legacy "QuarnWeb" container of one LZMA-streamed block holding one file, "level.sharedAssets", with
/// `payload` as its bytes. `data` is the block's uncompressed content (the directory, then the payload).
struct LegacyWebArchive
{
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> data;
    uint32_t headerSize = 0;
};

inline LegacyWebArchive BuildLegacyWebArchive(const std::string& payload)
{
    LegacyWebArchive archive;
    ByteBuilder directory;
    directory.U32(1).Str("level.sharedAssets").U32(0).U32(0);
    const uint32_t dirSize = uint32_t(directory.bytes.size());
    directory = ByteBuilder();
    directory.U32(1).Str("level.sharedAssets").U32(dirSize).U32(uint32_t(payload.size()));
    archive.data = directory.bytes;
    archive.data.insert(archive.data.end(), payload.begin(), payload.end());

    // The legacy LZMA form: 5 property bytes, an 8-byte size, then the stream.
    const std::vector<uint8_t> lzma = EncodeLzmaBlock(archive.data.data(), archive.data.size());
    if (lzma.size() <= 5)
        return archive;
    std::vector<uint8_t> stored(lzma.begin(), lzma.begin() + 5);
    ByteBuilder size;
    size.U64(archive.data.size());
    stored.insert(stored.end(), size.bytes.begin(), size.bytes.end());
    stored.insert(stored.end(), lzma.begin() + 5, lzma.end());

    ByteBuilder header;
    header.Str("QuarnWeb").U32(4).Str("5.x.x").Str("5.3.3f1").Zeros(16).U32(0).U32(0);
    archive.headerSize = uint32_t(header.bytes.size() + 4 * 3 + 8 + 8);
    header.U32(archive.headerSize).U32(1).U32(1).U32(uint32_t(stored.size())).U32(uint32_t(archive.data.size()));
    header.U32(archive.headerSize + uint32_t(stored.size())).U32(0);
    if (header.bytes.size() != archive.headerSize)
        return archive;
    header.Raw(stored.data(), stored.size());
    archive.bytes = header.bytes;
    return archive;
}

/// A legacy "QuarnRaw" container of one uncompressed block holding two files, "CAB-x" (`first`) and
/// "CAB-x.resource" (`second`), after a directory at the start of the data.
struct LegacyRawArchive
{
    std::vector<uint8_t> bytes;
    uint32_t headerSize = 0;
    uint32_t directorySize = 0;
};

inline LegacyRawArchive BuildLegacyRawArchive(const std::string& first, const std::string& second)
{
    LegacyRawArchive archive;
    ByteBuilder directory;
    directory.U32(2).Str("CAB-x").U32(0).U32(0).Str("CAB-x.resource").U32(0).U32(0);
    archive.directorySize = uint32_t(directory.bytes.size());
    // The node offsets follow the directory, whose size is known now.
    directory = ByteBuilder();
    directory.U32(2)
        .Str("CAB-x")
        .U32(archive.directorySize)
        .U32(uint32_t(first.size()))
        .Str("CAB-x.resource")
        .U32(archive.directorySize + uint32_t(first.size()))
        .U32(uint32_t(second.size()));
    std::vector<uint8_t> data = directory.bytes;
    data.insert(data.end(), first.begin(), first.end());
    data.insert(data.end(), second.begin(), second.end());

    ByteBuilder header;
    header.Str("QuarnRaw").U32(3).Str("5.x.x").Str("5.3.3f1").U32(0);
    archive.headerSize = uint32_t(header.bytes.size() + 4 * 3 + 8 + 8);
    header.U32(archive.headerSize).U32(1).U32(1).U32(uint32_t(data.size())).U32(uint32_t(data.size()));
    header.U32(archive.headerSize + uint32_t(data.size())).U32(0);
    if (header.bytes.size() != archive.headerSize)
        return archive;
    header.Raw(data.data(), data.size());
    archive.bytes = header.bytes;
    return archive;
}
