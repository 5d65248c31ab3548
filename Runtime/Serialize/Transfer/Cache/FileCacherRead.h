// FileCacherRead: a file read as a block source through two blocks the asynchronous read manager fills,
// one being read while the next is prefetched.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/AsyncRead/AsyncReadCommand.h"
#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    /// The path is made absolute; the file size is queried once here.
    FileCacherRead(const char* path, uint64_t blockSize);
    /// Waits for the block reads, frees the blocks and closes the manager's cached file of the path.
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    /// Reads straight into `destination` and waits. Bytes past the end of the file read as zeros; a failed
    /// read is reported as a corrupted file and gives zeros.
    void ReadRange(void* destination, uint64_t position, uint64_t size) override;
    /// Takes the block from a slot (reading it there if needed), prefetches the next block into the other
    /// slot and waits for the taken one. A failed read is reported once and its block reads as zeros.
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override;
    void UnlockBlock(int32_t blockIndex) override;
    uint64_t GetBlockSize() const override { return m_BlockSize; }
    const char* GetPathName() const override { return m_Path.c_str(); }
    uint64_t GetSize() const override { return m_FileSize; }

protected:
    static constexpr int kSlotCount = 2;

    struct BlockSlot
    {
        uint8_t* buffer = nullptr;
        int32_t blockIndex = -1;
        int32_t locked = 0;
        /// The outcome of the slot's last read has been looked at.
        bool checked = true;
    };

    bool IsPending(int slot) const { return m_Commands[slot].GetStatus() == kAsyncReadQueued; }
    /// Starts reading block `blockIndex` into `slot`; false (nothing started) past the end of the file.
    bool StartRead(int slot, int32_t blockIndex);

    uint64_t m_BlockSize;
    uint64_t m_FileSize = 0;
    LabelledString m_Path;
    BlockSlot m_Slots[kSlotCount];
    /// One command per slot and one for ReadRange.
    AsyncReadCommand m_Commands[kSlotCount + 1];
};
