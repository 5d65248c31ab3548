// Pixel access on one image level: wrapping and clamping, bilinear weights, the checks of rectangle writes and
// reads with their messages, and block-compressed regions decoded by whole blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/ImagePixelAccess.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
/// A width x height RGBA32 image whose pixel (x, y) is (10 x, 10 y, 7, 255).
std::vector<uint8_t> GradientRGBA32(int width, int height)
{
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(10 * x);
            p[1] = uint8_t(10 * y);
            p[2] = 7;
            p[3] = 255;
        }
    return bytes;
}

/// Deterministic bytes: every byte pattern is a valid ETC or ASTC block.
std::vector<uint8_t> PseudoRandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    uint32_t state = 12345;
    for (uint8_t& b : bytes)
    {
        state = state * 1103515245u + 12345u;
        b = uint8_t(state >> 16);
    }
    return bytes;
}

TEST(ImagePixelAccess, CoordinatesWrapOrClampAndBilinearWeightsFollowTheTexelGrid)
{
    CreateRuntimeStatics();
    const std::vector<uint8_t> bytes = GradientRGBA32(4, 2);
    const ImagePixels image{bytes.data(), bytes.size(), 4, 2, kTexFormatRGBA32};
    const struct
    {
        int wrap, x, y;
        int expectX, expectY;
    } cases[] = {
        {0, -1, 0, 3, 0}, {1, -1, 0, 0, 0}, {0, 4, 1, 0, 1}, {1, 9, 5, 3, 1}, {0, -6, -3, 2, 1}, {0, 2, 1, 2, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " at " << c.x << ", " << c.y);
        const ColorRGBA color = GetImagePixel(image, c.wrap, c.x, c.y);
        EXPECT_FLOAT_EQ(color.r, 10.0f * c.expectX / 255.0f);
        EXPECT_FLOAT_EQ(color.g, 10.0f * c.expectY / 255.0f);
    }
    // u = v = 0 is pixel (0, 0) exactly; u = 1 with repeat lands on column 0 (fx = 0); halfway blends evenly.
    const ColorRGBA origin = GetImagePixelBilinear(image, 0, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(origin.r, 0.0f);
    EXPECT_FLOAT_EQ(origin.g, 0.0f);
    const ColorRGBA wrapped = GetImagePixelBilinear(image, 0, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(wrapped.r, 0.0f);
    const ColorRGBA between = GetImagePixelBilinear(image, 1, 0.375f, 0.25f); // X = 1.5, Y = 0.5
    EXPECT_NEAR(between.r, 15.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(between.g, 5.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(between.b, 7.0f / 255.0f, 1e-6f);
}

TEST(ImagePixelAccess, RectangleWritesAndReadsCheckTheirArguments)
{
    CreateRuntimeStatics();
    std::vector<uint8_t> bytes(4 * 4 * 4, 0);
    const ColorRGBA colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
    const char* floatMessage =
        "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
    const struct
    {
        TextureFormat format;
        int x, y, w, h, count;
        const char* message;
    } writes[] = {
        {kTexFormatBGRA32, 0, 0, 2, 2, 4, floatMessage},
        {kTexFormatDXT5, 0, 0, 2, 2, 4, floatMessage},
        {kTexFormatRGBA32, 0, 0, 0, 2, 4, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 3, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 0, -1, 2, 2, 4, "Texture rectangle is out of bounds"},
    };
    for (const auto& c : writes)
    {
        SCOPED_TRACE(c.message);
        TextureLogCapture log;
        EXPECT_FALSE(SetImagePixels(bytes.data(), bytes.size(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colors));
        EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{c.message});
    }
    ASSERT_TRUE(SetImagePixels(bytes.data(), bytes.size(), 4, 4, kTexFormatRGBA32, 2, 1, 2, 2, 4, colors));
    const ImagePixels image{bytes.data(), bytes.size(), 4, 4, kTexFormatRGBA32};
    ColorRGBA32 read[4];
    ASSERT_TRUE(GetImagePixels32(image, 2, 1, 2, 2, read));
    EXPECT_EQ(read[0].r, 255);
    EXPECT_EQ(read[1].g, 255);
    EXPECT_EQ(read[2].b, 255);
    EXPECT_EQ(read[3].a, 0);

    // Float formats store the floats themselves.
    std::vector<float> floats(2 * 2 * 4, 0.0f);
    const ColorRGBA bright[1] = {{2.5f, -1.0f, 0.25f, 8.0f}};
    ASSERT_TRUE(SetImagePixels(reinterpret_cast<uint8_t*>(floats.data()), floats.size() * 4, 2, 2, kTexFormatRGBAFloat,
                               1, 1, 1, 1, 1, bright));
    EXPECT_EQ(floats[12], 2.5f);
    EXPECT_EQ(floats[15], 8.0f);

    // The out-of-bounds text names the last failing side only.
    TextureLogCapture log;
    ColorRGBA out[16];
    EXPECT_FALSE(GetImagePixels(image, -1, 0, 6, 1, out));
    EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{"Texture rectangle is out of bounds (-1 + 6 > 4)"});
    TextureLogCapture unsupported;
    const ImagePixels r16{bytes.data(), bytes.size(), 4, 4, kTexFormatR16};
    EXPECT_FALSE(GetImagePixels(r16, 0, 0, 1, 1, out));
    EXPECT_TRUE(unsupported.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32"));
}

// A 3 x 3 region of an ETC image decodes the whole 8 x 8 of blocks around it and copies the wanted pixels;
// PVRTC decodes only whole images; data short by one byte is refused, never read past.
TEST(ImagePixelAccess, CompressedRegionsDecodeByWholeBlocks)
{
    CreateRuntimeStatics();
    const std::vector<uint8_t> etc = PseudoRandomBytes(32); // 8 x 8: 2 x 2 blocks of 8 bytes
    const ImagePixels image{etc.data(), etc.size(), 8, 8, kTexFormatETC1_RGB};
    DecodedImageRegion region;
    ASSERT_TRUE(DecompressImageRegion(image, 2, 2, 3, 3, region));
    EXPECT_EQ(region.left, 0);
    EXPECT_EQ(region.top, 0);
    EXPECT_EQ(region.rowWidth, 8);
    EXPECT_EQ(region.rows, 8);
    EXPECT_EQ(region.blockSize, 4);
    FreeDecodedImageRegion(region);

    std::vector<uint8_t> whole(8 * 8 * 4);
    ASSERT_TRUE(DecompressNativeTextureFormat(kTexFormatETC1_RGB, 8, 8, etc.data(), etc.size(), 8, 8, whole.data()));
    ColorRGBA32 part[9];
    ASSERT_TRUE(GetImagePixels32(image, 2, 2, 3, 3, part));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&part[j * 3 + i], &whole[((2 + j) * 8 + 2 + i) * 4], 4), 0) << i << ", " << j;
    // A region of the lower-right block starts at its block.
    ASSERT_TRUE(DecompressImageRegion(image, 5, 6, 1, 1, region));
    EXPECT_EQ(region.left, 4);
    EXPECT_EQ(region.top, 4);
    EXPECT_EQ(region.rowWidth, 4);
    FreeDecodedImageRegion(region);
    const ColorRGBA single = GetImagePixel(image, 0, 5, 6);
    EXPECT_FLOAT_EQ(single.r, whole[(6 * 8 + 5) * 4] / 255.0f);

    TextureLogCapture log;
    const ImagePixels shortData{etc.data(), etc.size() - 1, 8, 8, kTexFormatETC1_RGB};
    EXPECT_FALSE(GetImagePixels32(shortData, 2, 2, 3, 6, part));
    EXPECT_TRUE(GetImagePixels32(shortData, 0, 0, 2, 2, part)) << "the first block is all there";

    const std::vector<uint8_t> pvrtc = PseudoRandomBytes(32); // 8 x 8 at 4 bits per pixel
    const ImagePixels pvr{pvrtc.data(), pvrtc.size(), 8, 8, kTexFormatPVRTC_RGB_4bpp};
    std::vector<ColorRGBA> all(64);
    EXPECT_TRUE(GetImagePixels(pvr, 0, 0, 8, 8, all.data()));
    TextureLogCapture refused;
    EXPECT_FALSE(GetImagePixels(pvr, 0, 0, 4, 4, all.data()));
    EXPECT_TRUE(refused.Contains("Unsupported texture format"));
    const ColorRGBA white = GetImagePixelBilinear(pvr, 0, 0.5f, 0.5f);
    EXPECT_EQ(white.r, 1.0f);
    EXPECT_EQ(white.a, 1.0f);
}
} // namespace
