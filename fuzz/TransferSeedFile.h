// TransferSeedFile: writes one object as the engine's binary writer stores it (no type tree, this machine's
// byte order) into a seed file, for the seed-corpus generators whose targets read such streams.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

/// False when the object cannot be written or the file cannot be made or written whole.
template <class T>
bool WriteTransferSeedFile(const std::string& path, T& object)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(object, "Base");
    if (!writer.FinishWriting())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool whole = true;
    uint64_t left = sink.GetSize();
    for (int b = 0; left > 0; ++b)
    {
        const size_t bytes = size_t(std::min<uint64_t>(left, BlockMemoryCacheWriter::kBlockSize));
        whole = std::fwrite(sink.GetBlocks()[b], 1, bytes, file) == bytes && whole;
        left -= bytes;
    }
    return std::fclose(file) == 0 && whole;
}
