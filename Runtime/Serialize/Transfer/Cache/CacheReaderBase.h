// CacheReaderBase: the abstract block source a CachedReader walks.
#pragma once

#include <cstdint>

/// A source divided into blocks of GetBlockSize() bytes; only the last block may be shorter.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    /// Copies `size` bytes from the absolute `position` into `destination`, bypassing the blocks.
    virtual void ReadRange(void* destination, uint64_t position, uint64_t size) = 0;
    /// Makes block `blockIndex` available: `begin` is its first byte, `end` the byte after its last valid
    /// one. A block past the end of the source is empty (begin == end).
    virtual void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(int32_t blockIndex) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    /// A name of the source for messages.
    virtual const char* GetPathName() const = 0;
    /// Total bytes of the source.
    virtual uint64_t GetSize() const = 0;
    /// The source's memory; sources that have none log an error and return null.
    virtual void* GetAddressOfMemory();
};
