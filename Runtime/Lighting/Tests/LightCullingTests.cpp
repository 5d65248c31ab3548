// Light culling through a camera's cull: which lights of the light list become active lights and in what
// order (the main directional light first, then local lights in view by type, then those fading in), the
// records' rectangles, fades and shadow flags, the shadowed lights' records, the references the records hold,
// the same result from the job workers as from one thread; and the shadow cull data and fade values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Lighting/Culling/CullScene.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Lights/LightCulling.h"
#include "Runtime/Camera/Rendering/Culling/RendererLightLists.h"
#include "Runtime/Lighting/Shadows/ShadowSettings.h"
#include "Runtime/Lighting/Tests/LightingTestSupport.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Sets up a camera and a quality level, culls lights built as game objects through `Camera::Cull`,
// and checks the active light records left in a `CullResults`. Lights are recognised by the
// address of their shared data block, so expected orders are lists of pointers taken from the
// lights themselves. The fixture's camera and quality level are the state that tests change before
// culling, and a changed setting shows in the next cull or setup call. The derived jobs fixture
// flattens a cull into plain values, so that a result from one thread can be compared with later
// ones from the workers.
class LightCulling : public LightingObjectFixture
{
protected:
    void SetUp() override
    {
        LightingObjectFixture::SetUp();
        Camera::InitializeClass();
        InstallSceneCullingHooks();
        // The slot's earlier manager is remembered before being replaced, since `TearDown` puts it
        // back.
        m_PreviousQuality = GetManagerPtrBySlot(kQualitySettingsSlot);
        m_Quality = std::make_unique<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        m_Quality->Reset();
        // Tests start with the level's shadows off; those that need shadow records for local
        // lights set this to 1 themselves.
        m_Quality->GetCurrent().shadows = 0;
        m_Quality->GetCurrent().shadowProjection = 1;
        // 15 lies between the depths used later: local lights at z = 10 fall within the shadow
        // distance, the one at z = 50 beyond it.
        m_Quality->SetCurrentShadowDistance(15.0f);
        // The slot gets a raw pointer while `m_Quality` keeps ownership, so the slot has to be
        // changed again before the object is freed.
        SetManagerInSlot(kQualitySettingsSlot, m_Quality.get());
        m_Camera = MakeCamera();
        // A fatal assertion here makes GoogleTest skip the test body but still run `TearDown`, so
        // the bodies can use `m_Camera` without a null check.
        ASSERT_NE(m_Camera, nullptr);
    }
    void TearDown() override
    {
        // The slot is restored before `m_Quality` is reset, so it is not left pointing at a
        // destroyed object; the base fixture, set up first, is torn down last.
        SetManagerInSlot(kQualitySettingsSlot, m_PreviousQuality);
        m_Quality.reset();
        SetSceneCullingHooks(nullptr);
        LightingObjectFixture::TearDown();
    }

    /// A perspective camera at the origin looking along +z: field of view 60, square, near 0.5, far 100.
    static Camera* MakeCamera()
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Main Camera", "Transform", "Camera", nullptr);
        // Index 1 is the second component named in the creation call, after the Transform. A
        // failed creation or cast ends in a null return, which `SetUp` asserts on.
        auto* camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (camera == nullptr)
            return nullptr;
        camera->SetFov(60.0f);
        camera->SetAspect(1.0f);
        camera->SetNear(0.5f);
        camera->SetFar(100.0f);
        return camera;
    }
    // The default range of 1 lets the tests state distances directly in radii. No rotation is set,
    // so spot lights keep the default orientation along +z. Returns null if the light could not be
    // created.
    static Light* MakeLight(int32_t type, const Vector3f& position, float range = 1.0f)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents("Light", "Transform", "Light", nullptr);
        auto* light = go != nullptr ? dynamic_cast<Light*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (light == nullptr)
            return nullptr;
        static_cast<Quarn::Transform*>(go->FindTransform())->SetLocalPosition(position);
        light->SetType(type);
        light->SetRange(range);
        return light;
    }
    // The pointers are borrowed from the records and serve for identity comparison; no reference
    // is taken on the blocks.
    static std::vector<const SharedLightData*> Order(const CullResults& results)
    {
        std::vector<const SharedLightData*> order;
        for (const ActiveLight& record : results.activeLights.lights)
            order.push_back(record.lightData);
        return order;
    }

    // Borrowed from its game object; the fixture does not delete it.
    Camera* m_Camera = nullptr;
    std::unique_ptr<QualitySettings> m_Quality;
    Object* m_PreviousQuality = nullptr;
};

// Each table row creates its own directional lights, culls once and compares the gathered order,
// the main light flag and the shadow records, then destroys the lights so that the next row starts
// without them.
TEST_F(LightCulling, TheMainDirectionalLightLeadsAndOnlyLightsTheCameraSeesAreGathered)
{
    struct Directional
    {
        float intensity;
        int32_t shadows;
        int32_t renderMode;
        uint32_t mask;
    };
    // In the second row, intensity 0.25 with shadows leads 1.0 without. In the third, render mode
    // 2 keeps intensity 4 behind 0.5. In the fourth, both lights have mode 2, so there is no main
    // light and the listed order stands even though the second is brighter.
    const struct
    {
        const char* what;
        std::vector<Directional> lights;
        /// Light indices in record order.
        std::vector<int> order;
        // False does not mean that no light was gathered: the fourth row still expects two
        // directional records.
        bool hasMain;
        // The second row expects one such record although the fixture's quality level has
        // `shadows` at 0; for local lights the next test has to raise it first.
        size_t shadowedRecords;
    } cases[] = {
        {"equal scores: the first listed", {{1.0f, 0, 0, ~0u}, {1.0f, 0, 0, ~0u}}, {0, 1}, true, 0},
        {"a shadowed light at a quarter luminance", {{1.0f, 0, 0, ~0u}, {0.25f, 1, 0, ~0u}}, {1, 0}, true, 1},
        {"never per pixel is never main", {{4.0f, 0, 2, ~0u}, {0.5f, 0, 0, ~0u}}, {1, 0}, true, 0},
        {"only never per pixel", {{1.0f, 0, 2, ~0u}, {2.0f, 0, 2, ~0u}}, {0, 1}, false, 0},
        {"no shared layer, too faint", {{1.0f, 0, 0, 0x2u}, {0.0005f, 0, 0, ~0u}, {0.5f, 0, 0, 0x3u}}, {2}, true, 0},
    };
    // In the last row, mask 0x2 shares no bit with 0x1 and is dropped, while 0x3 & 0x1 = 1 keeps
    // the third light.
    m_Camera->SetCullingMask(0x1u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Light*> lights;
        for (const Directional& d : c.lights)
        {
            Light* light = MakeLight(kLightDirectional, {0, 10, 0});
            ASSERT_NE(light, nullptr);
            light->SetIntensity(d.intensity);
            light->SetShadowType(d.shadows);
            light->SetRenderMode(d.renderMode);
            light->SetCullingMask(d.mask);
            lights.push_back(light);
        }
        {
            // The results live in an inner scope, so their references on the light blocks are
            // released before the lights are destroyed below.
            CullResults results;
            m_Camera->Cull(results);
            std::vector<const SharedLightData*> expected;
            for (int index : c.order)
                expected.push_back(&lights[size_t(index)]->GetLightData());
            EXPECT_EQ(Order(results), expected);
            EXPECT_EQ(results.activeLights.hasMainLight, c.hasMain);
            // The count includes the main light and those behind it, so it equals the whole record
            // list when there are only directional lights.
            EXPECT_EQ(results.activeLights.directionalCount, c.order.size());
            ASSERT_EQ(results.shadowedLights.size(), c.shadowedRecords);
            if (c.shadowedRecords == 1)
            {
                // Index 0 because the shadowed light is also the main light, which comes first.
                // The link is checked in both directions: shadow record to active light and back.
                EXPECT_EQ(results.shadowedLights[0]->activeLightIndex, 0);
                EXPECT_EQ(results.activeLights.lights[0].shadowedLight, results.shadowedLights[0]);
                EXPECT_TRUE(results.activeLights.hasShadowedDirectionalLight);
            }
            for (const ActiveLight& record : results.activeLights.lights)
            {
                // A directional light has no position to cull by: its rectangle spans the full
                // width, its bounds are infinite and it does not fade.
                EXPECT_TRUE(record.isLit && record.isShadowed);
                EXPECT_EQ(record.screenRect.width, 1.0f);
                EXPECT_TRUE(std::isinf(record.bounds.m_Extent.x));
                EXPECT_EQ(record.fade, 1.0f);
            }
        }
        for (Light* light : lights)
            DestroyGameObjectImmediate(&light->GetGameObject());
    }

    // The records hold the blocks: a change while they do gives the light a new block, and the record keeps
    // the colour it took; the results' end releases them.
    Light* sun = MakeLight(kLightDirectional, {0, 10, 0});
    sun->SetCullingMask(~0u);
    sun->SetColor(ColorRGBA{1.0f, 0.5f, 0.25f, 1.0f});
    const SharedLightData* culled = nullptr;
    {
        CullResults results;
        m_Camera->Cull(results);
        ASSERT_EQ(results.activeLights.lights.size(), 1u);
        culled = results.activeLights.lights[0].lightData;
        // One reference is the light's and one the record's. After the colour change the light has
        // moved to a new block, so the old one drops to 1, held by the record alone.
        EXPECT_EQ(culled->GetRefCount(), 2);
        sun->SetColor(ColorRGBA{0.0f, 0.0f, 1.0f, 1.0f});
        EXPECT_NE(&sun->GetLightData(), culled);
        EXPECT_FLOAT_EQ(culled->m_Color.g, 0.5f);
        EXPECT_EQ(culled->GetRefCount(), 1);
    }
    // This reads the light's new block. `culled` must not be used past the scope above, because
    // the record held the last reference to that block.
    EXPECT_EQ(sun->GetLightData().GetRefCount(), 1);
    DestroyGameObjectImmediate(&sun->GetGameObject());

    // Without lights both flags stay clear.
    CullResults empty;
    m_Camera->Cull(empty);
    EXPECT_TRUE(empty.activeLights.lights.empty());
    EXPECT_FALSE(empty.activeLights.hasMainLight || empty.activeLights.hasShadowedDirectionalLight);
}

TEST_F(LightCulling, LocalLightsInViewComeByTypeThenThoseNearTheViewFadeIn)
{
    // Behind the near plane (z = 0.5) by 1.5 and by 2 radii, in view ahead, and a spot light facing away
    // just beyond the far plane, whose sphere still reaches into the view.
    Light* fading = MakeLight(kLightPoint, {0, 0, 0.5f - 1.5f});
    // With range 1 the fade is 2 minus the distance behind the near plane in radii: 1.5 radii give
    // 0.5, and 2 radii give 0, so this light gets no record.
    Light* dropped = MakeLight(kLightPoint, {0, 0, 0.5f - 2.0f});
    Light* ahead = MakeLight(kLightPoint, {0, 0, 10.0f});
    Light* spot = MakeLight(kLightSpot, {0, 0, 10.0f}, 4.0f);
    Light* beyond = MakeLight(kLightSpot, {0, 0, 100.5f}, 2.0f);
    Light* near = MakeLight(kLightPoint, {0, 0, 1.0f});
    // Mixed and already baked: lit only where its shadows may fall, and the shadow distance is 15.
    Light* mixed = MakeLight(kLightPoint, {0, 0, 50.0f});
    mixed->SetLightmapping(kLightmappingMixed);
    // The acquired reference has to be paired with the `Release` below, or the block's count would
    // stay one too high.
    SharedLightData* baked = mixed->AcquireLightData();
    baked->m_ActuallyLightmapped = true; // the baker's flag, which no setter writes
    baked->Release(kMemVertexData);
    for (Light* light : {fading, dropped, ahead, spot, beyond, near, mixed})
        ASSERT_NE(light, nullptr);

    CullResults results;
    m_Camera->Cull(results);
    const ActiveLights& active = results.activeLights;
    EXPECT_EQ(active.directionalCount, 0u);
    // The two spots are `spot` and `beyond`, the three points `ahead`, `near` and `mixed`, and the
    // one outside is `fading`. `dropped` appears in none of these counts, but it does have one of
    // the seven spheres.
    EXPECT_EQ(active.spotCount, 2u);
    EXPECT_EQ(active.pointCount, 3u);
    EXPECT_EQ(active.outsideSpotCount, 0u);
    EXPECT_EQ(active.outsidePointCount, 1u);
    EXPECT_EQ(active.lightSpheres.size(), 7u) << "every gathered local light has a sphere";
    // Spots come before points although `ahead` was created before `spot`; within a type the order
    // of creation is kept.
    EXPECT_EQ(Order(results), (std::vector<const SharedLightData*>{
                                  &spot->GetLightData(), &beyond->GetLightData(), &ahead->GetLightData(),
                                  &near->GetLightData(), &mixed->GetLightData(), &fading->GetLightData()}));
    // Fatal, because the checks below index records 0 to 5 directly.
    ASSERT_EQ(active.lights.size(), 6u);

    const ActiveLight& spotRecord = active.lights[0];
    EXPECT_TRUE(spotRecord.isLit);
    EXPECT_NEAR(spotRecord.screenRect.x + spotRecord.screenRect.width * 0.5f, 0.5f, 1e-4f) << "centred";
    EXPECT_GT(spotRecord.screenRect.width, 0.0f);
    // The apex is at z = 10 and the base at 10 + 4 = 14, so the middle is at 12.
    EXPECT_NEAR(spotRecord.bounds.m_Center.z, 12.0f, 1e-4f) << "the pyramid from the apex to range 4";
    EXPECT_FALSE(spotRecord.crossesNearPlane || spotRecord.crossesFarPlane);
    // This flag tells whether shadows could fall there, not whether the light casts them: `spot`
    // has no shadow type set and the quality level's shadows are still off.
    EXPECT_TRUE(spotRecord.isShadowed) << "within the shadow distance, inside the culling sphere";

    const ActiveLight& beyondRecord = active.lights[1];
    // Its sphere earns it a record, but the cone starts at 100.5 and points away from the far
    // plane at 100, so it is left unlit with an empty rectangle.
    EXPECT_FALSE(beyondRecord.isLit);
    EXPECT_EQ(beyondRecord.screenRect.width, 0.0f);
    EXPECT_TRUE(beyondRecord.crossesFarPlane);

    const ActiveLight& aheadRecord = active.lights[2];
    EXPECT_TRUE(aheadRecord.isLit);
    EXPECT_EQ(aheadRecord.position, (Vector3f{0, 0, 10.0f}));
    EXPECT_EQ(aheadRecord.bounds.m_Extent, (Vector3f{1, 1, 1}));
    // The cube of half-size 1 at depth 9 (its near face) spans tan(30) x 9 on each side of the axis.
    const float halfWidth = 1.0f / (9.0f * std::tan(3.14159265f / 6.0f));
    // Despite its name, `halfWidth` is the whole width as a fraction of the screen: the cube is 2
    // wide and the view at depth 9 is 2 x 9 x tan(30) = 10.39 wide, giving about 0.192. The left
    // edge is then 0.5 - 0.096 = 0.404.
    EXPECT_NEAR(aheadRecord.screenRect.width, halfWidth, 1e-4f);
    EXPECT_NEAR(aheadRecord.screenRect.x, 0.5f - halfWidth * 0.5f, 1e-4f);
    EXPECT_FALSE(aheadRecord.crossesNearPlane);
    EXPECT_TRUE(active.lights[3].crossesNearPlane) << "1.27 radii reach the near plane";

    const ActiveLight& mixedRecord = active.lights[4];
    // At z = 50 the light is far past the shadow distance of 15, and being mixed and baked it
    // would be lit only for its shadows, so both flags are clear.
    EXPECT_FALSE(mixedRecord.isShadowed);
    EXPECT_FALSE(mixedRecord.isLit);
    EXPECT_EQ(mixedRecord.bakeKind, kLightBakeMixed);

    const ActiveLight& fadingRecord = active.lights[5];
    EXPECT_TRUE(fadingRecord.isOutsideView);
    EXPECT_FALSE(fadingRecord.isLit);
    EXPECT_NEAR(fadingRecord.fade, 0.5f, 1e-5f);
    EXPECT_EQ(fadingRecord.screenRect.width, 0.0f);

    // The quality level's shadows give the lit, shadowed local lights that cast shadows their records.
    EXPECT_TRUE(results.shadowedLights.empty()) << "no light casts shadows";
    // Both lights now cast shadows, yet one record is expected: `mixed` is neither lit nor
    // shadowed at its distance. `ahead` keeps index 2, as casting shadows does not move a local
    // light forward.
    ahead->SetShadowType(1);
    mixed->SetShadowType(1);
    m_Quality->GetCurrent().shadows = 1;
    CullResults shadowed;
    m_Camera->Cull(shadowed);
    ASSERT_EQ(shadowed.shadowedLights.size(), 1u);
    EXPECT_EQ(shadowed.shadowedLights[0]->activeLightIndex, 2);
    EXPECT_EQ(shadowed.activeLights.lights[2].shadowedLight, shadowed.shadowedLights[0]);
}

TEST_F(LightCulling, ShadowCullDataFitsItsSphereToTheShadowDistance)
{
    m_Quality->SetCurrentShadowDistance(100.0f);
    // The far plane is moved well past the shadow distance, so the distance sets the sphere's
    // size; the ratio checked below is 100 / 1000 = 0.1.
    m_Camera->SetFar(1000.0f);
    ShadowCullData data;
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, nullptr, data);
    EXPECT_FLOAT_EQ(data.shadowDistance, 100.0f);
    EXPECT_TRUE(data.sphereValid);
    // Centre plus radius is 26.67 + 73.33 = 100, so the sphere touches the shadow distance ahead
    // and reaches back to 26.67 - 73.33 = -46.67 behind the camera.
    EXPECT_NEAR(data.sphereCentre.z, 26.6667f, 1e-3f);
    EXPECT_NEAR(data.sphereRadius, 73.3333f, 1e-3f);
    EXPECT_NEAR(data.distanceRatio, 0.1f, 1e-5f);
    // The sphere decides the box test; the shadow planes bound the range behind the camera too.
    struct BoxCase
    {
        float z;
        bool sphere, planes;
    };
    // The box at -5 is inside the sphere but behind the shadow planes, which is where the two
    // tests differ. The box at -49 ends at -48, short of the sphere's back at -46.67, so both
    // reject it.
    const BoxCase boxes[] = {{90, true, true}, {120, false, false}, {-5, true, false}, {-49.0f, false, false}};
    for (const BoxCase& box : boxes)
    {
        const AABB bounds{{0, 0, box.z}, {1, 1, 1}};
        EXPECT_EQ(data.IntersectsAABB(bounds), box.sphere) << "z " << box.z;
        EXPECT_EQ(IntersectAABBPlanes(bounds, data.shadowPlanes, 6), box.planes) << "z " << box.z;
    }
    Vector4f fade;
    float distance = 0.0f, radius = 0.0f;
    // The return value tells whether the fade is centred on the sphere; `w` carries the same
    // choice as a number, 1 here and 0 for close fit.
    EXPECT_TRUE(GetShadowFadeCenterAndType(*m_Camera, fade, distance, radius));
    EXPECT_NEAR(fade.z, 26.6667f, 1e-3f);
    EXPECT_EQ(fade.w, 1.0f);

    // Close fit: no sphere, fade type 0 at the camera's position.
    m_Quality->GetCurrent().shadowProjection = 0;
    // `data` is reused on purpose: the setup has to clear the sphere left by the earlier call.
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, nullptr, data);
    EXPECT_FALSE(data.sphereValid);
    // Without the sphere only the shadow range's plane culls: behind the camera is kept, past 100 is not.
    EXPECT_TRUE(data.IntersectsAABB(AABB{{0, 0, -5}, {1, 1, 1}}));
    // With a half-size of 1 this box starts at 99.5, still within 100; the next one starts at
    // 100.5 and is culled.
    EXPECT_TRUE(data.IntersectsAABB(AABB{{0, 0, 100.5f}, {1, 1, 1}}));
    EXPECT_FALSE(data.IntersectsAABB(AABB{{0, 0, 101.5f}, {1, 1, 1}}));
    EXPECT_FALSE(GetShadowFadeCenterAndType(*m_Camera, fade, distance, radius));
    EXPECT_EQ(fade.z, 0.0f);
    EXPECT_EQ(fade.w, 0.0f);
    EXPECT_FLOAT_EQ(radius, 100.0f);

    m_Camera->SetOrthographic(true);
    EXPECT_FLOAT_EQ(GetShadowSphereOffsetFraction(*m_Camera, 60.0f), 0.4f);
    // Back to perspective before the projection matrix is read, so that the oblique matrix below
    // is built from a perspective one.
    m_Camera->SetOrthographic(false);

    // An oblique projection: shadows take the standard one of the camera's settings.
    Matrix4x4f oblique = m_Camera->GetProjectionMatrix();
    // This element is 0 in a standard symmetric perspective matrix, so a non-zero value marks the
    // projection as oblique and shows which matrix the shadow data was built from.
    oblique.Get(2, 0) = 0.3f;
    m_Camera->SetProjectionMatrix(oblique);
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, nullptr, data);
    EXPECT_NE(data.shadowWorldToClip.Get(2, 0), data.cameraWorldToClip.Get(2, 0));
    EXPECT_FLOAT_EQ(data.shadowWorldToClip.Get(2, 0), 0.0f);

    // `x` is one minus the strength: 1 - 0.75 = 0.25. With the last argument 0 there is no ramp:
    // `z` is 0 and `w` is 1, the same value at any distance, and `y` is infinite.
    const Vector4f params = GetShadowFadeParams(*m_Camera, 0.75f, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(params.x, 0.25f);
    EXPECT_EQ(params.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(params.z, 0.0f);
    EXPECT_EQ(params.w, 1.0f);
    const Vector4f ramp = GetShadowFadeParams(*m_Camera, 1.0f, 100.0f, 100.0f);
    EXPECT_FLOAT_EQ(ramp.y, 10.0f);
    // The two checks fix the line: it rises by 1 between 80 and 100, so `z` is 0.05 and `w` is -4.
    // At distance 90 it gives 0.5.
    EXPECT_FLOAT_EQ(100.0f * ramp.z + ramp.w, 1.0f) << "full fade at the radius";
    EXPECT_NEAR(80.0f * ramp.z + ramp.w, 0.0f, 1e-5f) << "none a fifth before it";
}

TEST_F(LightCulling, ADirectionalLightNeedsAShadowDistanceForShadowsAPointLightDoesNot)
{
    m_Quality->GetCurrent().shadows = 1;
    // A reference to shared capabilities, so the sampler flag is saved and put back at the end.
    // The checks between are non-fatal, so a failed one does not skip the restoring line.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool samplers = caps.hasShadowSamplers;
    caps.hasShadowSamplers = true;
    const bool device = DeviceSupportsShadows();
    EXPECT_TRUE(device);
    m_Quality->SetCurrentShadowDistance(0.0f);
    // At distance 0 directional shadows are off while point light shadows stay on; turning off the
    // level's shadows or the samplers, as done below, disables point lights too.
    EXPECT_FALSE(ShadowsEnabledForLightType(kLightDirectional));
    EXPECT_EQ(ShadowsEnabledForLightType(kLightPoint), device);
    m_Quality->SetCurrentShadowDistance(20.0f);
    EXPECT_EQ(ShadowsEnabledForLightType(kLightDirectional), device);
    m_Quality->GetCurrent().shadows = 0;
    EXPECT_FALSE(ShadowsEnabledForLightType(kLightPoint));
    m_Quality->GetCurrent().shadows = 1;
    caps.hasShadowSamplers = false;
    EXPECT_FALSE(ShadowsEnabledForLightType(kLightPoint));
    caps.hasShadowSamplers = samplers;
}

class LightCullingJobs : public LightCulling
{
protected:
    // A copy of the compared parts of a record, usable after the cull's results are gone. `light`
    // is compared as an address and not read through.
    struct Culled
    {
        const SharedLightData* light;
        bool lit, outside;
        float fade, x, y, width, height;
        // Floats are compared exactly, with no tolerance: the workers must produce the very same
        // values as one thread.
        bool operator==(const Culled& o) const
        {
            return light == o.light && lit == o.lit && outside == o.outside && fade == o.fade && x == o.x &&
                   y == o.y && width == o.width && height == o.height;
        }
    };
    std::vector<Culled> CullAll()
    {
        CullResults results;
        m_Camera->Cull(results);
        std::vector<Culled> all;
        for (const ActiveLight& r : results.activeLights.lights)
            all.push_back({r.lightData, r.isLit, r.isOutsideView, r.fade, r.screenRect.x, r.screenRect.y,
                           r.screenRect.width, r.screenRect.height});
        // Spots in view, points in view, and both types outside the view summed. The next
        // `CullAll` overwrites them, so a caller that needs them later must copy them first.
        m_Counts = {results.activeLights.spotCount, results.activeLights.pointCount,
                    results.activeLights.outsideSpotCount + results.activeLights.outsidePointCount};
        return all;
    }
    std::vector<size_t> m_Counts;
};

class BoxRenderer : public BaseRenderer
{
public:
    explicit BoxRenderer(const AABB& bounds) : BaseRenderer(kRendererIntermediate)
    {
        m_WorldAABB = bounds;
        m_LocalAABB = bounds;
        // The dirty flags are cleared so that the bounds given here count as current; no transform
        // is attached from which they could be derived.
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
};

/// The light lists of `renderers` over a cull's lights, as (renderer, light, importance) in output order.
std::vector<std::tuple<int, int, float>> RankLights(const std::vector<std::unique_ptr<BoxRenderer>>& renderers,
                                                    const ActiveLights& lights)
{
    dynamic_array<VisibleRenderer> visible(kMemTempJobAlloc);
    for (const std::unique_ptr<BoxRenderer>& renderer : renderers)
    {
        VisibleRenderer record;
        // The record borrows the renderer, so the caller's vector must outlive the ranking.
        record.renderer = renderer.get();
        record.worldBounds = renderer->GetWorldAABB();
        visible.push_back(record);
    }
    dynamic_array<RendererLightPair> pairs(kMemTempJobAlloc);
    dynamic_array<int32_t> offsets(kMemTempJobAlloc);
    JobFence fence;
    ScheduleRendererLightLists(fence, 1, false, false, visible, lights, pairs, offsets);
    // The wait has to come before `pairs` and `offsets` are read, and before these local arrays go
    // out of scope while jobs may still use them.
    SyncJobFence(fence);
    std::vector<std::tuple<int, int, float>> ranked;
    // `offsets` has one entry more than there are ranges: offsets 0, 2, 2, 3 give renderer 0 pairs
    // 0 and 1, renderer 1 none and renderer 2 pair 2. Writing `k + 1 < size` also copes with an
    // empty array, where `size - 1` would wrap around.
    for (size_t k = 0; k + 1 < offsets.size(); ++k)
        for (int32_t p = offsets[k]; p < offsets[k + 1]; ++p)
            ranked.emplace_back(int(k), pairs[size_t(p)].lightIndex, pairs[size_t(p)].importance);
    return ranked;
}

// The reference results are taken before the job system exists; the same scene is then culled and
// ranked again with workers running. Nothing in the scene may change in between, as light
// addresses and order are compared too.
TEST_F(LightCullingJobs, FiveHundredLightsCullAndRankOnTheWorkersAsOnOneThreadInRangeOrder)
{
    // A fixed seed repeats the same scene on each run of the same build.
    std::mt19937 random(86);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
    std::uniform_real_distribution<float> depth(-20.0f, 110.0f);
    for (int i = 0; i < 512; ++i)
    {
        Light* light = MakeLight(i % 3 == 0 ? kLightSpot : kLightPoint, {spread(random), spread(random), depth(random)},
                                 2.0f + float(i % 5));
        ASSERT_NE(light, nullptr);
    }
    const std::vector<Culled> inline_ = CullAll();
    const std::vector<size_t> inlineCounts = m_Counts;
    // The lower bounds keep the comparison meaningful: two empty results would also be equal.
    ASSERT_GT(inlineCounts[0] + inlineCounts[1], 20u) << "some lights in view";
    ASSERT_GT(inlineCounts[2], 5u) << "some fading in";
    // A thousand renderers over the view rank the culled lights alike on one thread and on the workers.
    std::vector<std::unique_ptr<BoxRenderer>> renderers;
    std::uniform_real_distribution<float> across(-20.0f, 20.0f), ahead(5.0f, 60.0f);
    for (int i = 0; i < 1000; ++i)
        renderers.push_back(std::make_unique<BoxRenderer>(AABB{{across(random), across(random), ahead(random)}, {1, 1, 1}}));
    std::vector<std::tuple<int, int, float>> inlineRanked;
    {
        CullResults results;
        m_Camera->Cull(results);
        inlineRanked = RankLights(renderers, results.activeLights);
    }
    ASSERT_GT(inlineRanked.size(), 100u) << "renderers touched by lights";
    CreateJobSystem();
    // Repeated because the workers may share out and finish the jobs differently from one run to
    // the next.
    for (int run = 0; run < 3; ++run)
    {
        EXPECT_TRUE(CullAll() == inline_) << "run " << run;
        EXPECT_EQ(m_Counts, inlineCounts);
        CullResults results;
        m_Camera->Cull(results);
        EXPECT_TRUE(RankLights(renderers, results.activeLights) == inlineRanked) << "run " << run;
    }
    // The loop's results have been destroyed by now. The checks since `CreateJobSystem` are
    // non-fatal, so a mismatch still reaches this line and does not leave the job system running
    // for later tests.
    DestroyJobSystem();
}
} // namespace
