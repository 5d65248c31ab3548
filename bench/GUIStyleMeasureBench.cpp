// A GUI style measuring 1000 distinct captions (GUIStyleCalcSize: the style's font fall-back, the text module's
// cached generator of each caption, the content inset) beside the text module's bare generator requests for the
// same strings with the same settings. Each iteration starts from an empty generator cache, so both lay every
// caption out once and find it again once.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Runtime/IMGUI/Drawing/GUIStyleText.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
#include "bench/BenchFont.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kCaptions = 1000;

/// The benchmarks' font, with the text module started.
TextRendering::Font& StartedFont()
{
    TextRendering::Font& font = BenchFont();
    if (GetITextRendering() == nullptr)
    {
        // The generator cache keeps its layouts in meshes.
        if (Object::FindClassInfo(Mesh::kClassID) == nullptr)
            RegisterClassInfo<Mesh>();
        StartTextRenderingModule();
    }
    return font;
}

/// 1000 distinct captions of 8 to 23 characters.
std::vector<std::u16string> Captions()
{
    std::mt19937 random(11);
    std::vector<std::u16string> captions(kCaptions);
    for (int i = 0; i < kCaptions; ++i)
    {
        std::u16string& s = captions[size_t(i)];
        const int length = 8 + int(random() % 16);
        for (int c = 0; c < length; ++c)
            s.push_back(char16_t(c % 6 == 5 ? ' ' : 'a' + int(random() % 26)));
        s.push_back(u'#');
        s.push_back(char16_t(u'0' + i % 10));
    }
    return captions;
}

struct Fixture
{
    TextRendering::Font& font = StartedFont();
    std::vector<std::u16string> captions = Captions();
    GUIStyle style;
    GUIDisplayState state;

    Fixture()
    {
        style.m_Font = font.GetInstanceID();
        style.m_Padding = RectOffset{6, 6, 3, 3};
        // Every glyph in the atlas before timing.
        for (const std::u16string& s : captions)
            font.RequestCharacters(reinterpret_cast<const uint16_t*>(s.data()), s.size(), 0, 0, nullptr, 0, 1.0f);
    }
};

void BM_GUIStyleCalcSize(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        TextRenderingPrivate::ClearGeneratedTextMeshes();
        for (int pass = 0; pass < 2; ++pass)
            for (const std::u16string& caption : f.captions)
            {
                GUIContentNative content;
                content.text = caption;
                benchmark::DoNotOptimize(GUIStyleCalcSize(f.style, f.state, content, Vector2f{}));
            }
    }
    state.SetItemsProcessed(state.iterations() * kCaptions * 2);
}
BENCHMARK(BM_GUIStyleCalcSize)->Unit(benchmark::kMillisecond);

void BM_BareGeneratorRequests(benchmark::State& state)
{
    Fixture f;
    TextRendering::ITextRendering* text = GetITextRendering();
    const ColorRGBA32 colour{0, 0, 0, 255};
    for (auto _ : state)
    {
        TextRenderingPrivate::ClearGeneratedTextMeshes();
        for (int pass = 0; pass < 2; ++pass)
            for (const std::u16string& caption : f.captions)
            {
                TextRenderingPrivate::CachedTextMesh* mesh = text->GetGeneratedTextMesh(
                    reinterpret_cast<const UTF16Char*>(caption.data()), caption.size(), &f.font, 0, 0, true, true,
                    colour, 0, 0.0f, 16.0f, 1.0f, 1.0f, 0);
                benchmark::DoNotOptimize(mesh->bounds);
            }
    }
    state.SetItemsProcessed(state.iterations() * kCaptions * 2);
}
BENCHMARK(BM_BareGeneratorRequests)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
