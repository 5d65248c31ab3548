// A bit stream: bits written most significant first, integers big-endian, bounded strings. Reads past the
// written bits fail and leave the target untouched; nothing is allocated beyond what the stream holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NetworkKit
{
class BitStream
{
public:
    BitStream() = default;
    /// Over a copy of these bytes, for reading.
    BitStream(const uint8_t* data, size_t length);

    void Reset();
    void ResetReadPointer() { m_ReadBit = 0; }
    bool IgnoreBits(size_t bits);

    void WriteBits(const uint8_t* data, size_t bits);
    void WriteBit(bool bit);
    void WriteBytes(const void* data, size_t length) { WriteBits(static_cast<const uint8_t*>(data), length * 8); }
    template <typename T> void Write(T value)
    {
        uint8_t bytes[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(T) - 1 - i)));
        WriteBytes(bytes, sizeof(T));
    }
    /// A 16-bit length, then the bytes; longer strings are cut at 65535 bytes.
    void WriteString(const std::string& text);

    bool ReadBits(uint8_t* out, size_t bits);
    bool ReadBit(bool& bit);
    bool ReadBytes(void* out, size_t length) { return ReadBits(static_cast<uint8_t*>(out), length * 8); }
    template <typename T> bool Read(T& value)
    {
        uint8_t bytes[sizeof(T)];
        if (!ReadBytes(bytes, sizeof(T)))
            return false;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v = (v << 8) | bytes[i];
        value = static_cast<T>(v);
        return true;
    }
    /// False (and nothing read) for a length beyond what is left or beyond maxLength.
    bool ReadString(std::string& text, size_t maxLength = 65535);

    size_t GetNumberOfBitsUsed() const { return m_BitCount; }
    size_t GetNumberOfBytesUsed() const { return (m_BitCount + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadBit; }
    size_t GetNumberOfUnreadBits() const { return m_BitCount - m_ReadBit; }
    const uint8_t* GetData() const { return m_Bytes.data(); }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BitCount = 0, m_ReadBit = 0;
};
} // namespace NetworkKit
