// ArchiveReadFile: node-relative reads and seeks through the archive reader.
#include "Runtime/Files/Archive/ArchiveReadFile.h"

#include <algorithm>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileTypes.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* storage, const ArchiveNode* node)
    : m_Storage(storage), m_Node(node)
{
    if (m_Storage == nullptr || m_Node == nullptr)
    {
        m_Storage = nullptr;
        return;
    }
    m_Storage->AddRef();
    if (!m_Storage->OpenFile())
    {
        m_Storage->Release(kMemFile);
        m_Storage = nullptr;
    }
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    if (m_Storage != nullptr)
    {
        m_Storage->CloseFile();
        m_Storage->Release(kMemFile);
        m_Storage = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Storage == nullptr || position > m_Node->size)
        return false;
    const uint64_t count = std::min(size, m_Node->size - position);
    if (count == 0)
    {
        m_Position = position;
        return true;
    }
    const bool ok = m_Storage->Read(m_Node->offset + position, count, buffer, bytesRead);
    m_Position = ok ? position + bytesRead : position;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, int origin)
{
    const uint64_t size = m_Node != nullptr ? m_Node->size : 0;
    uint64_t target;
    if (origin == kSeekEnd)
    {
        if (offset < 0 || uint64_t(offset) > size)
            return false;
        target = size - uint64_t(offset);
    }
    else
    {
        const uint64_t base = origin == kSeekCurrent ? m_Position : 0;
        if (offset < 0 && uint64_t(-(offset + 1)) + 1 > base)
            return false;
        target = base + uint64_t(offset);
    }
    if (target >= size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::Size()
{
    return m_Node != nullptr ? m_Node->size : 0;
}
