// ArchiveReadStream: bounded reads with a small read-ahead for the file form.
#include "Runtime/Files/Archive/ArchiveReadStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Files/FileAccessor.h"

ArchiveReadStream::ArchiveReadStream(const void* data, size_t size)
    : m_Memory(static_cast<const uint8_t*>(data)), m_End(data != nullptr ? size : 0)
{
}

ArchiveReadStream::ArchiveReadStream(FileAccessor& file, uint64_t position, uint64_t end)
    : m_File(&file), m_Position(position), m_End(std::max(position, end))
{
}

bool ArchiveReadStream::Fill()
{
    uint64_t want = std::min<uint64_t>(sizeof(m_Buffer), m_End - m_Position);
    uint64_t got = 0;
    if (!m_File->ReadAt(m_Position, want, m_Buffer, got) || got == 0 || got > want)
    {
        m_IOError = true;
        m_BufferSize = 0;
        return false;
    }
    m_BufferStart = m_Position;
    m_BufferSize = size_t(got);
    return true;
}

bool ArchiveReadStream::ReadBytes(void* out, size_t size)
{
    if (size > Remaining())
        return false;
    uint8_t* target = static_cast<uint8_t*>(out);
    if (m_Memory != nullptr)
    {
        if (size != 0)
            std::memcpy(target, m_Memory + m_Position, size);
        m_Position += size;
        return true;
    }
    while (size != 0)
    {
        if (m_Position < m_BufferStart || m_Position >= m_BufferStart + m_BufferSize)
        {
            // Large reads go straight to the file.
            if (size >= sizeof(m_Buffer))
            {
                uint64_t got = 0;
                if (!m_File->ReadAt(m_Position, size, target, got) || got != size)
                {
                    m_IOError = true;
                    return false;
                }
                m_Position += size;
                return true;
            }
            if (!Fill())
                return false;
        }
        size_t offset = size_t(m_Position - m_BufferStart);
        size_t chunk = std::min(size, m_BufferSize - offset);
        std::memcpy(target, m_Buffer + offset, chunk);
        target += chunk;
        size -= chunk;
        m_Position += chunk;
    }
    return true;
}

bool ArchiveReadStream::Skip(uint64_t size)
{
    if (size > Remaining())
        return false;
    m_Position += size;
    return true;
}

bool ArchiveReadStream::Seek(uint64_t position)
{
    if (position > m_End)
        return false;
    m_Position = position;
    return true;
}

bool ArchiveReadStream::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    value = uint16_t(bytes[0] << 8 | bytes[1]);
    return true;
}

bool ArchiveReadStream::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

bool ArchiveReadStream::ReadU64(uint64_t& value)
{
    uint32_t high = 0, low = 0;
    if (!ReadU32(high) || !ReadU32(low))
        return false;
    value = uint64_t(high) << 32 | low;
    return true;
}

bool ArchiveReadStream::ReadString(LabelledString& value, size_t maxLength)
{
    value.clear();
    for (;;)
    {
        char c = 0;
        if (!ReadBytes(&c, 1))
            return false;
        if (c == '\0')
            return true;
        if (value.size() >= maxLength)
            return false;
        value.push_back(c);
    }
}
