// ThreadedByteStream: a lock-free single-writer, single-reader ring of values and data blocks between two
// threads; also a growable single-thread recording buffer and a read-only view over recorded bytes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class Semaphore;

/// Byte stream carried from one writer to one reader. Both sides must request the same sequence of sizes and
/// alignments: each decides on its own, from those sizes, where it wraps to the buffer's start.
class alignas(64) ThreadedByteStream
{
public:
    /// What the stream is and who owns its buffer.
    enum Mode : uint32_t
    {
        kModeThreaded = 0, ///< ring between two threads; owns its buffer and two semaphores
        kModeReadOnly = 1, ///< caller's bytes, read only; also the empty state
        kModeGrowable = 2, ///< single-thread buffer that grows when the writer needs room
    };

    static constexpr uint32_t kDefaultGrowStep = 8192;
    static constexpr uint32_t kDefaultSpinCount = 10000;
    /// The word that follows every piece of a streamed payload.
    static constexpr uint32_t kStreamingTrailer = 1234;

    /// The empty state: read-only, no buffer.
    ThreadedByteStream();
    /// The empty state, then Create(mode, size).
    ThreadedByteStream(uint32_t mode, uint32_t size);
    ~ThreadedByteStream();
    ThreadedByteStream(const ThreadedByteStream&) = delete;
    ThreadedByteStream& operator=(const ThreadedByteStream&) = delete;

    /// Sets the mode and, for a size above 0, allocates the buffer (64-byte aligned); rewinds every position.
    /// A threaded stream also gets its two semaphores. A stream still in use is destroyed first.
    void Create(uint32_t mode, uint32_t size);
    /// Read-only view over `size` bytes of caller memory; nothing is allocated.
    void CreateReadOnly(const void* data, uint32_t size);
    /// Releases what the stream owns and returns it to the empty state.
    void Destroy();
    /// Rewinds both sides for a new recording, keeping the buffer.
    void ResetGrowable();

    void* GetBuffer() const { return m_Buffer; }
    /// Bytes recorded for a growable stream, else the buffer size.
    uint32_t GetCurrentSize() const { return m_Mode == kModeGrowable ? m_Writer.position : m_BufferSize; }
    /// Largest block worth sending inline; larger payloads go through the streaming form.
    uint32_t GetMaxInlineDataSize() const { return m_BufferSize >> 1; }
    uint32_t GetMode() const { return m_Mode; }
    uint32_t GetBufferSize() const { return m_BufferSize; }
    uint32_t GetGrowStep() const { return m_GrowStep; }
    void SetGrowStep(uint32_t step) { m_GrowStep = step; }
    uint32_t GetSpinCount() const { return m_SpinCount; }
    /// Passes each side spins before it blocks; set before the threads start.
    void SetSpinCount(uint32_t count) { m_SpinCount = count; }
    /// Total seconds each side spent blocked.
    double GetReaderWaitTime() const { return m_ReaderWaitTime.load(std::memory_order_relaxed); }
    double GetWriterWaitTime() const { return m_WriterWaitTime.load(std::memory_order_relaxed); }
    /// Whether the writer has announced that it blocks until the reader releases room.
    bool IsWriterWaiting() const { return m_WriterWaiting.load(std::memory_order_seq_cst) != 0; }

    // Writer side.

    /// Stores a value: 8-byte-aligned types at the write position aligned up to 8, others unaligned.
    /// False (and nothing stored) when the stream cannot take it.
    template <typename T> bool WriteValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied as bytes");
        void* target = ReserveWrite(sizeof(T), ValueAlignment<T>());
        if (target == nullptr)
            return false;
        std::memcpy(target, &value, sizeof(T));
        return true;
    }
    /// Reserves `size` bytes rounded up to 4, aligned when `alignment` exceeds 4, for the caller to fill.
    /// Null, with an error logged, when the request can never be met.
    void* GetWriteDataPointer(uint32_t size, uint32_t alignment)
    {
        return ReserveWrite(RoundUpTo4(size), alignment > 4 ? alignment : 1);
    }
    /// Publishes everything written so far to the reader.
    void WriteSubmitData();
    /// Sends `size` bytes in pieces of at most `step` bytes, each passing the ring on its own.
    bool WriteStreamingData(const void* source, uint32_t size, uint32_t alignment, uint32_t step);
    /// Called when a reservation ends past the write limit: grows, wraps or waits until [start, end) fits.
    bool HandleWriteOverflow(uint32_t& start, uint32_t& end);
    /// Wakes the reader if it is blocked.
    void SendWriteSignal();

    // Reader side.

    /// Mirror of WriteValue; a zero value when the stream has nothing to give.
    template <typename T> T ReadValue()
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied as bytes");
        T value{};
        if (const void* source = ReserveRead(sizeof(T), ValueAlignment<T>()))
            std::memcpy(&value, source, sizeof(T));
        return value;
    }
    /// Mirror of GetWriteDataPointer.
    void* GetReadDataPointer(uint32_t size, uint32_t alignment)
    {
        return ReserveRead(RoundUpTo4(size), alignment > 4 ? alignment : 1);
    }
    /// Publishes the read position, giving the space before it back to the writer.
    void ReadReleaseData();
    /// Receives a payload sent with WriteStreamingData (same size, alignment and step); a null destination
    /// skips the bytes.
    bool ReadStreamingData(void* destination, uint32_t size, uint32_t alignment, uint32_t step);
    /// Called when a reservation ends past the read limit: wraps or waits until [start, end) is readable.
    bool HandleReadOverflow(uint32_t& start, uint32_t& end);
    /// Wakes the writer if it is blocked.
    void SendReadSignal();

private:
    /// One side's private cursor: offset into the buffer, offset it may reach unchecked, absolute position of
    /// the buffer's start.
    struct alignas(64) Cursor
    {
        uint32_t position;
        uint32_t limit;
        uint32_t base;
    };

    template <typename T> static constexpr uint32_t ValueAlignment() { return alignof(T) >= 8 ? alignof(T) : 1; }
    static uint32_t RoundUpTo4(uint32_t size) { return size > UINT32_MAX - 3 ? UINT32_MAX : (size + 3u) & ~3u; }
    /// `offset` rounded up to a multiple of `alignment` (1 leaves it as it is); false when that overflows.
    static bool AlignOffset(uint32_t offset, uint32_t alignment, uint32_t& aligned);

    /// The reservation both sides share: the common path compares with the private limit only.
    void* ReserveWrite(uint32_t size, uint32_t alignment)
    {
        uint32_t start;
        if (!AlignOffset(m_Writer.position, alignment, start) || size > UINT32_MAX - start)
            return RejectRequest("write");
        uint32_t end = start + size;
        if (end > m_Writer.limit && !HandleWriteOverflow(start, end))
            return nullptr;
        m_Writer.position = end;
        return m_Buffer + start;
    }
    void* ReserveRead(uint32_t size, uint32_t alignment)
    {
        uint32_t start;
        if (!AlignOffset(m_Reader.position, alignment, start) || size > UINT32_MAX - start)
            return RejectRequest("read");
        uint32_t end = start + size;
        if (end > m_Reader.limit && !HandleReadOverflow(start, end))
            return nullptr;
        m_Reader.position = end;
        return m_Buffer + start;
    }
    /// Logs a request that overflows the 32-bit positions; null.
    static void* RejectRequest(const char* side);

    /// Largest offset the writer may reach without overwriting unreleased bytes.
    uint32_t ComputeWriteLimit(uint32_t releasedReadPosition) const;
    /// Largest offset the reader may reach without passing submitted bytes.
    uint32_t ComputeReadLimit(uint32_t submittedWritePosition) const;
    /// Grows a growable buffer so that `end` fits.
    bool GrowBuffer(uint32_t start, uint32_t end);
    /// Whether a piece of a streamed payload can pass this stream at all (logs when not).
    bool CanStreamPieces(uint32_t size, uint32_t alignment, uint32_t step) const;

    // Configuration.
    uint32_t m_Mode;
    uint8_t* m_Buffer;
    uint32_t m_BufferSize;
    uint32_t m_GrowStep;
    uint32_t m_SpinCount;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    std::atomic<int32_t> m_WriterWaiting;
    std::atomic<int32_t> m_ReaderWaiting;
    std::atomic<double> m_ReaderWaitTime;
    std::atomic<double> m_WriterWaitTime;

    // Published positions, each on its own cache line.
    alignas(64) std::atomic<uint32_t> m_ReleasedReadPosition;
    alignas(64) std::atomic<uint32_t> m_SubmittedWritePosition;

    // Each side's working fields, each on its own cache line.
    Cursor m_Reader;
    Cursor m_Writer;
};
