// MemoryFile: reads, writes, seeks and resizing over a MemoryFileData; entries over a caller's buffer.
#include "Runtime/Files/MemoryFile.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileTypes.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFileData.h"

// Gives one open handle its own position and mode over bytes that other handles may share. The
// constructor takes a reference and Close gives it back; after that reads, writes, seeks and
// resizing fail. Transfers at a given position also move the current one, which the sequential
// calls build on.
MemoryFile::MemoryFile(MemoryLabel label, MemoryFileData* data, int mode) : m_Data(data), m_Mode(mode)
{
    if (m_Data != nullptr)
        m_Data->AddRef();
    else
        m_Data = QUARN_NEW(MultiBlocksMemoryFileData, label)(label, MultiBlocksMemoryFileData::kDefaultBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Data != nullptr)
    {
        m_Data->Release();
        // Clearing the pointer lets Close run twice: the destructor calls it again after an
        // explicit one.
        m_Data = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t& bytesRead)
{
    bytesRead = 0;
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    // This early return leaves m_Position untouched, so a read past the end does not move it.
    if (position >= m_Data->GetDataSize())
        return true;
    bytesRead = m_Data->ReadData(position, size, buffer);
    m_Position = position + bytesRead;
    return true;
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t& bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t& bytesWritten)
{
    bytesWritten = 0;
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    bytesWritten = m_Data->WriteData(position, size, data);
    m_Position = position + bytesWritten;
    return true;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t& bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, int origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->GetDataSize();
    uint64_t target;
    if (origin == kSeekEnd)
    {
        if (offset < 0 || uint64_t(offset) > size)
            return false;
        target = size - uint64_t(offset);
    }
    else if (origin == kSeekCurrent)
    {
        // -(offset + 1) + 1 gets the magnitude without negating INT64_MIN, which would overflow:
        // -5 gives 4, then 5. Forward, the room is size minus position: with size 100 and position
        // 90, offset 10 passes and 11 fails. std::min keeps the room at 0 when the file was shrunk
        // below the position.
        if (offset < 0 ? uint64_t(-(offset + 1)) + 1 > m_Position : uint64_t(offset) > size - std::min(size, m_Position))
            return false;
        target = offset < 0 ? m_Position - (uint64_t(-(offset + 1)) + 1) : m_Position + uint64_t(offset);
    }
    else
    {
        if (offset < 0)
            return false;
        target = uint64_t(offset);
    }
    // A step back can still land past the end after shrinking: position 90, size 50, offset -10
    // gives 80 and fails.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetSize(uint64_t size)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    m_Data->SetDataSize(size);
    return true;
}

uint64_t MemoryFile::Size()
{
    return m_Data != nullptr ? m_Data->GetDataSize() : 0;
}

FileEntry CreateMemoryFileEntry(MemoryLabel label, int mode, void* buffer, uint64_t size, bool takeOwnership)
{
    SingleBlockMemoryFileData* data = QUARN_NEW(SingleBlockMemoryFileData, label)(label, buffer, size, takeOwnership);
    MemoryFile* file = QUARN_NEW(MemoryFile, label)(label, data, mode);
    data->Release(); // the file holds the only reference now
    return IFileAdapter::CreateEntry(label, file, true);
}
