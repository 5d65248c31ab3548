#include "Runtime/Meshes/Mesh/Compression/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace PackedBitDetail
{
uint64_t MaxQuantized(uint32_t bits)
{
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}

/// ORs the low `bits` bits of `value` in at bit `position`.
void WriteBits(std::vector<uint8_t>& data, uint64_t position, uint32_t bits, uint64_t value)
{
    while (bits > 0)
    {
        const uint32_t shift = uint32_t(position & 7);
        const uint32_t take = std::min(bits, 8 - shift);
        data[size_t(position >> 3)] |= uint8_t((value & ((1u << take) - 1)) << shift);
        value >>= take;
        position += take;
        bits -= take;
    }
}

uint64_t ReadBits(const std::vector<uint8_t>& data, uint64_t position, uint32_t bits)
{
    uint64_t value = 0;
    uint32_t done = 0;
    while (done < bits)
    {
        const uint32_t shift = uint32_t(position & 7);
        const uint32_t take = std::min(bits - done, 8 - shift);
        value |= uint64_t((data[size_t(position >> 3)] >> shift) & ((1u << take) - 1)) << done;
        position += take;
        done += take;
    }
    return value;
}

/// Sequential reads of `bits`-bit items (at most 32) from bit `position` on: one unaligned 8-byte load per item
/// where eight bytes remain from the first one read (a shift of at most 7 plus 32 bits fits the word), byte by
/// byte near the end.
class BitItemReader
{
public:
    BitItemReader(const std::vector<uint8_t>& data, uint64_t position, uint32_t bits)
        : m_Data(data), m_Position(position), m_Bits(bits), m_Mask(MaxQuantized(bits))
    {
    }
    uint32_t Next()
    {
        uint64_t value;
        if (m_Bits <= 32 && (m_Position >> 3) + 8 <= m_Data.size())
        {
            uint64_t word;
            std::memcpy(&word, m_Data.data() + (m_Position >> 3), sizeof(word));
            value = (word >> (m_Position & 7)) & m_Mask;
        }
        else
            value = m_Bits == 0 ? 0 : ReadBits(m_Data, m_Position, m_Bits);
        m_Position += m_Bits;
        return uint32_t(value);
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Position;
    uint32_t m_Bits;
    uint64_t m_Mask;
};

bool Consistent(uint32_t bitSize, uint32_t items, size_t bytes)
{
    return bitSize <= 32 && PackedBitVectorByteSize(bitSize, items) == bytes;
}

template <class T> void PackIntegers(PackedIntArray& out, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    uint32_t bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    out.m_NumItems = uint32_t(count);
    out.m_BitSize = uint8_t(bits);
    out.m_Data.assign(size_t(PackedBitVectorByteSize(bits, uint32_t(count))), 0);
    for (size_t i = 0; i < count && bits > 0; ++i)
        WriteBits(out.m_Data, uint64_t(i) * bits, bits, values[i]);
}

template <class T> void UnpackIntegers(const PackedIntArray& in, T* destination)
{
    BitItemReader reader(in.m_Data, 0, in.m_BitSize);
    for (uint32_t i = 0; i < in.m_NumItems; ++i)
        destination[i] = T(reader.Next());
}
} // namespace PackedBitDetail

uint64_t PackedBitVectorByteSize(uint32_t bitSize, uint32_t items)
{
    return (uint64_t(bitSize) * items + 7) / 8;
}

void PackedFloatArray::PackFloats(const float* values, int components, size_t stride, size_t count, int bitSize,
                                  bool adjust)
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(values);
    for (size_t e = 0; e < count; ++e)
    {
        const float* element = reinterpret_cast<const float*>(bytes + e * stride);
        for (int c = 0; c < components; ++c)
        {
            lo = std::min(lo, element[c]);
            hi = std::max(hi, element[c]);
        }
    }
    m_Range = hi - lo;
    m_Start = lo;
    m_NumItems = uint32_t(size_t(components) * count);
    if (adjust && m_Range > 0.0f)
    {
        bitSize += int(std::ceil(std::log2(m_Range)));
        // A range far below one step would leave no bits; one bit keeps the vector valid.
        bitSize = std::max(bitSize, 1);
    }
    bitSize = std::clamp(bitSize, 0, 32);
    if (lo == hi)
        bitSize = 0;
    m_BitSize = uint8_t(bitSize);
    m_Data.assign(size_t(PackedBitVectorByteSize(m_BitSize, m_NumItems)), 0);
    if (m_BitSize == 0)
        return;
    const float inverse = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const float steps = float(PackedBitDetail::MaxQuantized(m_BitSize));
    const uint64_t mask = PackedBitDetail::MaxQuantized(m_BitSize);
    uint64_t position = 0;
    for (size_t e = 0; e < count; ++e)
    {
        const float* element = reinterpret_cast<const float*>(bytes + e * stride);
        for (int c = 0; c < components; ++c, position += m_BitSize)
        {
            const float t = std::clamp((element[c] - m_Start) * inverse, 0.0f, 1.0f);
            const float scaled = steps * t + 0.5f;
            // 2^32 − 1 is not a float: the largest step rounds up and is cut back to the bits.
            const uint64_t q = std::min<uint64_t>(uint64_t(double(scaled)), mask);
            PackedBitDetail::WriteBits(m_Data, position, m_BitSize, q);
        }
    }
}

void PackedFloatArray::UnpackFloats(float* destination, int components, size_t stride, uint32_t firstItem,
                                    int64_t count) const
{
    const double scale =
        m_BitSize == 0 ? double(m_Range) : double(m_Range) / double(PackedBitDetail::MaxQuantized(m_BitSize));
    const uint64_t elements = count < 0 ? uint64_t(m_NumItems / uint32_t(std::max(components, 1))) : uint64_t(count);
    PackedBitDetail::BitItemReader reader(m_Data, uint64_t(firstItem) * m_BitSize, m_BitSize);
    const double start = double(m_Start);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(destination);
    for (uint64_t e = 0; e < elements; ++e)
    {
        float* element = reinterpret_cast<float*>(bytes + e * stride);
        // Items are at most 32 bits: their conversion to double is a signed 64-bit one, which is quick.
        for (int c = 0; c < components; ++c)
            element[c] = float(scale * double(int64_t(reader.Next())) + start);
    }
}

bool PackedFloatArray::IsConsistent() const
{
    return PackedBitDetail::Consistent(m_BitSize, m_NumItems, m_Data.size());
}

void PackedIntArray::PackInts(const uint32_t* values, size_t count)
{
    PackedBitDetail::PackIntegers(*this, values, count);
}

void PackedIntArray::PackInts(const uint16_t* values, size_t count)
{
    PackedBitDetail::PackIntegers(*this, values, count);
}

void PackedIntArray::UnpackInts(uint32_t* destination) const
{
    PackedBitDetail::UnpackIntegers(*this, destination);
}

void PackedIntArray::UnpackInts(uint16_t* destination) const
{
    PackedBitDetail::UnpackIntegers(*this, destination);
}

uint32_t PackedIntArray::ItemAt(uint32_t index) const
{
    return PackedBitDetail::BitItemReader(m_Data, uint64_t(index) * m_BitSize, m_BitSize).Next();
}

bool PackedIntArray::IsConsistent() const
{
    return PackedBitDetail::Consistent(m_BitSize, m_NumItems, m_Data.size());
}

void PackedQuaternionArray::PackQuaternions(const Quaternionf* values, size_t count)
{
    m_NumItems = uint32_t(count);
    m_Data.assign(count * 4, 0);
    uint64_t position = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const float q[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            if (std::fabs(q[k]) > std::fabs(q[largest]))
                largest = k;
        const uint32_t selector = uint32_t(largest) | (q[largest] < 0.0f ? 4u : 0u);
        PackedBitDetail::WriteBits(m_Data, position, 3, selector);
        position += 3;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9 : 10;
            const float t = std::clamp((q[k] + 1.0f) * 0.5f, 0.0f, 1.0f);
            PackedBitDetail::WriteBits(m_Data, position, bits, uint64_t(float((1u << bits) - 1) * t));
            position += bits;
        }
    }
}

void PackedQuaternionArray::UnpackQuaternions(Quaternionf* destination) const
{
    uint64_t position = 0;
    for (uint32_t i = 0; i < m_NumItems && uint64_t(i) * 4 + 4 <= m_Data.size(); ++i)
    {
        const uint32_t selector = uint32_t(PackedBitDetail::ReadBits(m_Data, position, 3));
        position += 3;
        const int largest = int(selector & 3);
        float q[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9 : 10;
            const uint64_t stored = PackedBitDetail::ReadBits(m_Data, position, bits);
            position += bits;
            q[k] = float(double(stored) / (double((1u << bits) - 1) * 0.5) - 1.0);
            sum += q[k] * q[k];
        }
        q[largest] = std::sqrt(1.0f - sum);
        if ((selector & 4) != 0)
            q[largest] = -q[largest];
        destination[i] = Quaternionf{q[0], q[1], q[2], q[3]};
    }
}
