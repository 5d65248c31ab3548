// The UI benchmarks' font: the dynamic DejaVu Sans of the system at one size, with its glyph texture and atlas.
#pragma once

#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontFaces.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/UIBenchScene.h"

inline constexpr const char* kUIBenchFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// The font of `size` with its glyph texture in `glyphs`; ends the program `program` when it cannot be made.
inline TextRendering::Font* MakeUIBenchFont(const char* program, int size, Texture2D*& glyphs)
{
    TextRenderingPrivate::StartFontLibrary();
    auto* font = static_cast<TextRendering::Font*>(
        ::Object::Produce(TextRendering::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(TextRendering::Font::kDynamicFontConvertCase);
    std::ifstream in(kUIBenchFontPath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        FailUIBench(program, "the font file was not read");
    font->SetFontData(bytes.data(), bytes.size());
    font->SetFontNames({"DejaVu Sans"});
    font->SetFontSize(size);
    glyphs = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    glyphs->Reset();
    font->SetTextureID(glyphs->GetInstanceID());
    font->LoadFontFaces();
    if (!font->RebuildGlyphAtlas())
        FailUIBench(program, "the font's atlas was not built");
    return font;
}
