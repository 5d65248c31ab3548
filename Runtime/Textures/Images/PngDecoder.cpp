/*
 * Reads a PNG through libpng in two steps that share one pair of libpng structures, kept in
 * members between the calls. ReadHeader creates them and learns the size; Decode then sets up
 * conversions to 8-bit, four-channel pixels and reads the rows into the caller's memory. Input
 * arrives through ReadData, and a libpng error jumps back into whichever step is running, which
 * frees everything and marks the decoder failed.
 */
#include <png.h>

#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageDecoder.h"

namespace
{
void IgnoreWarning(png_structp, png_const_charp)
{
}

/// Errors return to the decoder's jump point without printing; the caller logs the failure once.
void QuietError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
} // namespace

PngDecoder::~PngDecoder()
{
    Destroy();
}

void PngDecoder::Destroy()
{
    m_Rows.clear();
    m_Rows.shrink_to_fit();
    if (m_Png != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Png);
        png_infop info = static_cast<png_infop>(m_Info);
        // Info is still null when ReadHeader fails between creating the two structures, so it is
        // passed on only when it exists.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = m_Info = nullptr;
}

void PngDecoder::ReadData(void* pngPointer, uint8_t* destination, size_t count)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    PngDecoder* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // A short read counts as an error, so a truncated file jumps to the active setjmp rather than
    // decoding leftover bytes.
    if (self->Read(destination, count) < count)
        png_error(png, "Read Error");
}

void PngDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    // libpng checks this version text against the linked library and returns null when they are
    // incompatible, so null does not only mean lack of memory.
    png_structp png = png_create_read_struct("1.6.10", nullptr, &QuietError, &IgnoreWarning);
    if (png == nullptr)
    {
        Fail();
        return;
    }
    m_Png = png;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        Destroy();
        Fail();
        return;
    }
    m_Info = info;
    if (setjmp(png_jmpbuf(png)))
    {
        Destroy();
        Fail();
        return;
    }
    png_set_read_fn(png, this, [](png_structp p, png_bytep data, size_t count) { ReadData(p, data, count); });
    png_read_info(png, info);
    m_Width = int(png_get_image_width(png, info));
    m_Height = int(png_get_image_height(png, info));
}

void PngDecoder::Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_Png == nullptr)
        return;
    if (format != kTexFormatRGBA32 && format != kTexFormatARGB32 && format != kTexFormatBGRA32)
    {
        Destroy();
        Fail();
        return;
    }
    // The jump point set in ReadHeader ended when that function returned, so Decode must set its
    // own before libpng can raise an error.
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    // The row table is a member, so an error that jumps back here still frees it (in Destroy).
    if (setjmp(png_jmpbuf(png)))
    {
        Destroy();
        Fail();
        return;
    }
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // Transparency can come from a tRNS chunk as well as an alpha channel; a filler byte is added
    // only when neither exists. An opaque red pixel becomes FF FF 00 00 in ARGB32.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        else
            png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_packing(png);
    if (!m_StrictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double gamma = 0.0;
    if (png_get_gAMA(png, info, &gamma) != 0)
        png_set_gamma(png, 2.0, gamma);
    // Must precede png_read_update_info so that interlaced images are laid out as full rows; the
    // pass count is unused because png_read_image runs the passes itself.
    const int passes = png_set_interlace_handling(png);
    (void)passes;
    png_read_update_info(png, info);
    // The row size now includes the conversions: 100 pixels need 400 bytes. A zero or negative
    // rowBytes counts as 0 and fails.
    if (png_get_rowbytes(png, info) > size_t(rowBytes > 0 ? rowBytes : 0))
        png_error(png, "Row too wide");
    m_Rows.resize(size_t(m_Height));
    // With flip and a height of 4, PNG row 0 goes to row 3 of the destination.
    for (int i = 0; i < m_Height; ++i)
        m_Rows[size_t(i)] = pixels + ptrdiff_t(rowBytes) * (flip ? m_Height - 1 - i : i);
    png_read_image(png, m_Rows.data());
    m_Rows.clear();
    // Errors after the last row still fail the decode, so a failure can leave pixels already
    // written.
    png_read_end(png, nullptr);
}
