// Lights: the shared block copied on write, the light list of enabled lights in active game objects, the
// stored layout with its upgrades, and the render settings' sun resolving to a light.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightSelection.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Meshes/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Meshes/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// The light list is shared by the whole process. Tests therefore destroy the game objects they
// make, and those that count lights start from the number already listed.
class LightTest : public LightingObjectFixture
{
protected:
    static Light* MakeLight(const char* name)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Light", nullptr);
        // The light is the second component named, after the transform. The result is null when
        // creation fails, which callers check before use.
        return go != nullptr ? dynamic_cast<Light*>(&go->GetComponentAtIndex(1)) : nullptr;
    }
    // Takes a snapshot of the list in its order, so a test can change the list and compare
    // afterwards. The pointers are plain and do not keep the lights alive.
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
    // Both values come from half of the initial spot angle of 30 degrees: the cotangent of 15
    // degrees is 3.7320507 and one over its cosine is 1.0352762.
    EXPECT_FLOAT_EQ(light->GetLightData().m_SpotCotangent, 3.7320507f);
    EXPECT_FLOAT_EQ(light->GetLightData().m_SpotInverseCosine, 1.0352762f);

    const SharedLightData* before = &light->GetLightData();
    light->SetColor(ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(&light->GetLightData(), before) << "no other holder: written in place";

    // This takes a second reference to the block, so the next change can no longer write in place
    // and has to copy.
    SharedLightData* held = light->AcquireLightData();
    light->SetColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NE(&light->GetLightData(), held);
    EXPECT_FLOAT_EQ(held->m_Color.r, 0.5f) << "the holder keeps the values it took";
    EXPECT_FLOAT_EQ(held->m_Color.g, 0.5f);
    EXPECT_FLOAT_EQ(light->GetColor().g, 0.0f);
    EXPECT_EQ(light->GetLightData().GetRefCount(), 1);
    // The light has moved on to its new block, so the test gives back its reference to the old
    // one, and only after the last read through `held`.
    held->Release(kMemVertexData);

    // Intensity is clamped to 0 to 8 by the setter itself, with no consistency pass needed.
    const struct
    {
        float set, stored;
    } intensities[] = {{-1.0f, 0.0f}, {9.0f, 8.0f}, {2.5f, 2.5f}};
    for (const auto& c : intensities)
    {
        light->SetIntensity(c.set);
        EXPECT_EQ(light->GetIntensity(), c.stored) << c.set;
    }
    // Half of 90 degrees is 45, whose cotangent is 1 and whose inverse cosine is the square root
    // of 2. The setter must refresh both derived values along with the angle.
    light->SetSpotAngle(90.0f);
    EXPECT_NEAR(light->GetLightData().m_SpotCotangent, 1.0f, 1e-6f);
    EXPECT_NEAR(light->GetLightData().m_SpotInverseCosine, 1.4142135f, 1e-6f);
    DestroyGameObjectImmediate(&light->GetGameObject());
}

// The light's four event lists of command buffers: a holder's block keeps its buffers when the light copies
// its block for a change, the copy holding copies of them; a destroyed light empties its block's lists.
TEST_F(LightTest, ACopiedBlockCopiesItsCommandBuffersAndADestroyedLightEmptiesItsLists)
{
    Light* light = MakeLight("Lamp");
    ASSERT_NE(light, nullptr);
    auto* shadowMap = new RenderingCommandBuffer();
    shadowMap->name = "before the shadow map";
    auto* mask = new RenderingCommandBuffer();
    mask->name = "after the shadow mask";
    // The light and the test now hold the same block, so buffers added through `held` are the
    // light's buffers as well, until a change separates the two.
    SharedLightData* held = light->AcquireLightData();
    held->m_CommandBuffers.Add(0, shadowMap);
    held->m_CommandBuffers.Add(3, mask);
    held->m_CommandBuffers.Add(4, mask); // no such event
    held->m_CommandBuffers.Add(-1, mask);
    // One reference belongs to the test from creation and one to the list. The mask also stands at
    // 2, not 4, because events 4 and -1 lie outside the four lists and were ignored.
    EXPECT_EQ(shadowMap->GetRefCount(), 2);
    EXPECT_EQ(mask->GetRefCount(), 2);

    light->SetColor(ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f});
    const CommandBufferEventLists<4>& copied = light->GetLightData().m_CommandBuffers;
    ASSERT_NE(&light->GetLightData(), held);
    // Only events 0 and 3 received a buffer. The same counts must hold for both blocks, so the
    // copy keeps each buffer under its event.
    const size_t counts[4] = {1, 0, 0, 1};
    for (int event = 0; event < 4; ++event)
    {
        EXPECT_EQ(copied.GetCount(event), counts[event]) << event;
        EXPECT_EQ(held->m_CommandBuffers.GetCount(event), counts[event]) << event;
    }
    ASSERT_NE(copied.Get(0, 0), nullptr);
    EXPECT_NE(copied.Get(0, 0), shadowMap) << "a copy of its own";
    EXPECT_EQ(copied.Get(0, 0)->name, "before the shadow map");
    EXPECT_EQ(copied.Get(3, 0)->name, "after the shadow mask");
    EXPECT_EQ(held->m_CommandBuffers.Get(0, 0), shadowMap);
    EXPECT_EQ(shadowMap->GetRefCount(), 2) << "the copy took no reference of the original";

    // Removing a buffer drops its reference; the holder's lists empty with its block.
    held->m_CommandBuffers.Remove(3, mask);
    EXPECT_EQ(held->m_CommandBuffers.GetCount(3), 0u);
    EXPECT_EQ(mask->GetRefCount(), 1);
    // Holding the current block keeps it alive past its light, so its lists can still be read
    // after the destruction.
    SharedLightData* current = light->AcquireLightData();
    DestroyGameObjectImmediate(&light->GetGameObject());
    for (int event = 0; event < 4; ++event)
        EXPECT_EQ(current->m_CommandBuffers.GetCount(event), 0u) << event;
    current->Release(kMemVertexData);
    // The destroyed light had left this block when its colour changed, so its destruction did not
    // empty these lists. Clearing them drops the list's reference to the shadow map from 2 to 1.
    held->ClearCommandBuffers();
    EXPECT_EQ(shadowMap->GetRefCount(), 1);
    held->Release(kMemVertexData);
    // What remains on each buffer is the test's own reference from creation.
    shadowMap->ReleaseAndDelete();
    mask->ReleaseAndDelete();
}

TEST_F(LightTest, TheListHoldsEnabledLightsOfActiveObjectsInTheOrderAdded)
{
    // Lights that are already listed are counted first. The checks below look only at the tail of
    // the list and at differences from this number.
    const int already = LightList::Count();
    Light* a = MakeLight("A");
    Light* b = MakeLight("B");
    Light* c = MakeLight("C");
    ASSERT_TRUE(a && b && c);
    std::vector<Light*> listed = Listed();
    ASSERT_EQ(int(listed.size()), already + 3);
    EXPECT_EQ(std::vector<Light*>(listed.end() - 3, listed.end()), (std::vector<Light*>{a, b, c}));

    // These are the two ways out of the list: the component is disabled, or its game object
    // becomes inactive. Either is enough.
    a->SetEnabled(false);
    b->GetGameObject().SetActive(false);
    EXPECT_FALSE(a->IsInLightList());
    EXPECT_FALSE(b->IsInLightList());
    EXPECT_EQ(Listed().back(), c);
    LightList::Remove(*a); // not linked: nothing happens
    EXPECT_EQ(LightList::Count(), already + 1);

    // A light that returns is appended at the tail and does not get its old place back. With c
    // still listed, b and then a join behind it, which gives c, b, a.
    b->GetGameObject().SetActive(true);
    a->SetEnabled(true);
    listed = Listed();
    EXPECT_EQ(std::vector<Light*>(listed.end() - 3, listed.end()), (std::vector<Light*>{c, b, a}));
    LightList::Add(*c); // already linked: moves to the tail
    EXPECT_EQ(Listed().back(), c);
    EXPECT_EQ(LightList::Count(), already + 3);

    DestroyGameObjectImmediate(&b->GetGameObject());
    listed = Listed();
    // After c moved to the tail the order was b, a, c. Destroying b unlinks it and leaves the
    // other two in order.
    EXPECT_EQ(std::vector<Light*>(listed.end() - 2, listed.end()), (std::vector<Light*>{a, c}));
    DestroyGameObjectImmediate(&a->GetGameObject());
    DestroyGameObjectImmediate(&c->GetGameObject());
    EXPECT_EQ(LightList::Count(), already);
    // The list is circular around a head node, so an empty list is a head whose two links point to
    // itself. This can be checked only when no other light was listed at the start.
    const LightListNode& head = GetLightList();
    if (already == 0)
    {
        EXPECT_TRUE(head.next == &head && head.previous == &head);
    }
}

TEST_F(LightTest, AListedLightFollowsItsTransformWithoutScale)
{
    Light* light = MakeLight("Sun");
    ASSERT_NE(light, nullptr);
    auto* transform = static_cast<Quarn::Transform*>(light->GetGameObject().FindTransform());
    // With the scale included, the first matrix entry below would be 3 and not 1.
    transform->SetLocalScale({3.0f, 3.0f, 3.0f});
    transform->SetLocalPosition({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{1.0f, 2.0f, 3.0f}));
    EXPECT_FLOAT_EQ(light->GetLocalToWorld().Get(0, 0), 1.0f) << "no scale";
    // The inverse matrix is kept in step as well: a position of x = 1 appears there as a
    // translation of -1.
    EXPECT_FLOAT_EQ(light->GetLightData().m_WorldToLocal.Get(0, 3), -1.0f);

    light->SetEnabled(false);
    // The transform moves while the light is out of the list, so the stored matrices go stale
    // until the light joins again.
    transform->SetLocalPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{1.0f, 2.0f, 3.0f})) << "out of the list: not followed";
    light->SetEnabled(true);
    EXPECT_EQ(light->GetWorldPosition(), (Vector3f{5.0f, 0.0f, 0.0f})) << "joining stores the matrices";
    DestroyGameObjectImmediate(&light->GetGameObject());
}

TEST_F(LightTest, TheConsistencyPassClampsEachSettingIntoItsRange)
{
    // The near plane's lower limit depends on the range: a hundredth of it, but at most 0.1. A
    // range of 5 lifts 0.01 to 0.05, while a range of 50 lifts it only to 0.1. Its upper limit is
    // 10. Lightmapping accepts single modes and not combinations, so 3, 0, 8 and -4 all become 4,
    // while 1 and 2 stay.
    const struct
    {
        const char* what;
        int32_t type, lightmapping;
        float range, nearPlane, spotAngle, cookieSize, bias, normalBias;
        // The expected values follow in the same order as the inputs above.
        int32_t typeAfter, lightmappingAfter;
        float rangeAfter, nearPlaneAfter, spotAngleAfter, cookieSizeAfter, biasAfter, normalBiasAfter;
    } cases[] = {
        {"in range", 0, 1, 5.0f, 0.2f, 30.0f, 4.0f, 0.05f, 0.4f, 0, 1, 5.0f, 0.2f, 30.0f, 4.0f, 0.05f, 0.4f},
        {"lightmapping 3", 2, 3, 5.0f, 0.01f, 0.5f, -1.0f, -1.0f, -1.0f, 2, 4, 5.0f, 0.05f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"lightmapping 0", -3, 0, 50.0f, 0.01f, 200.0f, 1.0f, 11.0f, 4.0f, 0, 4, 50.0f, 0.1f, 179.0f, 1.0f, 10.0f, 3.0f},
        {"lightmapping 8", 7, 8, -2.0f, 12.0f, 179.5f, 0.0f, 0.0f, 3.0f, 3, 4, 0.0f, 10.0f, 179.0f, 0.0f, 0.0f, 3.0f},
        {"lightmapping 2", 1, 2, 10.0f, 0.05f, 1.0f, 0.0f, 10.0f, 0.0f, 1, 2, 10.0f, 0.1f, 1.0f, 0.0f, 10.0f, 0.0f},
        {"lightmapping -4", 3, -4, 5.0f, 0.06f, 90.0f, 0.0f, 0.0f, 0.0f, 3, 4, 5.0f, 0.06f, 90.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
        // The block is reset first, so each setting that a row does not name has its initial
        // value.
        data->Reset();
        data->m_Type = c.type;
        data->m_Lightmapping = c.lightmapping;
        data->m_Range = c.range;
        data->m_Shadows.m_NearPlane = c.nearPlane;
        data->m_SpotAngle = c.spotAngle;
        data->m_CookieSize = c.cookieSize;
        data->m_Shadows.m_Bias = c.bias;
        data->m_Shadows.m_NormalBias = c.normalBias;
        data->m_Shadows.m_Strength = 7.0f;
        // The result tells whether a value was not finite. Clamping alone does not count, so it is
        // false even in rows where nearly everything changes.
        EXPECT_FALSE(data->CheckConsistency());
        EXPECT_EQ(data->m_Type, c.typeAfter);
        EXPECT_EQ(data->m_Lightmapping, c.lightmappingAfter);
        EXPECT_FLOAT_EQ(data->m_Range, c.rangeAfter);
        EXPECT_FLOAT_EQ(data->m_Shadows.m_NearPlane, c.nearPlaneAfter);
        EXPECT_FLOAT_EQ(data->m_SpotAngle, c.spotAngleAfter);
        EXPECT_FLOAT_EQ(data->m_CookieSize, c.cookieSizeAfter);
        EXPECT_FLOAT_EQ(data->m_Shadows.m_Bias, c.biasAfter);
        EXPECT_FLOAT_EQ(data->m_Shadows.m_NormalBias, c.normalBiasAfter);
        EXPECT_FLOAT_EQ(data->m_Shadows.m_Strength, 7.0f) << "the strength is not clamped";
        data->Release(kMemVertexData);
    }
}

TEST_F(LightTest, ACookieOfTheWrongKindOrANonSquareSpotCookieIsDropped)
{
    auto* flat = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* wide = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* cube = static_cast<Cubemap*>(Object::Produce(Cubemap::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(flat && wide && cube);
    ASSERT_TRUE(flat->Resize(128, 128, kTexFormatARGB32, false));
    ASSERT_TRUE(wide->Resize(128, 64, kTexFormatARGB32, false));
    ASSERT_TRUE(cube->Resize(16, 16, kTexFormatARGB32, false));
    // The text must match the logged message exactly, as the capture counts by it.
    const char* kSquare = "Spotlight cookies must be square (width and height must be equal)";
    // A point light takes only a cube map, and the other types take only flat textures. The square
    // rule applies to spots alone: the 128 by 64 texture is dropped with an error there but kept
    // for directional and area lights. A cookie of the wrong kind is dropped without a message.
    const struct
    {
        int32_t type;
        Texture* cookie;
        bool kept;
        int errors;
    } cases[] = {
        {kLightPoint, flat, false, 0},      {kLightPoint, cube, true, 0}, {kLightSpot, cube, false, 0},
        {kLightSpot, wide, false, 1},       {kLightSpot, flat, true, 0},  {kLightDirectional, wide, true, 0},
        {kLightDirectional, cube, false, 0}, {kLightArea, wide, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " cookie " << c.cookie->GetDataWidth() << "x"
                                        << c.cookie->GetDataHeight());
        // The capture is made anew for each row, so errors from an earlier row are not counted
        // again.
        LightingLogCapture log;
        SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
        data->Reset();
        data->m_Type = c.type;
        data->m_Cookie = c.cookie;
        data->CheckConsistency();
        data->Precalc();
        EXPECT_EQ(static_cast<Texture*>(data->m_Cookie), c.kept ? c.cookie : nullptr);
        // The flag must agree with the pointer after both passes, so a dropped cookie does not
        // leave it set.
        EXPECT_EQ(data->m_HasCookie, c.kept);
        EXPECT_EQ(log.Count(kSquare), c.errors);
        data->Release(kMemVertexData);
    }
    // The textures go last, after the blocks that pointed to them have been released.
    Object::DeleteObject(flat);
    Object::DeleteObject(wide);
    Object::DeleteObject(cube);
}

TEST_F(LightTest, TheFinalColourScalesBeforeTheGammaCurveAndAlphaIsOnlyScaled)
{
    Light* light = MakeLight("Lamp");
    ASSERT_NE(light, nullptr);
    light->SetColor(ColorRGBA{1.0f, 0.5f, 0.0f, 1.0f});
    light->SetIntensity(2.0f);
    const ColorRGBA& final = light->GetLightData().m_FinalColor;
    // Red is 1 * 2 = 2 before the curve, which gives 2 to the power 2.2. Green is 0.5 * 2 = 1 and
    // stays 1. Had the curve come before the scale, green would be about 0.214 * 2 = 0.43.
    EXPECT_NEAR(final.r, std::pow(2.0f, 2.2f), 1e-5f);
    EXPECT_FLOAT_EQ(final.g, 1.0f);
    EXPECT_FLOAT_EQ(final.b, 0.0f);
    // Alpha skips the curve: 1 * 2 stays 2.
    EXPECT_FLOAT_EQ(final.a, 2.0f);
    light->SetIntensity(0.5f);
    // Below 1 the sRGB curve applies, which takes 0.5 to 0.2140. The plain power 2.2 used for the
    // red of 2 above would give about 0.2176.
    EXPECT_NEAR(light->GetLightData().m_FinalColor.r, 0.21404114f, 1e-6f) << "0.5 on the lower curve";
    EXPECT_FLOAT_EQ(light->GetLightData().m_FinalColor.a, 0.5f);
    DestroyGameObjectImmediate(&light->GetGameObject());
}

TEST_F(LightTest, AValueThatIsNotANumberTakesItsInitialValueAndIsReportedOncePerLight)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const char* kReport = "A light value that is not a finite number took its initial value";
    Light* light = MakeLight("Lamp");
    Light* other = MakeLight("Other");
    ASSERT_TRUE(light && other);
    LightingLogCapture log;
    // The infinities matter as much as NaN. A range of minus infinity must become the initial 10
    // and not the clamped 0, so the check for finite values has to come before the clamping.
    for (float bad : {kNaN, kInfinity, -kInfinity})
    {
        SCOPED_TRACE(bad);
        SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
        data->Reset();
        // Green is left valid to show that colour channels are repaired one by one: it keeps 0.5
        // while the other three return to 1.
        data->m_Color = ColorRGBA{bad, 0.5f, bad, bad};
        data->m_Intensity = bad;
        data->m_Range = bad;
        data->m_SpotAngle = bad;
        data->m_CookieSize = bad;
        data->m_Shadows.m_Bias = bad;
        data->m_Shadows.m_NormalBias = bad;
        data->m_Shadows.m_NearPlane = bad;
        data->m_Shadows.m_Strength = bad;
        EXPECT_TRUE(data->CheckConsistency());
        // The derived values are computed after the repair. In the other order they would be built
        // from the bad numbers and the finite checks below would fail.
        data->Precalc();
        EXPECT_EQ(data->m_Color, (ColorRGBA{1.0f, 0.5f, 1.0f, 1.0f}));
        EXPECT_EQ(data->m_Intensity, 1.0f);
        EXPECT_EQ(data->m_Range, 10.0f);
        EXPECT_EQ(data->m_SpotAngle, 30.0f);
        EXPECT_EQ(data->m_CookieSize, 10.0f);
        EXPECT_EQ(data->m_Shadows.m_Bias, 0.05f);
        EXPECT_EQ(data->m_Shadows.m_NormalBias, 0.4f);
        EXPECT_EQ(data->m_Shadows.m_NearPlane, 0.2f);
        EXPECT_EQ(data->m_Shadows.m_Strength, 1.0f);
        EXPECT_TRUE(std::isfinite(data->m_FinalColor.r) && std::isfinite(data->m_FinalColor.a));
        EXPECT_TRUE(std::isfinite(data->m_SpotCotangent) && std::isfinite(data->m_SpotInverseCosine));
        data->Release(kMemVertexData);
    }

    // Through the component: logged the first time only, for each light.
    for (Light* each : {light, light, other})
    {
        each->SetRange(kNaN);
        each->CheckConsistency();
        EXPECT_EQ(each->GetRange(), 10.0f);
    }
    // The capture has been open since before the first loop, so the count of 2 also shows that
    // checking a bare block logs nothing. The two messages are one for `light`, despite its two
    // passes, and one for `other`.
    EXPECT_EQ(log.Count(kReport), 2);
    DestroyGameObjectImmediate(&light->GetGameObject());
    DestroyGameObjectImmediate(&other->GetGameObject());
}

TEST_F(LightTest, TheMainLightIsTheBrightestByScoreAndTheFirstOfEqualOnes)
{
    struct Setting
    {
        float intensity;
        int32_t shadows, renderMode;
    };
    // Shadows raise a light's score but do not decide alone: a shadowed 0.25 beats a plain 1.0,
    // while a shadowed 0.05 loses to it. Render mode 2 takes a light out altogether, even at
    // intensity 8 with shadows. The result is an index into the blocks passed, or -1 when none
    // qualifies.
    const struct
    {
        const char* what;
        std::vector<Setting> lights;
        int main;
    } cases[] = {
        {"equal: the first listed", {{1.0f, 0, 0}, {1.0f, 0, 0}}, 0},
        {"the brighter", {{0.5f, 0, 0}, {1.0f, 0, 0}}, 1},
        {"shadowed at a quarter of the luminance", {{1.0f, 0, 0}, {0.25f, 1, 0}}, 1},
        {"shadowed below a sixteenth", {{1.0f, 0, 0}, {0.05f, 1, 0}}, 0},
        {"never per pixel is never main", {{8.0f, 1, 2}, {0.1f, 0, 0}}, 1},
        {"only never per pixel", {{1.0f, 0, 2}}, -1},
        {"none", {}, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SharedLightData*> blocks;
        for (const Setting& setting : c.lights)
        {
            SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
            data->Reset();
            // All blocks are directional, so a row's lights differ only in intensity, shadows and
            // render mode.
            data->m_Type = kLightDirectional;
            data->m_Intensity = setting.intensity;
            data->m_Shadows.m_Type = setting.shadows;
            data->m_RenderMode = setting.renderMode;
            blocks.push_back(data);
        }
        // An empty row passes a count of 0, possibly with a null pointer, and must give -1.
        EXPECT_EQ(FindMainLightIndex(blocks.data(), blocks.size()), c.main);
        for (SharedLightData* data : blocks)
            data->Release(kMemVertexData);
    }
}

TEST_F(LightTest, ACameraSeesOnlyLightsThatCanLightItsLayers)
{
    // The intensity limit lies above 0.0005, and 0.001 already passes. Masks need one common bit:
    // 0x6 and 0x5 share 0x4, while 0x2 and 0x5 share none. A light that was really lightmapped is
    // hidden in mode 2 but not in mode 1. Range matters for point and spot lights and the angle
    // for spots, so a directional light with both at 0 is still seen.
    const struct
    {
        const char* what;
        int32_t type;
        float intensity, range, spotAngle;
        uint32_t lightMask, cameraMask;
        bool lightmapped;
        int32_t lightmapping;
        bool visible;
    } cases[] = {
        {"point", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, ~0u, false, 4, true},
        {"intensity 0.0005", kLightPoint, 0.0005f, 10.0f, 30.0f, ~0u, ~0u, false, 4, false},
        {"intensity 0.001", kLightPoint, 0.001f, 10.0f, 30.0f, ~0u, ~0u, false, 4, true},
        {"area", kLightArea, 1.0f, 10.0f, 30.0f, ~0u, ~0u, false, 4, false},
        {"no shared layer", kLightPoint, 1.0f, 10.0f, 30.0f, 0x2u, 0x5u, false, 4, false},
        {"one shared layer", kLightDirectional, 1.0f, 10.0f, 30.0f, 0x6u, 0x5u, false, 4, true},
        {"baked", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, ~0u, true, 2, false},
        {"baked but mixed", kLightPoint, 1.0f, 10.0f, 30.0f, ~0u, ~0u, true, 1, true},
        {"point without range", kLightPoint, 1.0f, 0.0f, 30.0f, ~0u, ~0u, false, 4, false},
        {"spot of range 0.0005", kLightSpot, 1.0f, 0.0005f, 30.0f, ~0u, ~0u, false, 4, false},
        {"spot of angle 0", kLightSpot, 1.0f, 10.0f, 0.0f, ~0u, ~0u, false, 4, false},
        {"directional without range", kLightDirectional, 1.0f, 0.0f, 0.0f, ~0u, ~0u, false, 4, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SharedLightData* data = QUARN_NEW(SharedLightData, kMemVertexData)();
        data->Reset();
        data->m_Type = c.type;
        data->m_Intensity = c.intensity;
        data->m_Range = c.range;
        data->m_SpotAngle = c.spotAngle;
        data->m_CullingMask.m_Bits = c.lightMask;
        data->m_ActuallyLightmapped = c.lightmapped;
        data->m_Lightmapping = c.lightmapping;
        // No consistency pass runs before this call. It would raise a spot angle of 0 to 1, and
        // the row for that angle would then test something else.
        EXPECT_EQ(IsLightVisibleForCamera(*data, c.cameraMask), c.visible);
        data->Release(kMemVertexData);
    }
}

TEST_F(LightTest, WithoutASunTheBrightestDirectionalLightStandsIn)
{
    RenderSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.Reset();
    Light* lamp = MakeLight("Lamp"); // a point light: never the sun
    Light* dim = MakeLight("Dim");
    Light* bright = MakeLight("Bright");
    ASSERT_TRUE(lamp && dim && bright);
    lamp->SetIntensity(8.0f);
    // The lamp is the brightest light of all at 8, and still no sun is found, because only
    // directional lights can stand in.
    EXPECT_EQ(settings.GetSun(), nullptr);
    dim->SetType(kLightDirectional);
    dim->SetIntensity(0.5f);
    bright->SetType(kLightDirectional);
    // The bright light was never given an intensity, so it has the initial 1, which beats 0.5.
    EXPECT_EQ(settings.GetSun(), bright);
    EXPECT_EQ(FindBrightestDirectionalLight(true), bright);
    // This is below the intensity at which a camera sees a light, so the search with `true` skips
    // it.
    bright->SetIntensity(0.0005f);
    EXPECT_EQ(FindBrightestDirectionalLight(true), dim) << "an invisible light is left out when asked";
    EXPECT_EQ(settings.GetSun(), dim);
    // A sun that is set by name is not tested for its type, so even a point light is accepted.
    settings.SetSun(lamp);
    EXPECT_EQ(settings.GetSun(), lamp) << "a named sun holds";
    // Both directional lights leave the list and the named sun is cleared. The lamp is still
    // listed but cannot stand in, which leaves no sun.
    bright->SetEnabled(false);
    dim->SetEnabled(false);
    settings.SetSun(nullptr);
    EXPECT_EQ(settings.GetSun(), nullptr) << "lights out of the list are not looked at";
    for (Light* light : {lamp, dim, bright})
        DestroyGameObjectImmediate(&light->GetGameObject());
}

/// The light's layout before cookie sizes (version 2) and one with the former bounce name (version 5).
struct StoredOldLight
{
    static const char* GetTypeString() { return "Light"; }
    int32_t version = 2;
    float m_SpotAngle = 40.0f;
    float m_Intensity = 0.75f;
    // This is the name the bounce intensity was stored under, written here so that the reader has
    // to map it.
    float m_IndirectIntensity = 3.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is set before the fields, so the reader can tell which upgrades the data
        // needs.
        transfer.SetVersion(version);
        transfer.Transfer(m_SpotAngle, "m_SpotAngle");
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_IndirectIntensity, "m_IndirectIntensity");
    }
};

TEST_F(LightTest, OlderDataGetsCookieSizesAndDoubledIntensities)
{
    // The stored layout has no cookie size. Version 2 derives it as twice the spot angle, 2 * 40 =
    // 80, while version 5 leaves the initial 10. Both versions double the intensity, from 0.75 to
    // 1.5.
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
    // The type, intensity, spot angle and lightmapping written here all differ from their initial
    // values, so one lost on the way would show in `read`.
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
    // Unlike the old versions above, the same 0.75 is not doubled, so the upgrade must not run on
    // data of the current version.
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
    // The light exists but is a point light, so it does not stand in for a sun that has not been
    // set.
    EXPECT_EQ(settings.GetSun(), nullptr);
    settings.SetSun(light);
    EXPECT_EQ(settings.GetSun(), light);
    DestroyGameObjectImmediate(&light->GetGameObject());
    // The settings must look the light up on each call. A stored plain pointer would still be
    // returned here after the light is gone.
    EXPECT_EQ(settings.GetSun(), nullptr) << "a destroyed sun no longer resolves";
}

TEST_F(LightTest, MakingAnotherSceneActiveAppliesItsSettings)
{
    auto* settings = dynamic_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    // Setting the ambient stores the colours only. The probe is computed when the settings are
    // applied, which the scene change below brings about.
    settings->SetAmbient(3, ColorRGBA{0.5f, 0, 0, 1}, ColorRGBA{0, 1, 0, 1}, ColorRGBA{0, 0, 1, 1});
    EXPECT_EQ(settings->GetAmbientProbe().m_Coefficients[0], 0.0f) << "not applied yet";
    // The slot's former manager is kept so that it can be put back at the end.
    Object* previous = GetManagerPtrBySlot(kRenderSettingsSlot);
    SetManagerInSlot(kRenderSettingsSlot, settings);
    RenderSettings::InitializeClass(); // a second start keeps one entry
    // The callback works on whatever settings are in the slot, so the new ones had to be placed
    // there first.
    GetEngineEventCallbacks().activeSceneChanged.Invoke(1, 2);
    const float first = settings->GetAmbientProbe().m_Coefficients[0];
    EXPECT_GT(first, 0.0f) << "the flat ambient's red in the probe";
    settings->SetAmbient(3, ColorRGBA{0.25f, 0, 0, 1}, ColorRGBA{0, 1, 0, 1}, ColorRGBA{0, 0, 1, 1});
    // Entries can be null, so the ones in use are counted rather than relying on `count`. One is
    // expected although InitializeClass has been called again.
    int applied = 0;
    for (uint32_t i = 0; i < GetEngineEventCallbacks().activeSceneChanged.count; ++i)
        applied += GetEngineEventCallbacks().activeSceneChanged.callbacks[i] != nullptr ? 1 : 0;
    // The second change must apply the settings anew: with red lowered from 0.5 to 0.25, the
    // probe's first coefficient falls but stays above 0.
    GetEngineEventCallbacks().activeSceneChanged.Invoke(2, 1);
    EXPECT_GT(settings->GetAmbientProbe().m_Coefficients[0], 0.0f);
    EXPECT_LT(settings->GetAmbientProbe().m_Coefficients[0], first) << "the darker red applied again";
    EXPECT_EQ(applied, 1);
    // The slot gets its former manager back before the settings are destroyed, so it never points
    // to a destroyed object.
    SetManagerInSlot(kRenderSettingsSlot, previous);
    DestroyObjectWithChecks(settings, true);
}
} // namespace
