// A frame of legacy particles on the GL device: ten ellipsoid emitters of about 1000 live particles each (1000
// a second for a second), with animators (a five-key colour ramp, damping, a force, growth) and billboard
// renderers, emitted, animated and drawn, wall clock with the GPU work finished each frame; beside a hand loop
// of the same placement in the ellipsoid, colour blend, damping, force and growth, and the same 36-byte
// view-space quads uploaded and drawn against GL, one draw per emitter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "bench/GLBenchDevice.h"
#include "bench/ObjectBenchRuntime.h"

namespace
{
// Times two versions of one particle frame, EngineFrame through the components and HandFrame
// through raw GL, on a shared device, target and camera. RunFrames drives either one: it fetches
// the fixture, which is built once, warms up, checks the picture by its lit pixels and only then
// starts timing. Both versions begin with NextFrame, so that cost is in both results. Particles
// live on in the fixture between runs. The hand loop repeats the emitter settings as literals, so
// a change to one side has to be made on the other.
constexpr int kEmitters = 10;
constexpr float kRate = 1000.0f;
constexpr float kEnergy = 1.0f;
// Cap per hand emitter. The steady count is rate times lifetime, 1000 * 1 = 1000, which leaves
// room for 100 more. It also sizes the vertex and index buffers.
constexpr int kMostParticles = 1100;
constexpr int kTargetSize = 256;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDamping = 0.8f;
constexpr float kSizeGrow = 0.2f;
const Vector3f kForce{0.0f, 1.0f, 0.0f};
// Keys run from birth to death, evenly spaced over the lifetime: the first is the newborn colour,
// the last the colour at zero energy.
const ColorRGBA32 kRamp[5] = {
    {255, 255, 200, 255}, {255, 200, 64, 255}, {255, 128, 0, 200}, {128, 64, 32, 128}, {64, 64, 64, 0}};

const char* const kEngineProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nout lowp vec4 vColor;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vColor = in_COLOR0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "precision mediump float;\nin lowp vec4 vColor;\nout vec4 c;\n"
    "void main() { c = vColor; }\n"
    "#endif\n";
// Positions arrive already in view space, so the projection is the only matrix applied here.
const char* const kHandVertex = "#version 300 es\n"
                                "in vec3 aPosition;\nin vec4 aColor;\nout lowp vec4 vColor;\n"
                                "uniform highp mat4 uProjection;\n"
                                "void main() { gl_Position = uProjection * vec4(aPosition, 1.0); vColor = aColor; }\n";
const char* const kHandFragment = "#version 300 es\n"
                                  "precision mediump float;\nin lowp vec4 vColor;\nout vec4 c;\n"
                                  "void main() { c = vColor; }\n";

// A fixed step of simulated time, so a frame advances the particles by 1/60 second however long it
// takes to run.
ParticleClock g_Clock{kFrame, 0.02f, 0.0};

/// The camera: orthographic, 10 units across, at z = 10 looking down -Z.
CameraRenderView g_View;
// Ignores the camera it is given and reports the one fixed view, which the fixture must have
// filled in first.
bool BenchRenderView(Camera*, CameraRenderView& view)
{
    view = g_View;
    return true;
}
const CurrentCameraInterface g_Camera{nullptr, nullptr, nullptr, nullptr, &BenchRenderView};

/// One emitter of the hand loop: its particles and the fraction of a particle left from the last frame.
struct HandEmitter
{
    std::vector<Particle> particles;
    Vector3f position;
    float fraction = 0.0f;
};

struct LegacyFixture
{
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceHandle target;
    GpuProgram* program = nullptr;
    // NextFrame binds its params and EngineFrame passes its channels to each renderer, so it has
    // to live as long as the program.
    CreateGpuProgramOutput out;
    Matrix4x4f projection;
    std::vector<ParticleRenderer*> renderers;
    std::vector<HandEmitter> hand;
    // Scratch space for one emitter's quads, overwritten by the next emitter once uploaded.
    std::vector<LegacyParticleVertex> handQuads;
    // Must never be zero: the xorshift in HandRandom would then return zero for ever.
    uint32_t handRandom = 0x9E3779B9u;
    GLuint handProgram = 0, handVertices = 0, handIndices = 0;
    GLint handProjection = -1;
};

// Two rows of five, 2 units apart across and 4 apart vertically, all within the 10-unit view.
// Emitter 7 is column 2, row 1, at (0, 2, 0).
Vector3f EmitterPlace(int e)
{
    return Vector3f{float(e % 5) * 2.0f - 4.0f, float(e / 5) * 4.0f - 2.0f, 0.0f};
}

// Built by the first caller and never freed, so both benchmarks work on the same objects and GL
// resources.
LegacyFixture& GetLegacyFixture()
{
    static LegacyFixture* s_Fixture = []
    {
        auto* f = new LegacyFixture;
        StartObjectBenchRuntime();
        InitPropertyNameRegistry();
        ParticleSystem::SetClockOverride(&g_Clock);
        f->device = &StartBenchDeviceGLES();
        f->target = CreateBenchTarget(*f->device, kTargetSize);
        f->program = CreateBenchProgram(kEngineProgram, f->out);
        // The inverse of the camera's placement: a point at world z = 0 lands at view z = -10,
        // between the clip planes at 0.3 and 100.
        g_View.worldToCamera.SetTranslate(Vector3f{0.0f, 0.0f, -10.0f});
        g_View.orthographic = true;
        // Has to agree with the projection's -5 to 5 extent below, or the renderers would be told
        // a different view width from the one drawn.
        g_View.farPlaneWorldWidth = 10.0f;
        g_View.farClip = 100.0f;
        f->projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
        for (int e = 0; e < kEmitters; ++e)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Legacy", "Transform", "EllipsoidParticleEmitter",
                                                                   "ParticleAnimator", "ParticleRenderer", nullptr);
            static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(EmitterPlace(e));
            auto* emitter = static_cast<EllipsoidParticleEmitter*>(
                go->FindComponentOfExactClass(EllipsoidParticleEmitter::kClassID));
            // Equal minimum and maximum remove the random spread in rate, energy and size, so the
            // particle count settles.
            emitter->m_MinEmission = emitter->m_MaxEmission = kRate;
            emitter->m_MinEnergy = emitter->m_MaxEnergy = kEnergy;
            emitter->m_MinSize = emitter->m_MaxSize = 0.05f;
            emitter->m_Ellipsoid = Vector3f{0.5f, 0.5f, 0.5f};
            emitter->m_LocalVelocity = Vector3f{0.0f, 0.5f, 0.0f};
            // The hand loop takes this as plus or minus 0.2 on each axis, written there as (random
            // - 0.5) * 0.4.
            emitter->m_RndVelocity = Vector3f{0.2f, 0.2f, 0.2f};
            auto* animator = static_cast<ParticleAnimator*>(go->FindComponentOfExactClass(ParticleAnimator::kClassID));
            std::copy(kRamp, kRamp + 5, animator->m_ColorAnimation);
            animator->m_DoesAnimateColor = true;
            animator->m_Damping = kDamping;
            animator->m_Force = kForce;
            animator->m_SizeGrow = kSizeGrow;
            auto* renderer = static_cast<ParticleRenderer*>(go->FindComponentOfExactClass(ParticleRenderer::kClassID));
            renderer->m_StretchParticles = ParticleRenderer::kBillboard;
            f->renderers.push_back(renderer);
            HandEmitter hand;
            // Births are capped at this count, so push_back never reallocates during a timed
            // frame.
            hand.particles.reserve(kMostParticles);
            hand.position = EmitterPlace(e);
            f->hand.push_back(std::move(hand));
        }
        const GLEntryPoints& gl = f->device->GetDispatch().gl;
        // Locations 0 and 1 are fixed here because HandFrame enables and points the attributes by
        // number.
        f->handProgram = LinkHandProgram(gl, kHandVertex, kHandFragment, {{0, "aPosition"}, {1, "aColor"}});
        f->handProjection = gl.glGetUniformLocation(f->handProgram, "uProjection");
        f->handQuads.resize(size_t(kMostParticles) * 4);
        // The vertex buffer has a region per emitter: 10 * 4400 vertices * 36 bytes = 1,584,000
        // bytes. The indices cover one emitter's 1100 quads and are shared by all ten.
        CreateHandQuadBuffers(gl, uint32_t(kMostParticles),
                              size_t(kEmitters) * f->handQuads.size() * sizeof(LegacyParticleVertex), f->handVertices,
                              f->handIndices);
        // The raw GL calls above bypassed the device, so what it remembers of the GL state can no
        // longer be relied on.
        f->device->InvalidateState();
        return f;
    }();
    return *s_Fixture;
}

/// A new frame: the dynamic VBO's chunks recycled, the target, program and camera bound.
void NextFrame(LegacyFixture& f)
{
    // Advanced before anything else, so the emitters updated later in the frame see the new time.
    g_Clock.time += kFrame;
    f.device->EndFrame();
    f.device->AdvanceDynamicVBOFrame(AdvanceDynamicVBOFrame());
    BindFlatTarget(*f.device, f.target);
    GpuProgram* programs[6] = {nullptr, f.program};
    const GpuProgramParameters* params[6] = {nullptr, f.out.params};
    const uint8_t* buffers[6] = {};
    f.device->SetShadersThreadable(programs, params, buffers);
    f.device->SetProjectionMatrix(f.projection);
    f.device->SetViewMatrix(g_View.worldToCamera);
    Matrix4x4f identity;
    identity.SetIdentity();
    f.device->SetWorldMatrix(identity);
}

/// Emitted, animated and drawn by the legacy components.
void EngineFrame(LegacyFixture& f)
{
    NextFrame(f);
    // Must come before the rendering, which draws the particles this step leaves behind.
    UpdateAllParticleEmitters();
    for (ParticleRenderer* renderer : f.renderers)
        renderer->Render(0, *f.out.channels);
    f.device->GetDispatch().Submit(0);
    // Blocks until the GPU is done, so drawing is part of the measured time and no work spills
    // into the next frame.
    f.device->GetDispatch().gl.glFinish();
}

// Returns a value in [0, 1). The top 24 bits fit a float's precision exactly, so the largest
// result is 16777215 / 16777216 and never rounds up to 1.
float HandRandom(LegacyFixture& f)
{
    uint32_t x = f.handRandom;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    f.handRandom = x;
    return float(x >> 8) * (1.0f / 16777216.0f);
}

// Weights are in 256ths and w runs from 0 to 255, so b is approached but not fully reached: from 0
// to 255 at w = 255 gives 65025 >> 8 = 254. Channels are read as consecutive bytes starting at r.
uint32_t Blend(ColorRGBA32 a, ColorRGBA32 b, uint32_t w, int channel)
{
    const uint8_t* pa = &a.r;
    const uint8_t* pb = &b.r;
    return (uint32_t(pa[channel]) * (256u - w) + uint32_t(pb[channel]) * w) >> 8;
}

/// The same frame by hand: each emitter's new particles placed in its ellipsoid, every particle aged,
/// coloured from the ramp, damped, pushed, moved and grown, and its view-space quad written, uploaded and drawn.
void HandFrame(LegacyFixture& f)
{
    NextFrame(f);
    const float dt = kFrame;
    // Per-second factors become per-frame ones, so 60 frames multiply up to the full value: about
    // 0.9963 a frame gives 0.8 after a second, and sizes grow from 0.05 to 0.06.
    const float damp = std::pow(kDamping, dt);
    const float grow = std::pow(kSizeGrow + 1.0f, dt);
    const Vector3f force = kForce * dt;
    GfxDeviceGLES& device = *f.device;
    // Comes ahead of the raw GL calls so that whatever the device binds here is overridden by the
    // hand program, and not the reverse.
    device.BeforeDrawCall();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    gl.glUseProgram(f.handProgram);
    gl.glUniformMatrix4fv(f.handProjection, 1, GL_FALSE, f.projection.m_Data);
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.handVertices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.handIndices);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    for (size_t e = 0; e < f.hand.size(); ++e)
    {
        HandEmitter& emitter = f.hand[e];
        std::vector<Particle>& particles = emitter.particles;
        // Aged, coloured, damped, pushed, moved and grown; the spent ones replaced by the last.
        size_t count = particles.size();
        // The index moves on only past a survivor. A particle copied into a freed slot has not
        // been aged yet, so the same slot is visited again.
        for (size_t i = 0; i < count;)
        {
            Particle& p = particles[i];
            p.energy -= dt;
            if (!(p.energy > 0.0f))
            {
                p = particles[--count];
                continue;
            }
            // With energy 0.6 of 1, t = 2.4, k = 2 and w = 102, so the colour lies about 40% of
            // the way from kRamp[2] back to kRamp[1]; green is (128 * 154 + 200 * 102) >> 8 = 156.
            // The clamp holds k at 3 or below, which keeps 3 - k from wrapping.
            const float t = std::min(3.99999f, p.energy * 4.0f / p.startEnergy);
            const uint32_t k = std::min(uint32_t(t), 3u);
            const uint32_t w = uint32_t((t - float(k)) * 255.0f + 0.5f);
            const ColorRGBA32 from = kRamp[4 - k], to = kRamp[3 - k];
            p.color = ColorRGBA32{uint8_t(Blend(from, to, w, 0)), uint8_t(Blend(from, to, w, 1)),
                                  uint8_t(Blend(from, to, w, 2)), uint8_t(Blend(from, to, w, 3))};
            // Only the old velocity is damped; this frame's push is added whole, and the move
            // below uses the result.
            p.velocity = force + p.velocity * damp;
            p.position += p.velocity * dt;
            p.size *= grow;
            ++i;
        }
        // Dropping the dead first lets the birth limit below count survivors only.
        particles.resize(count);
        // This frame's new particles, the fraction carried.
        const float wanted = kRate * dt + emitter.fraction;
        // The subtraction can't wrap, because the size never exceeds the cap.
        const size_t born = std::min(size_t(wanted), size_t(kMostParticles) - particles.size());
        // 1000 / 60 is about 16.67 a frame, so births run 16, 17, 17 as the remainder carries
        // over. It is taken from the wanted count, so births refused by the cap are lost, not
        // postponed.
        emitter.fraction = wanted - float(size_t(wanted));
        for (size_t b = 0; b < born; ++b)
        {
            Particle p{};
            Vector3f unit;
            // Rejection sampling: points in the cube are redrawn until one falls inside the unit
            // sphere, which gives an even spread. About 52% are accepted, so roughly two tries are
            // needed.
            do
                unit = Vector3f{HandRandom(f) * 2.0f - 1.0f, HandRandom(f) * 2.0f - 1.0f, HandRandom(f) * 2.0f - 1.0f};
            while (SqrMagnitude(unit) > 1.0f);
            p.position = emitter.position + Vector3f{unit.x * 0.5f, unit.y * 0.5f, unit.z * 0.5f};
            p.velocity = Vector3f{(HandRandom(f) - 0.5f) * 0.4f, 0.5f + (HandRandom(f) - 0.5f) * 0.4f,
                                  (HandRandom(f) - 0.5f) * 0.4f};
            p.size = 0.05f;
            // Newborns are not aged until the next frame; they are first drawn with full energy
            // and the first ramp colour.
            p.energy = p.startEnergy = kEnergy;
            p.color = kRamp[0];
            particles.push_back(p);
        }
        // View-space camera-facing quads.
        const Matrix4x4f& toView = g_View.worldToCamera;
        const Vector3f normal{0.0f, 0.0f, 1.0f};
        LegacyParticleVertex* out = f.handQuads.data();
        for (const Particle& p : particles)
        {
            // Only the centre is transformed. Offsetting the corners along the view axes
            // afterwards is what makes the quad face the camera.
            const Vector3f c = toView.MultiplyPoint3(p.position);
            const float h = 0.5f * p.size;
            out[0] = LegacyParticleVertex{Vector3f{c.x - h, c.y + h, c.z}, normal, p.color, 0.0f, 1.0f};
            out[1] = LegacyParticleVertex{Vector3f{c.x + h, c.y + h, c.z}, normal, p.color, 1.0f, 1.0f};
            out[2] = LegacyParticleVertex{Vector3f{c.x + h, c.y - h, c.z}, normal, p.color, 1.0f, 0.0f};
            out[3] = LegacyParticleVertex{Vector3f{c.x - h, c.y - h, c.z}, normal, p.color, 0.0f, 0.0f};
            out += 4;
        }
        const size_t bytes = particles.size() * 4 * sizeof(LegacyParticleVertex);
        // Each emitter writes its own region, 158,400 bytes apart, so an upload never overwrites
        // vertices that an earlier draw of this frame may still be reading.
        const size_t offset = e * f.handQuads.size() * sizeof(LegacyParticleVertex);
        gl.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), f.handQuads.data());
        // The region's start goes into the attribute pointer, so index 0 means this emitter's
        // first vertex and one index buffer serves every draw.
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LegacyParticleVertex),
                                 reinterpret_cast<const void*>(offset));
        // Colour sits after two three-float vectors, position and normal, at 12 bytes each.
        // Normalising maps byte 255 to 1.0.
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LegacyParticleVertex),
                                 reinterpret_cast<const void*>(offset + 24));
        // Six indices per quad. At most 4400 vertices are addressed, well within 16-bit indices.
        gl.glDrawElements(GL_TRIANGLES, GLsizei(particles.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glFinish();
    // Program, buffers and attributes were changed without the device knowing, so its next frame
    // must not trust its cached state.
    device.InvalidateState();
}

/// The target's lit pixels after a frame.
size_t LitPixels(LegacyFixture& f)
{
    std::vector<uint8_t> pixels(size_t(kTargetSize) * kTargetSize * 4);
    ImageReference image(kTargetSize, kTargetSize, kTargetSize * 4, kImageRGBA32, pixels.data());
    if (!f.device->ReadbackImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0))
    {
        std::fprintf(stderr, "the frame could not be read back\n");
        std::exit(1);
    }
    size_t lit = 0;
    // Tests the red byte alone, which is enough because every ramp key has red of at least 64.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 0;
    return lit;
}

void RunFrames(benchmark::State& state, void (*frame)(LegacyFixture&), bool engine)
{
    LegacyFixture& f = GetLegacyFixture();
    // Kept so that the caller's camera interface can be put back at the end.
    const CurrentCameraInterface* previous = GetCurrentCameraInterface();
    SetCurrentCameraInterface(&g_Camera);
    // A second of frames first, so that both run at their steady count, and both light a like share of the
    // target (their random placements differ).
    for (int i = 0; i < 60; ++i)
        frame(f);
    // Static, so each version's count outlasts its run: slot 0 for the components, slot 1 for the
    // hand loop. The comparison waits until both are filled, then stops the program if one is
    // below 80% of the other; 3900 against 5000 fails, 4000 passes.
    static size_t s_Lit[2] = {};
    s_Lit[engine ? 0 : 1] = LitPixels(f);
    if (s_Lit[0] != 0 && s_Lit[1] != 0 && (s_Lit[0] * 10 < s_Lit[1] * 8 || s_Lit[1] * 10 < s_Lit[0] * 8))
    {
        std::fprintf(stderr, "lit pixels: components %zu, hand %zu\n", s_Lit[0], s_Lit[1]);
        std::exit(1);
    }
    // Catches a nearly blank picture even on the first run, when there is no other count to
    // compare with. The target has 65,536 pixels.
    if (s_Lit[engine ? 0 : 1] < 1000)
    {
        std::fprintf(stderr, "only %zu pixels lit\n", s_Lit[engine ? 0 : 1]);
        std::exit(1);
    }
    for (auto _ : state)
        frame(f);
    // Counted after the timed loop, so it costs nothing in the result; both versions should report
    // around 10,000.
    size_t live = 0;
    if (engine)
        for (ParticleRenderer* renderer : f.renderers)
            live += static_cast<ParticleEmitter*>(
                        renderer->GetGameObject().FindComponentOfExactClass(EllipsoidParticleEmitter::kClassID))
                        ->GetParticles()
                        .size();
    else
        for (const HandEmitter& emitter : f.hand)
            live += emitter.particles.size();
    state.counters["particles"] = double(live);
    SetCurrentCameraInterface(previous);
}

void BM_LegacyParticleFrame_Components(benchmark::State& state)
{
    RunFrames(state, EngineFrame, true);
}

void BM_LegacyParticleFrame_HandLoop(benchmark::State& state)
{
    RunFrames(state, HandFrame, false);
}

BENCHMARK(BM_LegacyParticleFrame_Components)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LegacyParticleFrame_HandLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
