#include "Runtime/Network/WebRequest/UploadHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"

void UploadHandler::Release(UploadHandler* handler)
{
    if (handler != nullptr && handler->m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        QuarnDelete(handler, kMemWebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* data, uint64_t length) : m_Data(kMemWebRequest)
{
    if (data != nullptr && length != 0)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_Data.assign(bytes, bytes + length);
    }
}

uint32_t UploadHandlerRaw::Read(void* destination, uint32_t elementSize, uint32_t count)
{
    if (m_Data.empty())
        return kReadFailed;
    if (m_Position >= m_Data.size())
        return 0;
    const uint64_t wanted = static_cast<uint64_t>(elementSize) * count;
    // At most what fits the answer (whose largest value means failure).
    const uint64_t taken = std::min<uint64_t>({wanted, m_Data.size() - m_Position, kReadFailed - 1u});
    std::memcpy(destination, m_Data.data() + m_Position, taken);
    m_Position += taken;
    return static_cast<uint32_t>(taken);
}

float UploadHandlerRaw::GetProgress() const
{
    if (m_Data.empty())
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Data.size()));
}
