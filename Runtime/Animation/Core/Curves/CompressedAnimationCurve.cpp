/*
 * Packs a rotation curve into bit streams and restores it with some loss of precision. Compress
 * turns key times into differences of hundredths of a second and hands times, quaternions and
 * slopes to three packers; Decompress unpacks them and rebuilds the keys. Items carry no markers,
 * so Pack and Unpack must use the same widths in the same order. The bit reader has no bounds
 * check of its own, which is why the unpackers compare the data size with the item count first.
 */
#include "Runtime/Animation/Core/Curves/CompressedAnimationCurve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace compressedcurve
{
// Rounds up to whole bytes: 5 items of 3 bits give (15 + 7) / 8 = 2. The 64-bit count keeps the
// product from overflowing.
uint64_t PackedByteCount(uint64_t items, uint32_t bitSize)
{
    return (items * bitSize + 7) / 8;
}

// Only sets bits and does not clear or grow anything, so the vector must already be sized and
// zeroed.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
    void Put(uint32_t value, uint32_t bits)
    {
        // Lowest bit first: Put(5, 3) followed by Put(1, 2) leaves 5 + 8 = 13 in the first byte.
        for (uint32_t i = 0; i < bits; ++i, ++m_Bit)
            if ((value >> i) & 1u)
                m_Data[m_Bit / 8] |= uint8_t(1u << (m_Bit % 8));
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

class BitReader
{
public:
    explicit BitReader(const std::vector<uint8_t>& data) : m_Data(data) {}
    uint32_t Get(uint32_t bits)
    {
        uint32_t value = 0;
        for (uint32_t i = 0; i < bits; ++i, ++m_Bit)
            value |= uint32_t((m_Data[m_Bit / 8] >> (m_Bit % 8)) & 1u) << i;
        return value;
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

/// trunc(x) as an unsigned 32-bit value, saturated at both ends (NaN gives 0).
uint32_t TruncateToUnsigned(float x)
{
    // Written as a negation so that NaN, for which comparisons are false, also ends here.
    if (!(x >= 0.0f))
        return 0;
    // Converting a float outside the target's range is undefined, hence the cut at 2^32, which a
    // float holds exactly.
    if (x >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(x);
}

uint32_t MaxOfBits(uint32_t bits)
{
    // Shifting a 32-bit value by 32 is undefined, so full width is handled apart. Width 6 gives 63
    // and width 0 gives 0.
    return bits >= 32 ? std::numeric_limits<uint32_t>::max() : (1u << bits) - 1u;
}
} // namespace compressedcurve
using namespace compressedcurve;

void PackedIntVector::Pack(const std::vector<uint32_t>& values)
{
    m_NumItems = uint32_t(values.size());
    const uint32_t largest = values.empty() ? 0u : *std::max_element(values.begin(), values.end());
    // The largest value sets the width for all: {3, 10, 7} needs 4 bits each, 12 in total, so 2
    // bytes. With only zeros the width is 0 and the item count alone is kept.
    m_BitSize = uint8_t(std::bit_width(largest));
    m_Data.assign(size_t(PackedByteCount(m_NumItems, m_BitSize)), 0);
    BitWriter writer(m_Data);
    for (uint32_t value : values)
        writer.Put(value, m_BitSize);
}

bool PackedIntVector::Unpack(std::vector<uint32_t>& values) const
{
    values.clear();
    if (m_BitSize > 32 || m_Data.size() < PackedByteCount(m_NumItems, m_BitSize))
        return false;
    values.resize(m_NumItems);
    BitReader reader(m_Data);
    for (uint32_t& value : values)
        value = reader.Get(m_BitSize) & MaxOfBits(m_BitSize);
    return true;
}

void PackedQuatVector::Pack(const std::vector<Quaternionf>& values)
{
    m_NumItems = uint32_t(values.size());
    // 3 header bits plus 9 + 10 + 10 fill 32 bits, so each quaternion takes exactly four bytes.
    m_Data.assign(size_t(m_NumItems) * 4, 0);
    BitWriter writer(m_Data);
    for (const Quaternionf& q : values)
    {
        const float components[4] = {q.x, q.y, q.z, q.w};
        uint32_t largest = 0;
        for (uint32_t i = 1; i < 4; ++i)
            if (std::fabs(components[i]) > std::fabs(components[largest]))
                largest = i;
        // The index takes the low two bits and the sign the third; a largest w of -0.9 gives 3 | 4
        // = 7. The sign is needed because the reader's square root yields only a magnitude.
        writer.Put(largest | (components[largest] < 0.0f ? 4u : 0u), 3);
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component after the largest, wrapping from w to x, gets the 9 bits; Unpack
            // repeats this choice.
            const uint32_t bits = i == (largest + 1) % 4 ? 9u : 10u;
            const float t = std::clamp((components[i] + 1.0f) * 0.5f, 0.0f, 1.0f);
            // Maps -1..1 onto the full integer range and truncates: 0.5 becomes 0.75 * 1023 = 767,
            // which reads back as about 0.4995.
            writer.Put(TruncateToUnsigned(t * float(MaxOfBits(bits))), bits);
        }
    }
}

bool PackedQuatVector::Unpack(std::vector<Quaternionf>& values) const
{
    values.clear();
    if (m_Data.size() < uint64_t(m_NumItems) * 4)
        return false;
    values.resize(m_NumItems);
    BitReader reader(m_Data);
    for (Quaternionf& q : values)
    {
        const uint32_t header = reader.Get(3);
        const uint32_t largest = header & 3u;
        float components[4] = {};
        float sum = 0;
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const uint32_t bits = i == (largest + 1) % 4 ? 9u : 10u;
            components[i] = float(double(reader.Get(bits)) / (double(MaxOfBits(bits)) * 0.5) - 1.0);
            sum += components[i] * components[i];
        }
        // The dropped component follows from unit length, so the packed quaternions must be
        // normalized. The clamp at 0 avoids the root of a negative number when quantized squares
        // add up to more than 1.
        const float rest = std::sqrt(std::max(0.0f, 1.0f - sum));
        components[largest] = (header & 4u) != 0 ? -rest : rest;
        q = Quaternionf{components[0], components[1], components[2], components[3]};
    }
    return true;
}

void PackedFloatVector::Pack(const std::vector<float>& values, uint8_t bitSize)
{
    m_NumItems = uint32_t(values.size());
    m_Data.clear();
    // minmax_element would return the end iterator, which must not be dereferenced, so an empty
    // input stores an inverted infinite range instead.
    if (values.empty())
    {
        m_Start = std::numeric_limits<float>::infinity();
        m_Range = -std::numeric_limits<float>::infinity();
        m_BitSize = bitSize;
        return;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    m_Start = *low;
    m_Range = *high - *low;
    // Equal values need no bits, because m_Start alone restores them.
    m_BitSize = *low == *high ? uint8_t(0) : bitSize;
    if (m_BitSize == 0)
        return;
    m_Data.assign(size_t(PackedByteCount(m_NumItems, m_BitSize)), 0);
    BitWriter writer(m_Data);
    const float scale = float(MaxOfBits(m_BitSize));
    const float reciprocal = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    for (float value : values)
    {
        const float t = m_Range > 0.0f ? std::clamp((value - m_Start) * reciprocal, 0.0f, 1.0f) : 0.0f;
        // The added half rounds to the nearest step. With a range of 0 to 2 in 6 bits, 0.5 gives
        // 15.75 + 0.5, stored as 16 and read back as 16 * 2 / 63, about 0.508.
        writer.Put(TruncateToUnsigned(t * scale + 0.5f), m_BitSize);
    }
}

bool PackedFloatVector::Unpack(std::vector<float>& values) const
{
    values.clear();
    if (m_BitSize > 32 || m_Data.size() < PackedByteCount(m_NumItems, m_BitSize))
        return false;
    values.resize(m_NumItems, m_Start);
    // The resize already filled in m_Start; leaving here also avoids a division by zero in the
    // step.
    if (m_BitSize == 0)
        return true;
    BitReader reader(m_Data);
    const double step = double(m_Range) / double(MaxOfBits(m_BitSize));
    for (float& value : values)
        value = float(double(m_Start) + double(reader.Get(m_BitSize)) * step);
    return true;
}

CompressedAnimationCurve CompressedAnimationCurve::Compress(const QuaternionCurve& source)
{
    CompressedAnimationCurve compressed;
    compressed.m_Path = source.path;
    const auto& keys = source.curve.GetKeys();
    // Stays 0 unless a key lies before time zero; subtracting it then lifts the times to 0 or
    // above, as TruncateToUnsigned would flatten negative ones to 0.
    float base = 0.0f;
    for (const auto& key : keys)
        base = std::min(base, key.time);
    std::vector<uint32_t> times;
    std::vector<Quaternionf> values;
    std::vector<float> slopes;
    uint32_t previous = 0;
    bool sameSlopes = true;
    for (const auto& key : keys)
    {
        const uint32_t q = TruncateToUnsigned((key.time - base) * 100.0f);
        // Storing differences keeps the numbers small: times 0, 0.5 and 1.25 become 0, 50 and 125,
        // stored as 0, 50 and 75 in 7 bits each.
        times.push_back(q - previous);
        previous = q;
        values.push_back(key.value);
        for (float v : {key.inSlope.x, key.inSlope.y, key.inSlope.z, key.inSlope.w})
            slopes.push_back(v);
        sameSlopes = sameSlopes && key.inSlope.x == key.outSlope.x && key.inSlope.y == key.outSlope.y &&
                     key.inSlope.z == key.outSlope.z && key.inSlope.w == key.outSlope.w;
    }
    // Out-slopes follow as a second block after all in-slopes, and only if some key's differ. Two
    // keys thus store 8 or 16 floats, and that count is the only sign of which form was used.
    if (!sameSlopes)
        for (const auto& key : keys)
            for (float v : {key.outSlope.x, key.outSlope.y, key.outSlope.z, key.outSlope.w})
                slopes.push_back(v);
    compressed.m_Times.Pack(times);
    compressed.m_Values.Pack(values);
    // All slope components share one range and its 64 levels, so a single steep slope makes the
    // steps coarser for the rest.
    compressed.m_Slopes.Pack(slopes, 6);
    compressed.m_PreInfinity = source.curve.GetPreInfinity();
    compressed.m_PostInfinity = source.curve.GetPostInfinity();
    return compressed;
}

bool CompressedAnimationCurve::Decompress(QuaternionCurve& curve) const
{
    curve.path = m_Path;
    auto& keys = curve.curve.GetKeys();
    // Cleared ahead of the checks, so a failed check leaves no stale keys; the path and infinity
    // modes are already replaced by then.
    keys.clear();
    curve.curve.SetPreInfinity(m_PreInfinity);
    curve.curve.SetPostInfinity(m_PostInfinity);
    curve.curve.InvalidateCache();
    const uint64_t n = m_Times.m_NumItems;
    // Matching counts also keep the indexing below in bounds. A keyless curve passes with 0 slopes
    // and ends as a success without keys.
    if (m_Values.m_NumItems != n || (m_Slopes.m_NumItems != 4 * n && m_Slopes.m_NumItems != 8 * n))
        return false;
    std::vector<uint32_t> times;
    std::vector<Quaternionf> values;
    std::vector<float> slopes;
    if (!m_Values.Unpack(values) || !m_Times.Unpack(times) || !m_Slopes.Unpack(slopes))
        return false;
    const bool separateOut = m_Slopes.m_NumItems == 8 * n;
    if (!keys.resize_uninitialized(size_t(n)))
        return false;
    uint32_t sum = 0;
    for (uint64_t i = 0; i < n; ++i)
    {
        auto& key = keys[size_t(i)];
        sum += times[size_t(i)];
        // Times are rebuilt from the running integer sum, so rounding errors do not build up from
        // key to key: 0, 50 and 75 give 0, 0.5 and 1.25.
        key.time = float(double(sum) * 0.01);
        key.value = values[size_t(i)];
        const float* in = &slopes[size_t(4 * i)];
        key.inSlope = Quaternionf{in[0], in[1], in[2], in[3]};
        // The out block starts after 4 * n floats: with three keys, key 1 has its in-slope at 4
        // and its out-slope at 16.
        const float* out = separateOut ? &slopes[size_t(4 * (n + i))] : in;
        key.outSlope = Quaternionf{out[0], out[1], out[2], out[3]};
    }
    // The keys were filled after the first invalidation, so the cache is dropped again.
    curve.curve.InvalidateCache();
    return true;
}
