// The per-format facts, image and chain sizes and single-pixel conversions, as one table of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Runtime/Textures/Image/PixelConversion.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
// One row of the table: a conversion to run and the number it must give. Sizes, flags, packed
// colors and float bit patterns all travel as uint64_t, so a single loop can compare them.
struct FormatCase
{
    const char* name;
    // Runs only when the loop at the end of the test calls it, so a row may hold several
    // statements in its lambda.
    std::function<uint64_t()> actual;
    uint64_t expected;
};

// Puts red in the highest byte and alpha in the lowest, so that a color reads left to right in
// hex: (1, 2, 3, 4) becomes 0x01020304.
uint64_t Pack(ColorRGBA32 c)
{
    // Each channel is widened before it is shifted. A uint8_t would otherwise promote to int, and
    // 0xFF shifted left by 24 does not fit in a signed 32-bit int.
    return uint64_t(c.r) << 24 | uint64_t(c.g) << 16 | uint64_t(c.b) << 8 | c.a;
}

// Takes the pixel's bytes in memory order, so a 16-bit format lists its low byte first. {0x10,
// 0x8F} is the word 0x8F10 in ARGB4444: alpha 8, red F, green 1, blue 0. Each nibble is repeated
// to fill a byte, which gives 0xFF110088 once packed as RGBA.
uint64_t Read32(std::initializer_list<uint8_t> bytes, TextureFormat format)
{
    // Sixteen bytes hold a pixel of four floats. The list must not be longer than this, because
    // the copy below has no bound of its own; bytes it leaves out stay zero.
    uint8_t pixel[16] = {};
    std::copy(bytes.begin(), bytes.end(), pixel);
    return Pack(ReadPixelAsColor32(pixel, format));
}

uint64_t WriteFloat16Bits(const ColorRGBA& color, TextureFormat format)
{
    uint8_t pixel[16] = {};
    WritePixelFromColor(pixel, color, format);
    uint16_t word;
    std::memcpy(&word, pixel, 2);
    return word;
}

// Floats are compared by bit pattern, so a row passes only on the exact value, with no tolerance.
// The copy through memcpy avoids reading a float through an integer pointer.
uint64_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The half rows pin down the rounding. 65520 lies midway between 65504, the largest finite half,
// and 65536, so it rounds to infinity, 0x7C00, while truncating 65519 stays at 0x7BFF. 1 + 2^-11
// lies midway between 0x3C00 and 0x3C01 and must go up; rounding ties to even would give 0x3C00.
TEST(TextureFormat, FactsSizesAndPixelConversions)
{
    // Sizes are in bytes. DXT1 at 5x5 needs 2x2 blocks of 8 bytes, 32 in all; ASTC 8x8 at 17x17
    // needs 3x3 blocks of 16, 144 in all. ETC1 at 6x4 counts 24 pixels at 4 bits, 12 bytes, where
    // whole blocks would take 16. The full 4x4 RGBA32 chain is 64 + 16 + 4 = 84, and a width of
    // 256 halves down to 1 over 9 levels.
    const FormatCase cases[] = {
        {"size PVRTC 2bpp 1x1", [] { return ComputeImageSize(1, 1, kTexFormatPVRTC_RGB_2bpp); }, 32},
        {"size PVRTC 4bpp 1x1", [] { return ComputeImageSize(1, 1, kTexFormatPVRTC_RGB_4bpp); }, 32},
        {"size ETC1 1x1", [] { return ComputeImageSize(1, 1, kTexFormatETC1_RGB); }, 8},
        {"size ETC1 6x4 (not block-rounded)", [] { return ComputeImageSize(6, 4, kTexFormatETC1_RGB); }, 12},
        {"size DXT1 5x5", [] { return ComputeImageSize(5, 5, kTexFormatDXT1); }, 32},
        {"size ASTC 8x8 17x17", [] { return ComputeImageSize(17, 17, kTexFormatASTC_RGB_8x8); }, 144},
        {"size ETC2 RGBA 2x2", [] { return ComputeImageSize(2, 2, kTexFormatETC2_RGBA8); }, 16},
        {"size RGBFloat 3x2", [] { return ComputeImageSize(3, 2, kTexFormatRGBFloat); }, 72},
        {"size of a format without size", [] { return ComputeImageSize(4, 4, 22); }, 0},
        // 16384 x 16384 RGBAFloat is 2^32 bytes: computed wide, it does not wrap to 0.
        {"size 16384^2 RGBAFloat", [] { return ComputeImageSize(16384, 16384, kTexFormatRGBAFloat); }, 1ull << 32},
        {"mips 256x1x1", [] { return uint64_t(CalculateMipMapCount(256, 1, 1)); }, 9},
        {"mips 0x0x0", [] { return uint64_t(CalculateMipMapCount(0, 0, 0)); }, 0},
        {"mips 1x1x1", [] { return uint64_t(CalculateMipMapCount(1, 1, 1)); }, 1},
        {"full chain 4x4 RGBA32", [] { return ComputeFullMipChainSize(4, 4, kTexFormatRGBA32); }, 84},
        {"chain of 0 levels", [] { return ComputeMipChainSize(4, 4, kTexFormatRGBA32, 0); }, 0},
        {"valid 22", [] { return uint64_t(IsValidTextureFormat(22)); }, 1},
        {"valid 23", [] { return uint64_t(IsValidTextureFormat(kTexFormatRGBFloat)); }, 0},
        {"valid 25", [] { return uint64_t(IsValidTextureFormat(25)); }, 0},
        {"compressed 37", [] { return uint64_t(IsCompressedFormat(37)); }, 0},
        {"compressed 29", [] { return uint64_t(IsCompressedFormat(29)); }, 1},
        {"alpha ETC2 punch-through", [] { return uint64_t(TextureFormatHasAlpha(kTexFormatETC2_RGB8A1)); }, 1},
        {"alpha ASTC RGB", [] { return uint64_t(TextureFormatHasAlpha(kTexFormatASTC_RGB_4x4)); }, 0},
        {"half RGBAHalf", [] { return uint64_t(IsHalfFormat(kTexFormatRGBAHalf)); }, 1},
        {"float ARGBFloat", [] { return uint64_t(IsFloatFormat(kTexFormatARGBFloat)); }, 1},
        {"bytes R16", [] { return uint64_t(GetTextureFormatBytesPerPixel(kTexFormatR16)); }, 2},
        {"bytes 99", [] { return uint64_t(GetTextureFormatBytesPerPixel(99)); }, 0},
        {"alignment ETC2", [] { return uint64_t(GetTextureFormatBlockAlignment(kTexFormatETC2_RGBA8)); }, 4},
        {"alignment ASTC", [] { return uint64_t(GetTextureFormatBlockAlignment(kTexFormatASTC_RGB_4x4)); }, 1},
        {"minimum PVRTC 2bpp", [] { return uint64_t(GetTextureFormatMinimumSize(31)); }, 16},
        {"block bytes EAC RG11", [] { return uint64_t(GetCompressedBlockBytes(kTexFormatEAC_RG11)); }, 16},
        {"info BGR24 red shift", [] { return uint64_t(GetPixelFormatInfo(kTexFormatBGR24).red.shift); }, 16},
        {"info R16 falls back to RGBA32", [] { return uint64_t(GetPixelFormatInfo(kTexFormatR16).alpha.mask); },
         0xFF000000u},
        {"Alpha8 0x40 as ColorRGBA32", [] { return Read32({0x40}, kTexFormatAlpha8); }, 0xFFFFFF40u},
        {"RGB565 0xFFFF", [] { return Read32({0xFF, 0xFF}, kTexFormatRGB565); }, 0xFFFFFFFFu},
        {"ARGB4444 0x8F10", [] { return Read32({0x10, 0x8F}, kTexFormatARGB4444); }, 0xFF110088u},
        {"ARGB32 bytes", [] { return Read32({1, 2, 3, 4}, kTexFormatARGB32); }, 0x02030401u},
        {"Alpha8 as ColorRGBA alpha",
         [] {
             const uint8_t p = 0x40;
             return Bits(ReadPixelAsColor(&p, kTexFormatAlpha8).a);
         },
         Bits(64.0f / 255.0f)},
        {"RHalf reads (value, 1, 1, 1)",
         [] {
             // The exponent field is 14 and the bias 15, with an empty mantissa, hence 2^-1.
             const uint16_t half = 0x3800; // 0.5
             const ColorRGBA c = ReadPixelAsColor(reinterpret_cast<const uint8_t*>(&half), kTexFormatRHalf);
             // Folds four exact comparisons into 1 or 0, so a failure here does not tell which
             // channel differed.
             return uint64_t(c.r == 0.5f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f);
         },
         1},
        {"ColorRGBA (1.2, -0.5, 0.5, 1) into RGB565",
         [] { return WriteFloat16Bits({1.2f, -0.5f, 0.5f, 1.0f}, kTexFormatRGB565); }, 0xF810},
        {"rounded half of 1.0", [] { return uint64_t(FloatToHalfRounded(1.0f)); }, 0x3C00},
        {"rounded half of 65520 overflows", [] { return uint64_t(FloatToHalfRounded(65520.0f)); }, 0x7C00},
        {"rounded half of 1 + 2^-11 ties away", [] { return uint64_t(FloatToHalfRounded(1.00048828125f)); }, 0x3C01},
        {"rounded half of -2.0", [] { return uint64_t(FloatToHalfRounded(-2.0f)); }, 0xC000},
        {"rounded half of a subnormal", [] { return uint64_t(FloatToHalfRounded(5.9604645e-8f)); }, 0x0001},
        {"truncated half of 65519", [] { return uint64_t(FloatToHalfTruncated(65519.0f)); }, 0x7BFF},
        {"half 0x7BFF to float", [] { return Bits(HalfToFloat(0x7BFF)); }, Bits(65504.0f)},
        {"half subnormal to float", [] { return Bits(HalfToFloat(0x0001)); }, Bits(5.9604645e-8f)},
        {"HDR decode (1, linear)", [] { return Bits(GetTextureHDRDecodeValues(1, true).x); }, Bits(4.5947938f)},
        {"HDR decode (4) z", [] { return Bits(GetTextureHDRDecodeValues(4, false).z); }, Bits(-1.0f)},
        {"HDR intensity (2, not linear)", [] { return Bits(GetTextureHDRDecodeValuesWithIntensity(2, false, 0.5f).x); },
         Bits(2.5f)},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // name tells which row failed.
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.actual(), c.expected) << c.name;
}

// Formats without a pixel rule log their message and leave the pixel alone.
TEST(TextureFormat, UnsupportedPixelFormatsLogAndLeaveThePixel)
{
    // Has to exist before the conversions below, since messages are gathered only while it is
    // registered.
    TextureLogCapture log;
    // The nines differ from the zeros written further down, so a write that did go through would
    // show.
    uint8_t pixel[4] = {9, 9, 9, 9};
    ColorRGBA32 color{1, 2, 3, 4};
    // This overload fills a color passed by the caller, which makes it possible to see that the
    // old value survives.
    ReadPixelAsColor32(pixel, kTexFormatDXT1, color);
    EXPECT_EQ(Pack(color), 0x01020304u);
    WritePixelFromColor32(pixel, {0, 0, 0, 0}, kTexFormatARGBFloat);
    EXPECT_EQ(pixel[0], 9);
    // ASSERT stops the test here if the count is wrong, because the lines below index both
    // messages.
    ASSERT_EQ(log.Messages().size(), 2u);
    // Messages keep the order of the calls: the read comes first, then the write, each with its
    // own list of formats.
    EXPECT_NE(log.Messages()[0].find("needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf"),
              std::string::npos);
    EXPECT_NE(log.Messages()[1].find("needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats"),
              std::string::npos);
}
} // namespace
