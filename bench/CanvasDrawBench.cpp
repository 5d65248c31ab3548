// 2000 canvas renderers on one overlay canvas, each a 14-pixel quad of the default UI material over the white
// texture, whose colours change every frame: the frame sets every colour, the canvas registry's update builds
// the batches (on the job system, as in the player, or on the calling thread) and the overlay pass draws them
// into a 1136 x 640 target. Beside it a hand-written GL loop writes the same coloured quads into one buffer
// and draws them with one glDrawElements. Both clear the target first and end each frame with glFinish; wall
// time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Canvas/CanvasValues.h"
#include "Runtime/UI/Canvas/DefaultCanvasMaterial.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kRenderers = 2000;
constexpr int kColumns = 69; ///< quads per row, 16 pixels apart (rows too)
constexpr float kQuad = 14.0f;

const char* const kHandVertex = "#version 300 es\nin vec2 aPosition;\nin vec4 aColor;\nout lowp vec4 vColor;\n"
                                "void main() { vColor = aColor; gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
const char* const kHandFragment = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                                  "in lowp vec4 vColor;\nout lowp vec4 c;\n"
                                  "void main() { c = texture(uTexture, vec2(0.5)) * vColor; }\n";

struct HandVertex
{
    float x, y;
    uint8_t r, g, b, a;
};

struct CanvasScene
{
    forwardbench::ForwardFixture fixture;
    RenderTexture* target = nullptr;
    std::vector<Quarn::UI::CanvasRenderer*> renderers;
    int frame = 0;
    GLuint handProgram = 0, handVertices = 0, handIndices = 0;
    GLint handTexture = -1;
    std::vector<HandVertex> handQuads;
};

/// Quad `i`'s lower left corner in target pixels.
void QuadCorner(int i, float& x, float& y)
{
    x = 20.0f + float(i % kColumns) * 16.0f;
    y = 20.0f + float(i / kColumns) * 16.0f;
}

/// Quad `i`'s colour at `frame`: opaque, a step of the frame and the index.
ColorRGBA QuadColor(int i, int frame)
{
    const int k = (i + frame) % 64;
    return ColorRGBA{float(k) / 63.0f, float(63 - k) / 63.0f, 0.5f, 1.0f};
}

CanvasScene& GetScene()
{
    static CanvasScene* s_Scene = [] {
        auto* s = new CanvasScene;
        forwardbench::StartForwardFixture(s->fixture, "CanvasDrawBench");
        forwardbench::ForwardFixture& f = s->fixture;
        // The graphics start-up of the player completes the message table; this program starts the device alone.
        if (IsMessageHandlerRegistrationOpen())
            FinishMessageHandlerRegistration();
        // The canvas covers the screen, as large as the target.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(kWidth, kHeight, 0, 60);
        Quarn::Material* material = Quarn::UI::GetDefaultCanvasMaterial();
        if (material == nullptr)
            forwardbench::Fail(f, "no default UI material");

        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const Vector3f corners[] = {{0, 0, 0}, {0, kQuad, 0}, {kQuad, kQuad, 0}, {kQuad, 0, 0}};
        mesh->SetVertices(corners, 4);
        const uint32_t quad[] = {0, 1, 2, 2, 3, 0};
        if (!mesh->SetIndices(quad, 6, 0, 0, 0))
            forwardbench::Fail(f, "the quad mesh was not made");
        Quarn::GameObject* root = CreateGameObjectWithComponents("Canvas", "RectTransform", nullptr);
        auto* canvas = static_cast<Quarn::UI::Canvas*>(AddComponent(root, Quarn::UI::Canvas::kClassID, nullptr, nullptr));
        if (canvas == nullptr)
            forwardbench::Fail(f, "no canvas was made");
        canvas->SetRenderMode(Quarn::UI::kOverlayMode);
        for (int i = 0; i < kRenderers; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Quad", "RectTransform", nullptr);
            auto& rect = *static_cast<Quarn::UI::RectTransform*>(go->FindTransform());
            rect.SetParent(static_cast<Quarn::UI::RectTransform*>(root->FindTransform()));
            float x = 0, y = 0;
            QuadCorner(i, x, y);
            rect.SetAnchoredPosition(Vector2f{x - kWidth * 0.5f, y - kHeight * 0.5f});
            auto* renderer = static_cast<Quarn::UI::CanvasRenderer*>(
                AddComponent(go, Quarn::UI::CanvasRenderer::kClassID, nullptr, nullptr));
            if (renderer == nullptr)
                forwardbench::Fail(f, "no canvas renderer was made");
            renderer->SetMesh(mesh);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetTexture(f.white);
            s->renderers.push_back(renderer);
        }
        s->target =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s->target->SetWidth(kWidth);
        s->target->SetHeight(kHeight);
        if (!s->target->Create())
            forwardbench::Fail(f, "the target was not made");

        // The hand loop's program and buffers.
        const GLEntryPoints& gl = f.device->GetDispatch().gl;
        s->handProgram = LinkHandProgram(gl, kHandVertex, kHandFragment, {{0, "aPosition"}, {1, "aColor"}});
        s->handTexture = gl.glGetUniformLocation(s->handProgram, "uTexture");
        s->handQuads.resize(size_t(kRenderers) * 4);
        CreateHandQuadBuffers(gl, uint32_t(kRenderers), s->handQuads.size() * sizeof(HandVertex), s->handVertices,
                              s->handIndices);
        f.device->InvalidateState();
        return s;
    }();
    return *s_Scene;
}

/// Binds the target and clears it.
void ClearTarget(CanvasScene& s)
{
    GfxDeviceGLES& device = *s.fixture.device;
    RenderTexture::SetActive(s.target, 0, -1, 0);
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float clear[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    device.Clear(7, clear, 1.0f, 0);
}

/// One frame through the engine: every colour set, the canvases updated and the overlay pass drawn.
void EngineFrame(CanvasScene& s)
{
    ++s.frame;
    for (int i = 0; i < kRenderers; ++i)
        s.renderers[size_t(i)]->SetColor(QuadColor(i, s.frame));
    Quarn::UI::CanvasRegistry* registry = Quarn::UI::GetCanvasRegistry();
    registry->UpdateCanvases();
    ClearTarget(s);
    registry->DrawOverlay(0);
    GfxDeviceGLES& device = *s.fixture.device;
    device.GetDispatch().Submit(0);
    device.GetDispatch().gl.glFinish();
}

/// The same frame by hand: clear, the coloured quads' corners in clip space, one upload and one draw.
void HandFrame(CanvasScene& s)
{
    ++s.frame;
    GfxDeviceGLES& device = *s.fixture.device;
    ClearTarget(s);
    device.BeforeDrawCall();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    const float sx = 2.0f / kWidth, sy = 2.0f / kHeight;
    for (int i = 0; i < kRenderers; ++i)
    {
        float x = 0, y = 0;
        QuadCorner(i, x, y);
        const ColorRGBA c = QuadColor(i, s.frame);
        const uint8_t r = uint8_t(c.r * 255.0f + 0.5f), g = uint8_t(c.g * 255.0f + 0.5f), b = uint8_t(c.b * 255.0f + 0.5f);
        const float x0 = x * sx - 1.0f, y0 = y * sy - 1.0f, x1 = (x + kQuad) * sx - 1.0f, y1 = (y + kQuad) * sy - 1.0f;
        HandVertex* q = &s.handQuads[size_t(i) * 4];
        q[0] = {x0, y0, r, g, b, 255};
        q[1] = {x0, y1, r, g, b, 255};
        q[2] = {x1, y1, r, g, b, 255};
        q[3] = {x1, y0, r, g, b, 255};
    }
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(s.handProgram);
    gl.glUniform1i(s.handTexture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(device.GetNativeTexturePointer(s.fixture.white->GetTextureID())));
    gl.glBindBuffer(GL_ARRAY_BUFFER, s.handVertices);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(s.handQuads.size() * sizeof(HandVertex)), s.handQuads.data());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(HandVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HandVertex),
                             reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.handIndices);
    gl.glDrawElements(GL_TRIANGLES, GLsizei(kRenderers) * 6, GL_UNSIGNED_SHORT, nullptr);
    gl.glFinish();
    device.InvalidateState();
}

/// The target's pixels that are not the background.
size_t QuadPixels(CanvasScene& s)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, pixels.data());
    RenderTexture::SetActive(s.target, 0, -1, 0);
    if (!s.fixture.device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0))
        forwardbench::Fail(s.fixture, "the frame could not be read back");
    size_t lit = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i + 2] > 100;
    return lit;
}

/// Both loops cover the same pixels: every quad's 14 x 14.
void CheckSameFrames(CanvasScene& s)
{
    const int frame = s.frame;
    EngineFrame(s);
    const size_t engine = QuadPixels(s);
    s.frame = frame;
    HandFrame(s);
    const size_t hand = QuadPixels(s);
    const size_t expected = size_t(kRenderers) * size_t(kQuad) * size_t(kQuad);
    if (engine != expected || hand != expected)
    {
        std::fprintf(stderr, "quad pixels: engine %zu, hand %zu, expected %zu\n", engine, hand, expected);
        forwardbench::Fail(s.fixture, "the canvas and the hand loop draw different frames");
    }
}

/// With `jobs` the batches build on the job system (as in the player), else on the calling thread.
void Run(benchmark::State& state, void (*frame)(CanvasScene&), bool jobs)
{
    CanvasScene& s = GetScene();
    if (jobs && GetJobQueue() == nullptr)
        CreateJobSystem();
    else if (!jobs && GetJobQueue() != nullptr)
    {
        for (Quarn::UI::Canvas* canvas : Quarn::UI::GetCanvasRegistry()->GetCanvases())
            canvas->WaitForBatches();
        DestroyJobSystem();
    }
    CheckSameFrames(s);
    frame(s); // warm
    for (auto _ : state)
        frame(s);
    state.counters["renderers"] = double(kRenderers);
}

/// Argument 1: the batches build on the job system; 0: on the calling thread.
void BM_CanvasRenderersRecolouredEveryFrame(benchmark::State& state)
{
    Run(state, EngineFrame, state.range(0) != 0);
}
BENCHMARK(BM_CanvasRenderersRecolouredEveryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ColouredQuadsByHandGL(benchmark::State& state)
{
    Run(state, HandFrame, false);
}
BENCHMARK(BM_ColouredQuadsByHandGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
