// 1000 sliced UI images of one 32-pixel sprite with an 8-pixel border whose colour changes every frame: each
// a rebuild through the canvas update registry, the vertex helper and its canvas renderer, then the canvas's
// batches and its overlay draw on the GL device; beside a hand-written GL loop that writes the same 1000
// nine-slice quads (16 vertices, 54 indices each) with the frame's colour into one buffer and draws them
// with one glDrawElements. Both end with glFinish; times are the wall clock, items are frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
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
#include "bench/UIBenchScene.h"

// The images make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

constexpr int kImages = 1000;
constexpr int kColumns = 40;
constexpr int kScreen = 512;
/// The sprite's size and border in pixels, and each image's size on the canvas.
constexpr float kSpriteSize = 32.0f;
constexpr float kBorder = 8.0f;
constexpr float kImageWidth = 40.0f;
constexpr float kImageHeight = 24.0f;

[[noreturn]] void Fail(const char* what)
{
    FailUIBench("UIImageBench", what);
}

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    Texture2D* texture = nullptr;
    Quarn::GameObject* canvas = nullptr;
    std::vector<QE::Image*> images;
    // The hand loop's own GL objects and its vertex array.
    UIHandProgram hand;
    GLuint vertices = 0, indices = 0;
    std::vector<UIHandVertex> written;
};

/// The lower-left corner of image i on the canvas (its origin at the screen's centre).
void PlaceOf(int i, float& x, float& y)
{
    x = float(i % kColumns) * (float(kScreen) / kColumns) - float(kScreen) * 0.5f;
    y = float(i / kColumns) * (float(kScreen) / (kImages / kColumns)) - float(kScreen) * 0.5f;
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

/// The sprite's texture: a white frame around a grey centre, opaque.
void MakeTexture(Fixture& f)
{
    f.texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!f.texture->Reinitialize(int(kSpriteSize), int(kSpriteSize), kTexFormatRGBA32, 0, 1, 1, 0))
        Fail("the sprite's texture was not made");
    for (int y = 0; y < int(kSpriteSize); ++y)
        for (int x = 0; x < int(kSpriteSize); ++x)
        {
            const bool frame = x < kBorder || y < kBorder || x >= kSpriteSize - kBorder || y >= kSpriteSize - kBorder;
            const float level = frame ? 1.0f : 0.5f;
            f.texture->SetPixel(0, x, y, ColorRGBA{level, level, level, 1.0f});
        }
    f.texture->Apply();
}

void MakeImages(Fixture& f)
{
    auto* sprite = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sprite->GetRenderData().texture = f.texture;
    sprite->GetRenderData().textureRect = Rectf{0, 0, kSpriteSize, kSpriteSize};
    sprite->SetRect(Rectf{0, 0, kSpriteSize, kSpriteSize});
    sprite->SetBorder(Vector4f{kBorder, kBorder, kBorder, kBorder});
    sprite->SetPixelsToUnits(100.0f);
    auto* managedSprite = static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(sprite)));

    f.canvas = CreateGameObjectWithComponents("Canvas", "RectTransform", "Canvas", nullptr);
    static_cast<Quarn::UI::Canvas*>(f.canvas->FindComponentOfExactClass(Quarn::UI::Canvas::kClassID))
        ->SetRenderMode(Quarn::UI::kOverlayMode);
    QE::Transform* root = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(f.canvas))->get_transform().Get();
    for (int i = 0; i < kImages; ++i)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Image", "RectTransform", "CanvasRenderer", nullptr);
        auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
        auto* rect = QE::As<QE::RectTransform>(managed->get_transform().Get()).Get();
        rect->SetParent(root, false);
        float x = 0, y = 0;
        PlaceOf(i, x, y);
        rect->set_pivot(QE::Vector2{0, 0});
        rect->set_anchoredPosition(QE::Vector2{x, y});
        rect->set_sizeDelta(QE::Vector2{kImageWidth, kImageHeight});
        auto* image = static_cast<QE::Image*>(static_cast<void*>(managed->AddComponent(TypeOf(QE::Image::ManagedClass())).Get()));
        image->set_sprite(managedSprite);
        image->set_type(QE::ImageType::Sliced);
        f.images.push_back(image);
    }
}

/// The hand loop's program, its static indices and its vertex buffer.
void MakeHandLoop(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.hand = LinkUIHandProgram(gl);
    std::vector<uint32_t> order;
    for (uint32_t i = 0; i < uint32_t(kImages); ++i)
        for (uint32_t row = 0; row < 3; ++row)
            for (uint32_t column = 0; column < 3; ++column)
            {
                const uint32_t a = i * 16 + row * 4 + column;
                for (const uint32_t corner : {a, a + 4, a + 5, a + 5, a + 1, a})
                    order.push_back(corner);
            }
    gl.glGenBuffers(1, &f.indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(order.size() * sizeof(uint32_t)), order.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &f.vertices);
    f.written.resize(size_t(kImages) * 16);
    f.device->InvalidateState();
}

void CheckFrames(Fixture& f);

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        f->device = &StartUIBenchRuntime("UIImageBench", kScreen, f->target);
        MakeTexture(*f);
        MakeImages(*f);
        MakeHandLoop(*f);
        CheckFrames(*f);
        return f;
    }();
    return *s_Fixture;
}

constexpr float kClear[4] = {0, 0, 0, 1};

/// The frame's tint of every image.
QE::Color TintOf(int frame)
{
    return QE::Color{1.0f, float(frame % 8) / 7.0f, float((frame / 8) % 8) / 7.0f, 1.0f};
}

void EngineFrame(Fixture& f, int frame)
{
    const QE::Color tint = TintOf(frame);
    for (QE::Image* image : f.images)
        image->set_color(tint);
    DrawUIBenchCanvasFrame(*f.device, f.target, kClear);
}

/// The nine-slice grid of image i written with the tint: 4 × 4 corners over the sprite's three bands.
void WriteNineSlice(UIHandVertex* out, int i, const QE::Color& tint)
{
    float x = 0, y = 0;
    PlaceOf(i, x, y);
    const float xs[4] = {x, x + kBorder, x + kImageWidth - kBorder, x + kImageWidth};
    const float ys[4] = {y, y + kBorder, y + kImageHeight - kBorder, y + kImageHeight};
    const float uv[4] = {0.0f, kBorder / kSpriteSize, 1.0f - kBorder / kSpriteSize, 1.0f};
    const uint8_t r = uint8_t(tint.r * 255.0f), g = uint8_t(tint.g * 255.0f), b = uint8_t(tint.b * 255.0f),
                  a = uint8_t(tint.a * 255.0f);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            *out++ = UIHandVertex{xs[column], ys[row], r, g, b, a, uv[column], uv[row]};
}

void HandFrame(Fixture& f, int frame)
{
    const QE::Color tint = TintOf(frame);
    for (int i = 0; i < kImages; ++i)
        WriteNineSlice(&f.written[size_t(i) * 16], i, tint);
    DrawUIHandQuads(*f.device, f.target, kClear, kScreen, f.hand,
                    GLuint(f.device->GetNativeTexturePointer(f.texture->GetTextureID())), f.vertices, f.indices,
                    f.written, f.written.size(), kImages * 54, GL_UNSIGNED_INT);
}

/// Both loops draw the same frame: the canvas's pixels match the hand loop's (within the rounding of the
/// colour's bytes) on all but 1 % of the target, and the canvas draws its one batch with one draw call.
void CheckFrames(Fixture& f)
{
    EngineFrame(f, 5); // the first frame builds the root's place and the batches
    long draws = 0;
    std::vector<uint8_t> engine;
    {
        GLCallCounter counter(f.device->GetDispatch().gl);
        EngineFrame(f, 5);
        draws = CountedDrawCalls();
    }
    engine = ReadUIBenchTarget("UIImageBench", *f.device, kScreen);
    HandFrame(f, 5);
    const std::vector<uint8_t> hand = ReadUIBenchTarget("UIImageBench", *f.device, kScreen);
    f.device->InvalidateState();
    int covered = 0;
    const int differing = CountDifferingUIPixels(engine, hand, covered);
    std::fprintf(stderr, "UIImageBench: %ld GL draw call(s) a canvas frame; %d of %d covered pixels differ\n", draws,
                 differing, covered);
    if (covered == 0 || differing > covered / 100 || draws != 1)
        Fail("the canvas and the hand loop do not draw the same frame");
}

void RunFrames(benchmark::State& state, void (*frameOf)(Fixture&, int))
{
    Fixture& f = GetFixture();
    int frame = 0;
    frameOf(f, frame++);
    // The engine's allocation requests of 10 frames after a warm one.
    const uint64_t requestsBefore = tThreadAllocationRequests;
    for (int warm = 0; warm < 10; ++warm)
        frameOf(f, frame++);
    state.counters["allocations_per_frame"] = double(tThreadAllocationRequests - requestsBefore) / 10.0;
    for (auto _ : state)
        frameOf(f, frame++);
    state.SetItemsProcessed(state.iterations());
}

void BM_SlicedImagesThroughTheCanvas(benchmark::State& state)
{
    RunFrames(state, EngineFrame);
}

void BM_NineSliceQuadsByHand(benchmark::State& state)
{
    RunFrames(state, HandFrame);
}

BENCHMARK(BM_SlicedImagesThroughTheCanvas)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NineSliceQuadsByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
