// LevelLabels: the texts the game's levels show in the world, and their face for the UI's texts. Each is a
// TextMesh with a MeshRenderer on a game object, laid out in the game's label font: DejaVu Sans Bold (found through the system's font matching), a
// dynamic font kept beside the art in the levels' shared assets, its material over the built-in text shader.
#pragma once

#include <cstdint>

class LevelBuilder;
class LevelSprites;
class Object;
namespace TextRendering
{
class Font;
}

/// How a label is laid out.
struct LevelLabelStyle
{
    /// World units per pixel of the font, at its own size.
    float characterSize = 0.1f;
    /// 0 to 8: upper left to lower right of the text's block, at the object.
    int16_t anchor = 4;
    /// 0 left, 1 centre, 2 right.
    int16_t alignment = 1;
    /// r, g, b, a as the bytes of one word, r lowest.
    uint32_t color = 0xFFFFFFFFu;
    /// The renderer's order among the sprites it is drawn with.
    int16_t sortingOrder = 0;
};

/// The label font's size in pixels.
constexpr int32_t kLevelLabelFontSize = 32;

/// The label font kept among the sprites' assets, made on first use; null (logged, the sprites invalid) when
/// it cannot be made.
TextRendering::Font* LevelLabelFont(LevelSprites& sprites);
/// The same face as a second font for the UI's texts, so that their glyphs, laid out at the canvases' sizes,
/// fill a glyph texture of their own and leave the world labels' as it is.
TextRendering::Font* LevelUILabelFont(LevelSprites& sprites);

/// A TextMesh showing `text` (with its markup) and its MeshRenderer on `gameObject`, in the label font (made once
/// per `sprites`); null (logged, the level invalid) when the font or a component cannot be made.
Object* AddLevelLabel(LevelBuilder& level, LevelSprites& sprites, Object* gameObject, const char* text,
                      const LevelLabelStyle& style);
