// The generated text mesh cache: the key match, the layout of a new entry into a mesh, aging, clearing and the
// cursor queries.
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
using Quarn::UI::UIVertex;
using EntryList = std::vector<CachedTextMesh*>;

// An entry last used in frame 10 survives frame 15, where the difference is 5, and goes in frame
// 16.
constexpr int32_t kUnusedFrames = 5;
// 16383 quads of four vertices. The highest index is then 65531, which fits 16-bit indices, and no
// quad is cut in half.
constexpr uint32_t kMaxMeshVertices = 65532;
constexpr uint32_t kHideFlagsForGeneratedMesh = 61;

// Owns its entries through raw pointers, so an entry keeps its address while the list grows. The
// list itself can be absent, which is why the public functions that use it test Get() first.
RuntimeStatic<EntryList> gEntries(kMemUtility, "Text", "GeneratedTextMeshes");
Font* gDefaultFont = nullptr;
// Separate from the pointer, so that a failed search also counts as done and is not repeated and
// logged for each text.
bool gDefaultFontLooked = false;

Font* DefaultFont()
{
    if (!gDefaultFontLooked)
    {
        gDefaultFontLooked = true;
        if (BuiltinResourceManager* builtins = GetBuiltinResourceManagerPtr())
            gDefaultFont = static_cast<Font*>(builtins->GetResource(TextRendering::Font::kClassID, "Arial.ttf"));
        if (gDefaultFont == nullptr)
            ErrorString("The built-in font \"Arial.ttf\" is missing; texts without a font are not laid out");
    }
    return gDefaultFont;
}

// Goes by the ID because the mesh may have been destroyed elsewhere, and `entry->mesh` would then
// dangle.
void DeleteEntry(CachedTextMesh* entry)
{
    if (Object* mesh = Object::IDToPointer(entry->meshID))
        Object::DeleteObject(mesh);
    delete entry;
}

// Compares the whole key. kAnyTextAnchor skips both anchor and alignment. Floats must be equal
// exactly, so widths 100 and 100.5 are two entries. The length is compared before the characters,
// which keeps memcmp inside both buffers, and an empty text may come with a null pointer.
bool Matches(const CachedTextMesh& entry, InstanceID font, int32_t anchor, int32_t alignment, float width,
             float lineSpacing, float tabSize, float roundingScale, const UTF16Char* text, size_t length, int32_t size,
             int32_t style, bool richText, bool pixelCorrect, ColorRGBA32 color)
{
    return entry.font == font &&
           (anchor == kAnyTextAnchor || (entry.anchor == anchor && entry.alignment == alignment)) &&
           entry.width == width && entry.lineSpacing == lineSpacing && entry.tabSize == tabSize &&
           entry.roundingScale == roundingScale && entry.text.size() == length &&
           (length == 0 || std::memcmp(entry.text.data(), text, length * sizeof(UTF16Char)) == 0) &&
           entry.fontSize == size && entry.fontStyle == style && entry.richText == richText &&
           entry.pixelCorrect == pixelCorrect && entry.color.r == color.r && entry.color.g == color.g &&
           entry.color.b == color.b && entry.color.a == color.a;
}

// Turns the layout into mesh data. `entry.bounds` must be set before the call, as the mesh's box
// is taken from it.
void FillMesh(CachedTextMesh& entry, const dynamic_array<UIVertex>& vertices, const TextMeshGenerator& layout)
{
    if (entry.mesh == nullptr)
    {
        entry.mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        entry.mesh->Reset();
        entry.mesh->AwakeAfterLoad(4);
        entry.mesh->SetHideFlags(kHideFlagsForGeneratedMesh);
        entry.mesh->MarkRebuiltOften();
        entry.meshID = entry.mesh->GetInstanceID();
    }
    else
        entry.mesh->Clear(true);
    Mesh& mesh = *entry.mesh;
    // A text of 20000 characters, with 80004 vertices reserved, is cut to 65532 here.
    const uint32_t count = std::min<uint32_t>(uint32_t(vertices.size()), kMaxMeshVertices);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    dynamic_array<Vector2f> uvs(kMemTempAlloc);
    positions.resize_uninitialized(count);
    colors.resize_uninitialized(count);
    uvs.resize_uninitialized(count);
    // The layout interleaves its attributes, while the mesh setters take one array for each.
    for (uint32_t v = 0; v < count; ++v)
    {
        positions[v] = vertices[v].position;
        colors[v] = vertices[v].color;
        uvs[v] = vertices[v].uv0;
    }
    mesh.SetVertices(positions.data(), count);
    mesh.SetColors32(colors.data(), count);
    mesh.SetUVs(0, &uvs.data()->x, 2, count);
    // One submesh per material, created before any indices are set. A material without triangles
    // keeps its empty submesh, so submesh and material numbers stay equal.
    mesh.SetSubMeshCount(uint32_t(layout.GetMaterialCount()), false);
    for (int32_t material = 0; material < layout.GetMaterialCount(); ++material)
    {
        const dynamic_array<uint16_t>& triangles = layout.GetTriangles(material);
        if (triangles.size() != 0)
            mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), uint32_t(material), 0, Mesh::kIndices16Bit);
    }
    // The box is given as centre and half size: bounds at (0, 0) of 100 x 20 give centre (50, 10)
    // and extents (50, 10), flat in z.
    const Rectf& b = entry.bounds;
    mesh.SetLocalAABB(AABB{Vector3f{b.x + b.width / 2.0f, b.y + b.height / 2.0f, 0.0f},
                           Vector3f{b.width / 2.0f, b.height / 2.0f, 0.0f}});
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
}

void GenerateEntry(CachedTextMesh& entry, Font& font)
{
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // Four vertices per character and four more: "abc" reserves 16. The memory is uninitialised,
    // so the fill gives defaults to those the layout does not write.
    vertices.resize_uninitialized(entry.text.size() * 4 + 4);
    std::fill(vertices.begin(), vertices.end(), UIVertex());
    TextLayoutSettings settings;
    // The settings point into the entry's text and the local vertices, so both must stay in place
    // until the layout has been read.
    settings.text = entry.text.data();
    settings.length = entry.text.size();
    settings.font = &font;
    settings.color = entry.color;
    settings.fontSize = entry.fontSize;
    // Only the width limits the layout; the height is open and comes back in the bounds.
    settings.extents = Vector2f{entry.width, FLT_MAX};
    settings.richText = entry.richText;
    settings.fontStyle = entry.fontStyle;
    settings.lineSpacing = entry.lineSpacing;
    settings.roundingScale = entry.roundingScale;
    settings.alignment = entry.alignment;
    settings.tabSize = TruncateToInt(entry.tabSize);
    settings.pixelRounding = entry.pixelCorrect;
    settings.vertices = &vertices;
    TextMeshGenerator layout(settings);
    // When preparation fails nothing is generated, but bounds, mesh and cursors are still taken
    // from the layout, so the entry is complete and will be found again.
    if (layout.Prepare())
        layout.Generate();
    const Rectf bounds = layout.GetBounds();
    // The top is moved to 0 because GetTextOffset places the block by its height alone.
    entry.bounds = Rectf{bounds.x, 0.0f, bounds.width, bounds.height};
    FillMesh(entry, vertices, layout);
    entry.cursorPositions.assign(layout.GetCursorPositions().begin(), layout.GetCursorPositions().end());
}

// Rounds halves upward, also below zero: 2.5 becomes 3 and -2.5 becomes -2. Without pixel
// correction the value passes unchanged.
float Round(const CachedTextMesh& entry, float value)
{
    return entry.pixelCorrect ? std::floor(value + 0.5f) : value;
}
} // namespace

CachedTextMesh* GetGeneratedTextMesh(const UTF16Char* text, size_t length, Font* font, int32_t anchor,
                                     int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                     int32_t fontSize, float width, float tabSize, float lineSpacing,
                                     float roundingScale, int32_t fontStyle)
{
    // Replaced before the key is formed, so a request without a font and one naming the default
    // font share an entry.
    if (font == nullptr)
        font = DefaultFont();
    if (gEntries.Get() == nullptr)
        return nullptr;
    // Without any font the entry is kept without a mesh.
    const bool dynamic = font != nullptr && font->IsDynamic();
    const InstanceID fontID = font != nullptr ? font->GetInstanceID() : kInstanceIDNone;
    // Size and style have no effect on a font that is not dynamic, so they are zeroed in the key;
    // requests differing only in them share one mesh. Larger sizes are capped for the same reason.
    const int32_t style = dynamic ? fontStyle : 0;
    const int32_t size = dynamic ? std::min(fontSize, Font::kMaxGlyphSize) : 0;
    // Anchors count row by row in threes, so the remainder is the column: anchor 5 gives alignment
    // 2. This must precede the search, since entries store the resolved alignment.
    if (anchor >= 0 && anchor <= 8 && alignment == kAlignmentFromAnchor)
        alignment = anchor % 3;
    const int32_t frame = CurrentGlyphFrame();
    for (CachedTextMesh* entry : *gEntries)
        if (Matches(*entry, fontID, anchor, alignment, width, lineSpacing, tabSize, roundingScale, text, length, size,
                    style, richText, pixelCorrect, color))
        {
            // Renewing the frame number is what keeps an entry from being collected.
            entry->lastUsedFrame = frame;
            return entry;
        }
    // Placed after the search, so the warning comes once per new entry and not on each request.
    if (font != nullptr && !dynamic && (fontStyle != 0 || fontSize != 0))
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    auto* entry = new CachedTextMesh();
    entry->font = fontID;
    // The wildcard is not stored. Such an entry gets anchor 0, and a later request for anchor 0
    // with the same alignment finds it too.
    entry->anchor = anchor == kAnyTextAnchor ? 0 : anchor;
    entry->alignment = alignment;
    entry->pixelCorrect = pixelCorrect;
    entry->width = width;
    entry->lineSpacing = lineSpacing;
    entry->tabSize = tabSize;
    entry->richText = richText;
    entry->fontSize = size;
    entry->roundingScale = roundingScale;
    entry->fontStyle = style;
    entry->color = color;
    // The text is copied, so the caller's buffer need not outlive the call.
    entry->text.assign(text, text + length);
    if (font != nullptr)
        GenerateEntry(*entry, *font);
    entry->lastUsedFrame = frame;
    gEntries->push_back(entry);
    return entry;
}

// x is the left, middle or right line of the rectangle with no block width taken off, while y
// allows for the block's height: at y 10 with height 100, a block 20 high in the middle row starts
// at (10 + 110 - 20) / 2 = 50. Anchors outside 0 to 8 give a zero offset.
Vector2f GetTextOffset(const CachedTextMesh& entry, const Rectf& rect)
{
    if (entry.anchor < 0 || entry.anchor > 8)
        return Vector2f();
    const int32_t column = entry.anchor % 3, row = entry.anchor / 3;
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + rect.width * 0.5f : rect.x + rect.width;
    const float y = row == 0   ? rect.y
                    : row == 1 ? (rect.y + (rect.y + rect.height) - entry.bounds.height) * 0.5f
                               : rect.y + rect.height - entry.bounds.height;
    return Vector2f{Round(entry, x), Round(entry, y)};
}

Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int32_t index)
{
    // A negative index means the start; an index equal to the length is allowed and means the
    // place after the last character.
    int64_t k = index < 0 ? 0 : std::min<int64_t>(index, int64_t(entry.text.size()));
    // Applies from k = 16383, where 4 * k + 4 is 65536; at 16382 it is 65532 and still fits.
    if (4 * k + 4 > 65535)
        k = TextMeshGenerator::kMaxCharacters;
    const Vector2f offset = GetTextOffset(entry, rect);
    if (entry.cursorPositions.size() == 0)
        return offset;
    // The layout may have fewer cursors than the text has characters, so the last one stands in
    // for the rest.
    k = std::min<int64_t>(k, int64_t(entry.cursorPositions.size()) - 1);
    const Vector2f& cursor = entry.cursorPositions[size_t(k)];
    return Vector2f{cursor.x + offset.x, cursor.y + offset.y};
}

// A binary search over the cursors, which must run line by line downwards and left to right within
// a line. The point is first brought into the block's coordinates.
int32_t GetCharacterIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point)
{
    const Vector2f offset = GetTextOffset(entry, rect);
    const Vector2f q{point.x - offset.x, point.y - offset.y};
    float h = 0.0f;
    if (const Font* font = PPtr<TextRendering::Font>(entry.font))
    {
        const int32_t fontSize = font->GetFontSize();
        // Scales the font's line height to the entry's size: spacing 18 at size 16 becomes 36 at
        // size 32. A stored size of 0 takes the spacing as it is. If the font no longer exists the
        // height stays 0, and the search can only end at its fallback.
        h = entry.fontSize != 0 && fontSize != 0
                ? font->GetLineSpacing() * float(std::min(entry.fontSize, Font::kMaxGlyphSize)) / float(fontSize)
                : font->GetLineSpacing();
    }
    h = Round(entry, h);
    const dynamic_array<Vector2f>& cursors = entry.cursorPositions;
    int64_t lo = 0, hi = int64_t(cursors.size()) - 1;
    while (lo <= hi)
    {
        const int64_t mid = (lo + hi) / 2;
        const Vector2f& at = cursors[size_t(mid)];
        // The cursor's line ends at or above the point, so the answer lies further on; the next
        // test is the opposite case, a line that starts below the point.
        if (at.y <= q.y - h)
        {
            lo = mid + 1;
            continue;
        }
        if (at.y > q.y)
        {
            hi = mid - 1;
            continue;
        }
        // A cell reaches halfway to its neighbours: with cursors at 0, 10 and 20, x = 13 lies
        // between 5 and 15 and gives the middle one. A neighbour on another line counts as 10000
        // away, so the ends of a line take in points beside it.
        const Vector2f& next = cursors[size_t(mid + 1 < int64_t(cursors.size()) ? mid + 1 : mid)];
        const float nextX = next.y != at.y ? 10000.0f : next.x;
        if ((at.x + nextX) * 0.5f < q.x)
        {
            lo = mid + 1;
            continue;
        }
        const Vector2f& previous = cursors[size_t(mid > 0 ? mid - 1 : 0)];
        const float previousX = previous.y != at.y ? -10000.0f : previous.x;
        if ((at.x + previousX) * 0.5f > q.x)
        {
            hi = mid - 1;
            continue;
        }
        return int32_t(mid);
    }
    // Without a direct hit `hi` is the last cursor before the point. It is -1 for a point before
    // the first cursor or an empty list, which gives 0.
    return hi < 0 ? 0 : int32_t(hi);
}

void CollectUnusedTextMeshes()
{
    if (gEntries.Get() == nullptr)
        return;
    const int32_t frame = CurrentGlyphFrame();
    EntryList& entries = *gEntries;
    // Runs backwards so that an erase shifts only entries already examined.
    for (size_t i = entries.size(); i-- > 0;)
        if (frame - entries[i]->lastUsedFrame > kUnusedFrames)
        {
            DeleteEntry(entries[i]);
            entries.erase(entries.begin() + ptrdiff_t(i));
        }
}

void ClearGeneratedTextMeshes()
{
    if (gEntries.Get() == nullptr)
        return;
    // Clearing the list alone would free neither the entries nor their meshes.
    for (CachedTextMesh* entry : *gEntries)
        DeleteEntry(entry);
    gEntries->clear();
}

size_t GetGeneratedTextMeshCount()
{
    return gEntries.Get() != nullptr ? gEntries->size() : 0;
}

void SetDefaultTextFont(Font* font)
{
    gDefaultFont = font;
    // Null resets the flag as well, so the next request without a font searches the built-in one
    // again. Existing entries stay, as their key holds the ID of the font they were made with.
    gDefaultFontLooked = font != nullptr;
}
} // namespace TextRenderingPrivate
