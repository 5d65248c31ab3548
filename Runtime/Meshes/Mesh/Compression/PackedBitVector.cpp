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

uint64_t ReadBits(const uint8_t* data, uint64_t position, uint32_t bits)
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

/// Items unpacked at a time into a buffer before they are converted.
constexpr size_t kUnpackChunk = 512;

/// Unpacks groups of `G` items that fill whole bytes, starting at a byte, from one 8-byte load per group:
/// returns how many items it unpacked (whole groups whose load stays inside the `size` bytes).
template <int G> size_t UnpackByteGroups(const uint8_t* data, size_t size, size_t firstByte, uint32_t bits, uint32_t* out,
                                          size_t count)
{
    const size_t groupBytes = size_t(G) * bits / 8;
    if (size < 8 || firstByte > size - 8)
        return 0;
    const size_t groups = std::min(count / G, (size - 8 - firstByte) / groupBytes + 1);
    const uint64_t mask = MaxQuantized(bits);
    const uint8_t* at = data + firstByte;
    for (size_t g = 0; g < groups; ++g, at += groupBytes, out += G)
    {
        uint64_t word;
        std::memcpy(&word, at, sizeof(word));
        for (int j = 0; j < G; ++j)
            out[j] = uint32_t((word >> (uint32_t(j) * bits)) & mask);
    }
    return groups * G;
}

/// Unpacks `count` items of `bits` bits (at most 32) from bit `position` on into `out`, masked to the bits.
/// Every item whose first byte has eight bytes after it comes from one unaligned 8-byte load (a shift of at
/// most 7 plus 32 bits fits the word), in a loop without branches; byte-aligned 8- and 16-bit items are read
/// as bytes and halves; the items near the end are read byte by byte. The caller has checked the items exist.
void UnpackBitRun(const uint8_t* data, size_t size, uint64_t position, uint32_t bits, uint32_t* out, size_t count)
{
    if (bits == 0 || bits > 32)
    {
        std::fill(out, out + count, 0u);
        return;
    }
    size_t fast = 0;
    if (size >= 8)
    {
        // The last bit position whose byte still has eight bytes from it on.
        const uint64_t lastWordBit = uint64_t(size - 8) * 8 + 7;
        if (position <= lastWordBit)
            fast = size_t(std::min<uint64_t>((lastWordBit - position) / bits + 1, count));
    }
    const uint8_t* first = data + (position >> 3);
    // Narrow items from a byte on: a group of them fills whole bytes and one load, so each item costs a shift
    // and a mask (8 items of up to 7 bits, 4 of 10, 12 or 14 bits).
    const bool byteStart = (position & 7) == 0;
    const size_t grouped = !byteStart || bits == 8 || bits == 16 ? 0
                           : bits < 8                            ? UnpackByteGroups<8>(data, size, position >> 3, bits, out, count)
                           : bits < 16 && bits % 2 == 0          ? UnpackByteGroups<4>(data, size, position >> 3, bits, out, count)
                                                                 : 0;
    if (grouped > 0)
    {
        // The rest is less than a group or lies near the end: the item-by-item paths below.
        if (grouped < count)
            UnpackBitRun(data, size, position + uint64_t(grouped) * bits, bits, out + grouped, count - grouped);
        return;
    }
    if (bits == 8 && (position & 7) == 0)
        for (size_t i = 0; i < fast; ++i)
            out[i] = first[i];
    else if (bits == 16 && (position & 7) == 0)
        for (size_t i = 0; i < fast; ++i)
        {
            uint16_t half;
            std::memcpy(&half, first + 2 * i, sizeof(half));
            out[i] = half;
        }
    else
    {
        const uint64_t mask = MaxQuantized(bits);
        for (size_t i = 0; i < fast; ++i)
        {
            const uint64_t at = position + uint64_t(i) * bits;
            uint64_t word;
            std::memcpy(&word, data + (at >> 3), sizeof(word));
            out[i] = uint32_t((word >> (at & 7)) & mask);
        }
    }
    for (size_t i = fast; i < count; ++i)
        out[i] = uint32_t(ReadBits(data, position + uint64_t(i) * bits, bits));
}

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

/// Unpacks every item; for narrow items a chunk at a time, returning the largest item as unpacked.
template <class T> uint32_t UnpackIntegers(const PackedIntArray& in, T* destination)
{
    if constexpr (sizeof(T) == sizeof(uint32_t))
    {
        UnpackBitRun(in.m_Data.data(), in.m_Data.size(), 0, in.m_BitSize, destination, in.m_NumItems);
        return 0;
    }
    else if (sizeof(T) == sizeof(uint16_t) && in.m_BitSize == 16 && in.m_Data.size() >= size_t(in.m_NumItems) * 2)
    {
        // Items that are the 16-bit values themselves (the usual index vector): copied, then their largest.
        std::memcpy(destination, in.m_Data.data(), size_t(in.m_NumItems) * 2);
        T largest = 0;
        for (uint32_t i = 0; i < in.m_NumItems; ++i)
            largest = std::max(largest, destination[i]);
        return largest;
    }
    else
    {
        uint32_t buffer[kUnpackChunk];
        uint32_t largest = 0;
        for (uint32_t done = 0; done < in.m_NumItems;)
        {
            const size_t count = std::min<size_t>(kUnpackChunk, in.m_NumItems - done);
            UnpackBitRun(in.m_Data.data(), in.m_Data.size(), uint64_t(done) * in.m_BitSize, in.m_BitSize, buffer,
                         count);
            for (size_t i = 0; i < count; ++i)
            {
                largest = std::max(largest, buffer[i]);
                destination[done + i] = T(buffer[i]);
            }
            done += uint32_t(count);
        }
        return largest;
    }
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
    if (components <= 0)
        return;
    const double start = double(m_Start);
    const size_t perElement = size_t(std::max(components, 1));
    const bool packed = stride == perElement * sizeof(float);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(destination);
    // Whole elements a chunk at a time: the items unpacked in bulk, then each scaled in double precision
    // (items are at most 32 bits: their conversion to double is a signed 64-bit one, which is quick).
    const size_t elementsPerChunk = std::max<size_t>(PackedBitDetail::kUnpackChunk / perElement, 1);
    std::vector<uint32_t> large;
    uint32_t small[PackedBitDetail::kUnpackChunk];
    uint32_t* buffer = small;
    if (elementsPerChunk * perElement > PackedBitDetail::kUnpackChunk)
    {
        large.resize(elementsPerChunk * perElement);
        buffer = large.data();
    }
    uint64_t item = firstItem;
    for (uint64_t e = 0; e < elements;)
    {
        const size_t chunkElements = size_t(std::min<uint64_t>(elementsPerChunk, elements - e));
        const size_t items = chunkElements * perElement;
        PackedBitDetail::UnpackBitRun(m_Data.data(), m_Data.size(), item * m_BitSize, m_BitSize, buffer, items);
        if (packed && m_BitSize < 32)
        {
            // Items below 2^31 convert exactly as signed 32-bit values, which vectorizes.
            float* out = reinterpret_cast<float*>(bytes + e * stride);
            const int32_t* narrow = reinterpret_cast<const int32_t*>(buffer);
            for (size_t i = 0; i < items; ++i)
                out[i] = float(scale * double(narrow[i]) + start);
        }
        else if (packed)
        {
            float* out = reinterpret_cast<float*>(bytes + e * stride);
            for (size_t i = 0; i < items; ++i)
                out[i] = float(scale * double(int64_t(buffer[i])) + start);
        }
        else if (m_BitSize < 32)
        {
            // Converted in place as above (a float fits where its item was), then each element copied out.
            const int32_t* narrow = reinterpret_cast<const int32_t*>(buffer);
            float* converted = reinterpret_cast<float*>(buffer);
            for (size_t i = 0; i < items; ++i)
                converted[i] = float(scale * double(narrow[i]) + start);
            for (size_t k = 0; k < chunkElements; ++k)
                std::memcpy(bytes + (e + k) * stride, converted + k * perElement, perElement * sizeof(float));
        }
        else
            for (size_t k = 0; k < chunkElements; ++k)
            {
                float* element = reinterpret_cast<float*>(bytes + (e + k) * stride);
                for (int c = 0; c < components; ++c)
                    element[c] = float(scale * double(int64_t(buffer[k * perElement + size_t(c)])) + start);
            }
        item += items;
        e += chunkElements;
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

uint32_t PackedIntArray::UnpackIntsLargest(uint16_t* destination) const
{
    return PackedBitDetail::UnpackIntegers(*this, destination);
}

uint32_t PackedIntArray::ItemAt(uint32_t index) const
{
    uint32_t value = 0;
    PackedBitDetail::UnpackBitRun(m_Data.data(), m_Data.size(), uint64_t(index) * m_BitSize, m_BitSize, &value, 1);
    return value;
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
        const uint32_t selector = uint32_t(PackedBitDetail::ReadBits(m_Data.data(), position, 3));
        position += 3;
        const int largest = int(selector & 3);
        float q[4] = {0, 0, 0, 0};
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
        {
            if (k == largest)
                continue;
            const uint32_t bits = k == (largest + 1) % 4 ? 9 : 10;
            const uint64_t stored = PackedBitDetail::ReadBits(m_Data.data(), position, bits);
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
