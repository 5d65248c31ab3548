// 2000 and 10000 moving sprites of a 32-pixel texture, seen by an orthographic camera at 32 pixels a unit on a
// 1136 x 640 target: each frame moves every sprite's transform, then the camera culls them through the
// renderer scene and renders them through the scene loop and the forward loop with the built-in sprite
// material. Beside it a hand-written GL loop moves the same quads on the CPU, writes them into one buffer
// and draws them with one glDrawElements. Both clear the target first and end each frame with glFinish.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Lighting/Cameras/CameraPasses.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
// At 32 pixels a unit the target shows 35.5 by 20 units, the view that the camera, the sprite
// layout and the hand loop's clip-space scale are all worked out from.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kPixelsPerUnit = 32.0f;
// Four corners a sprite make 40000 vertices here, which the hand loop's 16-bit indices can still
// address; past 16384 sprites they could not.
constexpr int kMaxSprites = 10000;

// Positions arrive already in clip space, so the shader does no matrix work; HandFrame does the
// scaling on the CPU.
const char* const kHandVertex = "#version 300 es\nin vec2 aPosition;\nin vec2 aUV;\nout highp vec2 vUV;\n"
                                "void main() { vUV = aUV; gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
// Colour is multiplied by alpha here because HandFrame blends with GL_ONE as the source factor.
const char* const kHandFragment = "#version 300 es\nprecision mediump float;\nuniform sampler2D uTexture;\n"
                                  "in highp vec2 vUV;\nout lowp vec4 c;\n"
                                  "void main() { lowp vec4 t = texture(uTexture, vUV); t.rgb *= t.a; c = t; }\n";

// Sixteen bytes, position first and then texture coordinates; the stride and the 8-byte offset
// given to glVertexAttribPointer in HandFrame depend on this order.
struct HandVertex
{
    float x, y, u, v;
};

// The one scene that both benchmarks share, so that they draw the same sprites from the same
// texture into the same target.
struct SpriteScene
{
    forwardbench::ForwardFixture fixture;
    RenderTexture* target = nullptr;
    Texture2D* texture = nullptr;
    Quarn::Material* material = nullptr;
    Sprite* sprite = nullptr;
    // Entry i here and in baseX, baseY and phase belongs to the same sprite, and the active
    // sprites are the first ones.
    std::vector<Quarn::Transform*> transforms;
    std::vector<float> baseX, baseY, phase;
    int active = 0; ///< sprites enabled this run
    // Advanced by both loops and the sole source of motion, so setting it back replays the same
    // poses.
    int frame = 0;
    GLuint handProgram = 0, handVertices = 0, handIndices = 0;
    GLint handTexture = -1;
    // CPU copy of the corners, sized once for kMaxSprites so that no frame allocates for it.
    std::vector<HandVertex> handQuads;
};

/// Where sprite `i` stands at `frame`: its base place swung by up to two units.
void SpritePlace(const SpriteScene& s, int i, int frame, float& x, float& y)
{
    // The angle grows 0.05 radians a frame, so a sprite goes round its base place in about 126
    // frames; the phase keeps the sprites from moving in step.
    const float t = float(frame) * 0.05f + s.phase[size_t(i)];
    x = s.baseX[size_t(i)] + 2.0f * std::sin(t);
    y = s.baseY[size_t(i)] + 2.0f * std::cos(t);
}

// Builds the scene on the first call and hands out the same one afterwards, so the set-up cost
// stays out of the timed loops.
SpriteScene& GetScene()
{
    static SpriteScene* s_Scene = [] {
        auto* s = new SpriteScene;
        forwardbench::StartForwardFixture(s->fixture, "SpriteSceneBench");
        forwardbench::ForwardFixture& f = s->fixture;
        // A 32 x 32 texture of four coloured quarters, opaque.
        s->texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s->texture->Reinitialize(32, 32, kTexFormatRGBA32, 0, 1, -1, 0);
        ImageView pixels;
        if (!s->texture->GetWritableImageView(pixels, 0, 0))
            forwardbench::Fail(f, "the sprite texture has no pixels");
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                // Rows are stepped by the view's own row size, which need not be 32 * 4 bytes.
                uint8_t* p = pixels.GetPixels() + size_t(y) * pixels.GetRowBytes() + size_t(x) * 4;
                p[0] = x < 16 ? 230 : 40;
                p[1] = y < 16 ? 200 : 90;
                p[2] = 60;
                p[3] = 255;
            }
        s->texture->Apply();
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        // A copy takes the sprite texture and the white colour, leaving the fixture's own material
        // as it was.
        s->material = Quarn::Material::CreateMaterialCopy(*f.materials[0], 0);
        s->material->SetTexture(mainTexture, s->texture);
        s->material->SetColor(f.color, ColorRGBA{1, 1, 1, 1});
        // A sprite of the whole texture: a unit quad at 32 pixels a unit.
        s->sprite = static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SpriteRenderData& rd = s->sprite->GetRenderData();
        rd.texture = s->texture;
        rd.textureRect = Rectf{0, 0, 32, 32};
        // Read as scale 32 and offset 16 on each axis, a corner at -0.5 lands on pixel 0 and one
        // at 0.5 on pixel 32, the two edges of the texture.
        rd.uvTransform = Vector4f{32, 16, 32, 16};
        s->sprite->SetRect(Rectf{0, 0, 32, 32});
        SharedSpriteRenderData* data = rd.AcquireData();
        data->vertices = {{{-0.5f, 0.5f, 0}, {}}, {{0.5f, 0.5f, 0}, {}}, {{0.5f, -0.5f, 0}, {}}, {{-0.5f, -0.5f, 0}, {}}};
        // Two triangles sharing the diagonal from the top left corner to the bottom right one.
        data->indices = {0, 1, 2, 2, 3, 0};
        s->sprite->AwakeAfterLoad(0);

        // The sprites, spread over the view, and the camera.
        const float halfWidth = kWidth / kPixelsPerUnit * 0.5f, halfHeight = kHeight / kPixelsPerUnit * 0.5f;
        // A fixed seed gives the same layout in every run, which keeps timings comparable.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits over 2^24 give a value from 0 up to but not including 1, and 24
            // bits fit a float exactly.
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < kMaxSprites; ++i)
        {
            // Components are listed in order, so index 0 is the Transform and index 1 the renderer
            // fetched below.
            Quarn::GameObject* go = CreateGameObjectWithComponents("Sprite", "Transform", "SpriteRenderer", nullptr);
            auto* renderer = go != nullptr ? dynamic_cast<SpriteRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
            if (renderer == nullptr)
                forwardbench::Fail(f, "no sprite renderer was made");
            renderer->SetSprite(s->sprite);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(s->material->GetInstanceID(), 0);
            s->transforms.push_back(static_cast<Quarn::Transform*>(go->FindTransform()));
            // The margin of 2.5 units is the swing of 2 plus half a quad, so no sprite leaves the
            // view: x stays within 15.25 of the centre, and 15.25 + 2.5 is the half width of
            // 17.75.
            s->baseX.push_back((next() * 2.0f - 1.0f) * (halfWidth - 2.5f));
            s->baseY.push_back((next() * 2.0f - 1.0f) * (halfHeight - 2.5f));
            s->phase.push_back(next() * 6.2831855f);
            // Sprites start inactive to agree with `active` being 0; UseSprites relies on that
            // count being true.
            go->SetActive(false);
        }
        s->target =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        s->target->SetWidth(kWidth);
        s->target->SetHeight(kHeight);
        if (!s->target->Create())
            forwardbench::Fail(f, "the target was not made");
        Quarn::GameObject* eye = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        auto* camera = eye != nullptr ? dynamic_cast<Camera*>(&eye->GetComponentAtIndex(1)) : nullptr;
        if (camera == nullptr)
            forwardbench::Fail(f, "no camera was made");
        static_cast<Quarn::Transform*>(eye->FindTransform())->SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera->SetOrthographic(true);
        // Half the view's height, 10 units, so 640 pixels cover 20 units and a sprite covers 32
        // pixels.
        camera->SetOrthographicSize(halfHeight);
        camera->SetClearFlags(2);
        // HandFrame clears to the same colour, and SpritePixels sets its thresholds just above it.
        camera->SetBackgroundColor(ColorRGBA{0.1f, 0.1f, 0.2f, 1});
        camera->SetTargetTexture(s->target);
        camera->RegisterWithManager();

        // The hand loop's program and buffers.
        const GLEntryPoints& gl = f.device->GetDispatch().gl;
        // Locations 0 and 1 are the ones HandFrame enables and points into the vertex buffer.
        s->handProgram = LinkHandProgram(gl, kHandVertex, kHandFragment, {{0, "aPosition"}, {1, "aUV"}});
        s->handTexture = gl.glGetUniformLocation(s->handProgram, "uTexture");
        s->handQuads.resize(size_t(kMaxSprites) * 4);
        CreateHandQuadBuffers(gl, uint32_t(kMaxSprites), s->handQuads.size() * sizeof(HandVertex), s->handVertices,
                              s->handIndices);
        // The calls above went straight to GL, so whatever state the device remembers may no
        // longer hold.
        f.device->InvalidateState();
        return s;
    }();
    return *s_Scene;
}

/// Enables the first `count` sprites and disables the rest.
void UseSprites(SpriteScene& s, int count)
{
    if (count == s.active)
        return;
    for (int i = 0; i < kMaxSprites; ++i)
    {
        Quarn::GameObject* go = s.transforms[size_t(i)]->GetGameObjectPtr();
        const bool wanted = i < count;
        if (go->IsActive() != wanted)
        {
            if (wanted)
                go->Activate();
            else
                go->SetActive(false);
        }
    }
    s.active = count;
}

/// One frame through the engine: the transforms moved, the renderers prepared, the camera culled and rendered.
void EngineFrame(SpriteScene& s)
{
    // Advanced before the poses are computed, as in HandFrame, so both loops draw the same frame
    // when they start from the same number.
    ++s.frame;
    for (int i = 0; i < s.active; ++i)
    {
        float x = 0, y = 0;
        SpritePlace(s, i, s.frame, x, y);
        s.transforms[size_t(i)]->SetLocalPosition({x, y, 0.0f});
    }
    // The transforms have to be moved before this, or the camera would cull and draw last frame's
    // places.
    PrepareRenderersForFrame();
    RenderOffscreenCameras();
    GfxDeviceGLES& device = *s.fixture.device;
    device.GetDispatch().Submit(0);
    // Waits for the GL to complete, so the measured time includes the drawing and not just the
    // issuing of commands.
    device.GetDispatch().gl.glFinish();
}

/// The same frame by hand: clear, the quads' corners in clip space, one upload and one draw.
void HandFrame(SpriteScene& s)
{
    ++s.frame;
    GfxDeviceGLES& device = *s.fixture.device;
    RenderTexture::SetActive(s.target, 0, -1, 0);
    device.BeforeDrawCall();
    const GLEntryPoints& gl = device.GetDispatch().gl;
    gl.glViewport(0, 0, kWidth, kHeight);
    // glClear is bounded by the scissor rectangle, so a leftover one would leave part of the
    // target uncleared.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Units to clip space: sy is 64 / 640 = 0.1, so y = 10 at the top of the view becomes 1.
    const float sx = 2.0f * kPixelsPerUnit / kWidth, sy = 2.0f * kPixelsPerUnit / kHeight;
    for (int i = 0; i < s.active; ++i)
    {
        float x = 0, y = 0;
        SpritePlace(s, i, s.frame, x, y);
        HandVertex* q = &s.handQuads[size_t(i) * 4];
        // Corners run top left, top right, bottom right, bottom left, the order of the sprite's
        // own mesh, with v = 1 at the top.
        q[0] = {(x - 0.5f) * sx, (y + 0.5f) * sy, 0.0f, 1.0f};
        q[1] = {(x + 0.5f) * sx, (y + 0.5f) * sy, 1.0f, 1.0f};
        q[2] = {(x + 0.5f) * sx, (y - 0.5f) * sy, 1.0f, 0.0f};
        q[3] = {(x - 0.5f) * sx, (y - 0.5f) * sy, 0.0f, 0.0f};
    }
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    // Blending for colour already multiplied by alpha, as the fragment shader writes it.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glUseProgram(s.handProgram);
    gl.glUniform1i(s.handTexture, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(device.GetNativeTexturePointer(s.texture->GetTextureID())));
    gl.glBindBuffer(GL_ARRAY_BUFFER, s.handVertices);
    // Uploads just the active quads: 2000 sprites are 128000 bytes of the 640000 the buffer was
    // created with.
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(s.active) * 4 * sizeof(HandVertex)), s.handQuads.data());
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(HandVertex), nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(HandVertex),
                             reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.handIndices);
    // Six indices a quad; the null pointer is offset 0 in the bound index buffer.
    gl.glDrawElements(GL_TRIANGLES, GLsizei(s.active) * 6, GL_UNSIGNED_SHORT, nullptr);
    gl.glFinish();
    // The device did not see the state set above, so it must not rely on what it remembers when
    // EngineFrame or a readback follows.
    device.InvalidateState();
}

/// The target's pixels that are not the background.
size_t SpritePixels(SpriteScene& s)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, pixels.data());
    RenderTexture::SetActive(s.target, 0, -1, 0);
    if (!s.fixture.device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0))
        forwardbench::Fail(s.fixture, "the frame could not be read back");
    size_t lit = 0;
    // The background is about 26 in red and green. The darkest sprite quarter has red 40 and green
    // 90, so it still counts, while a small rounding of the background does not.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 35 || pixels[i + 1] > 45;
    return lit;
}

/// Both loops draw the same sprites at the same frame: some covered area, the same within 5 % (edge texels
/// round differently).
void CheckSameFrames(SpriteScene& s, int count)
{
    UseSprites(s, count);
    // Kept so the hand loop can be set back to it; each loop adds one and both then draw frame +
    // 1.
    const int frame = s.frame;
    EngineFrame(s);
    const size_t engine = SpritePixels(s);
    s.frame = frame;
    HandFrame(s);
    const size_t hand = SpritePixels(s);
    // Two empty frames would agree, so zero fails by itself. The larger count comes first in the
    // subtraction because size_t would wrap; with 400000 hand pixels a difference of up to 20000
    // passes.
    if (engine == 0 || hand == 0 || (engine > hand ? engine - hand : hand - engine) > hand / 20)
    {
        std::fprintf(stderr, "sprite pixels: engine %zu, hand %zu\n", engine, hand);
        forwardbench::Fail(s.fixture, "the camera and the hand loop draw different frames");
    }
}

// Takes the loop to time as a function, so both benchmarks get the same sprite count, check and
// warm-up, all done before timing starts.
void Run(benchmark::State& state, void (*frame)(SpriteScene&))
{
    SpriteScene& s = GetScene();
    const int count = int(state.range(0));
    CheckSameFrames(s, count);
    frame(s); // warm
    for (auto _ : state)
        frame(s);
    state.counters["sprites"] = double(count);
}

void BM_SpritesThroughCamera(benchmark::State& state)
{
    Run(state, EngineFrame);
}
// Wall time: the frame ends when the GL has drawn it.
BENCHMARK(BM_SpritesThroughCamera)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpritesByHandGL(benchmark::State& state)
{
    Run(state, HandFrame);
}
BENCHMARK(BM_SpritesByHandGL)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
