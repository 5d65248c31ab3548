/*
 * Moves rows of pixels between formats through two meeting points, so a format needs one converter
 * in and one out. Four lookups turn a format into a function pointer, and the two format tests ask
 * the same lookups. A caller chains a converter into ARGB32 or four floats with one out of it;
 * ConvertARGB32ToFloat4 and ConvertFloat4ToARGB32 bridge the two. The converters check nothing:
 * both rows must hold the full count of pixels, and a count of zero writes nothing.
 */
#include "Runtime/Textures/Image/ImageRowConverters.h"

#include <cstring>

#include "Runtime/Textures/Image/PixelConversion.h"
#include "Runtime/Textures/Image/PixelWords.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
using PixelWords::Load16;
using PixelWords::Store16;
// Takes a value of 0 to 31 and repeats its top bits in the low ones, so the range ends meet
// exactly: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132.
inline uint8_t Expand5(uint32_t x)
{
    return uint8_t((x << 3) | (x >> 2));
}

// Same idea for 0 to 63: 63 gives 252 | 3 = 255, where a bare shift would stop at 252.
inline uint8_t Expand6(uint32_t x)
{
    return uint8_t((x << 2) | (x >> 4));
}

// ARGB32 pixels are the bytes a, r, g, b.
void Alpha8ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, d += 4)
        d[0] = s[i], d[1] = d[2] = d[3] = 0;
}

void ARGB32ToAlpha8(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] = s[4 * i];
}

void RGB565ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 2, d += 4)
    {
        const uint32_t v = Load16(s);
        d[0] = 255, d[1] = Expand5(v >> 11), d[2] = Expand6((v >> 5) & 63u), d[3] = Expand5(v & 31u);
    }
}

// Cuts the low bits off instead of rounding and drops alpha. Since Expand5 and Expand6 keep the
// original bits on top, a 565 pixel survives the trip to ARGB32 and back unchanged.
void ARGB32ToRGB565(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 2)
        Store16(d, uint32_t(s[1] >> 3) << 11 | uint32_t(s[2] >> 2) << 5 | uint32_t(s[3] >> 3));
}

// The template arguments are the byte positions of red, green and blue in the source pixel, so one
// body serves both byte orders.
template <int R, int G, int B> void Bytes3ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 3, d += 4)
        d[0] = 255, d[1] = s[R], d[2] = s[G], d[3] = s[B];
}

template <int R, int G, int B> void ARGB32ToBytes3(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 3)
        d[R] = s[1], d[G] = s[2], d[B] = s[3];
}

template <int A, int R, int G, int B> void Bytes4ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 4)
    {
        // All four bytes are read before the first write, so the result holds even when source and
        // destination are the same row.
        const uint8_t a = s[A], r = s[R], g = s[G], b = s[B];
        d[0] = a, d[1] = r, d[2] = g, d[3] = b;
    }
}

template <int A, int R, int G, int B> void ARGB32ToBytes4(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 4)
    {
        const uint8_t a = s[0], r = s[1], g = s[2], b = s[3];
        d[A] = a, d[R] = r, d[G] = g, d[B] = b;
    }
}

/// 4-bit channels at the given shifts of a 16-bit word.
template <int A, int R, int G, int B> void Nibbles4ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 2, d += 4)
    {
        const uint32_t v = Load16(s);
        // Multiplying by 17 copies the nibble into both halves of the byte: 10 becomes 170 (0xAA)
        // and 15 becomes 255.
        d[0] = uint8_t(((v >> A) & 15u) * 17), d[1] = uint8_t(((v >> R) & 15u) * 17);
        d[2] = uint8_t(((v >> G) & 15u) * 17), d[3] = uint8_t(((v >> B) & 15u) * 17);
    }
}

template <int A, int R, int G, int B> void ARGB32ToNibbles4(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 2)
        Store16(d, uint32_t(s[0] >> 4) << A | uint32_t(s[1] >> 4) << R | uint32_t(s[2] >> 4) << G |
                       uint32_t(s[3] >> 4) << B);
}

void CopyARGB32(const uint8_t* s, uint8_t* d, int n)
{
    std::memmove(d, s, size_t(n) * 4);
}

// Float rows: four floats r, g, b, a per pixel.
inline float LoadF(const uint8_t* p, int i)
{
    float v;
    std::memcpy(&v, p + 4 * i, 4);
    return v;
}

inline void StoreF(uint8_t* p, int i, float v)
{
    std::memcpy(p + 4 * i, &v, 4);
}

/// A float or half format of `N` channels stored as r, g, b, a (first N of them).
template <int N, bool Half> void ToFloat4(const uint8_t* s, uint8_t* d, int n)
{
    const float* table = Half ? GetHalfToFloatTable() : nullptr;
    for (int i = 0; i < n; ++i, d += 16)
    {
        // Channels past N keep this 1.0, so an RG pixel becomes (r, g, 1, 1).
        float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (int k = 0; k < N; ++k)
            c[k] = Half ? table[Load16(s + 2 * k)] : LoadF(s, k);
        s += N * (Half ? 2 : 4);
        std::memcpy(d, c, 16);
    }
}

template <int N, bool Half> void FromFloat4(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 16)
        for (int k = 0; k < N; ++k)
        {
            if (Half)
                Store16(d, FloatToHalfRounded(LoadF(s, k))), d += 2;
            else
                StoreF(d, 0, LoadF(s, k)), d += 4;
        }
}

void ARGBFloatToFloat4(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 16, d += 16)
    {
        const float a = LoadF(s, 0), r = LoadF(s, 1), g = LoadF(s, 2), b = LoadF(s, 3);
        StoreF(d, 0, r), StoreF(d, 1, g), StoreF(d, 2, b), StoreF(d, 3, a);
    }
}

void Float4ToARGBFloat(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 16, d += 16)
    {
        const float r = LoadF(s, 0), g = LoadF(s, 1), b = LoadF(s, 2), a = LoadF(s, 3);
        StoreF(d, 0, a), StoreF(d, 1, r), StoreF(d, 2, g), StoreF(d, 3, b);
    }
}

inline uint8_t FloatToByte(float c)
{
    if (c < 0.0f)
        return 0;
    if (c > 1.0f)
        return 255;
    // For inputs within 0..1 the sum lies between 0.5 and 255.5, so the cast rounds to nearest and
    // fits a byte: 0.5 gives 128.
    return uint8_t(c * 255.0f + 0.5f);
}
} // namespace

bool IsIntegerBlitFormat(TextureFormat format)
{
    // The test is the lookup itself, so a format added to that switch is accepted here at once. It
    // then needs a case in GetConverterFromARGB32 too, since the blitter calls that result without
    // a null check.
    return GetConverterToARGB32(format) != nullptr;
}

bool IsFloatBlitFormat(TextureFormat format)
{
    return GetConverterToFloat4(format) != nullptr;
}

PixelRowConverter GetConverterToARGB32(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return &Alpha8ToARGB32;
    case kTexFormatRGB565: return &RGB565ToARGB32;
    case kTexFormatRGB24: return &Bytes3ToARGB32<0, 1, 2>;
    case kTexFormatBGR24: return &Bytes3ToARGB32<2, 1, 0>;
    case kTexFormatARGB4444: return &Nibbles4ToARGB32<12, 8, 4, 0>;
    case kTexFormatRGBA4444: return &Nibbles4ToARGB32<0, 12, 8, 4>;
    case kTexFormatARGB32: return &CopyARGB32;
    case kTexFormatBGRA32: return &Bytes4ToARGB32<3, 2, 1, 0>;
    case kTexFormatRGBA32: return &Bytes4ToARGB32<3, 0, 1, 2>;
    default: return nullptr;
    }
}

PixelRowConverter GetConverterFromARGB32(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8: return &ARGB32ToAlpha8;
    case kTexFormatRGB565: return &ARGB32ToRGB565;
    case kTexFormatRGB24: return &ARGB32ToBytes3<0, 1, 2>;
    case kTexFormatBGR24: return &ARGB32ToBytes3<2, 1, 0>;
    case kTexFormatARGB4444: return &ARGB32ToNibbles4<12, 8, 4, 0>;
    case kTexFormatRGBA4444: return &ARGB32ToNibbles4<0, 12, 8, 4>;
    case kTexFormatARGB32: return &CopyARGB32;
    case kTexFormatBGRA32: return &ARGB32ToBytes4<3, 2, 1, 0>;
    case kTexFormatRGBA32: return &ARGB32ToBytes4<3, 0, 1, 2>;
    default: return nullptr;
    }
}

PixelRowConverter GetConverterToFloat4(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRFloat: return &ToFloat4<1, false>;
    case kTexFormatRGFloat: return &ToFloat4<2, false>;
    case kTexFormatRGBFloat: return &ToFloat4<3, false>;
    case kTexFormatRGBAFloat: return &ToFloat4<4, false>;
    // Alpha comes first in this format, so it needs a reordering converter instead of the plain
    // ToFloat4.
    case kTexFormatARGBFloat: return &ARGBFloatToFloat4;
    case kTexFormatRHalf: return &ToFloat4<1, true>;
    case kTexFormatRGHalf: return &ToFloat4<2, true>;
    case kTexFormatRGBAHalf: return &ToFloat4<4, true>;
    default: return nullptr;
    }
}

PixelRowConverter GetConverterFromFloat4(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRFloat: return &FromFloat4<1, false>;
    case kTexFormatRGFloat: return &FromFloat4<2, false>;
    case kTexFormatRGBFloat: return &FromFloat4<3, false>;
    case kTexFormatRGBAFloat: return &FromFloat4<4, false>;
    case kTexFormatARGBFloat: return &Float4ToARGBFloat;
    case kTexFormatRHalf: return &FromFloat4<1, true>;
    case kTexFormatRGHalf: return &FromFloat4<2, true>;
    case kTexFormatRGBAHalf: return &FromFloat4<4, true>;
    default: return nullptr;
    }
}

void ConvertARGB32ToFloat4(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 4, d += 16)
    {
        StoreF(d, 0, s[1] / 255.0f), StoreF(d, 1, s[2] / 255.0f), StoreF(d, 2, s[3] / 255.0f);
        StoreF(d, 3, s[0] / 255.0f);
    }
}

// Alpha moves from float 3 to byte 0. Bytes that went through ConvertARGB32ToFloat4 come back
// unchanged, while values outside 0..1 are lost to the clamp.
void ConvertFloat4ToARGB32(const uint8_t* s, uint8_t* d, int n)
{
    for (int i = 0; i < n; ++i, s += 16, d += 4)
    {
        d[0] = FloatToByte(LoadF(s, 3)), d[1] = FloatToByte(LoadF(s, 0)), d[2] = FloatToByte(LoadF(s, 1));
        d[3] = FloatToByte(LoadF(s, 2));
    }
}
