/*
 * Turns DXT1, DXT3 and DXT5 images into RGBA8 pixels on the CPU. DecompressTextureImage checks all
 * sizes up front, then decodes each 4 x 4 block into a small local array and copies its four rows
 * to the destination. The colour part is shared by the three formats; DXT3 and DXT5 blocks put
 * eight alpha bytes ahead of it, which replace the alpha the colour step wrote.
 */
#include "Runtime/Textures/Decoders/DXTDecoder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Textures/Image/PixelWords.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
using PixelWords::Load16;

void Expand565(uint16_t v, uint8_t out[3])
{
    // Scales with truncation so that the largest value reaches 255: 31 gives 255, and 16 gives
    // 4080 / 31 = 131.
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
        // For DXT1 the order of the two stored colours selects the mode: c0 > c1 gives two blends
        // at thirds, otherwise one midpoint and a transparent black entry.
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
    // Pixel i, counted row by row, has its index at bits 2i and 2i + 1.
    for (int i = 0; i < 16; ++i)
        std::memcpy(pixels[i], palette[(indices >> (2 * i)) & 3u], 4);
}

void DecodeExplicitAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    for (int i = 0; i < 16; ++i)
    {
        // Even pixels use the low half of a byte, odd ones the high half. Multiplying by 17
        // spreads 0-15 over 0-255, so 8 becomes 136.
        const uint32_t nibble = (block[i / 2] >> ((i & 1) * 4)) & 15u;
        pixels[i][3] = uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, uint8_t pixels[16][4])
{
    const uint32_t a0 = block[0];
    const uint32_t a1 = block[1];
    uint32_t palette[8] = {a0, a1};
    // The order of the end points selects the palette: six blends when a0 > a1, else four blends
    // plus fixed 0 and 255. With a0 = 200 and a1 = 100, entry 2 is (6 * 200 + 100) / 7 = 185.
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
    // Gathering the six bytes into one word lets an index cross a byte boundary, as pixel 2 does
    // at bits 6-8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        pixels[i][3] = uint8_t(palette[(bits >> (3 * i)) & 7u]);
}
} // namespace

bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                            int destinationWidth, int destinationHeight, uint8_t* destination)
{
    if (format != kTexFormatDXT1 && format != kTexFormatDXT3 && format != kTexFormatDXT5)
        return false;
    // Rounds up to whole blocks, with at least one: a width of 5 gives 2 blocks, a width of 0
    // gives 1.
    const int blocksX = (std::max(width, 1) + 3) / 4;
    const int blocksY = (std::max(height, 1) + 3) / 4;
    const size_t blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    // The destination must hold whole blocks because the copy below never crops: a 5-pixel-wide
    // image needs a destinationWidth of 8.
    if (source == nullptr || destination == nullptr || destinationWidth < blocksX * 4 ||
        destinationHeight < blocksY * 4 || sourceSize < size_t(blocksX) * size_t(blocksY) * blockBytes)
        return false;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = source + (size_t(by) * size_t(blocksX) + size_t(bx)) * blockBytes;
            uint8_t pixels[16][4];
            if (format == kTexFormatDXT1)
                DecodeColorBlock(block, false, pixels);
            else
            {
                // Colour goes first, since it also writes alpha 255, which the alpha step then
                // overwrites.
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
