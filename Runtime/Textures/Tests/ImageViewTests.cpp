// Image views convert pixels between the uncompressed texture formats, level sizes follow each format's block
// rules, and DXT blocks decode into RGBA.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormatInfo.h"

namespace
{
std::vector<uint8_t> Convert(const std::vector<uint8_t>& pixels, TextureFormat from, TextureFormat to, int width)
{
    std::vector<uint8_t> out(ComputeTextureSize(width, 1, to), 0xEE);
    ImageView source(width, 1, 0, from, const_cast<uint8_t*>(pixels.data()));
    ImageView destination(width, 1, 0, to, out.data());
    EXPECT_TRUE(destination.BlitImage(source, 0));
    return out;
}

// Two RGBA pixels into each format, with the bytes that format stores, and back: 8-bit orders and float
// formats return them unchanged, the 4-bit and 5-6-5 formats at their precision.
TEST(ImageView, PixelsConvertIntoEachFormatAndBack)
{
    const std::vector<uint8_t> rgba = {255, 0, 136, 17, 0, 255, 0, 255};
    const struct
    {
        TextureFormat format;
        std::vector<uint8_t> stored;   // empty: not compared byte by byte
        std::vector<uint8_t> back;
    } cases[] = {
        {kTexFormatARGB32, {17, 255, 0, 136, 255, 0, 255, 0}, rgba},
        {kTexFormatBGRA32, {136, 0, 255, 17, 0, 255, 0, 255}, rgba},
        {kTexFormatRGB24, {255, 0, 136, 0, 255, 0}, {255, 0, 136, 255, 0, 255, 0, 255}},
        {kTexFormatBGR24, {136, 0, 255, 0, 255, 0}, {255, 0, 136, 255, 0, 255, 0, 255}},
        {kTexFormatAlpha8, {17, 255}, {255, 255, 255, 17, 255, 255, 255, 255}},
        {kTexFormatRGBA4444, {0x81, 0xF0, 0x0F, 0x0F}, {255, 0, 136, 17, 0, 255, 0, 255}},
        {kTexFormatARGB4444, {0x08, 0x1F, 0xF0, 0xF0}, {255, 0, 136, 17, 0, 255, 0, 255}},
        {kTexFormatRGB565, {0x11, 0xF8, 0xE0, 0x07}, {255, 0, 140, 255, 0, 255, 0, 255}},
        {kTexFormatRGBAHalf, {}, rgba},
        {kTexFormatRGBAFloat, {}, rgba},
        {kTexFormatFloatRGBA, {}, rgba},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const std::vector<uint8_t> stored = Convert(rgba, kTexFormatRGBA32, c.format, 2);
        if (!c.stored.empty())
        {
            EXPECT_EQ(stored, c.stored);
        }
        EXPECT_EQ(Convert(stored, c.format, kTexFormatRGBA32, 2), c.back);
    }
    // Float values outside 0..1 survive float formats and clamp into 8-bit ones.
    const float hdr[4] = {2.0f, -1.0f, 0.25f, 1.0f};
    std::vector<uint8_t> floats(sizeof(hdr));
    std::memcpy(floats.data(), hdr, sizeof(hdr));
    const std::vector<uint8_t> half = Convert(floats, kTexFormatRGBAFloat, kTexFormatRGBAHalf, 1);
    EXPECT_EQ(Convert(half, kTexFormatRGBAHalf, kTexFormatRGBAFloat, 1), floats);
    EXPECT_EQ(Convert(floats, kTexFormatRGBAFloat, kTexFormatRGBA32, 1), (std::vector<uint8_t>{255, 0, 64, 255}));
}

// Views of different sizes, another mode or a compressed format copy nothing; rows honour the stride.
TEST(ImageView, RefusedBlitsWriteNothingAndStridesAreHonoured)
{
    std::vector<uint8_t> source(16, 7);
    std::vector<uint8_t> target(16, 0xEE);
    ImageView from(2, 2, 8, kTexFormatRGBA32, source.data());
    EXPECT_FALSE(ImageView(2, 1, 8, kTexFormatRGBA32, target.data()).BlitImage(from, 0));
    EXPECT_FALSE(ImageView(2, 2, 8, kTexFormatRGBA32, target.data()).BlitImage(from, 1));
    EXPECT_FALSE(ImageView(2, 2, 8, kTexFormatDXT1, target.data()).BlitImage(from, 0));
    EXPECT_EQ(target, std::vector<uint8_t>(16, 0xEE));
    // A 1x2 RGB view with 5-byte rows leaves the two padding bytes of each row alone.
    std::vector<uint8_t> padded(10, 0xEE);
    ASSERT_TRUE(ImageView(1, 2, 5, kTexFormatRGB24, padded.data()).BlitImage(ImageView(1, 2, 4, kTexFormatRGBA32,
                                                                                      source.data()),
                                                                            0));
    EXPECT_EQ(padded, (std::vector<uint8_t>{7, 7, 7, 0xEE, 0xEE, 7, 7, 7, 0xEE, 0xEE}));
    ImageView flip(1, 2, 5, kTexFormatRGB24, padded.data());
    padded[0] = 1;
    flip.FlipVertical();
    EXPECT_EQ(padded[5], 1);
    EXPECT_EQ(padded[0], 7);
}

TEST(TextureFormatInfo, LevelSizesFollowTheBlockRules)
{
    const struct
    {
        TextureFormat format;
        int width, height;
        size_t bytes;
    } cases[] = {
        {kTexFormatRGBA32, 3, 5, 60},   {kTexFormatRGB24, 3, 1, 9},     {kTexFormatRGB565, 2, 2, 8},
        {kTexFormatRGBAHalf, 1, 1, 8},  {kTexFormatRGBAFloat, 2, 1, 32}, {kTexFormatDXT1, 1, 1, 8},
        {kTexFormatDXT1, 5, 4, 16},     {kTexFormatDXT5, 8, 8, 64},     {30, 4, 4, 32},  // PVRTC 2 bpp: 16x8 at least
        {32, 4, 4, 32},                 {48, 5, 5, 64},                 {53, 12, 12, 16}, // ASTC 4x4 and 12x12
        {0, 4, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComputeTextureSize(c.width, c.height, c.format), c.bytes) << "format " << c.format;
    EXPECT_EQ(ComputeRowBytes(5, kTexFormatDXT1), 16u);
    EXPECT_EQ(GetFormatBlockSize(30), 16);
    EXPECT_EQ(GetFormatBlockSize(33), 8);
    EXPECT_EQ(GetFormatBlockSize(kTexFormatDXT3), 4);
    EXPECT_EQ(GetFormatBlockSize(38), 1);
    EXPECT_EQ(GetFormatBlockSize(kTexFormatRGBA32), 1);
}

// Hand-made blocks: a DXT1 block of red and blue in three-colour mode (index 3 transparent black), a DXT3
// block with explicit alpha and a DXT5 block whose alpha interpolates between 255 and 0.
TEST(TextureDecompression, DXTBlocksDecodeIntoRGBA)
{
    // Indices, two bits per pixel from the first: 0, 1, 2, 3 in every row.
    const uint8_t indexRow = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    const uint8_t dxt1[8] = {0x1F, 0x00, 0x00, 0xF8, indexRow, indexRow, indexRow, indexRow}; // c0 blue < c1 red
    std::vector<uint8_t> out(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, 4, 4, dxt1, 4, 4, out.data()));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 16),
              (std::vector<uint8_t>{0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}));

    uint8_t dxt3[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT3, 4, 4, dxt3, 4, 4, out.data()));
    EXPECT_EQ(out[3], 0);        // alpha nibble 0
    EXPECT_EQ(out[7], 17);       // alpha nibble 1
    EXPECT_EQ(out[15 * 4 + 3], 255);
    EXPECT_EQ(out[0], 255);      // colour index 0 is c0, red

    // Alpha indices 0 (255) for the first pixel and 1 (0) for the second; the rest index 2, 6/7 of the way.
    uint8_t dxt5[16] = {255, 0, 0b10001000, 0b00100100, 0b01001001, 0b10010010, 0b00100100, 0b01001001,
                        0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT5, 4, 4, dxt5, 4, 4, out.data()));
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[11], 218);

    EXPECT_FALSE(DecompressTextureImage(kTexFormatDXT1, 5, 4, dxt1, 4, 4, out.data())) << "destination too small";
    EXPECT_FALSE(DecompressTextureImage(34, 4, 4, dxt1, 4, 4, out.data())) << "not a DXT block";
}
} // namespace
