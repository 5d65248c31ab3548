// A frame of 500 sprites drawn with the built-in lit sprite shader under a directional main light and eight
// point lights, with a pixel-light budget of two: every sprite draws its base pass (the sun, four vertex
// lights and the ambient with the last two lights folded into it) and two additive passes, through the
// render object lists, the lights' blocks and the forward loop. Beside it a hand-written GL loop of the same
// programs (the shader's own GLSL variants), binds, uniform uploads and draws, with every value worked out
// before the frame; both draw the same frame (checked once). Each frame ends in glFinish and is timed on the
// wall clock; a counted frame reports the GL calls per sprite.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
using namespace forwardbench;

// Times one lit scene drawn two ways, through the engine's forward loop and through plain GL
// calls, so that the two rows can be set against each other. GetFixture builds the scene once and
// both benchmarks share it: sprites, lights, cull results, and the hand loop's programs and
// uniform values. The forward path goes from the cull results through the render object lists to
// the opaque pass. The hand path reads values that WorkOutHandValues derives from those same cull
// results, so settings, renderers and lights must be in place before it runs. CheckSameLitFrames
// compares the two frames before either is timed.
constexpr int kSprites = 500;
// The grid has to hold exactly kSprites cells, 25 * 20 = 500. PlaceOf spreads the places over
// these columns and rows, so a change to one count needs the others changed with it.
constexpr int kColumns = 25;
constexpr int kRows = 20;
// With the sun these make nine ranked lights. One main light, two additive ones and four vertex
// lights leave 9 - 1 - 2 - 4 = 2 for the ambient, and WorkOutHandValues calls Fail if the first
// three counts come out differently.
constexpr int kPointLights = 8;
constexpr int kPixelLights = 2;

struct Fixture;

/// A sprite of the lit material drawing the fixture's shared quad at its place.
class LitQuad : public BaseRenderer
{
public:
    LitQuad(Fixture& fixture, InstanceID material) : BaseRenderer(kRendererIntermediate), m_Fixture(fixture), m_Material(material) {}
    bool IsBatchable() const override { return true; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    void Render(int, const VertexChannelMap& channels) override;

private:
    // Refers back to the fixture that owns this sprite. It stays valid because GetFixture never
    // deletes the fixture.
    Fixture& m_Fixture;
    InstanceID m_Material;
};

/// What the hand loop uploads for one sprite: its matrices (the device's projection of the target, which
/// flips it, times its place), its ambient's seven vectors.
struct HandSprite
{
    Matrix4x4f world, mvp;
    // Entries 0 to 2 hold the constant and linear terms of red, green and blue, 3 to 5 their
    // quadratic terms, and 6 the last quadratic term of all three channels. LinkVariant looks up
    // the locations in this same order.
    Vector4f sh[7];
};

/// A hand program's uniform locations.
struct HandProgram
{
    GLuint name = 0;
    // A location of -1 means that the linked variant has no such active uniform, and GL ignores an
    // upload to it. That lets one struct serve both the base and the additive program.
    GLint mvp = -1, objectToWorld = -1, color = -1, mainTex = -1, lightPos = -1, lightColor = -1, lightMatrix = -1;
    GLint sh[7] = {-1, -1, -1, -1, -1, -1, -1};
    GLint posX = -1, posY = -1, posZ = -1, atten = -1, vertexColor[4] = {-1, -1, -1, -1};
};

struct Fixture : ForwardFixture
{
    Shader* litShader = nullptr;
    Quarn::Material* lit = nullptr;
    std::vector<std::unique_ptr<LitQuad>> sprites;
    // Index 0 is the sun and 1 to 8 are the point lights. The ActiveLight records hold plain
    // pointers to these blocks, so the blocks must live as long as the cull results.
    std::vector<SharedLightData*> lightData;
    // The hand loop's programs and values.
    HandProgram base, add;
    std::vector<HandSprite> hand;
    // The four vertex lights are stored by component, not by light: vertexX holds the x of lights
    // 0 to 3, vertexY their y, and so on, to match uniforms that carry one axis per vector.
    Vector4f sunDirection, sunColor, vertexX, vertexY, vertexZ, vertexAtten, vertexColor[4];
    Vector4f addPosition[kPixelLights], addColor[kPixelLights];
    Matrix4x4f addMatrix[kPixelLights];
    ColorRGBA tint{1, 1, 1, 1};
};

// Defined after Fixture because passing m_Fixture to DrawQuad needs the complete type. The
// material index is ignored, as GetMaterialCount is 1.
void LitQuad::Render(int, const VertexChannelMap& channels)
{
    DrawQuad(m_Fixture, channels);
}

// Centres sprite i in its grid cell, within the -1 to 1 range on both axes. Sprite 0 lands at
// (-0.96, -0.95) and sprite 499, in column 24 and row 19, at (0.96, 0.95).
Matrix4x4f PlaceOf(int i)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f{(float(i % kColumns) + 0.5f) * 2.0f / kColumns - 1.0f,
                                (float(i / kColumns) + 0.5f) * 2.0f / kRows - 1.0f, 0});
    return world;
}

/// The lit shader's GLSL ES 3.00 variant of the pass whose light mode is `mode`, with `keyword` (none: the
/// plain one), split into its two stages.
void ShaderVariant(const Fixture& f, const std::string& text, const char* mode, const char* keyword, std::string& vertex,
                   std::string& fragment)
{
    // Starting at the light mode tag passes over the programs of passes earlier in the text. If
    // the tag is missing, at is npos, the next find returns npos as well, and the function ends in
    // Fail.
    size_t at = text.find(std::string("\"LightMode\" = \"") + mode + "\"");
    const std::string head = "SubProgram \"gles3 \" {";
    for (at = text.find(head, at); at != std::string::npos; at = text.find(head, at + 1))
    {
        const size_t code = text.find("\"#ifdef VERTEX", at);
        // The stretch between the SubProgram head and the opening quote of the source names the
        // keywords. Searching only there keeps a word inside the GLSL from counting as a keyword.
        const std::string preamble = text.substr(at, code - at);
        const bool hasKeyword = preamble.find("Keywords") != std::string::npos;
        // With a null keyword the first program without a Keywords entry is taken. Otherwise the
        // name must appear with its quotes, so asking for POINT does not match a longer name that
        // merely starts with it.
        if ((keyword == nullptr && !hasKeyword) ||
            (keyword != nullptr && preamble.find(std::string("\"") + keyword + "\"") != std::string::npos))
        {
            // The source is one quoted string: code + 1 skips the opening quote, and a quote
            // directly before a line break ends it.
            const size_t end = text.find("\"\n", code + 1);
            const std::string program = text.substr(code + 1, end - code - 1);
            const size_t split = program.find("#ifdef FRAGMENT\n");
            const std::string vertexPart = program.substr(0, split);
            // The stage's own #ifdef line and closing #endif are cut off, because each stage is
            // compiled by itself. Searching for the #endif from the back finds the outermost one,
            // so conditionals nested in the GLSL stay whole.
            vertex = vertexPart.substr(std::string("#ifdef VERTEX\n").size(),
                                       vertexPart.rfind("#endif") - std::string("#ifdef VERTEX\n").size());
            const std::string fragmentPart = program.substr(split + std::string("#ifdef FRAGMENT\n").size());
            fragment = fragmentPart.substr(0, fragmentPart.rfind("#endif"));
            return;
        }
    }
    Fail(f, "the lit shader's variant was not found");
}

HandProgram LinkVariant(Fixture& f, const std::string& text, const char* mode, const char* keyword)
{
    std::string vertex, fragment;
    ShaderVariant(f, text, mode, keyword, vertex, fragment);
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    HandProgram p;
    // The attribute locations are fixed at 0, 1 and 2 for both programs. BindQuadStreams sets up
    // those same numbers, so one binding of the quad serves the base and the additive passes.
    p.name = LinkHandProgram(gl, vertex.c_str(), fragment.c_str(),
                             {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesMultiTexCoord0"}});
    const auto at = [&](const char* name) { return gl.glGetUniformLocation(p.name, name); };
    p.mvp = at("glstate_matrix_mvp");
    p.objectToWorld = at("_Object2World");
    p.color = at("_Color");
    p.mainTex = at("_MainTex");
    p.lightPos = at("_WorldSpaceLightPos0");
    p.lightColor = at("_LightColor0");
    p.lightMatrix = at("_LightMatrix0");
    const char* sh[7] = {"quarn_SHAr", "quarn_SHAg", "quarn_SHAb", "quarn_SHBr", "quarn_SHBg", "quarn_SHBb", "quarn_SHC"};
    for (int i = 0; i < 7; ++i)
        p.sh[i] = at(sh[i]);
    p.posX = at("quarn_4LightPosX0");
    p.posY = at("quarn_4LightPosY0");
    p.posZ = at("quarn_4LightPosZ0");
    p.atten = at("quarn_4LightAtten0");
    const char* colours[4] = {"quarn_LightColor0", "quarn_LightColor1", "quarn_LightColor2", "quarn_LightColor3"};
    for (int i = 0; i < 4; ++i)
        p.vertexColor[i] = at(colours[i]);
    return p;
}

/// A light's shared block: a sun shining along +z, or a point light before the sprites.
SharedLightData* MakeLight(int32_t type, const Vector3f& position, const ColorRGBA& color, float range)
{
    SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
    // Reset goes first so that it cannot overwrite the values set below, and Precalc last so that
    // it sees all of them.
    data->Reset();
    data->m_Type = type;
    data->m_Color = color;
    data->m_Range = range;
    Matrix4x4f m;
    m.SetTranslate(position);
    data->SetTransformMatrices(m);
    data->Precalc();
    return data;
}

Vector4f AsVector(const ColorRGBA& c)
{
    return Vector4f{c.r, c.g, c.b, c.a};
}

/// The sun, then the eight point lights as the culling would list them, and every sprite's ranking: the sun
/// first, the point lights 1000 apart (no two near enough to blend).
void SetUpLights(Fixture& f)
{
    f.lightData.push_back(MakeLight(kLightDirectional, {0, 0, -1}, ColorRGBA{0.3f, 0.3f, 0.35f, 1}, 10.0f));
    const Vector3f places[kPointLights] = {{-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, -0.3f}, {0.5f, -0.5f, -0.3f},
                                           {-0.5f, 0.5f, -0.3f},  {0.0f, 0.7f, -0.3f}, {0.0f, -0.7f, -0.3f},
                                           {0.7f, 0.0f, -0.3f},   {-0.7f, 0.0f, -0.3f}};
    const ColorRGBA colours[kPointLights] = {{1, 0.2f, 0.2f, 1}, {0.2f, 1, 0.2f, 1}, {0.2f, 0.2f, 1, 1},
                                             {1, 1, 0.2f, 1},    {1, 0.2f, 1, 1},    {0.2f, 1, 1, 1},
                                             {0.6f, 0.6f, 0.6f, 1}, {1, 0.6f, 0.2f, 1}};
    for (int i = 0; i < kPointLights; ++i)
        f.lightData.push_back(MakeLight(kLightPoint, places[i], colours[i], 1.5f));
    ActiveLights& active = f.results.activeLights;
    for (size_t i = 0; i < f.lightData.size(); ++i)
    {
        const SharedLightData& data = *f.lightData[i];
        ActiveLight record;
        record.lightData = &data;
        record.type = data.m_Type;
        record.renderMode = 0;
        record.cullingMask = ~0u;
        record.position = data.GetWorldPosition();
        record.range = data.m_Range;
        // The rectangle is the whole view, so no light is limited to a part of the screen.
        // DrawLitByHand relies on this when it sets its scissor to the full target.
        record.screenRect = Rectf{0, 0, 1, 1};
        active.lights.push_back(record);
    }
    // The main light is expected at lights[0], so the sun has to be pushed before the point
    // lights. WorkOutHandValues checks that each block's main light is that record.
    active.hasMainLight = true;
    for (int s = 0; s < kSprites; ++s)
    {
        // Sprite s owns the pairs from its offset up to the next one. With nine pairs per sprite,
        // sprite 2 starts at 18.
        f.results.rendererLightOffsets.push_back(int32_t(f.results.rendererLightPairs.size()));
        for (int i = 0; i <= kPointLights; ++i)
            f.results.rendererLightPairs.push_back(RendererLightPair{i, float(9000 - 1000 * i)});
    }
    // One closing offset, 500 * 9 = 4500, gives the last sprite's range an end as well.
    f.results.rendererLightOffsets.push_back(int32_t(f.results.rendererLightPairs.size()));
}

/// What the hand loop uploads, from the same light set-up the forward loop runs: each sprite's ambient with
/// the folded lights, the sun, the four vertex lights and the two pixel lights.
void WorkOutHandValues(Fixture& f)
{
    const RenderSettings* settings = GetRenderSettings();
    const SphericalHarmonicsL2 ambient = settings != nullptr ? settings->GetAmbientProbe() : SphericalHarmonicsL2{};
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    // The target is bound before the projection is read, because the matrix wanted is the one the
    // device uses for this target.
    BindTarget(f);
    const Matrix4x4f projection = f.device->GetDeviceProjectionMatrix();
    f.hand.resize(kSprites);
    for (int s = 0; s < kSprites; ++s)
    {
        const VisibleRenderer& visible = f.results.visibleRenderers[size_t(s)];
        ForwardRendererData data;
        data.renderer = visible.renderer;
        data.worldBounds = visible.worldBounds;
        // The buffer is reused for each sprite and the block below lies inside it, so whatever the
        // hand loop needs later is copied out before the next turn.
        buffer.clear();
        const int32_t first = f.results.rendererLightOffsets[size_t(s)];
        const size_t at = BuildForwardLightBlock(buffer, f.results.rendererLightPairs.data() + first, kPointLights + 1,
                                                 f.results.activeLights, data, 0, kPixelLights, ambient);
        const ForwardLightBlock& block = GetForwardLightBlock(buffer, at);
        // The hand loop is written for exactly this split of lights. Any other split would make it
        // draw a different frame, so the set-up ends here instead of timing unequal work.
        if (block.mainLight != &f.results.activeLights.lights[0] || block.addLightCount != kPixelLights ||
            block.vertexLightCount != 4)
            Fail(f, "the sprites are not lit as the benchmark means");
        HandSprite& sprite = f.hand[size_t(s)];
        sprite.world = visible.worldMatrix;
        MultiplyMatrices4x4(projection, visible.worldMatrix, sprite.mvp);
        for (int colour = 0; colour < 3; ++colour)
        {
            // Each colour has nine consecutive coefficients, so green starts at 9 and blue at 18.
            // The ninth of each, at 8, 17 and 26, goes into the shared last vector.
            const float* c = block.sh.m_Coefficients + colour * 9;
            // Coefficient 6 belongs to a term of the form 3z² - 1, which is split in two: the -1
            // part is folded into the constant here and the factor 3 goes into the quadratic
            // vector. A value of 0.2 takes 0.2 off the constant and gives 0.6 there.
            sprite.sh[colour] = Vector4f{c[3], c[1], c[2], c[0] - c[6]};
            sprite.sh[3 + colour] = Vector4f{c[4], c[5], 3.0f * c[6], c[7]};
        }
        sprite.sh[6] = Vector4f{block.sh.m_Coefficients[8], block.sh.m_Coefficients[17], block.sh.m_Coefficients[26], 1.0f};
        // The sprites share one light ranking, so the light values are taken from the first sprite
        // alone. Just the ambient and the matrices are kept per sprite.
        if (s > 0)
            continue;
        const SharedLightData& sun = *block.mainLight->lightData;
        const Vector3f forward = sun.GetForward();
        // The vector points towards the sun, against its forward axis: light shining along +z
        // gives (0, 0, -1). The w of 0 marks a direction, while the point lights below carry a
        // position with w = 1.
        f.sunDirection = Vector4f{-forward.x, -forward.y, -forward.z, 0.0f};
        f.sunColor = AsVector(GetLightShaderColor(sun));
        // These pointers treat each Vector4f as an array of four floats. A light at (0, 0.7, -0.3)
        // in slot 2 writes 0, 0.7 and -0.3 to the third component of vertexX, vertexY and vertexZ.
        float* xs = &f.vertexX.x;
        float* ys = &f.vertexY.x;
        float* zs = &f.vertexZ.x;
        float* as = &f.vertexAtten.x;
        for (int v = 0; v < 4; ++v)
        {
            const SharedLightData& light = *block.GetVertexLights()[v]->lightData;
            const Vector3f p = light.GetWorldPosition();
            xs[v] = p.x, ys[v] = p.y, zs[v] = p.z;
            // The falloff factor shrinks with the square of the range: a range of 1.5 gives 25 /
            // 2.25, about 11.1.
            as[v] = 25.0f / (light.m_Range * light.m_Range);
            f.vertexColor[v] = AsVector(GetLightShaderColor(light));
        }
        for (int a = 0; a < kPixelLights; ++a)
        {
            const SharedLightData& light = *block.GetLights()[a]->lightData;
            const Vector3f p = light.GetWorldPosition();
            f.addPosition[a] = Vector4f{p.x, p.y, p.z, 1.0f};
            f.addColor[a] = AsVector(GetLightShaderColor(light));
            Matrix4x4f scale;
            // Dividing by the range after the move into the light's space makes the edge of the
            // light lie at length 1. With a range of 1.5, a point 0.75 away from the light maps to
            // length 0.5.
            scale.SetScale(Vector3f{1.0f, 1.0f, 1.0f} / light.m_Range);
            MultiplyMatrices4x4(scale, light.m_WorldToLocal, f.addMatrix[a]);
        }
    }
}

Fixture& GetFixture()
{
    // The static initialiser runs once, on the first call, and the fixture is never deleted, so
    // references handed out to sprites and benchmarks stay valid until the process ends.
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        StartForwardFixture(*f, "LitSpriteFrameBench", [f] {
            f->litShader =
                dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Lit.shader"));
        });
        if (f->litShader == nullptr || !f->litShader->IsSupported())
            Fail(*f, "the built-in lit sprite shader does not draw on this device");
        f->lit = Quarn::Material::CreateMaterial(f->litShader, 0);
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        f->lit->SetTexture(mainTexture, f->white);
        // The timed frame renders just opaqueObjects, so the material needs a queue that sorts the
        // sprites into that list.
        f->lit->SetCustomRenderQueue(2000);

        // Two pixel lights, and a flat ambient of its own.
        QualitySettings* quality = GetQualitySettingsPtr();
        // An existing quality manager is kept and adjusted; one is created only when the slot is
        // empty. Its pixel light count must equal the kPixelLights that WorkOutHandValues passes,
        // or the two loops would split the lights differently.
        if (quality == nullptr)
        {
            quality = static_cast<QualitySettings*>(
                Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            quality->Reset();
            SetManagerInSlot(kQualitySettingsSlot, quality);
        }
        quality->GetCurrent().pixelLightCount = kPixelLights;
        auto* settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        const ColorRGBA sky{0.1f, 0.1f, 0.12f, 1};
        // Three equal colours make the ambient the same from all directions. The settings must be
        // in their slot before WorkOutHandValues, which reads the ambient probe through
        // GetRenderSettings.
        settings->SetAmbient(3, sky, sky, sky);
        SetManagerInSlot(kRenderSettingsSlot, settings);
        settings->ApplySettings();

        f->sprites.reserve(kSprites);
        for (int i = 0; i < kSprites; ++i)
            f->sprites.push_back(std::make_unique<LitQuad>(*f, f->lit->GetInstanceID()));
        // Renderers are added in index order, so visible renderer i, light offset i and hand entry
        // i all mean the same sprite.
        for (int i = 0; i < kSprites; ++i)
            AddVisibleRenderer(*f, f->sprites[size_t(i)].get(), PlaceOf(i));
        SetUpLights(*f);

        // The shared quad, 4 x 4 pixels.
        MakeQuad(*f, 4.0f / kTargetSize);

        // The shader text is read from the source tree at run time. If the file cannot be opened
        // the text stays empty, and LinkVariant ends in the failure for a variant that was not
        // found.
        std::ifstream file(std::string(QUARN_SOURCE_ROOT) + "/Runtime/Shaders/Core/BuiltinShaders/Sprites-Lit.shader");
        std::stringstream text;
        text << file.rdbuf();
        f->base = LinkVariant(*f, text.str(), "ForwardBase", "VERTEXLIGHT_ON");
        f->add = LinkVariant(*f, text.str(), "ForwardAdd", "POINT");
        // This comes last because it needs the visible renderers, the light ranking, the ambient
        // and the device's target.
        WorkOutHandValues(*f);
        return f;
    }();
    return *s_Fixture;
}

void DrawLitThroughForwardLoop(ForwardFixture& base)
{
    // The cast is valid only for the object from GetFixture. The parameter has the base type
    // because RunTimed and CheckFramesAlike are handed this function.
    Fixture& f = static_cast<Fixture&>(base);
    f.loop->cullResults = &f.results;
    BuildRenderObjectLists(*f.loop, f.results);
    RenderForwardObjects(*f.loop, f.loop->opaqueObjects, true, 1, false, false);
    f.loop->cullResults = nullptr;
    // The queued work is submitted before glFinish, since glFinish can wait only for commands that
    // have already reached GL.
    f.device->GetDispatch().Submit(0);
    f.device->GetDispatch().gl.glFinish();
}

void BindQuadStreams(const Fixture& f, const GLEntryPoints& gl)
{
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.handVertices);
    // Each attribute pointer remembers the array buffer bound at the time of the call, so the
    // vertex buffer has to be bound first. The pointer arguments are byte offsets into that
    // buffer.
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, f.handStride, nullptr);
    gl.glEnableVertexAttribArray(1);
    // Colours are four bytes normalised to 0 to 1, so 255 arrives in the shader as 1.0.
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, f.handStride, reinterpret_cast<const void*>(f.handColorOffset));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, f.handStride, reinterpret_cast<const void*>(f.handUVOffset));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.handIndices);
}

/// The same frame by hand: the base pass of every sprite (its ambient and place per draw), then each sprite's
/// two additive passes (the light's position, colour and matrix per draw, inside the light's scissor).
void DrawLitByHand(ForwardFixture& base)
{
    Fixture& f = static_cast<Fixture&>(base);
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.device->BeforeDrawCall();
    gl.glDisable(GL_CULL_FACE);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    // The base pass expects colour already multiplied by alpha, so the source factor is one.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(f.device->GetNativeTexturePointer(f.white->GetTextureID())));
    BindQuadStreams(f, gl);

    const HandProgram& b = f.base;
    gl.glUseProgram(b.name);
    // Uniform values stay with a program between draws. The tint, the sun and the vertex lights
    // are equal for all sprites and are uploaded once here, before the loop.
    gl.glUniform1i(b.mainTex, 0);
    gl.glUniform4fv(b.color, 1, &f.tint.r);
    gl.glUniform4fv(b.lightPos, 1, &f.sunDirection.x);
    gl.glUniform4fv(b.lightColor, 1, &f.sunColor.x);
    gl.glUniform4fv(b.posX, 1, &f.vertexX.x);
    gl.glUniform4fv(b.posY, 1, &f.vertexY.x);
    gl.glUniform4fv(b.posZ, 1, &f.vertexZ.x);
    gl.glUniform4fv(b.atten, 1, &f.vertexAtten.x);
    for (int v = 0; v < 4; ++v)
        gl.glUniform4fv(b.vertexColor[v], 1, &f.vertexColor[v].x);
    // Each sprite costs ten calls here: seven ambient vectors, two matrices and the draw.
    for (const HandSprite& sprite : f.hand)
    {
        for (int i = 0; i < 7; ++i)
            gl.glUniform4fv(b.sh[i], 1, &sprite.sh[i].x);
        gl.glUniformMatrix4fv(b.mvp, 1, GL_FALSE, sprite.mvp.m_Data);
        gl.glUniformMatrix4fv(b.objectToWorld, 1, GL_FALSE, sprite.world.m_Data);
        gl.glDrawElements(GL_TRIANGLES, f.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    const HandProgram& a = f.add;
    // The additive passes just sum onto the target. They must follow the base pass, whose blend
    // scales what is already there by one minus its alpha and would dim or erase light added
    // earlier.
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    gl.glUseProgram(a.name);
    gl.glUniform1i(a.mainTex, 0);
    gl.glUniform4fv(a.color, 1, &f.tint.r);
    // Each additive draw takes nine calls: five uploads, three for the scissor and the draw. Two
    // of them with the base pass's ten make 28 calls and three draws per sprite, or 1500 draws per
    // frame.
    for (const HandSprite& sprite : f.hand)
        for (int light = 0; light < kPixelLights; ++light)
        {
            gl.glUniform4fv(a.lightPos, 1, &f.addPosition[light].x);
            gl.glUniform4fv(a.lightColor, 1, &f.addColor[light].x);
            gl.glUniformMatrix4fv(a.lightMatrix, 1, GL_FALSE, f.addMatrix[light].m_Data);
            gl.glUniformMatrix4fv(a.mvp, 1, GL_FALSE, sprite.mvp.m_Data);
            gl.glUniformMatrix4fv(a.objectToWorld, 1, GL_FALSE, sprite.world.m_Data);
            // The scissor covers the full target and cuts nothing off; it is set and cleared per
            // draw to make the same kind of calls as a light's scissor in the forward loop.
            gl.glEnable(GL_SCISSOR_TEST);
            gl.glScissor(0, 0, kTargetSize, kTargetSize);
            gl.glDrawElements(GL_TRIANGLES, f.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
            gl.glDisable(GL_SCISSOR_TEST);
        }
    gl.glFinish();
    // The raw calls above changed the program, buffers, blend and depth state without the device
    // knowing. Its record of the GL state must be dropped before the forward loop draws again.
    f.device->InvalidateState();
}

/// Both loops light every sprite alike: the same pixels within one step per channel (the GPU's rounding),
/// and more lit than the ambient and the sun alone.
void CheckSameLitFrames(Fixture& f)
{
    static bool s_Checked = false;
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count, and both benchmarks come through here. The flag keeps the comparison to one
    // run per process.
    if (s_Checked)
        return;
    s_Checked = true;
    // The last argument is the pixel area of the sprites: 500 quads of 4 x 4 pixels make 8000.
    CheckFramesAlike(f, DrawLitThroughForwardLoop, DrawLitByHand, 1, size_t(kSprites) * 16);
}

void BM_LitSprites_ForwardLoop(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameLitFrames(f);
    RunTimed(state, f, DrawLitThroughForwardLoop);
}

void BM_LitSprites_ByHand(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameLitFrames(f);
    RunTimed(state, f, DrawLitByHand);
}

// Real time is used because much of a frame may be spent waiting in glFinish, which CPU time would
// not show.
BENCHMARK(BM_LitSprites_ForwardLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LitSprites_ByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
