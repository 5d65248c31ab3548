// The UI controls at work. A frame of an options screen of 100 sliders, 100 toggles (every other one on) and
// a scroll view of 200 rows clipped by a rect mask, while a touch drags the first slider to and fro and the
// list glides (kicked again every 90 frames, held at its ends): the drag and the glide through the controls,
// the canvas update and the overlay draw; beside a hand-written GL loop that moves the same handle and list by
// the same rules and writes the same quads (the rows cut to the view) into one buffer drawn by one
// glDrawElements. Both end with glFinish; times are the wall clock, items are frames. And the automatic
// navigation search over 500 enabled selectables in a 25 x 20 grid, beside a bare loop of the same scores
// over the same centres; items are searches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Tollan/Type.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"
#include "bench/UIBenchScene.h"

// The controls make no keyboard, notification or attached-body call.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

constexpr int kScreen = 512;
constexpr int kSliders = 100, kSliderColumns = 5;
constexpr float kSliderWidth = 40, kSliderHeight = 6, kSliderPitchX = 48, kSliderPitchY = 12;
constexpr float kHandleWidth = 4, kHandleOverhang = 2;
constexpr int kToggles = 100, kToggleColumns = 10;
constexpr float kToggleSize = 16, kCheckSize = 10, kTogglePitch = 24;
constexpr int kRows = 200;
constexpr float kViewX = 10, kViewY = -200, kViewWidth = 240, kViewHeight = 400, kRowHeight = 18, kRowPitch = 20;
constexpr float kKick = 2400;
constexpr int kKickPeriod = 90;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kRetention = 0.135f;
constexpr float kClear[4] = {0, 0, 0, 1};

const QE::Color kTrack{0.5f, 0.5f, 0.5f, 1}, kFill{0.2f, 0.6f, 1, 1}, kHandle{1, 1, 1, 1}, kBox{0.8f, 0.8f, 0.8f, 1},
    kCheck{0.1f, 0.8f, 0.2f, 1}, kView{0.15f, 0.15f, 0.2f, 1}, kRowA{0.9f, 0.5f, 0.3f, 1}, kRowB{0.6f, 0.3f, 0.6f, 1};

[[noreturn]] void Fail(const char* what)
{
    FailUIBench("UIControlsBench", what);
}

tollan::Object* TypeOf(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

template <class T>
T* Add(QE::GameObject* go)
{
    return static_cast<T*>(static_cast<void*>(go->AddComponent(TypeOf(T::ManagedClass())).Get()));
}

/// A new UI object under `parent`, its rect from `anchorMin` to `anchorMax` of the parent's grown by `size`,
/// placed at `at` from the anchors by `pivot`.
QE::RectTransform* AddRect(QE::Transform* parent, QE::Vector2 anchorMin, QE::Vector2 anchorMax, QE::Vector2 pivot,
                           QE::Vector2 at, QE::Vector2 size, QE::GameObject** made = nullptr)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("Part", "RectTransform", "CanvasRenderer", nullptr);
    auto* managed = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(go));
    auto* rect = QE::As<QE::RectTransform>(managed->get_transform().Get()).Get();
    rect->SetParent(parent, false);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_pivot(pivot);
    rect->set_anchoredPosition(at);
    rect->set_sizeDelta(size);
    if (made != nullptr)
        *made = managed;
    return rect;
}

/// The images' sprite: 4 white texels.
QE::Sprite* WhiteSprite()
{
    static QE::Sprite* s_Sprite = [] {
        auto* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!texture->Reinitialize(2, 2, kTexFormatRGBA32, 0, 1, 1, 0))
            Fail("the images' texture was not made");
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, y, ColorRGBA{1, 1, 1, 1});
        texture->Apply();
        auto* sprite = static_cast<Sprite*>(::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->GetRenderData().texture = texture;
        sprite->GetRenderData().textureRect = Rectf{0, 0, 2, 2};
        sprite->SetRect(Rectf{0, 0, 2, 2});
        sprite->SetPixelsToUnits(100.0f);
        return static_cast<QE::Sprite*>(static_cast<void*>(GetOrCreateScriptingWrapper(sprite)));
    }();
    return s_Sprite;
}

QE::Image* AddImage(QE::RectTransform* rect, const QE::Color& color)
{
    auto* image = Add<QE::Image>(rect->get_gameObject().Get());
    image->set_sprite(WhiteSprite());
    image->set_color(color);
    return image;
}

/// The lower-left corner of slider or toggle i on the canvas (its origin at the screen's centre).
void SliderAt(int i, float& x, float& y)
{
    x = -250 + float(i % kSliderColumns) * kSliderPitchX;
    y = 10 + float(i / kSliderColumns) * kSliderPitchY;
}
void ToggleAt(int i, float& x, float& y)
{
    x = -250 + float(i % kToggleColumns) * kTogglePitch;
    y = -250 + float(i / kToggleColumns) * kTogglePitch;
}
float StartValue(int i)
{
    return float(i % 10) / 10.0f;
}
/// The touch's place along the first slider's track in the frame, 0 to 1.
float TouchFraction(int frame)
{
    return 0.5f + 0.45f * std::sin(float(frame) * 0.1f);
}

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    Quarn::GameObject* options = nullptr;
    std::vector<QE::Slider*> sliders;
    QE::ScrollRect* scroll = nullptr;
    QE::RectTransform* content = nullptr;
    tollan::Ref<QE::PointerData> touch;
    // The hand loop's GL objects, its white texture, its vertices and its own state of the handle and list.
    UIHandProgram hand;
    GLuint vertices = 0, indices = 0, white = 0;
    std::vector<UIHandVertex> written;
    size_t quads = 0;
    float handValue = 0, handOffset = 0, handVelocity = 0;
};

void MakeOptions(Fixture& f)
{
    // The toggles' check marks fade through coroutines.
    SetManagerInSlot(kDelayedCallManagerSlot, ::Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject,
                                                                kCreateObjectDefault));
    f.options = CreateGameObjectWithComponents("Options", "RectTransform", "Canvas", nullptr);
    static_cast<Quarn::UI::Canvas*>(f.options->FindComponentOfExactClass(Quarn::UI::Canvas::kClassID))
        ->SetRenderMode(Quarn::UI::kOverlayMode);
    auto* canvas = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(f.options));
    QE::Transform* root = canvas->get_transform().Get();
    Quarn::GameObject* events = CreateGameObjectWithComponents("EventSystem", "Transform", nullptr);
    auto* system = Add<QE::EventSystem>(static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(events)));
    const QE::Vector2 centre{0.5f, 0.5f}, zero{0, 0}, one{1, 1};
    for (int i = 0; i < kSliders; ++i)
    {
        float x = 0, y = 0;
        SliderAt(i, x, y);
        QE::RectTransform* track = AddRect(root, centre, centre, zero, {x, y}, {kSliderWidth, kSliderHeight});
        AddImage(track, kTrack);
        QE::RectTransform* fill = AddRect(track, zero, one, centre, zero, zero);
        AddImage(fill, kFill);
        QE::RectTransform* handle = AddRect(track, zero, {0, 1}, centre, zero, {kHandleWidth, 2 * kHandleOverhang});
        AddImage(handle, kHandle);
        auto* slider = Add<QE::Slider>(track->get_gameObject().Get());
        slider->set_fill(fill);
        slider->set_handle(handle);
        slider->set_value(StartValue(i));
        f.sliders.push_back(slider);
    }
    for (int i = 0; i < kToggles; ++i)
    {
        float x = 0, y = 0;
        ToggleAt(i, x, y);
        QE::RectTransform* box = AddRect(root, centre, centre, zero, {x, y}, {kToggleSize, kToggleSize});
        AddImage(box, kBox);
        QE::RectTransform* mark = AddRect(box, centre, centre, centre, zero, {kCheckSize, kCheckSize});
        QE::Image* check = AddImage(mark, kCheck);
        auto* toggle = Add<QE::Toggle>(box->get_gameObject().Get());
        toggle->set_checkmark(check);
        toggle->set_switchedOn(i % 2 == 0);
        toggle->PlayFade(true);
    }
    QE::RectTransform* view = AddRect(root, centre, centre, zero, {kViewX, kViewY}, {kViewWidth, kViewHeight});
    AddImage(view, kView);
    Add<QE::RectMask2D>(view->get_gameObject().Get());
    f.content = AddRect(view, {0, 1}, {0, 1}, {0, 1}, zero, {kViewWidth, kRows * kRowPitch});
    for (int row = 0; row < kRows; ++row)
        AddImage(AddRect(f.content, {0, 1}, {0, 1}, {0, 1}, {0, -row * kRowPitch}, {kViewWidth, kRowHeight}),
                 row % 2 == 0 ? kRowA : kRowB);
    f.scroll = Add<QE::ScrollRect>(view->get_gameObject().Get());
    f.scroll->set_contentRect(f.content);
    f.scroll->set_scrollsHorizontally(false);
    f.scroll->set_movement(QE::ScrollMovement::HardStop);
    f.scroll->set_momentumRetention(kRetention);

    f.touch = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(system));
    f.touch->pressedButton = QE::PointerButton::Primary;
    f.handValue = StartValue(0);
    // The first canvas frame places the root over the screen, where the touch is read.
    DrawUIBenchCanvasFrame(*f.device, f.target, kClear);
}

/// The touch's screen position over the first slider's track in the frame.
QE::Vector2 TouchAt(int frame)
{
    float x = 0, y = 0;
    SliderAt(0, x, y);
    return QE::Vector2{x + TouchFraction(frame) * kSliderWidth + kScreen * 0.5f, y + kSliderHeight * 0.5f + kScreen * 0.5f};
}

void EngineFrame(Fixture& f, int frame)
{
    f.touch->currentPosition = TouchAt(frame);
    if (frame == 0)
        f.sliders[0]->VirtualOnPointerPressed(f.touch);
    f.sliders[0]->VirtualOnDragged(f.touch);
    if (frame % kKickPeriod == 0)
        f.scroll->set_velocity(QE::Vector2{0, f.scroll->get_verticalFraction() > 0.5f ? kKick : -kKick});
    f.scroll->StepFrame(kFrameTime);
    DrawUIBenchCanvasFrame(*f.device, f.target, kClear);
}

/// Writes a quad from (x0, y0) to (x1, y1) in `color` (its alpha times `alpha`).
void Quad(Fixture& f, float x0, float y0, float x1, float y1, const QE::Color& color, float alpha = 1)
{
    const uint8_t r = uint8_t(color.r * 255.0f), g = uint8_t(color.g * 255.0f), b = uint8_t(color.b * 255.0f),
                  a = uint8_t(color.a * alpha * 255.0f);
    UIHandVertex* out = &f.written[f.quads++ * 4];
    out[0] = {x0, y0, r, g, b, a, 0, 0};
    out[1] = {x0, y1, r, g, b, a, 0, 1};
    out[2] = {x1, y1, r, g, b, a, 1, 1};
    out[3] = {x1, y0, r, g, b, a, 1, 0};
}

void HandFrame(Fixture& f, int frame)
{
    // The touch sets the first slider's value from its place on the track; the list glides, decaying, and
    // stops at its ends.
    f.handValue = std::clamp(TouchFraction(frame), 0.0f, 1.0f);
    const float range = kRows * kRowPitch - kViewHeight;
    if (frame % kKickPeriod == 0)
        f.handVelocity = f.handOffset / range < 0.5f ? kKick : -kKick;
    f.handVelocity *= std::pow(kRetention, kFrameTime);
    if (std::fabs(f.handVelocity) < 1)
        f.handVelocity = 0;
    f.handOffset += f.handVelocity * kFrameTime;
    if (f.handOffset < 0 || f.handOffset > range)
    {
        f.handOffset = std::clamp(f.handOffset, 0.0f, range);
        f.handVelocity = 0;
    }
    f.quads = 0;
    for (int i = 0; i < kSliders; ++i)
    {
        float x = 0, y = 0;
        SliderAt(i, x, y);
        const float value = i == 0 ? f.handValue : StartValue(i);
        const float at = x + value * kSliderWidth;
        Quad(f, x, y, x + kSliderWidth, y + kSliderHeight, kTrack);
        Quad(f, x, y, at, y + kSliderHeight, kFill);
        Quad(f, at - kHandleWidth * 0.5f, y - kHandleOverhang, at + kHandleWidth * 0.5f, y + kSliderHeight + kHandleOverhang,
             kHandle);
    }
    for (int i = 0; i < kToggles; ++i)
    {
        float x = 0, y = 0;
        ToggleAt(i, x, y);
        const float inset = (kToggleSize - kCheckSize) * 0.5f;
        Quad(f, x, y, x + kToggleSize, y + kToggleSize, kBox);
        Quad(f, x + inset, y + inset, x + kToggleSize - inset, y + kToggleSize - inset, kCheck, i % 2 == 0 ? 1.0f : 0.0f);
    }
    const float viewTop = kViewY + kViewHeight;
    Quad(f, kViewX, kViewY, kViewX + kViewWidth, viewTop, kView);
    for (int row = 0; row < kRows; ++row)
    {
        const float top = viewTop + f.handOffset - row * kRowPitch;
        const float bottom = top - kRowHeight;
        if (bottom >= viewTop || top <= kViewY)
            continue;
        Quad(f, kViewX, std::max(bottom, kViewY), kViewX + kViewWidth, std::min(top, viewTop), row % 2 == 0 ? kRowA : kRowB);
    }
    DrawUIHandQuads(*f.device, f.target, kClear, kScreen, f.hand, f.white, f.vertices, f.indices, f.written,
                    f.quads * 4, int(f.quads * 6), GL_UNSIGNED_INT);
}

/// The hand loop's program, its white texel, its static indices and its vertex buffer.
void MakeHandLoop(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.hand = LinkUIHandProgram(gl);
    const size_t most = size_t(kSliders) * 3 + size_t(kToggles) * 2 + 1 + kRows;
    std::vector<uint32_t> order;
    for (uint32_t q = 0; q < uint32_t(most); ++q)
        for (const uint32_t corner : {0u, 1u, 2u, 2u, 3u, 0u})
            order.push_back(q * 4 + corner);
    gl.glGenBuffers(1, &f.indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(order.size() * sizeof(uint32_t)), order.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &f.vertices);
    const uint8_t texel[4] = {255, 255, 255, 255};
    gl.glGenTextures(1, &f.white);
    gl.glBindTexture(GL_TEXTURE_2D, f.white);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.written.resize(most * 4);
    f.device->InvalidateState();
}

/// Both loops start from the same frame: the touch moved the first slider to its place and the list has not
/// moved yet; the canvas's pixels match the hand loop's but for the handle's and the rows' edges.
void CheckFrames(Fixture& f)
{
    long draws = 0;
    {
        GLCallCounter counter(f.device->GetDispatch().gl);
        EngineFrame(f, 0);
        draws = CountedDrawCalls();
    }
    if (std::fabs(f.sliders[0]->get_value() - TouchFraction(0)) > 0.01f)
        Fail("the touch does not move the slider");
    const std::vector<uint8_t> engine = ReadUIBenchTarget("UIControlsBench", *f.device, kScreen);
    HandFrame(f, 0);
    const std::vector<uint8_t> hand = ReadUIBenchTarget("UIControlsBench", *f.device, kScreen);
    f.device->InvalidateState();
    int covered = 0;
    const int differing = CountDifferingUIPixels(engine, hand, covered);
    std::fprintf(stderr, "UIControlsBench: %ld GL draw call(s) a canvas frame; the hand loop %zu quads; %d of %d covered pixels differ\n",
                 draws, f.quads, differing, covered);
    if (covered == 0 || differing > covered / 50)
        Fail("the canvas and the hand loop do not draw the same frame");
}

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        f->device = &StartUIBenchRuntime("UIControlsBench", kScreen, f->target);
        MakeOptions(*f);
        MakeHandLoop(*f);
        CheckFrames(*f);
        return f;
    }();
    return *s_Fixture;
}

void RunFrames(benchmark::State& state, void (*frameOf)(Fixture&, int))
{
    Fixture& f = GetFixture();
    f.options->SetActive(true);
    int frame = 1;
    const uint64_t requestsBefore = tThreadAllocationRequests;
    for (int warm = 0; warm < 10; ++warm)
        frameOf(f, frame++);
    state.counters["allocations_per_frame"] = double(tThreadAllocationRequests - requestsBefore) / 10.0;
    for (auto _ : state)
        frameOf(f, frame++);
    state.SetItemsProcessed(state.iterations());
}

void BM_OptionsScreenThroughTheControls(benchmark::State& state)
{
    RunFrames(state, EngineFrame);
}

void BM_OptionsScreenByHand(benchmark::State& state)
{
    RunFrames(state, HandFrame);
}

// The navigation search: 500 selectables 10 units square at a pitch of 20, the searching one in the middle.
constexpr int kGridColumns = 25, kGridRows = 20;
const QE::Vector3 kDirections[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};

struct Grid
{
    Quarn::GameObject* canvas = nullptr;
    std::vector<QE::Selectable*> selectables;
    QE::Selectable* self = nullptr;
    // The bare loop's centres in world space, the searching one's among them.
    std::vector<QE::Vector3> centres;
    size_t selfIndex = 0;
    float halfSize = 5;
};

/// The bare loop: the best dot over squared distance from the searching rect's edge point in the direction.
size_t BareFind(const Grid& g, const QE::Vector3& direction)
{
    const QE::Vector3 d = QE::Vector3::Normalize(direction);
    const QE::Vector3& own = g.centres[g.selfIndex];
    const float scale = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
    const QE::Vector3 origin{own.x + g.halfSize * d.x * scale, own.y + g.halfSize * d.y * scale, own.z};
    size_t best = g.centres.size();
    float bestScore = -INFINITY;
    for (size_t i = 0; i < g.centres.size(); ++i)
    {
        if (i == g.selfIndex)
            continue;
        const float vx = g.centres[i].x - origin.x, vy = g.centres[i].y - origin.y, vz = g.centres[i].z - origin.z;
        const float dot = d.x * vx + d.y * vy + d.z * vz;
        if (!(dot > 0.0f))
            continue;
        const float score = dot / (vx * vx + vy * vy + vz * vz);
        if (score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

Grid& GetGrid()
{
    static Grid* s_Grid = [] {
        Fixture& f = GetFixture();
        f.options->SetActive(false); // its controls leave the enabled list
        auto* g = new Grid;
        g->canvas = CreateGameObjectWithComponents("Grid", "RectTransform", "Canvas", nullptr);
        auto* canvas = static_cast<QE::GameObject*>(GetOrCreateScriptingWrapper(g->canvas));
        const QE::Vector2 centre{0.5f, 0.5f};
        for (int i = 0; i < kGridColumns * kGridRows; ++i)
        {
            const QE::Vector2 at{float(i % kGridColumns - kGridColumns / 2) * 20, float(i / kGridColumns - kGridRows / 2) * 20};
            QE::RectTransform* rect = AddRect(canvas->get_transform().Get(), centre, centre, centre, at, {10, 10});
            g->selectables.push_back(Add<QE::Selectable>(rect->get_gameObject().Get()));
            g->centres.push_back(rect->TransformPoint(QE::Vector3{0, 0, 0}));
        }
        g->selfIndex = size_t(kGridRows / 2 * kGridColumns + kGridColumns / 2);
        g->self = g->selectables[g->selfIndex];
        for (int k = 0; k < 4; ++k)
        {
            QE::Selectable* found = g->self->FindInDirection(kDirections[k]).Get();
            const size_t bare = BareFind(*g, kDirections[k]);
            if (found == nullptr || bare >= g->selectables.size() || found != g->selectables[bare])
                Fail("the search and the bare loop choose different selectables");
        }
        return g;
    }();
    return *s_Grid;
}

void BM_FindInDirectionOver500Selectables(benchmark::State& state)
{
    Grid& g = GetGrid();
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(g.self->FindInDirection(kDirections[k++ & 3]).Get());
    state.SetItemsProcessed(state.iterations());
}

void BM_FindInDirectionBareLoop(benchmark::State& state)
{
    Grid& g = GetGrid();
    int k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BareFind(g, kDirections[k++ & 3]));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_OptionsScreenThroughTheControls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptionsScreenByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindInDirectionOver500Selectables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindInDirectionBareLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
