/*
 * Counts references to download handlers and collects a response body in one contiguous array. An
 * announced length shapes the first reservation, the limit of later growth and the progress, but
 * the stored size follows the bytes that really came.
 */
#include "Runtime/Network/WebRequest/DownloadHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

void DownloadHandler::Release(DownloadHandler* handler)
{
    // fetch_sub answers the count before the decrement, so 1 marks the last reference, and exactly
    // one thread sees it.
    if (handler != nullptr && handler->m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        QuarnDelete(handler, kMemWebRequest);
}

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest)
{
}

uint64_t DownloadHandlerBuffer::OnReceiveData(const void* bytes, uint64_t length)
{
    if (length == 0)
        return 0;
    const size_t size = m_Data.size();
    if (size + length > m_Data.capacity())
    {
        // Doubling, but no further than an announced length that the data stays within.
        size_t room = std::max<size_t>(m_Data.capacity() * 2, size + length);
        // With 4096 bytes stored in a full room and 100 more coming, doubling asks for 8192; an
        // announced 5000 lowers that to 5000. Data beyond the announcement ignores it.
        if (m_AnnouncedLength >= size + length)
            room = std::min<size_t>(room, m_AnnouncedLength);
        if (!m_Data.reserve(room))
            return 0;
    }
    if (!m_Data.resize_uninitialized(size + length))
        return 0;
    std::memcpy(m_Data.data() + size, bytes, length);
    m_TotalReceived += length;
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(uint64_t length)
{
    m_AnnouncedLength = length;
    // The first room only; later room follows the data (OnReceiveData), so the announcement repeated with
    // every chunk moves nothing.
    if (m_Data.capacity() == 0)
        m_Data.reserve(std::min<uint64_t>(length, kReserveAhead));
}

uint64_t DownloadHandlerBuffer::GetContentLength() const
{
    return m_AnnouncedLength != 0 ? m_AnnouncedLength : m_Data.capacity();
}

float DownloadHandlerBuffer::GetProgress() const
{
    if (m_ContentComplete)
        return 1.0f;
    // A virtual call, so a derived class that overrides the length also changes this result.
    const uint64_t whole = GetContentLength();
    if (whole == 0)
        return 0.5f;
    return static_cast<float>(static_cast<double>(m_Data.size()) / static_cast<double>(whole));
}
