// MemoryFileData: the shared, reference-counted bytes of an in-memory file, and its three kinds of storage.
#pragma once

#include <cstdint>

#include "Platform/Shell/Semaphore.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

/// Largest size an in-memory file may grow to by writing or resizing (256 GiB): a wild position is refused
/// instead of sizing the file's storage after it.
inline constexpr uint64_t kMaxMemoryFileSize = uint64_t(1) << 38;

/// Bytes of an in-memory file. Starts with one reference; Release frees it under its own label.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemoryLabel label) : m_Label(label) {}

    /// A contiguous view of all bytes (null when empty); the object stays locked until UnlockData.
    virtual bool LockData(void*& view) = 0;
    virtual void UnlockData(void* view) = 0;
    /// Copies up to `size` bytes at `position`; the bytes copied.
    virtual uint64_t ReadData(uint64_t position, uint64_t size, void* destination) = 0;
    /// Copies `size` bytes to `position`; the bytes copied.
    virtual uint64_t WriteData(uint64_t position, uint64_t size, const void* source) = 0;
    virtual void SetDataSize(uint64_t size) = 0;
    virtual uint64_t GetDataSize() = 0;

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    /// Drops one reference under the object's own label.
    void Release() { ThreadSharedObject::Release(m_Label); }

protected:
    /// False (logged) when a write of `size` bytes at `position` would end past kMaxMemoryFileSize.
    static bool IsWriteInRange(uint64_t position, uint64_t size);

    MemoryLabel m_Label;
};

/// Fixed-size blocks allocated on first write, for files that grow: growth never copies written bytes.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockData(void*& view) override;
    void UnlockData(void* view) override;
    uint64_t ReadData(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteData(uint64_t position, uint64_t size, const void* source) override;
    /// Frees the blocks past the new end; the kept tail of the last block is zeroed so that growing the
    /// file again never shows bytes from before the cut.
    void SetDataSize(uint64_t size) override;
    uint64_t GetDataSize() override;

private:
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Size = 0;
    Mutex m_Mutex;
};

/// One contiguous buffer, owned or borrowed from the caller. A borrowed buffer never grows by writing.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    /// With a buffer and a size the data borrows it (owning it from then on with `takeOwnership`: it must
    /// then have been allocated under `label`). With no buffer, `size` bytes of room are reserved.
    SingleBlockMemoryFileData(MemoryLabel label, void* buffer, uint64_t size, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    bool LockData(void*& view) override;
    void UnlockData(void* view) override;
    uint64_t ReadData(uint64_t position, uint64_t size, void* destination) override;
    uint64_t WriteData(uint64_t position, uint64_t size, const void* source) override;
    /// New bytes read as zero. Growing a borrowed buffer past its room turns it into an owned copy.
    void SetDataSize(uint64_t size) override;
    uint64_t GetDataSize() override;

private:
    /// Makes room for `capacity` bytes in an owned buffer; false when the allocation failed.
    bool Reserve(uint64_t capacity);

    uint8_t* m_Bytes = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Capacity = 0;
    bool m_Owned = true;
    Mutex m_Mutex;
};

/// A bounded stream from one writer thread to one reader thread. Consumed blocks are recycled; with writer
/// blocking on, the writer waits while more than 7 blocks of unread data are held.
class RingBufferMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kMaxHeldBlocks = 7;

    RingBufferMemoryFileData(MemoryLabel label, uint64_t blockSize);
    /// Wakes a waiting writer and frees every block.
    ~RingBufferMemoryFileData() override;

    /// Not contiguous: false.
    bool LockData(void*& view) override;
    void UnlockData(void*) override {}
    /// Reads at a stream position; 0 when it was already discarded.
    uint64_t ReadData(uint64_t position, uint64_t size, void* destination) override;
    /// Appends at the end of the stream (a position elsewhere writes nothing); may wait for the reader.
    uint64_t WriteData(uint64_t position, uint64_t size, const void* source) override;
    void SetDataSize(uint64_t) override {}
    /// Discarded plus held bytes.
    uint64_t GetDataSize() override;

    /// Off: the writer never waits (a waiting writer wakes). On: the writer waits while the buffer is full.
    void SetWriterBlocking(bool blocking);
    /// Recycles the whole blocks that end before `position` and wakes a waiting writer.
    void DiscardBefore(uint64_t position);
    /// The writer is waiting for the reader (diagnostics: a full buffer must stop its writer).
    bool IsWriterWaiting();

private:
    /// The room at stream position `position` (appending a block when needed); null when there is none.
    uint8_t* GetWriteWindow(uint64_t position, uint64_t& windowSize);

    uint64_t m_Discarded = 0;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_SpareBlocks;
    uint64_t m_Available = 0;
    uint64_t m_BlockSize;
    Mutex m_Mutex;
    bool m_Closed = false;
    bool m_NoWait = true;
    bool m_WriterWaiting = false;
    Semaphore m_WriterSemaphore;
};
