// Glyph rasterization of a dynamic font: the face holding the character (the built-in font's last), synthetic
// bold and italic by transform, the size, the hinting of the font's rendering mode and the conversion of other
// pixel modes to 8-bit coverage.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/Fonts/Font.h"

namespace TextRenderingPrivate
{
namespace
{
/// The target of pixel-mode conversions, set up on first use and released with the library.
FT_Bitmap gConvertedBitmap;
bool gConvertedBitmapReady = false;

constexpr FT_Int32 kLoadTargetMono = 0x20000;
} // namespace

void ReleaseGlyphConversionBitmap()
{
    if (gConvertedBitmapReady && GetFontLibrary() != nullptr)
        FT_Bitmap_Done(GetFontLibrary(), &gConvertedBitmap);
    gConvertedBitmapReady = false;
}

bool Font::RenderGlyphBitmap(uint32_t code, int32_t size, int32_t style, float scale, GlyphBitmap& out)
{
    out = GlyphBitmap();
    if (size == 0)
        size = m_FontSize;
    FT_Face face = FindFaceForCharacter(m_FontNames, style, code);
    if (face == nullptr)
        if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
            if (builtins->IsFilled())
                if (Object* object = builtins->GetResource(TextRendering::Font::kClassID, "Arial.ttf"))
                {
                    Font& builtin = *static_cast<Font*>(object);
                    if (&builtin != this)
                        face = builtin.FindFaceForCharacter(builtin.m_FontNames, style, code);
                }
    FT_Library library = GetFontLibrary();
    if (face == nullptr || library == nullptr)
        return false;

    const int32_t faceStyle = FaceStyle(face);
    FT_Matrix transform;
    transform.xx = (style & 1) != 0 && (faceStyle & 1) == 0 ? 81920 : 65536;
    transform.xy = (style & 2) != 0 && (faceStyle & 2) == 0 ? 16384 : 0;
    transform.yx = 0;
    transform.yy = 65536;
    FT_Set_Transform(face, &transform, nullptr);

    // Sizes past what 26.6 units hold are refused rather than converted out of range.
    const double height = std::trunc(double(size) * double(scale) * 64.0);
    if (!(height >= 0.0 && height <= double(0x7FFFFFFF)))
        return false;
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(height), 72, 72) != 0)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        return false;
    FT_Int32 flags = FT_LOAD_NO_HINTING;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3:
        flags = FT_LOAD_NO_HINTING;
        break;
    case 1:
        flags = FT_LOAD_DEFAULT;
        break;
    case 2:
        flags = kLoadTargetMono;
        break;
    default:
        ErrorStringObject("Unknown font rendering mode.", GetInstanceID());
        break;
    }
    if (FT_Load_Glyph(face, index, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_Render_Mode((flags >> 16) & 15)) != 0)
        return false;
    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConvertedBitmapReady)
        {
            FT_Bitmap_Init(&gConvertedBitmap);
            gConvertedBitmapReady = true;
        }
        if (FT_Bitmap_Convert(library, bitmap, &gConvertedBitmap, 4) != 0)
            return false;
        bitmap = &gConvertedBitmap;
        if (gConvertedBitmap.num_grays != 256 && gConvertedBitmap.num_grays > 1)
        {
            // A level past the stated count (a broken font's bitmap) saturates instead of wrapping.
            const float factor = (1.0f / float(gConvertedBitmap.num_grays - 1)) * 255.0f;
            const size_t bytes = size_t(gConvertedBitmap.rows) * size_t(std::abs(gConvertedBitmap.pitch));
            for (size_t i = 0; i < bytes; ++i)
                gConvertedBitmap.buffer[i] = uint8_t(std::min(255.0f, factor * float(gConvertedBitmap.buffer[i])));
        }
    }
    const float s = 1.0f / scale;
    out.width = int32_t(bitmap->width);
    out.rows = int32_t(bitmap->rows);
    out.pitch = bitmap->pitch;
    out.vert =
        Rectf{float(slot->bitmap_left) * s, float(slot->bitmap_top) * s, float(out.width) * s, -float(out.rows) * s};
    out.advance = std::floor(float(slot->metrics.horiAdvance) / 64.0f * s + 0.5f);
    if (out.rows * out.width == 0 || out.pitch < out.width)
        return false;
    out.pixels = bitmap->buffer;
    return true;
}
} // namespace TextRenderingPrivate
