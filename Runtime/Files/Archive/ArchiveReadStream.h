// ArchiveReadStream: bounded big-endian reading of archive tables from memory or from an open file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

class FileAccessor;

/// Never reads past its end. A failed read of the underlying file marks the stream with an I/O error, so
/// callers can tell a damaged file (format error) from one that could not be read.
class ArchiveReadStream
{
public:
    /// Over `size` bytes of memory (not copied).
    ArchiveReadStream(const void* data, size_t size);
    /// Over [position, end) of an open file.
    ArchiveReadStream(FileAccessor& file, uint64_t position, uint64_t end);
    ArchiveReadStream(const ArchiveReadStream&) = delete;
    ArchiveReadStream& operator=(const ArchiveReadStream&) = delete;

    bool ReadBytes(void* out, size_t size);
    bool Skip(uint64_t size);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadU64(uint64_t& value);
    /// A NUL-terminated string of at most `maxLength` characters before the NUL.
    bool ReadString(LabelledString& value, size_t maxLength = 1024);

    uint64_t Position() const { return m_Position; }
    uint64_t End() const { return m_End; }
    uint64_t Remaining() const { return m_End - m_Position; }
    /// Moves to an absolute position not beyond the end.
    bool Seek(uint64_t position);
    bool HadIOError() const { return m_IOError; }

private:
    bool Fill();

    const uint8_t* m_Memory = nullptr;
    FileAccessor* m_File = nullptr;
    uint64_t m_Position = 0;
    uint64_t m_End = 0;
    bool m_IOError = false;
    // Read-ahead of the file form: bytes [m_BufferStart, m_BufferStart + m_BufferSize).
    uint64_t m_BufferStart = 0;
    size_t m_BufferSize = 0;
    uint8_t m_Buffer[4096];
};
