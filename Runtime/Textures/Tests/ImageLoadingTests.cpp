// PNG and JPEG data into textures: the question mark for data no decoder takes, grey and palette PNGs
// expanded, JPEG decoded and cut short, PNG encoding's row order and a round trip through both.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

// PNG and JPEG files are built in memory with libpng and libjpeg, loaded into a texture, and
// compared pixel by pixel with the values they were made from. The loader returns true even when
// it falls back to the 8-pixel-wide question mark, so the tests look at width, format and pixels,
// not just at the result. Row order matters throughout: files store the top row first, while row 0
// of a texture is the bottom of the picture. Loading and encoding both flip, which is why a round
// trip keeps each row in place.
extern "C"
{
#include <jpeglib.h>
}

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageDecoder.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
using Bytes = std::vector<uint8_t>;

/// A PNG written directly with libpng (rows top first).
Bytes WritePng(int width, int height, int colorType, int bitDepth, const std::vector<Bytes>& rows)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            // The lambda captures nothing, as it must to convert to a C function pointer, so the
            // output vector arrives through libpng's io pointer.
            Bytes& o = *static_cast<Bytes*>(png_get_io_ptr(p));
            o.insert(o.end(), data, data + n);
        },
        nullptr);
    // libpng takes the bit depth before the colour type, the reverse of this helper's own
    // parameters.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows must already be packed for the bit depth: at 1 bit a two-pixel row is a single byte,
    // leftmost pixel in the highest bit.
    for (const Bytes& row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes WriteJpeg(int width, int height, const Bytes& rgb)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate the output itself, growing it as
    // needed; the caller then has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first, and the quality after
    // them or it would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        // JSAMPROW points to non-const samples, but the compressor only reads them, so the cast
        // does not let the source change.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(y) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last data and sets the final buffer pointer and size, so neither may
    // be used earlier.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer, so it is still valid to copy
    // here and is freed just after.
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

class ImageLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        // Class registration outlives a single test while SetUp runs before each one, so the class
        // is registered only if it is not known yet.
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
        {
            RegisterClassInfo<Texture2D>();
            Object::InitializeAllClasses();
        }
    }
    // Returns one pixel's bytes in memory order, three for RGB24 and four for ARGB32 with alpha
    // first. y counts from the bottom of the picture.
    Bytes Pixels(Texture2D& texture, int x, int y)
    {
        ImageView view;
        // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_TRUE(texture.GetWritableImageView(view, 0, 0));
        const int bpp = GetTextureFormatBytesPerPixel(view.GetFormat());
        const uint8_t* p = view.GetRowPtr(y) + x * bpp;
        return Bytes(p, p + bpp);
    }
    // Reused by successive loads within a test, so each load has to replace the size and format
    // left by the one before.
    Texture2D texture{kMemBaseObject, kCreateObjectDefault};
};

TEST_F(ImageLoading, DataNoDecoderTakesGivesTheQuestionMark)
{
    EXPECT_TRUE(LoadImageIntoTexture2D(texture, nullptr, 0));
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(Pixels(texture, 3, 0), (Bytes{255, 0, 0}));
    EXPECT_EQ(Pixels(texture, 0, 0), (Bytes{255, 255, 255}));
    EXPECT_EQ(Pixels(texture, 6, 5), (Bytes{255, 0, 0}));
    // A PNG signature followed by garbage: the decoder fails, an error is logged, the question mark is shown.
    TextureLogCapture log;
    // Only the first four of the eight signature bytes are right, enough to be taken for a PNG and
    // too few to decode.
    const Bytes broken = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_TRUE(LoadImageIntoTexture2D(texture, broken.data(), broken.size()));
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_TRUE(log.Contains("could not be decoded"));
}

// A grey 1-bit PNG decodes into ARGB32 (255, v, v, v), bottom row first; a palette PNG with tRNS keeps alpha.
TEST_F(ImageLoading, PngsExpandIntoARGB32)
{
    // The bits give white, black in the top row and black, white in the bottom row, so a missing
    // vertical flip would show.
    const Bytes grey = WritePng(2, 2, PNG_COLOR_TYPE_GRAY, 1, {{0b10000000}, {0b01000000}});
    ASSERT_TRUE(LoadImageIntoTexture2D(texture, grey.data(), grey.size()));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(Pixels(texture, 0, 1), (Bytes{255, 255, 255, 255})); // the top row of the picture is last
    EXPECT_EQ(Pixels(texture, 1, 1), (Bytes{255, 0, 0, 0}));
    EXPECT_EQ(Pixels(texture, 1, 0), (Bytes{255, 255, 255, 255}));

    // Written out by hand because the helper has no way to add a palette or transparency, and both
    // must be set before png_write_info.
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            Bytes& o = *static_cast<Bytes*>(png_get_io_ptr(p));
            o.insert(o.end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{10, 20, 30}, {40, 50, 60}};
    png_set_PLTE(png, info, palette, 2);
    // One alpha value for two palette entries: PNG treats entries without one as opaque, so index
    // 1 must come out with alpha 255.
    png_byte alpha[1] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    const png_byte row[2] = {0, 1};
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    ASSERT_TRUE(LoadImageIntoTexture2D(texture, out.data(), out.size()));
    // The colour survives under alpha 0, so it is neither cleared nor multiplied by alpha.
    EXPECT_EQ(Pixels(texture, 0, 0), (Bytes{0, 10, 20, 30}));
    EXPECT_EQ(Pixels(texture, 1, 0), (Bytes{255, 40, 50, 60}));
}

// JPEG decodes into RGB24; data cut short still decodes (an end marker is supplied); another format fails.
TEST_F(ImageLoading, JpegsDecodeIntoRGB24)
{
    // A single flat colour keeps the compression loss small enough for a tolerance of 3.
    Bytes rgb(16 * 8 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    const Bytes jpeg = WriteJpeg(16, 8, rgb);
    ASSERT_TRUE(LoadImageIntoTexture2D(texture, jpeg.data(), jpeg.size()));
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(texture.GetDataWidth(), 16);
    const Bytes pixel = Pixels(texture, 5, 5);
    EXPECT_NEAR(pixel[0], 200, 3);
    EXPECT_NEAR(pixel[1], 100, 3);
    EXPECT_NEAR(pixel[2], 50, 3);
    // Six bytes remove the two-byte end marker and the last four bytes before it.
    const Bytes cut(jpeg.begin(), jpeg.end() - 6);
    EXPECT_TRUE(LoadImageIntoTexture2D(texture, cut.data(), cut.size()));
    // A width of 16 shows that the picture itself was decoded; the question mark would give 8 and
    // also return true.
    EXPECT_EQ(texture.GetDataWidth(), 16);
    JpegDecoder decoder;
    decoder.SetMemorySource(jpeg.data(), jpeg.size());
    Bytes untouched(16 * 8 * 2, 0xEE);
    // The pitch of 32 fits 16 two-byte pixels, so the format is the only thing to refuse, and the
    // buffer must stay as it was.
    decoder.Decode(untouched.data(), 32, true, kTexFormatRGB565);
    EXPECT_TRUE(decoder.IsFailed());
    EXPECT_EQ(untouched, Bytes(16 * 8 * 2, 0xEE));
}

// A 2x2 RGB565 view is written as an RGB PNG whose first row is the view's second; PNG round trips.
TEST_F(ImageLoading, EncodedPngsWriteTheLastRowFirst)
{
    // RGB565 is stored low byte first: 0xF800 is red and 0x001F blue. Two such pixels make the row
    // pitch of 4.
    Bytes pixels = {0x00, 0xF8, 0x00, 0xF8, 0x1F, 0x00, 0x1F, 0x00}; // row 0 red, row 1 blue
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(ImageView(2, 2, 4, kTexFormatRGB565, pixels.data()), png));
    PngDecoder decoder;
    decoder.SetMemorySource(png.data(), png.size());
    ASSERT_FALSE(decoder.IsFailed());
    Bytes rgba(16);
    // With false the rows stay in file order, so the encoder's flip shows directly.
    decoder.Decode(rgba.data(), 8, false, kTexFormatRGBA32);
    EXPECT_EQ(Bytes(rgba.begin(), rgba.begin() + 4), (Bytes{0, 0, 255, 255})); // first file row: blue
    EXPECT_EQ(Bytes(rgba.begin() + 8, rgba.begin() + 12), (Bytes{255, 0, 0, 255}));

    Bytes art(4 * 3 * 4);
    // The values wrap past 255 at i = 37 and give alpha varied values too: the first pixel is 0,
    // 7, 14, 21 and is expected back as 21, 0, 7, 14.
    for (size_t i = 0; i < art.size(); ++i)
        art[i] = uint8_t(i * 7);
    // The array still holds the first PNG, so encoding has to replace its contents; appended data
    // would load as the old 2x2 picture.
    ASSERT_TRUE(EncodeImageToPNG(ImageView(4, 3, 16, kTexFormatRGBA32, art.data()), png));
    ASSERT_TRUE(LoadImageIntoTexture2D(texture, png.data(), png.size()));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* p = &art[size_t(y * 4 + x) * 4];
            EXPECT_EQ(Pixels(texture, x, y), (Bytes{p[3], p[0], p[1], p[2]}));
        }
    // A default view has no pixels to encode, which is reported as failure.
    EXPECT_FALSE(EncodeImageToPNG(ImageView(), png));
}
} // namespace
