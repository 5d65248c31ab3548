// The lamp room's albedo for realtime GI: its four walls as "Standard" mesh renderers, each covering most of its
// chart of the system's 64-texel output, drawn by the GI meta pass at twice the output size, dilated once within
// the chart map and halved (RenderGIAlbedo), beside a bare GL render of the same quads into a framebuffer with
// glReadPixels and the same dilation and downsample as a hand loop, after a check that both give the same
// texels. The hand loop's fragments do what the meta pass's do: the albedo texture (a 4 x 4 white one, as the
// materials' default) times the colour, raised to one over the albedo boost and clamped below white. Each call
// ends in a read-back; the wall clock is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/GI/MetaPass/GIMetaPass.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "bench/BenchBuiltinResources.h"
#include "bench/GLBenchDevice.h"

namespace
{
constexpr int kOutput = 64;
// Twice the output on each axis, so that every output texel is the mean of a 2 x 2 block.
constexpr int kRender = 2 * kOutput;
constexpr int kWalls = 4;
const ColorRGBA kAlbedo[kWalls] = {{0.8f, 0.8f, 0.75f, 1}, {0.6f, 0.5f, 0.4f, 1}, {0.9f, 0.9f, 0.9f, 1},
                                   {0.8f, 0.1f, 0.1f, 1}};

// `st` scales and shifts the unit square into the wall's chart, and the last step maps 0..1 to
// clip space. A corner at 0.03125 lands at -0.9375.
const char* const kVertex = R"(#version 300 es
in vec2 uv;
uniform vec4 st;
out highp vec2 texcoord;
void main()
{
    texcoord = uv;
    gl_Position = vec4((uv * st.xy + st.zw) * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The alpha of 1 marks a texel as covered: the clear leaves 0 elsewhere, and the dilation tells
// the two apart by it.
const char* const kFragment = R"(#version 300 es
precision highp float;
in highp vec2 texcoord;
uniform sampler2D albedoTexture;
uniform vec4 albedo;
uniform float oneOverBoost;
out vec4 colour;
void main()
{
    vec3 surface = texture(albedoTexture, texcoord).rgb * albedo.rgb;
    colour = vec4(clamp(pow(surface, vec3(oneOverBoost)), 0.0, 0.97), 1.0);
}
)";

struct Fixture
{
    GfxDeviceGLES* device = nullptr;
    std::vector<GIMetaRendererEntry> entries;
    std::vector<uint32_t> charts;
    // `engine` and `hand` hold kOutput * kOutput texels, `read` and `dilated` kRender * kRender. A
    // texel packs four 8-bit channels, with alpha in the top byte.
    std::vector<uint32_t> engine, hand, read, dilated;
    GLuint program = 0, vertices = 0, indices = 0, framebuffer = 0, colour = 0, white = 0;
    GLint st = -1, albedo = -1, oneOverBoost = -1, albedoTexture = -1;
};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "GIAlbedoBench: %s\n", what);
    std::exit(1);
}

/// Wall w's place in the system: its chart (two to a row, half the output each), less a two-texel border.
Vector4f WallST(int w)
{
    // The border is 2 / 64 = 0.03125 and the scale 0.5 - 0.0625 = 0.4375, so a wall covers 28 of
    // the 32 output texels of its chart on each axis. Wall 3 starts at 0.53125 on both.
    const float border = 2.0f / kOutput, scale = 0.5f - 2.0f * border;
    return Vector4f{scale, scale, 0.5f * float(w % 2) + border, 0.5f * float(w / 2) + border};
}

// The fixture is built on the first call and shared by both benchmarks; it is never freed and
// lives until the process ends. Device and built-in resources come first, since everything after
// them uses one or the other.
Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        Shader* standard = nullptr;
        // The shader is fetched while the resources start up and checked only after the call
        // returns, so the lambda has to have run by then.
        f->device = &StartBenchBuiltinResources("GIAlbedoBench", QUARN_SOURCE_ROOT, [&standard] {
            standard = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Standard.shader"));
        });
        if (standard == nullptr || !standard->IsSupported())
            Fail("the built-in \"Standard\" shader does not draw on this device");
        InstallTempRenderTextureOps();
        // The two guards create the textures and the pool only if startup has not already done so.
        if (!AreBuiltinTexturesCreated())
            InitializeBuiltinTextures();
        if (GetTempRenderTexturePool() == nullptr)
            CreateTempRenderTexturePool();

        // The walls: one quad mesh, its realtime lightmap UVs over the unit square.
        auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The corners are listed row by row, so the two triangles below share the diagonal from
        // corner 1 to corner 2. The hand loop uploads the same `uvs` and `triangles`, which gives
        // both routes the same quads.
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
        // The same coordinates go into set 0 and into set 2, so the albedo texture and the chart
        // placement both span the whole quad.
        if (mesh == nullptr || !mesh->SetVertices(positions, 4) || !mesh->SetUVs(0, uvs, 2, 4) ||
            !mesh->SetUVs(2, uvs, 2, 4))
            Fail("the wall mesh was not made");
        mesh->SetSubMeshCount(1, false);
        if (!mesh->SetTriangles(triangles, 6, 0, 0, Mesh::kIndices16Bit))
            Fail("the wall mesh has no triangles");
        FastPropertyName color;
        color.Init("_Color");
        // The walls share one mesh and differ only in colour and placement.
        for (int w = 0; w < kWalls; ++w)
        {
            Quarn::Material* material = Quarn::Material::CreateMaterial(standard, 0);
            material->SetColor(color, kAlbedo[w]);
            Quarn::GameObject* go = CreateGameObjectWithComponents("Wall", "Transform", "MeshRenderer", nullptr);
            // The components follow the order of the names above, so index 0 is the Transform and
            // index 1 the renderer.
            auto* renderer = go != nullptr ? dynamic_cast<MeshRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
            if (renderer == nullptr)
                Fail("no mesh renderer");
            renderer->SetMesh(mesh->GetInstanceID());
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
            GIMetaRendererEntry entry;
            entry.renderer = int32_t(renderer->GetInstanceID());
            // DrawByHand takes its placement from the same function, so the two routes cannot
            // drift apart.
            entry.lightmapST = WallST(w);
            f->entries.push_back(entry);
        }
        // The chart map at the render size: chart w + 1 over wall w's half of each axis.
        f->charts.resize(size_t(kRender) * kRender);
        // The render size is twice kOutput, so kOutput is the middle of each axis: texel (70, 10)
        // belongs to chart 2 and (10, 70) to chart 3. Border texels carry their chart's number
        // too, which is what lets the dilation fill them.
        for (int y = 0; y < kRender; ++y)
            for (int x = 0; x < kRender; ++x)
                f->charts[size_t(y) * kRender + size_t(x)] = uint32_t((y >= kOutput ? 2 : 0) + (x >= kOutput ? 1 : 0) + 1);
        // The buffers get their full size once here, so the hand loop allocates none of them while
        // it is timed.
        f->engine.assign(size_t(kOutput) * kOutput, 0);
        f->hand.assign(size_t(kOutput) * kOutput, 0);
        f->read.assign(size_t(kRender) * kRender, 0);
        f->dilated.assign(size_t(kRender) * kRender, 0);

        const GLEntryPoints& gl = f->device->GetDispatch().gl;
        f->program = LinkHandProgram(gl, kVertex, kFragment, {{0, "uv"}});
        f->st = gl.glGetUniformLocation(f->program, "st");
        f->albedo = gl.glGetUniformLocation(f->program, "albedo");
        f->oneOverBoost = gl.glGetUniformLocation(f->program, "oneOverBoost");
        f->albedoTexture = gl.glGetUniformLocation(f->program, "albedoTexture");
        // The white albedo texture, sampled as the materials' default one is: bilinear, repeating, no mipmaps.
        const std::vector<uint8_t> whiteTexels(4 * 4 * 4, 255);
        gl.glGenTextures(1, &f->white);
        gl.glBindTexture(GL_TEXTURE_2D, f->white);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, whiteTexels.data());
        // The texture has only level 0. GL's default minifying filter expects mipmaps and would
        // treat it as incomplete.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        gl.glGenBuffers(1, &f->vertices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, f->vertices);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(uvs)), uvs, GL_STATIC_DRAW);
        gl.glGenBuffers(1, &f->indices);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f->indices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(triangles)), triangles, GL_STATIC_DRAW);
        gl.glGenTextures(1, &f->colour);
        gl.glBindTexture(GL_TEXTURE_2D, f->colour);
        // The null pointer only reserves storage; DrawByHand clears it before each use.
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kRender, kRender, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glGenFramebuffers(1, &f->framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, f->framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f->colour, 0);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Fail("the hand loop's framebuffer is not complete");
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The raw calls above changed bindings behind the device's back, so its cached state is
        // dropped before the engine draws again.
        f->device->InvalidateState();
        return f;
    }();
    return *s_Fixture;
}

// Width and height are those of the render, while f.engine receives the halved result and so needs
// only kOutput * kOutput texels.
void DrawThroughMetaPass(Fixture& f)
{
    if (!RenderGIAlbedo(kRender, kRender, f.entries.data(), f.entries.size(), f.engine.data(), 1, 1, kGIMetaAlbedo,
                        true, f.charts.data()))
        Fail("the meta pass did not render");
}

/// One dilation pass (an empty texel takes the alpha-weighted mean of its chart's covered 3 x 3 neighbours),
/// then the 2 x 2 box downsample.
void PostProcessByHand(Fixture& f)
{
    // Source and destination are separate so that a texel filled in this pass is not taken as
    // covered by its neighbours. Working in place would spread the colour further along the scan
    // direction.
    const uint32_t* from = f.read.data();
    uint32_t* to = f.dilated.data();
    for (int y = 0; y < kRender; ++y)
        for (int x = 0; x < kRender; ++x)
        {
            const size_t i = size_t(y) * kRender + size_t(x);
            if ((from[i] >> 24) != 0)
            {
                to[i] = from[i];
                continue;
            }
            // The centre is empty, so at most eight neighbours add up: 8 * 255 * 255 = 520200,
            // well within 32 bits.
            uint32_t sum[4] = {0, 0, 0, 0}, weight = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kRender || ny >= kRender)
                        continue;
                    const size_t n = size_t(ny) * kRender + size_t(nx);
                    const uint32_t a = from[n] >> 24;
                    // Neighbours from another chart are skipped, so one wall's colour never bleeds
                    // into the next across the chart edge.
                    if (a == 0 || f.charts[n] != f.charts[i])
                        continue;
                    for (int k = 0; k < 4; ++k)
                        sum[k] += ((from[n] >> (8 * k)) & 0xFF) * a;
                    weight += a;
                }
            // A texel with no covered neighbour in its chart stays 0, that is, empty.
            to[i] = 0;
            // Adding half the weight rounds to nearest. Two opaque neighbours with red 200 and 101
            // give (76755 + 255) / 510 = 151. Alpha is averaged the same way, so a texel filled
            // from opaque neighbours becomes opaque itself.
            if (weight != 0)
                for (int k = 0; k < 4; ++k)
                    to[i] |= ((sum[k] + weight / 2) / weight) << (8 * k);
        }
    for (int y = 0; y < kOutput; ++y)
        for (int x = 0; x < kOutput; ++x)
        {
            uint32_t texel = 0;
            for (int k = 0; k < 4; ++k)
            {
                uint32_t s = 0;
                // `b % 2` picks the column and `b / 2` the row of the block. The shift below
                // truncates, so a block with one covered texel of alpha 255 ends with alpha 63.
                for (int b = 0; b < 4; ++b)
                    s += (to[size_t(2 * y + b / 2) * kRender + size_t(2 * x + b % 2)] >> (8 * k)) & 0xFF;
                texel |= (s >> 2) << (8 * k);
            }
            f.hand[size_t(y) * kOutput + size_t(x)] = texel;
        }
}

void DrawByHand(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffer);
    gl.glViewport(0, 0, kRender, kRender);
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    // Alpha 0 marks every texel as empty until a wall is drawn over it.
    gl.glClearColor(0, 0, 0, 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glUseProgram(f.program);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, f.white);
    gl.glUniform1i(f.albedoTexture, 0);
    const float oneOverBoost = 1.0f; // the default albedo boost
    gl.glUniform1fv(f.oneOverBoost, 1, &oneOverBoost);
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.vertices);
    gl.glEnableVertexAttribArray(0);
    // A stride of 0 means tightly packed, here 8 bytes for each vertex.
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.indices);
    for (int w = 0; w < kWalls; ++w)
    {
        const Vector4f st = WallST(w);
        const float albedo[4] = {kAlbedo[w].r, kAlbedo[w].g, kAlbedo[w].b, 1.0f};
        gl.glUniform4fv(f.st, 1, &st.x);
        gl.glUniform4fv(f.albedo, 1, albedo);
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // The call waits for the draws to finish, so their cost is part of the timed work. The bytes
    // arrive as R, G, B, A, which on a little-endian machine puts alpha in the top byte of each
    // word, where PostProcessByHand looks for it.
    gl.glReadPixels(0, 0, kRender, kRender, GL_RGBA, GL_UNSIGNED_BYTE, f.read.data());
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The device gets its cache invalidated before the CPU part, which needs no GL.
    f.device->InvalidateState();
    PostProcessByHand(f);
}

/// Once: both give the same texels (within 2 a channel), or their times say nothing.
void CheckSameTexels(Fixture& f)
{
    // One flag serves both benchmarks, so whichever runs first pays for the comparison, outside
    // its timed loop.
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    DrawThroughMetaPass(f);
    DrawByHand(f);
    int covered = 0;
    for (size_t i = 0; i < f.engine.size(); ++i)
    {
        // Coverage is counted in the hand result alone; the engine's texels are held to it by the
        // comparison below.
        covered += (f.hand[i] >> 24) != 0 ? 1 : 0;
        for (int k = 0; k < 4; ++k)
        {
            const int a = int((f.engine[i] >> (8 * k)) & 0xFF), b = int((f.hand[i] >> (8 * k)) & 0xFF);
            if (std::abs(a - b) > 2)
            {
                std::fprintf(stderr, "GIAlbedoBench: texel %zu channel %d is %d through the meta pass, %d by hand\n",
                             i, k, a, b);
                std::exit(1);
            }
        }
    }
    // Two empty outputs would agree as well, so coverage is checked apart. Each wall spans 56
    // render texels on an axis, 58 after dilation, which touch 30 output texels: 4 * 900 = 3600 of
    // 4096, against a limit of 2048.
    if (covered < kOutput * kOutput / 2)
        Fail("the walls cover less than half the output");
}

void BM_GIAlbedo_LampRoomThroughTheMetaPass(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameTexels(f);
    for (auto _ : state)
        DrawThroughMetaPass(f);
}

void BM_GIAlbedo_LampRoomByHand(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameTexels(f);
    for (auto _ : state)
        DrawByHand(f);
}

BENCHMARK(BM_GIAlbedo_LampRoomThroughTheMetaPass)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GIAlbedo_LampRoomByHand)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
