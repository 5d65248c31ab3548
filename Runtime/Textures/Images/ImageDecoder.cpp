/*
 * Feeds a decoder from a block of memory; setting the source parses the header at once, so size
 * and failure are known on return.
 */
#include "Runtime/Textures/Images/ImageDecoder.h"

#include <algorithm>
#include <cstring>

size_t ImageDecoder::ReadMemory(void* state, uint8_t* destination, size_t count)
{
    MemorySource& source = *static_cast<MemorySource*>(state);
    // A short count is how the reader learns that the data has ended.
    const size_t n = std::min(source.remaining, count);
    if (n != 0)
        std::memcpy(destination, source.data, n);
    source.data += n;
    source.remaining -= n;
    return n;
}

void ImageDecoder::SetMemorySource(const uint8_t* data, size_t size)
{
    if (data == nullptr)
    {
        Fail();
        return;
    }
    // Only the pointer is kept, so the caller's data must outlive decoding.
    m_Memory.data = data;
    m_Memory.remaining = size;
    SetReadFunction(&ReadMemory, &m_Memory);
}

void ImageDecoder::SetReadFunction(ReadFunction function, void* state)
{
    m_Read = function;
    m_ReadState = state;
    ReadHeader();
}
