/*
 * Builds one fixture (device, two tinted materials, render loop, target and a linked GL program)
 * and draws the same list of visible renderers from it by two routes, the engine's forward loop
 * and plain GL calls. StartForwardFixture comes first, because the other functions read the
 * device, materials and uniform locations it stores; then the geometry fields and the renderer
 * list are filled. Run compares one frame of each route before timing, while RunTimed goes
 * straight to the allocation count and the timed frames. Both routes draw into what BindTarget set
 * up, and the GL route invalidates the device's cached state afterwards so that an engine draw can
 * follow it.
 */
#include "bench/ForwardLoopFixture.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace forwardbench
{
namespace
{

// The built-in sprite shader's GLSL ES 3.00 program, split by hand for the hand-written loop.
const char* const kVertex = "#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\nin vec4 _glesMultiTexCoord0;\n"
                            "uniform highp mat4 glstate_matrix_mvp;\nout lowp vec4 xlv_COLOR;\n"
                            "out highp vec2 xlv_TEXCOORD0;\nvoid main ()\n{\n  xlv_COLOR = _glesColor;\n"
                            "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                            "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
// The shader multiplies the colour by its alpha before writing it, so the output is premultiplied.
// DrawByHand therefore blends with GL_ONE as the source factor; GL_SRC_ALPHA there would apply
// alpha twice.
const char* const kFragment = "#version 300 es\nout lowp vec4 _glesFragData;\nin lowp vec4 xlv_COLOR;\n"
                              "in highp vec2 xlv_TEXCOORD0;\nuniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\n"
                              "void main ()\n{\n  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;\n"
                              "  c.rgb *= c.a;\n  _glesFragData = c;\n}\n";

/// The counted frame's draw calls, beside its GL calls.
long gCountedDraws = 0;
// The function can return only one number, the GL call total, so the draw count leaves through
// gCountedDraws. That global holds the value of the latest call, and RunTimed reads it after
// RunCountedFrames has returned.
long CountCallsAndDraws()
{
    gCountedDraws = CountedDrawCalls();
    return GLCallCounter::Total();
}

} // namespace

// The target is bound and cleared on each call, so a frame never contains what an earlier draw
// left. The result is tightly packed RGBA, 256 * 256 * 4 = 262144 bytes with 1024 bytes to a row.
std::vector<uint8_t> FramePixels(ForwardFixture& f, void (*draw)(ForwardFixture&))
{
    BindTarget(f);
    draw(f);
    std::vector<uint8_t> pixels(size_t(kTargetSize) * kTargetSize * 4);
    // The image wraps the vector's own memory, so the readback lands in `pixels` without a second
    // copy.
    ImageReference image(kTargetSize, kTargetSize, kTargetSize * 4, kImageRGBA32, pixels.data());
    if (!f.device->ReadbackImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0))
        Fail(f, "the frame could not be read back");
    return pixels;
}

void MakeQuad(ForwardFixture& f, float half)
{
    // The members take 12 + 4 + 8 = 24 bytes with no padding. The offsets 12 and 16 are written
    // out again in the channel layout and in the hand loop's fields below, so a change to this
    // struct has to be repeated in both places.
    struct Vertex
    {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
    GfxDeviceGLES& device = *f.device;
    const Vertex quad[4] = {{-half, -half, 0, 255, 255, 255, 255, 0, 0},
                            {half, -half, 0, 255, 255, 255, 255, 1, 0},
                            {half, half, 0, 255, 255, 255, 255, 1, 1},
                            {-half, half, 0, 255, 255, 255, 255, 0, 1}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const uint16_t order[6] = {0, 1, 2, 0, 2, 3};
    f.quadVertices = device.CreateVertexBuffer();
    device.UpdateBuffer(f.quadVertices, 0, 0, sizeof(quad), quad, 0);
    f.quadIndices = device.CreateIndexBuffer();
    device.UpdateBuffer(f.quadIndices, 0, 0, sizeof(order), order, 0);
    VertexChannelsInfo layout{};
    // In each entry the second number is the byte offset and the last the component count: three
    // floats at 0, four colour bytes at 12, two UV floats at 16.
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[2] = ChannelInfo{0, 12, 2, 4};
    layout.channels[3] = ChannelInfo{0, 16, 0, 2};
    f.quadDeclaration = device.GetVertexDeclaration(layout);
    // Both routes read the same GL buffers, so they cannot differ in geometry. The names are
    // copied once here, and would have to be fetched again if a buffer were ever recreated.
    f.handVertices = GetDrawBufferNameGLES(f.quadVertices);
    f.handIndices = GetDrawBufferNameGLES(f.quadIndices);
    f.handStride = sizeof(Vertex);
    f.handColorOffset = 12;
    f.handUVOffset = 16;
    f.handIndexCount = 6;
}

// Needs MakeQuad first: it supplies the buffers and the declaration, and the stream's stride is
// the hand loop's own field, 24 bytes.
void DrawQuad(ForwardFixture& f, const VertexChannelMap& channels)
{
    const VertexStreamSource stream{f.quadVertices, uint32_t(f.handStride)};
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    f.device->DrawFromBuffers(f.quadIndices, &stream, 1, &range, 1, f.quadDeclaration, channels);
}

// std::exit does not unwind the stack, so locals of the callers are not destroyed.
void Fail(const ForwardFixture& f, const char* what)
{
    std::fprintf(stderr, "%s: %s\n", f.name, what);
    std::exit(1);
}

// The order of the steps matters: the materials are copied from the sprite material loaded at
// startup and take the white texture, and the target and program need the device. `name` is kept
// as a pointer, so the string has to outlive the fixture.
void StartForwardFixture(ForwardFixture& f, const char* name, const std::function<void()>& alsoLoad)
{
    f.name = name;
    // The player's runtime, and its built-in resources as the data builder writes them.
    Quarn::Material* sprites = nullptr;
    // The lambda writes `sprites`, which the material copies below read, so it has to have run by
    // the time this call returns. f.device is assigned only after that return, so `alsoLoad`
    // cannot use it yet.
    f.device = &StartBenchBuiltinResources(name, QUARN_SOURCE_ROOT, [&f, &sprites, &alsoLoad] {
        sprites = dynamic_cast<Quarn::Material*>(
            GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
        // The dynamic_cast gives null for a missing resource and for one of another type, so the
        // first test covers both.
        if (sprites == nullptr || sprites->GetShader() == nullptr || !sprites->GetShader()->IsSupported())
            Fail(f, "the built-in sprite material does not draw on this device");
        if (alsoLoad)
            alsoLoad();
    });

    // A white texture for both materials and the hand loop.
    f.white = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    f.white->Reinitialize(1, 1, kTexFormatRGBA32, 0, 1, -1, 0);
    ImageView texel;
    if (!f.white->GetWritableImageView(texel, 0, 0))
        Fail(f, "the white texture has no pixels");
    ImageView::ClearImage(texel, ColorRGBA32{255, 255, 255, 255}, 3);
    f.white->Apply();
    FastPropertyName mainTexture;
    mainTexture.Init("_MainTex");
    f.color.Init("_Color");
    // The tints are (0, 0.5, 1) for material 0 and (1, 0.5, 0) for material 1, both with alpha 1.
    // Texture and quad vertices are white, so the tint is the colour that reaches the target, and
    // a renderer drawn with the wrong material shows up in the frame comparison.
    for (int m = 0; m < 2; ++m)
    {
        f.materials[m] = Quarn::Material::CreateMaterialCopy(*sprites, 0);
        f.materials[m]->SetTexture(mainTexture, f.white);
        f.materials[m]->SetColor(f.color, ColorRGBA{float(m), 0.5f, float(1 - m), 1.0f});
        // DrawThroughForwardLoop renders only the opaque list, so both copies get a queue that
        // puts them there.
        f.materials[m]->SetCustomRenderQueue(2000);
    }
    // No culling fills these results; AddVisibleRenderer appends the entries directly, so the flag
    // is set by hand.
    f.results.isValid = true;
    auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    camera->Reset();
    f.loop = CreateRenderLoop(*camera);
    // Matches the identity view matrix that BindTarget gives the device.
    f.loop->worldToCamera.SetIdentity();

    GfxDeviceGLES& device = *f.device;
    f.target = device.CreateRenderColorSurface(NextTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
    const GLEntryPoints& gl = device.GetDispatch().gl;
    // The attribute locations 0, 1 and 2 are the ones DrawByHand passes to glVertexAttribPointer,
    // so the two lists must change together.
    f.handProgram = LinkHandProgram(gl, kVertex, kFragment,
                                    {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesMultiTexCoord0"}});
    f.handColor = gl.glGetUniformLocation(f.handProgram, "_Color");
    f.handMatrix = gl.glGetUniformLocation(f.handProgram, "glstate_matrix_mvp");
    f.handTexture = gl.glGetUniformLocation(f.handProgram, "_MainTex");
}

// The order of the calls matters. DrawByHand draws entry i with material i % 2, so the renderer
// added as number i has to use materials[i % 2] for the frames to agree.
void AddVisibleRenderer(ForwardFixture& f, BaseRenderer* renderer, const Matrix4x4f& world)
{
    VisibleRenderer visible;
    visible.renderer = renderer;
    visible.worldMatrix = world;
    // The bounds are a small fixed box around the position and are not computed from the
    // renderer's geometry.
    visible.worldBounds = AABB{world.GetPosition(), {0.01f, 0.01f, 0.01f}};
    f.results.visibleRenderers.push_back(visible);
}

void BindTarget(ForwardFixture& f)
{
    RenderSurfaceBase* colors[1] = {f.target.object};
    f.device->SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    // Black in red, green and blue is what CheckFramesAlike counts as unlit, so the background
    // never adds to the lit pixels.
    const float clear[4] = {0, 0, 0, 1};
    f.device->Clear(1, clear, 1.0f, 0);
    // With identity matrices a renderer's world matrix maps straight to clip space, where the
    // target is 2 units wide. A quad with `half` 0.01 is thus 0.02 * 128 = 2.56 pixels wide.
    Matrix4x4f identity;
    identity.SetIdentity();
    f.device->SetProjectionMatrix(identity);
    f.device->SetViewMatrix(identity);
    f.device->SetWorldMatrix(identity);
}

void DrawThroughForwardLoop(ForwardFixture& f)
{
    // The lists are rebuilt for each frame, so a timed frame includes building them as well as
    // drawing.
    BuildRenderObjectLists(*f.loop, f.results);
    RenderForwardObjects(*f.loop, f.loop->opaqueObjects, true, 1, false, false);
    // glFinish waits only for commands GL has already received, so the dispatch submits first.
    // DrawByHand ends in the same wait, which keeps the two times comparable.
    f.device->GetDispatch().Submit(0);
    f.device->GetDispatch().gl.glFinish();
}

void DrawByHand(ForwardFixture& f)
{
    GLDispatchGLES& dispatch = f.device->GetDispatch();
    const GLEntryPoints& gl = dispatch.gl;
    // Whatever the device does ahead of a draw happens here, before the raw calls, so it cannot
    // override the state set below.
    f.device->BeforeDrawCall();
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(f.handProgram);
    gl.glUniform1i(f.handTexture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(f.device->GetNativeTexturePointer(f.white->GetTextureID())));
    // glVertexAttribPointer records the buffer bound at the time of the call, so this comes before
    // the three pointers, whose last arguments are then byte offsets into it.
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.handVertices);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, f.handStride, nullptr);
    gl.glEnableVertexAttribArray(1);
    // GL_TRUE normalises the bytes: 255 reaches the shader as 1.0, so a white vertex leaves the
    // tint unchanged.
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, f.handStride,
                             reinterpret_cast<const void*>(f.handColorOffset));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, f.handStride, reinterpret_cast<const void*>(f.handUVOffset));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.handIndices);
    const int renderers = int(f.results.visibleRenderers.size());
    // Grouping by material sets each tint once per frame. With five renderers the first pass draws
    // 0, 2 and 4 and the second 1 and 3.
    for (int m = 0; m < 2; ++m)
    {
        const ColorRGBA c = f.materials[m]->GetColor(f.color);
        gl.glUniform4fv(f.handColor, 1, &c.r);
        for (int i = m; i < renderers; i += 2)
        {
            // The world matrix alone serves as the whole transform because BindTarget leaves view
            // and projection at identity.
            gl.glUniformMatrix4fv(f.handMatrix, 1, GL_FALSE, f.results.visibleRenderers[size_t(i)].worldMatrix.m_Data);
            gl.glDrawElements(GL_TRIANGLES, f.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    gl.glFinish();
    // The device's cache no longer knows what GL holds.
    f.device->InvalidateState();
}

void CheckFramesAlike(ForwardFixture& f, void (*engineDraw)(ForwardFixture&), void (*handDraw)(ForwardFixture&),
                      int tolerance, size_t minLit)
{
    const std::vector<uint8_t> engine = FramePixels(f, engineDraw), hand = FramePixels(f, handDraw);
    size_t lit[2] = {}, differ = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        // The sum is taken before the comparison, in int, so three bytes of 255 give 765 without
        // wrapping. Each pixel adds 0 or 1, and alpha is left out because the clear already sets
        // it to 1.
        lit[0] += engine[i] + engine[i + 1] + engine[i + 2] != 0;
        lit[1] += hand[i] + hand[i + 1] + hand[i + 2] != 0;
        for (size_t c = 0; c < 4; ++c)
            differ += std::abs(int(engine[i + c]) - int(hand[i + c])) > tolerance;
    }
    // The `minLit` test rejects two frames that agree only because neither drew enough. `differ`
    // counts channels, not pixels, so one pixel can add up to four.
    if (lit[0] != lit[1] || lit[0] < minLit || differ != 0)
    {
        std::fprintf(stderr, "%s: lit pixels %zu and %zu, differing channels %zu\n", f.name, lit[0], lit[1], differ);
        Fail(f, "the forward loop and the hand loop draw different frames");
    }
}

void CheckSameFrames(ForwardFixture& f)
{
    // The flag belongs to the program and not to a fixture: later calls return at once, whichever
    // fixture they pass.
    static bool s_Checked = false;
    if (s_Checked)
        return;
    s_Checked = true;
    // A tolerance of 0 asks for identical bytes, and the lit pixels must number at least as many
    // as the renderers.
    CheckFramesAlike(f, DrawThroughForwardLoop, DrawByHand, 0, f.results.visibleRenderers.size());
}

void Run(benchmark::State& state, ForwardFixture& f, void (*draw)(ForwardFixture&))
{
    CheckSameFrames(f);
    RunTimed(state, f, draw);
}

void RunTimed(benchmark::State& state, ForwardFixture& f, void (*draw)(ForwardFixture&))
{
    // The allocation requests of 100 frames after the warm-up frames above: 0 in steady state.
    BindTarget(f);
    const uint64_t requestsBefore = tThreadAllocationRequests;
    // These frames run before the timed loop, so they add nothing to its time.
    for (int frame = 0; frame < 100; ++frame)
        draw(f);
    state.counters["allocations_per_100_frames"] = double(tThreadAllocationRequests - requestsBefore);
    const double renderers = double(f.results.visibleRenderers.size());
    const long calls = RunCountedFrames(state, f, BindTarget, draw, &CountCallsAndDraws);
    // At least one renderer is needed, as the count is the divisor. The hand loop makes two GL
    // calls for each renderer, matrix and draw, plus a fixed number for the frame, so its figure
    // approaches 2 as the list grows.
    state.counters["gl_calls_per_renderer"] = double(calls) / renderers;
    state.counters["draws"] = double(gCountedDraws);
    // The library multiplies the value by the iterations and divides by the time: 1000 renderers
    // over 50 iterations in 0.1 s are reported as 500000 per second.
    state.counters["renderers_per_s"] =
        benchmark::Counter(renderers, benchmark::Counter::kIsIterationInvariantRate, benchmark::Counter::kIs1000);
}
} // namespace forwardbench
