// The forward light set-up of one renderer: which ranked lights become the main, additional and vertex lights
// or fold into the ambient, the blends at the pixel and vertex borders, the per-renderer light lists' ranking,
// and the built-in values one light's upload writes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Forward/ForwardLoopLights.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Probes/RendererLightProbes.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// Can be constructed directly, as a fixture member or a local, so a test gets a bare renderer with
// no game object or component set-up behind it.
class ForwardTestRenderer : public BaseRenderer
{
public:
    ForwardTestRenderer() : BaseRenderer(kRendererIntermediate) {}
};

// The cookie and position have defaults, so a spec can be as short as a type and a render mode;
// the member order matters because the tests use brace initialisation.
struct LightSpec
{
    int32_t type;
    // 0 is auto, 1 important and 2 not per pixel. The mode shifts the importance by 0, +1000 or
    // -1000, which is why an important light of strength 10 appears in the cases as 1010.
    int32_t renderMode;
    bool cookie = false;
    Vector3f position{0, 0, 0};
};

/// A camera's render loop over `results` with one render object of `shader` that draws the first visible
/// renderer; the camera goes with it.
struct OneObjectLoop
{
    // Owned here and destroyed in the destructor. It stays null when creation fails, and then the
    // loop is null and the object list empty, so tests assert on it before they touch the loop.
    Quarn::GameObject* cameraObject = nullptr;
    std::unique_ptr<RenderLoop> loop;
    dynamic_array<RenderObjectData> objects{kMemTempAlloc};
    dynamic_array<ForwardPassEntry> entries{kMemTempAlloc};

    // Needs at least one visible renderer in the results and a list that no longer grows, because
    // the render object keeps the address of the first element. Tests therefore fill the results
    // completely before they construct this.
    OneObjectLoop(CullResults& results, Shader* shader)
    {
        cameraObject = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        if (cameraObject == nullptr)
            return;
        // Components keep the order of the names given at creation, so index 0 is the transform
        // and index 1 the camera.
        loop = std::make_unique<RenderLoop>(*dynamic_cast<Camera*>(&cameraObject->GetComponentAtIndex(1)));
        // Held by pointer, not copied: the results must outlive the loop's use, and a change a
        // test makes to them later is seen by the next queueing call.
        loop->cullResults = &results;
        RenderObjectData object;
        object.shader = shader;
        object.node = &results.visibleRenderers[0];
        objects.push_back(object);
    }
    ~OneObjectLoop()
    {
        if (cameraObject != nullptr)
            DestroyGameObjectImmediate(cameraObject);
    }
};

// Each test goes through the same steps: MakeLights fills m_Lights, then either Build turns a
// ranking into a light block or a set-up call uploads to the device, and Listed or Builtin reads
// the outcome back. Blocks point into the light array, so the lights must stay in place for as
// long as a block is examined.
class ForwardLightSetup : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        // The null device becomes the current one, so uploads made by the code under test land in
        // m_Device, where Builtin can read them.
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the light blocks go while the object system is still
        // running, and the device pointer is cleared before the fixture that holds it is
        // destroyed.
        m_Lights.Release();
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }

    /// Active lights of the given kinds, each with its own white light block of range 10; the first is the
    /// main directional light when `hasMain`.
    void MakeLights(const std::vector<LightSpec>& specs, bool hasMain)
    {
        // Drops the previous set first, so a test can call this once per case. Blocks built from
        // the earlier lights must not be read afterwards.
        m_Lights.Release();
        for (const LightSpec& wanted : specs)
        {
            SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
            data->Reset();
            data->m_Type = wanted.type;
            data->m_RenderMode = wanted.renderMode;
            data->m_HasCookie = wanted.cookie;
            // A translation without rotation: the light's forward axis stays +z, which the upload
            // test relies on when it expects a direction of z = -1 towards the sun.
            Matrix4x4f m;
            m.SetTranslate(wanted.position);
            data->SetTransformMatrices(m);
            data->Precalc();
            ActiveLight record;
            record.lightData = data;
            // The record takes a reference to the light block besides the plain data pointer; this
            // reference is what Release gives up later.
            record.lightReference = data;
            // The record carries its own copies of type, mode, cookie, position and range next to
            // those in the light block. Both must be filled alike, or ranking and upload would
            // work from different lights.
            record.type = wanted.type;
            record.renderMode = wanted.renderMode;
            record.hasCookie = wanted.cookie;
            // All bits set, so no layer keeps a light off the renderer.
            record.cullingMask = ~0u;
            record.position = wanted.position;
            record.range = data->m_Range;
            m_Lights.lights.push_back(record);
        }
        // Only a flag is stored: it refers to the light at index 0, so the order of the specs
        // decides which light it means.
        m_Lights.hasMainLight = hasMain;
    }
    /// The block for the lights ranked in list order with the given importances.
    const ForwardLightBlock& Build(const std::vector<float>& importances, int32_t maxPixelLights, uint8_t flags = 0)
    {
        // Importance i belongs to light i and the pairs are passed on unsorted, so callers must
        // give the importances in descending order.
        std::vector<RendererLightPair> ranked;
        for (size_t i = 0; i < importances.size(); ++i)
            ranked.push_back({int32_t(i), importances[i]});
        ForwardRendererData data;
        data.renderer = &m_Renderer;
        data.worldBounds = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
        // The buffer is reused, so a block reference returned by an earlier call is no longer
        // valid after this one.
        m_Buffer.clear();
        // The builder appends to a growing byte buffer and returns an offset, not a pointer; the
        // offset is turned into a reference once the block is complete.
        const size_t at = BuildForwardLightBlock(m_Buffer, ranked.data(), int32_t(ranked.size()), m_Lights, data,
                                                 flags, maxPixelLights, SphericalHarmonicsL2{});
        return GetForwardLightBlock(m_Buffer, at);
    }
    /// The block's light list as active-light indices.
    std::vector<int> Listed(const ForwardLightBlock& block) const
    {
        // Additive lights come first in the list and vertex lights follow directly, so one loop
        // over the sum of both counts reads them all. An index can occur twice, when a light at
        // the border is in both parts.
        std::vector<int> indices;
        // The block stores pointers into m_Lights.lights, so subtracting the array's start gives
        // the index. That holds only while the array has not been refilled or reallocated.
        for (int32_t i = 0; i < block.addLightCount + block.vertexLightCount; ++i)
            indices.push_back(int(block.GetLights()[i] - m_Lights.lights.data()));
        return indices;
    }
    // Reads from the device's store, where a value stays until it is overwritten. A zero after a
    // lit upload therefore proves that the later call wrote the slot and did not merely skip it.
    Vector4f Builtin(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().vectors[index];
    }

    /// A shader of one sub-shader whose passes have the light modes `modes` (the shader system up until
    /// ReleasePassesShader).
    Shader* MakePassesShader(std::initializer_list<const char*> modes)
    {
        // Must come first: the tags created below are registered in the shader system.
        InitShaderSystem();
        m_Runtime = QUARN_NEW(Lumenkit::RuntimeShader, kMemShader)();
        auto* sub = QUARN_NEW(Lumenkit::SubShader, kMemShader)();
        for (const char* mode : modes)
        {
            auto* pass = QUARN_NEW(Lumenkit::Pass, kMemShader)();
            pass->tags[GetOrCreateShaderTag("LightMode")] = GetOrCreateShaderTag(mode);
            // Turns the tag into the pass's light mode, so it has to follow the tag assignment.
            pass->ResolveLightMode();
            sub->AddPass(pass);
        }
        m_Runtime->AddSubShader(sub);
        // Runs after all sub-shaders are added. The choice of a sub-shader per render path is
        // available from here on, and a test reads it straight from m_Runtime.
        m_Runtime->PostLoad();
        m_PreviousDefault = GetDefaultRuntimeShader();
        // UseDefaultRuntimeShader below picks up whatever is the default at that moment, so this
        // form is installed for it and the previous one kept for ReleasePassesShader.
        SetDefaultRuntimeShader(m_Runtime);
        auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (shader != nullptr)
            shader->UseDefaultRuntimeShader();
        return shader;
    }
    void ReleasePassesShader(Shader* shader)
    {
        // The shader has to go while m_Runtime is still the default. A shader frees a runtime form
        // that is not the default as its own, so restoring the default first would have m_Runtime
        // freed here and again two lines down.
        DestroyObjectWithChecks(shader, true);
        SetDefaultRuntimeShader(m_PreviousDefault);
        QuarnDelete(m_Runtime, kMemShader);
        CleanupShaderSystem();
    }

    NullGfxDevice m_Device;
    ForwardTestRenderer m_Renderer;
    // Owned by the fixture, not by the shader that uses it: a test that calls MakePassesShader
    // must end with ReleasePassesShader.
    Lumenkit::RuntimeShader* m_Runtime = nullptr;
    Lumenkit::RuntimeShader* m_PreviousDefault = nullptr;
    ActiveLights m_Lights;
    // Raw storage of the light blocks. A reference into it lasts until the next clear or append.
    dynamic_array<uint8_t> m_Buffer{kMemTempAlloc};
};

// In the first case light 1 is the last of two pixel lights and also the first vertex light, hence
// 0, 1, 1, 2. Its blend is its lead over the next light against the range from the light before:
// 0.5 / 2.501, about 0.2. In the third case the same formula would give 5 / 1005, about 0.005, and
// nearly switch the auto light off; the important neighbour prevents that and the blend stays 1.
TEST_F(ForwardLightSetup, PixelLightsVertexLightsAndTheAmbientShareTheRankedLightsWithBlendsAtTheBorders)
{
    const LightSpec point{kLightPoint, 0};
    const LightSpec important{kLightPoint, 1};
    const struct
    {
        const char* what;
        std::vector<LightSpec> lights;
        std::vector<float> importances;
        int32_t maxPixelLights;
        int32_t addCount, vertexCount;
        std::vector<int> listed;
        float addBlend;
    } cases[] = {
        {"the border light fades into the first vertex light", {point, point, point}, {12.0f, 10.0f, 9.5f}, 2, 2, 2,
         {0, 1, 1, 2}, (10.0f - 9.5f) / (12.0f - 9.5f + 0.001f)},
        {"a border at the first light has no blend", {point, point, point}, {10.0f, 9.5f, 2.0f}, 1, 1, 2, {0, 1, 2}, 1.0f},
        {"an important light beside an auto one is never blended", {important, point, point},
         {1010.0f, 10.0f, 5.0f}, 2, 2, 1, {0, 1, 2}, 1.0f},
        {"past four vertex lights a point light folds into the ambient", {point, point, point, point, point},
         {5.0f, 4.0f, 3.0f, 2.0f, 1.0f}, 0, 0, 4, {0, 1, 2, 3}, 1.0f},
        {"no additive pass: important lights become vertex lights", {important, point}, {1010.0f, 10.0f}, 2, 0, 2,
         {0, 1}, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeLights(c.lights, false);
        // Picks out the last case alone: it expects no additive lights despite a budget of 2. The
        // case before it also expects none, but because its budget is 0, so it needs no flag.
        const bool noAdd = c.addCount == 0 && c.maxPixelLights == 2;
        const ForwardLightBlock& block = Build(c.importances, c.maxPixelLights, noAdd ? kForwardNoAdditivePass : 0);
        EXPECT_EQ(block.mainLight, nullptr);
        EXPECT_EQ(block.addLightCount, c.addCount);
        EXPECT_EQ(block.vertexLightCount, c.vertexCount);
        EXPECT_EQ(Listed(block), c.listed);
        EXPECT_FLOAT_EQ(block.lastAddLightBlend, c.addBlend);
        // At most four lights are kept as vertex lights, so folding starts once there are more
        // lights than the additive ones plus four. Five lights with no budget give 5 > 4 and fold
        // one; three lights with two additive give 3 > 6 and fold none.
        const bool folded = c.lights.size() > size_t(c.addCount) + 4;
        EXPECT_EQ(block.sh.m_Coefficients[0] != 0.0f, folded) << "the ambient holds only folded lights";
    }

    // Lightmapped: lights past the pixel budget are dropped, not folded or listed.
    MakeLights({point, point, point, point, point, point}, false);
    // Without the flag the same six lights would give one additive light, four vertex lights and
    // one folded into the ambient, so both zeros below depend on it.
    const ForwardLightBlock& lightmapped = Build({6, 5, 4, 3, 2, 1}, 1, kForwardLightmapped);
    EXPECT_EQ(lightmapped.addLightCount, 1);
    EXPECT_EQ(lightmapped.vertexLightCount, 0);
    EXPECT_EQ(lightmapped.sh.m_Coefficients[0], 0.0f);

    // The vertex-lit pass lists up to eight lights in rank order and nothing else.
    MakeLights(std::vector<LightSpec>(10, point), false);
    // The budget of 2 has no effect under this flag: the two strongest lights head the vertex list
    // instead of becoming additive.
    const ForwardLightBlock& vertexLit = Build({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 2, kForwardVertexLitPass);
    EXPECT_EQ(vertexLit.addLightCount, 0);
    EXPECT_EQ(vertexLit.vertexLightCount, 8);
    EXPECT_EQ(Listed(vertexLit), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// A renderer lit by the light probes (usage 1 where the probes have cells, without a baked or realtime
// lightmap) takes their blend where it stands in place of the scene's ambient, plus the lights folded in;
// any other keeps the ambient. Its walk starts from the cell its last lookup ended in.
TEST_F(ForwardLightSetup, ARendererLitByLightProbesTakesTheirBlendWhereItStandsForTheAmbient)
{
    const LightProbes probes = MakeCornerLightProbes();
    SphericalHarmonicsL2 ambient;
    // 7 differs from every result the probes give below (2.5, 1.6 and 0), so the first coefficient
    // alone tells which source was used.
    ambient.m_Coefficients[0] = 7.0f;
    // One point light far off: a vertex light, so nothing is folded in.
    MakeLights({{kLightPoint, 0, false, {50, 0, 0}}}, false);
    const RendererLightPair ranked{0, 1.0f};
    // The first flag says that the probes have cells to search; with the second there are none,
    // and a renderer of usage 1 falls back to the ambient.
    const uint8_t tetrahedra = kForwardProbeTetrahedra, coefficients = kForwardProbeCoefficients;
    const struct
    {
        const char* what;
        int32_t usage;
        // 0xFFFF in both stands for a renderer without any lightmap; an actual index in either one
        // is enough to keep the probes out.
        uint16_t baked, realtime;
        uint8_t flags;
        Vector3f centre;
        float red;
        // The cell stored on the renderer afterwards. -1 means that no lookup took place; 0 is the
        // tetrahedron and 1 the open cell below it.
        int32_t cell;
    } cases[] = {
        {"inside the tetrahedron", 1, 0xFFFF, 0xFFFF, tetrahedra, {0.25f, 0.25f, 0.25f}, 2.5f, 0},
        {"below the hull: the open cell", 1, 0xFFFF, 0xFFFF, tetrahedra, {0.2f, 0.2f, -2.0f}, 1.6f, 1},
        {"the probes have no cells", 1, 0xFFFF, 0xFFFF, coefficients, {0.25f, 0.25f, 0.25f}, 7.0f, -1},
        {"a baked lightmap", 1, 3, 0xFFFF, tetrahedra, {0.25f, 0.25f, 0.25f}, 7.0f, -1},
        {"a realtime lightmap", 1, 0xFFFE, 2, tetrahedra, {0.25f, 0.25f, 0.25f}, 7.0f, -1},
        {"probes off", 0, 0xFFFF, 0xFFFF, tetrahedra, {0.25f, 0.25f, 0.25f}, 7.0f, -1},
        {"probe volumes are not kept: no ambient at all", 2, 0xFFFF, 0xFFFF, coefficients, {0, 0, 0}, 0.0f, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh renderer per case, because the lookup stores its cell on the renderer and an
        // earlier case would otherwise show through in the -1 rows.
        ForwardTestRenderer renderer;
        renderer.SetLightProbeUsage(c.usage);
        renderer.SetLightmapIndex(c.baked);
        renderer.SetDynamicLightmapIndex(c.realtime);
        ForwardRendererData data;
        data.renderer = &renderer;
        // The probes are sampled at the centre of the bounds, so the box is tiny and placed
        // exactly at the position of the case.
        data.worldBounds = AABB{c.centre, {0.01f, 0.01f, 0.01f}};
        m_Buffer.clear();
        const size_t at = BuildForwardLightBlock(m_Buffer, &ranked, 1, m_Lights, data, c.flags, 0, ambient, &probes);
        const ForwardLightBlock& block = GetForwardLightBlock(m_Buffer, at);
        EXPECT_EQ(block.vertexLightCount, 1);
        EXPECT_NEAR(block.sh.m_Coefficients[0], c.red, 1e-5f);
        // With nine coefficients a channel, index 9 opens the next one. It stays zero in both
        // sources, so a value here would mean that channels were mixed up.
        EXPECT_EQ(block.sh.m_Coefficients[9], 0.0f);
        EXPECT_EQ(renderer.GetLightProbeCell(), c.cell);
    }

    // The next lookup walks on from the cell the renderer was left in: from the open cell back inside.
    ForwardTestRenderer moving;
    moving.SetLightProbeUsage(1);
    // Starts in the wrong cell on purpose: the position lies in cell 0, so the lookup has to cross
    // the face between the two and store the new cell.
    moving.SetLightProbeCell(1);
    SphericalHarmonicsL2 sh;
    ASSERT_TRUE(GetRendererLightProbeSH(moving, {0.25f, 0.25f, 0.25f}, &probes, 1.0f, sh));
    EXPECT_NEAR(sh.m_Coefficients[0], 2.5f, 1e-5f);
    EXPECT_EQ(moving.GetLightProbeCell(), 0);
    // A marker value no lookup here produces, to show that a failed call does not write its
    // output.
    sh.m_Coefficients[0] = -1.0f;
    EXPECT_FALSE(GetRendererLightProbeSH(moving, {0.25f, 0.25f, 0.25f}, nullptr, 1.0f, sh)) << "no probes";
    EXPECT_EQ(sh.m_Coefficients[0], -1.0f) << "left as it was";
}

// All cases have a budget of one pixel light, and the main light does not use it up: two plain
// suns give a main light and one additive light. In the second case the flag points at index 0,
// but the cookie disqualifies that light, so index 1 becomes main and the cookie light takes the
// budget. In the third the light of mode 2 is passed over as main and is not drawn additively
// either, although the budget is free.
TEST_F(ForwardLightSetup, TheMainLightIsTheFirstDirectionalLightWithoutACookie)
{
    const LightSpec sun{kLightDirectional, 0};
    const LightSpec cookieSun{kLightDirectional, 0, true};
    const LightSpec never{kLightDirectional, 2};
    const struct
    {
        const char* what;
        std::vector<LightSpec> lights;
        bool hasMain;
        int main;
        int32_t addCount;
    } cases[] = {
        {"the culled main light; the other sun takes the pixel light", {sun, sun}, true, 0, 1},
        {"a cookie keeps it from being main: it draws additively", {cookieSun, sun}, true, 1, 1},
        {"without a culled main light the first usable one", {never, sun}, false, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeLights(c.lights, c.hasMain);
        const ForwardLightBlock& block = Build({20.0f, 10.0f}, 1);
        // A null main light has to stop the case here, since the next check subtracts pointers.
        ASSERT_NE(block.mainLight, nullptr);
        EXPECT_EQ(block.mainLight - m_Lights.lights.data(), c.main);
        EXPECT_EQ(block.addLightCount, c.addCount);
    }
}

TEST_F(ForwardLightSetup, RenderersRankTheLightsThatTouchThemByImportance)
{
    EXPECT_EQ(GetLightRenderModeBias(0), 0.0f);
    EXPECT_EQ(GetLightRenderModeBias(1), 1000.0f);
    EXPECT_EQ(GetLightRenderModeBias(2), -1000.0f);
    // The first argument is a squared distance. For distance 5 and range 10 the term is 25 * 25 /
    // 100 = 6.25, so the attenuation is 1 / 7.25, about 0.14.
    EXPECT_FLOAT_EQ(LightAttenuationForImportance(25.0f, 10.0f), 1.0f / (25.0f * 0.25f + 1.0f));

    // A sun, an important point light out of reach, two auto point lights at 2 and 4 and a never-per-pixel
    // point light beside the renderer.
    MakeLights({{kLightDirectional, 0}, {kLightPoint, 1, false, {50, 0, 0}}, {kLightPoint, 0, false, {4, 0, 0}},
                {kLightPoint, 0, false, {2, 0, 0}}, {kLightPoint, 2, false, {0, 1, 0}}},
               true);
    // With a luminance of 1 the importance of a point light is its bare attenuation plus the bias
    // of its mode, which the checks below compute directly.
    for (ActiveLight& light : m_Lights.lights)
        light.luminance = 1.0f;
    dynamic_array<VisibleRenderer> renderers(kMemTempJobAlloc);
    VisibleRenderer record;
    record.renderer = &m_Renderer;
    record.worldBounds = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    renderers.push_back(record);
    dynamic_array<RendererLightPair> pairs(kMemTempJobAlloc);
    dynamic_array<int32_t> offsets(kMemTempJobAlloc);
    // The last point light is one just outside the view.
    m_Lights.directionalCount = 1;
    m_Lights.pointCount = 3;
    m_Lights.outsidePointCount = 1;
    JobFence fence;
    ScheduleRendererLightLists(fence, 1, false, false, renderers, m_Lights, pairs, offsets);
    // One offset more than there are renderers: the pairs of renderer i run from offsets[i] up to
    // offsets[i + 1].
    ASSERT_EQ(offsets.size(), 2u);
    // Four of five: the important light at distance 50 is beyond its range of 10, and its bias of
    // +1000 does not bring it back.
    ASSERT_EQ(offsets[1], 4);
    std::vector<int> order;
    for (const RendererLightPair& pair : pairs)
        order.push_back(pair.lightIndex);
    // After the sun the nearer light leads: at distance 2 the attenuation is 1 / 2, at distance 4
    // it is 1 / 5. The light at distance 1 would have 0.8, but its bias takes it to -999.2 and the
    // last place.
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 4}));
    // 4 is the squared distance from the light to the centre of the bounds, not to the face of the
    // box, which would be 1.5 away.
    EXPECT_FLOAT_EQ(pairs[1].importance, LightAttenuationForImportance(4.0f, 10.0f));
    EXPECT_FLOAT_EQ(pairs[3].importance, LightAttenuationForImportance(1.0f, 10.0f) - 1000.0f);
    EXPECT_TRUE(renderers[0].litByOutsideLights);
    // With every light in view the mark is cleared.
    m_Lights.pointCount = 4;
    m_Lights.outsidePointCount = 0;
    ScheduleRendererLightLists(fence, 1, false, false, renderers, m_Lights, pairs, offsets);
    EXPECT_EQ(offsets[1], 4);
    EXPECT_FALSE(renderers[0].litByOutsideLights);
}

TEST_F(ForwardLightSetup, AnAdditionalLightUploadsItsPositionColourMatrixAndKeyword)
{
    MakeLights({{kLightDirectional, 0}, {kLightPoint, 0, false, {3, 0, 0}}}, true);
    // The active light gives read access only, so the cast is needed to give the sun three
    // distinct channels; swapped channels would then show up.
    auto* sun = const_cast<SharedLightData*>(m_Lights.lights[0].lightData);
    sun->m_Color = ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f};
    ShaderPassContext context;
    SetupForwardAddLight(m_Lights.lights[0], context, 1.0f);
    const Vector4f colour = Builtin("_LightColor0");
    EXPECT_FLOAT_EQ(colour.x, 1.0f);
    EXPECT_FLOAT_EQ(colour.y, 0.5f);
    EXPECT_FLOAT_EQ(colour.z, 0.25f);
    // The fourth component tells the two kinds apart: 0 marks a direction, 1 a position.
    EXPECT_EQ(Builtin("_WorldSpaceLightPos0").w, 0.0f);
    EXPECT_FLOAT_EQ(Builtin("_WorldSpaceLightPos0").z, -1.0f) << "towards the light: against its forward axis";
    EXPECT_TRUE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("DIRECTIONAL")));

    // Uses the same context as the sun, so the set-up must switch the previous light's keyword off
    // as well as its own on.
    SetupForwardAddLight(m_Lights.lights[1], context, 0.5f);
    EXPECT_FLOAT_EQ(Builtin("_LightColor0").x, 0.5f) << "the fade multiplies the colour";
    EXPECT_EQ(Builtin("_WorldSpaceLightPos0").x, 3.0f);
    EXPECT_EQ(Builtin("_WorldSpaceLightPos0").w, 1.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("DIRECTIONAL")));
    EXPECT_TRUE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("POINT")));
    int matrix = -1;
    ASSERT_TRUE(FindBuiltinMatrix("_LightMatrix0", &matrix));
    // A point at the light's range maps to the unit sphere of the attenuation lookup.
    const Vector3f edge = m_Device.GetBuiltinParamValues().matrices[matrix].MultiplyPoint3({13, 0, 0});
    EXPECT_FLOAT_EQ(edge.x, 1.0f);

    // A spot light without a cookie of its own projects the built-in soft disc: full in the middle, nothing
    // at the rim.
    InitializeBuiltinTextures();
    Texture2D* cookie = GetSpotCookieTexture();
    ASSERT_NE(cookie, nullptr);
    ColorRGBA middle, rim;
    ASSERT_TRUE(cookie->GetPixels(32, 32, 1, 1, 0, &middle, 0));
    ASSERT_TRUE(cookie->GetPixels(0, 32, 1, 1, 0, &rim, 0));
    EXPECT_GT(middle.a, 0.99f);
    EXPECT_EQ(rim.a, 0.0f);
    MakeLights({{kLightSpot, 0, false, {0, 0, 0}}}, false);
    // A new context, so that the texture found below can only come from this upload.
    ShaderPassContext spotContext;
    SetupForwardAddLight(m_Lights.lights[0], spotContext, 1.0f);
    EXPECT_TRUE(spotContext.keywords.IsEnabled(GetOrCreateShaderKeyword("SPOT")));
    FastPropertyName lightTexture;
    lightTexture.Init("_LightTexture0");
    // The search returns an index, negative when there is no such property.
    EXPECT_GE(spotContext.properties.FindTextureProperty(lightTexture), 0);

    // The base pass: two vertex lights without a pixel budget, no main light.
    MakeLights({{kLightPoint, 0, false, {1, 2, 3}}, {kLightPoint, 0, false, {4, 5, 6}}}, false);
    std::vector<RendererLightPair> pairs{{0, 10.0f}, {1, 9.0f}};
    ForwardRendererData data;
    data.renderer = &m_Renderer;
    m_Buffer.clear();
    const size_t at = BuildForwardLightBlock(m_Buffer, pairs.data(), 2, m_Lights, data, 0, 0, SphericalHarmonicsL2{});
    // Both lights go to the vertex slots because the block was built with a budget of 0.
    SetupForwardBaseLights(GetForwardLightBlock(m_Buffer, at), context);
    EXPECT_TRUE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("VERTEXLIGHT_ON")));
    // Each vector holds one coordinate of up to four lights, one light per component: x belongs to
    // the first light and y to the second, whose y position is 5.
    EXPECT_EQ(Builtin("quarn_4LightPosX0").x, 1.0f);
    EXPECT_EQ(Builtin("quarn_4LightPosY0").y, 5.0f);
    // 25 divided by the squared range: 25 / 100 for a range of 10.
    EXPECT_FLOAT_EQ(Builtin("quarn_4LightAtten0").x, 0.25f);
    EXPECT_EQ(Builtin("quarn_4LightAtten0").z, 1.0f) << "an empty slot";
    // The spot light's colour was in this slot before, so the base set-up has to write black when
    // there is no main light.
    EXPECT_EQ(Builtin("_LightColor0").x, 0.0f) << "no main light";
}

// The sun becomes the main light outside the budget, so a budget of n gives n additive passes for
// the point lights, strongest first. Quality settings, lighting hooks and the default shader are
// global; the test replaces all three and puts them back at the end.
TEST_F(ForwardLightSetup, AnObjectUnderTwoPixelLightsQueuesItsBasePassAndOneAdditivePassPerLight)
{
    // A sub-shader of a base and an additive pass.
    Shader* shader = MakePassesShader({"ForwardBase", "ForwardAdd"});
    ASSERT_NE(shader, nullptr);

    Object* previousQuality = GetManagerPtrBySlot(kQualitySettingsSlot);
    auto quality = std::make_unique<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
    quality->Reset();
    SetManagerInSlot(kQualitySettingsSlot, quality.get());
    // A copy, not a reference: it has to keep the old hooks after the set call on the next line.
    const ForwardLightingHooks installed = GetForwardLightingHooks();
    SetForwardLightingHooks(&GetLitForwardLightingHooks());

    // A sun and three point lights; the renderer ranks them 100, 10, 9 and 2.
    CullResults results;
    MakeLights({{kLightDirectional, 0}, {kLightPoint, 0, false, {1, 0, 0}}, {kLightPoint, 0, false, {2, 0, 0}},
                {kLightPoint, 0, false, {3, 0, 0}}},
               true);
    for (ActiveLight& light : m_Lights.lights)
        results.activeLights.lights.push_back(light);
    m_Lights.lights.clear(); // the results hold the references now
    results.activeLights.hasMainLight = true;
    VisibleRenderer visible;
    visible.renderer = &m_Renderer;
    results.visibleRenderers.push_back(visible);
    for (const RendererLightPair& pair : {RendererLightPair{0, 100.0f}, RendererLightPair{1, 10.0f},
                                          RendererLightPair{2, 9.0f}, RendererLightPair{3, 2.0f}})
        results.rendererLightPairs.push_back(pair);
    // The pairs of the single renderer are the range 0 to 4.
    results.rendererLightOffsets.push_back(0);
    results.rendererLightOffsets.push_back(4);

    OneObjectLoop one(results, shader);
    ASSERT_NE(one.cameraObject, nullptr);
    RenderLoop& loop = *one.loop;
    dynamic_array<RenderObjectData>& objects = one.objects;
    dynamic_array<ForwardPassEntry>& entries = one.entries;
    const struct
    {
        int32_t pixelLights;
        int additive;
    } budgets[] = {{2, 2}, {1, 1}, {0, 0}};
    for (const auto& budget : budgets)
    {
        SCOPED_TRACE(budget.pixelLights);
        // The budget is read from the current quality level when passes are queued, so changing it
        // between calls is enough.
        quality->GetCurrent().pixelLightCount = budget.pixelLights;
        QueueForwardPasses(objects, 1, entries, &loop);
        std::vector<int> types, lights;
        for (const ForwardPassEntry& entry : entries)
        {
            // Bits 8 to 15 of an entry hold the light mode of the pass.
            types.push_back(int((entry.data >> 8) & 0xFF));
            // Bits 16 to 23 hold a position in the block's additive list, not an active-light
            // index: active lights 1 and 2 appear as 0 and 1. The base pass has 0 here. A budget
            // of 2 thus gives 0, 0, 1.
            lights.push_back(int((entry.data >> 16) & 0xFF));
        }
        std::vector<int> expectedTypes{kPassLightModeForwardBase}, expectedLights{0};
        for (int i = 0; i < budget.additive; ++i)
        {
            expectedTypes.push_back(kPassLightModeForwardAdd);
            expectedLights.push_back(i);
        }
        EXPECT_EQ(types, expectedTypes);
        EXPECT_EQ(lights, expectedLights);
        // The offset is only meaningful when a block exists, so the test stops here before
        // resolving it.
        ASSERT_NE(objects[0].lightBlock, kNoLightBlock);
        const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, objects[0].lightBlock);
        EXPECT_EQ(block.mainLight, &results.activeLights.lights[0]);
        EXPECT_EQ(block.addLightCount, budget.additive);
    }

    // Without culled lights the object draws as before: no block, no additive pass.
    results.activeLights.Release();
    // The renderer's pairs and offsets are still in the results; the empty light list alone must
    // suppress the block. The object also has to lose the block offset it kept from the previous
    // call.
    QueueForwardPasses(objects, 1, entries, &loop);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(objects[0].lightBlock, kNoLightBlock);

    // Back in reverse order: the slot gets its old manager before the temporary settings are
    // freed, so it does not point at a destroyed object.
    SetForwardLightingHooks(&installed);
    SetManagerInSlot(kQualitySettingsSlot, previousQuality);
    quality.reset();
    ReleasePassesShader(shader);
}

// A shader whose only sub-shader draws vertex-lit has no forward sub-shader: on the forward path its object
// draws vertex-lit all the same, with its one vertex pass and a block of its first eight lights in rank order
// (no main light, nothing folded), and the loop's vertex-lit set-up uploads them: count, colours, positions.
TEST_F(ForwardLightSetup, AShaderWithoutAForwardSubShaderDrawsVertexLitWithItsEightFirstLights)
{
    Shader* shader = MakePassesShader({"Vertex", "VertexLM", "VertexLMRGBM"});
    ASSERT_NE(shader, nullptr);
    // Confirms the premise: -1 means that no sub-shader was chosen for the forward path, so what
    // follows runs through the vertex-lit fallback.
    ASSERT_EQ(m_Runtime->renderPathChoice[kRenderPathForward], -1);
    const ForwardLightingHooks installed = GetForwardLightingHooks();
    SetForwardLightingHooks(&GetLitForwardLightingHooks());

    // A sun and nine point lights at x = 1..9, ranked in that order.
    CullResults results;
    std::vector<LightSpec> specs{{kLightDirectional, 0}};
    // Active light i stands at x = i, so a position read back later names its light directly.
    for (int i = 1; i <= 9; ++i)
        specs.push_back({kLightPoint, 0, false, {float(i), 0, 0}});
    MakeLights(specs, true);
    for (ActiveLight& light : m_Lights.lights)
        results.activeLights.lights.push_back(light);
    m_Lights.lights.clear();
    results.activeLights.hasMainLight = true;
    VisibleRenderer visible;
    visible.renderer = &m_Renderer;
    results.visibleRenderers.push_back(visible);
    for (int32_t i = 0; i < 10; ++i)
        results.rendererLightPairs.push_back(RendererLightPair{i, 100.0f - float(i)});
    results.rendererLightOffsets.push_back(0);
    results.rendererLightOffsets.push_back(10);

    OneObjectLoop one(results, shader);
    ASSERT_NE(one.cameraObject, nullptr);
    RenderLoop& loop = *one.loop;
    dynamic_array<RenderObjectData>& objects = one.objects;
    dynamic_array<ForwardPassEntry>& entries = one.entries;
    QueueForwardPasses(objects, 1, entries, &loop);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(int((entries[0].data >> 8) & 0xFF), kPassLightModeVertex);
    // The sub-shader index is in the lower 15 bits; the top bit is masked off before the
    // comparison.
    EXPECT_EQ(objects[0].subShaderIndex & 0x7FFF, 0);
    ASSERT_NE(objects[0].lightBlock, kNoLightBlock);
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, objects[0].lightBlock);
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.addLightCount, 0);
    ASSERT_EQ(block.vertexLightCount, 8);
    // The sun and the points at x = 1 to 7; those at 8 and 9 fall past the limit of eight.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(block.GetLights()[i], &results.activeLights.lights[size_t(i)]);

    ShaderPassContext context;
    m_Device.SetViewMatrix(Matrix4x4f{});
    GetForwardLightingHooks().setupVertexLights(loop, objects[0].lightBlock, context);
    // The sun takes slot 0, so slot 7 holds the light at x = 7, with the fourth component 1 for a
    // position.
    EXPECT_EQ(Builtin("quarn_VertexLightParams").x, 8.0f);
    EXPECT_EQ(Builtin("quarn_LightPosition0").w, 0.0f) << "the sun first, as a direction";
    EXPECT_EQ(Builtin("quarn_LightPosition7").x, 7.0f);
    EXPECT_EQ(Builtin("quarn_LightPosition7").w, 1.0f);
    EXPECT_EQ(Builtin("quarn_LightColor7").x, 1.0f);
    EXPECT_TRUE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("POINT")));
    // An object without lights: every slot dark.
    GetForwardLightingHooks().setupVertexLights(loop, kNoLightBlock, context);
    // Slot 7 was lit by the previous upload, so a zero shows that unused slots are overwritten and
    // not just left out of the count.
    EXPECT_EQ(Builtin("quarn_VertexLightParams").x, 0.0f);
    EXPECT_EQ(Builtin("quarn_LightColor7").x, 0.0f);
    EXPECT_FALSE(context.keywords.IsEnabled(GetOrCreateShaderKeyword("POINT")));

    // A lightmapped object draws its lightmapped vertex pass instead, the RGBM one where more than two texture
    // units and the device's flag allow RGBM lightmaps.
    GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t savedUnits = caps.maxTextureUnits;
    const bool savedFlag = caps.hasRGBMLightmaps;
    const struct
    {
        int32_t units;
        bool flag;
        int pass;
    } kinds[] = {{1, true, kPassLightModeVertexLM}, {2, true, kPassLightModeVertexLM},
                 {3, false, kPassLightModeVertexLM}, {3, true, kPassLightModeVertexLMRGBM}};
    // Two 16-bit indices in one value: one half is 0xFFFF, no lightmap, and the other is lightmap
    // 0, which makes the object count as lightmapped.
    objects[0].lightmapIndices = 0xFFFF0000u;
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.units);
        caps.maxTextureUnits = kind.units;
        caps.hasRGBMLightmaps = kind.flag;
        // Queueing writes the chosen sub-shader into the object, so it is put back before each
        // round and the choice is made again under the changed capabilities.
        objects[0].subShaderIndex = 0x7FFF;
        QueueForwardPasses(objects, 0, entries, &loop);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(int((entries[0].data >> 8) & 0xFF), kind.pass);
    }
    caps.maxTextureUnits = savedUnits;
    caps.hasRGBMLightmaps = savedFlag;

    SetForwardLightingHooks(&installed);
    ReleasePassesShader(shader);
}
} // namespace

namespace
{
// The result is an index into the replacement's sub-shaders, or into the shader's own without a
// replacement. The value to match comes from the last argument, or from the shader's active
// sub-shader when that is -1. No match gives -1.
TEST_F(ForwardLightSetup, AReplacementShaderDrawsWithItsSubShaderOfTheObjectsTagValue)
{
    InitShaderSystem();
    const int32_t renderType = GetOrCreateShaderTag("RenderType");
    auto makeRuntime = [&](std::vector<const char*> values) {
        auto* runtime = QUARN_NEW(Lumenkit::RuntimeShader, kMemShader)();
        for (const char* value : values)
        {
            auto* sub = QUARN_NEW(Lumenkit::SubShader, kMemShader)();
            sub->tags[renderType] = GetOrCreateShaderTag(value);
            runtime->AddSubShader(sub);
        }
        // Makes the last sub-shader the active one, so with two values it is index 1; the first
        // would be the likely result of a lookup that ignored the active index.
        runtime->activeSubShader = int(values.size()) - 1;
        return runtime;
    };
    Lumenkit::RuntimeShader* previousDefault = GetDefaultRuntimeShader();
    Lumenkit::RuntimeShader* ownRuntime = makeRuntime({"Transparent", "Opaque"});
    Lumenkit::RuntimeShader* replacementRuntime = makeRuntime({"Cutout", "Opaque"});
    auto produce = [](Lumenkit::RuntimeShader* runtime) {
        // As in MakePassesShader, the shader takes the form that is the default at this moment, so
        // each one needs its own installed first.
        SetDefaultRuntimeShader(runtime);
        auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (shader != nullptr)
            shader->UseDefaultRuntimeShader();
        return shader;
    };
    // The own shader is active on Opaque. Both shaders have that value at index 1, while only the
    // replacement has Cutout, at index 0.
    Shader* own = produce(ownRuntime);
    Shader* replacement = produce(replacementRuntime);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(replacement, nullptr);

    EXPECT_EQ(FindReplacementSubShader(*own, nullptr, renderType, -1), 1) << "no replacement: the active one";
    EXPECT_EQ(FindReplacementSubShader(*own, replacement, -1, -1), 0) << "no tag: the replacement's first";
    EXPECT_EQ(FindReplacementSubShader(*own, replacement, renderType, -1), 1) << "the shader's own value";
    // A value passed in overrides the shader's own: Opaque would give 1, Cutout gives 0.
    EXPECT_EQ(FindReplacementSubShader(*own, replacement, renderType, GetOrCreateShaderTag("Cutout")), 0);
    EXPECT_EQ(FindReplacementSubShader(*own, replacement, renderType, GetOrCreateShaderTag("Sky")), -1);
    EXPECT_EQ(FindReplacementSubShader(*own, replacement, GetOrCreateShaderTag("Unknown"), -1), -1)
        << "the shader has no value for the tag";

    // A shader frees a runtime form that is not the default one as its own: each goes while its form is.
    SetDefaultRuntimeShader(ownRuntime);
    DestroyObjectWithChecks(own, true);
    SetDefaultRuntimeShader(replacementRuntime);
    DestroyObjectWithChecks(replacement, true);
    // The old default returns before the two forms are deleted, so the global pointer does not
    // refer to freed memory. The forms are deleted here because the shaders left them alone, and
    // the shader system goes last.
    SetDefaultRuntimeShader(previousDefault);
    QuarnDelete(ownRuntime, kMemShader);
    QuarnDelete(replacementRuntime, kMemShader);
    CleanupShaderSystem();
}
} // namespace
