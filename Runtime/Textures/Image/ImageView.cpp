#include "Runtime/Textures/Image/ImageView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Half.h"
#include "Runtime/Textures/Image/TextureFormatInfo.h"

namespace
{
struct Color
{
    float r, g, b, a;
};

float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            int e = -1;
            do
            {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400u) == 0);
            bits = sign | uint32_t(127 - 15 - e) << 23 | (mantissa & 0x3FFu) << 13;
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | mantissa << 13;
    else
        bits = sign | (exponent + 127 - 15) << 23 | mantissa << 13;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

uint16_t ToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return FloatToHalf(bits);
}

float Unit(uint32_t value, uint32_t max)
{
    return float(value) / float(max);
}

uint32_t Quantize(float value, uint32_t max)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return uint32_t(std::lround(clamped * float(max)));
}

uint16_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(uint8_t* p, uint32_t v)
{
    const uint16_t value = uint16_t(v);
    std::memcpy(p, &value, 2);
}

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

float LoadHalf(const uint8_t* p, int index)
{
    return HalfToFloat(Load16(p + index * 2));
}

void StoreHalf(uint8_t* p, int index, float v)
{
    Store16(p + index * 2, ToHalf(v));
}

Color Read(TextureFormat format, const uint8_t* p)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {1.0f, 1.0f, 1.0f, Unit(p[0], 255)};
    case kTexFormatARGB4444:
    {
        const uint16_t v = Load16(p);
        return {Unit((v >> 8) & 15u, 15), Unit((v >> 4) & 15u, 15), Unit(v & 15u, 15), Unit(v >> 12, 15)};
    }
    case kTexFormatRGBA4444:
    {
        const uint16_t v = Load16(p);
        return {Unit(v >> 12, 15), Unit((v >> 8) & 15u, 15), Unit((v >> 4) & 15u, 15), Unit(v & 15u, 15)};
    }
    case kTexFormatRGB565:
    {
        const uint16_t v = Load16(p);
        return {Unit(v >> 11, 31), Unit((v >> 5) & 63u, 63), Unit(v & 31u, 31), 1.0f};
    }
    case kTexFormatRGB24:
        return {Unit(p[0], 255), Unit(p[1], 255), Unit(p[2], 255), 1.0f};
    case kTexFormatBGR24:
        return {Unit(p[2], 255), Unit(p[1], 255), Unit(p[0], 255), 1.0f};
    case kTexFormatRGBA32:
        return {Unit(p[0], 255), Unit(p[1], 255), Unit(p[2], 255), Unit(p[3], 255)};
    case kTexFormatARGB32:
        return {Unit(p[1], 255), Unit(p[2], 255), Unit(p[3], 255), Unit(p[0], 255)};
    case kTexFormatBGRA32:
        return {Unit(p[2], 255), Unit(p[1], 255), Unit(p[0], 255), Unit(p[3], 255)};
    case kTexFormatRHalf:
        return {LoadHalf(p, 0), 0.0f, 0.0f, 1.0f};
    case kTexFormatRGHalf:
        return {LoadHalf(p, 0), LoadHalf(p, 1), 0.0f, 1.0f};
    case kTexFormatRGBAHalf:
        return {LoadHalf(p, 0), LoadHalf(p, 1), LoadHalf(p, 2), LoadHalf(p, 3)};
    case kTexFormatRFloat:
        return {LoadFloat(p, 0), 0.0f, 0.0f, 1.0f};
    case kTexFormatRGFloat:
        return {LoadFloat(p, 0), LoadFloat(p, 1), 0.0f, 1.0f};
    case kTexFormatFloatRGBA:
    case kTexFormatRGBAFloat:
        return {LoadFloat(p, 0), LoadFloat(p, 1), LoadFloat(p, 2), LoadFloat(p, 3)};
    default:
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

void Write(TextureFormat format, uint8_t* p, const Color& c)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = uint8_t(Quantize(c.a, 255));
        break;
    case kTexFormatARGB4444:
        Store16(p, Quantize(c.a, 15) << 12 | Quantize(c.r, 15) << 8 | Quantize(c.g, 15) << 4 | Quantize(c.b, 15));
        break;
    case kTexFormatRGBA4444:
        Store16(p, Quantize(c.r, 15) << 12 | Quantize(c.g, 15) << 8 | Quantize(c.b, 15) << 4 | Quantize(c.a, 15));
        break;
    case kTexFormatRGB565:
        Store16(p, Quantize(c.r, 31) << 11 | Quantize(c.g, 63) << 5 | Quantize(c.b, 31));
        break;
    case kTexFormatRGB24:
        p[0] = uint8_t(Quantize(c.r, 255)), p[1] = uint8_t(Quantize(c.g, 255)), p[2] = uint8_t(Quantize(c.b, 255));
        break;
    case kTexFormatBGR24:
        p[0] = uint8_t(Quantize(c.b, 255)), p[1] = uint8_t(Quantize(c.g, 255)), p[2] = uint8_t(Quantize(c.r, 255));
        break;
    case kTexFormatRGBA32:
        p[0] = uint8_t(Quantize(c.r, 255)), p[1] = uint8_t(Quantize(c.g, 255)), p[2] = uint8_t(Quantize(c.b, 255));
        p[3] = uint8_t(Quantize(c.a, 255));
        break;
    case kTexFormatARGB32:
        p[0] = uint8_t(Quantize(c.a, 255)), p[1] = uint8_t(Quantize(c.r, 255)), p[2] = uint8_t(Quantize(c.g, 255));
        p[3] = uint8_t(Quantize(c.b, 255));
        break;
    case kTexFormatBGRA32:
        p[0] = uint8_t(Quantize(c.b, 255)), p[1] = uint8_t(Quantize(c.g, 255)), p[2] = uint8_t(Quantize(c.r, 255));
        p[3] = uint8_t(Quantize(c.a, 255));
        break;
    case kTexFormatRHalf:
        StoreHalf(p, 0, c.r);
        break;
    case kTexFormatRGHalf:
        StoreHalf(p, 0, c.r), StoreHalf(p, 1, c.g);
        break;
    case kTexFormatRGBAHalf:
        StoreHalf(p, 0, c.r), StoreHalf(p, 1, c.g), StoreHalf(p, 2, c.b), StoreHalf(p, 3, c.a);
        break;
    case kTexFormatRFloat:
        StoreFloat(p, 0, c.r);
        break;
    case kTexFormatRGFloat:
        StoreFloat(p, 0, c.r), StoreFloat(p, 1, c.g);
        break;
    case kTexFormatFloatRGBA:
    case kTexFormatRGBAFloat:
        StoreFloat(p, 0, c.r), StoreFloat(p, 1, c.g), StoreFloat(p, 2, c.b), StoreFloat(p, 3, c.a);
        break;
    default:
        break;
    }
}

// DXT blocks.
void Expand565(uint16_t v, uint8_t out[3])
{
    out[0] = uint8_t(((v >> 11) & 31u) * 255 / 31);
    out[1] = uint8_t(((v >> 5) & 63u) * 255 / 63);
    out[2] = uint8_t((v & 31u) * 255 / 31);
}

/// The colour part of a block into 16 RGBA pixels; `fourColors` for the DXT3/5 blocks.
void DecodeColorBlock(const uint8_t* block, bool fourColors, uint8_t pixels[16][4])
{
    const uint16_t c0 = Load16(block);
    const uint16_t c1 = Load16(block + 2);
    uint8_t palette[4][4] = {};
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    for (int i = 0; i < 3; ++i)
    {
        if (fourColors || c0 > c1)
        {
            palette[2][i] = uint8_t((2 * palette[0][i] + palette[1][i]) / 3);
            palette[3][i] = uint8_t((palette[0][i] + 2 * palette[1][i]) / 3);
        }
        else
        {
            palette[2][i] = uint8_t((palette[0][i] + palette[1][i]) / 2);
            palette[3][i] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = fourColors || c0 > c1 ? 255 : 0;
    uint32_t indices;
    std::memcpy(&indices, block + 4, 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(pixels[i], palette[(indices >> (2 * i)) & 3u], 4);
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        const uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15u;
        pixels[i][3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t palette[8] = {a0, a1};
    if (a0 > a1)
        for (uint32_t i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        pixels[i][3] = uint8_t(palette[(bits >> (3 * i)) & 7u]);
}
} // namespace

ImageView::ImageView(int width, int height, int rowBytes, TextureFormat format, uint8_t* pixels)
    : m_Width(width), m_Height(height),
      m_RowBytes(rowBytes != 0 ? rowBytes : int(ComputeRowBytes(width, format))), m_Format(format), m_Pixels(pixels)
{
}

bool IsImageViewFormat(TextureFormat format)
{
    return !IsCompressedFormat(format) && GetFormatPixelPadding(format) != 0 && format != kTexFormatR16;
}

bool ImageView::BlitImage(const ImageView& source, int mode)
{
    if (mode != 0 || source.m_Width != m_Width || source.m_Height != m_Height || m_Pixels == nullptr ||
        source.m_Pixels == nullptr || !IsImageViewFormat(m_Format) || !IsImageViewFormat(source.m_Format))
        return false;
    const size_t inBytes = size_t(GetFormatPixelPadding(source.m_Format));
    const size_t outBytes = size_t(GetFormatPixelPadding(m_Format));
    for (int y = 0; y < m_Height; ++y)
    {
        const uint8_t* in = source.m_Pixels + size_t(y) * size_t(source.m_RowBytes);
        uint8_t* out = m_Pixels + size_t(y) * size_t(m_RowBytes);
        if (source.m_Format == m_Format)
        {
            std::memmove(out, in, size_t(m_Width) * outBytes);
            continue;
        }
        for (int x = 0; x < m_Width; ++x, in += inBytes, out += outBytes)
            Write(m_Format, out, Read(source.m_Format, in));
    }
    return true;
}

void ImageView::FlipVertical()
{
    const size_t bytes = size_t(std::max(m_RowBytes, 0));
    std::vector<uint8_t> row(bytes);
    for (int top = 0, bottom = m_Height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = m_Pixels + size_t(top) * bytes;
        uint8_t* b = m_Pixels + size_t(bottom) * bytes;
        std::memcpy(row.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, row.data(), bytes);
    }
}

bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* source,
                            int destinationWidth, int destinationHeight, uint8_t* destination)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    const int blocksX = (std::max(width, 1) + 3) / 4;
    const int blocksY = (std::max(height, 1) + 3) / 4;
    if (source == nullptr || destination == nullptr || destinationWidth < blocksX * 4 ||
        destinationHeight < blocksY * 4)
        return false;
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = source + (size_t(by) * size_t(blocksX) + size_t(bx)) * blockBytes;
            uint8_t pixels[16][4];
            if (format == kTexFormatDXT1)
                DecodeColorBlock(block, false, pixels);
            else
            {
                DecodeColorBlock(block + 8, true, pixels);
                if (format == kTexFormatDXT3)
                    DecodeExplicitAlpha(block, pixels);
                else
                    DecodeInterpolatedAlpha(block, pixels);
            }
            for (int row = 0; row < 4; ++row)
                std::memcpy(destination + (size_t(by * 4 + row) * size_t(destinationWidth) + size_t(bx * 4)) * 4,
                            pixels[row * 4], 16);
        }
    return true;
}
