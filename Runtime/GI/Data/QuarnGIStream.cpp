/*
 * Gives the GI readers sequential access to a file through positioned reads and one page buffer.
 * m_Position is the logical place in the file; the buffer holds m_PageLength valid bytes that
 * start at file offset m_PageStart. Read and Write move the position only when the whole request
 * succeeds, and a failure clears m_Ok, which nothing here sets again.
 */
#include "Runtime/GI/Data/QuarnGIStream.h"

#include <cstring>

#include "Runtime/Files/FileAccessor.h"

QuarnGIStream::QuarnGIStream(FileAccessor& accessor) : m_Accessor(&accessor), m_FileSize(accessor.Size())
{
}

uint64_t QuarnGIStream::GetBytesLeft() const
{
    // SetPosition accepts positions past the end; without the test the unsigned subtraction would
    // wrap to a huge count.
    return m_Position < m_FileSize ? m_FileSize - m_Position : 0;
}

size_t QuarnGIStream::Read(void* destination, size_t elementSize, size_t count)
{
    if (elementSize != 0 && count > UINT64_MAX / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t n = uint64_t(elementSize) * count;
    if (n == 0)
        return 0;
    const auto cached = [&] {
        return m_Position >= m_PageStart && m_Position - m_PageStart <= m_PageLength &&
               n <= m_PageLength - (m_Position - m_PageStart);
    };
    if (!cached())
    {
        // The mask works because the page size is a power of two: position 5000 gives page 4096.
        const uint64_t page = m_Position & ~(kPageSize - 1);
        // A 4-byte read at 4090 ends at 4094 and loads page 0; a 10-byte read there would end at
        // 4100, so it skips the buffer.
        if (n <= kPageSize && m_Position + n <= page + kPageSize)
        {
            uint64_t delivered = 0;
            if (!m_Accessor->ReadAt(page, kPageSize, m_Page, delivered))
            {
                // The failed read may have overwritten part of the buffer, so its contents no
                // longer count.
                m_PageLength = 0;
                m_Ok = false;
                return 0;
            }
            m_PageStart = page;
            m_PageLength = delivered;
        }
    }
    // Tested again because the last page of a file can be short: the request may still reach past
    // the bytes delivered, and then the direct read below decides.
    if (cached())
    {
        std::memcpy(destination, m_Page + (m_Position - m_PageStart), size_t(n));
        m_Position += n;
        return count;
    }
    uint64_t delivered = 0;
    if (m_Accessor->ReadAt(m_Position, n, destination, delivered) && delivered == n)
    {
        m_Position += n;
        return count;
    }
    m_Ok = false;
    // Counts whole elements only. The division is valid because an element size of 0 makes n 0 and
    // returned early.
    return size_t(delivered / elementSize);
}

size_t QuarnGIStream::Write(const void* source, size_t elementSize, size_t count)
{
    if (elementSize != 0 && count > UINT64_MAX / elementSize)
    {
        m_Ok = false;
        return 0;
    }
    const uint64_t n = uint64_t(elementSize) * count;
    // The third test keeps the buffered bytes contiguous: a write beyond their end would leave a
    // gap of unset bytes inside the page. With 4000 bytes buffered from offset 0, a 200-byte write
    // would end at 4200, so the 4000 go out first and the buffer restarts at 4000.
    if (m_Position < m_PageStart || m_Position + n > m_PageStart + kPageSize ||
        m_Position > m_PageStart + m_PageLength)
    {
        uint64_t written = 0;
        if (m_PageLength != 0 &&
            (!m_Accessor->WriteAt(m_PageStart, m_PageLength, m_Page, written) || written != m_PageLength))
        {
            m_Ok = false;
            return 0;
        }
        m_PageLength = 0;
        m_PageStart = m_Position;
    }
    if (m_Position + n <= m_PageStart + kPageSize)
    {
        std::memcpy(m_Page + (m_Position - m_PageStart), source, size_t(n));
        const uint64_t end = m_Position + n - m_PageStart;
        m_PageLength = end > m_PageLength ? end : m_PageLength;
        m_Position += n;
        return count;
    }
    uint64_t written = 0;
    if (m_Accessor->WriteAt(m_Position, n, source, written) && written == n)
    {
        m_Position += n;
        return count;
    }
    m_Ok = false;
    return 0;
}
