// Text benchmarks, each beside a peer doing the same work without the engine: laying out 1000 strings of 40
// characters over a warm atlas through TextMeshGenerator beside a hand loop that writes four vertices per
// character from the same glyph records and advances; and inserting 500 new glyphs into a dynamic font's atlas
// (rasterize, pack, upload) beside bare FT_Load_Glyph + FT_Render_Glyph and one glTexSubImage2D per glyph.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Math/UIVertex.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLEntryPoints.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Layout/TextMeshGenerator.h"
#include "bench/BenchFont.h"
#include "bench/GLBenchDevice.h"

namespace
{
using Quarn::UI::UIVertex;
constexpr int kStrings = 1000;
constexpr int kLength = 40;
constexpr int kGlyphs = 500;

// The fixed seed makes each call return the same strings, so both layout benchmarks work on
// identical text. Spaces fall at indices 6, 13, 20, 27 and 34; the other characters run from 'A'
// (65) to 'z' (65 + 57 = 122), so the text stays inside ASCII.
std::vector<std::u16string> Strings()
{
    std::mt19937 random(7);
    std::vector<std::u16string> strings(kStrings);
    for (std::u16string& s : strings)
        for (int i = 0; i < kLength; ++i)
            s.push_back(char16_t(i % 7 == 6 ? ' ' : 'A' + int(random() % 58)));
    return strings;
}

void BM_TextMeshGeneratorLayout(benchmark::State& state)
{
    TextRendering::Font& font = BenchFont();
    const std::vector<std::u16string> strings = Strings();
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    // Room for 40 * 4 = 160 vertices plus one spare quad, 164 in all, set aside before timing
    // starts.
    vertices.resize_uninitialized(kLength * 4 + 4);
    TextRenderingPrivate::TextLayoutSettings settings;
    settings.font = &font;
    settings.extents = Vector2f{0.0f, 1.0e30f};
    settings.vertices = &vertices;
    // Requesting the characters ahead of the timed loop keeps rasterizing and uploading out of the
    // layout figure.
    for (const std::u16string& s : strings)
        font.RequestCharacters(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, 0, nullptr, 0, 1.0f);
    for (auto _ : state)
    {
        for (const std::u16string& s : strings)
        {
            settings.text = reinterpret_cast<const UTF16Char*>(s.data());
            settings.length = s.size();
            // A new generator is built for each string, so its construction is part of the
            // measured cost.
            TextRenderingPrivate::TextMeshGenerator generator(settings);
            if (generator.Prepare())
                generator.Generate();
            benchmark::DoNotOptimize(vertices.data());
        }
    }
    // An item is a whole string, not a character. The hand loop counts the same way, so the two
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_TextMeshGeneratorLayout)->Unit(benchmark::kMillisecond);

void BM_HandLayoutLoop(benchmark::State& state)
{
    TextRendering::Font& font = BenchFont();
    const std::vector<std::u16string> strings = Strings();
    for (const std::u16string& s : strings)
        font.RequestCharacters(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, 0, nullptr, 0, 1.0f);
    // The same glyph records, copied into a flat table by code.
    std::vector<TextRenderingPrivate::CharacterInfo> table(128);
    // Codes without a record keep their default entry, so the timed loop needs no null check and
    // no FindCharacter call.
    for (uint32_t code = 32; code < 128; ++code)
        if (const TextRenderingPrivate::CharacterInfo* info = font.FindCharacter(code, 0, 0))
            table[code] = *info;
    std::vector<UIVertex> vertices(kLength * 4 + 4);
    const ColorRGBA32 white{255, 255, 255, 255};
    for (auto _ : state)
    {
        for (const std::u16string& s : strings)
        {
            // The pen and the write position restart for each string, so the strings overwrite one
            // another in the same 160 vertices.
            float pen = 0.0f;
            UIVertex* v = vertices.data();
            for (char16_t c : s)
            {
                // The mask keeps the index within the 128 entries. It changes nothing for this
                // text, which ends at 122, but a code such as 0xC1 would alias to 0x41.
                const TextRenderingPrivate::CharacterInfo& g = table[size_t(c) & 127];
                const float left = pen + g.vert.x, right = left + g.vert.width;
                // Both edges flip the sign of y: vert.y 8 with height -10 gives top -8 and bottom
                // 2.
                const float top = -g.vert.y, bottom = -(g.vert.y + g.vert.height);
                v[0].position = Vector3f{left, top, 0.0f};
                v[1].position = Vector3f{right, top, 0.0f};
                v[2].position = Vector3f{right, bottom, 0.0f};
                v[3].position = Vector3f{left, bottom, 0.0f};
                // The vert.y edge takes uv.y + uv.height and the opposite edge takes uv.y. This
                // order has to follow the corner order of the positions above, or the glyph comes
                // out flipped.
                v[0].uv0 = Vector2f{g.uv.x, g.uv.y + g.uv.height};
                v[1].uv0 = Vector2f{g.uv.x + g.uv.width, g.uv.y + g.uv.height};
                v[2].uv0 = Vector2f{g.uv.x + g.uv.width, g.uv.y};
                v[3].uv0 = Vector2f{g.uv.x, g.uv.y};
                for (int k = 0; k < 4; ++k)
                    v[k].color = white;
                pen += g.advance;
                v += 4;
            }
            benchmark::DoNotOptimize(vertices.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_HandLayoutLoop)->Unit(benchmark::kMillisecond);

/// 500 codes the font holds beyond ASCII (Latin, Greek, Cyrillic and more), none rasterized yet.
std::vector<uint32_t> GlyphCodes(FT_Face face)
{
    std::vector<uint32_t> codes;
    // Index 0 means the face has no glyph for the code. The scan stops at 500 hits or at 0x3000,
    // so a font with less coverage yields a shorter list; that is why the callers count
    // codes.size() and not kGlyphs.
    for (uint32_t code = 0xA1; codes.size() < size_t(kGlyphs) && code < 0x3000; ++code)
        if (FT_Get_Char_Index(face, code) != 0)
            codes.push_back(code);
    return codes;
}

void BM_InsertGlyphs(benchmark::State& state)
{
    TextRendering::Font& font = BenchFont();
    const std::vector<uint32_t> codes = GlyphCodes(font.GetFaces().begin()->second);
    while (font.GetAtlasWidth() < 1024)
        font.GrowAtlas(0);
    const GLEntryPoints& gl = GetRealGfxDeviceGLES()->GetDispatch().gl;
    for (auto _ : state)
    {
        state.PauseTiming();
        font.RebuildGlyphAtlas();
        // Drains GL work left over from the rebuild while the clock is stopped, so that it is not
        // charged to the inserts.
        gl.glFinish();
        state.ResumeTiming();
        for (uint32_t code : codes)
            font.InsertGlyph(code, 0, 0, 1.0f);
        // Uploads may still be queued when the last insert returns; waiting here brings their
        // completion into the measured time.
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codes.size()));
}
BENCHMARK(BM_InsertGlyphs)->Unit(benchmark::kMillisecond);

void BM_BareFreeTypeAndTexSubImage(benchmark::State& state)
{
    BenchFont();
    const GLEntryPoints& gl = GetRealGfxDeviceGLES()->GetDispatch().gl;
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    // FT_New_Memory_Face does not copy the data, so this buffer has to outlive the face.
    const std::vector<char> bytes = ReadBenchFontFile();
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &face);
    const std::vector<uint32_t> codes = GlyphCodes(face);
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    // With GL's default alignment of 4, a tightly packed row of 5 pixels would be read as 8 bytes
    // and the glyph would shear.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> zeros(1024 * 1024);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 1024, 1024, 0, GL_ALPHA, GL_UNSIGNED_BYTE, zeros.data());
    for (auto _ : state)
    {
        // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel: size 20 is
        // passed as 1280 and gives 20 pixels.
        FT_Set_Char_Size(face, 0, kBenchFontSize * 64, 72, 72);
        int x = 0, y = 0, rowHeight = 0;
        for (uint32_t code : codes)
        {
            if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING) != 0 ||
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = int(bitmap.width), h = int(bitmap.rows);
            // Glyphs are packed in shelves with a one-pixel gap. At x = 1000 a glyph 24 wide needs
            // 1025, so it starts a new shelf below the tallest glyph of the current one.
            if (x + w + 1 > 1024)
            {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            // Blank glyphs have an empty bitmap, and glyphs past the bottom edge have no room, so
            // neither is uploaded.
            if (w > 0 && h > 0 && y + h <= 1024)
                gl.glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_ALPHA, GL_UNSIGNED_BYTE, bitmap.buffer);
            x += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(codes.size()));
    gl.glDeleteTextures(1, &texture);
    // The face goes before the library, because FT_Done_FreeType also destroys the faces still
    // open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_BareFreeTypeAndTexSubImage)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
