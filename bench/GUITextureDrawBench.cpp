// 500 nine-sliced GUI textures drawn by a camera's GUI layer into a 1136 x 640 target: one 64 x 64 texture
// with 12-pixel borders, each element 40 x 28 pixels placed by its pixel inset, every element its 16-vertex
// grid through the shared GUI material's shader. Beside it hand-written GL draws the same 500 grids of the
// same texture, borders and sizes: once with a draw per grid (as the layer draws), once with one draw of
// them all. Each frame clears the target and ends with glFinish; wall time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/LegacyGUI/Drawing/GUITextureDrawing.h"
#include "Runtime/LegacyGUI/Elements/GUIElementRegistry.h"
#include "Runtime/LegacyGUI/Layer/GUILayer.h"
#include "Runtime/LegacyGUI/Texture/GUITexture.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/GLBenchDevice.h"
#include "bench/GUITargetBench.h"

namespace
{
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kElements = 500;
// The whole grid fits the target without overlap: the last column ends at 8 + 24 × 45 + 40 = 1128
// of 1136 pixels, and the last of the 20 rows at 8 + 19 × 31 + 28 = 625 of 640. Raising kElements
// or the spacing can push elements off the target.
constexpr int kColumns = 25; ///< elements per row, 45 pixels apart; rows 31 apart
constexpr int kTextureSize = 64;
constexpr int kBorder = 12;
constexpr float kElementWidth = 40.0f, kElementHeight = 28.0f;
// Four by four vertices make nine cells, each of two triangles: 9 × 6 = 54 indices.
constexpr int kGridVertices = 16, kGridIndices = 54;

// Positions arrive already in clip space from WriteHandGrid, so no matrix is applied.
const char* const kHandVertex = "#version 300 es\nin vec2 aPosition;\nin vec2 aUV;\nout mediump vec2 vUV;\n"
                                "void main() { vUV = aUV; gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
const char* const kHandFragment = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                                  "in mediump vec2 vUV;\nout lowp vec4 c;\n"
                                  "void main() { c = texture(uTexture, vUV); }\n";

using HandVertex = HandTexturedVertex;

// One scene serves all the benchmarks here, so they draw the same texture into the same target;
// GetScene fills it once and nothing frees it.
struct GUIScene
{
    const char* name = "GUITextureDrawBench";
    GfxDeviceGLES* device = nullptr;
    RenderTexture* target = nullptr;
    Texture2D* texture = nullptr;
    GUILayer* layer = nullptr;
    GLuint handProgram = 0, handVertices = 0, handIndices = 0;
    GLint handTexture = -1;
};

// Being noreturn, it lets callers use a pointer straight after the check that calls it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "GUITextureDrawBench: %s\n", what);
    std::exit(1);
}

/// Element `i`'s rectangle in target pixels, y up.
Rectf ElementRect(int i)
{
    // Index 26 is column 1 of row 1, so its rectangle starts at x = 8 + 45 = 53, y = 8 + 31 = 39.
    // The same rectangle feeds the engine's pixel inset and the hand grid, which keeps the two
    // pictures aligned.
    return Rectf{8.0f + float(i % kColumns) * 45.0f, 8.0f + float(i / kColumns) * 31.0f, kElementWidth, kElementHeight};
}

/// The banner-like picture: a light band of the border's width around a dark middle, opaque.
Texture2D* MakeTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr || !texture->Reinitialize(kTextureSize, kTextureSize, kTexFormatRGBA32, 0, 1, 1, 0))
        Fail("the texture was not made");
    uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
        {
            // The dark middle is texels 12 to 51 on both axes.
            const bool band = x < kBorder || y < kBorder || x >= kTextureSize - kBorder || y >= kTextureSize - kBorder;
            uint8_t* p = pixels + (size_t(y) * kTextureSize + size_t(x)) * 4;
            // CheckSameFrames looks for the middle's red 40 and blue 120 by value, so changing
            // these colours means changing that test too. With alpha 255 blending replaces what is
            // under the picture.
            p[0] = band ? 230 : 40, p[1] = band ? 180 : 60, p[2] = band ? 60 : 120, p[3] = 255;
        }
    texture->UploadToDevice(false);
    return texture;
}

/// Element `i`'s grid as the layer lays it out: the borders unscaled, the middle stretched; clip space.
void WriteHandGrid(int i, HandVertex* out)
{
    // Element 0 gets x edges 8, 20, 36, 48 and y edges 8, 20, 24, 36, with texture edges 0,
    // 0.1875, 0.8125, 1. Its 40 × 40 texel middle is thus squeezed into 16 × 4 pixels while the
    // 12-pixel corners keep their scale.
    const Rectf r = ElementRect(i);
    const float b = float(kBorder), t = float(kTextureSize);
    const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
    // The same four values serve u and v, which holds only while the texture is square and its
    // borders are equal.
    const float us[4] = {0.0f, b / t, 1.0f - b / t, 1.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = {xs[column] * (2.0f / kWidth) - 1.0f, ys[row] * (2.0f / kHeight) - 1.0f,
                                     us[column], us[row]};
}

GUIScene& GetScene()
{
    // The initialiser runs on the first call only, so a benchmark left out by a filter costs no
    // set-up, and later calls return the same scene.
    static GUIScene* s_Scene = [] {
        auto* s = new GUIScene;
        s->device = &StartBenchBuiltinResources(s->name, QUARN_SOURCE_ROOT, [] { EnsureGUITextureMaterial(); });
        if (GetGUITextureShader() == nullptr)
            Fail("no built-in GUI texture shader");
        if (IsMessageHandlerRegistrationOpen())
            FinishMessageHandlerRegistration();
        if (GUIElementRegistry::Get() == nullptr)
            GUILayer::InitializeClass();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        // The screen takes the target's size, so that a pixel of an element's inset is a pixel of
        // the target, as in WriteHandGrid's mapping.
        GetScreenManager().SetResolutionImmediate(kWidth, kHeight, 0, 60);
        s->texture = MakeTexture();

        Quarn::GameObject* cameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", "GUILayer", nullptr);
        auto* camera = static_cast<Camera*>(cameraObject->FindComponentDerivedFrom(Camera::kClassID));
        s->layer = static_cast<GUILayer*>(cameraObject->FindComponentDerivedFrom(GUILayer::kClassID));
        if (camera == nullptr || s->layer == nullptr)
            Fail("no camera with a GUI layer");
        // With every bit set the mask leaves out no layer.
        camera->SetCullingMask(~0u);
        for (int i = 0; i < kElements; ++i)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Element", "Transform", "GUITexture", nullptr);
            auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
            // Seven depths, 0 to 6, give the layer's z order something to sort, with many ties. As
            // no two elements overlap, the order does not change the picture, and the hand loop
            // can draw in index order.
            transform->SetLocalPosition({0.0f, 0.0f, float(i % 7)});
            // Zero width and height in the scale leave the pixel inset alone to set the element's
            // size.
            transform->SetLocalScale({0.0f, 0.0f, 1.0f});
            auto* gui = static_cast<GUITexture*>(go->FindComponentDerivedFrom(GUITexture::kClassID));
            if (gui == nullptr)
                Fail("no GUI texture was made");
            // Every element has the same colour, as the hand shader outputs the texture with no
            // colour of its own.
            gui->SetColor(ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
            gui->SetPixelInset(ElementRect(i));
            gui->SetBorders(kBorder, kBorder, kBorder, kBorder);
            gui->SetTexture(s->texture);
        }
        s->target = MakeBenchTarget(s->name, kWidth, kHeight);

        const GLEntryPoints& gl = s->device->GetDispatch().gl;
        // Locations 0 and 1 are fixed here because SetHandTexturedQuadState points those very
        // attributes at the vertex buffer.
        s->handProgram = LinkHandProgram(gl, kHandVertex, kHandFragment, {{0, "aPosition"}, {1, "aUV"}});
        s->handTexture = gl.glGetUniformLocation(s->handProgram, "uTexture");
        gl.glGenBuffers(1, &s->handVertices);
        gl.glGenBuffers(1, &s->handIndices);
        std::vector<uint16_t> indices;
        for (int i = 0; i < kElements; ++i)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    // The vertex at the cell's low corner. Grid 1, row 2, column 2 gives 16 + 8 +
                    // 2 = 26, whose cell uses 26, 30, 31 and 27, and 31 is the last vertex of that
                    // grid.
                    const int a = i * kGridVertices + row * 4 + column;
                    for (int k : {a, a + 4, a + 5, a + 5, a + 1, a})
                        indices.push_back(uint16_t(k));
                }
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->handIndices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                        GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, s->handVertices);
        // Only the storage is made here, 8000 vertices of 16 bytes; HandFrame fills all of it
        // before drawing.
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(kElements) * kGridVertices * sizeof(HandVertex)), nullptr,
                        GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The calls above went to GL directly, so whatever state the device remembers must be
        // dropped before the engine draws again.
        s->device->InvalidateState();
        return s;
    }();
    return *s_Scene;
}

void ClearTarget(GUIScene& s)
{
    // Both kinds of frame begin here, with the same target, viewport and clear colour, so the
    // clear is in both times and the pixels between elements agree.
    RenderTexture::SetActive(s.target, 0, -1, 0);
    s.device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float clear[4] = {0.1f, 0.1f, 0.2f, 1.0f};
    s.device->Clear(7, clear, 1.0f, 0);
}

/// One frame through the engine: the layer draws its elements by z.
void EngineFrame(GUIScene& s)
{
    ClearTarget(s);
    s.layer->RenderElements();
    s.device->GetDispatch().Submit(0);
    // glFinish waits until the GL has completed the frame, so the time covers the drawing and not
    // just the issuing of calls. It comes after Submit so that submitted work is waited for as
    // well.
    s.device->GetDispatch().gl.glFinish();
}

/// The same grids by hand, laid out again each frame as the layer does and uploaded once; `perGrid` draws
/// each grid with a call of its own, else all with one.
void HandFrame(GUIScene& s, bool perGrid)
{
    // Kept between frames, so that the allocation is not timed on each of them.
    static std::vector<HandVertex> vertices(size_t(kElements) * kGridVertices);
    ClearTarget(s);
    s.device->BeforeDrawCall();
    for (int i = 0; i < kElements; ++i)
        WriteHandGrid(i, &vertices[size_t(i) * kGridVertices]);
    const GLEntryPoints& gl = s.device->GetDispatch().gl;
    gl.glUseProgram(s.handProgram);
    // The uniform is set on the program in use, so glUseProgram must come first; 0 is the unit the
    // texture is bound to below.
    gl.glUniform1i(s.handTexture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(s.device->GetNativeTexturePointer(s.texture->GetTextureID())));
    // This must be bound before SetHandTexturedQuadState, since glVertexAttribPointer records the
    // array buffer bound at the time of the call.
    gl.glBindBuffer(GL_ARRAY_BUFFER, s.handVertices);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(HandVertex)), vertices.data());
    SetHandTexturedQuadState(gl);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.handIndices);
    // The indices already count from the start of the whole vertex buffer, so each draw needs only
    // a byte offset: grid 2 starts at 2 × 54 × 2 = 216.
    if (perGrid)
        for (int i = 0; i < kElements; ++i)
            gl.glDrawElements(GL_TRIANGLES, kGridIndices, GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(size_t(i) * kGridIndices * sizeof(uint16_t)));
    else
        gl.glDrawElements(GL_TRIANGLES, GLsizei(kElements) * kGridIndices, GL_UNSIGNED_SHORT, nullptr);
    gl.glFinish();
    // The program, buffers, texture and blend state were changed behind the device's back; without
    // this the next engine frame could skip state it believes is still set.
    s.device->InvalidateState();
}

std::vector<uint8_t> ReadTarget(GUIScene& s)
{
    return ReadBenchTarget(s.name, *s.device, s.target, kWidth, kHeight);
}

/// Both draw the same frame (each channel within 2), with every element's middle in it, or their times say
/// nothing.
void CheckSameFrames(GUIScene& s)
{
    EngineFrame(s);
    const std::vector<uint8_t> engine = ReadTarget(s);
    // Only the draw-per-grid form is compared; the single draw uses the same vertices, indices and
    // state.
    HandFrame(s, true);
    const std::vector<uint8_t> hand = ReadTarget(s);
    size_t differing = 0, middles = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        // Alpha is left out of the comparison, and the break counts a pixel once however many of
        // its channels differ.
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(engine[i + c]) - int(hand[i + c])) > 2)
            {
                ++differing;
                break;
            }
        // Guards against two frames that agree because neither shows an element: at least one
        // engine pixel must have the middle's exact red and blue.
        middles += engine[i] == 40 && engine[i + 2] == 120;
    }
    if (differing != 0 || middles == 0)
    {
        // Pixel (30, 20) lies in element 0, on the first row of its middle, so the message shows
        // whether that middle was drawn.
        const size_t at = (size_t(20) * kWidth + 30) * 4;
        std::fprintf(stderr, "%zu pixels differ, %zu of the middle's colour; at (30, 20) engine %d %d %d, hand %d %d %d\n",
                     differing, middles, engine[at], engine[at + 1], engine[at + 2], hand[at], hand[at + 1], hand[at + 2]);
        Fail("the GUI layer and the hand loop draw different frames");
    }
}

void Run(benchmark::State& state, const std::function<void(GUIScene&)>& frame)
{
    GUIScene& s = GetScene();
    // The check and the warming frame stay outside the timed loop. The library may call a
    // benchmark several times while it settles the iteration count, and each call checks again.
    CheckSameFrames(s);
    frame(s); // warm
    for (auto _ : state)
        frame(s);
    state.counters["elements"] = double(kElements);
}

void BM_GUILayerDrawsNineSlicedTextures(benchmark::State& state)
{
    Run(state, EngineFrame);
}
// Real time is used because waiting in glFinish need not show up as CPU time of this thread.
BENCHMARK(BM_GUILayerDrawsNineSlicedTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Argument 1: a draw per grid; 0: one draw of all grids.
void BM_NineSlicedQuadsByHandGL(benchmark::State& state)
{
    const bool perGrid = state.range(0) != 0;
    Run(state, [perGrid](GUIScene& s) { HandFrame(s, perGrid); });
}
BENCHMARK(BM_NineSlicedQuadsByHandGL)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
