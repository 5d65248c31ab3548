// Glimmer::IStream: the stream interface through which the Glimmer GI kit reads and writes its data blocks; the
// engine implements it over its files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Glimmer
{
class IStream
{
public:
    virtual ~IStream() = default;
    /// Writes `count` elements of `elementSize` bytes; the count written.
    virtual size_t Write(const void* source, size_t elementSize, size_t count) = 0;
    /// Reads `count` elements of `elementSize` bytes; the count of whole elements read.
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
    /// Bytes between the position and the end of the data: readers refuse counts that would run past it.
    virtual uint64_t GetBytesLeft() const = 0;
};
} // namespace Glimmer
