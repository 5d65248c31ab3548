// The forward run's shadow half on the GL device: a sun shining past a caster onto a backdrop that receives;
// the backdrop inside the caster's shadow shows the ambient term and 0.3 of the sun's (strength 0.7), beside it
// the full sun term; the shadow keywords are off again once the run is done. The screen-space collection of the
// same map over a camera depth of the backdrop keeps 1 - strength inside the shadow and 1 outside, and leaves
// the receivers' keywords on the screen mask. The built-in lit sprite shader, drawn in the opaque run as the
// backdrop, receives the same shadow through its depth, native and screen-mask variants.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/GraphicsSettings.h"
#include "Runtime/Camera/Rendering/LightShadowCache.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"
#include "Runtime/Lighting/Shadows/ShadowReceivers.h"
#include "Runtime/Lighting/Tests/BuiltinShaderFrames.h"
#include "Runtime/Lighting/Tests/ShadowTestScene.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace
{
/// A base pass lit by an ambient 0.2 and a sun term 0.6 attenuated by the light's shadow map.
std::string ReceiverPass()
{
    const std::string code =
        "#ifdef VERTEX\n#version 300 es\n"
        "in vec4 _glesVertex;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\n"
        "uniform highp mat4 _World2Shadow;\n"
        "uniform highp vec4 _LightShadowData;\n"
        "out highp vec4 xlv_SHADOW;\n"
        "out highp vec4 xlv_DATA;\n"
        "void main () { xlv_SHADOW = _World2Shadow * (_Object2World * _glesVertex); "
        "xlv_DATA = _LightShadowData; gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\n"
        "out highp vec4 _glesFragData;\n"
        "uniform highp sampler2DShadow _ShadowMapTexture;\n"
        "in highp vec4 xlv_SHADOW;\n"
        "in highp vec4 xlv_DATA;\n"
        "void main () { highp float lit = texture(_ShadowMapTexture, xlv_SHADOW.xyz / xlv_SHADOW.w); "
        "highp float atten = max(lit, xlv_DATA.x); "
        "_glesFragData = vec4(vec3(0.2 + 0.6 * atten), 1.0); }\n#endif\n";
    return "Pass { Tags { \"LightMode\" = \"ForwardBase\" } Cull Off Program \"vp\" { SubProgram \"gles3 \" { "
           "Matrix 0 [_World2Shadow] Vector 4 [_LightShadowData] SetTexture 0 [_ShadowMapTexture] 2D 0 \"" +
           code + "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"\" } } } ";
}

class ForwardShadowFrames : public ShadowTestScene
{
protected:
    void SetUp() override
    {
        ShadowTestScene::SetUp();
        m_PreviousQuality = GetManagerPtrBySlot(kQualitySettingsSlot);
        m_Quality = std::make_unique<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        m_Quality->Reset();
        QualitySetting& level = m_Quality->GetCurrent();
        level.shadows = 1;
        level.shadowDistance = 40.0f;
        level.shadowCascades = 1;
        level.pixelLightCount = 1;
        SetManagerInSlot(kQualitySettingsSlot, m_Quality.get());
    }
    void TearDown() override
    {
        m_Loop.reset();
        SetManagerInSlot(kQualitySettingsSlot, m_PreviousQuality);
        m_Quality.reset();
        ShadowTestScene::TearDown();
    }

    /// The backdrop at z = 12, the caster at z = 8 in front of it, the sun shining down and to the right.
    void MakeSunScene()
    {
        MakeScene();
        m_Receiver = MakeMaterial(ReceiverPass());
        ASSERT_NE(m_Receiver, nullptr);
        AddCaster(AABB{{0, 0, 12}, {12, 10, 0}}, m_Receiver);
        ShadowTestCaster& caster = AddCaster(AABB{{0, 0, 8}, {1, 1, 0}}, m_Caster);
        caster.SetReceiveShadows(false);
        ActiveLight& sun = AddLight(kLightDirectional, {0, 10, -10}, Normalize(Vector3f{1, -1, 2}));
        m_Lights.back()->m_Shadows.m_Strength = 0.7f;
        m_Results.activeLights.hasMainLight = true;
        m_Results.activeLights.directionalCount = 1;
        SeeAllCasters();
        for (size_t i = 0; i < m_Casters.size(); ++i)
        {
            VisibleRenderer visible;
            visible.renderer = m_Casters[i].get();
            visible.worldMatrix = m_Casters[i]->GetWorldMatrix();
            visible.worldBounds = m_Bounds[i];
            m_Results.visibleRenderers.push_back(visible);
            m_Results.rendererLightOffsets.push_back(int32_t(i));
            m_Results.rendererLightPairs.push_back(
                RendererLightPair{int32_t(&sun - m_Results.activeLights.lights.data()), 1.0f});
        }
        m_Results.rendererLightOffsets.push_back(int32_t(m_Casters.size()));
        m_Loop = std::make_unique<RenderLoop>(*m_Camera);
        m_Loop->cullResults = &m_Results;
        for (size_t i = 0; i < m_Casters.size(); ++i)
        {
            RenderObjectData object;
            object.material = i == 0 ? m_Receiver : m_Caster;
            object.shader = object.material->GetShader();
            object.queue = 2000;
            object.node = &m_Results.visibleRenderers[i];
            m_Objects.push_back(object);
        }
    }

    /// Runs the opaque forward run into the target and reads the frame back.
    void RenderFrame()
    {
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        ShaderPassContext& context = *GetGlobalPassContext();
        m_Camera->PrepareRenderPass(context, 2);
        m_Loop->worldToCamera = m_Camera->GetWorldToCameraMatrix();
        m_Loop->cameraPosition = m_Camera->GetPosition();
        for (RenderObjectData& object : m_Objects)
            object.subShaderIndex = 0x7FFF;
        RenderForwardObjects(*m_Loop, m_Objects, true, 1, true);
        m_Frame.assign(size_t(kWidth * kHeight * 4), 0);
        RenderTexture::SetActive(m_Target, 0, -1, 0);
        ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, m_Frame.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
    }
    /// The red of the pixel of `frame` (rows bottom first) that shows world point `p`.
    int ShadeOf(const std::vector<uint8_t>& frame, const Vector3f& p) const
    {
        Matrix4x4f clip;
        MultiplyMatrices4x4(m_Camera->GetProjectionMatrix(), m_Camera->GetWorldToCameraMatrix(), clip);
        const float* e = clip.m_Data;
        const float w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
        const Vector3f ndc = clip.MultiplyPoint3(p) / w;
        const int x = int((ndc.x * 0.5f + 0.5f) * float(kWidth));
        const int y = int((ndc.y * 0.5f + 0.5f) * float(kHeight));
        return frame[(size_t(y) * kWidth + size_t(x)) * 4];
    }
    int Shade(const Vector3f& p) const { return ShadeOf(m_Frame, p); }

    std::unique_ptr<QualitySettings> m_Quality;
    Object* m_PreviousQuality = nullptr;
    Quarn::Material* m_Receiver = nullptr;
    std::unique_ptr<RenderLoop> m_Loop;
    dynamic_array<RenderObjectData> m_Objects{kMemTempAlloc};
    std::vector<uint8_t> m_Frame;
};
} // namespace

TEST_F(ForwardShadowFrames, TheSunsShadowDarkensTheBackdropBehindTheCasterToTheAmbientAndThreeTenthsOfTheSun)
{
    ASSERT_TRUE(GetGraphicsCaps().hasNativeShadowMaps) << "the receiver compares depths in its sampler";
    ASSERT_NO_FATAL_FAILURE(MakeSunScene());
    RenderFrame();
    // The caster spans x, y in -1..1 at z = 8; the sun moves it by (2, -2) on its way to the backdrop.
    const int lit = 204;     // 0.2 + 0.6
    const int shadowed = 97; // 0.2 + 0.6 x 0.3
    EXPECT_NEAR(Shade({2, -2, 12}), shadowed, 3) << "the middle of the shadow";
    EXPECT_NEAR(Shade({2.6f, -2.6f, 12}), shadowed, 3) << "its lower right corner";
    EXPECT_NEAR(Shade({-3, 3, 12}), lit, 3) << "above and to the left";
    EXPECT_NEAR(Shade({4.5f, -2, 12}), lit, 3) << "right of it";
    EXPECT_NEAR(Shade({2, -4.5f, 12}), lit, 3) << "below it";
    EXPECT_NEAR(Shade({0, 0, 8}), 255, 1) << "the caster itself draws white";
    // Out of the run the shadow keywords are off.
    EXPECT_TRUE(GetGlobalPassContext()->keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_OFF")));
    EXPECT_FALSE(GetGlobalPassContext()->keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_DEPTH")));
}

TEST_F(ForwardShadowFrames, LaterRunsOfARenderWhoseShadowsAreCachedAllocateNoMoreThanRunsWithoutShadows)
{
    ASSERT_NO_FATAL_FAILURE(MakeSunScene());
    // Three runs' allocation requests after two warm-up runs (the test's immediate-mode geometry takes its
    // own, shadows or not).
    const auto requestsOfThreeRuns = [&]
    {
        RenderFrame();
        RenderFrame();
        const uint64_t requestsBefore = tThreadAllocationRequests;
        for (int run = 0; run < 3; ++run)
            RenderFrame();
        return tThreadAllocationRequests - requestsBefore;
    };
    m_Quality->GetCurrent().shadows = 0;
    const uint64_t unshadowed = requestsOfThreeRuns();
    EXPECT_EQ(m_Camera->GetLightShadowCache().GetCount(), 0u);
    m_Quality->GetCurrent().shadows = 1;
    const uint64_t shadowed = requestsOfThreeRuns();
    ASSERT_EQ(m_Camera->GetLightShadowCache().GetCount(), 1u) << "the first run made the sun's map";
    EXPECT_LE(shadowed, unshadowed) << "the runs' record of their shadowed lights is made once";
    EXPECT_NEAR(Shade({2, -2, 12}), 97, 3) << "still shadowed";
}

TEST_F(ForwardShadowFrames, ALightInTheCamerasShadowCacheIsNotDrawnAgainAndTheCameraEmptiesTheCacheAfterItRenders)
{
    ASSERT_NO_FATAL_FAILURE(MakeSunScene());
    LightShadowCache& cache = m_Camera->GetLightShadowCache();
    const auto casters = [&] { return m_Device->GetFrameStats().Counters().shadowCasters; };
    const int32_t before = casters();
    RenderFrame();
    EXPECT_EQ(casters() - before, 1) << "the caster drawn into the sun's map";
    ASSERT_EQ(cache.GetCount(), 1u);
    const CachedLightShadow* cached = cache.Find(m_Lights[0]->m_OwnerInstanceID);
    ASSERT_NE(cached, nullptr);
    RenderTexture* map = cached->shadowMap;
    ASSERT_NE(map, nullptr);

    // A second run of the same render reuses the map and still shows the shadow.
    RenderFrame();
    EXPECT_EQ(casters() - before, 1) << "nothing drawn again";
    EXPECT_NEAR(Shade({2, -2, 12}), 97, 3);
    EXPECT_EQ(cache.Find(m_Lights[0]->m_OwnerInstanceID)->shadowMap, map);

    // The camera's render ends with the cache empty and the map back in the pool.
    m_Results.isValid = true;
    m_Camera->Render(m_Results, *GetGlobalPassContext(), 0);
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.count(map->GetInstanceID()), 0u);
}

TEST_F(ForwardShadowFrames, ASecondRecordForACachedLightIsDiscardedAndItsMapGoesBackToThePool)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    ASSERT_NE(pool, nullptr);
    LightShadowCache cache;
    const InstanceID light = 4242;
    CachedLightShadow first;
    first.shadowMap = pool->Acquire(64, 64, 16, 7, 0, 0, 1);
    CachedLightShadow second;
    second.shadowMap = pool->Acquire(64, 64, 16, 7, 0, 0, 1);
    ASSERT_TRUE(first.shadowMap != nullptr && second.shadowMap != nullptr);
    const size_t handedOut = pool->handedOut.size();
    const uint64_t free = pool->freeCount;

    EXPECT_TRUE(cache.Insert(light, first));
    EXPECT_FALSE(cache.Insert(light, second));
    EXPECT_EQ(cache.Find(light)->shadowMap, first.shadowMap) << "the first record stays";
    EXPECT_EQ(pool->handedOut.size(), handedOut - 1);
    EXPECT_EQ(pool->freeCount, free + 1);
    EXPECT_EQ(pool->handedOut.count(second.shadowMap->GetInstanceID()), 0u);
    // The same record again hands nothing back: its map is the cached one.
    EXPECT_FALSE(cache.Insert(light, first));
    EXPECT_EQ(pool->handedOut.count(first.shadowMap->GetInstanceID()), 1u);

    cache.Clear();
    EXPECT_EQ(pool->handedOut.size(), handedOut - 2);
    EXPECT_EQ(pool->freeCount, free + 2);
}

TEST_F(ForwardShadowFrames, TheCacheKeepsItsLightsApartAndASteadyFrameAllocatesNothingForIt)
{
    LightShadowCache cache;
    // Lights inserted out of order, as a frame's shadowed lights come; each keeps its own record.
    const InstanceID lights[] = {907, -12, 450, 3};
    const auto frame = [&]
    {
        for (const InstanceID light : lights)
        {
            CachedLightShadow record;
            record.splitCount = int32_t(light & 3) + 1;
            EXPECT_TRUE(cache.Insert(light, record));
        }
        EXPECT_EQ(cache.GetCount(), 4u);
        for (const InstanceID light : lights)
        {
            const CachedLightShadow* found = cache.Find(light);
            ASSERT_NE(found, nullptr) << light;
            EXPECT_EQ(found->splitCount, int32_t(light & 3) + 1) << light;
        }
        EXPECT_EQ(cache.Find(451), nullptr);
        cache.Clear();
    };
    frame();
    const uint64_t requestsBefore = tThreadAllocationRequests;
    frame();
    EXPECT_EQ(tThreadAllocationRequests - requestsBefore, 0u) << "the emptied cache keeps its room";
    EXPECT_EQ(cache.GetCount(), 0u);
}

namespace
{
/// The sun scene with the collection shader found by name and a camera depth texture showing the backdrop.
class ScreenSpaceShadows : public ForwardShadowFrames
{
protected:
    void SetUp() override
    {
        ForwardShadowFrames::SetUp();
        Shader* shader =
            StoredShaderFromText(lightingframes::ReadBuiltinShader("Internal-PrePassCollectShadows.shader"));
        ASSERT_TRUE(shader != nullptr && shader->IsSupported());
        m_Mapper = lightingframes::NewObject<ScriptMapper>();
        ASSERT_NE(m_Mapper, nullptr);
        m_Mapper->GetShaders().m_ObjectToName.emplace(PPtr<Shader>(shader),
                                                      LabelledString("Hidden/Internal-PrePassCollectShadows"));
        m_Mapper->GetShaders().RebuildNameIndex();
        m_PreviousMapper = GetManagerPtrBySlot(kScriptMapperSlot);
        SetManagerInSlot(kScriptMapperSlot, m_Mapper);
    }
    void TearDown() override
    {
        if (m_Depth != nullptr)
            m_Depth->Release();
        SetManagerInSlot(kScriptMapperSlot, m_PreviousMapper);
        ForwardShadowFrames::TearDown();
    }
    /// A depth texture of the camera's size holding the backdrop's depth (view depth 12) everywhere.
    RenderTexture* BackdropDepth()
    {
        m_Depth = lightingframes::NewObject<RenderTexture>();
        m_Depth->SetWidth(kWidth);
        m_Depth->SetHeight(kHeight);
        m_Depth->SetFormat(kShadowMapFormatDepth);
        m_Depth->SetDepthBits(24);
        EXPECT_TRUE(m_Depth->Create());
        const Matrix4x4f& projection = m_Camera->GetProjectionMatrix();
        const float* e = projection.m_Data;
        const float z = e[10] * -12.0f + e[14], w = e[11] * -12.0f + e[15];
        RenderTexture::SetActive(m_Depth, 0, -1, 0);
        const float black[4] = {0, 0, 0, 0};
        m_Device->Clear(2, black, (z / w) * 0.5f + 0.5f, 0);
        return m_Depth;
    }
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    RenderTexture* m_Depth = nullptr;
};
} // namespace

TEST_F(ScreenSpaceShadows, TheMaskHoldsTheLitFractionOfEachPixelsPointAndTheReceiversThenSampleTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(MakeSunScene());
    if (!m_Device->IsInsideFrame())
        m_Device->BeginFrame();
    ShaderPassContext& context = *GetGlobalPassContext();
    const ActiveLight& sun = m_Results.activeLights.lights[0];
    FastPropertyName depthName;
    depthName.Init("_CameraDepthTexture");
    // The same backdrop seen through a perspective camera and through an orthographic one, whose pixels' points
    // lie at their screen position rather than along rays from the eye.
    for (const bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        if (orthographic)
        {
            m_Camera->SetOrthographic(true);
            m_Camera->SetOrthographicSize(6.0f);
            SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, &m_Results.parameters,
                                *m_Results.shadowCullData);
            if (m_Depth != nullptr)
                m_Depth->Release();
            m_Depth = nullptr;
        }
        ShadowMapJobHeader* job = PrepareShadowMapJob(m_Results, sun, Receivers());
        ASSERT_NE(job, nullptr);
        RenderTexture* map = RenderShadowMap(*job, context);
        ASSERT_NE(map, nullptr);
        context.SetTexture(depthName, BackdropDepth());
        m_Camera->PrepareRenderPass(context, 0);
        SetShadowReceiverParams(job->receiverMatrices, job->splitCount, job->splitDistances, job->splitSpheres,
                                context.keywords);
        SetShadowReceiverConstants(context, job->receiverMatrices[0], *map, kLightDirectional, sun.position, sun.range,
                                   Vector4f{0.3f, 0, 0, 0});
        RenderTexture* mask = CollectScreenSpaceShadows(*m_Camera, sun, map, 1, context);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(std::string(mask->GetName()), "Screenspace ShadowMap");
        EXPECT_EQ(mask->GetWidth(), kWidth);
        EXPECT_EQ(mask->GetHeight(), kHeight);
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4), 0);
        ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        EXPECT_NEAR(ShadeOf(pixels, {2, -2, 12}), 77, 3) << "inside the caster's shadow: 1 - strength";
        EXPECT_NEAR(ShadeOf(pixels, {-3, 3, 12}), 255, 3) << "lit";
        EXPECT_NEAR(ShadeOf(pixels, {4.5f, -2, 12}), 255, 3) << "lit, right of the shadow";

        const ShaderKeywordSet& keywords = context.keywords;
        EXPECT_TRUE(keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_SCREEN")));
        EXPECT_TRUE(keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_SPLIT_SPHERES"))) << "the stable fit";
        EXPECT_FALSE(keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_DEPTH")));
        GetTempRenderTexturePool()->Release(mask);
        job->Release();
    }

    // Hard shadows collect with sub-shader 0; soft ones with the 5 x 5 filter where the level keeps them.
    EXPECT_EQ(GetShadowCollectionSubShader(1), 0);
    m_Quality->GetCurrent().shadows = 2;
    EXPECT_EQ(GetShadowCollectionSubShader(2), GetGraphicsCaps().shaderCaps >= 30 ? 1 : 0);
    m_Quality->GetCurrent().shadows = 1;
    EXPECT_EQ(GetShadowCollectionSubShader(2), 0) << "the level keeps hard shadows only";
}

TEST_F(ScreenSpaceShadows, TheLitSpriteShaderReceivesTheSunsShadowThroughItsDepthNativeAndScreenVariants)
{
    ASSERT_NO_FATAL_FAILURE(MakeSunScene());
    Shader* shader = StoredShaderFromText(lightingframes::ReadBuiltinShader("Sprites-Lit.shader"));
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    Texture2D* white = lightingframes::SolidTexture(255, 255, 255);
    ASSERT_NE(white, nullptr);
    Quarn::Material* sprite = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(sprite, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    sprite->SetTexture(mainTex, white);
    // The backdrop becomes a white lit sprite drawn in the opaque run, casting nothing itself: out of the sun's
    // caster list too (its material has a caster pass now), else it shadows itself in the mask wherever its
    // points fall between the texels of the sun's coarse map.
    m_Casters[0]->m_Material = sprite->GetInstanceID();
    m_Casters[0]->SetCastShadows(0);
    SeeCasters({1});
    m_Objects[0].material = sprite;
    m_Objects[0].shader = shader;
    auto* graphics = lightingframes::NewObject<GraphicsSettings>();
    ASSERT_NE(graphics, nullptr);
    graphics->Reset();
    Object* previousGraphics = GetManagerPtrBySlot(kGraphicsSettingsSlot);
    SetManagerInSlot(kGraphicsSettingsSlot, graphics);
    FastPropertyName depthName;
    depthName.Init("_CameraDepthTexture");
    GetGlobalPassContext()->SetTexture(depthName, BackdropDepth());
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool native = caps.hasNativeShadowMaps;

    // No ambient light; the white sun meets the sprite's normal (0, 0, -1) at cos = 2 / sqrt(6).
    const int lit = 208;     // 255 x 0.816
    const int shadowed = 62; // the lit value x (1 - strength 0.7)
    struct Case
    {
        const char* variant;
        bool nativeMaps;
        bool screen;
    };
    const Case cases[] = {{"SHADOWS_DEPTH SHADOWS_NATIVE", true, false},
                          {"SHADOWS_DEPTH", false, false},
                          {"SHADOWS_SCREEN", native, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        if (c.nativeMaps && !native)
            continue;
        caps.hasNativeShadowMaps = c.nativeMaps;
        graphics->m_ShaderSettings.useScreenSpaceShadows = c.screen;
        m_Camera->GetLightShadowCache().Clear();
        RenderFrame();
        const CachedLightShadow* cached = m_Camera->GetLightShadowCache().Find(m_Lights[0]->m_OwnerInstanceID);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->screenMask, c.screen);
        // Through a depth map the shadow takes 1 - strength of the sun; through the mask, the mask's value at
        // the pixel (read back), which holds the same in the shadow.
        std::vector<uint8_t> mask;
        if (c.screen)
        {
            mask.assign(size_t(kWidth * kHeight * 4), 0);
            RenderTexture::SetActive(cached->shadowMap, 0, -1, 0);
            ImageReference image(kWidth, kHeight, kWidth * 4, kImageRGBA32, mask.data());
            EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        }
        const auto expected = [&](const Vector3f& p, int unmasked)
        { return c.screen ? float(lit * ShadeOf(mask, p)) / 255.0f : float(unmasked); };
        const struct
        {
            Vector3f point;
            int shade;
            const char* where;
        } pixels[] = {{{2, -2, 12}, shadowed, "the middle of the shadow"},
                      {{2.6f, -2.6f, 12}, shadowed, "its lower right corner"},
                      {{-3, 3, 12}, lit, "above and to the left"},
                      {{4.5f, -2, 12}, lit, "right of it"}};
        for (const auto& pixel : pixels)
            EXPECT_NEAR(Shade(pixel.point), expected(pixel.point, pixel.shade), 3.0f) << pixel.where;
        if (c.screen)
        {
            EXPECT_NEAR(ShadeOf(mask, {2, -2, 12}), 77, 3) << "the mask keeps 1 - strength in the shadow";
            EXPECT_NEAR(ShadeOf(mask, {-3, 3, 12}), 255, 3) << "and 1 where lit";
            EXPECT_NEAR(ShadeOf(mask, {4.5f, -2, 12}), 255, 3) << "and 1 right of the shadow";
        }
    }
    caps.hasNativeShadowMaps = native;
    m_Camera->GetLightShadowCache().Clear();
    SetManagerInSlot(kGraphicsSettingsSlot, previousGraphics);
}
