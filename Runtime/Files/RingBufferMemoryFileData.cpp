// RingBufferMemoryFileData: a bounded single-writer, single-reader byte stream over recycled blocks.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/MemoryFileData.h"

// Passes bytes from one writer to one reader through a queue of blocks addressed by absolute
// stream position. m_Discarded is the position of the first byte in m_Blocks[0] and m_Available
// counts the bytes held from there, so their sum is the end of the stream. WriteData gets room
// from GetWriteWindow, copies into it, then publishes the bytes by raising m_Available. ReadData
// copies without consuming; the reader gives room back through DiscardBefore, which recycles
// blocks and wakes a writer waiting at the limit.
RingBufferMemoryFileData::RingBufferMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_Blocks(label), m_SpareBlocks(label), m_BlockSize(blockSize != 0 ? blockSize : 65536)
{
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    {
        AutoLock lock(m_Mutex);
        m_Closed = true;
        m_NoWait = true;
    }
    m_WriterSemaphore.Signal();
    for (uint8_t* block : m_Blocks)
        FreeLabelled(block, m_Label);
    // A block sits in either m_Blocks or m_SpareBlocks, not in both, so the two loops free it
    // once.
    for (uint8_t* block : m_SpareBlocks)
        FreeLabelled(block, m_Label);
}

bool RingBufferMemoryFileData::LockData(void*& view)
{
    // The mutex is not taken here, so this refusal needs no UnlockData.
    view = nullptr;
    return false;
}

uint64_t RingBufferMemoryFileData::GetDataSize()
{
    AutoLock lock(m_Mutex);
    // Counts everything written so far, including what was discarded: 131072 bytes discarded and
    // 100 held give 131172.
    return m_Discarded + m_Available;
}

uint8_t* RingBufferMemoryFileData::GetWriteWindow(uint64_t position, uint64_t& windowSize)
{
    windowSize = 0;
    m_Mutex.Lock();
    // The limit is tested before a window is handed out and with >, so a writer with exactly
    // kMaxHeldBlocks full blocks held still gets one more. The loop tests again after waking
    // because a signal may be left over from an earlier discard.
    while (!m_NoWait && m_Available > kMaxHeldBlocks * m_BlockSize)
    {
        m_WriterWaiting = true;
        // The reader needs the mutex in DiscardBefore to make room, so it cannot be held while
        // sleeping. A signal sent between this unlock and the wait is kept by the semaphore.
        m_Mutex.Unlock();
        m_WriterSemaphore.WaitForSignal();
        m_Mutex.Lock();
        m_WriterWaiting = false;
    }
    uint8_t* window = nullptr;
    // Only the end of the stream can be written: anything else would corrupt the held count.
    if (position == m_Discarded + m_Available)
    {
        const uint64_t index = (position - m_Discarded) / m_BlockSize;
        const uint64_t offset = (position - m_Discarded) % m_BlockSize;
        // The last block is full, or there is none yet: with 65536-byte blocks and 131072 bytes
        // held in two blocks, index is 2 and a third block is appended.
        if (index == m_Blocks.size())
        {
            uint8_t* block = nullptr;
            if (!m_SpareBlocks.empty())
            {
                block = m_SpareBlocks.back();
                m_SpareBlocks.pop_back();
            }
            else
            {
                block = static_cast<uint8_t*>(
                    AllocateLabelled(size_t(m_BlockSize), 16, m_Label, kAllocateOptionNone, "", __LINE__));
            }
            if (block != nullptr && !m_Blocks.push_back(block))
            {
                // The block is in neither list at this point, so it would leak if not freed here.
                // The window then stays null, which ends the write in WriteData.
                FreeLabelled(block, m_Label);
                block = nullptr;
            }
        }
        if (index < m_Blocks.size())
        {
            // The window outlives the lock: DiscardBefore shifts the pointers in the table but
            // leaves the blocks where they are, and it recycles only full ones, which this one is
            // not.
            window = m_Blocks[index] + offset;
            windowSize = m_BlockSize - offset;
        }
    }
    else if (position > m_Discarded + m_Available)
    {
        ErrorString(FormatString("Memory stream: write at %llu past the end of the stream at %llu is refused",
                                 (unsigned long long)position, (unsigned long long)(m_Discarded + m_Available)));
    }
    m_Mutex.Unlock();
    return window;
}

uint64_t RingBufferMemoryFileData::WriteData(uint64_t position, uint64_t size, const void* source)
{
    if (source == nullptr)
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    while (written < size)
    {
        uint64_t windowSize = 0;
        uint8_t* window = GetWriteWindow(position + written, windowSize);
        if (window == nullptr || windowSize == 0)
            break;
        const uint64_t piece = std::min(windowSize, size - written);
        // The reader never reads past the held count, so the copy needs no lock.
        std::memcpy(window, in + written, size_t(piece));
        written += piece;
        // Raising the count before the copy would let ReadData hand out bytes that are not there
        // yet.
        AutoLock lock(m_Mutex);
        m_Available += piece;
    }
    return written;
}

uint64_t RingBufferMemoryFileData::ReadData(uint64_t position, uint64_t size, void* destination)
{
    if (destination == nullptr || size == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    AutoLock lock(m_Mutex);
    while (copied < size)
    {
        const uint64_t next = position + copied;
        // A position already discarded or not yet written ends the read with a short count; the
        // reader does not wait for data.
        if (next < m_Discarded || next >= m_Discarded + m_Available)
            break;
        const uint64_t index = (next - m_Discarded) / m_BlockSize;
        const uint64_t offset = (next - m_Discarded) % m_BlockSize;
        if (index >= m_Blocks.size())
            break;
        // With 65536-byte blocks and 70000 bytes held from position 0, reading 10000 at 60000
        // takes 5536 bytes up to the block's end, then 4464 from the next block.
        const uint64_t piece =
            std::min({m_BlockSize - offset, m_Discarded + m_Available - next, size - copied});
        std::memcpy(out + copied, m_Blocks[index] + offset, size_t(piece));
        copied += piece;
    }
    return copied;
}

void RingBufferMemoryFileData::DiscardBefore(uint64_t position)
{
    bool discarded = false;
    bool wake = false;
    {
        AutoLock lock(m_Mutex);
        // Only whole blocks already written can go: the writer may still be filling the last one.
        while (!m_Blocks.empty() && m_Available >= m_BlockSize && m_Discarded + m_BlockSize < position)
        {
            // The comparison with position is strict: with 65536-byte blocks, position 65536 keeps
            // the first block and 65537 recycles it.
            uint8_t* block = m_Blocks.front();
            std::memmove(m_Blocks.begin(), m_Blocks.begin() + 1, (m_Blocks.size() - 1) * sizeof(uint8_t*));
            m_Blocks.pop_back();
            if (!m_SpareBlocks.push_back(block))
                FreeLabelled(block, m_Label);
            // Both counters move by one block, so their sum, the only position GetWriteWindow
            // accepts, does not change under the writer.
            m_Discarded += m_BlockSize;
            m_Available -= m_BlockSize;
            discarded = true;
        }
        wake = discarded && !m_NoWait;
    }
    if (wake)
        m_WriterSemaphore.Signal();
}

bool RingBufferMemoryFileData::IsWriterWaiting()
{
    AutoLock lock(m_Mutex);
    return m_WriterWaiting;
}

void RingBufferMemoryFileData::SetWriterBlocking(bool blocking)
{
    if (!blocking)
    {
        {
            AutoLock lock(m_Mutex);
            // The flag has to be set before the signal, or a woken writer would find the limit
            // still in force and sleep again.
            m_NoWait = true;
        }
        m_WriterSemaphore.Signal();
        return;
    }
    AutoLock lock(m_Mutex);
    // Drops signals left from the non-blocking period, which would only wake the writer for
    // nothing.
    m_WriterSemaphore.Reset();
    if (!m_Closed)
        m_NoWait = false;
}
