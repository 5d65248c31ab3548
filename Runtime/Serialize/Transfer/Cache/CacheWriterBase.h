// CacheWriterBase: the abstract block sink a CachedWriter fills.
#pragma once

#include <cstdint>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    /// Writing ended with `size` bytes in total.
    virtual bool FinishWriting(uint64_t size) = 0;
    /// A query nothing calls; sinks answer with a fixed value.
    virtual int32_t GetReservedQuery() const { return 0; }
    /// Makes block `blockIndex` writable: [begin, end) is its memory.
    virtual void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) = 0;
    virtual void UnlockBlock(int32_t blockIndex) = 0;
    virtual uint64_t GetBlockSize() const = 0;
    virtual const char* GetPathName() const = 0;
    virtual uint64_t GetSize() const = 0;
    /// The sink's memory; sinks that have none log an error and return null.
    virtual void* GetAddressOfMemory();
};
