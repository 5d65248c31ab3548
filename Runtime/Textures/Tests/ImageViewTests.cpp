// Image views: copies, conversions, point, bilinear and filtered scaling, the float blitter's refusals,
// clears, flips, region blits, mip chains and edge extension.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

ImageView View(Bytes& pixels, int width, int height, TextureFormat format)
{
    return ImageView(width, height, GetTextureRowBytes(width, format), format, pixels.data());
}

Bytes Blit(Bytes source, int sw, int sh, TextureFormat sf, int dw, int dh, TextureFormat df, ImageBlitMode mode,
           uint8_t fill = 0xEE)
{
    Bytes out(size_t(ComputeImageSize(dw, dh, df)), fill);
    ImageView::BlitImage(View(out, dw, dh, df), View(source, sw, sh, sf), mode);
    return out;
}

// Conversions between the integer formats, each through its table of channel rules.
TEST(ImageView, ConversionsFollowTheChannelRules)
{
    const struct
    {
        TextureFormat from;
        Bytes source;
        TextureFormat to;
        Bytes expected;
    } cases[] = {
        {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatRGB24, {255, 255, 255}},
        {kTexFormatRGB24, {255, 255, 255}, kTexFormatARGB4444, {0xFF, 0xFF}},
        {kTexFormatAlpha8, {0x80}, kTexFormatARGB32, {0x80, 0, 0, 0}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatBGRA32, {3, 2, 1, 4}},
        {kTexFormatRGBA32, {0x10, 0x20, 0x30, 0x40}, kTexFormatRGBA4444, {0x34, 0x12}},
        {kTexFormatARGB4444, {0x00, 0x0F}, kTexFormatRGB565, {0x00, 0xF8}}, // red 15 -> 31
        {kTexFormatRGB24, {10, 20, 30}, kTexFormatRGBA32, {10, 20, 30, 255}},
        {kTexFormatRGBA32, {10, 20, 30, 40}, kTexFormatAlpha8, {40}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
        {kTexFormatARGB32, {4, 1, 2, 3}, kTexFormatRGBA32, {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Blit(c.source, 1, 1, c.from, 1, 1, c.to, kImageBlitCopy), c.expected)
            << c.from << " -> " << c.to;
    // Float formats: values outside 0..1 survive the float and half formats and clamp into bytes.
    const float hdr[4] = {2.0f, -1.0f, 0.25f, 1.0f};
    Bytes floats(16);
    std::memcpy(floats.data(), hdr, 16);
    const Bytes half = Blit(floats, 1, 1, kTexFormatRGBAFloat, 1, 1, kTexFormatRGBAHalf, kImageBlitCopy);
    EXPECT_EQ(Blit(half, 1, 1, kTexFormatRGBAHalf, 1, 1, kTexFormatRGBAFloat, kImageBlitCopy), floats);
    EXPECT_EQ(Blit(floats, 1, 1, kTexFormatRGBAFloat, 1, 1, kTexFormatRGBA32, kImageBlitCopy), (Bytes{255, 0, 64, 255}));
    // A float format without alpha gives 8-bit alpha 255.
    EXPECT_EQ(Blit(Bytes(4, 0), 1, 1, kTexFormatRFloat, 1, 1, kTexFormatRGBA32, kImageBlitCopy), (Bytes{0, 255, 255, 255}));
}

// A copy writes only the common top-left region; a view's stride is honoured.
TEST(ImageView, CopiesWriteTheCommonRegionOnly)
{
    Bytes source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i);
    const Bytes out = Blit(source, 4, 4, kTexFormatRGBA32, 8, 2, kTexFormatRGBA32, kImageBlitCopy);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(out[size_t(y * 8 + x) * 4 + c], x < 4 ? source[size_t(y * 4 + x) * 4 + c] : 0xEE);
    // A compressed or empty view takes nothing.
    Bytes target(16, 0xEE);
    ImageView::BlitImage(ImageView(2, 2, 8, kTexFormatDXT1, target.data()), View(source, 2, 2, kTexFormatRGBA32),
                         kImageBlitCopy);
    EXPECT_EQ(target, Bytes(16, 0xEE));
}

// Bilinear scaling of a row: downscaling averages pairs, upscaling keeps both end pixels exactly (the last
// pixel's missing right neighbour is never read); point scaling repeats columns.
TEST(ImageView, ScalersSampleTheSourceColumnsTheyShould)
{
    const Bytes row = {0, 0, 0, 0, 40, 40, 40, 40, 100, 100, 100, 100, 200, 200, 200, 200};
    EXPECT_EQ(Blit(row, 4, 1, kTexFormatRGBA32, 2, 1, kTexFormatRGBA32, kImageBlitBilinearScale),
              (Bytes{20, 20, 20, 20, 150, 150, 150, 150}));
    const Bytes seven = Blit(row, 4, 1, kTexFormatRGBA32, 7, 1, kTexFormatRGBA32, kImageBlitBilinearScale);
    EXPECT_EQ(Bytes(seven.begin(), seven.begin() + 4), Bytes(row.begin(), row.begin() + 4));
    EXPECT_EQ(Bytes(seven.end() - 4, seven.end()), Bytes(row.end() - 4, row.end()));
    EXPECT_EQ(seven[4], 20); // halfway between 0 and 40
    const Bytes three = {1, 2, 3};
    EXPECT_EQ(Blit(three, 3, 1, kTexFormatAlpha8, 6, 1, kTexFormatAlpha8, kImageBlitPointScale),
              (Bytes{1, 1, 2, 2, 3, 3}));
    // Scaling across formats: RGB24 into a 2x2 RGBA32 image goes through the common format.
    const Bytes rgb = {10, 20, 30, 50, 60, 70};
    EXPECT_EQ(Blit(rgb, 2, 1, kTexFormatRGB24, 1, 1, kTexFormatRGBA32, kImageBlitBilinearScale),
              (Bytes{30, 40, 50, 255}));
    // 16-bit formats blend their fields in place: RGB565 white and black give a half grey.
    const Bytes packed = {0xFF, 0xFF, 0x00, 0x00};
    const Bytes grey = Blit(packed, 2, 1, kTexFormatRGB565, 1, 1, kTexFormatRGB565, kImageBlitBilinearScale);
    EXPECT_EQ(grey, (Bytes{0xEF, 0x7B})); // 15, 31, 15
}

// The float blitter scales only a same RGBA float format; other pairs log and leave the destination.
TEST(ImageView, FloatScalingRefusesOtherFormats)
{
    TextureLogCapture log;
    const Bytes half(4 * 8, 0);
    EXPECT_EQ(Blit(half, 2, 2, kTexFormatRGBAHalf, 3, 3, kTexFormatRGBAHalf, kImageBlitBilinearScale),
              Bytes(9 * 8, 0xEE));
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is only supported for RGBA float formats"));
    EXPECT_EQ(Blit(half, 2, 2, kTexFormatRGBAHalf, 3, 3, kTexFormatRGBAFloat, kImageBlitBilinearScale),
              Bytes(9 * 16, 0xEE));
    EXPECT_TRUE(log.Contains("Bilinear floating-point blitter is not supported for different pixel formats"));
    const float pixels[8] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    Bytes source(32);
    std::memcpy(source.data(), pixels, 32);
    const Bytes out = Blit(source, 2, 1, kTexFormatRGBAFloat, 1, 1, kTexFormatRGBAFloat, kImageBlitBilinearScale);
    float result[4];
    std::memcpy(result, out.data(), 16);
    EXPECT_FLOAT_EQ(result[0], 0.5f);
    EXPECT_FLOAT_EQ(result[3], 2.0f);
}

// Clearing keeps the channels the flags leave out; float views are not cleared.
TEST(ImageView, ClearsWriteTheChannelsAsked)
{
    TextureLogCapture log;
    Bytes rgb565 = {0x34, 0x12};
    ImageView::ClearImage(View(rgb565, 1, 1, kTexFormatRGB565), {255, 255, 255, 255}, 2);
    EXPECT_EQ(rgb565, (Bytes{0x34, 0x12}));
    Bytes argb = {1, 2, 3, 4};
    ImageView::ClearImage(View(argb, 1, 1, kTexFormatARGB32), {0x80, 0x90, 0xA0, 0xB0}, 1);
    EXPECT_EQ(argb, (Bytes{1, 0x80, 0x90, 0xA0}));
    Bytes rgba4444 = {0, 0};
    ImageView::ClearImage(View(rgba4444, 1, 1, kTexFormatRGBA4444), {0xF0, 0x80, 0x10, 0xFF}, 3);
    EXPECT_EQ(rgba4444, (Bytes{0x1F, 0xF8}));
    Bytes half(8, 0);
    ImageView::ClearImage(View(half, 1, 1, kTexFormatRGBAHalf), {1, 1, 1, 1}, 3);
    EXPECT_EQ(half, Bytes(8, 0));
    EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
}

// Flips swap rows pairwise; region blits clip to the destination and read the source from the clipped origin.
TEST(ImageView, FlipsAndRegionBlits)
{
    Bytes one = {1, 2};
    ImageView::FlipVertical(View(one, 2, 1, kTexFormatAlpha8));
    EXPECT_EQ(one, (Bytes{1, 2}));
    Bytes three = {1, 2, 3};
    ImageView::FlipVertical(View(three, 1, 3, kTexFormatAlpha8));
    EXPECT_EQ(three, (Bytes{3, 2, 1}));

    Bytes source = {10, 11, 12, 13, 20, 21, 22, 23};
    Bytes destination(4 * 2, 0);
    ImageView::BlitImageAt(View(destination, 4, 2, kTexFormatAlpha8), -2, 1, View(source, 4, 2, kTexFormatAlpha8));
    EXPECT_EQ(destination, (Bytes{0, 0, 0, 0, 12, 13, 0, 0}));
    ImageView::BlitImageAt(View(destination, 4, 2, kTexFormatAlpha8), 4, 0, View(source, 4, 2, kTexFormatAlpha8));
    EXPECT_EQ(destination, (Bytes{0, 0, 0, 0, 12, 13, 0, 0})) << "outside: nothing";
    const ImageView region = View(source, 4, 2, kTexFormatAlpha8).GetRegion(3, 1, 5, 5);
    EXPECT_EQ(region.GetWidth(), 1);
    EXPECT_EQ(region.GetHeight(), 1);
    EXPECT_EQ(region.GetPixels()[0], 23);
}

// Mip levels halve with a box average; edges repeat the last valid column and row; compressed copies pad.
TEST(ImageView, MipChainsEdgesAndPaddedBlocks)
{
    Bytes chain(size_t(ComputeFullMipChainSize(2, 2, kTexFormatAlpha8)), 0);
    chain[0] = 0, chain[1] = 100, chain[2] = 200, chain[3] = 100;
    GenerateMipMapLevels(chain.data(), 2, 2, 1, kTexFormatAlpha8);
    EXPECT_EQ(chain[4], 100);

    Bytes image = {1, 2, 0, 3, 4, 0, 0, 0, 0};
    ExtendImageEdges(View(image, 3, 3, kTexFormatAlpha8), 2, 2);
    EXPECT_EQ(image, (Bytes{1, 2, 2, 3, 4, 4, 3, 4, 4}));

    const Bytes block(8, 0xAB);
    Bytes padded(32, 0xEE);
    CopyCompressedImagePadded(kTexFormatDXT1, block.data(), 4, 4, padded.data(), 8, 8, true);
    EXPECT_EQ(Bytes(padded.begin(), padded.begin() + 8), block);
    EXPECT_EQ(Bytes(padded.begin() + 8, padded.end()), Bytes(24, 0));
}

// Buffers own their pixels, reshape in place when they can, and convert on resize.
TEST(ImageBuffer, ReshapesAndConverts)
{
    ImageBuffer buffer(2, 2, kTexFormatRGBA32);
    ASSERT_FALSE(buffer.IsEmpty());
    uint8_t* first = buffer.GetPixels();
    ImageView::ClearImage(buffer, {10, 20, 30, 40}, 3);
    buffer.Reshape(1, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(buffer.GetPixels(), first);
    buffer.ResizeAndConvert(1, 1, kTexFormatRGB24, kImageBlitPointScale);
    EXPECT_EQ(buffer.GetRowBytes(), 3);
    EXPECT_EQ(Bytes(buffer.GetPixels(), buffer.GetPixels() + 3), (Bytes{10, 20, 30}));
    EXPECT_TRUE(ImageBuffer(0, 5, kTexFormatRGBA32).IsEmpty());
    EXPECT_TRUE(ImageBuffer(4, 4, kTexFormatDXT5).IsEmpty());
}
} // namespace

// The filtered resize: Mitchell filtering rings below a step on an axis that shrinks, the B-spline never
// leaves the input's range on one that grows; each axis picks its own filter.
TEST(ImageView, FilteredScalePicksItsFilterPerAxis)
{
    const struct
    {
        int sw, sh, dw, dh;
        bool rings;
    } cases[] = {
        {16, 1, 8, 1, true}, {8, 1, 16, 1, false}, {1, 16, 1, 8, true}, {1, 8, 1, 16, false},
        {16, 8, 8, 16, true}, // shrinks across the step (x), grows along it (y)
    };
    for (const auto& c : cases)
    {
        // A step from 0 to 1 across the axis that changes size (x when both do), alpha 1.
        const bool acrossX = c.sw != c.dw;
        std::vector<float> source(size_t(c.sw) * size_t(c.sh) * 4);
        for (int y = 0; y < c.sh; ++y)
            for (int x = 0; x < c.sw; ++x)
            {
                float* p = &source[(size_t(y) * size_t(c.sw) + size_t(x)) * 4];
                const float v = (acrossX ? x >= c.sw / 2 : y >= c.sh / 2) ? 1.0f : 0.0f;
                p[0] = p[1] = p[2] = v;
                p[3] = 1.0f;
            }
        std::vector<float> out(size_t(c.dw) * size_t(c.dh) * 4, -5.0f);
        ImageView::BlitImage(ImageView(c.dw, c.dh, c.dw * 16, kTexFormatRGBAFloat, out.data()),
                             ImageView(c.sw, c.sh, c.sw * 16, kTexFormatRGBAFloat, source.data()),
                             kImageBlitFilteredScale);
        float lowest = 1.0f, highest = 0.0f;
        for (size_t i = 0; i < out.size(); i += 4)
        {
            lowest = std::min(lowest, out[i]);
            highest = std::max(highest, out[i]);
            EXPECT_NEAR(out[i + 3], 1.0f, 1e-5f);
        }
        EXPECT_GT(highest, 0.9f) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
        if (c.rings)
            EXPECT_LT(lowest, -0.005f) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
        else
            EXPECT_GE(lowest, -1e-5f) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
    }
}

// The resizer weighs colour by alpha at the format's own alpha position, and formats without a working
// format of their own go through the nearest one (RGB565 through RGB24) or are left alone (half floats).
TEST(ImageView, FilteredScaleWeighsAlphaAndConvertsThroughItsWorkingFormat)
{
    // A transparent red pixel beside an opaque blue one: the grown image's visible pixels stay pure blue.
    const struct
    {
        TextureFormat format;
        Bytes transparentRed, opaqueBlue;
        int red, blue, alpha;
    } formats[] = {
        {kTexFormatRGBA32, {255, 0, 0, 0}, {0, 0, 255, 255}, 0, 2, 3},
        {kTexFormatARGB32, {0, 255, 0, 0}, {255, 0, 0, 255}, 1, 3, 0},
        {kTexFormatBGRA32, {0, 0, 255, 0}, {255, 0, 0, 255}, 2, 0, 3},
    };
    for (const auto& f : formats)
    {
        Bytes source = f.transparentRed;
        source.insert(source.end(), f.opaqueBlue.begin(), f.opaqueBlue.end());
        const Bytes out = Blit(source, 2, 1, f.format, 6, 1, f.format, kImageBlitFilteredScale);
        for (size_t i = 0; i < out.size(); i += 4)
            if (out[i + size_t(f.alpha)] > 8)
            {
                EXPECT_LE(out[i + size_t(f.red)], 1) << "format " << f.format << " pixel " << i / 4;
                EXPECT_GE(out[i + size_t(f.blue)], 254) << "format " << f.format << " pixel " << i / 4;
            }
        for (size_t i = 4; i < out.size(); i += 4) // alpha grows towards the opaque end
            EXPECT_GE(out[i + size_t(f.alpha)], out[i - 4 + size_t(f.alpha)]) << "format " << f.format;
        EXPECT_GT(out[size_t(f.alpha) + 20], 200) << "format " << f.format;
    }
    // RGB565 white stays white through RGB24; a uniform colour survives both filters.
    EXPECT_EQ(Blit(Bytes(2 * 9, 0xFF), 3, 3, kTexFormatRGB565, 5, 2, kTexFormatRGB565, kImageBlitFilteredScale),
              Bytes(2 * 10, 0xFF));
    Bytes grey(4 * 4 * 3);
    for (size_t i = 0; i < grey.size(); i += 3)
    {
        grey[i] = 40;
        grey[i + 1] = 120;
        grey[i + 2] = 200;
    }
    const Bytes resized = Blit(grey, 4, 4, kTexFormatRGB24, 7, 2, kTexFormatRGBA32, kImageBlitFilteredScale);
    for (size_t i = 0; i < resized.size(); i += 4)
        EXPECT_EQ((Bytes{resized[i], resized[i + 1], resized[i + 2], resized[i + 3]}), (Bytes{40, 120, 200, 255}));
    // Half floats have no working format: the destination is not written.
    EXPECT_EQ(Blit(Bytes(8 * 4, 0x3C), 2, 2, kTexFormatRGBAHalf, 3, 3, kTexFormatRGBAHalf, kImageBlitFilteredScale),
              Bytes(8 * 9, 0xEE));
}
