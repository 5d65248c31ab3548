// PNG encoding of image views through libpng, into a growing byte array or a file.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageLoading.h"

namespace
{
// Called by libpng for each piece of output. Capacity grows by at least half to keep copying rare:
// with 4000 bytes used of 4096, adding 200 reserves 6144, not 4200.
void Append(png_structp png, png_bytep data, size_t count)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png));
    const size_t at = output.size();
    if (at + count > output.capacity())
        output.reserve(std::max(at + count, output.capacity() + output.capacity() / 2));
    // png_error does not return; it jumps to the setjmp in Write, so the copy below never runs
    // without room.
    if (!output.resize_uninitialized(at + count))
        png_error(png, "Out of memory");
    std::memcpy(output.data() + at, data, count);
}

// Nothing is buffered here, but the function must exist: given null, libpng would fall back to its
// stdio flush and treat the array pointer as a FILE.
void Flush(png_structp)
{
}

/// Writes the rows of `view` (in `RGBA32` or `RGB24`) into `output`; false on any libpng error.
bool Write(const ImageView& view, bool alpha, dynamic_array<uint8_t>& output)
{
    png_structp png = png_create_write_struct("1.6.10", nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // The null test comes first, so the jump point is set only when info exists, and both failures
    // share one cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &output, &Append, &Flush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(view.GetWidth()), png_uint_32(view.GetHeight()), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go out from last to first because PNG stores the top row first; row 0 of the view
    // becomes the bottom line of the picture.
    for (int y = view.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, view.GetRowPtr(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

// Picks RGBA32 or RGB24 by whether the source format has alpha, and converts through a temporary
// buffer only when the source differs. Each false return leaves `output` empty.
bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& output)
{
    output.clear();
    if (image.IsEmpty())
        return false;
    const bool alpha = TextureFormatHasAlpha(image.GetFormat());
    const TextureFormat format = alpha ? kTexFormatRGBA32 : kTexFormatRGB24;
    ImageBuffer converted;
    const ImageView* rows = &image;
    if (image.GetFormat() != format)
    {
        converted.Reshape(image.GetWidth(), image.GetHeight(), format, true);
        if (converted.IsEmpty())
            return false;
        ImageView::BlitImage(converted, image, kImageBlitCopy);
        rows = &converted;
    }
    output.reserve(4096);
    if (!Write(*rows, alpha, output))
    {
        // An error midway leaves a partial PNG in the array, which must not reach the caller.
        output.clear();
        return false;
    }
    return !output.empty();
}

bool SaveImageAsPNG(const ImageView& image, const char* path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!EncodeImageToPNG(image, bytes))
        return false;
    // Reached only with a complete encoding, so a failed one does not touch the file at `path`.
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
