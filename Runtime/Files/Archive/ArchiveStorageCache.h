// The archive reader's block-cache entry: one block (or one window of a streamed block) decompressed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"

/// Users and busy are atomic so that decompression runs outside the cache mutex; the other fields change
/// only while the entry is busy for its owner or under the cache mutex.
struct ArchiveStorageReader::CacheEntry
{
    std::atomic<int32_t> block{-1}; ///< -1: free or invalid
    uint64_t windowStart = 0;       ///< offset of the cached bytes inside the block
    uint8_t* window = nullptr;
    size_t windowSize = 0;
    size_t windowCapacity = 0;
    std::atomic<int32_t> users{0};
    std::atomic<int32_t> busy{0};
    uint64_t stamp = 0;
    void* stream = nullptr; ///< decoder context of a streamed block
    int streamCodec = 0;
    uint8_t* input = nullptr; ///< stored bytes read ahead for a streamed block
    size_t inputSize = 0;
    size_t inputCapacity = 0;
    uint64_t storedConsumed = 0; ///< stored bytes of the block already read into the input
    size_t inputUsed = 0;        ///< input bytes already given to the decoder
};
