/*
 * Compares a rendered RGBA8 image with a PNG on disk and returns the result as text, where an
 * empty string means a match. The pixels are first flipped into PNG row order, and the flipped
 * rows serve both the comparison and any file written. The update variable is acted on only after
 * the golden has been read and compared, so it can turn a match into a failure but cannot hide a
 * difference.
 */
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"

#include <cstdlib>
#include <cstring>

#include <png.h>

namespace
{
std::string GoldenPath(const std::string& name)
{
    const char* source = std::getenv("QUARN_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/Runtime/Gfx/Backends/GLES/Tests/Data/" + name + ".png";
}

/// Rows top-down, as PNG files hold them.
std::vector<uint8_t> TopDown(const std::vector<uint8_t>& rgba, int width, int height)
{
    std::vector<uint8_t> rows(rgba.size());
    // Four bytes per pixel, so rgba must hold width * height * 4 bytes; with height 4, row 0 is
    // taken from row 3.
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(rows.data() + size_t(y) * stride, rgba.data() + size_t(height - 1 - y) * stride, stride);
    return rows;
}

bool WriteGolden(const std::string& path, const std::vector<uint8_t>& rows, int width, int height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that the rows are tightly packed, and a nonzero result
    // means success.
    return png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}
} // namespace

std::string CompareWithGolden(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height,
                              int tolerance)
{
    const std::string path = GoldenPath(name);
    const std::vector<uint8_t> rows = TopDown(rgba, width, height);
    const char* update = std::getenv("QUARN_UPDATE_GOLDENS");
    const bool updating = update != nullptr && std::strcmp(update, "1") == 0;

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> golden;
    bool read = png_image_begin_read_from_file(&image, path.c_str()) != 0;
    if (read)
    {
        // The format is set between the two read calls: PNG_IMAGE_SIZE sizes the buffer by it, and
        // the finishing call converts the file's pixels to it.
        image.format = PNG_FORMAT_RGBA;
        golden.resize(PNG_IMAGE_SIZE(image));
        read = png_image_finish_read(&image, nullptr, golden.data(), 0, nullptr) != 0;
    }
    std::string difference;
    if (!read)
        difference = "no golden image " + path;
    else if (int(image.width) != width || int(image.height) != height)
        difference = "the golden is " + std::to_string(image.width) + "x" + std::to_string(image.height);
    else
    {
        // worstAt keeps the first byte with the greatest difference. In an image 256 wide, byte
        // 1030 is channel 2 of pixel 257, reported as (1, 1 from the top).
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int delta = std::abs(int(rows[i]) - int(golden[i]));
            if (delta > worst)
                worst = delta, worstAt = i;
        }
        if (worst > tolerance)
            difference = "channel " + std::to_string(worstAt % 4) + " of pixel (" +
                         std::to_string((worstAt / 4) % size_t(width)) + ", " +
                         std::to_string(worstAt / 4 / size_t(width)) + " from the top) is off by " +
                         std::to_string(worst);
    }
    // A golden is written only where none exists, and a run that may write one never passes: an image that
    // differs from its golden is a fault to look at, never a new golden.
    if (updating)
    {
        if (!read)
            return WriteGolden(path, rows, width, height)
                       ? "wrote the new golden " + path + " (QUARN_UPDATE_GOLDENS is set, so the run fails)"
                       : "cannot write " + path;
        if (difference.empty())
            return "QUARN_UPDATE_GOLDENS is set: it writes missing goldens only, and the run fails";
    }
    // The image that differs goes beside the test program for a look.
    if (!difference.empty() && WriteGolden(name + "-actual.png", rows, width, height))
        difference += " (the image is in " + name + "-actual.png)";
    return difference;
}
