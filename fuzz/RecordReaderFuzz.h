// What the fuzz targets of a stored record's readers share: the entry's start (the core services once, a
// writable copy of the input) and a reader of each kind set up over the whole input: the stream reader, its
// byte-swapping twin, and the layout-tolerant reader in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "fuzz/FuzzCoreRuntime.h"

/// Starts the core services (the console quiet) on the first call, then copies the input into `bytes`; false
/// for an empty input, which no reader is run on.
inline bool TakeRecordFuzzInput(const uint8_t* data, size_t size, std::vector<uint8_t>& bytes)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return false;
    bytes.assign(data, data + size);
    return true;
}

/// Calls `read(reader)` with a stream reader of the kind over the whole of `bytes`, then ends the reader.
template <class Reader, class Read> void ReadStreamedFuzzRecord(std::vector<uint8_t>& bytes, Read read)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    read(reader);
    reader.End();
}

/// Calls `read(reader)` with the tolerant reader over `bytes` laid out as `tree` (byte-swapped when asked),
/// then ends the reader.
template <class Read>
void ReadTolerantFuzzRecord(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swapped, Read read)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    const TransferInstructionFlags flags = swapped ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    read(reader);
    reader.End();
}
