/*
 * Checks texture allocation, upload, deletion and format tables of the GL dispatch against a live
 * context. Each test builds a TestDispatch for a level, 2 for ES3 and 1 for ES2, and makes its
 * textures through that dispatch. Results are compared both with the state the dispatch reports
 * and with what GL answers. The round trips go furthest: they upload a texel pattern, draw it and
 * read a pixel back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Gfx/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/GLES/Tests/GLProgramTestSupport.h"
#include "Runtime/Gfx/GLES/Tests/GLTestSupport.h"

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
        // Errors are drained so that one case cannot leave its error to the next.
        while (test.dispatch.gl.glGetError() != GL_NO_ERROR)
        {
        }
    }
}

TEST_F(GLTexture, Format34IsETC2AtES3AndETC1AtES2)
{
    for (const auto& [level, internal] : {std::pair{2, GLenum(GL_COMPRESSED_RGB8_ETC2)}, {1, GLenum(GL_ETC1_RGB8_OES)}})
    {
        TestDispatch test(level);
        const GLEnumTablesGLES& tables = test.dispatch.GetEnumTables();
        const uint32_t row = tables.textureFormatRow[34];
        // The row is the same at both levels and only the internal format stored in it differs, so
        // callers can use one row number for either context.
        EXPECT_EQ(row, 49u);
        EXPECT_EQ(tables.formats[row].internalFormat, internal) << "level " << level;
    }
}

TEST_F(GLTexture, ATextureMadeWhileAnImmutableOneIsBoundGetsStorage)
{
    TestDispatch test(2);
    ASSERT_TRUE(test.caps.gles.hasTextureStorage);
    test.Invalidate();
    GLuint immutable = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 4, 4, 1);
    test.dispatch.BindTexture(immutable, kTexDim2D);
    // The 4x4 immutable texture is still bound here. Storage requested without binding the new
    // name first would hit that texture, and fresh would end up with none, which the
    // immutable-format query below would show as 0.
    GLuint fresh = test.dispatch.CreateTexture(kTexDim2D, 3, 1, 1, 8, 8, 1);
    EXPECT_EQ(test.dispatch.GetUnitTexture(0), immutable); // the binding is restored
    test.dispatch.BindTexture(fresh, kTexDim2D);
    GLint isImmutable = 0;
    test.dispatch.gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &isImmutable);
    EXPECT_EQ(isImmutable, 1);
    const std::vector<uint8_t> pixels(8 * 8 * 4, 0x40);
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
    // The 256 bytes cover the largest case, so each refusal comes from the size argument and not
    // from a short buffer.
    const std::vector<uint8_t> bytes(8 * 8 * 4);
    LogCapture logs;
    GLCallCounter counter(test.dispatch.gl);
    const struct
    {
        int row;
        int width;
        int height;
        // Each size is one byte short. Row 15 needs 8 * 8 * 2 = 128 bytes, row 25 needs 2 * 2 * 16
        // = 64, and row 49 needs four 4x4 blocks of 8 bytes, 32. Row 39 also needs 32, because
        // PVRTC 2 bpp data is never smaller than a 16x8 area.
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
    // kGLFormatCount is one past the last row. The next call has a valid row and enough bytes but
    // passes 6 where the calls above pass -1.
    EXPECT_FALSE(test.dispatch.TexImage(kTexDim2D, -1, kGLFormatCount, 0, 1, 1, 1, 4, bytes.data()));
    EXPECT_FALSE(test.dispatch.TexImage(kTexDim2D, 6, 3, 0, 1, 1, 1, 4, bytes.data()));
    EXPECT_EQ(GLCallCounter::Count("glTexSubImage2D") + GLCallCounter::Count("glTexImage2D") +
                  GLCallCounter::Count("glCompressedTexImage2D") + GLCallCounter::Count("glCompressedTexSubImage2D"),
              0);
    // One message per refusal: seven cases with two calls each, plus the two calls above, make 16.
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
    // Unit 1 is active and does not hold the texture, so the deletion has to clear units 0 and 3
    // and still leave unit 1 active. GL itself is asked at the end, not just the dispatch's
    // record.
    test.dispatch.SetActiveTextureUnit(1);
    test.dispatch.DeleteTexture(name);
    EXPECT_EQ(name, 0xFFFFFFFFu);
    EXPECT_EQ(test.dispatch.GetUnitTexture(0), 0u);
    EXPECT_EQ(test.dispatch.GetUnitTexture(3), 0u);
    EXPECT_EQ(test.dispatch.GetActiveTextureUnit(), 1);
    GLint active = 0;
    test.dispatch.gl.glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
}

/// One texel of every supported uncompressed engine format (and ETC1) filled with zeros, then with ones,
/// uploaded, drawn and read back.
void RoundTrip(int level)
{
    TestDispatch test(level);
    test.Invalidate();
    GLDispatchGLES& dispatch = test.dispatch;
    const GLuint program = BuildTexelProgram(dispatch);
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
        if (row == 0 || !test.caps.textureFormatSupport[format] || (desc.flags & kGLFormatInteger) != 0 ||
            ((desc.flags & kGLFormatCompressed) != 0 && !etc1))
            continue;
        SCOPED_TRACE(testing::Message() << "level " << level << ", engine format " << format << ", row " << row);
        const size_t size = dispatch.TextureLevelSize(int(row), 4, 4, 1);
        ASSERT_GT(size, 0u);
        // ETC1 gets the zero fill only, since a block of 0xFF bytes is encoded data and does not
        // stand for white texels.
        for (int ones = 0; ones < (etc1 ? 1 : 2); ++ones)
        {
            std::vector<uint8_t> data(size, ones ? 0xFF : 0x00);
            // Bytes of 0xFF would form a NaN in float and half channels, so 1.0 is written per
            // channel instead; 0x3C00 is 1.0 as a half.
            if (ones && (desc.flags & kGLFormatFloat) != 0)
                for (size_t i = 0; i < size; i += 4)
                {
                    const float one = 1.0f;
                    std::memcpy(&data[i], &one, 4);
                }
            if (ones && (desc.flags & kGLFormatHalf) != 0)
                for (size_t i = 0; i < size; i += 2)
                {
                    const uint16_t one = 0x3C00;
                    std::memcpy(&data[i], &one, 2);
                }
            GLuint name = dispatch.CreateTexture(kTexDim2D, int(row), 1, 1, 4, 4, 1);
            dispatch.SetTextureUnit(0, name, kTexDim2D);
            EXPECT_TRUE(dispatch.TexImage(kTexDim2D, -1, int(row), 0, 4, 4, 1, data.size(), data.data()));
            EXPECT_EQ(dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
            DrawFullScreen(dispatch, program);
            dispatch.BindFramebuffer(1, test.contexts.DefaultFramebuffer());
            const std::vector<uint8_t> pixel = ReadPixel(dispatch, 10, 10);
            // Channels the format holds read the fill; missing colour channels read 0 and a missing alpha 1.
            const bool alphaOnly = desc.format == GL_ALPHA;
            // An RG texture filled with ones is thus expected to read 255, 255, 0 with alpha 255,
            // and an alpha-only one 0, 0, 0 with alpha 255.
            const int components = etc1 ? 3 : alphaOnly ? 0 : (desc.format == GL_RED ? 1 : desc.format == GL_RG ? 2
                                                                               : desc.format == GL_RGB ? 3 : 4);
            const int value = ones ? 255 : 0;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixel[size_t(c)], c < components ? value : 0, etc1 ? 3 : 1) << "channel " << c;
            EXPECT_NEAR(pixel[3], components == 4 || alphaOnly ? value : 255, 1) << "alpha";
            dispatch.DeleteTexture(name);
        }
        ++tested;
    }
    // Guards against a pass in which the support checks skipped nearly every format.
    EXPECT_GE(tested, 8);
    GLuint doomed = program;
    dispatch.DeleteProgram(doomed);
}

TEST_F(GLTexture, EverySupportedUncompressedFormatAndETC1RoundTripAtES3)
{
    RoundTrip(2);
}

TEST_F(GLTexture, EverySupportedUncompressedFormatAndETC1RoundTripAtES2)
{
    RoundTrip(1);
}
} // namespace
