// MultiBlocksMemoryFileData: in-memory file bytes kept in fixed-size blocks allocated on first write.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/MemoryFileData.h"

// Stores a file as a table of separately allocated blocks, with byte p in slot p / m_BlockSize at
// offset p % m_BlockSize. Writes grow the table and fill null slots, while reads treat a null or
// absent slot as zeros, so m_Size can exceed what is allocated. Growing through SetDataSize
// changes only m_Size; shrinking also frees blocks. m_Mutex guards the table and the size, and a
// successful LockData keeps it held until the matching UnlockData.
MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : kDefaultBlockSize), m_Blocks(label)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
    {
        if (block != nullptr)
            FreeLabelled(block, m_Label);
    }
}

uint64_t MultiBlocksMemoryFileData::ReadData(uint64_t position, uint64_t size, void* destination)
{
    AutoLock lock(m_Mutex);
    if (position >= m_Size || destination == nullptr)
        return 0;
    // The test above leaves position below m_Size, so the subtraction cannot wrap. With a size of
    // 100, asking for 50 bytes at 80 gives a count of 20.
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (copied < count)
    {
        const uint64_t piece = std::min(count - copied, m_BlockSize - offset);
        // A block never written (null, or past the slots after a resize) reads as zeros.
        if (index < m_Blocks.size() && m_Blocks[index] != nullptr)
            std::memcpy(out + copied, m_Blocks[index] + offset, piece);
        else
            std::memset(out + copied, 0, piece);
        copied += piece;
        // Only the first piece can start inside a block. With 4096-byte blocks, 200 bytes at 4000
        // are copied as 96 from block 0 and 104 from block 1.
        offset = 0;
        ++index;
    }
    return copied;
}

uint64_t MultiBlocksMemoryFileData::WriteData(uint64_t position, uint64_t size, const void* source)
{
    AutoLock lock(m_Mutex);
    if (size == 0 || source == nullptr)
        return 0;
    if (!IsWriteInRange(position, size))
        return 0;
    // An end on a block boundary gives one slot more than the data fills: 4096 bytes at 0 with
    // 4096-byte blocks make two slots, the second staying null.
    const uint64_t slotsNeeded = (position + size) / m_BlockSize + 1;
    if (slotsNeeded > m_Blocks.size())
    {
        const size_t oldCount = m_Blocks.size();
        // The slot table doubles only when it is full, so truncating and rewriting a file reuses its room.
        // reserve refuses (and logs) impossible sizes, so a wild position cannot allocate without bound.
        if (slotsNeeded > m_Blocks.capacity() &&
            !m_Blocks.reserve(size_t(std::max(slotsNeeded, uint64_t(m_Blocks.size()) * 2))))
            return 0;
        if (!m_Blocks.resize_uninitialized(size_t(slotsNeeded)))
            return 0;
        // The new slots hold garbage until this fill, and a garbage pointer would pass for an
        // allocated block in reads, writes and the destructor.
        std::fill(m_Blocks.begin() + oldCount, m_Blocks.end(), nullptr);
    }

    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    uint64_t index = position / m_BlockSize;
    uint64_t offset = position % m_BlockSize;
    while (written < size)
    {
        uint8_t*& block = m_Blocks[index];
        if (block == nullptr)
        {
            block = static_cast<uint8_t*>(AllocateLabelled(m_BlockSize, 16, m_Label, kAllocateOptionNone, "", __LINE__));
            if (block == nullptr)
                break;
            // The write may cover only part of the block, and the bytes around it must read as
            // zeros.
            std::memset(block, 0, m_BlockSize);
        }
        const uint64_t piece = std::min(size - written, m_BlockSize - offset);
        std::memcpy(block + offset, in + written, piece);
        written += piece;
        offset = 0;
        ++index;
    }
    m_Size = std::max(m_Size, position + written);
    return written;
}

void MultiBlocksMemoryFileData::SetDataSize(uint64_t size)
{
    if (size > kMaxMemoryFileSize)
    {
        ErrorString("Memory file: a size past 256 GiB is refused");
        return;
    }
    AutoLock lock(m_Mutex);
    // Rounds up without adding to size first: with 4096-byte blocks, 4097 bytes keep two blocks
    // and 0 bytes keep none.
    const uint64_t keep = size / m_BlockSize + (size % m_BlockSize != 0 ? 1 : 0);
    while (m_Blocks.size() > keep)
    {
        if (m_Blocks.back() != nullptr)
            FreeLabelled(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    // Bytes past the new end in the last kept block must read as zero if the file grows again.
    const uint64_t tail = size % m_BlockSize;
    if (tail != 0 && size < m_Size && keep <= m_Blocks.size() && m_Blocks[keep - 1] != nullptr)
        std::memset(m_Blocks[keep - 1] + tail, 0, m_BlockSize - tail);
    m_Size = size;
}

uint64_t MultiBlocksMemoryFileData::GetDataSize()
{
    AutoLock lock(m_Mutex);
    return m_Size;
}

// On true the mutex stays locked, even for an empty file whose view is null, so UnlockData must
// follow. On false it has already been released.
bool MultiBlocksMemoryFileData::LockData(void*& view)
{
    m_Mutex.Lock();
    view = nullptr;
    if (m_Size == 0)
        return true;
    // A file that fits its first block is exposed in place, so changes made through the view reach
    // the file. Otherwise the view is a contiguous copy, and changes to it are dropped by
    // UnlockData.
    if (m_Size <= m_BlockSize && !m_Blocks.empty() && m_Blocks[0] != nullptr)
    {
        view = m_Blocks[0];
        return true;
    }
    void* buffer = AllocateLabelled(size_t(m_Size), 16, m_Label, kAllocateOptionNone, "", __LINE__);
    if (buffer == nullptr)
    {
        m_Mutex.Unlock();
        return false;
    }
    // ReadData locks m_Mutex again on this thread, so the mutex has to allow re-entry by its
    // owner.
    ReadData(0, m_Size, buffer);
    view = buffer;
    return true;
}

void MultiBlocksMemoryFileData::UnlockData(void* view)
{
    // Block 0 belongs to the file and must survive; a view at another address is the copy LockData
    // allocated.
    if (view != nullptr && (m_Blocks.empty() || view != m_Blocks[0]))
        FreeLabelled(view, m_Label);
    m_Mutex.Unlock();
}
