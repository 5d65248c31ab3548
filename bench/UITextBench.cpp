// 500 UI text labels of 12 characters on one overlay canvas in a dynamic DejaVu font, their texts changed every
// frame: each label's rebuild through the canvas update registry (its generator's internal call, the copy into
// the vertex helper, its canvas renderer), then the canvas's batches and its overlay draw on the GL device;
// beside a hand-written GL loop that lays the same texts out from the font's glyph records into one buffer and
// draws them with one glDrawElements. Both end with glFinish; times are the wall clock, items are frames.
// Then the managed population alone (the text set, the rebuild into a vertex helper) of the same 500 labels,
// beside the native generator populated with the same settings from C++ (items are labels).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Tollan/String.h"

#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Fonts/FontFaces.h"
#include "Runtime/Text/Generator/NativeTextGenerator.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"
#include "bench/UIBenchFont.h"
#include "bench/UIBenchScene.h"

// The labels make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;
using Quarn::UI::UIVertex;

constexpr int kLabels = 500;
constexpr int kColumns = 10;
constexpr int kScreen = 1280;
constexpr int kFontSize = 16;
constexpr int kLength = 12;
/// Each label's rect on the canvas.
constexpr float kLabelWidth = 125.0f;
constexpr float kLabelHeight = 20.0f;

[[noreturn]] void Fail(const char* what)
{
    FailUIBench("UITextBench", what);
}

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    TextRendering::Font* font = nullptr;
    Texture2D* glyphs = nullptr;
    Quarn::GameObject* canvas = nullptr;
    std::vector<QE::Text*> labels;
    // The hand loop's own GL objects, its glyph table and its vertex array.
    UIHandProgram hand;
    GLuint vertices = 0, indices = 0;
    std::vector<TextRenderingPrivate::CharacterInfo> table;
    std::vector<UIHandVertex> written;
    // The native peer of the population: one generator a label, as each label keeps its own.
    std::vector<TextRenderingPrivate::NativeTextGenerator> generators;
};

/// The lower-left corner of label i on the canvas (its origin at the screen's centre).
void PlaceOf(int i, float& x, float& y)
{
    x = float(i % kColumns) * (float(kScreen) / kColumns) - float(kScreen) * 0.5f;
    y = float(i / kColumns) * (float(kScreen) / (kLabels / kColumns)) - float(kScreen) * 0.5f;
}

/// Label i's text at `frame`: 12 characters, another every frame.
void TextOf(int i, int frame, char (&out)[kLength + 1])
{
    std::snprintf(out, sizeof(out), "Score %06d", (frame * 7 + i * 13) % 1000000);
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

/// A dynamic DejaVu font of size 16 with its glyph texture, drawn through a copy of the default UI material
/// that holds that texture (as the game's font material does), every character of the labels in its atlas.
void MakeFont(Fixture& f)
{
    f.font = MakeUIBenchFont("UITextBench", kFontSize, f.glyphs);
    const char16_t all[] = u"Score 0123456789";
    f.font->RequestCharacters(reinterpret_cast<const uint16_t*>(all), sizeof(all) / 2 - 1, kFontSize, 0, nullptr, 0, 1.0f);
    Quarn::Material* material = Quarn::Material::CreateMaterialCopy(*Quarn::UI::GetDefaultCanvasMaterial(), 0);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, f.glyphs);
    f.font->SetMaterialID(material->GetInstanceID());
}

void MakeLabels(Fixture& f)
{
    auto* font = static_cast<QE::Font*>(static_cast<void*>(GetOrCreateScriptingWrapper(f.font)));
    f.canvas = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
    static_cast<Quarn::UI::Canvas*>(f.canvas->FindComponentOfExactClass(Quarn::UI::Canvas::kClassID))
        ->SetRenderMode(Quarn::UI::kOverlayMode);
    QE::Transform* root = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(f.canvas))->get_transform().Get();
    char text[kLength + 1];
    for (int i = 0; i < kLabels; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Label", "RectTransform", "CanvasRenderer", nullptr);
        auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
        auto* rect = QE::As<QE::RectTransform>(managed->get_transform().Get()).Get();
        rect->SetParent(root, false);
        float x = 0, y = 0;
        PlaceOf(i, x, y);
        rect->set_pivot(QE::Vector2{0, 0});
        rect->set_anchoredPosition(QE::Vector2{x, y});
        rect->set_sizeDelta(QE::Vector2{kLabelWidth, kLabelHeight});
        auto* label = static_cast<QE::Text*>(static_cast<void*>(managed->AddComponent(TypeOf(QE::Text::ManagedClass())).Get()));
        label->set_font(font);
        label->set_fontSize(kFontSize);
        label->set_color(QE::Color{0, 0, 0, 1}); // black ink on the white target, as the hand loop's
        TextOf(i, 0, text);
        label->set_text(tollan::NewString(text));
        f.labels.push_back(label);
    }
    f.generators.resize(kLabels);
}

/// The hand loop's program, its static indices, its vertex buffer and its glyph table (by code, at size 16).
void MakeHandLoop(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.hand = LinkUIHandProgram(gl);
    CreateHandQuadBuffers(gl, uint32_t(kLabels * kLength), size_t(kLabels) * kLength * 4 * sizeof(UIHandVertex),
                          f.vertices, f.indices);
    f.table.resize(128);
    for (uint32_t code = 32; code < 128; ++code)
        if (const TextRenderingPrivate::CharacterInfo* info = f.font->FindCharacter(code, kFontSize, 0))
            f.table[code] = *info;
    f.written.resize(size_t(kLabels) * kLength * 4);
    f.device->InvalidateState();
}

void CheckFrames(Fixture& f);

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        f->device = &StartUIBenchRuntime("UITextBench", kScreen, f->target);
        MakeFont(*f);
        MakeLabels(*f);
        MakeHandLoop(*f);
        CheckFrames(*f);
        return f;
    }();
    return *s_Fixture;
}

/// Both loops clear to white: the labels' ink is dark.
constexpr float kClear[4] = {1, 1, 1, 1};

void SetTexts(Fixture& f, int frame)
{
    char text[kLength + 1];
    for (int i = 0; i < kLabels; ++i)
    {
        TextOf(i, frame, text);
        f.labels[size_t(i)]->set_text(tollan::NewString(text));
    }
}

void EngineFrame(Fixture& f, int frame)
{
    SetTexts(f, frame);
    DrawUIBenchCanvasFrame(*f.device, f.target, kClear);
}

/// Label i's glyph quads written from the table, its first line's top at the rect's top; the count written.
int WriteLabel(UIHandVertex* out, const std::vector<TextRenderingPrivate::CharacterInfo>& table, int i, const char* text)
{
    float x = 0, y = 0;
    PlaceOf(i, x, y);
    const float top = y + kLabelHeight - float(kFontSize);
    float pen = x;
    int written = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const TextRenderingPrivate::CharacterInfo& g = table[size_t(uint8_t(*c)) & 127];
        const float left = pen + g.vert.x, right = left + g.vert.width;
        const float high = top + kFontSize - g.vert.y, low = top + kFontSize - (g.vert.y + g.vert.height);
        out[0] = UIHandVertex{left, high, 0, 0, 0, 255, g.uv.x, g.uv.y + g.uv.height};
        out[1] = UIHandVertex{right, high, 0, 0, 0, 255, g.uv.x + g.uv.width, g.uv.y + g.uv.height};
        out[2] = UIHandVertex{right, low, 0, 0, 0, 255, g.uv.x + g.uv.width, g.uv.y};
        out[3] = UIHandVertex{left, low, 0, 0, 0, 255, g.uv.x, g.uv.y};
        pen += g.advance;
        out += 4;
        ++written;
    }
    return written;
}

void HandFrame(Fixture& f, int frame)
{
    char text[kLength + 1];
    int quads = 0;
    for (int i = 0; i < kLabels; ++i)
    {
        TextOf(i, frame, text);
        quads += WriteLabel(&f.written[size_t(quads) * 4], f.table, i, text);
    }
    DrawUIHandQuads(*f.device, f.target, kClear, kScreen, f.hand,
                    GLuint(f.device->GetNativeTexturePointer(f.glyphs->GetTextureID())), f.vertices, f.indices,
                    f.written, size_t(quads) * 4, quads * 6, GL_UNSIGNED_SHORT);
}

/// The pixels of the target darker than the white clear colour after a frame: the text's ink.
int InkedPixels(Fixture& f)
{
    std::vector<uint8_t> pixels(size_t(kScreen) * kScreen * 4);
    if (!f.device->CaptureScreenshot(0, 0, kScreen, kScreen, pixels.data()))
        Fail("the target could not be read");
    int inked = 0;
    for (size_t p = 0; p < pixels.size(); p += 4)
        inked += pixels[p] < 128 ? 1 : 0;
    return inked;
}

/// Both loops draw the labels' texts: the canvas in one GL draw call, with ink on as many pixels as the hand
/// loop's within 10 %.
void CheckFrames(Fixture& f)
{
    EngineFrame(f, 5);
    long draws = 0;
    {
        GLCallCounter counter(f.device->GetDispatch().gl);
        EngineFrame(f, 6);
        draws = CountedDrawCalls();
    }
    const int engine = InkedPixels(f);
    HandFrame(f, 6);
    const int hand = InkedPixels(f);
    f.device->InvalidateState();
    std::fprintf(stderr, "UITextBench: %ld GL draw call(s) a canvas frame; inked pixels: canvas %d, hand loop %d\n",
                 draws, engine, hand);
    if (hand == 0 || std::abs(engine - hand) > hand / 10 || draws != 1)
        Fail("the canvas and the hand loop do not draw the same texts");
}

void RunFrames(benchmark::State& state, void (*frameOf)(Fixture&, int))
{
    Fixture& f = GetFixture();
    int frame = 0;
    frameOf(f, frame++);
    for (auto _ : state)
        frameOf(f, frame++);
    state.SetItemsProcessed(state.iterations());
}

void BM_TextLabelsThroughTheCanvas(benchmark::State& state)
{
    RunFrames(state, EngineFrame);
}

void BM_TextQuadsByHand(benchmark::State& state)
{
    RunFrames(state, HandFrame);
}

/// Every label's text set and its mesh built into the one vertex helper, as its rebuild does.
void BM_ManagedTextPopulation(benchmark::State& state)
{
    Fixture& f = GetFixture();
    QE::VertexHelper* helper = QE::New<QE::VertexHelper>().Get();
    int frame = 100;
    int32_t vertices = 0;
    for (auto _ : state)
    {
        SetTexts(f, frame++);
        for (QE::Text* label : f.labels)
        {
            label->OnPopulateMeshHelper(helper);
            vertices += helper->get_currentVertCount();
        }
    }
    benchmark::DoNotOptimize(vertices);
    helper->Dispose();
    state.SetItemsProcessed(state.iterations() * kLabels);
}

/// The native generator of each label populated with the settings its text asks for.
void BM_NativeGeneratorPopulate(benchmark::State& state)
{
    Fixture& f = GetFixture();
    TextRenderingPrivate::TextGeneratorSettings settings;
    settings.font = f.font;
    settings.color = ColorRGBA{0.0f, 0.0f, 0.0f, 1.0f};
    settings.fontSize = kFontSize;
    settings.richText = true;
    settings.anchor = 0;
    settings.extents = Vector2f{kLabelWidth, kLabelHeight};
    settings.pivot = Vector2f{0.0f, 0.0f};
    int frame = 100;
    char text[kLength + 1];
    int32_t vertices = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kLabels; ++i)
        {
            TextOf(i, frame, text);
            settings.text = text;
            settings.textLength = kLength;
            f.generators[size_t(i)].Populate(settings);
            vertices += f.generators[size_t(i)].GetVertexCount();
        }
        ++frame;
    }
    benchmark::DoNotOptimize(vertices);
    state.SetItemsProcessed(state.iterations() * kLabels);
}

BENCHMARK(BM_TextLabelsThroughTheCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextQuadsByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ManagedTextPopulation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NativeGeneratorPopulate)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
