// 500 mesh renderers of one 256-vertex mesh (a 16 x 16 grid of two pixels across) and two materials (two tinted
// copies of the built-in sprite material the data builder writes, both in the opaque queue) drawn through the
// render object lists and the forward loop (sort, passes applied on change, the instance batcher, the mesh
// renderers' run draw from the mesh's own upload), beside a hand-written GL loop of the same binds, uniforms
// and draws from buffers of the same vertex bytes, after a check that both draw the same frame. Each frame
// ends in glFinish and is timed on the wall clock; a counted frame reports the GL calls and draws per renderer.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Gfx/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Device/GfxBuffer.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Device/TextureIdMap.h"
#include "Runtime/Gfx/Device/VertexDeclaration.h"
#include "Runtime/Gfx/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/DefaultResourcesWriter.h"
#include "bench/CountedDraws.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kRenderers = 500;
/// Grid points a side of the mesh: 256 vertices.
constexpr int kGrid = 16;
constexpr int kMeshIndices = (kGrid - 1) * (kGrid - 1) * 6;
constexpr int kTargetSize = 256;

const GfxDeviceCreationServices kServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

// The built-in sprite shader's GLSL ES 3.00 program, split by hand for the hand-written loop.
const char* const kVertex = "#version 300 es\nin vec4 _glesVertex;\nin vec4 _glesColor;\nin vec4 _glesMultiTexCoord0;\n"
                            "uniform highp mat4 glstate_matrix_mvp;\nout lowp vec4 xlv_COLOR;\n"
                            "out highp vec2 xlv_TEXCOORD0;\nvoid main ()\n{\n  xlv_COLOR = _glesColor;\n"
                            "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                            "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n";
const char* const kFragment = "#version 300 es\nout lowp vec4 _glesFragData;\nin lowp vec4 xlv_COLOR;\n"
                              "in highp vec2 xlv_TEXCOORD0;\nuniform sampler2D _MainTex;\nuniform lowp vec4 _Color;\n"
                              "void main ()\n{\n  lowp vec4 c = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;\n"
                              "  c.rgb *= c.a;\n  _glesFragData = c;\n}\n";

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    Quarn::Material* materials[2] = {};
    FastPropertyName color;
    Mesh* mesh = nullptr;
    /// The hand loop's buffers of the mesh's vertex bytes and indices, and its channels' offsets.
    GLuint handVertices = 0, handIndices = 0;
    GLsizei handStride = 0;
    uintptr_t handColorOffset = 0, handUVOffset = 0;
    Texture2D* white = nullptr;
    std::vector<MeshRenderer*> renderers;
    CullResults results;
    RenderLoop* loop = nullptr;
    GLuint handProgram = 0;
    GLint handColor = -1, handMatrix = -1, handTexture = -1;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "MeshRendererBench: %s\n", what);
    std::exit(1);
}

/// Each renderer at a place of its own: a grid of 25 x 20 cells over the target.
Matrix4x4f PlaceOf(int i)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f{(float(i % 25) + 0.5f) / 12.5f - 1.0f, (float(i / 25) + 0.5f) / 10.0f - 1.0f, 0});
    return world;
}

/// The grid mesh, white, its texture coordinates over it; null when it cannot be made.
Mesh* MakeGridMesh()
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<Vector3f> positions;
    std::vector<ColorRGBA32> colors;
    std::vector<float> uvs;
    const float half = 1.0f / kTargetSize;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x)
        {
            const float u = float(x) / float(kGrid - 1), v = float(y) / float(kGrid - 1);
            positions.push_back({-half + 2.0f * half * u, -half + 2.0f * half * v, 0});
            colors.push_back(ColorRGBA32{255, 255, 255, 255});
            uvs.insert(uvs.end(), {u, v});
        }
    std::vector<uint16_t> triangles;
    for (int y = 0; y + 1 < kGrid; ++y)
        for (int x = 0; x + 1 < kGrid; ++x)
        {
            const uint16_t a = uint16_t(y * kGrid + x), b = uint16_t(a + 1), c = uint16_t(a + kGrid), d = uint16_t(c + 1);
            triangles.insert(triangles.end(), {a, b, d, a, d, c});
        }
    const uint32_t n = uint32_t(positions.size());
    if (mesh == nullptr || !mesh->SetVertices(positions.data(), n) || !mesh->SetColors32(colors.data(), n) ||
        !mesh->SetUVs(0, uvs.data(), 2, n) ||
        !mesh->SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit))
        return nullptr;
    mesh->RecalculateBounds();
    return mesh;
}

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        // The player's runtime, and its built-in resources as the data builder writes them.
        InstallPlayerDrivers();
        PlayerInitRuntime();
        CreatePersistentManager();
        InitializeEngineNoGraphics();
        auto* f = new Fixture;
        char folder[] = "/tmp/MeshRendererBench-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            Fail("no temporary folder");
        const std::string bundle = folder;
        mkdir((bundle + "/Data").c_str(), 0755);
        if (!WriteDefaultResources(bundle.c_str(), QUARN_SOURCE_ROOT))
            Fail("the built-in resources were not written");
        SetGfxDeviceCreationServices(&kServices);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
        if (InitializeGfxDevice(0) == nullptr || (f->device = GetRealGfxDeviceGLES()) == nullptr)
        {
            std::fprintf(stderr, "no GL device: %s\n", QuarnGetGraphicsContextError());
            std::exit(1);
        }
        GetPersistentManager().SetPathRemap("library/quarn default resources",
                                            (bundle + "/Data/quarn default resources").c_str());
        InitializeBuiltinResources();
        auto* sprites = dynamic_cast<Quarn::Material*>(
            GetBuiltinResourceManager().GetResource(Quarn::Material::kClassID, "Sprites-Default.mat"));
        if (sprites == nullptr || sprites->GetShader() == nullptr || !sprites->GetShader()->IsSupported())
            Fail("the built-in sprite material does not draw on this device");
        std::remove((bundle + "/Data/quarn default resources").c_str());
        rmdir((bundle + "/Data").c_str());
        rmdir(bundle.c_str());

        // A white texture for both materials and the hand loop.
        f->white = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        f->white->Reinitialize(1, 1, kTexFormatRGBA32, 0, 1, -1, 0);
        ImageView texel;
        if (!f->white->GetWritableImageView(texel, 0, 0))
            Fail("the white texture has no pixels");
        ImageView::ClearImage(texel, ColorRGBA32{255, 255, 255, 255}, 3);
        f->white->Apply();
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        f->color.Init("_Color");
        for (int m = 0; m < 2; ++m)
        {
            f->materials[m] = Quarn::Material::CreateMaterialCopy(*sprites, 0);
            f->materials[m]->SetTexture(mainTexture, f->white);
            f->materials[m]->SetColor(f->color, ColorRGBA{float(m), 0.5f, float(1 - m), 1.0f});
            f->materials[m]->SetCustomRenderQueue(2000);
        }
        f->mesh = MakeGridMesh();
        if (f->mesh == nullptr || f->mesh->GetVertexCount() != 256u)
            Fail("the grid mesh cannot be made");
        f->renderers.reserve(kRenderers);
        for (int i = 0; i < kRenderers; ++i)
        {
            auto* renderer = static_cast<MeshRenderer*>(
                Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            if (renderer == nullptr)
                Fail("no mesh renderer");
            renderer->SetMesh(f->mesh->GetInstanceID());
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(f->materials[i % 2]->GetInstanceID(), 0);
            f->renderers.push_back(renderer);
        }
        for (int i = 0; i < kRenderers; ++i)
        {
            VisibleRenderer visible;
            visible.renderer = f->renderers[size_t(i)];
            visible.worldMatrix = PlaceOf(i);
            visible.worldBounds = AABB{visible.worldMatrix.GetPosition(), {0.01f, 0.01f, 0.01f}};
            f->results.visibleRenderers.push_back(visible);
        }
        f->results.isValid = true;
        auto* camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        camera->Reset();
        f->loop = CreateRenderLoop(*camera);
        f->loop->worldToCamera.SetIdentity();

        GfxDeviceGLES& device = *f->device;
        f->target = device.CreateRenderColorSurface(NextTextureID(), kTargetSize, kTargetSize, 1, 1, kTexDim2D, 0, 0);
        const GLEntryPoints& gl = device.GetDispatch().gl;
        f->handProgram = LinkHandProgram(gl, kVertex, kFragment,
                                         {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesMultiTexCoord0"}});
        GLint linked = 0;
        gl.glGetProgramiv(f->handProgram, GL_LINK_STATUS, &linked);
        if (linked == 0)
            Fail("the hand-written program does not link");
        f->handColor = gl.glGetUniformLocation(f->handProgram, "_Color");
        f->handMatrix = gl.glGetUniformLocation(f->handProgram, "glstate_matrix_mvp");
        f->handTexture = gl.glGetUniformLocation(f->handProgram, "_MainTex");

        // The hand loop's copy of the mesh's interleaved vertex bytes (one stream) and its indices.
        const VertexData& data = f->mesh->GetVertexDataObject();
        const ChannelInfo& position = data.GetChannel(kShaderChannelVertex);
        const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
        const ChannelInfo& uv = data.GetChannel(kShaderChannelTexCoord0);
        if (position.stream != 0 || color.stream != 0 || uv.stream != 0 || position.offset != 0)
            Fail("the mesh's channels are not in one interleaved stream");
        f->handStride = GLsizei(data.GetStream(0).stride);
        f->handColorOffset = color.offset;
        f->handUVOffset = uv.offset;
        const std::vector<uint16_t>& indices = f->mesh->GetSharedMeshData().m_IndexBuffer;
        if (indices.size() != size_t(kMeshIndices))
            Fail("the mesh's index buffer is not its triangles");
        gl.glGenBuffers(1, &f->handVertices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, f->handVertices);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.GetStream(0).stride * data.GetVertexCount()),
                        data.GetDataPtr() + data.GetStream(0).offset, GL_STATIC_DRAW);
        gl.glGenBuffers(1, &f->handIndices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f->handIndices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        device.InvalidateState();
        return f;
    }();
    return *s_Fixture;
}

void BindTarget(Fixture& f)
{
    RenderSurfaceBase* colors[1] = {f.target.object};
    f.device->SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    const float clear[4] = {0, 0, 0, 1};
    f.device->Clear(1, clear, 1.0f, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    f.device->SetProjectionMatrix(identity);
    f.device->SetViewMatrix(identity);
    f.device->SetWorldMatrix(identity);
}

/// The render object lists of the visible renderers, then the forward loop over the opaque one.
void DrawThroughForwardLoop(Fixture& f)
{
    BuildRenderObjectLists(*f.loop, f.results);
    RenderForwardObjects(*f.loop, f.loop->opaqueObjects, true, 1, false);
    f.device->GetDispatch().Submit(0);
    f.device->GetDispatch().gl.glFinish();
}

/// The same program, blend, texture, the two tints and every renderer's place and draw, against GL by hand.
void DrawByHand(Fixture& f)
{
    GLDispatchGLES& dispatch = f.device->GetDispatch();
    const GLEntryPoints& gl = dispatch.gl;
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
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.handVertices);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, f.handStride, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, f.handStride,
                             reinterpret_cast<const void*>(f.handColorOffset));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, f.handStride, reinterpret_cast<const void*>(f.handUVOffset));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.handIndices);
    for (int m = 0; m < 2; ++m)
    {
        const ColorRGBA c = f.materials[m]->GetColor(f.color);
        gl.glUniform4fv(f.handColor, 1, &c.r);
        for (int i = m; i < kRenderers; i += 2)
        {
            gl.glUniformMatrix4fv(f.handMatrix, 1, GL_FALSE, f.results.visibleRenderers[size_t(i)].worldMatrix.m_Data);
            gl.glDrawElements(GL_TRIANGLES, kMeshIndices, GL_UNSIGNED_SHORT, nullptr);
        }
    }
    gl.glFinish();
    // The device's cache no longer knows what GL holds.
    f.device->InvalidateState();
}

/// The counted frame's draw calls, beside its GL calls.
long gCountedDraws = 0;
long CountCallsAndDraws()
{
    gCountedDraws = CountedDrawCalls();

    return GLCallCounter::Total();
}

/// The target's pixels after one frame of `draw`.
std::vector<uint8_t> FramePixels(Fixture& f, void (*draw)(Fixture&))
{
    BindTarget(f);
    draw(f);
    std::vector<uint8_t> pixels(size_t(kTargetSize) * kTargetSize * 4);
    ImageReference image(kTargetSize, kTargetSize, kTargetSize * 4, kImageRGBA32, pixels.data());
    if (!f.device->ReadbackImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0))
        Fail("the frame could not be read back");
    return pixels;
}

/// Both loops must draw the same frame (every renderer's quad, in the same colours), or their times say
/// nothing.
void CheckSameFrames(Fixture& f)
{
    static bool s_Checked = false;
    if (s_Checked)
        return;
    s_Checked = true;
    const std::vector<uint8_t> engine = FramePixels(f, DrawThroughForwardLoop), hand = FramePixels(f, DrawByHand);
    size_t lit[2] = {}, differ = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        lit[0] += engine[i] + engine[i + 1] + engine[i + 2] != 0;
        lit[1] += hand[i] + hand[i + 1] + hand[i + 2] != 0;
        differ += std::memcmp(&engine[i], &hand[i], 4) != 0;
    }
    if (lit[0] != lit[1] || lit[0] < size_t(kRenderers) || differ != 0)
        Fail("the forward loop and the hand loop draw different frames");
}

void Run(benchmark::State& state, void (*draw)(Fixture&))
{
    Fixture& f = GetFixture();
    CheckSameFrames(f);
    const long calls = RunCountedFrames(state, f, BindTarget, draw, &CountCallsAndDraws);
    state.counters["gl_calls_per_renderer"] = double(calls) / kRenderers;
    state.counters["draws"] = double(gCountedDraws);
    state.counters["renderers_per_s"] = benchmark::Counter(double(kRenderers), benchmark::Counter::kIsIterationInvariantRate,
                                                           benchmark::Counter::kIs1000);
}

void BM_ForwardLoop_500MeshRenderers(benchmark::State& state)
{
    Run(state, DrawThroughForwardLoop);
}

void BM_ForwardLoop_500MeshRenderersByHand(benchmark::State& state)
{
    Run(state, DrawByHand);
}

BENCHMARK(BM_ForwardLoop_500MeshRenderers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ForwardLoop_500MeshRenderersByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    InitCommandLine(0, nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
