// Lights: the shared block copied on write, the light list of enabled lights in active game objects, the
// stored layout with its upgrades, and the render settings' sun resolving to a light.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
class LightTest : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        CreateMessageHandlerTable();
        Object::CallClassInitializeCallbacks();
        FinishMessageHandlerRegistration();
    }
    void TearDown() override
    {
        ObjectTests::ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }
    static Light* MakeLight(const char* name)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Light", nullptr);
        return go != nullptr ? dynamic_cast<Light*>(&go->GetComponentAtIndex(1)) : nullptr;
    }
    static std::vector<Light*> Listed()
    {
        std::vector<Light*> lights;
        LightList::ForEach([&lights](Light& light) { lights.push_back(&light); });
        return lights;
    }
};

TEST_F(LightTest, AChangeCopiesABlockOthersHoldAndWritesAPrivateOneInPlace)
{
    Light* light = MakeLight("Lamp");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetType(), kLightPoint);
    EXPECT_EQ(light->GetLightmapping(), kLightmappingRealtime);
    EXPECT_FLOAT_EQ(light->GetLightData().m_SpotCotangent, 3.7320507f);
    EXPECT_FLOAT_EQ(light->GetLightData().m_SpotInverseCosine, 1.0352762f);

    const SharedLightData* before = &light->GetLightData();
    light->SetColor(ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(&light->GetLightData(), before) << "no other holder: written in place";

    SharedLightData* held = light->AcquireLightData();
    light->SetColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NE(&light->GetLightData(), held);
    EXPECT_FLOAT_EQ(held->m_Color.r, 0.5f) << "the holder keeps the values it took";
    EXPECT_FLOAT_EQ(held->m_Color.g, 0.5f);
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.0f);
    EXPECT_EQ(light->GetLightData().GetRefCount(), 1);
    held->Release(kMemVertexData);

    const struct
    {
        float set, stored;
    } intensities[] = {{-1.0f, 0.0f}, {9.0f, 8.0f}, {2.5f, 2.5f}};
    for (const auto& c : intensities)
    {
        light->SetIntensity(c.set);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.set;
    }
    light->SetSpotAngle(90.0f);
    EXPECT_NEAR(light->GetLightData().m_SpotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(light->GetLightData().m_SpotInverseCosine, 1.4142135f, 1e-6f);
    DestroyGameObjectImmediate(&light->GetGameObject());
}

TEST_F(LightTest, TheListHoldsEnabledLightsOfActiveObjectsInTheOrderAdded)
{
    const int already = LightList::Count();
    Light* a = MakeLight("A");
    Light* b = MakeLight("B");
    Light* c = MakeLight("C");
    ASSERT_TRUE(a && b && c);
    std::vector<Light*> listed = Listed();
    ASSERT_EQ(int(listed.size()), already + 3);
    EXPECT_EQ(std::vector<Light*>(listed.end() - 3, listed.end()), (std::vector<Light*>{a, b, c}));

    a->SetEnabled(false);
    b->GetGameObject().SetActive(false);
    EXPECT_FALSE(a->IsInLightList());
    EXPECT_FALSE(b->IsInLightList());
    EXPECT_EQ(Listed().back(), c);
    LightList::Remove(*a); // not linked: nothing happens
    EXPECT_EQ(LightList::Count(), already + 1);

    b->GetGameObject().SetActive(true);
    a->SetEnabled(true);
    listed = Listed();
    EXPECT_EQ(std::vector<Light*>(listed.end() - 3, listed.end()), (std::vector<Light*>{c, b, a}));
    LightList::Add(*c); // already linked: moves to the tail
    EXPECT_EQ(Listed().back(), c);
    EXPECT_EQ(LightList::Count(), already + 3);

    DestroyGameObjectImmediate(&b->GetGameObject());
    listed = Listed();
    EXPECT_EQ(std::vector<Light*>(listed.end() - 2, listed.end()), (std::vector<Light*>{a, c}));
    DestroyGameObjectImmediate(&a->GetGameObject());
    DestroyGameObjectImmediate(&c->GetGameObject());
    EXPECT_EQ(LightList::Count(), already);
    const LightListNode& head = GetLightList();
    if (already == 0)
        EXPECT_TRUE(head.next == &head && head.previous == &head);
}

TEST_F(LightTest, AListedLightFollowsItsTransformWithoutScale)
{
    Light* light = MakeLight("Sun");
    ASSERT_NE(light, nullptr);
    auto* transform = static_cast<Quarn::Transform*>(light->GetGameObject().FindTransform());
    transform->SetLocalScale({3.0f, 3.0f, 3.0f});
    transform->SetLocalPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(light->GetLocalToWorld().Get(0, 0), 1.0f) << "no scale";
    EXPECT_FLOAT_EQ(light->GetLightData().m_WorldToLocal.Get(0, 3), -1.0f);

    light->SetEnabled(false);
    transform->SetLocalPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{1.0f, 2.0f, 3.0f})) << "out of the list: not followed";
    light->SetEnabled(true);
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{5.0f, 0.0f, 0.0f})) << "joining stores the matrices";
    DestroyGameObjectImmediate(&light->GetGameObject());
}

/// The light's layout before cookie sizes (version 2) and one with the former bounce name (version 5).
struct StoredOldLight
{
    static const char* GetTypeString() { return "Light"; }
    int32_t version = 2;
    float m_SpotAngle = 40.0f;
    float m_Intensity = 0.75f;
    float m_IndirectIntensity = 3.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_SpotAngle, "m_SpotAngle");
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_IndirectIntensity, "m_IndirectIntensity");
    }
};

TEST_F(LightTest, OlderDataGetsCookieSizesAndDoubledIntensities)
{
    const struct
    {
        int32_t version;
        float cookieSize, intensity;
    } cases[] = {{2, 80.0f, 1.5f}, {5, 10.0f, 1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        Light light(kMemBaseObject, kCreateObjectDefault);
        light.Reset();
        StoredOldLight stored;
        stored.version = c.version;
        ASSERT_TRUE(PlayerTests::ReadStored(stored, light, true));
        EXPECT_FLOAT_EQ(light.GetCookieSize(), c.cookieSize);
        EXPECT_FLOAT_EQ(light.GetIntensity(), c.intensity);
        EXPECT_FLOAT_EQ(light.GetBounceIntensity(), 3.0f) << "the former name fills the bounce intensity";
    }

    Light written(kMemBaseObject, kCreateObjectDefault);
    written.Reset();
    written.SetType(kLightSpot);
    written.SetIntensity(0.75f);
    written.SetSpotAngle(50.0f);
    written.SetShadowType(2);
    written.SetLightmapping(kLightmappingMixed);
    written.SetBounceIntensity(0.5f);
    Light read(kMemBaseObject, kCreateObjectDefault);
    read.Reset();
    PlayerTests::CopyThroughStream(written, read);
    EXPECT_EQ(read.GetType(), kLightSpot);
    EXPECT_FLOAT_EQ(read.GetIntensity(), 0.75f) << "current data is read as stored";
    EXPECT_FLOAT_EQ(read.GetSpotAngle(), 50.0f);
    EXPECT_EQ(read.GetShadowType(), 2);
    EXPECT_EQ(read.GetLightmapping(), kLightmappingMixed);
    EXPECT_FLOAT_EQ(read.GetBounceIntensity(), 0.5f);
}

TEST_F(LightTest, TheSunResolvesToALightOnly)
{
    Light* light = MakeLight("Sun");
    ASSERT_NE(light, nullptr);
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    EXPECT_EQ(settings.GetSun(), nullptr);
    settings.SetSun(light);
    EXPECT_EQ(settings.GetSun(), light);
    DestroyGameObjectImmediate(&light->GetGameObject());
    EXPECT_EQ(settings.GetSun(), nullptr) << "a destroyed sun no longer resolves";
}
} // namespace
