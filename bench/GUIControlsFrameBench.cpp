// One immediate-mode GUI repaint of 200 buttons and 200 labels with captions (no automatic layout) into a
// 1136 x 640 target: each button's nine-sliced 8 x 8 background through the GUI's clip material and its centred
// caption through the text material, each label's caption alone, all in the built-in font at size 12, every
// caption its own cached text layout. Beside it hand-written GL draws the same frame: the same nine-slice grids
// of the same texture and the same glyph quads (the layouts' vertices, placed once where the style puts them),
// laid out again and uploaded each frame, one draw per background and per caption as the style draws. Each
// frame clears the target and ends with glFinish; wall time. The engine's side is the style drawing the controls'
// repaint runs, without the managed controls' own calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Drawing/GUIMaterials.h"
#include "Runtime/IMGUI/Drawing/GUIStyleDraw.h"
#include "Runtime/IMGUI/Drawing/GUIStyleText.h"
#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Text/Cache/GeneratedTextMeshCache.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Module/TextRenderingModule.h"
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
constexpr int kControls = 400; ///< every other one a button, the rest labels
constexpr int kColumns = 20;   ///< cells 56 x 32
constexpr int kTextureSize = 8, kBorder = 2;
constexpr int kGridVertices = 16, kGridIndices = 54;

const char* const kHandVertex = "#version 300 es\nin vec2 aPosition;\nin vec2 aUV;\nout mediump vec2 vUV;\n"
                                "void main() { vUV = aUV; gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
const char* const kHandImage = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                               "in mediump vec2 vUV;\nout lowp vec4 c;\n"
                               "void main() { c = texture(uTexture, vUV); }\n";
const char* const kHandText = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                              "uniform lowp vec4 uColour;\nin mediump vec2 vUV;\nout lowp vec4 c;\n"
                              "void main() { c = vec4(uColour.rgb, uColour.a * texture(uTexture, vUV).a); }\n";

using HandVertex = HandTexturedVertex;

/// A caption's glyph quads where the style draws them (GUI points, y down), with its index range.
struct Caption
{
    std::vector<HandVertex> vertices;
    std::vector<uint16_t> indices;
    size_t firstVertex = 0, firstIndex = 0;
};

struct Scene
{
    const char* name = "GUIControlsFrameBench";
    GfxDeviceGLES* device = nullptr;
    RenderTexture* target = nullptr;
    Texture2D* background = nullptr;
    GUIStyle button, label;
    GUIDisplayState* state = nullptr;
    std::vector<std::u16string> texts;
    std::vector<Caption> captions;
    size_t glyphVertices = 0, glyphIndices = 0;
    GLuint imageProgram = 0, textProgram = 0, vertices = 0, indices = 0;
    GLint imageTexture = -1, textTexture = -1, textColour = -1;
    GLuint fontTexture = 0;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "GUIControlsFrameBench: %s\n", what);
    std::exit(1);
}

bool IsButton(int i)
{
    return i % 2 == 0;
}

/// Control `i`'s rectangle in GUI points (y down).
Rectf ControlRect(int i)
{
    return Rectf{4.0f + float(i % kColumns) * 56.0f, 2.0f + float(i / kColumns) * 32.0f, 52.0f, 28.0f};
}

/// The skin's button background: a one-pixel dark edge around a grey fill, point-sampled and clamped.
Texture2D* MakeBackground()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr || !texture->Reinitialize(kTextureSize, kTextureSize, kTexFormatRGBA32, 0, 1, 1, 0))
        Fail("the background was not made");
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    uint8_t* pixels = texture->GetTextureData()->GetData();
    for (int y = 0; y < kTextureSize; ++y)
        for (int x = 0; x < kTextureSize; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == kTextureSize - 1 || y == kTextureSize - 1;
            uint8_t* p = pixels + (size_t(y) * kTextureSize + size_t(x)) * 4;
            p[0] = p[1] = p[2] = edge ? 40 : 90;
            p[3] = 255;
        }
    texture->UploadToDevice(false);
    return texture;
}

GLfloat ClipX(float x)
{
    return x * (2.0f / kWidth) - 1.0f;
}

GLfloat ClipY(float y)
{
    return 1.0f - y * (2.0f / kHeight);
}

/// Button `i`'s grid: the two-pixel borders unscaled, the middle stretched; clip space.
void WriteHandGrid(int i, HandVertex* out)
{
    const Rectf r = ControlRect(i);
    const float b = float(kBorder), t = float(kTextureSize);
    const float xs[4] = {r.x, r.x + b, r.x + r.width - b, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - b, r.y + r.height};
    const float us[4] = {0.0f, b / t, 1.0f - b / t, 1.0f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row * 4 + column] = {ClipX(xs[column]), ClipY(ys[row]), us[column], 1.0f - us[row]};
}

GUIContentNative ContentOf(const Scene& s, int i)
{
    GUIContentNative content;
    content.text = s.texts[size_t(i)];
    return content;
}

/// The glyph quads of control `i`'s caption where the style draws them: its cached layout's vertices moved
/// by the text module's placement offset in the planned text rectangle.
Caption CaptureCaption(Scene& s, int i)
{
    const GUIStyle& style = IsButton(i) ? s.button : s.label;
    const GUIContentNative content = ContentOf(s, i);
    const ColorRGBA32 colour = ToGUIVertexColor(style.m_Normal.m_TextColor);
    const Rectf rect = ControlRect(i);
    TextRenderingPrivate::CachedTextMesh* generator = GUIStyleGetTextGenerator(style, *s.state, rect, content, colour);
    Mesh* mesh = generator != nullptr ? dynamic_cast<Mesh*>(Object::IDToPointer(generator->meshID)) : nullptr;
    if (mesh == nullptr)
        Fail("a caption has no layout");
    GUIStyleContentSizes sizes;
    sizes.hasText = true;
    sizes.textSize = GUIStyleTextSize(generator);
    const uint32_t withBackground = IsButton(i) ? 1u : 0u;
    const GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, *s.state, rect, sizes, GUIStyleFlags{}, withBackground);
    const Vector2f offset = GetITextRendering()->GetTextOffset(*generator, plan.placement.text);
    const uint32_t count = mesh->GetVertexCount();
    std::vector<Vector3f> positions(count);
    std::vector<float> uvs(size_t(count) * 2);
    mesh->GetVertices(positions.data());
    mesh->GetUVs(0, uvs.data(), 2);
    Caption caption;
    for (uint32_t v = 0; v < count; ++v)
        caption.vertices.push_back(HandVertex{ClipX(positions[v].x + offset.x), ClipY(positions[v].y + offset.y),
                                              uvs[size_t(v) * 2], uvs[size_t(v) * 2 + 1]});
    caption.indices = mesh->GetIndices();
    return caption;
}

Scene& GetScene()
{
    static Scene* s_Scene = [] {
        auto* s = new Scene;
        // The GUI's materials and the built-in font load while the resource file is there.
        s->device = &StartBenchBuiltinResources(s->name, QUARN_SOURCE_ROOT, [] {
            if (GetGUIClipMaterial() == nullptr || GetGUITextMaterial() == nullptr || GUIStyleTextFont(GUIStyle{}) == nullptr)
                Fail("no GUI material or built-in font");
        });
        if (Object::FindClassInfo(Mesh::kClassID) == nullptr)
            Fail("no mesh class for the text layouts");
        StartTextRenderingModule();
        CreateGUIStates();
        s->state = GetGUIDisplayStatePtr(0);
        s->state->currentEvent->type = kInputEventRepaint;
        // The pointer away from every control, as in a frame nobody points at.
        s->state->currentEvent->mousePosition[0] = -100.0f;
        s->state->currentEvent->mousePosition[1] = -100.0f;
        s->state->clip.visibleArea = Rectf{0.0f, 0.0f, float(kWidth), float(kHeight)};
        s->background = MakeBackground();
        s->button.m_Normal.m_Background = s->background->GetInstanceID();
        s->button.m_Normal.m_TextColor = ColorRGBA{0.9f, 0.9f, 0.9f, 1.0f};
        s->button.m_Border = RectOffset{kBorder, kBorder, kBorder, kBorder};
        s->button.m_Padding = RectOffset{6, 6, 3, 3};
        s->button.m_Alignment = 4;
        s->button.m_FontSize = 12;
        s->label.m_Normal.m_TextColor = ColorRGBA{0.9f, 0.9f, 0.9f, 1.0f};
        s->label.m_Padding = RectOffset{2, 2, 3, 3};
        s->label.m_FontSize = 12;
        for (int i = 0; i < kControls; ++i)
        {
            char text[16];
            std::snprintf(text, sizeof text, "%s%03d", IsButton(i) ? "B" : "L", i);
            s->texts.emplace_back(text, text + std::strlen(text));
        }
        for (int i = 0; i < kControls; ++i)
        {
            Caption caption = CaptureCaption(*s, i);
            caption.firstVertex = s->glyphVertices;
            caption.firstIndex = s->glyphIndices;
            s->glyphVertices += caption.vertices.size();
            s->glyphIndices += caption.indices.size();
            s->captions.push_back(std::move(caption));
        }
        TextRenderingPrivate::Font* font = GUIStyleTextFont(s->label);
        Texture* glyphs = font != nullptr ? ResolveGUITexture(font->GetTexture()) : nullptr;
        if (glyphs == nullptr)
            Fail("no font texture");
        s->fontTexture = GLuint(s->device->GetNativeTexturePointer(glyphs->GetTextureID()));

        s->target = MakeBenchTarget(s->name, kWidth, kHeight);

        const GLEntryPoints& gl = s->device->GetDispatch().gl;
        s->imageProgram = LinkHandProgram(gl, kHandVertex, kHandImage, {{0, "aPosition"}, {1, "aUV"}});
        s->imageTexture = gl.glGetUniformLocation(s->imageProgram, "uTexture");
        s->textProgram = LinkHandProgram(gl, kHandVertex, kHandText, {{0, "aPosition"}, {1, "aUV"}});
        s->textTexture = gl.glGetUniformLocation(s->textProgram, "uTexture");
        s->textColour = gl.glGetUniformLocation(s->textProgram, "uColour");
        // The grids first (one per button), then the captions' glyphs.
        std::vector<uint16_t> indices;
        for (int b = 0; b < kControls / 2; ++b)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    const int a = b * kGridVertices + row * 4 + column;
                    for (int k : {a, a + 4, a + 5, a + 5, a + 1, a})
                        indices.push_back(uint16_t(k));
                }
        const size_t gridVertices = size_t(kControls / 2) * kGridVertices;
        for (const Caption& caption : s->captions)
            for (uint16_t index : caption.indices)
                indices.push_back(uint16_t(gridVertices + caption.firstVertex + index));
        if (size_t(kControls / 2) * kGridVertices + s->glyphVertices > 65535)
            Fail("too many vertices for 16-bit indices");
        gl.glGenBuffers(1, &s->vertices);
        gl.glGenBuffers(1, &s->indices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->indices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                        GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, s->vertices);
        gl.glBufferData(GL_ARRAY_BUFFER,
                        GLsizeiptr((size_t(kControls / 2) * kGridVertices + s->glyphVertices) * sizeof(HandVertex)),
                        nullptr, GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        s->device->InvalidateState();
        return s;
    }();
    return *s_Scene;
}

void ClearTarget(Scene& s)
{
    RenderTexture::SetActive(s.target, 0, -1, 0);
    s.device->SetViewport(RectInt{0, 0, kWidth, kHeight});
    const float clear[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    s.device->Clear(7, clear, 1.0f, 0);
}

/// One repaint through the styles: each button's background and caption, each label's caption.
void EngineFrame(Scene& s)
{
    ClearTarget(s);
    Matrix4x4f identity, projection;
    identity.SetIdentity();
    projection.SetOrtho(0.0f, float(kWidth), float(kHeight), 0.0f, -1.0f, 100.0f);
    s.device->SetProjectionMatrix(projection);
    s.device->SetViewMatrix(identity);
    s.device->SetWorldMatrix(identity);
    for (int i = 0; i < kControls; ++i)
        GUIStyleDraw(IsButton(i) ? s.button : s.label, *s.state, ControlRect(i), ContentOf(s, i), i + 1, false);
    s.device->GetDispatch().Submit(0);
    s.device->GetDispatch().gl.glFinish();
}

void BindQuads(const GLEntryPoints& gl, GLuint program, GLint texture, GLuint glTexture)
{
    gl.glUseProgram(program);
    gl.glUniform1i(texture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, glTexture);
}

/// The same frame by hand: the grids laid out again and the glyphs copied each frame, uploaded once, then a
/// draw per background and per caption in the controls' order.
void HandFrame(Scene& s)
{
    static std::vector<HandVertex> vertices;
    vertices.resize(size_t(kControls / 2) * kGridVertices + s.glyphVertices);
    ClearTarget(s);
    s.device->BeforeDrawCall();
    for (int b = 0; b < kControls / 2; ++b)
        WriteHandGrid(2 * b, &vertices[size_t(b) * kGridVertices]);
    HandVertex* glyphs = &vertices[size_t(kControls / 2) * kGridVertices];
    for (const Caption& caption : s.captions)
        std::copy(caption.vertices.begin(), caption.vertices.end(), glyphs + caption.firstVertex);
    const GLEntryPoints& gl = s.device->GetDispatch().gl;
    gl.glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(HandVertex)), vertices.data());
    SetHandTexturedQuadState(gl);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
    const GLuint background = GLuint(s.device->GetNativeTexturePointer(s.background->GetTextureID()));
    const size_t gridIndices = size_t(kControls / 2) * kGridIndices;
    for (int i = 0; i < kControls; ++i)
    {
        if (IsButton(i))
        {
            BindQuads(gl, s.imageProgram, s.imageTexture, background);
            gl.glDrawElements(GL_TRIANGLES, kGridIndices, GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(size_t(i / 2) * kGridIndices * sizeof(uint16_t)));
        }
        const Caption& caption = s.captions[size_t(i)];
        BindQuads(gl, s.textProgram, s.textTexture, s.fontTexture);
        const GLfloat colour[4] = {0.9f, 0.9f, 0.9f, 1.0f};
        gl.glUniform4fv(s.textColour, 1, colour);
        gl.glDrawElements(GL_TRIANGLES, GLsizei(caption.indices.size()), GL_UNSIGNED_SHORT,
                          reinterpret_cast<const void*>((gridIndices + caption.firstIndex) * sizeof(uint16_t)));
    }
    gl.glFinish();
    s.device->InvalidateState();
}

std::vector<uint8_t> ReadTarget(Scene& s)
{
    return ReadBenchTarget(s.name, *s.device, s.target, kWidth, kHeight);
}

/// Both draw the same frame (each channel within 2), with the backgrounds' fill and the captions' ink in it, or
/// their times say nothing.
void CheckSameFrames(Scene& s)
{
    EngineFrame(s);
    const std::vector<uint8_t> engine = ReadTarget(s);
    HandFrame(s);
    const std::vector<uint8_t> hand = ReadTarget(s);
    size_t differing = 0, fills = 0, ink = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(engine[i + c]) - int(hand[i + c])) > 2)
            {
                ++differing;
                break;
            }
        fills += engine[i] == 90 && engine[i + 2] == 90;
        ink += engine[i] > 200 && engine[i + 2] > 200;
    }
    if (differing != 0 || fills == 0 || ink == 0)
    {
        std::fprintf(stderr, "%zu of %d pixels differ; %zu fill and %zu caption pixels\n", differing, kWidth * kHeight,
                     fills, ink);
        Fail("the styles and the hand loop draw different frames");
    }
}

void Run(benchmark::State& state, const std::function<void(Scene&)>& frame)
{
    Scene& s = GetScene();
    CheckSameFrames(s);
    frame(s); // warm
    for (auto _ : state)
        frame(s);
    state.counters["controls"] = double(kControls);
}

void BM_GUIStylesDraw200ButtonsAnd200Labels(benchmark::State& state)
{
    Run(state, EngineFrame);
}
BENCHMARK(BM_GUIStylesDraw200ButtonsAnd200Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ButtonsAndLabelsByHandGL(benchmark::State& state)
{
    Run(state, HandFrame);
}
BENCHMARK(BM_ButtonsAndLabelsByHandGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
