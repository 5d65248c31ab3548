/*
 * Builds one destination row by stepping a 16.16 position along the source: the high bits pick a
 * pixel, the low 16 bits weigh it against its right neighbour. Two lookups hand out a row function
 * by pixel size or by format, and the caller runs it once per destination row. Bilinear functions
 * blend across the upper and lower rows first, then between the two results. Start and step must
 * keep each position inside the source row, as just the right neighbour is clamped.
 */
#include "Runtime/Textures/Image/ImageRowScalers.h"

#include <cstring>

#include "Runtime/Textures/Image/PixelWords.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
using PixelWords::Load16;
// Copies whole pixels and ignores the lower row. With a start of 1.0 and a step of 2.0 (0x10000
// and 0x20000), a row of four gives pixels 1 and 3.
template <int Bytes> void PointRow(uint8_t* d, const uint8_t* upper, const uint8_t*, const RowScaleParams& p)
{
    int64_t x = p.start;
    for (int i = 0; i < p.count; ++i, x += p.step, d += Bytes)
        std::memcpy(d, upper + (x >> 16) * Bytes, Bytes);
}

/// Bilinear blend of byte channels (8-bit weights) for 1, 3 and 4-byte formats.
template <int Bytes> void BilinearBytesRow(uint8_t* d, const uint8_t* upper, const uint8_t* lower,
                                           const RowScaleParams& p)
{
    const uint32_t fy = p.yFraction >> 8;
    const int last = p.sourceWidth - 1;
    int64_t x = p.start;
    for (int i = 0; i < p.count; ++i, x += p.step, d += Bytes)
    {
        const int index = int(x >> 16);
        const uint32_t fx = uint32_t(x & 0xFFFF) >> 8;
        // The last pixel blends with itself, which keeps the read inside the row.
        const int next = index < last ? index + 1 : index;
        const uint8_t* u0 = upper + index * Bytes;
        const uint8_t* u1 = upper + next * Bytes;
        const uint8_t* l0 = lower + index * Bytes;
        const uint8_t* l1 = lower + next * Bytes;
        for (int c = 0; c < Bytes; ++c)
        {
            // The weights add up to 256, so equal neighbours stay exact, and the shift rounds
            // other blends down: 100 and 201 at fx = 128 give 150.
            const uint32_t top = (u0[c] * (256 - fx) + u1[c] * fx) >> 8;
            const uint32_t bottom = (l0[c] * (256 - fx) + l1[c] * fx) >> 8;
            d[c] = uint8_t((top * (256 - fy) + bottom * fy) >> 8);
        }
    }
}

/// Bilinear blend of the bit fields of a 16-bit pixel with `Bits`-bit weights.
template <int Bits, uint32_t M0, uint32_t M1, uint32_t M2, uint32_t M3>
void BilinearPacked16Row(uint8_t* d, const uint8_t* upper, const uint8_t* lower, const RowScaleParams& p)
{
    constexpr uint32_t kWeight = 1u << Bits;
    constexpr uint32_t kMasks[4] = {M0, M1, M2, M3};
    // Weights are as narrow as `Bits`: a fraction of 0x8000 becomes 16 of 32 for RGB565 and 8 of
    // 16 for the 4-bit formats.
    const uint32_t fy = p.yFraction >> (16 - Bits);
    const int last = p.sourceWidth - 1;
    int64_t x = p.start;
    for (int i = 0; i < p.count; ++i, x += p.step, d += 2)
    {
        const int index = int(x >> 16);
        const uint32_t fx = uint32_t(x & 0xFFFF) >> (16 - Bits);
        const int next = index < last ? index + 1 : index;
        const uint32_t u0 = Load16(upper + 2 * index), u1 = Load16(upper + 2 * next);
        const uint32_t l0 = Load16(lower + 2 * index), l1 = Load16(lower + 2 * next);
        uint32_t out = 0;
        for (uint32_t mask : kMasks)
        {
            if (mask == 0)
                continue;
            // Each field is blended in place: products stay within 32 bits for 16-bit words.
            const uint32_t top = (((u0 & mask) * (kWeight - fx) + (u1 & mask) * fx) >> Bits) & mask;
            // The mask after each shift drops fraction bits that would spill into the field below:
            // red 31 and 0 at half weight give 0x7C00, masked to 0x7800, which is red 15.
            const uint32_t bottom = (((l0 & mask) * (kWeight - fx) + (l1 & mask) * fx) >> Bits) & mask;
            out |= ((top * (kWeight - fy) + bottom * fy) >> Bits) & mask;
        }
        const uint16_t value = uint16_t(out);
        std::memcpy(d, &value, 2);
    }
}

inline float LoadF(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

RowScaler GetPointRowScaler(int bytesPerPixel)
{
    switch (bytesPerPixel)
    {
    case 1: return &PointRow<1>;
    case 2: return &PointRow<2>;
    case 3: return &PointRow<3>;
    case 4: return &PointRow<4>;
    default: return nullptr;
    }
}

RowScaler GetBilinearRowScaler(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return &BilinearBytesRow<1>;
    case kTexFormatRGB24:
    case kTexFormatBGR24: return &BilinearBytesRow<3>;
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case kTexFormatRGBA32: return &BilinearBytesRow<4>;
    case kTexFormatRGB565: return &BilinearPacked16Row<5, 0xF800u, 0x07E0u, 0x001Fu, 0u>;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444: return &BilinearPacked16Row<4, 0xF000u, 0x0F00u, 0x00F0u, 0x000Fu>;
    default: return nullptr;
    }
}

// Uses the full 16-bit fractions and does not clamp the result. Channels are blended alike, so it
// serves any order of the four floats.
void BilinearScaleFloat4Row(uint8_t* d, const uint8_t* upper, const uint8_t* lower, const RowScaleParams& p)
{
    const float fy = float(p.yFraction) * (1.0f / 65536.0f);
    const int last = p.sourceWidth - 1;
    int64_t x = p.start;
    for (int i = 0; i < p.count; ++i, x += p.step, d += 16)
    {
        const int index = int(x >> 16);
        const float fx = float(x & 0xFFFF) * (1.0f / 65536.0f);
        const int next = index < last ? index + 1 : index;
        for (int c = 0; c < 4; ++c)
        {
            const float u = LoadF(upper + index * 16 + c * 4) * (1.0f - fx) + LoadF(upper + next * 16 + c * 4) * fx;
            const float l = LoadF(lower + index * 16 + c * 4) * (1.0f - fx) + LoadF(lower + next * 16 + c * 4) * fx;
            const float v = u * (1.0f - fy) + l * fy;
            std::memcpy(d + c * 4, &v, 4);
        }
    }
}
