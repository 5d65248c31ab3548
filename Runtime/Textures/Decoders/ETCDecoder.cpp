/*
 * Decodes ETC blocks to RGBA8 pixels. The three public functions differ in the EtcKind they pass
 * to DecodeImage, which checks the sizes, walks the blocks row by row, decodes each into a
 * BlockPixels and copies the part that fits the destination. DecodeColorBlock finds a block's mode
 * from its bits: a differential sum that leaves the 5-bit range signals T, H or planar mode.
 * Blocks are read as big-endian 64-bit words, so the bit positions used here count down from bit
 * 63 in the first byte.
 */
#include "Runtime/Textures/Decoders/ETCDecoder.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"

namespace
{
// One row per 3-bit table number, holding the small and the large brightness step; the sign comes
// from the pixel index.
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// Offsets added to and subtracted from the paint colours in T and H modes.
constexpr int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// The row comes from the block's 4-bit table number, the column from a pixel's 3-bit index.
// Columns 0-3 lower the base alpha; columns 4-7 raise it or leave it unchanged.
constexpr int kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

// Built by shifts, so the result does not depend on the host's byte order or on the alignment of
// p.
uint64_t LoadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | p[i];
    return v;
}

// Takes `count` bits whose lowest is bit `low`; count must stay below 32 for the shift to be
// defined. Bits(w, 59, 5) reads bits 59-63.
uint32_t Bits(uint64_t word, int low, int count)
{
    return uint32_t(word >> low) & ((1u << count) - 1u);
}

int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// The expanders repeat the top bits in the freed low bits, so that zero stays 0 and the largest
// input reaches 255. Here 10 becomes 170.
int ExpandEtc4(uint32_t x)
{
    return int(x << 4 | x);
}

// For example 16 becomes 128 | 4 = 132.
int ExpandEtc5(uint32_t x)
{
    return int(x << 3 | x >> 2);
}

int ExpandEtc6(uint32_t x)
{
    return int(x << 2 | x >> 4);
}

int Expand7(uint32_t x)
{
    return int(x << 1 | x >> 6);
}

// Reads three bits as two's complement: 0-3 stay as they are, 4-7 become -4 to -1.
int SignExtend3(uint32_t x)
{
    return x >= 4 ? int(x) - 8 : int(x);
}

/// The 16 decoded pixels of a block, indexed [y][x].
struct BlockPixels
{
    uint8_t rgba[4][4][4];
};

/// Decodes a 64-bit colour block. `punchThrough`: the differential bit is the opaque bit, transparent texels
/// have index 2. Writes alpha 255 (or 0 for transparent texels) only when `ownsAlpha`.
void DecodeColorBlock(uint64_t w, bool punchThrough, BlockPixels& out)
{
    const bool diffBit = Bits(w, 33, 1) != 0;
    const bool opaque = !punchThrough || diffBit;
    const bool differential = punchThrough || diffBit;
    const uint32_t indices = uint32_t(w);
    // Pixels are numbered down the columns, and the two bits of an index lie 16 bits apart: x = 1,
    // y = 2 uses bit 6 as the low bit and bit 22 as the high one.
    auto index = [&](int x, int y) {
        const int bit = 4 * x + y;
        return int((indices >> bit) & 1u) | int((indices >> (bit + 16)) & 1u) << 1;
    };
    // Clamping happens here, so callers may pass sums outside 0-255. A transparent texel loses its
    // colour as well as its alpha.
    auto put = [&](int x, int y, int r, int g, int b, bool transparent) {
        uint8_t* p = out.rgba[y][x];
        if (transparent)
            p[0] = p[1] = p[2] = p[3] = 0;
        else
            p[0] = uint8_t(Clamp255(r)), p[1] = uint8_t(Clamp255(g)), p[2] = uint8_t(Clamp255(b)), p[3] = 255;
    };
    // T and H modes: four paint colours picked by the two-bit indices; without opacity index 2 is transparent.
    auto paintBlock = [&](const int (&paint)[4][3]) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const int i = index(x, y);
                put(x, y, paint[i][0], paint[i][1], paint[i][2], !opaque && i == 2);
            }
    };

    // The sums are formed for every block but count only when `differential` is set. Red is tested
    // first, then green, then blue, and the first sum outside 0-31 decides the mode: red 30 with
    // delta 3 gives 33 and selects T mode.
    const uint32_t r = Bits(w, 59, 5), g = Bits(w, 51, 5), b = Bits(w, 43, 5);
    const int r2 = int(r) + SignExtend3(Bits(w, 56, 3));
    const int g2 = int(g) + SignExtend3(Bits(w, 48, 3));
    const int b2 = int(b) + SignExtend3(Bits(w, 40, 3));
    if (differential && (r2 < 0 || r2 > 31))
    {
        // T mode.
        const int c1[3] = {ExpandEtc4(Bits(w, 59, 2) << 2 | Bits(w, 56, 2)), ExpandEtc4(Bits(w, 52, 4)),
                           ExpandEtc4(Bits(w, 48, 4))};
        const int c2[3] = {ExpandEtc4(Bits(w, 44, 4)), ExpandEtc4(Bits(w, 40, 4)), ExpandEtc4(Bits(w, 36, 4))};
        // Bit 33 is skipped because it is the differential or opaque bit, so the 3-bit distance
        // number is joined from bits 35, 34 and 32.
        const int d = kDistances[Bits(w, 34, 2) << 1 | Bits(w, 32, 1)];
        // The first colour is used plainly; the second appears brightened, plain and darkened. In
        // a block without opacity, the plain second colour is the one replaced by transparency.
        const int paint[4][3] = {{c1[0], c1[1], c1[2]},
                                 {c2[0] + d, c2[1] + d, c2[2] + d},
                                 {c2[0], c2[1], c2[2]},
                                 {c2[0] - d, c2[1] - d, c2[2] - d}};
        paintBlock(paint);
        return;
    }
    if (differential && (g2 < 0 || g2 > 31))
    {
        // H mode.
        const int c1[3] = {ExpandEtc4(Bits(w, 59, 4)), ExpandEtc4(Bits(w, 56, 3) << 1 | Bits(w, 52, 1)),
                           ExpandEtc4(Bits(w, 51, 1) << 3 | Bits(w, 47, 3))};
        const int c2[3] = {ExpandEtc4(Bits(w, 43, 4)), ExpandEtc4(Bits(w, 39, 4)), ExpandEtc4(Bits(w, 35, 4))};
        // Packing the channels lets one comparison order the two colours. That order supplies the
        // lowest bit of the distance number, which is not stored: bit 34 set, bit 32 clear and v1
        // >= v2 give number 5, a distance of 32.
        const int v1 = c1[0] << 16 | c1[1] << 8 | c1[2];
        const int v2 = c2[0] << 16 | c2[1] << 8 | c2[2];
        const int d = kDistances[Bits(w, 34, 1) << 2 | Bits(w, 32, 1) << 1 | (v1 >= v2 ? 1u : 0u)];
        const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d},
                                 {c1[0] - d, c1[1] - d, c1[2] - d},
                                 {c2[0] + d, c2[1] + d, c2[2] + d},
                                 {c2[0] - d, c2[1] - d, c2[2] - d}};
        paintBlock(paint);
        return;
    }
    if (differential && (b2 < 0 || b2 > 31))
    {
        // Planar mode: always opaque.
        const int o[3] = {ExpandEtc6(Bits(w, 57, 6)), Expand7(Bits(w, 56, 1) << 6 | Bits(w, 49, 6)),
                          ExpandEtc6(Bits(w, 48, 1) << 5 | Bits(w, 43, 2) << 3 | Bits(w, 39, 3))};
        // o is the colour at pixel (0, 0); h and v are the colours the gradient would reach at x =
        // 4 and y = 4, just outside the block.
        const int h[3] = {ExpandEtc6(Bits(w, 34, 5) << 1 | Bits(w, 32, 1)), Expand7(Bits(w, 25, 7)),
                          ExpandEtc6(Bits(w, 19, 6))};
        const int v[3] = {ExpandEtc6(Bits(w, 13, 6)), Expand7(Bits(w, 6, 7)), ExpandEtc6(Bits(w, 0, 6))};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                int c[3];
                // Adding 2 before the shift rounds to nearest. With o = 100, h = 140, v = 100,
                // pixel (2, 0) gets (80 + 400 + 2) >> 2 = 120. Steep gradients can leave 0-255 and
                // are clamped by put.
                for (int k = 0; k < 3; ++k)
                    c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
                put(x, y, c[0], c[1], c[2], false);
            }
        return;
    }
    // Individual or differential mode: two sub-blocks with their own base colour and modifier table.
    int base[2][3];
    if (differential)
    {
        // The second sums are known to lie in 0-31 here, since the three tests above took every
        // other case, so the casts to unsigned lose nothing.
        base[0][0] = ExpandEtc5(r), base[0][1] = ExpandEtc5(g), base[0][2] = ExpandEtc5(b);
        base[1][0] = ExpandEtc5(uint32_t(r2)), base[1][1] = ExpandEtc5(uint32_t(g2)), base[1][2] = ExpandEtc5(uint32_t(b2));
    }
    else
    {
        // Without the differential bit, both colours are stored in full with four bits per
        // channel.
        base[0][0] = ExpandEtc4(Bits(w, 60, 4)), base[0][1] = ExpandEtc4(Bits(w, 52, 4)), base[0][2] = ExpandEtc4(Bits(w, 44, 4));
        base[1][0] = ExpandEtc4(Bits(w, 56, 4)), base[1][1] = ExpandEtc4(Bits(w, 48, 4)), base[1][2] = ExpandEtc4(Bits(w, 40, 4));
    }
    const uint32_t tables[2] = {Bits(w, 37, 3), Bits(w, 34, 3)};
    const bool flip = Bits(w, 32, 1) != 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // With flip set the sub-blocks are the top and bottom halves, otherwise the left and
            // right ones.
            const int sub = flip ? (y >= 2 ? 1 : 0) : (x >= 2 ? 1 : 0);
            const int i = index(x, y);
            const int* row = kModifiers[tables[sub]];
            // The low index bit picks the large step and the high bit negates it, so index 3 with
            // table 0 gives -8.
            int modifier = (i & 1) != 0 ? row[1] : row[0];
            if ((i & 2) != 0)
                modifier = -modifier;
            // In a block without opacity, index 0 means the plain base colour and index 2 is
            // transparent; indices 1 and 3 keep the large step.
            if (!opaque && (i == 0 || i == 2))
                modifier = 0;
            put(x, y, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, !opaque && i == 2);
        }
}

// Sets alpha alone and leaves the colour bytes as they are. Each value is the base plus a table
// step times the multiplier: base 100, multiplier 2, table 0 and index 7 give 100 + 14 * 2 = 128.
// A multiplier of 0 gives the whole block the base value.
void DecodeAlphaBlock(uint64_t w, BlockPixels& out)
{
    const int base = int(Bits(w, 56, 8));
    const int multiplier = int(Bits(w, 52, 4));
    const int* table = kAlphaModifiers[Bits(w, 48, 4)];
    // Indices run down the columns from the high end: pixel (0, 0) starts at bit 45, pixel (1, 0)
    // at bit 33 and pixel (3, 3) at bit 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            out.rgba[y][x][3] = uint8_t(Clamp255(base + table[Bits(w, 45 - 3 * (4 * x + y), 3)] * multiplier));
}

enum class EtcKind
{
    kRGB,
    kPunchThrough,
    kRGBA,
};

bool DecodeImage(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                 int destinationWidth, int destinationHeight, EtcKind kind)
{
    // An empty image counts as success, even with null pointers, because this test precedes the
    // others.
    if (width <= 0 || height <= 0)
        return true;
    const size_t blockBytes = kind == EtcKind::kRGBA ? 16 : 8;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    // The destination has to hold the image, not its whole blocks, because the copy below crops.
    // All checks precede the first write.
    if (source == nullptr || destination == nullptr ||
        sourceSize < size_t(blocksX) * size_t(blocksY) * blockBytes || destinationWidth < width ||
        destinationHeight < height)
    {
        ErrorString("ETC image decoding refused: the block data or the destination is smaller than the image");
        return false;
    }
    const uint8_t* block = source;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, block += blockBytes)
        {
            BlockPixels pixels;
            if (kind == EtcKind::kRGBA)
            {
                // The colour half is decoded first, as it sets alpha to 255 in every pixel; the
                // alpha half, stored ahead of it, must overwrite that.
                DecodeColorBlock(LoadBigEndian64(block + 8), false, pixels);
                DecodeAlphaBlock(LoadBigEndian64(block), pixels);
            }
            else
                DecodeColorBlock(LoadBigEndian64(block), kind == EtcKind::kPunchThrough, pixels);
            // Cropped by the destination and not by the image, so padding texels of an edge block
            // are written where there is room: an image 5 wide in a destination 6 wide gets two
            // columns from its second block.
            const int columns = std::min(4, destinationWidth - 4 * bx);
            const int rows = std::min(4, destinationHeight - 4 * by);
            for (int y = 0; y < rows; ++y)
            {
                uint8_t* out = destination + (size_t(4 * by + y) * size_t(destinationWidth) + size_t(4 * bx)) * 4;
                for (int x = 0; x < columns; ++x)
                    for (int c = 0; c < 4; ++c)
                        out[4 * x + c] = pixels.rgba[y][x][c];
            }
        }
    return true;
}
} // namespace

bool DecodeETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                   int destinationWidth, int destinationHeight)
{
    return DecodeImage(destination, source, sourceSize, width, height, destinationWidth, destinationHeight,
                       EtcKind::kRGB);
}

bool DecodeETC2RGBPunchThrough(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width,
                               int height, int destinationWidth, int destinationHeight)
{
    return DecodeImage(destination, source, sourceSize, width, height, destinationWidth, destinationHeight,
                       EtcKind::kPunchThrough);
}

// Needs 16 source bytes per block where the other two need 8: a 5 x 5 image covers 2 x 2 blocks,
// so 64 bytes instead of 32.
bool DecodeETC2RGBA(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                    int destinationWidth, int destinationHeight)
{
    return DecodeImage(destination, source, sourceSize, width, height, destinationWidth, destinationHeight,
                       EtcKind::kRGBA);
}
