// QuarnGIStream: the GI kit's stream over an open file, with a 4096-byte page cache that turns the readers'
// small reads into one file read per page while blocks that cross a page go straight to their destination.
#pragma once

#include <cstdint>

#include "Platform/GIKit/Streams/GlimmerStream.h"

class FileAccessor;

class QuarnGIStream : public Glimmer::IStream
{
public:
    static constexpr uint64_t kPageSize = 4096;

    /// Over `accessor` (open; not owned) for the time of one read. Pending written bytes are not written out on
    /// destruction: the engine never writes GI data.
    explicit QuarnGIStream(FileAccessor& accessor);
    ~QuarnGIStream() override = default;

    size_t Write(const void* source, size_t elementSize, size_t count) override;
    size_t Read(void* destination, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const override { return m_Position; }
    /// Stores the position; the page and the flags stay.
    bool SetPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsEof() const override { return false; }
    bool IsOk() const override { return m_Ok; }
    uint64_t GetBytesLeft() const override;

    uint64_t GetPageStart() const { return m_PageStart; }
    uint64_t GetPageLength() const { return m_PageLength; }

private:
    FileAccessor* m_Accessor;
    bool m_Ok = true;
    uint64_t m_Position = 0;
    uint64_t m_PageStart = 0;
    uint64_t m_PageLength = 0;
    uint64_t m_FileSize;
    uint8_t m_Page[kPageSize];
};
