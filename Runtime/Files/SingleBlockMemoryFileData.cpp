// SingleBlockMemoryFileData: in-memory file bytes in one contiguous buffer, owned or borrowed.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/MemoryFileData.h"

// With a buffer, the bytes are used in place and all of them count as file content; with only a
// size, room is reserved and m_Size is not raised. An owned buffer is later freed under m_Label,
// so it must have been allocated that way.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* buffer, uint64_t size, bool takeOwnership)
    : MemoryFileData(label)
{
    if (buffer != nullptr && size != 0)
    {
        m_Bytes = static_cast<uint8_t*>(buffer);
        m_Size = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (buffer == nullptr && size != 0)
    {
        Reserve(size);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        FreeLabelled(m_Bytes, m_Label);
}

// Takes no lock itself: WriteData and SetDataSize call it with m_Mutex held. A borrowed buffer is
// replaced by an owned copy even when it is already large enough.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity && m_Owned)
        return true;
    if (capacity > kMaxMemoryFileSize)
    {
        ErrorString("Memory file: a size past 256 GiB is refused");
        return false;
    }
    const uint64_t newCapacity = std::max(capacity, m_Capacity);
    uint8_t* bytes = static_cast<uint8_t*>(
        AllocateLabelled(size_t(newCapacity), 16, m_Label, kAllocateOptionMayFail, "", __LINE__));
    // The old buffer is still untouched at this point, so a failed allocation leaves the file as
    // it was.
    if (bytes == nullptr)
    {
        ErrorString("Memory file: could not allocate room for the file's bytes");
        return false;
    }
    if (m_Size != 0)
        std::memcpy(bytes, m_Bytes, size_t(m_Size));
    if (m_Owned && m_Bytes != nullptr)
        FreeLabelled(m_Bytes, m_Label);
    m_Bytes = bytes;
    m_Capacity = newCapacity;
    m_Owned = true;
    return true;
}

uint64_t SingleBlockMemoryFileData::ReadData(uint64_t position, uint64_t size, void* destination)
{
    AutoLock lock(m_Mutex);
    if (position >= m_Size || destination == nullptr)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    std::memcpy(destination, m_Bytes + position, size_t(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::WriteData(uint64_t position, uint64_t size, const void* source)
{
    AutoLock lock(m_Mutex);
    if (size == 0 || source == nullptr)
        return 0;
    if (!IsWriteInRange(position, size))
        return 0;
    uint64_t count = size;
    // A borrowed buffer is not grown here but clips the write: 10 bytes at 95 of 100 store 5. An
    // owned one grows to at least double, within the limit, so the same write reserves 200 and
    // repeated appends seldom copy.
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        count = std::min(size, m_Capacity - position);
    }
    else if (position + size > m_Capacity && !Reserve(std::min(std::max(m_Capacity * 2, position + size), kMaxMemoryFileSize)))
    {
        return 0;
    }
    // Bytes between the old end and the write read as zero.
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(position - m_Size));
    std::memcpy(m_Bytes + position, source, size_t(count));
    m_Size = std::max(m_Size, position + count);
    return count;
}

void SingleBlockMemoryFileData::SetDataSize(uint64_t size)
{
    if (size > kMaxMemoryFileSize)
    {
        ErrorString("Memory file: a size past 256 GiB is refused");
        return;
    }
    AutoLock lock(m_Mutex);
    // Unlike WriteData, this moves a borrowed buffer's bytes to an owned one when the size passes
    // its capacity. Shrinking keeps the buffer.
    if (size > m_Capacity && !Reserve(size))
        return;
    if (size > m_Size)
        std::memset(m_Bytes + m_Size, 0, size_t(size - m_Size));
    m_Size = size;
}

uint64_t SingleBlockMemoryFileData::GetDataSize()
{
    AutoLock lock(m_Mutex);
    return m_Size;
}

// Returns with m_Mutex still held, so it must be paired with UnlockData, even when an empty file
// gives a null view. Later growth may free the buffer, so the view ends with the lock.
bool SingleBlockMemoryFileData::LockData(void*& view)
{
    m_Mutex.Lock();
    view = m_Size != 0 ? m_Bytes : nullptr;
    return true;
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Mutex.Unlock();
}
