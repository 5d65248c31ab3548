/*
 * Appends bits to a byte vector and reads them back through a separate read position. Whole bytes
 * on a byte boundary are copied in one go; other lengths and positions go bit by bit, with the
 * same resulting layout.
 */
#include "Platform/NetworkKit/BitStream.h"

#include <algorithm>

namespace NetworkKit
{
BitStream::BitStream(const uint8_t* data, size_t length) : m_Bytes(data, data + length), m_BitCount(length * 8) {}

void BitStream::Reset()
{
    m_Bytes.clear();
    m_BitCount = m_ReadBit = 0;
}

bool BitStream::IgnoreBits(size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    m_ReadBit += bits;
    return true;
}

void BitStream::WriteBit(bool bit)
{
    // A new zero byte starts every eight bits, so the line below only has to set ones. Bit 10
    // lands in byte 1 under the mask 0x80 >> 2 = 0x20.
    if (m_BitCount % 8 == 0)
        m_Bytes.push_back(0);
    if (bit)
        m_Bytes[m_BitCount / 8] |= static_cast<uint8_t>(0x80 >> (m_BitCount % 8));
    ++m_BitCount;
}

void BitStream::WriteBits(const uint8_t* data, size_t bits)
{
    if (m_BitCount % 8 == 0 && bits % 8 == 0)
    {
        m_Bytes.insert(m_Bytes.end(), data, data + bits / 8);
        m_BitCount += bits;
        return;
    }
    for (size_t i = 0; i < bits; ++i)
        WriteBit((data[i / 8] >> (7 - i % 8)) & 1);
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadBit >= m_BitCount)
        return false;
    bit = (m_Bytes[m_ReadBit / 8] >> (7 - m_ReadBit % 8)) & 1;
    ++m_ReadBit;
    return true;
}

bool BitStream::ReadBits(uint8_t* out, size_t bits)
{
    if (bits > GetNumberOfUnreadBits())
        return false;
    if (m_ReadBit % 8 == 0 && bits % 8 == 0)
    {
        std::copy_n(m_Bytes.begin() + static_cast<ptrdiff_t>(m_ReadBit / 8), bits / 8, out);
        m_ReadBit += bits;
        return true;
    }
    // Clears the target first because the loop only sets ones; 11 bits fill two bytes, and the
    // last 5 bits stay zero.
    std::fill_n(out, (bits + 7) / 8, 0);
    for (size_t i = 0; i < bits; ++i)
    {
        bool bit = false;
        ReadBit(bit);
        if (bit)
            out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
    return true;
}

void BitStream::WriteString(const std::string& text)
{
    uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 65535));
    Write(length);
    WriteBytes(text.data(), length);
}

bool BitStream::ReadString(std::string& text, size_t maxLength)
{
    size_t start = m_ReadBit;
    uint16_t length = 0;
    // The length is checked against the unread bits before the string is allocated, and a refusal
    // also gives back the two length bytes.
    if (!Read(length) || length > maxLength || size_t(length) * 8 > GetNumberOfUnreadBits())
    {
        m_ReadBit = start;
        return false;
    }
    std::string value(length, '\0');
    ReadBytes(value.data(), length);
    text = std::move(value);
    return true;
}
} // namespace NetworkKit
