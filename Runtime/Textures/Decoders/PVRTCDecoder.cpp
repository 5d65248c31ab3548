#include "Runtime/Textures/Decoders/PVRTCDecoder.h"

#include <algorithm>
#include <cstring>

namespace
{
/// Colour channels widened to 5 bits, alpha to 4.
struct PvrtcColour
{
    int r, g, b, a;
};

/// One block unpacked: its modulation word, mode flag and the two colours.
struct PvrtcBlock
{
    uint32_t modulation = 0;
    bool modeFlag = false;
    PvrtcColour a{}, b{};
};

int PvrtcWiden4To5(int x) { return x << 1 | x >> 3; }
int PvrtcWiden3To5(int x) { return x << 2 | x >> 1; }

PvrtcColour PvrtcColourA(uint32_t word)
{
    if ((word & 0x8000u) != 0)
        return {int(word >> 10 & 0x1F), int(word >> 5 & 0x1F), PvrtcWiden4To5(int(word >> 1 & 0xF)), 15};
    return {PvrtcWiden4To5(int(word >> 8 & 0xF)), PvrtcWiden4To5(int(word >> 4 & 0xF)),
            PvrtcWiden3To5(int(word >> 1 & 0x7)), int(word >> 12 & 0x7) * 2};
}

PvrtcColour PvrtcColourB(uint32_t word)
{
    if ((word & 0x80000000u) != 0)
        return {int(word >> 26 & 0x1F), int(word >> 21 & 0x1F), int(word >> 16 & 0x1F), 15};
    return {PvrtcWiden4To5(int(word >> 24 & 0xF)), PvrtcWiden4To5(int(word >> 20 & 0xF)),
            PvrtcWiden4To5(int(word >> 16 & 0xF)), int(word >> 28 & 0x7) * 2};
}

uint32_t PvrtcReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// The image's block grid and the source bytes behind it.
struct PvrtcGrid
{
    const uint8_t* source;
    uint32_t blocksX, blocksY;
    int blockWidth; ///< 4 or 8 pixels; blocks are 4 rows high
    bool twoBits;

    const uint8_t* BlockBytes(int x, int y) const
    {
        const uint32_t bx = uint32_t(x) % blocksX, by = uint32_t(y) % blocksY;
        // Grids that are not powers of two leave the twiddled order; any index stays inside the data.
        return source + size_t(GetPVRTCBlockIndex(bx, by, blocksX, blocksY) % (blocksX * blocksY)) * 8;
    }

    /// The block's modulation word and mode flag; its colours too when asked.
    PvrtcBlock Unpack(int x, int y, bool colours = true) const
    {
        const uint8_t* p = BlockBytes(x, y);
        PvrtcBlock block;
        block.modulation = PvrtcReadWord(p);
        const uint32_t colour = PvrtcReadWord(p + 4);
        block.modeFlag = (colour & 1) != 0;
        if (colours)
        {
            block.a = PvrtcColourA(colour);
            block.b = PvrtcColourB(colour);
        }
        return block;
    }

    /// The weight (0..8) a pixel stores directly: every pixel of a 4-bit block and of a 2-bit block without the
    /// mode flag, the chequerboard pixels ((x + y) even) of a 2-bit block with it.
    int StoredWeight(const PvrtcBlock& block, int lx, int ly, bool& punchThrough) const
    {
        static constexpr int kStandard[4] = {0, 3, 5, 8};
        static constexpr int kPunchThrough[4] = {0, 4, 4, 8};
        punchThrough = false;
        if (!twoBits)
        {
            const int value = int(block.modulation >> (2 * (ly * 4 + lx)) & 3);
            if (!block.modeFlag)
                return kStandard[value];
            punchThrough = value == 2;
            return kPunchThrough[value];
        }
        if (!block.modeFlag)
            return (block.modulation >> (ly * 8 + lx) & 1) != 0 ? 8 : 0;
        const int index = ly * 4 + lx / 2;
        int value = int(block.modulation >> (2 * index) & 3);
        // The low bits of values 0 and 10 are the block's interpolation flags; those values keep their high bit.
        if (index == 0 || index == 10)
            value = (value & 2) != 0 ? 3 : 0;
        return kStandard[value];
    }
};

/// The weight of the pixel at grid position (x, y); `punchThrough` tells a 4-bit punch-through value 2.
int PvrtcPixelWeight(const PvrtcGrid& grid, int x, int y, bool& punchThrough)
{
    const int gridWidth = int(grid.blocksX) * grid.blockWidth, gridHeight = int(grid.blocksY) * 4;
    x = (x % gridWidth + gridWidth) % gridWidth;
    y = (y % gridHeight + gridHeight) % gridHeight;
    const PvrtcBlock block = grid.Unpack(x / grid.blockWidth, y / 4, false);
    const int lx = x % grid.blockWidth, ly = y % 4;
    if (!grid.twoBits || !block.modeFlag || (lx + ly) % 2 == 0)
        return grid.StoredWeight(block, lx, ly, punchThrough);
    punchThrough = false;
    bool unused = false;
    auto at = [&](int dx, int dy) {
        const int nx = (x + dx + gridWidth) % gridWidth, ny = (y + dy + gridHeight) % gridHeight;
        const PvrtcBlock neighbour = grid.Unpack(nx / grid.blockWidth, ny / 4, false);
        return grid.StoredWeight(neighbour, nx % grid.blockWidth, ny % 4, unused);
    };
    if ((block.modulation & 1) == 0)
        return (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1) + 2) / 4;
    if ((block.modulation >> 20 & 1) != 0)
        return (at(0, -1) + at(0, 1) + 1) / 2;
    return (at(-1, 0) + at(1, 0) + 1) / 2;
}

/// A channel interpolated with weights summing to 1 << shift, widened to 8 bits from `bits`.
int PvrtcWiden(int value, int shift, int bits)
{
    return (value >> (shift - (8 - bits))) + (value >> (shift + 2 * bits - 8));
}
} // namespace

uint32_t GetPVRTCBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY)
{
    int bits = 0;
    while ((2u << bits) <= std::min(blocksX, blocksY))
        ++bits;
    uint32_t index = 0;
    for (int k = 0; k < bits; ++k)
        index |= (y >> k & 1) << (2 * k) | (x >> k & 1) << (2 * k + 1);
    return index | (blocksX > blocksY ? x : y) >> bits << (2 * bits);
}

bool DecodePVRTCImage(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                      int destinationWidth, bool twoBitsPerPixel)
{
    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    const uint32_t blocksX = uint32_t(std::max(width / blockWidth, 2));
    const uint32_t blocksY = uint32_t(std::max(height / 4, 2));
    if (destination == nullptr || source == nullptr || width <= 0 || height <= 0 || destinationWidth < width ||
        sourceSize / 8 < uint64_t(blocksX) * blocksY)
        return false;
    const PvrtcGrid grid{source, blocksX, blocksY, blockWidth, twoBitsPerPixel};
    const int halfWidth = blockWidth / 2;
    const int shift = twoBitsPerPixel ? 5 : 4; // the interpolation weights sum to blockWidth x 4
    // The four blocks around the current pixel, unpacked again only when the neighbourhood moves.
    PvrtcBlock around[4];
    int aroundX = -1000, aroundY = -1000;
    for (int y = 0; y < height; ++y)
    {
        const int py = y - 2;
        const int by = py < 0 ? -1 : py / 4;
        const int fy = py - by * 4;
        uint8_t* row = destination + size_t(y) * size_t(destinationWidth) * 4;
        for (int x = 0; x < width; ++x)
        {
            const int px = x - halfWidth;
            const int bx = px < 0 ? -1 : px / blockWidth;
            const int fx = px - bx * blockWidth;
            if (bx != aroundX || by != aroundY)
            {
                around[0] = grid.Unpack(bx + int(blocksX), by + int(blocksY));
                around[1] = grid.Unpack(bx + 1, by + int(blocksY));
                around[2] = grid.Unpack(bx + int(blocksX), by + 1);
                around[3] = grid.Unpack(bx + 1, by + 1);
                aroundX = bx;
                aroundY = by;
            }
            const int weights[4] = {(blockWidth - fx) * (4 - fy), fx * (4 - fy), (blockWidth - fx) * fy, fx * fy};
            int a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                const PvrtcColour& ca = around[k].a;
                const PvrtcColour& cb = around[k].b;
                const int ka[4] = {ca.r, ca.g, ca.b, ca.a}, kb[4] = {cb.r, cb.g, cb.b, cb.a};
                for (int c = 0; c < 4; ++c)
                {
                    a[c] += ka[c] * weights[k];
                    b[c] += kb[c] * weights[k];
                }
            }
            bool punchThrough = false;
            const int w = PvrtcPixelWeight(grid, x, y, punchThrough);
            uint8_t* out = row + size_t(x) * 4;
            for (int c = 0; c < 4; ++c)
            {
                const int bits = c == 3 ? 4 : 5;
                const int ca = PvrtcWiden(a[c], shift, bits), cb = PvrtcWiden(b[c], shift, bits);
                out[c] = uint8_t(((cb - ca) * w + 8 * ca) >> 3);
            }
            if (punchThrough)
                out[3] = 0;
        }
    }
    return true;
}
