// The dynamic glyph atlas of a font: the character request with its format stack, glyph placement and upload,
// the texture's rebuild and growth, the glyph queries and the refresh after a rebuild.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontTextureRebuilt.h"
#include "Runtime/Text/Layout/TextFormat.h"
#include "Runtime/Text/TextMesh/TextMesh.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextRenderingPrivate
{
namespace
{
// Keeps the glyphs of a dynamic font in one texture that grows on demand. A request marks the
// characters already cached and rasterizes, packs, uploads and records the others. When one finds
// no room, the atlas is emptied and refilled with the request's characters plus the glyphs used
// this frame, so text laid out earlier in the frame keeps its glyphs. Records, lookup tables and
// packer restart together, and uv rectangles read before a rebuild no longer hold, which is why
// the text meshes are refreshed afterwards.
constexpr size_t kStackClearBytes = 1984;

/// Rebuild notices in progress: the managed notice goes out only at the outermost one.
int32_t gRebuildNoticeDepth = 0;

/// The smallest power of two at or above size × factor, the product bounded.
uint32_t CellSideFor(int32_t size, int32_t factor)
{
    // Bounding the 64-bit product to 2^30 keeps it and its power of two within an int. Size 20
    // with factor 8 gives 160, hence 256; a negative size counts as 0.
    const int64_t side = std::clamp<int64_t>(int64_t(size) * factor, 0, int64_t(1) << 30);
    return uint32_t(NextPowerOfTwo(int(side)));
}

int32_t NormalizeSize(int32_t size, int32_t fontSize)
{
    // This must fold sizes just as `Font::NormalizeKey` does, own size before the cap, or glyphs
    // would be filed under a key that lookups do not form.
    if (size == fontSize)
        return 0;
    return size > Font::kMaxGlyphSize ? Font::kMaxGlyphSize : size;
}

void UploadGlyphPixels(Texture2D& texture, const uint8_t* pixels, int32_t x, int32_t y, int32_t width, int32_t rows)
{
    // Without a device only the pixels are dropped; packing and records carry on as usual.
    if (!IsGfxDeviceCreated())
        return;
    GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), pixels, width * rows, 0, x, y, width, rows,
                                          kTexFormatAlpha8, TextureColorSpace(texture.GetDeviceColorSpace()));
}

/// The texture re-created at the atlas's size and cleared on the device.
bool RecreateAtlasTexture(Texture2D& texture, uint32_t width, uint32_t height)
{
    texture.KeepOnDevice();
    // Every device of this system re-creates the texture on a rebuild.
    if (!texture.Reinitialize(int(width), int(height), kTexFormatAlpha8, 0, 1, 1, 0))
        return false;
    texture.Apply();
    // One byte per texel: an atlas of 256 x 256 needs 65536 bytes and so takes the heap path
    // below, where the array starts uninitialized and must be zeroed by hand.
    const size_t bytes = size_t(width) * size_t(height);
    if (bytes <= kStackClearBytes)
    {
        uint8_t zeros[kStackClearBytes] = {};
        UploadGlyphPixels(texture, zeros, 0, 0, int32_t(width), int32_t(height));
        return true;
    }
    dynamic_array<uint8_t> zeros(kMemTempAlloc);
    if (!zeros.resize_uninitialized(bytes))
        return false;
    std::memset(zeros.data(), 0, bytes);
    UploadGlyphPixels(texture, zeros.data(), 0, 0, int32_t(width), int32_t(height));
    return true;
}
} // namespace

int32_t CurrentGlyphFrame()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void Font::GetCharacterRenderInfo(uint32_t code, int32_t size, int32_t style, Rectf& vert, Rectf& uv,
                                  bool& flipped) const
{
    const CharacterInfo* info = FindCharacter(code, size, style);
    vert = info != nullptr ? info->vert : Rectf();
    uv = info != nullptr ? info->uv : Rectf();
    flipped = info != nullptr && info->flipped;
}

float Font::GetCharacterAdvance(uint32_t code, int32_t size, int32_t style) const
{
    const CharacterInfo* info = FindCharacter(code, size, style);
    // The result is 0 for a missing record and for a blank slot alike, which
    // `CharacterIndexAtWidth` uses to detect a character it cannot measure.
    return info != nullptr ? info->advance * m_Tracking : 0.0f;
}

int32_t Font::CharacterIndexAtWidth(const uint16_t* text, size_t length, int32_t size, int32_t style, float width)
{
    RequestCharacters(text, length, 0, 0, nullptr, 0, 1.0f);
    float sum = 0.0f;
    for (size_t i = 0; i < length; ++i)
    {
        const float advance = GetCharacterAdvance(text[i], size, style);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        // The test is strict. With three advances of 10, a width of 25 is passed at index 2, while
        // a width of 30 is never passed and the length 3 is returned.
        if (sum > width)
            return int32_t(i);
    }
    return int32_t(length);
}

void Font::CollectCharactersUsedThisFrame(const uint16_t* codes, size_t count, dynamic_array<uint16_t>& outCodes,
                                          dynamic_array<int32_t>& outSizes, dynamic_array<int32_t>& outStyles) const
{
    const int32_t frame = CurrentGlyphFrame();
    auto add = [&](uint16_t code, int32_t size, int32_t style)
    {
        outCodes.push_back(code);
        outSizes.push_back(size);
        outStyles.push_back(style);
    };
    // The request's own characters come first, so they keep the positions the tags refer to. A
    // size of -1 tells the retry to take the format from the tag stack.
    for (size_t i = 0; i < count; ++i)
        add(codes[i], -1, -1);
    // The index test is needed because a blank slot carries stamp 0 and would otherwise match in
    // frame 0. Adding the start offset undoes the subtraction in `PlaceGlyph`.
    for (const CharacterInfo& info : m_AsciiTable)
        if (info.index != -1 && info.lastUsedFrame == frame)
            add(uint16_t(info.index + m_AsciiStartOffset), info.size, info.style);
    for (const CharacterInfo& info : m_SortedGlyphs)
        if (info.lastUsedFrame == frame)
            add(uint16_t(info.index + m_AsciiStartOffset), info.size, info.style);
}

bool Font::RequestCharacters(const uint16_t* codes, size_t count, int32_t size, int32_t style, const TextTag* tags,
                             size_t tagCount, float pixelScale)
{
    if (!IsDynamic())
        return true;
    if (static_cast<Texture*>(m_Texture) == nullptr && !RebuildGlyphAtlas())
        return false;
    int32_t largestSize = 0;
    bool rebuilt = false;
    const int32_t frame = CurrentGlyphFrame();
    // After a rebuild the request covers the frame's characters, with their own sizes and styles.
    dynamic_array<uint16_t> retryCodes(kMemFont);
    dynamic_array<int32_t> retrySizes(kMemFont), retryStyles(kMemFont);
    const uint16_t* passCodes = codes;
    size_t n = count;
    // A rebuild drops the glyphs placed so far, so each pass starts again at the first character.
    // Every failure after the first rebuild doubles a side, and `RebuildGlyphAtlas` refuses sizes
    // past its limit, which bounds the number of passes.
    for (;;)
    {
        // The stack lives on the stack while the tags nest shallowly.
        TextFormat shallow[16];
        dynamic_array<TextFormat> deep(kMemFont);
        size_t depth = 1;
        shallow[0].style = style;
        shallow[0].size = size;
        // The depth counts the base format as 1: at depth 16 the top is the last shallow entry, at
        // depth 17 the first deep one.
        auto top = [&]() -> TextFormat& { return depth <= 16 ? shallow[depth - 1] : deep[depth - 17]; };
        size_t t = 0;
        bool restart = false;
        for (size_t i = 0; i < n;)
        {
            // Tags must be ordered by start, since `t` only moves forward. A tag of length 3 at
            // position 0 moves `i` to 3, and a tag starting there is applied before the next
            // character is read.
            while (t < tagCount && size_t(int64_t(tags[t].start) < 0 ? 0 : tags[t].start) <= i)
            {
                if ((tags[t].flags & kTagClosing) != 0)
                {
                    // A closing tag with nothing open is skipped over, so the base format is never
                    // popped.
                    if (depth > 1)
                    {
                        if (depth > 16)
                            deep.pop_back();
                        --depth;
                    }
                }
                else
                {
                    // The new format is a separate value because `top()` may refer into the deep
                    // array, which the append can reallocate.
                    const TextFormat pushed = top().With(tags[t]);
                    if (depth < 16)
                        shallow[depth] = pushed;
                    else
                        deep.push_back(pushed);
                    ++depth;
                }
                i += size_t(std::max(tags[t].length, 0));
                ++t;
            }
            // Skipping a tag's text may have moved `i` to the end or past it.
            if (i >= n)
                break;
            int32_t glyphSize = top().size, glyphStyle = top().style;
            // `rebuilt` is tested first because the retry arrays are empty until the first
            // rebuild.
            if (rebuilt && retrySizes[i] != -1)
            {
                glyphSize = retrySizes[i];
                glyphStyle = retryStyles[i];
            }
            glyphSize = NormalizeSize(glyphSize, m_FontSize);
            // The font's own size counts as 0 here; `RebuildGlyphAtlas` allows for it through
            // `m_FontSize`.
            largestSize = std::max(largestSize, glyphSize);
            const uint16_t code = passCodes[i];
            if (code >= 32 && !MarkCharacterUsedAt(code, glyphSize, glyphStyle, frame) &&
                !InsertGlyph(code, glyphSize, glyphStyle, pixelScale))
            {
                // The collected set alone did not fit, so another pass at the same size could not
                // succeed.
                if (rebuilt)
                    GrowAtlas(largestSize);
                else
                {
                    // The old count is taken before the rebuild clears the records. With 100
                    // cached, collecting 85 grows the atlas because emptying it would free little,
                    // while collecting 60 refills it at the same size.
                    const double before = double(m_CharacterRects.size());
                    // This reads the lookup tables, so it must come before the rebuild. It runs
                    // once per request, which keeps the pointer taken next valid for all later
                    // passes.
                    CollectCharactersUsedThisFrame(codes, count, retryCodes, retrySizes, retryStyles);
                    passCodes = retryCodes.data();
                    n = retryCodes.size();
                    rebuilt = true;
                    if (double(n) > 0.8 * before)
                        GrowAtlas(largestSize);
                }
                if (!RebuildGlyphAtlas())
                    return false;
                restart = true;
                break;
            }
            ++i;
        }
        if (!restart)
            break;
        // The frame's characters were collected with their own sizes and styles; the tags apply to the
        // request's own characters only, which come first.
    }
    if (rebuilt)
    {
        // If the refresh leads to another request that rebuilds, that one ends with the depth
        // still above 0 and sends no notice of its own.
        ++gRebuildNoticeDepth;
        RefreshTextMeshesAfterFontRebuild();
        --gRebuildNoticeDepth;
        if (gRebuildNoticeDepth == 0)
            TextRendering::InvokeFontTextureRebuilt(static_cast<TextRendering::Font&>(*this));
    }
    return true;
}

bool Font::InsertGlyph(uint32_t code, int32_t size, int32_t style, float scale)
{
    GlyphBitmap bitmap;
    // The result is not tested: a code without a bitmap still gets a record and is not mistaken
    // for a full atlas. The default style affects rasterizing only, since lookups use the
    // requested style.
    RenderGlyphBitmap(code, size, style | int32_t(m_DefaultStyle), scale, bitmap);
    return PlaceGlyph(code, size, style, bitmap);
}

bool Font::PlaceGlyph(uint32_t code, int32_t size, int32_t style, const GlyphBitmap& bitmap)
{
    const OrientedGlyph glyph = OrientGlyph(bitmap.pixels, bitmap.width, bitmap.rows, bitmap.pitch);
    const int32_t p = m_CharacterPadding;
    Rectf vert = bitmap.vert;
    // The quad's y is its top and its height is negative. With a padding of 1, x 2, y 10, width 8,
    // height -10 becomes 1, 11, 10, -12.
    vert.x -= float(p);
    vert.y += float(p);
    vert.width += float(2 * p);
    vert.height -= float(2 * p);
    // Padding counts on both sides, spacing once: 10 texels with padding 2 and spacing 1 take 15.
    const int64_t boxWidth = int64_t(glyph.width) + m_CharacterSpacing + 2 * int64_t(p);
    const int64_t boxHeight = int64_t(glyph.rows) + m_CharacterSpacing + 2 * int64_t(p);
    int32_t x = 0, y = 0;
    // The bounds are checked in 64 bits before narrowing. False means no room, and the request
    // answers it with a rebuild.
    if (boxWidth < 0 || boxHeight < 0 || boxWidth > int64_t(m_AtlasWidth) || boxHeight > int64_t(m_AtlasHeight) ||
        !m_Packer.Insert(int32_t(boxWidth), int32_t(boxHeight), m_AtlasWidth, m_AtlasHeight, x, y))
        return false;
    if (!glyph.pixels.empty())
        if (Texture2D* texture = static_cast<Texture2D*>(PPtr<Texture2D>(m_Texture.GetInstanceID())))
            UploadGlyphPixels(*texture, glyph.pixels.data(), x + p, y + p, glyph.width, glyph.rows);
    const float w = float(m_AtlasWidth), h = float(m_AtlasHeight);
    CharacterInfo info;
    info.index = int32_t(code) - m_AsciiStartOffset;
    // The rectangle covers the padding but not the spacing, which stays as a gap between
    // neighbours. It starts at the far row with a negative height: 10 rows at y 0 with padding 1
    // in a height of 256 give y 12/256 and height -12/256.
    info.uv = Rectf{float(x) / w, float(y + glyph.rows + 2 * p) / h, float(glyph.width + 2 * p) / w,
                    -float(glyph.rows + 2 * p) / h};
    info.vert = vert;
    info.advance = bitmap.advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = CurrentGlyphFrame();
    info.flipped = glyph.flipped;
    CacheCharacter(info);
    return true;
}

void Font::CacheCharacter(const CharacterInfo& info)
{
    // The list is kept besides the tables because `RequestCharacters` takes its length as the
    // number of cached glyphs.
    m_CharacterRects.push_back(info);
    FileCharacter(info);
}

bool Font::RebuildGlyphAtlas()
{
    if (!IsDynamic())
        return true;
    // The cache is dropped before any check that can fail, so a false return leaves no records
    // with outdated uv rectangles.
    m_CharacterRects.clear();
    std::fill(m_AsciiTable.begin(), m_AsciiTable.end(), CharacterInfo());
    m_SortedGlyphs.clear();
    // The capabilities hold a device's answer only once a device is made: a process without one (the data
    // builder lays its levels' texts out on activation) has no texture limit but the atlas's own.
    const uint32_t limit =
        IsGfxDeviceCreated()
            ? uint32_t(std::clamp<int32_t>(GetGraphicsCaps().maxTextureSize, 1, int32_t(kMaxAtlasSide)))
            : kMaxAtlasSide;
    // A side doubled from 4096 to 8192 ends here. Both sides are set back to the limit, so a later
    // rebuild is not refused for the same reason.
    if (m_AtlasWidth > limit || m_AtlasHeight > limit)
    {
        ErrorStringObject(FormatString("Failed to update dynamic font (%s) texture; all the needed characters do not "
                                       "fit onto a single texture (max size %i). Try using less text or a smaller "
                                       "font size.",
                                       GetName(), int(limit)),
                          GetInstanceID());
        m_AtlasWidth = limit;
        m_AtlasHeight = limit;
        return false;
    }
    Texture2D* texture = static_cast<Texture2D*>(PPtr<Texture2D>(m_Texture.GetInstanceID()));
    if (texture == nullptr)
        return false;
    // Without a device nothing shows the texture: it is left as it is, so a process that writes its assets
    // (the data builder) keeps the texture it made.
    if (IsGfxDeviceCreated() && !RecreateAtlasTexture(*texture, m_AtlasWidth, m_AtlasHeight))
        return false;
    // The cell never shrinks across rebuilds and starts from eight times the font's size: size 16
    // gives 128. The atlas width caps it.
    const uint32_t cell = std::max(m_Packer.GetCellSize(), CellSideFor(m_FontSize, 8));
    m_Packer.Restart(std::min(m_AtlasWidth, cell));
    return true;
}

void Font::GrowAtlas(int32_t largestSize)
{
    // Growth alternates: 256 x 256 becomes 256 x 512, then 512 x 512. Only the numbers change
    // here; the texture follows in the next `RebuildGlyphAtlas`.
    if (m_AtlasWidth < m_AtlasHeight)
        m_AtlasWidth *= 2;
    else
        m_AtlasHeight *= 2;
    uint32_t cell = m_Packer.GetCellSize();
    // A largest size of 100 asks for 400, hence a cell of 512. A value of 0 means only the font's
    // own size was seen and leaves the cell as it is.
    if (largestSize > 0)
        cell = std::max(cell, CellSideFor(largestSize, 4));
    m_Packer.SetCellSize(std::min(m_AtlasWidth, cell));
}

void RefreshTextMeshesAfterFontRebuild()
{
    ClearGeneratedTextMeshes();
    ApplyAllTextMeshes();
}

void RebuildAllDynamicFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    Object::FindObjectsOfClass(TextRendering::Font::kClassID, fonts, false);
    // Results are ignored, so one font's failure does not stop the others; bitmap fonts return at
    // once.
    for (Object* object : fonts)
        static_cast<Font*>(object)->RebuildGlyphAtlas();
    RefreshTextMeshesAfterFontRebuild();
}
} // namespace TextRenderingPrivate
