/*
 * Resizes an image in one pixel layout that the resizer library understands. A layout is picked
 * from the two formats, the source is converted to it if needed, and the result goes straight into
 * the destination or through a temporary that is converted at the end. The temporaries own their
 * pixels, so they must outlive the views that point to them.
 */
#include "Runtime/Textures/Image/ImageFilteredScale.h"

#include <stb/stb_image_resize.h>

#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"

namespace
{
/// How the resizer sees one working format: float or byte channels, their count and the alpha index.
struct FilteredLayout
{
    TextureFormat format;
    stbir_datatype type;
    int channels;
    // With an alpha index the resizer weights colours by alpha, so that transparent pixels do not
    // bleed into their neighbours.
    int alpha;
};

constexpr FilteredLayout kFilteredLayouts[] = {
    {kTexFormatAlpha8, STBIR_TYPE_UINT8, 1, 0},
    {kTexFormatRGB24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatBGR24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatRGBA32, STBIR_TYPE_UINT8, 4, 3},
    {kTexFormatBGRA32, STBIR_TYPE_UINT8, 4, 3},
    {kTexFormatARGB32, STBIR_TYPE_UINT8, 4, 0},
    {kTexFormatRGBFloat, STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE},
    {kTexFormatARGBFloat, STBIR_TYPE_FLOAT, 4, 0},
    {kTexFormatRGBAFloat, STBIR_TYPE_FLOAT, 4, 3},
};

/// The working format of a resize between `a` and `b`, or null when none serves.
const FilteredLayout* FilteredWorkLayout(TextureFormat a, TextureFormat b)
{
    // Table order decides, not argument order: RGBA32 with RGBAFloat works in RGBA32 bytes, since
    // that row comes first, and RGBA32 with RGB24 works without alpha.
    for (const FilteredLayout& layout : kFilteredLayouts)
        if (layout.format == a || layout.format == b)
            return &layout;
    TextureFormat fallback = 0;
    // The packed 16-bit formats have no row of their own, so they widen to a byte format: ARGB4444
    // with RGB565 works in ARGB32, and both sides get converted.
    if (a == kTexFormatARGB4444 || b == kTexFormatARGB4444)
        fallback = kTexFormatARGB32;
    else if (a == kTexFormatRGBA4444 || b == kTexFormatRGBA4444)
        fallback = kTexFormatRGBA32;
    else if (a == kTexFormatRGB565 || b == kTexFormatRGB565)
        fallback = kTexFormatRGB24;
    for (const FilteredLayout& layout : kFilteredLayouts)
        if (layout.format == fallback)
            return &layout;
    return nullptr;
}

// Each axis chooses for itself, and an axis of unchanged size takes the B-spline.
stbir_filter FilteredAxisFilter(int source, int destination)
{
    return destination < source ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
}
} // namespace

void BlitImageFiltered(const ImageView& d, const ImageView& s)
{
    const FilteredLayout* layout = FilteredWorkLayout(s.GetFormat(), d.GetFormat());
    if (layout == nullptr)
        return;
    ImageBuffer convertedSource;
    ImageView source = s;
    if (s.GetFormat() != layout->format)
    {
        convertedSource.Reshape(s.GetWidth(), s.GetHeight(), layout->format, true);
        if (convertedSource.IsEmpty())
            return;
        ImageView::BlitImage(convertedSource, s, kImageBlitCopy);
        source = convertedSource;
    }
    ImageBuffer resized;
    ImageView target = d;
    if (d.GetFormat() != layout->format)
    {
        resized.Reshape(d.GetWidth(), d.GetHeight(), layout->format, true);
        if (resized.IsEmpty())
            return;
        target = resized;
    }
    const int done = stbir_resize(source.GetPixels(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                                  target.GetPixels(), target.GetWidth(), target.GetHeight(), target.GetRowBytes(),
                                  layout->type, layout->channels, layout->alpha, 0, STBIR_EDGE_CLAMP,
                                  STBIR_EDGE_CLAMP, FilteredAxisFilter(source.GetWidth(), target.GetWidth()),
                                  FilteredAxisFilter(source.GetHeight(), target.GetHeight()),
                                  STBIR_COLORSPACE_LINEAR, nullptr);
    // Differing pixel pointers show that the result sits in the temporary; after a failed resize
    // it is not copied out.
    if (done != 0 && target.GetPixels() != d.GetPixels())
        ImageView::BlitImage(d, target, kImageBlitCopy);
}
