// DynamicFontAsset: a dynamic font the builder stores, made from an installed font file that the system's font
// matching finds by family and style: the font object holding the file's bytes, its empty glyph texture and its
// material on a given text shader.
#pragma once

#include <cstdint>
#include <vector>

class Object;
class Shader;
class Texture2D;
namespace Quarn
{
class Material;
}
namespace TextRendering
{
class Font;
}

struct DynamicFontAsset
{
    Texture2D* texture = nullptr;
    Quarn::Material* material = nullptr;
    TextRendering::Font* font = nullptr;
};

/// The font `name` of the installed `family` (its bold face when `bold`), dynamic at `size`, with its glyph
/// texture and its material on `shader`; every object made is appended to `made`. All null (logged) when the
/// family is not installed, its file cannot be read, or an object cannot be made.
DynamicFontAsset MakeDynamicFontAsset(const char* name, const char* family, bool bold, int32_t size, Shader* shader,
                                      std::vector<Object*>& made);
