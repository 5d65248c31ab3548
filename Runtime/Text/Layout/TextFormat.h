// Rich-text markup records: one tag found in a text (its place, kind bits and values) and one entry of the
// format stack the tags push and pop as a text is laid out or its characters are requested.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"

namespace TextRenderingPrivate
{
/// Kind bits of a tag; a closing tag adds kTagClosing.
enum TextTagFlags : int32_t
{
    kTagBold = 0x1,
    kTagItalic = 0x2,
    kTagColor = 0x4,
    kTagSize = 0x8,
    kTagMaterial = 0x10,
    kTagQuad = 0x20,
    kTagClosing = 0x8000,
};

/// One markup tag: characters start .. start + length - 1 of the text ("<" to ">").
struct TextTag
{
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f; ///< a quad's uv rectangle
    int32_t flags = 0;
};

/// One entry of the format stack: the format of the characters it covers.
struct TextFormat
{
    int32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float unused[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    /// The entry a tag pushes over this one: this format with the tag's bold, italic, colour, size and material.
    TextFormat With(const TextTag& tag) const
    {
        TextFormat format = *this;
        if ((tag.flags & kTagBold) != 0)
            format.style |= 1;
        if ((tag.flags & kTagItalic) != 0)
            format.style |= 2;
        if ((tag.flags & kTagColor) != 0)
            format.color = tag.color;
        if ((tag.flags & kTagSize) != 0)
            format.size = tag.size;
        if ((tag.flags & kTagMaterial) != 0)
            format.material = tag.material;
        return format;
    }
};
} // namespace TextRenderingPrivate
