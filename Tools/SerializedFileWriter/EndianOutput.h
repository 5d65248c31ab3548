// EndianOutput: appends integers and strings to a byte array in a chosen byte order.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"

class EndianOutput
{
public:
    /// Appends to `bytes`; `bigEndian` reverses every multi-byte value. Alignment counts from `base`.
    EndianOutput(dynamic_array<uint8_t>& bytes, bool bigEndian, size_t base = 0)
        : m_Bytes(bytes), m_BigEndian(bigEndian), m_Base(base)
    {
    }

    template <class T> void Put(T value)
    {
        if (m_BigEndian && sizeof(T) > 1)
            SwapEndianBytes(value);
        PutBytes(&value, sizeof(T));
    }
    void PutBytes(const void* data, size_t size)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize_uninitialized(at + size);
        if (size != 0)
            std::memcpy(m_Bytes.data() + at, data, size);
    }
    /// The text and its terminating NUL.
    void PutString(const char* text) { PutBytes(text, std::strlen(text) + 1); }
    /// Zero bytes up to a multiple of `alignment` counted from the base.
    void Align(size_t alignment)
    {
        while ((m_Bytes.size() - m_Base) % alignment != 0)
            Put<uint8_t>(0);
    }
    size_t Size() const { return m_Bytes.size(); }
    bool IsBigEndian() const { return m_BigEndian; }

private:
    dynamic_array<uint8_t>& m_Bytes;
    bool m_BigEndian;
    size_t m_Base;
};
