// Copying and releasing a GrowableByteBuffer.
#include "Runtime/Core/Containers/GrowableByteBuffer.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"

GrowableByteBuffer::GrowableByteBuffer(const GrowableByteBuffer& source)
    : m_Capacity(source.m_Capacity), m_Size(source.m_Size), m_Extra(source.m_Extra)
{
    m_Data = static_cast<uint8_t*>(AllocateLabelled(size_t(m_Capacity), 64, kMemUtility, kAllocateOptionNone, "", 20));
    if (m_Data == nullptr)
    {
        m_Capacity = 0;
        m_Size = 0;
        return;
    }
    uint64_t bytes = m_Size;
    if (bytes > m_Capacity || (bytes != 0 && source.m_Data == nullptr))
    {
        ErrorString("GrowableByteBuffer: source size exceeds its data; only the bytes it holds are copied");
        bytes = source.m_Data == nullptr ? 0 : m_Capacity;
        m_Size = bytes;
    }
    if (bytes != 0)
        std::memcpy(m_Data, source.m_Data, size_t(bytes));
}

void GrowableByteBuffer::Release()
{
    if (m_Data != nullptr)
        FreeLabelled(m_Data, kMemUtility);
}
