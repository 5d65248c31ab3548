/*
 * Runs texture allocation, upload, binding and deletion on the real GL context and compares the
 * results with what GL itself reports or draws. Each test builds its own TestDispatch, where level
 * 2 selects the ES 3 format table and level 1 the ES 2 one, and calls Invalidate before it relies
 * on the cached bindings. Uploads name a row of that format table, not an engine format. The round
 * trip at the end ties the parts together: it encodes a pattern, uploads it, draws it and reads
 * the pixels back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <cstring>
#include <vector>

#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLProgramTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"

namespace
{
using GLTexture = GLContextTest;

TEST_F(GLTexture, MipCountsStopAtTheFormatsSmallestLevel)
{
    TestDispatch test(2);
    test.Invalidate();
    const struct
    {
        int row;
        int mips;
        // The expected counts fit the request less a fixed number of levels per format, and at
        // least 1. Row 49 loses two, 2x2 and 1x1, so 9 gives 7, while 2 gives 1 and not 0.
        int expected;
    } cases[] = {
        {39, 9, 5}, // PVRTC 2 bpp: down to 16x16
        {41, 9, 6}, // PVRTC 4 bpp on a 2D texture: down to 8x8
        {49, 9, 7}, // 4x4 blocks: down to 4x4
        {3, 9, 9},  {39, 1, 1}, {49, 2, 1},
    };
    for (const auto& c : cases)
    {
        GLuint name = test.dispatch.GenTexture();
        EXPECT_EQ(test.dispatch.AllocateTexture(name, kTexDim2D, c.row, c.mips, 1, 256, 256, 1), c.expected)
            << "row " << c.row << ", " << c.mips << " mips";
        test.dispatch.DeleteTexture(name);
        // Only the returned count is judged here, whether or not the driver takes the format.
        // glGetError hands out one error per call, so the loop empties them all before the next
        // row.
        while (test.dispatch.gl.glGetError() != GL_NO_ERROR)
        {
        }
    }
}

TEST_F(GLTexture, Format34IsETC2AtES3AndETC1AtES2)
{
    // Both levels map the engine format to the same row, 49; what differs is the internal format
    // stored in that row. The tables belong to the dispatch, so each level needs its own.
    for (const auto& [level, internal] : {std::pair{2, GLenum(GL_COMPRESSED_RGB8_ETC2)}, {1, GLenum(GL_ETC1_RGB8_OES)}})
    {
        TestDispatch test(level);
        const GLEnumTablesGLES& tables = test.dispatch.GetEnumTables();
        const uint32_t row = tables.textureFormatRow[34];
        EXPECT_EQ(row, 49u);
        EXPECT_EQ(tables.formats[row].internalFormat, internal) << "level " << level;
    }
}

// GL refuses to allocate storage for a texture that is already immutable. CreateTexture must
// therefore bind the new name before it allocates, or the call would hit the texture bound by the
// caller, and then put the caller's binding back.
TEST_F(GLTexture, ATextureMadeWhileAnImmutableOneIsBoundGetsStorage)
{
    TestDispatch test(2);
    ASSERT_TRUE(test.caps.gles.hasTextureStorage);
    test.Invalidate();
    GLuint immutable = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 4, 4, 1);
    test.dispatch.BindTexture(immutable, kTexDim2D);
    GLuint fresh = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 8, 8, 1);
    EXPECT_EQ(test.dispatch.GetUnitTexture(0), immutable); // the binding is restored
    // glGetTexParameteriv asks about the bound texture, so the new one has to be bound first.
    test.dispatch.BindTexture(fresh, kTexDim2D);
    GLint isImmutable = 0;
    test.dispatch.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &isImmutable);
    EXPECT_EQ(isImmutable, 1);
    const std::vector<uint8_t> pixels(8 * 8 * 4, 0x40);
    // glTexImage2D on immutable storage is an error in GL, so a true result with no GL error shows
    // that the upload fills the existing storage.
    EXPECT_TRUE(test.dispatch.TexImage(kTexDim2D, -1, 3, 0, 8, 8, 1, pixels.size(), pixels.data()));
    EXPECT_EQ(test.dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
    test.dispatch.DeleteTexture(immutable);
    test.dispatch.DeleteTexture(fresh);
}

TEST_F(GLTexture, UploadsShorterThanTheLevelAreRefusedBeforeGL)
{
    TestDispatch test(2);
    test.Invalidate();
    GLuint name = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 8, 8, 1);
    test.dispatch.BindTexture(name, kTexDim2D);
    // Holds a full 256 bytes. Only the size passed along is too short, so the pointer stays
    // readable for the whole of the largest level below.
    const std::vector<uint8_t> bytes(8 * 8 * 4);
    LogCapture logs;
    // Made after the texture, which keeps the set-up calls out of the counts.
    GLCallCounter counter(test.dispatch.gl);
    const struct
    {
        int row;
        int width;
        int height;
        // Just under what the level needs: row 3 takes 8 * 8 * 4 = 256 bytes and is offered 255.
        // Row 39 would come to 16 bytes at 2 bits a texel, but PVRTC stores at least 2x2 blocks of
        // 8 bytes, so 32 are needed and 31 is short.
        size_t size;
    } cases[] = {{3, 8, 8, 8 * 8 * 4 - 1}, {1, 8, 8, 8 * 8 * 3 - 1}, {15, 8, 8, 127}, {25, 2, 2, 63},
                 {49, 8, 8, 31},           {37, 8, 8, 63},           {39, 8, 8, 31}};
    for (const auto& c : cases)
    {
        EXPECT_FALSE(test.dispatch.TexImage(kTexDim2D, -1, c.row, 0, c.width, c.height, 1, c.size, bytes.data()))
            << c.row;
        EXPECT_FALSE(test.dispatch.TexSubImage(name, kTexDim2D, c.row, 0, 0, 0, 0, c.width, c.height, 1, c.size,
                                               bytes.data()))
            << c.row;
    }
    // Here 4 bytes would be enough for one texel of row 3; the calls fail on a row index equal to
    // the table's count and on 6 in the place where the others pass -1.
    EXPECT_FALSE(test.dispatch.TexImage(kTexDim2D, -1, kGLFormatCount, 0, 1, 1, 1, 4, bytes.data()));
    EXPECT_FALSE(test.dispatch.TexImage(kTexDim2D, 6, 3, 0, 1, 1, 1, 4, bytes.data()));
    EXPECT_EQ(GLCallCounter::Count("glTexSubImage2D") + GLCallCounter::Count("glTexImage2D") +
                  GLCallCounter::Count("glCompressedTexImage2D") + GLCallCounter::Count("glCompressedTexSubImage2D"),
              0);
    // One message per refusal: seven cases with two calls each, plus the two calls above, make 16.
    // Any further message logged meanwhile would fail this too.
    EXPECT_EQ(logs.Count(), 2 * std::size(cases) + 2);
    test.dispatch.DeleteTexture(name);
}

TEST_F(GLTexture, DeletingUnbindsEveryUnitAndKeepsTheActiveOne)
{
    TestDispatch test(2);
    test.Invalidate();
    GLuint name = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 4, 4, 1);
    test.dispatch.SetTextureUnit(0, name, kTexDim2D);
    test.dispatch.SetTextureUnit(3, name, kTexDim2D);
    // The active unit is one that does not hold the texture, so a deletion that switches units to
    // unbind has to switch back.
    test.dispatch.SetActiveTextureUnit(1);
    test.dispatch.DeleteTexture(name);
    // DeleteTexture overwrites the caller's variable, so the old name cannot be used again by
    // mistake.
    EXPECT_EQ(name, 0xFFFFFFFFu);
    EXPECT_EQ(test.dispatch.GetUnitTexture(0), 0u);
    EXPECT_EQ(test.dispatch.GetUnitTexture(3), 0u);
    EXPECT_EQ(test.dispatch.GetActiveTextureUnit(), 1);
    GLint active = 0;
    // The getters above read the cache; this asks GL, so that the two are known to agree.
    test.dispatch.gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
}

/// The 8-bit value of channel `c` of texel `t` in the round-trip pattern: distinct per channel and per texel.
int PatternValue(int t, int c)
{
    // Red runs from 9 at texel 0 to 234 at texel 15. Alpha starts at 210 and wraps, ending at 435
    // & 0xFF = 179. As 15 is odd, no two of the 16 texels share a value in a channel.
    return (t * 15 + c * 67 + 9) & 0xFF;
}

// Encodes a 16-bit float with no sign, subnormal or infinity handling. The smallest non-zero
// input, 1/255, still gets a biased exponent of 7, so it is a normal half.
uint16_t ToHalf(float value)
{
    // Values of the pattern are 0..1: normal halves or zero.
    if (value <= 0.0f)
        return 0;
    int exponent = 0;
    const float mantissa = std::frexp(value, &exponent); // value = mantissa * 2^exponent, mantissa in [0.5, 1)
    const int biased = exponent - 1 + 15;
    const int fraction = int(std::lround((mantissa * 2.0f - 1.0f) * 1024.0f));
    // Added, not or-ed: a fraction that rounds up to 1024 then carries into the exponent, as it
    // should. For 1.0 frexp gives 0.5 and exponent 1, so the result is 15 << 10 = 0x3C00.
    return uint16_t((biased << 10) + fraction);
}

/// What a 4x4 level of `desc` holding the pattern looks like in memory, and what each texel reads back as
/// (8-bit RGBA); empty bytes for a layout the test does not know.
struct Pattern
{
    std::vector<uint8_t> bytes;
    std::vector<std::array<int, 4>> expected;
    // Largest accepted difference per 8-bit channel; 1 allows for rounding on the way through the
    // shader and framebuffer.
    int tolerance = 1;
};

// The format decides how many channels are stored and in which order, the type how each is
// encoded. Both results are filled texel by texel in the same order.
Pattern MakePattern(const GLFormatDescGLES& desc)
{
    Pattern p;
    const int components = desc.format == GL_ALPHA ? 1
                           : desc.format == GL_RED ? 1
                           : desc.format == GL_RG  ? 2
                           : desc.format == GL_RGB ? 3
                                                   : 4;
    const bool bgra = desc.format == GL_BGRA_EXT;
    // Low byte first, which matches GL's native-order reading on a little-endian machine.
    auto put16 = [&p](uint16_t v) { p.bytes.insert(p.bytes.end(), {uint8_t(v & 0xFF), uint8_t(v >> 8)}); };
    for (int t = 0; t < 16; ++t)
    {
        std::array<int, 4> value{};
        for (int c = 0; c < 4; ++c)
            value[size_t(c)] = PatternValue(t, c);
        // What sampling returns for channels the format lacks: colour 0 and alpha 255.
        std::array<int, 4> read{0, 0, 0, 255};
        switch (desc.type)
        {
        case GL_UNSIGNED_BYTE:
        case GL_UNSIGNED_SHORT:
        case GL_FLOAT:
        case GL_HALF_FLOAT:
        case GL_HALF_FLOAT_OES:
            for (int c = 0; c < components; ++c)
            {
                const int v = value[size_t(c)];
                // Multiplying by 257 repeats the byte, so 255 becomes 65535 and the value maps
                // back to 8 bits exactly.
                if (desc.type == GL_UNSIGNED_BYTE)
                    p.bytes.push_back(uint8_t(v));
                else if (desc.type == GL_UNSIGNED_SHORT)
                    put16(uint16_t(v * 257));
                else if (desc.type == GL_FLOAT)
                {
                    const float f = float(v) / 255.0f;
                    uint8_t raw[4];
                    std::memcpy(raw, &f, 4);
                    p.bytes.insert(p.bytes.end(), raw, raw + 4);
                }
                else
                    put16(ToHalf(float(v) / 255.0f));
            }
            // An alpha-only texel stores the first pattern value, which comes back as alpha. With
            // BGRA the first byte in memory is blue, so channels 0 and 2 trade places.
            if (desc.format == GL_ALPHA)
                read[3] = value[0];
            else
                for (int c = 0; c < components; ++c)
                    read[size_t(bgra && c < 3 ? 2 - c : c)] = value[size_t(c)];
            break;
        case GL_UNSIGNED_SHORT_5_6_5:
        {
            const int r = value[0] >> 3, g = value[1] >> 2, b = value[2] >> 3;
            put16(uint16_t(r << 11 | g << 5 | b));
            // Widens to 8 bits with half the divisor added for rounding. Red 9 is stored as 9 >> 3
            // = 1 and reads back as (255 + 15) / 31 = 8.
            read = {(r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31, 255};
            break;
        }
        case GL_UNSIGNED_SHORT_4_4_4_4:
        {
            const int r = value[0] >> 4, g = value[1] >> 4, b = value[2] >> 4, a = value[3] >> 4;
            put16(uint16_t(r << 12 | g << 8 | b << 4 | a));
            read = {r * 17, g * 17, b * 17, a * 17};
            break;
        }
        case GL_UNSIGNED_SHORT_5_5_5_1:
        {
            const int r = value[0] >> 3, g = value[1] >> 3, b = value[2] >> 3, a = value[3] >> 7;
            put16(uint16_t(r << 11 | g << 6 | b << 1 | a));
            // One bit of alpha gives 0 or 255: texel 0 has 210 and keeps the bit, texel 4 has 14
            // and loses it.
            read = {(r * 255 + 15) / 31, (g * 255 + 15) / 31, (b * 255 + 15) / 31, a * 255};
            break;
        }
        default:
            // Drops what earlier texels wrote, since empty bytes are how RoundTrip learns that the
            // layout is unknown.
            p.bytes.clear();
            return p;
        }
        p.expected.push_back(read);
    }
    return p;
}

/// Every supported uncompressed engine format filled with a pattern of distinct values per channel and per
/// texel (so a wrong channel order, row order or size formula shows), and ETC1 filled with zeros, uploaded,
/// drawn texel for texel and read back.
void RoundTrip(int level)
{
    TestDispatch test(level);
    test.Invalidate();
    GLDispatchGLES& dispatch = test.dispatch;
    const GLuint program = BuildTexelGridProgram(dispatch);
    ASSERT_NE(program, 0u);
    dispatch.BindFramebuffer(0, test.contexts.DefaultFramebuffer());
    while (dispatch.gl.glGetError() != GL_NO_ERROR) // left by the context's set-up
    {
    }
    const GLEnumTablesGLES& tables = dispatch.GetEnumTables();
    int tested = 0;
    for (int format = 1; format < kTextureFormatCount; ++format)
    {
        const uint32_t row = tables.textureFormatRow[format];
        const GLFormatDescGLES& desc = tables.formats[row];
        const bool etc1 = format == 34;
        // Integer formats cannot be read through an ordinary float sampler, and MakePattern has no
        // block encoder, so of the compressed formats only ETC1 stays in.
        if (row == 0 || !test.caps.textureFormatSupport[format] || (desc.flags & kGLFormatInteger) != 0 ||
            ((desc.flags & kGLFormatCompressed) != 0 && !etc1))
            continue;
        SCOPED_TRACE(testing::Message() << "level " << level << ", engine format " << format << ", row " << row
                                        << ", GL format 0x" << std::hex << desc.format << ", type 0x" << desc.type);
        const size_t size = dispatch.TextureLevelSize(int(row), 4, 4, 1);
        ASSERT_GT(size, 0u);
        Pattern pattern;
        if (etc1)
        {
            // An ETC1 block of zeros decodes to black.
            pattern.bytes.assign(size, 0);
            pattern.expected.assign(16, std::array<int, 4>{0, 0, 0, 255});
            // A zero ETC1 block is base colour 0 plus the smallest modifier, 2, so texels read
            // about 2 rather than exactly 0.
            pattern.tolerance = 3;
        }
        else
            pattern = MakePattern(desc);
        ASSERT_FALSE(pattern.bytes.empty()) << "a layout the test does not know";
        EXPECT_EQ(pattern.bytes.size(), size) << "the level size the table gives";
        // Four texels make each row a multiple of 4 bytes, even at 1 or 3 bytes a texel, so GL's
        // default unpack alignment adds no padding.
        GLuint name = dispatch.CreateTexture(kTexDim2D, int(row), 1, 1, 4, 4, 1);
        dispatch.SetTextureUnit(0, name, kTexDim2D);
        EXPECT_TRUE(dispatch.TexImage(kTexDim2D, -1, int(row), 0, 4, 4, 1, pattern.bytes.size(), pattern.bytes.data()));
        EXPECT_EQ(dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
        DrawFullScreen(dispatch, program);
        dispatch.BindFramebuffer(1, test.contexts.DefaultFramebuffer());
        std::vector<uint8_t> pixels(4 * 4 * 4);
        dispatch.gl.glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int t = 0; t < 16; ++t)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(int(pixels[size_t(t * 4 + c)]), pattern.expected[size_t(t)][size_t(c)], pattern.tolerance)
                    << "texel " << t << " channel " << c;
        dispatch.DeleteTexture(name);
        ++tested;
    }
    // Without a minimum, a table or support list that excluded every format would let the loop
    // pass without testing anything.
    EXPECT_GE(tested, 8);
    GLuint doomed = program;
    dispatch.DeleteProgram(doomed);
}

TEST_F(GLTexture, EverySupportedUncompressedFormatAndETC1RoundTripAtES3)
{
    RoundTrip(2);
}

// The context is still the program's ES 3 one; only the table and caps chosen by level 1 differ.
TEST_F(GLTexture, EverySupportedUncompressedFormatAndETC1RoundTripAtES2)
{
    RoundTrip(1);
}
} // namespace
