/*
 * Reads a file in blocks through asynchronous requests, with two buffers so that the next block
 * can load while the current one is used. LockBlock finds or requests the block, starts the
 * read-ahead and then waits; ReadRange uses a third command and writes straight into the caller's
 * memory. Data that could not be read is delivered as zeros with an error logged. Locking a block
 * may refill the buffer of one locked earlier, so a caller unlocks one before it locks the next,
 * as CachedReader does.
 */
#include "Runtime/Serialize/Transfer/Cache/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/Transfer/Cache/CorruptionReport.h"

namespace
{
// What a block past the end of the file (or of an unusable cacher) is locked as.
alignas(16) uint8_t g_EmptyBlock[16];
constexpr int kRangeCommand = 2;
} // namespace

FileCacherRead::FileCacherRead(const char* path, uint64_t blockSize) : m_BlockSize(blockSize)
{
    m_Path = MakeAbsolutePath(path != nullptr ? path : "");
    FileEntry entry;
    if (entry.Set(m_Path.c_str()))
        m_FileSize = entry.Size();
    for (AsyncReadCommand& command : m_Commands)
        command.path = m_Path;
    if (m_BlockSize == 0)
    {
        ErrorString(FormatString("The file '%s' cannot be read in blocks of 0 bytes", m_Path.c_str()));
        return;
    }
    for (BlockSlot& slot : m_Slots)
        slot.buffer = static_cast<uint8_t*>(AllocateLabelled(m_BlockSize, 16, kMemFile, kAllocateOptionNone, "", __LINE__));
}

FileCacherRead::~FileCacherRead()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // A read in flight still writes into the buffer, so it has to end before the memory is
        // freed.
        AsyncReadManager::WaitDone(m_Commands[slot]);
        FreeLabelled(m_Slots[slot].buffer, kMemFile);
    }
    AsyncReadManager::CloseCachedFile(m_Path.c_str());
}

bool FileCacherRead::StartRead(int slot, int32_t blockIndex)
{
    const uint64_t offset = uint64_t(blockIndex) * m_BlockSize;
    // A refusal leaves the slot as it was. With 256-byte blocks and a file of 1000 bytes, block 3
    // starts at 768 and gets 232 bytes; block 4 would start at 1024 and is refused.
    if (blockIndex < 0 || offset >= m_FileSize || m_Slots[slot].buffer == nullptr)
        return false;
    AsyncReadCommand& command = m_Commands[slot];
    command.buffer = m_Slots[slot].buffer;
    command.size = std::min(m_BlockSize, m_FileSize - offset);
    command.offset = offset;
    command.kind = kAsyncReadFile;
    m_Slots[slot].blockIndex = blockIndex;
    m_Slots[slot].checked = false;
    AsyncReadManager::Request(command);
    return true;
}

void FileCacherRead::LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end)
{
    begin = end = g_EmptyBlock;
    if (blockIndex < 0 || m_Slots[0].buffer == nullptr || m_Slots[1].buffer == nullptr)
        return;

    // From idle slots, locking block 0 fills slot 1 and reads block 1 ahead into slot 0; locking
    // block 1 then finds slot 0 and sends block 2 to slot 1.
    int chosen = -1;
    for (int slot = 0; slot < kSlotCount && chosen < 0; ++slot)
        if (m_Slots[slot].blockIndex == blockIndex)
            chosen = slot;
    if (chosen < 0)
    {
        if (!IsPending(1))
            chosen = 1;
        else if (!IsPending(0))
            chosen = 0;
        else
        {
            AsyncReadManager::WaitDone(m_Commands[0]);
            chosen = 0;
        }
        if (!StartRead(chosen, blockIndex))
        {
            // Past the end of the file: the slot no longer holds what its buffer says.
            m_Slots[chosen].blockIndex = -1;
            return;
        }
    }

    const int other = 1 - chosen;
    // Requested before the wait below, so the two reads can overlap. Past the file's end StartRead
    // refuses and the other slot keeps its block.
    if (!IsPending(other) && m_Slots[other].blockIndex != blockIndex + 1)
        StartRead(other, blockIndex + 1);

    AsyncReadCommand& command = m_Commands[chosen];
    BlockSlot& slot = m_Slots[chosen];
    AsyncReadManager::WaitDone(command);
    // StartRead clears the mark, so the status of a read is examined once and a failure reported
    // once, however often the block is locked.
    if (!slot.checked)
    {
        slot.checked = true;
        if (command.GetStatus() != kAsyncReadDone)
        {
            // Never hand out what the buffer held before: a block that could not be read is zeros.
            ReportCorruptedFile(m_Path.c_str());
            std::memset(slot.buffer, 0, command.size);
        }
    }
    slot.locked = 1;
    begin = slot.buffer;
    end = slot.buffer + command.size;
}

void FileCacherRead::UnlockBlock(int32_t blockIndex)
{
    for (BlockSlot& slot : m_Slots)
    {
        // Empty blocks were not marked locked, so unlocking one changes nothing.
        if (slot.blockIndex == blockIndex && slot.locked)
        {
            slot.locked = 0;
            return;
        }
    }
}

void FileCacherRead::ReadRange(void* destination, uint64_t position, uint64_t size)
{
    if (size == 0)
        return;
    if (destination == nullptr)
    {
        ErrorString(FormatString("A read of '%s' has no destination", m_Path.c_str()));
        return;
    }
    // The test keeps the subtraction from wrapping. With 1000 bytes in the file, position 900 and
    // size 300, 100 bytes are read and 200 zeroed.
    const uint64_t inFile = position < m_FileSize ? std::min(size, m_FileSize - position) : 0;
    if (inFile < size)
        LogMessageWithContext("m_FileSize - position < size", 0, "", __LINE__,
                              kLogModeDontPreprocessCondition | kLogModeFatal | kLogModeError, 0, 0, 0);
    uint8_t* out = static_cast<uint8_t*>(destination);
    std::memset(out + inFile, 0, size - inFile);
    if (inFile == 0)
        return;

    // A command of its own leaves both slots alone, so a block the caller has locked stays usable
    // during the call.
    AsyncReadCommand& command = m_Commands[kRangeCommand];
    command.buffer = out;
    command.size = inFile;
    command.offset = position;
    command.kind = kAsyncReadFile;
    AsyncReadManager::Request(command);
    AsyncReadManager::WaitDone(command);
    if (command.GetStatus() != kAsyncReadDone)
    {
        ReportCorruptedFile(m_Path.c_str());
        std::memset(out, 0, inFile);
    }
}
