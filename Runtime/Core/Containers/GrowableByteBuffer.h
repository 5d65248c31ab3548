// GrowableByteBuffer: the byte store of encoded rendering commands, with its copy and release.
#pragma once

#include <cstddef>
#include <cstdint>

/// Bytes owned by the buffer (label 69 "Utility", 64-byte aligned). The owner fills it and releases it
/// explicitly with Release; the destructor frees nothing.
class GrowableByteBuffer
{
public:
    GrowableByteBuffer() = default;
    /// An independent block of the source's capacity holding the source's first size bytes; the fourth word
    /// is carried over. A failed allocation leaves data null with capacity and size 0.
    GrowableByteBuffer(const GrowableByteBuffer& source);
    GrowableByteBuffer& operator=(const GrowableByteBuffer&) = delete;

    /// Frees the data when there is any; the fields are left as they are.
    void Release();

    uint8_t* m_Data = nullptr;
    uint64_t m_Capacity = 0;
    uint64_t m_Size = 0;
    uint64_t m_Extra = 0; ///< carried over by the copy, read by nothing here
};
