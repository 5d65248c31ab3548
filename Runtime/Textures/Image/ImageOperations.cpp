// Whole-image operations over views: mip chain generation, edge extension and padded copies of compressed
// block data.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"

// Each level is scaled from the one before it and written directly behind it without padding, so
// the buffer must already have room for the whole chain, with level 0 at its start.
void GenerateMipMapLevels(uint8_t* pixels, int width, int height, int depth, TextureFormat format)
{
    const int bpp = GetTextureFormatBytesPerPixel(format);
    const int levels = CalculateMipMapCount(width, height, depth);
    if (pixels == nullptr || bpp == 0 || levels < 2)
        return;
    std::vector<uint8_t> temporary;
    uint8_t* level = pixels;
    int w = width, h = height, d = depth;
    for (int i = 0; i < levels - 1; ++i)
    {
        // Sizes halve rounding down and stop at 1: 5x3 becomes 2x1, then 1x1.
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2), nd = std::max(1, d / 2);
        const size_t sliceBytes = size_t(w) * size_t(h) * size_t(bpp);
        const size_t nextSliceBytes = size_t(nw) * size_t(nh) * size_t(bpp);
        uint8_t* next = level + sliceBytes * size_t(d);
        if (d == 1)
            ImageView::BlitImage(ImageView(nw, nh, nw * bpp, format, next), ImageView(w, h, w * bpp, format, level),
                                 kImageBlitBilinearScale);
        else
        {
            temporary.resize(size_t(bpp) + nextSliceBytes);
            for (int k = 0; k < nd; ++k)
            {
                uint8_t* slice = next + nextSliceBytes * size_t(k);
                // Output slice k averages input slices 2k and 2k + 1. A depth of 5 gives two
                // slices, from 0 and 1 and from 2 and 3, and slice 4 does not contribute.
                const int first = std::min(2 * k, d - 1), second = std::min(2 * k + 1, d - 1);
                ImageView::BlitImage(ImageView(nw, nh, nw * bpp, format, slice),
                                     ImageView(w, h, w * bpp, format, level + sliceBytes * size_t(first)),
                                     kImageBlitBilinearScale);
                ImageView::BlitImage(ImageView(nw, nh, nw * bpp, format, temporary.data()),
                                     ImageView(w, h, w * bpp, format, level + sliceBytes * size_t(second)),
                                     kImageBlitBilinearScale);
                // The average drops the half: 10 and 13 give 11.
                for (size_t b = 0; b < nextSliceBytes; ++b)
                    slice[b] = uint8_t((slice[b] + temporary[b]) >> 1);
            }
        }
        level = next;
        w = nw, h = nh, d = nd;
    }
}

// Columns are extended before rows, because the last valid row is then copied whole, its extended
// right part included. With 3x2 valid pixels in a 4x4 view, column 3 is filled in rows 0 and 1,
// then row 1 goes to rows 2 and 3.
void ExtendImageEdges(const ImageView& view, int validWidth, int validHeight)
{
    if (view.IsEmpty() || validWidth < 1 || validHeight < 1)
        return;
    const int bpp = GetTextureFormatBytesPerPixel(view.GetFormat());
    validWidth = std::min(validWidth, view.GetWidth());
    validHeight = std::min(validHeight, view.GetHeight());
    for (int y = 0; y < validHeight; ++y)
    {
        uint8_t* row = view.GetRowPtr(y);
        const uint8_t* edge = row + size_t(validWidth - 1) * size_t(bpp);
        for (int x = validWidth; x < view.GetWidth(); ++x)
            std::memcpy(row + size_t(x) * size_t(bpp), edge, size_t(bpp));
    }
    const uint8_t* lastRow = view.GetRowPtr(validHeight - 1);
    for (int y = validHeight; y < view.GetHeight(); ++y)
        std::memcpy(view.GetRowPtr(y), lastRow, size_t(view.GetWidth()) * size_t(bpp));
}

// Works on blocks of 4x4 pixels, so sizes round up to whole blocks. At 8 bytes a block, a source 5
// wide has 16-byte rows and a destination 12 wide has 24-byte rows: 16 bytes are copied and 8 are
// zeroed on request.
void CopyCompressedImagePadded(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                               uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill)
{
    const size_t block = size_t(GetCompressedBlockBytes(format));
    const size_t destinationRow = block * size_t((destinationWidth + 3) / 4);
    const size_t sourceRow = std::min(block * size_t((sourceWidth + 3) / 4), destinationRow);
    const int sourceRows = std::min((sourceHeight + 3) / 4, (destinationHeight + 3) / 4);
    for (int y = 0; y < sourceRows; ++y)
    {
        uint8_t* out = destination + size_t(y) * destinationRow;
        // The source advances by its own full row even when a narrower destination takes only part
        // of it.
        std::memcpy(out, source + size_t(y) * block * size_t((sourceWidth + 3) / 4), sourceRow);
        if (zeroFill)
            std::memset(out + sourceRow, 0, destinationRow - sourceRow);
    }
    // Without zeroFill the block rows below the source keep whatever the destination held.
    if (zeroFill)
        for (int y = sourceRows; y < (destinationHeight + 3) / 4; ++y)
            std::memset(destination + size_t(y) * destinationRow, 0, destinationRow);
}
