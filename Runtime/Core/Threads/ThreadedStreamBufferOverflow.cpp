// ThreadedByteStream overflow handling: growing a recording buffer, wrapping the ring at its end, and
// spinning then blocking until the other side has made room or data.
#include <algorithm>
#include <chrono>

#include "Platform/Shell/Semaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/AtomicPair.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
/// Clamps a signed distance in bytes to [0, size].
uint32_t ClampLimit(int32_t distance, uint32_t size)
{
    if (distance <= 0)
        return 0;
    return std::min(static_cast<uint32_t>(distance), size);
}

/// Blocks on `semaphore` and adds the seconds spent to `total`.
void WaitAndAccount(Semaphore& semaphore, std::atomic<double>& total)
{
    const auto before = std::chrono::steady_clock::now();
    semaphore.WaitForSignal();
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before).count();
    const float seconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
    total.store(total.load(std::memory_order_relaxed) + seconds, std::memory_order_relaxed);
}
} // namespace

uint32_t ThreadedByteStream::ComputeWriteLimit(uint32_t releasedReadPosition) const
{
    // Absolute positions wrap around 32 bits, so only their signed difference means anything.
    return ClampLimit(static_cast<int32_t>(releasedReadPosition + m_BufferSize - m_Writer.base), m_BufferSize);
}

uint32_t ThreadedByteStream::ComputeReadLimit(uint32_t submittedWritePosition) const
{
    return ClampLimit(static_cast<int32_t>(submittedWritePosition - m_Reader.base), m_BufferSize);
}

bool ThreadedByteStream::GrowBuffer(uint32_t start, uint32_t end)
{
    // Grow by the request or the grow step, whichever is larger, and never to less than the request's end
    // (an aligned start can lie beyond the old end).
    uint64_t newSize = static_cast<uint64_t>(m_BufferSize) + std::max(end - start, m_GrowStep);
    newSize = std::max<uint64_t>(newSize, end);
    if (newSize > UINT32_MAX)
    {
        ErrorString(FormatString("ThreadedByteStream: cannot grow a buffer of %u bytes to hold %u more", m_BufferSize,
                                 end - start));
        return false;
    }
    void* buffer =
        ReallocateLabelled(m_Buffer, static_cast<size_t>(newSize), 16, kMemUtility, kAllocateOptionNone, "", __LINE__);
    if (buffer == nullptr)
    {
        ErrorString(FormatString("ThreadedByteStream: could not grow the buffer to %llu bytes",
                                 static_cast<unsigned long long>(newSize)));
        return false;
    }
    m_Buffer = static_cast<uint8_t*>(buffer);
    m_BufferSize = static_cast<uint32_t>(newSize);
    m_Writer.limit = m_BufferSize;
    return true;
}

bool ThreadedByteStream::HandleWriteOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode == kModeGrowable)
        return GrowBuffer(start, end);
    if (m_Mode != kModeThreaded || m_WriterSemaphore == nullptr)
    {
        ErrorString("ThreadedByteStream: cannot write to a read-only stream");
        return false;
    }
    if (end - start > m_BufferSize)
    {
        // It would wait forever: such payloads go through the streaming form.
        ErrorString(FormatString("ThreadedByteStream: a write of %u bytes does not fit a ring of %u bytes", end - start,
                                 m_BufferSize));
        return false;
    }

    // Wrap: the space left at the end is skipped; the reader, making the same request, skips it too.
    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_Writer.position = 0;
        m_Writer.base += m_BufferSize;
    }

    uint32_t released = m_ReleasedReadPosition.load(std::memory_order_acquire);
    m_Writer.limit = ComputeWriteLimit(released);
    uint32_t spins = 0;
    while (end > m_Writer.limit)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            SpinPause();
        }
        else
        {
            // Announce the wait before looking again, so a release after this point signals us.
            m_WriterWaiting.fetch_add(1, std::memory_order_seq_cst);
            if (m_ReleasedReadPosition.load(std::memory_order_seq_cst) != released)
                SendReadSignal();
            // A reader waiting for data already submitted must not stay blocked while we wait for it.
            SendWriteSignal();
            WaitAndAccount(*m_WriterSemaphore, m_WriterWaitTime);
        }
        released = m_ReleasedReadPosition.load(std::memory_order_acquire);
        m_Writer.limit = ComputeWriteLimit(released);
    }
    return true;
}

bool ThreadedByteStream::HandleReadOverflow(uint32_t& start, uint32_t& end)
{
    if (m_Mode != kModeThreaded || m_ReaderSemaphore == nullptr)
    {
        // No writer to wait for: whatever has been recorded is all there is.
        m_Reader.limit = ComputeReadLimit(m_SubmittedWritePosition.load(std::memory_order_acquire));
        if (end <= m_Reader.limit)
            return true;
        ErrorString(FormatString("ThreadedByteStream: a read of %u bytes at offset %u passes the end of the %u bytes "
                                 "recorded",
                                 end - start, start, m_Reader.limit));
        return false;
    }
    if (end - start > m_BufferSize)
    {
        ErrorString(FormatString("ThreadedByteStream: a read of %u bytes does not fit a ring of %u bytes", end - start,
                                 m_BufferSize));
        return false;
    }

    if (end > m_BufferSize)
    {
        end -= start;
        start = 0;
        m_Reader.position = 0;
        m_Reader.base += m_BufferSize;
    }

    uint32_t submitted = m_SubmittedWritePosition.load(std::memory_order_acquire);
    m_Reader.limit = ComputeReadLimit(submitted);
    uint32_t spins = 0;
    while (end > m_Reader.limit)
    {
        if (spins < m_SpinCount)
        {
            ++spins;
            SpinPause();
        }
        else
        {
            m_ReaderWaiting.fetch_add(1, std::memory_order_seq_cst);
            if (m_SubmittedWritePosition.load(std::memory_order_seq_cst) != submitted)
                SendWriteSignal();
            SendReadSignal();
            WaitAndAccount(*m_ReaderSemaphore, m_ReaderWaitTime);
        }
        submitted = m_SubmittedWritePosition.load(std::memory_order_acquire);
        m_Reader.limit = ComputeReadLimit(submitted);
    }
    return true;
}
