// Test support for streamed bundle loads: bundle archives written by the engine's archive writer, and the
// shell and file-system set-up a download needs (a caches folder of its own, the file system).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"
#include "Runtime/Files/Archive/ArchiveStorageWriter.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Files/Tests/ArchiveWriterTestSupport.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"

/// How the writer lays out a test bundle.
struct StreamedBundleLayout
{
    /// Tables right after the header, so a stream can parse them before the data arrives.
    bool blocksInfoFirst = true;
    /// One streamed block instead of chunked blocks.
    bool streamed = false;
    int codec = kCompressionLz4;
    uint32_t chunkSize = 4096;
    /// LZMA blocks, which a stored copy must recompress. The engine writes no LZMA, so such a bundle comes
    /// from the tests' archive builder.
    bool lzma = false;
};

/// A bundle written to disk by ArchiveStorageWriter: its bytes, its files and the CRC-32 of their data.
struct StreamedBundle
{
    std::vector<uint8_t> bytes;
    std::vector<ArchiveTestFile> files;
    uint32_t crc = 0;
    bool ok = false;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const ArchiveTestFile& file : files)
            names.push_back(file.path);
        return names;
    }
};

/// Writes `files` with the engine's writer at `path` and reads the archive back into memory.
inline StreamedBundle WriteStreamedBundle(const std::string& path, const std::vector<ArchiveTestFile>& files,
                                          const StreamedBundleLayout& layout = StreamedBundleLayout())
{
    StreamedBundle bundle;
    bundle.files = files;
    if (layout.lzma)
    {
        ArchiveTestLayout lzma;
        lzma.blockCodec = kCompressionLzma;
        lzma.blockSize = 8192;
        std::string all;
        for (const ArchiveTestFile& file : files)
            all += file.data;
        bundle.bytes = BuildTestArchive(files, lzma);
        bundle.crc = CRC32Finish(CRC32Update(CRC32Begin(), all.data(), all.size()));
        bundle.ok = !bundle.bytes.empty();
        return bundle;
    }
    ArchiveStorageWriter writer;
    if (!writer.Open(path.c_str(), layout.blocksInfoFirst, false))
        return bundle;
    if (!(layout.streamed ? writer.BeginStreamedBlock(layout.codec, 1)
                          : writer.BeginChunkedBlock(layout.codec, 1, layout.chunkSize)))
        return bundle;
    uint64_t offset = 0;
    for (const ArchiveTestFile& file : files)
    {
        if (!file.data.empty() && !writer.AddData(file.data.data(), file.data.size()))
            return bundle;
        if (!writer.AddNode(file.path.c_str(), file.flags, offset, file.data.size()))
            return bundle;
        offset += file.data.size();
    }
    if (!writer.Finish(bundle.crc))
        return bundle;
    bundle.bytes = ReadWholeFile(path);
    bundle.ok = !bundle.bytes.empty();
    return bundle;
}

/// A typical bundle: a serialized file, its resource side file (incompressible) and a small third file.
inline std::vector<ArchiveTestFile> TypicalBundleFiles()
{
    return {{"CAB-0f1e2d3c", PatternData(30000, 11)},
            {"CAB-0f1e2d3c.resS", RandomData(9000, 12), 0},
            {"CAB-0f1e2d3c.resource", PatternData(700, 13), 0}};
}

/// The file system and a caches folder of the test's own, for the lifetime of a test.
class StreamedBundleEnvironment
{
public:
    StreamedBundleEnvironment()
    {
        CreateFileSystem();
        QuarnSetCachesPath(caches.Path().c_str());
    }
    ~StreamedBundleEnvironment()
    {
        QuarnSetCachesPath(nullptr);
        DestroyFileSystem();
    }
    StreamedBundleEnvironment(const StreamedBundleEnvironment&) = delete;
    StreamedBundleEnvironment& operator=(const StreamedBundleEnvironment&) = delete;

    /// The download cache's folder of entries.
    std::string SharedFolder() const { return caches / "QuarnCache/Shared"; }

    TemporaryFolder caches;
    TemporaryFolder work;
};
