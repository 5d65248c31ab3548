/*
 * Describes a block of pixels by size, stride and format, and copies, converts, scales, clears or
 * flips it. BlitImage is the centre: it tries plain row copies first, then row conversion, then
 * scaling, and hands pairs with a half or float format to BlitFloat. ScaleRows serves the integer
 * and the float route: it brings source rows into a work format, calls a row scaler and converts
 * the result if the destination differs. Regions share the pixels and stride of their parent view,
 * so writing to one changes the larger image. The row helpers rely on the format checks made in
 * BlitImage.
 */
#include "Runtime/Textures/Image/ImageView.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Image/ImageFilteredScale.h"
#include "Runtime/Textures/Image/ImageRowConverters.h"
#include "Runtime/Textures/Image/ImageRowScalers.h"
#include "Runtime/Textures/Image/TextureFormat.h"

bool IsImageViewFormat(TextureFormat format)
{
    return (format >= 1 && format <= 8) || (format >= 13 && format <= 21) || format == 23;
}

ImageView::ImageView(int width, int height, int rowBytes, TextureFormat format, void* pixels)
{
    SetShape(width, height, rowBytes, format, static_cast<uint8_t*>(pixels));
}

// Stores the arguments as given, but drops the pixel pointer when a dimension is not positive or
// the format is not allowed. The stride is not checked against the width, so the caller must pass
// one that fits.
void ImageView::SetShape(int width, int height, int rowBytes, TextureFormat format, uint8_t* pixels)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    m_Pixels = width > 0 && height > 0 && format > 0 && IsImageViewFormat(format) ? pixels : nullptr;
}

// The corner is clamped first and the size is then counted from the clamped corner: x = -2 with w
// = 4 on a wide image gives columns 0 to 3. Callers that want the overlap instead must clip first,
// as BlitImageAt does.
ImageView ImageView::GetRegion(int x, int y, int w, int h) const
{
    if (IsEmpty())
        return ImageView(0, 0, m_RowBytes, m_Format, nullptr);
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    // The sum is taken in 64 bits because x + w can exceed an int, and a negative w ends as width
    // 0, which SetShape turns into a null pointer.
    const int width = std::max(int(std::min<int64_t>(int64_t(x) + w, m_Width) - x), 0);
    const int height = std::max(int(std::min<int64_t>(int64_t(y) + h, m_Height) - y), 0);
    return ImageView(width, height, m_RowBytes, m_Format,
                     GetRowPtr(y) + ptrdiff_t(x) * GetTextureFormatBytesPerPixel(m_Format));
}

namespace
{
/// A growable scratch row kept for one blit.
class ScratchRow
{
public:
    // The buffer grows but never shrinks, and growing may move it, so a pointer from an earlier
    // call must not be used after a larger request. Old contents are not cleared.
    uint8_t* Get(size_t bytes)
    {
        if (m_Bytes.size() < bytes)
            m_Bytes.resize(bytes);
        return m_Bytes.data();
    }

private:
    std::vector<uint8_t> m_Bytes;
};

bool IsFloatKind(TextureFormat format)
{
    return IsHalfFormat(format) || IsFloatFormat(format);
}

/// Converts n pixels between two integer blit formats (directly when one is ARGB32, else through it).
void ConvertIntegerRow(TextureFormat from, const uint8_t* source, TextureFormat to, uint8_t* destination, int n,
                       ScratchRow& scratch)
{
    if (from == to)
    {
        std::memmove(destination, source, size_t(n) * size_t(GetTextureFormatBytesPerPixel(from)));
        return;
    }
    // The lookups are called without a null check, so both formats must have passed IsBlitFormat.
    if (to == kTexFormatARGB32)
        GetConverterToARGB32(from)(source, destination, n);
    else if (from == kTexFormatARGB32)
        GetConverterFromARGB32(to)(source, destination, n);
    else
    {
        uint8_t* argb = scratch.Get((size_t(n) + 1) * 4);
        GetConverterToARGB32(from)(source, argb, n);
        GetConverterFromARGB32(to)(argb, destination, n);
    }
}

/// Converts n pixels between any two blit formats, float and half ones included (through four floats).
void ConvertAnyRow(TextureFormat from, const uint8_t* source, TextureFormat to, uint8_t* destination, int n,
                   ScratchRow& scratch, ScratchRow& floats)
{
    if (!IsFloatKind(from) && !IsFloatKind(to))
    {
        ConvertIntegerRow(from, source, to, destination, n, scratch);
        return;
    }
    if (from == to)
    {
        std::memmove(destination, source, size_t(n) * size_t(GetTextureFormatBytesPerPixel(from)));
        return;
    }
    uint8_t* four = floats.Get(size_t(n) * 16 + 16);
    if (IsFloatKind(from))
        GetConverterToFloat4(from)(source, four, n);
    else
    {
        uint8_t* argb = from == kTexFormatARGB32 ? const_cast<uint8_t*>(source) : scratch.Get((size_t(n) + 1) * 4);
        if (from != kTexFormatARGB32)
            GetConverterToARGB32(from)(source, argb, n);
        ConvertARGB32ToFloat4(argb, four, n);
    }
    if (IsFloatKind(to))
        GetConverterFromFloat4(to)(four, destination, n);
    else if (to == kTexFormatARGB32)
        ConvertFloat4ToARGB32(four, destination, n);
    else
    {
        uint8_t* argb = scratch.Get((size_t(n) + 1) * 4);
        ConvertFloat4ToARGB32(four, argb, n);
        GetConverterFromARGB32(to)(argb, destination, n);
    }
}

bool IsBlitFormat(TextureFormat format)
{
    return IsIntegerBlitFormat(format) || IsFloatBlitFormat(format);
}

/// 16.16 start and step of a scale from `source` to `destination` pixels.
void ScalePositions(ImageBlitMode mode, int source, int destination, int64_t& start, int64_t& step)
{
    const int64_t s = int64_t(source) << 16;
    if (mode == kImageBlitPointScale)
    {
        // Samples the middle of each destination pixel: 4 to 2 steps 2.0 from 1.0 and takes pixels
        // 1 and 3; 2 to 4 steps 0.5 from 0.25 and takes 0, 0, 1, 1.
        step = s / destination;
        start = step >> 1;
    }
    else if (destination < source)
    {
        // Moved back by half a pixel so that blends centre on pixel middles: 4 to 2 starts at 0.5
        // and steps 2.0, mixing pixels 0 with 1 and 2 with 3. The step is at least 1.0 here, so
        // the start is never negative.
        step = s / destination;
        start = (step >> 1) - 0x8000;
    }
    else
    {
        // Pins the first pixel to the first and the last close to the last: 2 to 4 steps 65536 / 3
        // = 21845 and ends at 65535, just under 1.0. The max avoids dividing by zero for a single
        // destination pixel.
        step = (s - 0x10000) / std::max(destination - 1, 1);
        start = 0;
    }
}

/// The scaling loop: source rows are converted into `work` (at most two cached), scaled, and converted into
/// the destination format when it differs.
void ScaleRows(const ImageView& d, const ImageView& s, ImageBlitMode mode, TextureFormat work, RowScaler scaler)
{
    RowScaleParams params{d.GetWidth(), s.GetWidth(), 0, 0, 0};
    ScalePositions(mode, s.GetWidth(), d.GetWidth(), params.start, params.step);
    int64_t y, yStep;
    ScalePositions(mode, s.GetHeight(), d.GetHeight(), y, yStep);
    const size_t workBytes = size_t(GetTextureFormatBytesPerPixel(work));
    const bool convertSource = s.GetFormat() != work;
    const bool convertDestination = d.GetFormat() != work;
    ScratchRow scratch, floats, cacheA, cacheB, out;
    // Two converted source rows, keyed by their row index.
    uint8_t* cached[2] = {nullptr, nullptr};
    int cachedRow[2] = {-1, -1};
    if (convertSource)
    {
        cached[0] = cacheA.Get((size_t(s.GetWidth()) + 1) * workBytes);
        cached[1] = cacheB.Get((size_t(s.GetWidth()) + 1) * workBytes);
    }
    // Fetches a source row in the work format; a conversion replaces the cached row that is not `keep`.
    auto sourceRow = [&](int row, int keep) -> const uint8_t* {
        if (!convertSource)
            return s.GetRowPtr(row);
        for (int k = 0; k < 2; ++k)
            if (cachedRow[k] == row)
                return cached[k];
        // Spares the other row of the current pair, whose pointer may already be in use. Going
        // from rows 0 and 1 to rows 1 and 2, row 1 is found in the cache and row 2 replaces row 0,
        // so upscaling converts a source row just once.
        const int slot = cachedRow[0] == keep ? 1 : 0;
        ConvertAnyRow(s.GetFormat(), s.GetRowPtr(row), work, cached[slot], s.GetWidth(), scratch, floats);
        cachedRow[slot] = row;
        return cached[slot];
    };
    uint8_t* temp = convertDestination ? out.Get((size_t(d.GetWidth()) + 1) * workBytes) : nullptr;
    const int lastRow = s.GetHeight() - 1;
    for (int row = 0; row < d.GetHeight(); ++row, y += yStep)
    {
        const int upperIndex = std::min(int(y >> 16), lastRow);
        const int lowerIndex = std::min(upperIndex + 1, lastRow);
        params.yFraction = uint32_t(y & 0xFFFF);
        const uint8_t* upper = sourceRow(upperIndex, lowerIndex);
        // Point scaling ignores the lower row, so passing the upper one twice saves a conversion.
        const uint8_t* lower = mode == kImageBlitPointScale ? upper : sourceRow(lowerIndex, upperIndex);
        uint8_t* target = convertDestination ? temp : d.GetRowPtr(row);
        scaler(target, upper, lower, params);
        if (convertDestination)
            ConvertAnyRow(work, temp, d.GetFormat(), d.GetRowPtr(row), d.GetWidth(), scratch, floats);
    }
}

// Returns whichever of the two formats stands earlier in the list: RGB565 with RGBA32 gives
// RGBA32, so blending happens in the wider one. All nine integer blit formats are listed, so the
// last return is a fallback.
TextureFormat BilinearWorkFormat(TextureFormat a, TextureFormat b)
{
    static constexpr TextureFormat kOrder[] = {kTexFormatARGB32,   kTexFormatBGRA32,  kTexFormatRGBA32,
                                               kTexFormatRGB24,    kTexFormatBGR24,   kTexFormatRGB565,
                                               kTexFormatARGB4444, kTexFormatRGBA4444, kTexFormatAlpha8};
    for (TextureFormat f : kOrder)
        if (f == a || f == b)
            return f;
    return kTexFormatARGB32;
}

// Expects non-empty views in blit formats, with a half or float format on at least one side.
// Copies convert row by row; scaling works just in the two 16-byte formats, and a refused pair is
// logged with the destination left as it was.
void BlitFloat(const ImageView& d, const ImageView& s, ImageBlitMode mode, bool scaling)
{
    ScratchRow scratch, floats;
    const int rows = std::min(d.GetHeight(), s.GetHeight());
    const int columns = std::min(d.GetWidth(), s.GetWidth());
    if (!scaling)
    {
        for (int y = 0; y < rows; ++y)
            ConvertAnyRow(s.GetFormat(), s.GetRowPtr(y), d.GetFormat(), d.GetRowPtr(y), columns, scratch, floats);
        return;
    }
    const bool sourceFloat = IsFloatKind(s.GetFormat());
    const bool destinationFloat = IsFloatKind(d.GetFormat());
    if (sourceFloat && destinationFloat)
    {
        if (s.GetFormat() != d.GetFormat())
        {
            ErrorString("Bilinear floating-point blitter is not supported for different pixel formats");
            return;
        }
        if (s.GetFormat() != kTexFormatARGBFloat && s.GetFormat() != kTexFormatRGBAFloat)
        {
            ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
            return;
        }
        // Point scaling is replaced by bilinear, so scaled float images are interpolated in either
        // mode.
        ScaleRows(d, s, mode == kImageBlitPointScale ? kImageBlitBilinearScale : mode, s.GetFormat(),
                  &BilinearScaleFloat4Row);
        return;
    }
    if (sourceFloat)
    {
        // Scale in the source format, then convert.
        ImageBuffer scaled(d.GetWidth(), d.GetHeight(), s.GetFormat());
        if (scaled.IsEmpty())
            return;
        if (s.GetFormat() != kTexFormatARGBFloat && s.GetFormat() != kTexFormatRGBAFloat)
        {
            ErrorString("Bilinear floating-point blitter is only supported for RGBA float formats");
            return;
        }
        ScaleRows(scaled, s, kImageBlitBilinearScale, s.GetFormat(), &BilinearScaleFloat4Row);
        ImageView::BlitImage(d, scaled, kImageBlitCopy);
        return;
    }
    // Integer source into a float destination: convert at the source size, then scale.
    ImageBuffer converted(s.GetWidth(), s.GetHeight(), d.GetFormat());
    if (converted.IsEmpty())
        return;
    ImageView::BlitImage(converted, s, kImageBlitCopy);
    // `converted` has the float format of `d`, so this second call lands in the branch for two
    // float formats and goes no deeper.
    BlitFloat(d, converted, mode, true);
}
} // namespace

void ImageView::BlitImage(const ImageView& d, const ImageView& s, ImageBlitMode mode)
{
    if (d.IsEmpty() || s.IsEmpty())
        return;
    if (mode == kImageBlitFilteredScale)
    {
        BlitImageFiltered(d, s);
        return;
    }
    // A scale mode with equal sizes counts as a copy. A copy covers the smaller of the two sizes,
    // counted from row and column 0, and leaves the rest of `d` alone.
    const bool scaling = (mode == kImageBlitPointScale || mode == kImageBlitBilinearScale) &&
                         (d.GetWidth() != s.GetWidth() || d.GetHeight() != s.GetHeight());
    const TextureFormat sf = s.GetFormat(), df = d.GetFormat();
    const int rows = std::min(d.GetHeight(), s.GetHeight());
    const int columns = std::min(d.GetWidth(), s.GetWidth());
    // Comes before the blit format test, so formats without converters can still be copied to
    // their own kind.
    if (sf == df && !scaling)
    {
        const size_t bytes = size_t(columns) * size_t(GetTextureFormatBytesPerPixel(sf));
        for (int y = 0; y < rows; ++y)
            std::memmove(d.GetRowPtr(y), s.GetRowPtr(y), bytes);
        return;
    }
    if (!IsBlitFormat(sf) || !IsBlitFormat(df))
        return;
    if (IsFloatKind(sf) || IsFloatKind(df))
    {
        BlitFloat(d, s, mode, scaling);
        return;
    }
    if (!scaling && ((sf == kTexFormatRGBA32 && df == kTexFormatARGB32) ||
                     (sf == kTexFormatARGB32 && df == kTexFormatRGBA32)))
    {
        // The read-back swizzle: one rotation of the four bytes.
        const bool toARGB = df == kTexFormatARGB32;
        for (int y = 0; y < rows; ++y)
        {
            const uint8_t* from = s.GetRowPtr(y);
            uint8_t* to = d.GetRowPtr(y);
            for (int x = 0; x < columns; ++x, from += 4, to += 4)
            {
                // Reading all four bytes first lets both views name the same pixels. RGBA bytes
                // 10, 20, 30, 40 become 40, 10, 20, 30.
                const uint8_t p0 = from[0], p1 = from[1], p2 = from[2], p3 = from[3];
                if (toARGB)
                    to[0] = p3, to[1] = p0, to[2] = p1, to[3] = p2;
                else
                    to[0] = p1, to[1] = p2, to[2] = p3, to[3] = p0;
            }
        }
        return;
    }
    if (!scaling)
    {
        ScratchRow scratch;
        for (int y = 0; y < rows; ++y)
            ConvertIntegerRow(sf, s.GetRowPtr(y), df, d.GetRowPtr(y), columns, scratch);
        return;
    }
    // When point scaling also changes the format, the narrower side is converted: 1024 to 256
    // columns scales in the source format and converts 256 pixels per row instead of 1024.
    TextureFormat work;
    if (sf == df)
        work = sf;
    else if (mode == kImageBlitPointScale)
        work = s.GetWidth() > d.GetWidth() ? sf : df;
    else
        work = BilinearWorkFormat(sf, df);
    RowScaler scaler = mode == kImageBlitPointScale ? GetPointRowScaler(GetTextureFormatBytesPerPixel(work))
                                                    : GetBilinearRowScaler(work);
    if (scaler == nullptr)
    {
        work = kTexFormatARGB32;
        scaler = mode == kImageBlitPointScale ? GetPointRowScaler(4) : GetBilinearRowScaler(work);
    }
    ScaleRows(d, s, mode, work, scaler);
}

// Clips both images by the same amount. With x = -2, source width 5 and destination width 10,
// columns 0 to 2 are written from source columns 2 to 4. The edges are 64-bit, so a large offset
// cannot overflow.
void ImageView::BlitImageAt(const ImageView& destination, int x, int y, const ImageView& source)
{
    if (destination.IsEmpty() || source.IsEmpty())
        return;
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t bottom = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + source.GetWidth(), destination.GetWidth());
    const int64_t top = std::min<int64_t>(int64_t(y) + source.GetHeight(), destination.GetHeight());
    if (right <= left || top <= bottom)
        return;
    const int w = int(right - left), h = int(top - bottom);
    BlitImage(destination.GetRegion(int(left), int(bottom), w, h),
              source.GetRegion(int(left - x), int(bottom - y), w, h), kImageBlitCopy);
}

namespace
{
// Fits a byte to the channel's width by shifting: 200 in a 5-bit channel becomes 200 >> 3 = 25. A
// channel the format lacks adds nothing.
uint32_t PlaceChannel(uint8_t value, const PixelChannelInfo& channel)
{
    if (channel.mask == 0 || channel.bits == 0)
        return 0;
    // The component's top bit lands on the mask's top bit.
    const uint32_t kept = channel.bits >= 8 ? uint32_t(value) << (channel.bits - 8) : uint32_t(value) >> (8 - channel.bits);
    return (kept << channel.shift) & channel.mask;
}
} // namespace

void ImageView::ClearImage(const ImageView& view, ColorRGBA32 color, int flags)
{
    if (view.IsEmpty())
        return;
    const TextureFormat format = view.GetFormat();
    if (IsFloatKind(format))
    {
        ErrorString("Clearing float images not supported in player");
        return;
    }
    if (!IsIntegerBlitFormat(format))
        return; // no channel description (formats 9 and 21)
    const PixelFormatInfo& info = GetPixelFormatInfo(format);
    const uint32_t packed = PlaceChannel(color.r, info.red) | PlaceChannel(color.g, info.green) |
                            PlaceChannel(color.b, info.blue) | PlaceChannel(color.a, info.alpha);
    // Bit 0 of the flags enables the colour channels and bit 1 alpha; with neither set, each pixel
    // is written back unchanged.
    uint32_t writeMask = 0;
    if ((flags & 1) != 0)
        writeMask |= info.red.mask | info.green.mask | info.blue.mask;
    if ((flags & 2) != 0)
        writeMask |= info.alpha.mask;
    const int bytes = info.bytesPerPixel;
    for (int y = 0; y < view.GetHeight(); ++y)
    {
        uint8_t* p = view.GetRowPtr(y);
        for (int x = 0; x < view.GetWidth(); ++x, p += bytes)
        {
            // Starts at 0 since a pixel may fill just part of the word; the old bits outside the
            // write mask are put back.
            uint32_t old = 0;
            std::memcpy(&old, p, size_t(bytes));
            const uint32_t value = (packed & writeMask) | (old & ~writeMask);
            std::memcpy(p, &value, size_t(bytes));
        }
    }
}

// Swaps rows from both ends towards the middle: with five rows, 0 and 4, then 1 and 3 trade
// places, and row 2 stays. Row padding is not touched.
void ImageView::FlipVertical(const ImageView& view)
{
    if (view.IsEmpty())
        return;
    const size_t bytes = size_t(view.GetWidth()) * size_t(GetTextureFormatBytesPerPixel(view.GetFormat()));
    if (bytes == 0)
        return;
    for (int top = 0, bottom = view.GetHeight() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(view.GetRowPtr(top), view.GetRowPtr(top) + bytes, view.GetRowPtr(bottom));
}
