// Shadow maps drawn on the GL device and read back: a one-cascade directional map keeps a border of cleared
// texels around its casters' depth, four cascades fill their tiles edge to edge and each tile draws only the
// casters that reach its split, particle-like renderers draw without the normal bias, and a point light's
// cube draws each caster only into the faces it reaches (counted draws and clears); quality values that are
// not numbers or infinite leave no enabled split with a matrix that is not finite, and nothing undefined; the
// built-in lit sprite shader casts the depth of its opaque texels only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"
#include "Runtime/Lighting/Tests/BuiltinShaderFrames.h"
#include "Runtime/Lighting/Tests/ShadowTestScene.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace
{
constexpr int kMapSize = 16;

class ShadowMapFrames : public ShadowTestScene
{
protected:
    /// A directional header drawn by hand: every split looks down -z from the origin through the box
    /// x, y in -8..8, z in -0..-10, so a caster at z = -5 lands at depth 0.5.
    ShadowMapJobHeader* DirectionalHeader(int32_t splitCount)
    {
        ShadowMapJobHeader* h = NewShadowMapJobHeader();
        h->lightType = kLightDirectional;
        h->lightForward = Vector3f{0, 0, -1};
        h->width = h->height = kMapSize;
        h->format = kShadowMapFormatDepth;
        h->splitCount = splitCount;
        h->grid = GetCascadeGrid(splitCount, kMapSize, kMapSize);
        h->bias = 0.0f;
        h->normalBias = 1.0f;
        h->cullData.shadowWorldToClip.SetIdentity();
        for (int32_t s = 0; s < splitCount; ++s)
        {
            ShadowSplit& split = h->splits[s];
            split.enabled = true;
            split.view.SetIdentity();
            split.projection.SetOrtho(-8, 8, -8, 8, 0, 10);
            split.texelWidth = split.texelHeight = 0.25f;
        }
        return h;
    }
    /// Adds caster `index` of the scene to the header with its material's caster pass, reaching `mask`.
    void AddToHeader(ShadowMapJobHeader& h, size_t index, int32_t mask)
    {
        ShadowTestCaster& caster = *m_Casters[index];
        const int32_t entry = caster.AddAsShadowCaster(h.casters, kCullDynamicNodes, int32_t(index), -1);
        Quarn::Material* material = PPtr<Quarn::Material>(caster.m_Material);
        ASSERT_NE(material, nullptr);
        ShadowCasterGroup group;
        group.casterIndex = entry;
        group.worldBounds = &m_Bounds[index];
        group.splitMask = mask;
        group.firstPass = int32_t(h.casterPasses.size());
        h.casterPasses.push_back(ShadowCasterPass{0, 0, material->GetShader(), material});
        group.endPass = int32_t(h.casterPasses.size());
        h.casterGroups.push_back(group);
    }
    /// The map's depth texels as bytes, rows bottom first.
    std::vector<uint8_t> ReadDepth(RenderTexture& map)
    {
        RenderTexture* target = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(map.GetWidth());
        target->SetHeight(map.GetHeight());
        EXPECT_TRUE(target->Create());
        RenderTexture::SetActive(target, 0, -1, 0);
        m_Device->SetViewport(RectInt{0, 0, map.GetWidth(), map.GetHeight()});
        SetFlatDrawState(*m_Device);
        std::vector<uint8_t> texels(size_t(map.GetWidth() * map.GetHeight() * 4), 0);
        {
            TestProgram program(4, TexturedProgramText(false));
            TestMesh quad;
            MakeTexturedQuad(*m_Device, quad, -1, -1, 1, 1);
            ShaderPropertySheet sheet;
            FastPropertyName mainTex;
            mainTex.Init("_MainTex");
            FastPropertyName tint;
            tint.Init("_Tint");
            sheet.SetTextureID(mainTex, int32_t(map.GetTextureID()), kTexDim2D);
            sheet.SetVector(tint, Vector4f{1, 1, 1, 1}, false);
            program.Bind(*m_Device);
            m_Device->SetShaderProperties(sheet);
            quad.Draw(*m_Device, program);
            ImageReference image(map.GetWidth(), map.GetHeight(), map.GetWidth() * 4, kImageRGBA32, texels.data());
            EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, map.GetWidth(), map.GetHeight(), 0, 0));
        }
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        target->Release();
        Object::DeleteObject(target);
        std::vector<uint8_t> depth(texels.size() / 4);
        for (size_t i = 0; i < depth.size(); ++i)
            depth[i] = texels[i * 4];
        return depth;
    }
    RenderTexture* Render(ShadowMapJobHeader& h)
    {
        if (!m_Device->IsInsideFrame())
            m_Device->BeginFrame();
        ShaderPassContext state;
        return RenderShadowMap(h, state);
    }
};

int Texel(const std::vector<uint8_t>& depth, int x, int y)
{
    return depth[size_t(y * kMapSize + x)];
}
} // namespace

TEST_F(ShadowMapFrames, OneCascadeKeepsAClearedBorderAndFourFillTheirTilesWithTheCastersOfTheirSplit)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    // A wall over the whole view at depth 0.5, and a nearer one (depth 0.25) that reaches split 2 only.
    AddCaster(AABB{{0, 0, -5}, {20, 20, 0}}, m_Caster);
    AddCaster(AABB{{0, 0, -2.5f}, {20, 20, 0}}, m_Caster);

    ShadowMapJobHeader* one = DirectionalHeader(1);
    AddToHeader(*one, 0, 1);
    RenderTexture* map = Render(*one);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::string(map->GetName()), "Shadowmap");
    std::vector<uint8_t> depth = ReadDepth(*map);
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x)
        {
            const bool border = x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1;
            EXPECT_NEAR(Texel(depth, x, y), border ? 255 : 128, 2) << x << ", " << y;
        }
    GetTempRenderTexturePool()->Release(map);
    one->Release();

    const int32_t castersBefore = m_Device->GetFrameStats().Counters().shadowCasters;
    ShadowMapJobHeader* four = DirectionalHeader(4);
    AddToHeader(*four, 0, 0xF);
    AddToHeader(*four, 1, 1 << 2);
    map = Render(*four);
    ASSERT_NE(map, nullptr);
    depth = ReadDepth(*map);
    // Split 2 is row 1, column 0 of the 2 x 2 grid: the upper left tile, rows counted from the bottom.
    for (int y = 0; y < kMapSize; ++y)
        for (int x = 0; x < kMapSize; ++x)
            EXPECT_NEAR(Texel(depth, x, y), x < 8 && y >= 8 ? 64 : 128, 2) << x << ", " << y;
    EXPECT_EQ(m_Casters[0]->m_Draws, 1 + 4) << "once per split reached";
    EXPECT_EQ(m_Casters[1]->m_Draws, 1);
    EXPECT_EQ(m_Device->GetFrameStats().Counters().shadowCasters - castersBefore, 5);
    EXPECT_TRUE(four->casters.nodes.empty()) << "the casters are released once drawn";
    GetTempRenderTexturePool()->Release(map);
    four->Release();
}

TEST_F(ShadowMapFrames, ParticleAndLineRenderersDrawWithoutTheNormalBias)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    Quarn::Material* biased = MakeMaterial(PlainPass() + BiasCasterPass());
    ASSERT_NE(biased, nullptr);
    // Left half an ordinary renderer, right half one of kind 6; the pass writes 0.5 + the normal bias.
    AddCaster(AABB{{-4, 0, -5}, {4, 20, 0}}, biased, kRendererIntermediate);
    AddCaster(AABB{{4, 0, -5}, {4, 20, 0}}, biased, 6);
    ShadowMapJobHeader* h = DirectionalHeader(1);
    AddToHeader(*h, 0, 1);
    AddToHeader(*h, 1, 1);
    RenderTexture* map = Render(*h);
    ASSERT_NE(map, nullptr);
    const std::vector<uint8_t> depth = ReadDepth(*map);
    // Normal bias 1 x a quarter-unit texel: 0.75 for the ordinary one, 0.5 without it.
    EXPECT_NEAR(Texel(depth, 4, 8), 191, 2);
    EXPECT_NEAR(Texel(depth, 11, 8), 128, 2);
    GetTempRenderTexturePool()->Release(map);
    h->Release();
}

TEST_F(ShadowMapFrames, APointLightDrawsEachCasterOnlyIntoTheCubeFacesItReaches)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    // The lamp at (0, 0, 10): one caster beside it on +x, one in front of it on +z.
    ShadowTestCaster& side = AddCaster(AABB{{3, 0, 10}, {0.1f, 0.5f, 0.5f}}, m_Caster);
    ShadowTestCaster& front = AddCaster(AABB{{0, 0, 13}, {0.5f, 0.5f, 0.1f}}, m_Caster);
    ActiveLight& lamp = AddLight(kLightPoint, {0, 0, 10}, {0, 0, 1});
    SeeAllCasters();
    ShadowMapJobHeader* h = PrepareShadowMapJob(m_Results, lamp, Receivers());
    if (h == nullptr)
        GTEST_SKIP() << "the device makes no cube shadow maps";
    ASSERT_TRUE(h->cube);
    RenderTexture* map = nullptr;
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        map = Render(*h);
        EXPECT_EQ(GLCallCounter::Count("glClear"), 6) << "every face is cleared";
        EXPECT_EQ(GLCallCounter::Count("glDrawArrays") + GLCallCounter::Count("glDrawElements"), 2);
    }
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(side.m_Draws, 1);
    EXPECT_EQ(front.m_Draws, 1);
    GetTempRenderTexturePool()->Release(map);
    h->Release();
}

TEST_F(ShadowMapFrames, QualityShadowValuesThatAreNotNumbersOrInfiniteMakeNoUsableSplitAndNothingUndefined)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    AddCaster(AABB{{0, 1, 10}, {1, 1, 0.1f}}, m_Caster);
    ActiveLight& sun = AddLight(kLightDirectional, {0, 20, 10}, {0, -1, 0});
    SeeAllCasters();
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.Reset();
    Object* previous = GetManagerPtrBySlot(kQualitySettingsSlot);
    SetManagerInSlot(kQualitySettingsSlot, &quality);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float distance;
        float nearOffset;
        float split2;
        int32_t projection;
    } cases[] = {
        {"a distance that is not a number", nan, 2.0f, 0.33f, kShadowProjectionStableFit},
        {"an infinite distance", inf, 2.0f, 0.33f, kShadowProjectionStableFit},
        {"a near-plane offset that is not a number", 15.0f, nan, 0.33f, kShadowProjectionCloseFit},
        {"an infinite near-plane offset", 15.0f, inf, 0.33f, kShadowProjectionStableFit},
        {"a split fraction that is not a number", 15.0f, 2.0f, nan, kShadowProjectionCloseFit},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QualitySetting& level = quality.GetCurrent();
        level.shadows = 1;
        level.shadowDistance = c.distance;
        level.shadowNearPlaneOffset = c.nearOffset;
        level.shadowCascade2Split = c.split2;
        level.shadowProjection = c.projection;
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, &m_Results.parameters,
                            *m_Results.shadowCullData);
        ShadowMapJobHeader* h = PrepareShadowMapJob(m_Results, sun, Receivers());
        if (h == nullptr)
            continue;
        RenderTexture* map = Render(*h);
        for (int32_t s = 0; s < h->splitCount; ++s)
        {
            if (!h->splits[s].enabled)
                continue;
            for (float e : h->receiverMatrices[s].m_Data)
                EXPECT_TRUE(std::isfinite(e)) << "split " << s;
        }
        if (map != nullptr)
            GetTempRenderTexturePool()->Release(map);
        h->Release();
    }
    SetManagerInSlot(kQualitySettingsSlot, previous);
}

TEST_F(ShadowMapFrames, TheLitSpriteShaderCastsTheDepthOfItsOpaqueTexelsOnly)
{
    ASSERT_NO_FATAL_FAILURE(MakeScene());
    Shader* shader = StoredShaderFromText(lightingframes::ReadBuiltinShader("Sprites-Lit.shader"));
    ASSERT_TRUE(shader != nullptr && shader->IsSupported());
    // A texture whose left half is transparent and whose right half is opaque, drawn point-sampled.
    auto* texture = lightingframes::NewObject<Texture2D>();
    ASSERT_TRUE(texture != nullptr && texture->Reinitialize(4, 4, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    ASSERT_TRUE(texture->GetWritableImageView(level, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            uint8_t* p = level.GetRowPtr(y) + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = x < 2 ? 0 : 255;
        }
    texture->UploadToDevice(false);
    Quarn::Material* sprite = Quarn::Material::CreateMaterial(shader, 0);
    ASSERT_NE(sprite, nullptr);
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    sprite->SetTexture(mainTex, texture);
    // The sprite fills the split's view at depth 0.5.
    AddCaster(AABB{{0, 0, -5}, {8, 8, 0}}, sprite);
    ShadowMapJobHeader* h = DirectionalHeader(1);
    AddToHeader(*h, 0, 1);
    uint32_t passIndex = 0;
    ASSERT_NE(shader->GetShadowCasterPass(0, passIndex), nullptr) << "the shader has a shadow-caster pass";
    RenderTexture* map = Render(*h);
    ASSERT_NE(map, nullptr);
    const std::vector<uint8_t> depth = ReadDepth(*map);
    for (const int y : {3, 8, 12})
    {
        EXPECT_NEAR(Texel(depth, 3, y), 255, 2) << "transparent texels leave the map cleared, row " << y;
        EXPECT_NEAR(Texel(depth, 12, y), 128, 2) << "opaque texels write their depth, row " << y;
    }
    GetTempRenderTexturePool()->Release(map);
    h->Release();
}
