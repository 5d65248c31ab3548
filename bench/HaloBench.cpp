// A frame of 64 light halos in front of a camera through the halo manager (visibility, the 21-vertex strips in
// one dynamic chunk, the built-in halo material, one draw), wall clock with the GPU work finished each frame;
// beside a hand GL loop drawing the same strips (written by the same strip writer) from its own buffer with
// the same program text, additive blend and falloff texture in one indexed strip draw.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Lighting/Halos/HaloManager.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
// HaloPlace lays the halos out as 8 rows of 8, and RunFrames ends the program if a frame reports
// any other count. With 21 vertices a strip the highest vertex index is 64 * 21 - 1 = 1343, which
// fits the 16-bit indices of the hand loop.
constexpr uint32_t kHalos = 64;
constexpr uint32_t kStrip = HaloManager::kVerticesPerHalo;

// The position and texture coordinate arrive as three and two floats. GL fills the rest of a vec4
// with 0, 0, 1, so aPosition.w is 1. Positions are already in camera space, so the projection
// alone is applied.
const char* const kHandVertex = "#version 300 es\n"
                                "in vec4 aPosition;\nin vec4 aColor;\nin vec4 aTexCoord;\n"
                                "uniform highp mat4 uProjection;\n"
                                "out lowp vec4 vColor;\nout highp vec2 vTexCoord;\n"
                                "void main() { vColor = aColor; vTexCoord = aTexCoord.xy;"
                                " gl_Position = uProjection * aPosition; }\n";
const char* const kHandFragment = "#version 300 es\n"
                                  "precision mediump float;\n"
                                  "in lowp vec4 vColor;\nin highp vec2 vTexCoord;\n"
                                  "uniform sampler2D uFalloff;\nout vec4 c;\n"
                                  "void main() { c = vColor * texture(uFalloff, vTexCoord).a; }\n";

// State shared by both loops. The camera-space centres in views are computed once, so they hold
// only while the camera and the halos stay where setup put them; handVertices is rewritten by each
// HandFrame.
struct HaloScene
{
    forwardbench::ForwardFixture fixture;
    Camera* camera = nullptr;
    Matrix4x4f projection;
    std::vector<Vector3f> views;
    std::vector<HaloVertex> handVertices;
    GLuint handProgram = 0, handBuffer = 0, handIndices = 0;
    GLint handProjection = -1, handFalloff = -1;
    GLsizei handIndexCount = 0;
};

// Integer division picks the row: i = 10 gives x = 2 - 3.5 = -1.5 and y = 1 - 3.5 = -2.5. The grid
// runs from -3.5 to 3.5 on both axes, at depth 20.
Vector3f HaloPlace(uint32_t i)
{
    return Vector3f{float(i % 8) - 3.5f, float(i / 8) - 3.5f, 20.0f};
}

HaloScene& GetHaloScene()
{
    // The lambda runs on the first call only. The scene stays on the heap until the process ends,
    // so the returned reference remains valid for every benchmark.
    static HaloScene* s_Scene = []
    {
        auto* s = new HaloScene;
        forwardbench::StartForwardFixture(s->fixture, "HaloBench");
        if (GetHaloManager() == nullptr)
            CreateHaloManager();
        HaloManager& halos = *GetHaloManager();
        // Colour and size 0.4 must equal what HandFrame passes to WriteHaloVertices, or
        // CheckSameFrames compares different pictures.
        for (uint32_t i = 0; i < kHalos; ++i)
            halos.UpdateHalo(halos.AddHalo(), HaloPlace(i), ColorRGBA32{40, 30, 20, 255}, 1, nullptr, 0.4f);
        Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        // Index 1 is the second component named in the creation call, after the Transform; the
        // cast yields null if it is anything but a Camera.
        s->camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (s->camera == nullptr)
            forwardbench::Fail(s->fixture, "no camera was made");
        s->camera->SetCullingMask(~0u);
        for (uint32_t i = 0; i < kHalos; ++i)
            s->views.push_back(s->camera->GetWorldToCameraMatrix().MultiplyPoint3(HaloPlace(i)));
        // At depth 20 a 60 degree view reaches 20 * tan(30°), about 11.5, above and below the
        // centre, so the whole grid fits with room to spare.
        s->projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        FastPropertyName falloff;
        falloff.Init("_HaloFalloff");
        if (GetGlobalPassContext() == nullptr)
            forwardbench::Fail(s->fixture, "no global pass context");
        // HandFrame binds this same white texture for its falloff sampler, so both loops work from
        // one image.
        GetGlobalPassContext()->properties.SetTexture(falloff, s->fixture.white);

        // The hand loop's program, vertex buffer and strip indices: each strip joined to the next by
        // repeating its last vertex and the next one's first.
        GfxDeviceGLES& device = *s->fixture.device;
        const GLEntryPoints& gl = device.GetDispatch().gl;
        // The fixed locations 0, 1 and 2 are the ones HandFrame uses in its attribute pointers.
        s->handProgram =
            LinkHandProgram(gl, kHandVertex, kHandFragment, {{0, "aPosition"}, {1, "aColor"}, {2, "aTexCoord"}});
        s->handProjection = gl.glGetUniformLocation(s->handProgram, "uProjection");
        s->handFalloff = gl.glGetUniformLocation(s->handProgram, "uFalloff");
        s->handVertices.resize(size_t(kHalos) * kStrip);
        std::vector<uint16_t> indices;
        for (uint32_t h = 0; h < kHalos; ++h)
        {
            if (h > 0)
            {
                // Between strips 0 and 1 the indices read 19, 20, 20, 21, 21, 22. The four
                // triangles spanning the join each repeat a vertex, so they have no area and draw
                // nothing. A strip plus its join is 23 indices, an odd number, so every second
                // strip has its winding reversed.
                indices.push_back(indices.back());
                indices.push_back(uint16_t(h * kStrip));
            }
            for (uint32_t v = 0; v < kStrip; ++v)
                indices.push_back(uint16_t(h * kStrip + v));
        }
        // 64 * 21 strip indices and 63 * 2 join indices make 1470.
        s->handIndexCount = GLsizei(indices.size());
        gl.glGenBuffers(1, &s->handBuffer);
        gl.glGenBuffers(1, &s->handIndices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, s->handBuffer);
        // A null pointer reserves the storage without filling it; HandFrame uploads the vertices
        // each frame.
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s->handVertices.size() * sizeof(HaloVertex)), nullptr,
                        GL_DYNAMIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->handIndices);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                        GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        device.InvalidateState();
        return s;
    }();
    return *s_Scene;
}

// Both loops begin here, so this cost is in both timings. The previous frame is closed first, and
// the value returned by the global AdvanceDynamicVBOFrame is handed to the device's method of the
// same name.
void BeginFrame(HaloScene& s)
{
    GfxDeviceGLES& device = *s.fixture.device;
    device.EndFrame();
    device.AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    forwardbench::BindTarget(s.fixture);
    device.SetProjectionMatrix(s.projection);
}

/// The manager's frame: every halo tested against the camera, written and drawn.
uint32_t EngineFrame(HaloScene& s)
{
    BeginFrame(s);
    const uint32_t drawn = GetHaloManager()->Render(*s.camera);
    GfxDeviceGLES& device = *s.fixture.device;
    // Submitting comes before glFinish, so that the wait covers this frame's work.
    device.GetDispatch().Submit(0);
    device.GetDispatch().gl.glFinish();
    return drawn;
}

/// The same strips by hand: written, uploaded and drawn in one indexed strip draw.
uint32_t HandFrame(HaloScene& s)
{
    BeginFrame(s);
    GfxDeviceGLES& device = *s.fixture.device;
    device.BeforeDrawCall();
    for (uint32_t i = 0; i < kHalos; ++i)
        WriteHaloVertices(s.views[i], 0.4f, ColorRGBA32{40, 30, 20, 255}, false, &s.handVertices[size_t(i) * kStrip]);
    const GLEntryPoints& gl = device.GetDispatch().gl;
    // Culling has to be off because the joined strips alternate in winding.
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    // Source and destination are simply added, in alpha too, so the order of the halos does not
    // change the sum until a channel saturates.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    gl.glUseProgram(s.handProgram);
    gl.glUniformMatrix4fv(s.handProjection, 1, GL_FALSE, s.projection.m_Data);
    gl.glUniform1i(s.handFalloff, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(device.GetNativeTexturePointer(s.fixture.white->GetTextureID())));
    gl.glBindBuffer(GL_ARRAY_BUFFER, s.handBuffer);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(s.handVertices.size() * sizeof(HaloVertex)),
                       s.handVertices.data());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(HaloVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    // The colour bytes follow three floats, at offset 12, and are normalised, so 40 reaches the
    // shader as about 0.157. Their four bytes put the texture coordinate at offset 16.
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HaloVertex),
                             reinterpret_cast<const void*>(3 * sizeof(float)));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(HaloVertex),
                             reinterpret_cast<const void*>(4 * sizeof(float)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.handIndices);
    gl.glDrawElements(GL_TRIANGLE_STRIP, s.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
    gl.glFinish();
    // The raw GL calls above bypassed the device, so its record of the GL state is dropped before
    // the next frame uses it.
    device.InvalidateState();
    return kHalos;
}

/// The lit pixels and the red sum of the target after one frame.
std::pair<size_t, uint64_t> FrameLight(HaloScene& s, uint32_t (*frame)(HaloScene&))
{
    frame(s);
    const int size = forwardbench::kTargetSize;
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    ImageReference image(size, size, size * 4, kImageRGBA32, pixels.data());
    if (!s.fixture.device->ReadbackImage(image, 0, 0, size, size, 0, 0))
        forwardbench::Fail(s.fixture, "the frame could not be read back");
    size_t lit = 0;
    uint64_t red = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // The step of four bytes visits only the red channel; a pixel counts as lit when its red
        // is above zero.
        lit += pixels[i] > 0;
        red += pixels[i];
    }
    return {lit, red};
}

/// Both loops draw every halo and light the same pixels about as brightly (the strips' joins may differ by
/// a few pixels' rounding).
void CheckSameFrames(HaloScene& s)
{
    static bool checked = false;
    if (checked)
        return;
    // Set before the comparison, which runs once per process and outside the timed loop.
    checked = true;
    const auto engine = FrameLight(s, EngineFrame);
    const auto hand = FrameLight(s, HandFrame);
    // A black hand frame would give a zero divisor, so 1 stands in for it.
    const double ratio = double(engine.second) / double(hand.second > 0 ? hand.second : 1);
    // The floor of 1280 pixels, 20 a halo on average, stops two black frames from passing as
    // equal. The cross-multiplied tests let neither count fall below 98% of the other: with 5000
    // lit by hand, the manager needs 4900.
    if (engine.first < 64 * 20 || engine.first * 100 < hand.first * 98 || hand.first * 100 < engine.first * 98 ||
        ratio < 0.98 || ratio > 1.02)
    {
        std::fprintf(stderr, "lit pixels: manager %zu (red %llu), hand %zu (red %llu)\n", engine.first,
                     (unsigned long long)engine.second, hand.first, (unsigned long long)hand.second);
        std::exit(1);
    }
}

void RunFrames(benchmark::State& state, uint32_t (*frame)(HaloScene&))
{
    HaloScene& s = GetHaloScene();
    CheckSameFrames(s);
    // One untimed frame checks the count before measuring starts.
    uint32_t drawn = frame(s);
    if (drawn != kHalos)
    {
        std::fprintf(stderr, "%u halos drawn of %u\n", drawn, kHalos);
        std::exit(1);
    }
    for (auto _ : state)
        drawn = frame(s);
    state.counters["halos"] = double(drawn);
}

void BM_HaloFrame_Manager(benchmark::State& state)
{
    RunFrames(state, EngineFrame);
}

void BM_HaloFrame_HandGL(benchmark::State& state)
{
    RunFrames(state, HandFrame);
}

// Wall time is used because a frame includes waiting in glFinish, which CPU time could miss.
BENCHMARK(BM_HaloFrame_Manager)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HaloFrame_HandGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
