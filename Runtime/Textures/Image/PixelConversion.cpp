/*
 * Converts one pixel at a time between the memory layout of an uncompressed texture format and an
 * RGBA colour, 8-bit or float, by switching on the format. The 8-bit and float versions lean on
 * each other: ReadPixelAsColor32 passes float and half formats to ReadPixelAsColor, which passes
 * formats with one byte per channel the other way. A format must be decoded directly by one of the
 * two, or they would call each other without end. Half conversions share one set of tables, built
 * on first use and constant afterwards. The HDR decode vectors at the end are independent of the
 * pixel code.
 */
#include "Runtime/Textures/Image/PixelConversion.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Half.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Textures/Image/PixelWords.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
using PixelWords::Load16;
using PixelWords::Store16;
const char kReadUnsupported[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                "RGBAFloat, RGBAHalf or one of supported compressed formats.";
const char kWriteUnsupported[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Goes through memcpy because reading a float through an integer pointer would break the
// language's aliasing rules.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// The index counts floats, not bytes. memcpy also lets p have any alignment, which a pixel inside
// a byte row may need.
float LoadFloat(const uint8_t* p, int index)
{
    float v;
    std::memcpy(&v, p + index * 4, 4);
    return v;
}

void StoreFloat(uint8_t* p, int index, float v)
{
    std::memcpy(p + index * 4, &v, 4);
}

/// Channels the float and half formats hold, in the order r, g, b, a (ARGBFloat keeps its own order).
int ComponentCount(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRHalf:
    case kTexFormatRFloat:
        return 1;
    case kTexFormatRGHalf:
    case kTexFormatRGFloat:
        return 2;
    case kTexFormatRGBFloat:
        return 3;
    // This also catches formats that are neither float nor half, so the count means something only
    // after the caller's own switch has picked out those formats.
    default:
        return 4;
    }
}

// Maps 0..1 to the integers 0..n, rounding to nearest: 0.5 with n = 15 gives 7.5 + 0.5 = 8.
// Clamping keeps the result within n, so callers can shift and OR the fields together without one
// spilling into its neighbour.
uint32_t Quantize(float x, uint32_t n)
{
    if (x < 0.0f)
        return 0;
    if (x > 1.0f)
        return n;
    return uint32_t(x * float(n) + 0.5f);
}

struct HalfTables
{
    // Indexed by the top nine bits of a float, sign and exponent. An entry holds the half's sign
    // and exponent, or 0 to send the value down the slow path; 0 cannot be a real entry because
    // the half exponents stored here start at 1.
    uint16_t roundedBase[512];
    std::vector<float> toFloat;

    HalfTables() : toFloat(65536)
    {
        for (uint32_t i = 0; i < 512; ++i)
        {
            const uint32_t e = i & 0xFFu;
            // Rebiases the exponent from 127 to 15, so 1.0f with e = 127 gets 15 << 10 = 0x3C00.
            // The range stops at 141, half exponent 29, so that a rounding carry still lands on a
            // finite exponent.
            roundedBase[i] = e >= 113 && e <= 141 ? uint16_t(((e - 112) << 10) | ((i & 0x100u) << 7)) : 0;
        }
        for (uint32_t h = 0; h < 65536; ++h)
            toFloat[h] = HalfToFloat(uint16_t(h));
    }
};

// The constructor fills its table with HalfToFloat, so that function must not use these tables
// itself: it would re-enter the initialisation of this static.
const HalfTables& GetHalfTables()
{
    static const HalfTables tables;
    return tables;
}
} // namespace

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0)
    {
        // Zero has to leave here, keeping its sign, because the loop below would never find a set
        // bit in an empty mantissa.
        if (mantissa == 0)
            return BitsFloat(sign);
        // Normalises a subnormal by shifting until the implicit leading bit appears; e ends at one
        // less than the number of shifts. For 0x0001 that takes ten shifts, e = 9 and the float
        // exponent is 127 - 15 - 9 = 103, which is 2^-24.
        int e = -1;
        do
        {
            ++e;
            mantissa <<= 1;
        } while ((mantissa & 0x400u) == 0);
        return BitsFloat(sign | uint32_t(127 - 15 - e) << 23 | (mantissa & 0x3FFu) << 13);
    }
    if (exponent == 31)
        return BitsFloat(sign | 0x7F800000u | mantissa << 13);
    // 112 is the difference between the two biases, 127 - 15.
    return BitsFloat(sign | (exponent + 112) << 23 | mantissa << 13);
}

const float* GetHalfToFloatTable()
{
    return GetHalfTables().toFloat.data();
}

uint16_t FloatToHalfTruncated(float value)
{
    return FloatToHalf(FloatBits(value));
}

uint16_t FloatToHalfRounded(float value)
{
    const uint32_t bits = FloatBits(value);
    // Negative zero also becomes plain 0 here, so the sign of a zero is not kept.
    if ((bits & 0x7FFFFFFFu) == 0)
        return 0;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    const uint16_t base = GetHalfTables().roundedBase[bits >> 23];
    // Adding 0x1000 rounds at the highest dropped bit. The sum is added rather than ORed so that a
    // full mantissa carries into the exponent: 0x3FFFFFFF, just below 2, gives 0x3C00 + 0x400 =
    // 0x4000, exactly 2.
    if (base != 0)
        return uint16_t(base + ((mantissa + 0x1000u) >> 13));
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int e = int((bits >> 23) & 0xFFu);
    if (e <= 112)
    {
        // Magnitudes below 2^-25, half the smallest subnormal, become 0 and lose their sign.
        if (e < 102)
            return 0;
        // Restores the implicit bit and shifts the value to subnormal scale. At e = 102 with an
        // empty mantissa the shift by 11 leaves 0x1000, which rounds up to 1, the smallest half.
        // At e = 112 a full mantissa rounds up to 0x400, correctly the smallest normal half.
        uint32_t m = (mantissa | 0x800000u) >> (113 - e);
        if ((m & 0x1000u) != 0)
            m += 0x2000u;
        return uint16_t(sign | (m >> 13));
    }
    // Infinity stays infinity, and a NaN keeps the top ten bits of its mantissa.
    if (e == 255)
        return uint16_t(sign | 0x7C00u | (mantissa >> 13));
    uint32_t m = mantissa;
    int exponent = e - 112;
    if ((m & 0x1000u) != 0)
    {
        // Only exponents of 142 and above get this far, so the rounding can overflow the half
        // range. 65520 has mantissa 0x7FF000, which becomes 0x801000; the carry lifts the exponent
        // from 30 to 31 and the result is infinity. Anything smaller rounds to at most 65504.
        m += 0x2000u;
        if ((m & 0x800000u) != 0)
        {
            m = 0;
            ++exponent;
        }
    }
    if (exponent >= 31)
    {
        // Raise the floating-point overflow flag as the hardware conversion would.
        volatile float big = 1e12f;
        // The second squaring already exceeds the float range. The volatile variable makes the
        // multiplications happen at run time instead of being folded away.
        for (int i = 0; i < 10; ++i)
            big = big * big;
        return uint16_t(sign | 0x7C00u);
    }
    return uint16_t(sign | uint32_t(exponent) << 10 | (m >> 13));
}

void ReadPixelAsColor32(const uint8_t* p, TextureFormat format, ColorRGBA32& out)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        out = {255, 255, 255, p[0]};
        return;
    case kTexFormatARGB4444:
    {
        const uint32_t v = Load16(p);
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255
        // and 8 becomes 136.
        out = {uint8_t(((v >> 8) & 15u) * 17), uint8_t(((v >> 4) & 15u) * 17), uint8_t((v & 15u) * 17),
               uint8_t((v >> 12) * 17)};
        return;
    }
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(p);
        out = {uint8_t((v >> 12) * 17), uint8_t(((v >> 8) & 15u) * 17), uint8_t(((v >> 4) & 15u) * 17),
               uint8_t((v & 15u) * 17)};
        return;
    }
    case kTexFormatRGB24:
        out = {p[0], p[1], p[2], 255};
        return;
    case kTexFormatBGR24:
        out = {p[2], p[1], p[0], 255};
        return;
    case kTexFormatRGBA32:
        out = {p[0], p[1], p[2], p[3]};
        return;
    case kTexFormatARGB32:
        out = {p[1], p[2], p[3], p[0]};
        return;
    case kTexFormatBGRA32:
        out = {p[2], p[1], p[0], p[3]};
        return;
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(p);
        const uint32_t r = v >> 11, g = (v >> 5) & 63u, b = v & 31u;
        // The top bits of each field fill the empty low bits, so full intensity reaches 255: a red
        // of 31 gives 248 | 7, and 16 gives 128 | 4 = 132.
        out = {uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255};
        return;
    }
    case kTexFormatARGBFloat:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
    case kTexFormatRGBFloat:
    {
        ColorRGBA color;
        ReadPixelAsColor(p, format, color);
        out = ColorRGBA32::FromFloatColor(color);
        return;
    }
    default:
        ErrorString(kReadUnsupported);
        return;
    }
}

void ReadPixelAsColor(const uint8_t* p, TextureFormat format, ColorRGBA& out)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
    {
        ColorRGBA32 c;
        ReadPixelAsColor32(p, format, c);
        out = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        return;
    }
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint32_t v = Load16(p);
        // Packed formats are scaled from their raw fields rather than through the 8-bit reader,
        // which avoids its rounding. In RGB565 below, a red of 16 reads as 16 / 31 = 0.516, where
        // the byte 132 would give 0.518.
        const float s = 1.0f / 15.0f;
        if (format == kTexFormatARGB4444)
            out = {((v >> 8) & 15u) * s, ((v >> 4) & 15u) * s, (v & 15u) * s, (v >> 12) * s};
        else
            out = {(v >> 12) * s, ((v >> 8) & 15u) * s, ((v >> 4) & 15u) * s, (v & 15u) * s};
        return;
    }
    case kTexFormatRGB565:
    {
        const uint32_t v = Load16(p);
        out = {(v >> 11) / 31.0f, ((v >> 5) & 63u) / 63.0f, (v & 31u) / 31.0f, 1.0f};
        return;
    }
    case kTexFormatARGBFloat:
        out = {LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3), LoadFloat(p, 0)};
        return;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    {
        // Channels the format does not hold read as 1, so an RFloat pixel comes back as (r, 1, 1,
        // 1).
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const int n = ComponentCount(format);
        for (int i = 0; i < n; ++i)
            c[i] = IsHalfFormat(format) ? HalfToFloat(Load16(p + 2 * i)) : LoadFloat(p, i);
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    default:
        ErrorString(kReadUnsupported);
        return;
    }
}

ColorRGBA32 ReadPixelAsColor32(const uint8_t* pixel, TextureFormat format)
{
    // An unsupported format leaves this value untouched, so the caller then gets transparent
    // black.
    ColorRGBA32 c{0, 0, 0, 0};
    ReadPixelAsColor32(pixel, format, c);
    return c;
}

ColorRGBA ReadPixelAsColor(const uint8_t* pixel, TextureFormat format)
{
    ColorRGBA c;
    ReadPixelAsColor(pixel, format, c);
    return c;
}

namespace
{
/// The channels a half or float format holds, from r, g, b, a (halves truncated).
void StoreFloatChannels(uint8_t* p, const float channels[4], TextureFormat format)
{
    // Values are stored unclamped and channels beyond the count are dropped. The order is fixed as
    // r, g, b, a, so ARGBFloat must not come through here.
    const int n = ComponentCount(format);
    for (int i = 0; i < n; ++i)
    {
        if (IsHalfFormat(format))
            Store16(p + 2 * i, FloatToHalfTruncated(channels[i]));
        else
            StoreFloat(p, i, channels[i]);
    }
}
} // namespace

void WritePixelFromColor32(uint8_t* p, const ColorRGBA32& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = c.a;
        return;
    case kTexFormatRGB24:
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        return;
    case kTexFormatBGR24:
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
        return;
    case kTexFormatRGBA32:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        return;
    case kTexFormatARGB32:
        p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b;
        return;
    case kTexFormatBGRA32:
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
        return;
    case kTexFormatARGB4444:
        // Keeps the high bits without rounding, which exactly undoes the widening in
        // ReadPixelAsColor32: 8 was read as 136, and 136 >> 4 is 8 again. The float writer rounds
        // instead, so a channel of 10 is stored as 0 here but 10 / 255 is stored as 1 there.
        Store16(p, uint32_t(c.a >> 4) << 12 | uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | uint32_t(c.b >> 4));
        return;
    case kTexFormatRGBA4444:
        Store16(p, uint32_t(c.r >> 4) << 12 | uint32_t(c.g >> 4) << 8 | uint32_t(c.b >> 4) << 4 | uint32_t(c.a >> 4));
        return;
    case kTexFormatRGB565:
        Store16(p, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3));
        return;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    {
        const float channels[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        StoreFloatChannels(p, channels, format);
        return;
    }
    default:
        ErrorString(kWriteUnsupported);
        return;
    }
}

void WritePixelFromColor(uint8_t* p, const ColorRGBA& c, TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = uint8_t(Quantize(c.a, 255));
        return;
    case kTexFormatARGB4444:
        Store16(p, Quantize(c.a, 15) << 12 | Quantize(c.r, 15) << 8 | Quantize(c.g, 15) << 4 | Quantize(c.b, 15));
        return;
    case kTexFormatRGBA4444:
        Store16(p, Quantize(c.r, 15) << 12 | Quantize(c.g, 15) << 8 | Quantize(c.b, 15) << 4 | Quantize(c.a, 15));
        return;
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatBGRA32:
        // Quantises first and leaves the byte order to the 8-bit writer, so the channel layouts
        // are written down in one place.
        WritePixelFromColor32(p,
                              {uint8_t(Quantize(c.r, 255)), uint8_t(Quantize(c.g, 255)), uint8_t(Quantize(c.b, 255)),
                               uint8_t(Quantize(c.a, 255))},
                              format);
        return;
    case kTexFormatRGB565:
        Store16(p, Quantize(c.r, 31) << 11 | Quantize(c.g, 63) << 5 | Quantize(c.b, 31));
        return;
    case kTexFormatARGBFloat:
        // Alpha goes first, mirroring the indices ReadPixelAsColor uses for this format.
        StoreFloat(p, 0, c.a), StoreFloat(p, 1, c.r), StoreFloat(p, 2, c.g), StoreFloat(p, 3, c.b);
        return;
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBFloat:
    case kTexFormatRGBAFloat:
    {
        const float channels[4] = {c.r, c.g, c.b, c.a};
        StoreFloatChannels(p, channels, format);
        return;
    }
    default:
        ErrorString(kWriteUnsupported);
        return;
    }
}

Vector4f GetTextureHDRDecodeValues(int kind, bool linear)
{
    switch (kind)
    {
    case 1:
    case 7:
        return linear ? Vector4f{4.5947938f, 0.01f, 0.0f, 0.0f} : Vector4f{2.0f, 0.01f, 0.0f, 0.0f};
    // The linear first components equal the gamma ones raised to the power 2.2: 5 becomes
    // 34.493244 here, and 2 becomes 4.5947938 in the case above.
    case 2:
    case 5:
        return linear ? Vector4f{34.493244f, 2.2f, 0.0f, 0.0f} : Vector4f{5.0f, 1.0f, 0.0f, 0.0f};
    case 4:
        return {2.0f, 0.01f, -1.0f, 0.0f};
    default:
        return {1.0f, 0.01f, 0.0f, 0.0f};
    }
}

Vector4f GetTextureHDRDecodeValuesWithIntensity(int kind, bool linear, float v)
{
    switch (kind)
    {
    case 0:
        return {linear ? GammaToLinearSpace(v) : v, 0.01f, 0.0f, 0.0f};
    case 1:
    case 7:
        // The factor 2 is applied before the conversion to linear, whereas kinds 2 and 5 convert v
        // alone and then multiply by a constant that is already linear. In gamma space, v = 1
        // gives the same vectors as GetTextureHDRDecodeValues.
        return {linear ? GammaToLinearSpace(2.0f * v) : 2.0f * v, 0.01f, 0.0f, 0.0f};
    case 2:
    case 5:
        return linear ? Vector4f{GammaToLinearSpace(v) * 34.493244f, 2.2f, 0.0f, 0.0f}
                      : Vector4f{5.0f * v, 1.0f, 0.0f, 0.0f};
    // The remaining kinds, 4 among them, ignore v.
    default:
        return GetTextureHDRDecodeValues(kind, linear);
    }
}
