// Compressed blocks decode into RGBA: hand-made DXT, ETC and PVRTC blocks with known texels, partial blocks
// at image edges, ASTC through the codec, the fallback's refusals of short data and its console warnings.
#include <gtest/gtest.h>

// The codec library exports its entry points with C linkage.
extern "C"
{
#include <astcenc.h>
}

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Decoders/ETCDecoder.h"
#include "Runtime/Textures/Decoders/PVRTCDecoder.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes BigEndian(uint64_t word)
{
    Bytes out(8);
    for (int i = 0; i < 8; ++i)
        out[size_t(i)] = uint8_t(word >> (56 - 8 * i));
    return out;
}

Bytes Pixel(const Bytes& image, int width, int x, int y)
{
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Bytes(image.begin() + ptrdiff_t(at), image.begin() + ptrdiff_t(at + 4));
}

// Hand-made blocks: a DXT1 block of red and blue in three-colour mode (index 3 transparent black), a DXT3
// block with explicit alpha and a DXT5 block whose alpha interpolates between 255 and 0.
TEST(TextureDecoders, DXTBlocksDecodeIntoRGBA)
{
    const uint8_t indexRow = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    const uint8_t dxt1[8] = {0x1F, 0x00, 0x00, 0xF8, indexRow, indexRow, indexRow, indexRow}; // c0 blue < c1 red
    Bytes out(4 * 4 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT1, 4, 4, dxt1, 8, 4, 4, out.data()));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16),
              (Bytes{0, 0, 255, 255, 255, 0, 0, 255, 127, 0, 127, 255, 0, 0, 0, 0}));
    const uint8_t dxt3[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT3, 4, 4, dxt3, 16, 4, 4, out.data()));
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[7], 17);
    EXPECT_EQ(out[15 * 4 + 3], 255);
    const uint8_t dxt5[16] = {255, 0, 0b10001000, 0b00100100, 0b01001001, 0b10010010, 0b00100100, 0b01001001,
                              0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    ASSERT_TRUE(DecompressTextureImage(kTexFormatDXT5, 4, 4, dxt5, 16, 4, 4, out.data()));
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[7], 0);
    EXPECT_EQ(out[11], 218);
    EXPECT_FALSE(DecompressTextureImage(kTexFormatDXT1, 5, 4, dxt1, 8, 4, 4, out.data())) << "destination too small";
    EXPECT_FALSE(DecompressTextureImage(kTexFormatDXT1, 4, 4, dxt1, 7, 4, 4, out.data())) << "source one byte short";
    EXPECT_FALSE(DecompressTextureImage(kTexFormatETC1_RGB, 4, 4, dxt1, 8, 4, 4, out.data())) << "not DXT";
}

// ETC blocks of each kind with texels that follow from their fields.
TEST(TextureDecoders, ETCBlocksDecodeTheirModes)
{
    Bytes out(64, 0xEE);
    // Individual mode, base colours 0, table 0, index 0 everywhere: the smallest positive modifier, 2.
    ASSERT_TRUE(DecodeETC2RGB(out.data(), BigEndian(0).data(), 8, 4, 4, 4, 4));
    EXPECT_EQ(Pixel(out, 4, 3, 3), (Bytes{2, 2, 2, 255}));
    // Differential mode (an ETC1 block without overflow): R 16, G 8 (+1), B 4 (-1); tables 0 and 1 side by side.
    const uint64_t differential = uint64_t(16) << 59 | uint64_t(0) << 56 | uint64_t(8) << 51 | uint64_t(1) << 48 |
                                  uint64_t(4) << 43 | uint64_t(7) << 40 | uint64_t(0) << 37 | uint64_t(1) << 34 |
                                  uint64_t(1) << 33;
    ASSERT_TRUE(DecodeETC2RGB(out.data(), BigEndian(differential).data(), 8, 4, 4, 4, 4));
    EXPECT_EQ(Pixel(out, 4, 0, 0), (Bytes{134, 68, 35, 255}));
    EXPECT_EQ(Pixel(out, 4, 3, 1), (Bytes{137, 79, 29, 255}));
    // Punch-through with the opaque bit clear and every index 2: transparent black.
    ASSERT_TRUE(DecodeETC2RGBPunchThrough(out.data(), BigEndian(0xFFFF0000u).data(), 8, 4, 4, 4, 4));
    EXPECT_EQ(out, Bytes(64, 0));
    // An alpha block of base 255 and multiplier 0 gives alpha 255 over any colour block.
    Bytes rgba = BigEndian(uint64_t(255) << 56 | 0x123456789ABull);
    const Bytes color = BigEndian(0);
    rgba.insert(rgba.end(), color.begin(), color.end());
    ASSERT_TRUE(DecodeETC2RGBA(out.data(), rgba.data(), 16, 4, 4, 4, 4));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out[size_t(i) * 4 + 3], 255);
    EXPECT_EQ(Pixel(out, 4, 1, 2), (Bytes{2, 2, 2, 255}));
}

// A 6x6 image has 2x2 blocks; the right and bottom ones write two columns and rows into a 6-pixel pitch.
TEST(TextureDecoders, PartialBlocksStayInsideTheDestination)
{
    Bytes blocks;
    for (int i = 0; i < 4; ++i)
    {
        const Bytes b = BigEndian(0);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    Bytes out(6 * 6 * 4, 0xEE);
    ASSERT_TRUE(DecodeETC2RGB(out.data(), blocks.data(), blocks.size(), 6, 6, 6, 6));
    EXPECT_EQ(Pixel(out, 6, 5, 5), (Bytes{2, 2, 2, 255}));
    EXPECT_EQ(Pixel(out, 6, 4, 0), (Bytes{2, 2, 2, 255}));
    // One byte short: nothing is decoded, an error is logged.
    TextureLogCapture log;
    Bytes untouched(6 * 6 * 4, 0xEE);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatETC2_RGB8, 6, 6, blocks.data(), blocks.size() - 1, 8, 8,
                                               untouched.data()));
    EXPECT_EQ(untouched, Bytes(6 * 6 * 4, 0xEE));
    EXPECT_TRUE(log.Contains("Texture decompression refused"));
}

// ASTC data made by the codec decodes back close to its source; a footprint's blocks cover a 17x17 image.
TEST(TextureDecoders, ASTCBlocksDecodeThroughTheCodec)
{
    const int size = 17;
    Bytes source(size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t* p = &source[(size_t(y) * size + size_t(x)) * 4];
            p[0] = uint8_t(x * 15), p[1] = uint8_t(y * 15), p[2] = 128, p[3] = 255;
        }
    astcenc_config config;
    ASSERT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, 8, 8, 1, ASTCENC_PRE_MEDIUM, 0, &config), ASTCENC_SUCCESS);
    astcenc_context* context = nullptr;
    ASSERT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
    void* slices[1] = {source.data()};
    astcenc_image image{size, size, 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    Bytes blocks(size_t(ComputeImageSize(size, size, kTexFormatASTC_RGB_8x8)));
    ASSERT_EQ(blocks.size(), 144u);
    ASSERT_EQ(astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0), ASTCENC_SUCCESS);
    astcenc_context_free(context);

    Bytes out(size * size * 4, 0xEE);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_8x8, size, size, blocks.data(), blocks.size(), size,
                                              size, out.data()));
    int worst = 0;
    for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::abs(int(out[i]) - int(source[i])));
    EXPECT_LE(worst, 24);
    TextureLogCapture log;
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatASTC_RGB_8x8, size, size, blocks.data(), blocks.size() - 1,
                                               size, size, out.data()));
}

// PVRTC blocks: a modulation word, then a colour word (mode flag, colour A, colour B), both little-endian.
Bytes PvrtcBlocks(int count, uint32_t modulation, uint32_t colour)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        for (uint32_t word : {modulation, colour})
            for (int b = 0; b < 4; ++b)
                out.push_back(uint8_t(word >> (8 * b)));
    return out;
}
constexpr uint32_t kPvrtcOpaqueRedA = 0x8000u | 31u << 10;
constexpr uint32_t kPvrtcOpaqueBlueB = 0x80000000u | 31u << 16;

// Blocks lie in twiddled order: y bits below x bits, the longer side's high bits on top.
TEST(TextureDecoders, PVRTCBlocksLieInTwiddledOrder)
{
    const struct
    {
        uint32_t x, y, blocksX, blocksY, index;
    } cases[] = {{3, 1, 4, 2, 7}, {1, 0, 2, 2, 2}, {0, 1, 2, 2, 1}, {1, 3, 2, 4, 7}, {3, 3, 4, 4, 15}, {2, 1, 4, 4, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPVRTCBlockIndex(c.x, c.y, c.blocksX, c.blocksY), c.index) << c.x << "," << c.y;
}

// Every pixel blends its two colours by its modulation weight; colours interpolate between block centres and
// wrap around the grid's edges.
TEST(TextureDecoders, PVRTCPixelsFollowTheirWeightsAndNeighbours)
{
    Bytes out(8 * 8 * 4, 0xEE);
    // 4 bits per pixel, red A and blue B: the values 0-3 of each row weigh 0, 3, 5 and 8 ...
    const uint32_t values = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    const uint32_t rows = values | values << 8 | values << 16 | values << 24;
    ASSERT_TRUE(DecodePVRTCImage(out.data(), PvrtcBlocks(4, rows, kPvrtcOpaqueRedA | kPvrtcOpaqueBlueB).data(), 32,
                                 8, 8, 8, false));
    EXPECT_EQ(Pixel(out, 8, 0, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(out, 8, 1, 3), (Bytes{159, 0, 95, 255}));
    EXPECT_EQ(Pixel(out, 8, 6, 5), (Bytes{95, 0, 159, 255}));
    EXPECT_EQ(Pixel(out, 8, 7, 7), (Bytes{0, 0, 255, 255}));
    // ... and with the mode flag 0, 4, 4 and 8, value 2 making the pixel transparent.
    ASSERT_TRUE(DecodePVRTCImage(out.data(), PvrtcBlocks(4, rows, 1 | kPvrtcOpaqueRedA | kPvrtcOpaqueBlueB).data(),
                                 32, 8, 8, 8, false));
    EXPECT_EQ(Pixel(out, 8, 1, 0), (Bytes{127, 0, 127, 255}));
    EXPECT_EQ(Pixel(out, 8, 2, 0), (Bytes{127, 0, 127, 0}));
    // A translucent colour: 4-bit channels and a 3-bit alpha (7 -> 14 of 15).
    ASSERT_TRUE(DecodePVRTCImage(out.data(), PvrtcBlocks(4, 0, 0x7FFEu).data(), 32, 8, 8, 8, false));
    EXPECT_EQ(Pixel(out, 8, 3, 3), (Bytes{255, 255, 255, 238}));
    // Colour A black in the left column of blocks, white in the right: full at the block centres (x = 2, 6),
    // halfway between them, and wrapping from the right column at x = 0 and 7.
    Bytes columns = PvrtcBlocks(4, 0, 0x8000u);
    const Bytes white = PvrtcBlocks(1, 0, 0xFFFEu);
    for (size_t index : {size_t(2), size_t(3)}) // blocks (1, 0) and (1, 1)
        std::copy(white.begin(), white.end(), columns.begin() + ptrdiff_t(index * 8));
    ASSERT_TRUE(DecodePVRTCImage(out.data(), columns.data(), 32, 8, 8, 8, false));
    const int expected[8] = {127, 63, 0, 63, 127, 191, 255, 191};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(out[(size_t(2) * 8 + size_t(x)) * 4], expected[x]) << "x " << x;

    // 2 bits per pixel without the mode flag: one bit a pixel, odd columns blue.
    Bytes wide(16 * 8 * 4, 0xEE);
    ASSERT_TRUE(DecodePVRTCImage(wide.data(), PvrtcBlocks(4, 0xAAAAAAAAu, kPvrtcOpaqueRedA | kPvrtcOpaqueBlueB).data(),
                                 32, 16, 8, 16, true));
    EXPECT_EQ(Pixel(wide, 16, 4, 2), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(wide, 16, 13, 7), (Bytes{0, 0, 255, 255}));
    // With the mode flag, rows 0 and 2 store weight 8 and rows 1 and 3 weight 0 on the chequerboard; pixel
    // (1, 0) averages its neighbours as the block's flags ask: four (4), horizontal (8), vertical (0).
    const struct
    {
        uint32_t modulation;
        int weight;
    } modes[] = {{0x00FF00FEu, 4}, {0x00EF00FFu, 8}, {0x00FF00FFu, 0}};
    for (const auto& m : modes)
    {
        const Bytes blocks = PvrtcBlocks(4, m.modulation, 1 | kPvrtcOpaqueRedA | kPvrtcOpaqueBlueB);
        ASSERT_TRUE(DecodePVRTCImage(wide.data(), blocks.data(), 32, 16, 8, 16, true));
        const uint8_t blue = uint8_t((255 * m.weight) >> 3);
        const uint8_t red = uint8_t((2040 - 255 * m.weight) >> 3);
        EXPECT_EQ(Pixel(wide, 16, 1, 0), (Bytes{red, 0, blue, 255})) << std::hex << m.modulation;
        EXPECT_EQ(Pixel(wide, 16, 2, 0), (Bytes{0, 0, 255, 255})) << "a stored weight of 8";
    }
}

// An image smaller than two blocks still reads a grid of 2 x 2 blocks and writes only its own pixels; data
// shorter than that decodes nothing.
TEST(TextureDecoders, PVRTCSmallImagesReadTwoBlocksEachWay)
{
    for (TextureFormat format : {kTexFormatPVRTC_RGB_4bpp, kTexFormatPVRTC_RGBA_2bpp})
    {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const Bytes blocks = PvrtcBlocks(4, 0, kPvrtcOpaqueRedA | kPvrtcOpaqueBlueB);
        ASSERT_EQ(ComputeImageSize(1, 1, format), 32u);
        Bytes out(4 * 4 * 4, 0xEE);
        ASSERT_TRUE(DecompressNativeTextureFormat(format, 1, 1, blocks.data(), 32, 4, 4, out.data()));
        EXPECT_EQ(Pixel(out, 4, 0, 0), (Bytes{255, 0, 0, 255}));
        EXPECT_EQ(Bytes(out.begin() + 4, out.end()), Bytes(out.size() - 4, 0xEE));
        TextureLogCapture log;
        Bytes untouched(4 * 4 * 4, 0xEE);
        EXPECT_FALSE(DecompressNativeTextureFormat(format, 1, 1, blocks.data(), 31, 4, 4, untouched.data()));
        EXPECT_EQ(untouched, Bytes(4 * 4 * 4, 0xEE));
        EXPECT_TRUE(log.Contains("Texture decompression refused"));
    }
}

// Formats without a decoder here return false and leave the destination; the warning names the family.
TEST(TextureDecoders, FallbackRefusesFormatsWithoutADecoderAndWarnsByFamily)
{
    Bytes out(64, 0xEE);
    const Bytes block(16, 0);
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatDXT5, 4, 4, block.data(), 16, 4, 4, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatEAC_R11, 4, 4, block.data(), 16, 4, 4, out.data()));
    EXPECT_FALSE(DecompressNativeTextureFormat(kTexFormatRGBA32, 4, 4, block.data(), 16, 4, 4, out.data()));
    EXPECT_EQ(out, Bytes(64, 0xEE));
    EXPECT_FALSE(IsCompressedFormatUnsupported(37));
    static std::string printed;
    printed.clear();
    SetConsolePrintHook([](int, const char* format, va_list args) {
        char buffer[256];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        printed += buffer;
        return 0;
    });
    PrintDecompressionWarning(kTexFormatDXT5);
    PrintDecompressionWarning(37);
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(printed, "WARNING: DXT texture format is not supported, decompressing texture\n"
                       "WARNING: Compressed texture format (37) is not supported, decompressing texture\n");
}
} // namespace
