// Fuzz target of the bundle archive reader: arbitrary bytes become a file of the memory file system, which is
// opened as an archive; when its tables parse, every directory entry's bytes are read in pieces, and the
// whole uncompressed data once more in one pass with a different piece size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileTypes.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
constexpr const char* kArchivePath = "mem:/fuzz.archive";
/// Inputs above this size add nothing but time.
constexpr size_t kMaxInput = 1 << 20;
/// Bytes read of any one range; a damaged table may claim gigabytes that decode from a few stored bytes.
constexpr uint64_t kMaxReadPerRange = 4 << 20;

bool WriteArchive(const uint8_t* data, size_t size)
{
    FileAccessor file;
    if (!file.Open(kArchivePath, kFileOpenWrite))
        return false;
    uint64_t written = 0;
    const bool ok = size == 0 || file.Write(size, data, written);
    return file.Close() && ok && written == size;
}

/// Reads [offset, offset + size) in pieces of `piece` bytes, up to kMaxReadPerRange bytes.
void ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size, size_t piece)
{
    std::vector<uint8_t> buffer(piece);
    const uint64_t limit = std::min(size, kMaxReadPerRange);
    for (uint64_t at = 0; at < limit;)
    {
        const uint64_t want = std::min<uint64_t>(piece, limit - at);
        uint64_t read = 0;
        if (!reader.Read(offset + at, want, buffer.data(), read))
            return;
        if (read > want)
            std::abort();
        if (read == 0)
            return;
        at += read;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzCoreRuntime(true);
    CreateFileSystem();
    GetFileSystem().GetMemoryFileSystem();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput || !WriteArchive(data, size))
        return 0;
    {
        FileAccessor file;
        if (file.Open(kArchivePath, kFileOpenRead))
        {
            IsArchiveFile(file);
            file.Close();
        }
    }

    auto* reader = QUARN_NEW(ArchiveStorageReader, kMemFile)();
    if (reader->Open(kArchivePath) == 0)
    {
        const ArchiveNodeList& nodes = reader->GetNodes();
        for (const ArchiveNode& node : nodes)
        {
            if (node.offset > reader->GetUncompressedSize() ||
                node.size > reader->GetUncompressedSize() - node.offset)
                std::abort();
            ReadRange(*reader, node.offset, node.size, 4096);
        }
        ReadRange(*reader, 0, reader->GetUncompressedSize(), 65536 + 17);
        // A read past the end gives nothing.
        uint8_t byte = 0;
        uint64_t read = 0;
        reader->Read(reader->GetUncompressedSize(), 1, &byte, read);
        if (read != 0)
            std::abort();
        reader->CloseFile();
    }
    reader->Release(kMemFile);
    // A fresh file per input: rewriting one file over and over would test the memory file system instead.
    GetFileSystem().Delete(kArchivePath, false);
    return 0;
}
