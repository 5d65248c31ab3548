// The generated text mesh cache: one laid-out mesh per distinct text and settings, made on the first request,
// found again by a linear search on later ones, dropped when not requested for more than five frames; also
// the placement of a block in a rectangle and the cursor queries of text editing.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/UTF16String.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class Mesh;

namespace TextRenderingPrivate
{
class Font;

/// One cached layout: its key, its mesh (y-down, relative to the block) and its cursor positions.
struct CachedTextMesh
{
    Mesh* mesh = nullptr;
    InstanceID meshID = kInstanceIDNone; ///< the mesh is deleted with the entry only while it still exists
    InstanceID font = kInstanceIDNone;
    Rectf bounds;
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float width = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int32_t fontSize = 0;
    float roundingScale = 1.0f;
    int32_t fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    dynamic_array<UTF16Char> text{kMemFont};
    dynamic_array<Vector2f> cursorPositions{kMemDynamicArray};
    int32_t lastUsedFrame = 0;
};

/// A request's anchor that matches any stored anchor; an alignment taken from the anchor's column.
constexpr int32_t kAnyTextAnchor = 9;
constexpr int32_t kAlignmentFromAnchor = 3;

/// The entry of the text with these settings, laid out on a miss; without any font (none given and no
/// built-in default, logged once) an entry without a mesh. Valid until the next collection or clear.
CachedTextMesh* GetGeneratedTextMesh(const UTF16Char* text, size_t length, Font* font, int32_t anchor,
                                     int32_t alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                     int32_t fontSize, float width, float tabSize, float lineSpacing,
                                     float roundingScale, int32_t fontStyle);
/// Where the block's origin goes in `rect` (y-down) for the entry's anchor.
Vector2f GetTextOffset(const CachedTextMesh& entry, const Rectf& rect);
/// The cursor position of character `index` placed in `rect`.
Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int32_t index);
/// The character whose cursor cell holds `point` in `rect`.
int32_t GetCharacterIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point);
/// Deletes the entries not requested for more than five frames.
void CollectUnusedTextMeshes();
/// Deletes every entry.
void ClearGeneratedTextMeshes();
/// The number of entries.
size_t GetGeneratedTextMeshCount();
/// Replaces the font used when a request names none (null: the built-in "Arial.ttf" again).
void SetDefaultTextFont(Font* font);
} // namespace TextRenderingPrivate
