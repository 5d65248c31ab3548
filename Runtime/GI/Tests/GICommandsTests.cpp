// What a scene light becomes for the GI kit: its colour made linear with intensity and bounce, its direction,
// and the record of each kind with the spot cone's angles; lights that cannot be sent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GI/Commands/GICommands.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
// Lights made by MakeLight live in game objects listed in m_Made, which TearDown destroys before
// the base fixture takes down its own state.
class GICommandsTest : public ObjectTests::ObjectFixture
{
protected:
    void TearDown() override
    {
        for (Quarn::GameObject* go : m_Made)
            DestroyGameObjectImmediate(go);
        ObjectTests::ObjectFixture::TearDown();
    }
    // The default rotation is the identity quaternion, x, y, z, w. Returns null when the object
    // cannot be created, so callers assert on the result before using it.
    Light* MakeLight(int32_t type, const Vector3f& position = {}, const Quaternionf& rotation = {0, 0, 0, 1})
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        if (go == nullptr)
            return nullptr;
        // Listed before it is configured, so TearDown still destroys it when a test stops at a
        // failed ASSERT.
        m_Made.push_back(go);
        auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
        // The transform has to be set before the off and on toggle below. A test that moves the
        // light later must toggle it again for the light to see the move.
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(rotation);
        // Components sit in the order of the names given at creation: Transform at 0, Light at 1.
        auto* light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
        light->SetType(type);
        light->SetEnabled(false); // joining again stores the transform
        light->SetEnabled(true);
        return light;
    }
    std::vector<Quarn::GameObject*> m_Made;
};
} // namespace

TEST_F(GICommandsTest, ALightsColourIsScaledByIntensityAndBounceAndMadeLinear)
{
    // The inputs are greys, so one expected value serves r, g and b. Colour, intensity and bounce
    // are multiplied first and the curve is applied to the product: a product of 2 takes the plain
    // 2.2 power, while 0.25 takes the sRGB curve. Alpha gets the same factors but no curve: 0.5 x
    // 0.5 x 1 = 0.25.
    const struct
    {
        ColorRGBA color;
        float intensity, bounce;
        float expected, alpha;
    } cases[] = {
        {{1, 1, 1, 1}, 1.0f, 1.0f, 1.0f, 1.0f},
        {{1, 1, 1, 1}, 2.0f, 1.0f, 4.5947938f, 2.0f},          // 2^2.2
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0.5f, 1.0f, 0.0508761f, 0.25f}, // ((0.25 + 0.055) / 1.055)^2.4
        {{1, 1, 1, 1}, 0.5f, 0.5f, 0.0508761f, 0.25f},           // the bounce scales like the intensity
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.intensity << " x " << c.color.r << " x " << c.bounce);
        Light* light = MakeLight(kLightPoint);
        ASSERT_NE(light, nullptr);
        light->SetColor(c.color);
        light->SetIntensity(c.intensity);
        light->SetBounceIntensity(c.bounce);
        const Vector4f color = GetLightColorForGI(*light);
        EXPECT_NEAR(color.x, c.expected, 1e-5f);
        EXPECT_NEAR(color.y, c.expected, 1e-5f);
        EXPECT_NEAR(color.z, c.expected, 1e-5f);
        EXPECT_FLOAT_EQ(color.w, c.alpha) << "alpha is not converted";
    }
    Light* light = MakeLight(kLightPoint);
    ASSERT_NE(light, nullptr);
    // 0.04045 is where the sRGB curve changes from its linear to its power part. Intensity and
    // bounce stay at a new light's defaults, and the expected value has no factor for them.
    light->SetColor(ColorRGBA{0.04045f, 0.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(GetLightColorForGI(*light).x, 0.04045f / 12.92f) << "the linear branch includes its bound";
}

TEST_F(GICommandsTest, EachKindOfLightMakesItsRecordAndAreaOrUnbouncedLightsNone)
{
    // Turned 90 degrees about +y: the light's +Z axis is world +X.
    const float h = std::sqrt(0.5f);
    Light* spot = MakeLight(kLightSpot, {1, 2, 3}, {0, h, 0, h});
    // The point light is turned like the others, so its zero direction below cannot come from an
    // untouched rotation.
    Light* point = MakeLight(kLightPoint, {4, 5, 6}, {0, h, 0, h});
    Light* sun = MakeLight(kLightDirectional, {7, 8, 9}, {0, h, 0, h});
    ASSERT_TRUE(spot && point && sun);
    spot->SetSpotAngle(30.0f);
    spot->SetRange(12.0f);
    point->SetRange(7.0f);

    // One record is reused for the three lights. Zeros expected later therefore also show that a
    // call overwrites what the light before left there, such as the range going 12, 7, 0.
    GILightRecord record;
    ASSERT_TRUE(MakeGILightRecord(*spot, nullptr, record));
    EXPECT_EQ(record.kind, kGILightSpot);
    // 30 degrees in radians: the record holds the full cone angle, not the half angle.
    EXPECT_NEAR(record.outerAngle, 0.5235988f, 1e-6f);
    EXPECT_NEAR(record.innerAngle, 0.3805181f, 1e-6f) << "2 atan(0.71875 tan(15 degrees))";
    // Positions carry w = 1 and directions w = 0, so a 4 x 4 transform translates the first and
    // leaves the second in place.
    EXPECT_EQ(record.position, (Vector4f{1, 2, 3, 1}));
    EXPECT_NEAR(record.direction.x, 1.0f, 1e-6f);
    EXPECT_NEAR(record.direction.z, 0.0f, 1e-6f);
    EXPECT_EQ(record.direction.w, 0.0f);
    EXPECT_EQ(record.range, 12.0f);

    ASSERT_TRUE(MakeGILightRecord(*point, nullptr, record));
    EXPECT_EQ(record.kind, kGILightPoint);
    EXPECT_EQ(record.position, (Vector4f{4, 5, 6, 1}));
    EXPECT_EQ(record.direction, (Vector4f{0, 0, 0, 0})) << "a point light has no direction";
    EXPECT_EQ(record.range, 7.0f);

    ASSERT_TRUE(MakeGILightRecord(*sun, nullptr, record));
    EXPECT_EQ(record.kind, kGILightDirectional);
    EXPECT_EQ(record.position, (Vector4f{0, 0, 0, 1})) << "a directional light has no position";
    EXPECT_EQ(record.range, 0.0f);
    EXPECT_NEAR(record.direction.x, 1.0f, 1e-6f);

    Light* area = MakeLight(kLightArea);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(MakeGILightRecord(*area, nullptr, record));
    // This same light made a record above, so the zero bounce alone turns the answer to false.
    point->SetBounceIntensity(0.0f);
    EXPECT_FALSE(MakeGILightRecord(*point, nullptr, record));
    // The spot made a record above, so the refusal comes from the null manager and not from the
    // light.
    EXPECT_FALSE(EnqueueLightUpdate(Hash128{}, *spot, nullptr)) << "no update manager";
}
