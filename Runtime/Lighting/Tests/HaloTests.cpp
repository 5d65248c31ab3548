// Halos: the manager's handles, the strip an halo is written as (with its fade as the camera comes close), the
// light's halo and flare as its settings and activity change, and on the GL device one draw of every visible
// halo with the pixels the fade gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Lighting/Halos/HaloManager.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Tests/BuiltinShaderFrames.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
class HaloModel : public LightingObjectFixture
{
protected:
    void SetUp() override
    {
        LightingObjectFixture::SetUp();
        CreateHaloManager();
        FlareManager::Destroy();
    }
    void TearDown() override
    {
        DestroyHaloManager();
        FlareManager::Destroy();
        LightingObjectFixture::TearDown();
    }
};
} // namespace

TEST_F(HaloModel, HandlesFollowTheLastRecordSoOnlyTheLastDeletedIsReused)
{
    HaloManager& halos = *GetHaloManager();
    EXPECT_EQ(halos.AddHalo(), 1u);
    EXPECT_EQ(halos.AddHalo(), 2u);
    EXPECT_EQ(halos.AddHalo(), 3u);
    halos.DeleteHalo(3, nullptr);
    EXPECT_EQ(halos.AddHalo(), 3u);
    halos.DeleteHalo(1, nullptr);
    EXPECT_EQ(halos.AddHalo(), 4u);
    ASSERT_EQ(halos.GetHalos().size(), 3u);
    EXPECT_EQ(halos.GetHalos()[0].handle, 2u);
    EXPECT_EQ(halos.GetHalos()[2].handle, 4u);
    // Unknown handles change nothing.
    halos.DeleteHalo(99, nullptr);
    halos.UpdateHalo(99, Vector3f{1, 1, 1}, ColorRGBA32{1, 2, 3, 4}, 1, nullptr, 2.0f);
    EXPECT_EQ(halos.GetHalos().size(), 3u);
    EXPECT_EQ(halos.GetHalos()[0].color.r, 0);
}

TEST(HaloVertices, AHaloIsAFanStripThatFadesAsTheCameraEntersIt)
{
    const ColorRGBA32 colour{200, 100, 50, 255};
    const struct
    {
        float z;
        uint8_t red, alpha;
    } cases[] = {
        {-3.0f, 200, 255},                    // beyond twice the size: as stored
        {-2.0f, 200, 255},                    // k = 256
        {-1.5f, 200 * 129 / 256, 255 * 129 / 256}, // c = 128.0, k = 129
        {-1.0f, 0, 0},                        // k = 1
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.z);
        HaloVertex v[HaloManager::kVerticesPerHalo];
        WriteHaloVertices(Vector3f{1.0f, 2.0f, c.z}, 1.0f, colour, false, v);
        EXPECT_EQ(int(v[0].color[0]), int(c.red));
        EXPECT_EQ(int(v[0].color[3]), int(c.alpha));
        // Centre, centre, then ring vertex and centre nine times, then the centre again.
        for (int i : {0, 1, 3, 5, 19, 20})
        {
            EXPECT_EQ(v[i].x, 1.0f) << i;
            EXPECT_NEAR(v[i].z, c.z + 0.333f, 1e-6f) << i;
            EXPECT_EQ(v[i].u, 0.5f) << i;
        }
        EXPECT_EQ(v[2].x, 0.0f);
        EXPECT_EQ(v[2].y, 2.0f);
        EXPECT_EQ(v[2].z, c.z);
        EXPECT_EQ(v[4].y, 1.0f); // (-b, -b) with (0, 0)
        EXPECT_EQ(v[4].v, 0.0f);
        EXPECT_EQ(v[12].x, 2.0f); // (b, b) with (1, 1)
        EXPECT_EQ(v[12].u, 1.0f);
        EXPECT_EQ(v[18].x, v[2].x);
    }
    // Linear colour space: red, green and blue converted, alpha kept.
    HaloVertex v[HaloManager::kVerticesPerHalo];
    WriteHaloVertices(Vector3f{0, 0, -5}, 1.0f, ColorRGBA32{128, 255, 0, 128}, true, v);
    EXPECT_EQ(int(v[0].color[0]), 55);
    EXPECT_EQ(int(v[0].color[1]), 255);
    EXPECT_EQ(int(v[0].color[3]), 128);
}

TEST_F(HaloModel, ALightHasAHaloAndAFlareWhileEnabledInAnActiveGameObject)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("Lamp", "Transform", "Light", nullptr);
    ASSERT_NE(go, nullptr);
    auto* light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
    ASSERT_NE(light, nullptr);
    light->SetColor(ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f});
    go->SetActive(false);
    light->SetDrawHalo(true);
    EXPECT_EQ(light->GetHaloHandle(), 0u) << "inactive";
    go->SetActive(true);
    ASSERT_NE(light->GetHaloHandle(), 0u) << "activated";
    const HaloManager& halos = *GetHaloManager();
    ASSERT_EQ(halos.GetHalos().size(), 1u);
    // Strength 0.5 without render settings: colour x gamma(0.5) = 0.7354, radius 0.5 x range 10.
    const HaloRecord& record = halos.GetHalos()[0];
    EXPECT_EQ(int(record.color.r), 188);
    EXPECT_EQ(int(record.color.g), 94);
    EXPECT_EQ(int(record.color.b), 47);
    EXPECT_EQ(record.size, 5.0f);
    light->SetDrawHalo(false);
    EXPECT_EQ(light->GetHaloHandle(), 0u);
    EXPECT_EQ(halos.GetHalos().size(), 0u);

    // A directional light's flare follows its rotation: the forward axis, turned to +x.
    auto* flare = dynamic_cast<Flare*>(Object::Produce(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(flare, nullptr);
    light->SetType(kLightDirectional);
    light->SetFlare(flare);
    ASSERT_NE(light->GetFlareHandle(), -1);
    auto* transform = dynamic_cast<Quarn::Transform*>(&go->GetComponentAtIndex(0));
    transform->SetPosition(Vector3f{5, 5, 5});
    transform->SetRotation(Quaternionf{0.0f, 0.70710678f, 0.0f, 0.70710678f});
    light->SetupFlare();
    const FlareSlot& slot = FlareManager::Get().GetSlots()[size_t(light->GetFlareHandle())];
    EXPECT_TRUE(slot.directional);
    EXPECT_NEAR(slot.position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(slot.position.y, 0.0f, 1e-5f);
    EXPECT_EQ(slot.ignoreLayers, 6u);
    EXPECT_EQ(slot.flare, flare->GetInstanceID());
    const int index = light->GetFlareHandle();
    go->SetActive(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_FALSE(FlareManager::Get().GetSlots()[size_t(index)].used);
}

namespace
{
class HaloFrames : public lightingframes::BuiltinShaderFrames
{
protected:
    void SetUp() override
    {
        Start("Internal-Halo.shader", "Hidden/Internal-Halo", nullptr);
        // A falloff of full alpha everywhere, so that a pixel shows the vertex colour as written.
        Texture2D* falloff = lightingframes::SolidTexture(255, 255, 255, 255);
        ASSERT_NE(falloff, nullptr);
        FastPropertyName name;
        name.Init("_HaloFalloff");
        ASSERT_NE(GetGlobalPassContext(), nullptr);
        GetGlobalPassContext()->properties.SetTexture(name, falloff);
    }

    uint32_t AddHalo(const Vector3f& position, ColorRGBA32 colour, float size, uint32_t layerMask = 1)
    {
        HaloManager& halos = *GetHaloManager();
        const uint32_t handle = halos.AddHalo();
        halos.UpdateHalo(handle, position, colour, layerMask, nullptr, size);
        return handle;
    }
};
} // namespace

TEST_F(HaloFrames, AHaloCloseInFrontIsDrawnFadedAndOneTooCloseNotAtAll)
{
    int baseline = 0;
    Render(baseline);
    const ColorRGBA32 colour{200, 100, 50, 255};
    AddHalo(Vector3f{0, 0, 1.5f}, colour, 1.0f);
    int draws = 0;
    std::vector<uint8_t> frame = Render(draws);
    EXPECT_EQ(draws, baseline + 1);
    // The centre pixel lies on the fan's triangles about the centre vertex: nearly its colour x 129 / 256.
    const std::vector<int> centre = Pixel(frame, 32, 32);
    EXPECT_NEAR(centre[0], 200 * 129 / 256, 3);
    EXPECT_NEAR(centre[1], 100 * 129 / 256, 3);
    EXPECT_NEAR(centre[2], 50 * 129 / 256, 3);
    GetHaloManager()->UpdateHalo(1, Vector3f{0, 0, 0.9f}, colour, 1, nullptr, 1.0f);
    frame = Render(draws);
    EXPECT_EQ(draws, baseline);
    EXPECT_EQ(Pixel(frame, 32, 32), (std::vector<int>{0, 0, 0}));
}

TEST_F(HaloFrames, EveryVisibleHaloIsInOneDrawAndLayersTheCameraSkipsAreLeftOut)
{
    int baseline = 0, baseVertices = 0;
    Render(baseline, &baseVertices);
    for (int i = 0; i < 65; ++i)
        AddHalo(Vector3f{float(i % 8) - 4.0f, float(i / 8) - 4.0f, 20.0f}, ColorRGBA32{10, 10, 10, 255}, 0.2f);
    // On layer 3, which the camera does not render.
    AddHalo(Vector3f{0, 0, 20}, ColorRGBA32{10, 10, 10, 255}, 0.2f, 1u << 3);
    m_Camera->SetCullingMask(~(1u << 3));
    int draws = 0, vertices = 0;
    Render(draws, &vertices);
    EXPECT_EQ(draws, baseline + 1);
    EXPECT_EQ(vertices - baseVertices, 1365);
    EXPECT_EQ(GetHaloManager()->GetLastBatchCount(), 2u);
}
