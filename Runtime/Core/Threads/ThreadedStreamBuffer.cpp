// ThreadedByteStream set-up and tear-down, and the publishing and wake-up calls of both sides.
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include <new>

#include "Platform/Shell/Semaphore.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

ThreadedByteStream::ThreadedByteStream()
    : m_Mode(kModeReadOnly), m_Buffer(nullptr), m_BufferSize(0), m_GrowStep(kDefaultGrowStep),
      m_SpinCount(kDefaultSpinCount), m_WriterSemaphore(nullptr), m_ReaderSemaphore(nullptr), m_WriterWaiting(0),
      m_ReaderWaiting(0), m_ReaderWaitTime(0.0), m_WriterWaitTime(0.0), m_ReleasedReadPosition(0),
      m_SubmittedWritePosition(0), m_Reader{0, 0, 0}, m_Writer{0, 0, 0}
{
}

ThreadedByteStream::ThreadedByteStream(uint32_t mode, uint32_t size) : ThreadedByteStream()
{
    Create(mode, size);
}

ThreadedByteStream::~ThreadedByteStream()
{
    Destroy();
}

void ThreadedByteStream::Create(uint32_t mode, uint32_t size)
{
    // Creating over a stream still in use would lose its buffer and semaphores.
    Destroy();

    m_Mode = mode;
    if (size != 0)
    {
        m_Buffer = static_cast<uint8_t*>(AllocateLabelled(size, 64, kMemUtility, kAllocateOptionNone, "", __LINE__));
        if (m_Buffer == nullptr)
        {
            ErrorString(FormatString("ThreadedByteStream: could not allocate a buffer of %u bytes", size));
            size = 0;
        }
    }
    m_BufferSize = size;
    m_ReleasedReadPosition.store(0, std::memory_order_relaxed);
    m_SubmittedWritePosition.store(0, std::memory_order_relaxed);
    m_Reader = Cursor{0, 0, 0};
    m_Writer = Cursor{0, size, 0};
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = new Semaphore();
        m_ReaderSemaphore = new Semaphore();
    }
}

void ThreadedByteStream::CreateReadOnly(const void* data, uint32_t size)
{
    Destroy();

    m_Mode = kModeReadOnly;
    // The bytes stay the caller's and are never written through this stream: the writer side refuses a
    // read-only stream.
    m_Buffer = static_cast<uint8_t*>(const_cast<void*>(data));
    m_BufferSize = data != nullptr ? size : 0;
    m_ReleasedReadPosition.store(0, std::memory_order_relaxed);
    m_SubmittedWritePosition.store(m_BufferSize, std::memory_order_relaxed);
    m_Reader = Cursor{0, m_BufferSize, 0};
    m_Writer = Cursor{0, 0, 0};
}

void ThreadedByteStream::Destroy()
{
    if (m_Buffer == nullptr && m_WriterSemaphore == nullptr && m_ReaderSemaphore == nullptr)
        return;

    if (m_Mode != kModeReadOnly)
        FreeLabelled(m_Buffer, kMemUtility);
    delete m_WriterSemaphore;
    delete m_ReaderSemaphore;

    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_BufferSize = 0;
    m_GrowStep = kDefaultGrowStep;
    m_SpinCount = kDefaultSpinCount;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_WriterWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaitTime.store(0.0, std::memory_order_relaxed);
    m_WriterWaitTime.store(0.0, std::memory_order_relaxed);
    m_ReleasedReadPosition.store(0, std::memory_order_relaxed);
    m_SubmittedWritePosition.store(0, std::memory_order_relaxed);
    m_Reader = Cursor{0, 0, 0};
    m_Writer = Cursor{0, 0, 0};
}

void ThreadedByteStream::ResetGrowable()
{
    m_Reader = Cursor{0, 0, 0};
    m_Writer = Cursor{0, m_BufferSize, 0};
}

bool ThreadedByteStream::AlignOffset(uint32_t offset, uint32_t alignment, uint32_t& aligned)
{
    if (alignment <= 1)
    {
        aligned = offset;
        return true;
    }
    const uint64_t rounded = (static_cast<uint64_t>(offset) + alignment - 1) / alignment * alignment;
    if (rounded > UINT32_MAX)
        return false;
    aligned = static_cast<uint32_t>(rounded);
    return true;
}

void* ThreadedByteStream::RejectRequest(const char* side)
{
    ErrorString(FormatString("ThreadedByteStream: %s request overflows the stream's positions", side));
    return nullptr;
}

void ThreadedByteStream::WriteSubmitData()
{
    // A sequentially consistent exchange is a full barrier on both sides of the store: every byte written
    // before it is visible to a reader that sees the new position.
    m_SubmittedWritePosition.exchange(m_Writer.position + m_Writer.base, std::memory_order_seq_cst);
    SendWriteSignal();
}

void ThreadedByteStream::ReadReleaseData()
{
    // Full barrier around the store: the reader is done with every byte before the released position.
    m_ReleasedReadPosition.exchange(m_Reader.position + m_Reader.base, std::memory_order_seq_cst);
    SendReadSignal();
}

void ThreadedByteStream::SendWriteSignal()
{
    int32_t waiting = 1;
    if (m_ReaderWaiting.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst) && m_ReaderSemaphore != nullptr)
        m_ReaderSemaphore->Signal();
}

void ThreadedByteStream::SendReadSignal()
{
    int32_t waiting = 1;
    if (m_WriterWaiting.compare_exchange_strong(waiting, 0, std::memory_order_seq_cst) && m_WriterSemaphore != nullptr)
        m_WriterSemaphore->Signal();
}
