// What the GI update reads of the scene: the lights collected by mode, a light's hash following the light,
// the exact-class look-ups by instance ID, a renderer's realtime-lightmap scale-offset inside its system with
// and without a static batch, and the last meta pass of a shader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/GI/Inputs/GISceneLookups.h"
#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"

namespace
{
// Game objects a test creates are listed in m_Made and destroyed in TearDown, before the base
// fixture's own.
class GISceneLookupsTest : public ObjectTests::ObjectFixture
{
protected:
    void TearDown() override
    {
        for (Quarn::GameObject* go : m_Made)
            DestroyGameObjectImmediate(go);
        ObjectTests::ObjectFixture::TearDown();
    }
    // Makes an enabled light in an active object, the state in which it can be collected; tests
    // then switch off what they need. Returns null when creation fails, so callers assert first.
    Light* MakeLight(const char* name, int32_t type, int32_t lightmapping)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "Light", nullptr);
        if (go == nullptr)
            return nullptr;
        m_Made.push_back(go);
        auto* light = dynamic_cast<Light*>(&go->GetComponentAtIndex(1));
        light->SetType(type);
        light->SetLightmapping(lightmapping);
        return light;
    }
    std::vector<Quarn::GameObject*> m_Made;
};

TEST_F(GISceneLookupsTest, LightsAreCollectedByModeWhenEnabledInActiveObjectsAndNoAssets)
{
    // Creation order matters: the expected lists below are compared in order, and they follow the
    // order in which these lights are made.
    Light* realtime = MakeLight("Realtime", kLightPoint, kLightmappingRealtime);
    Light* mixed = MakeLight("Mixed", kLightSpot, kLightmappingMixed);
    Light* baked = MakeLight("Baked", kLightDirectional, kLightmappingBaked);
    // Marked realtime, yet the cases below expect it only when baked lights are asked for: an area
    // light counts as baked whatever its setting.
    Light* area = MakeLight("Area", kLightArea, kLightmappingRealtime);
    Light* off = MakeLight("Off", kLightPoint, kLightmappingRealtime);
    Light* hidden = MakeLight("Hidden", kLightPoint, kLightmappingRealtime);
    Light* asset = MakeLight("Asset", kLightPoint, kLightmappingRealtime);
    ASSERT_TRUE(realtime && mixed && baked && area && off && hidden && asset);
    // Each of these three lights matches the realtime mask and is left out for a single reason: it
    // is disabled, its object is inactive, or it is a persistent asset.
    off->SetEnabled(false);
    hidden->GetGameObject().SetActive(false);
    Object::SetIsPersistent(asset, true);

    // Mask 7 covers all three modes. The last case has an empty mask and gets the same lights
    // through includeAll, which skips the mask but not the enabled, active and asset checks.
    const struct
    {
        int32_t mask;
        bool includeAll;
        std::vector<Light*> expected;
    } cases[] = {
        {kLightmappingRealtime, false, {realtime}},
        {kLightmappingRealtime | kLightmappingBaked, false, {realtime, baked, area}},
        {7, false, {realtime, mixed, baked, area}},
        {0, true, {realtime, mixed, baked, area}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // The null entry stands in for earlier contents. The returned count must not include it,
        // and if the function cleared the list, the erase below would remove a real light and the
        // comparison would fail.
        std::vector<Light*> collected{nullptr}; // appended after what is there
        EXPECT_EQ(CollectGILights(collected, c.mask, c.includeAll), int(c.expected.size()));
        collected.erase(collected.begin());
        EXPECT_EQ(collected, c.expected);
    }
    // Taken back so that TearDown destroys this light as an ordinary scene object.
    Object::SetIsPersistent(asset, false);
}

TEST_F(GISceneLookupsTest, ALightsHashFollowsItsTransformAndSettings)
{
    Light* sun = MakeLight("Sun", kLightDirectional, kLightmappingRealtime);
    Light* lamp = MakeLight("Lamp", kLightPoint, kLightmappingRealtime);
    ASSERT_TRUE(sun && lamp);
    // turn is the y part of the quaternion, the sine of half the angle, and w is worked out to
    // keep unit length, so turn must stay within -1 to 1. 0.5 gives a turn of 60 degrees about y.
    auto moveAndTurn = [](Light* light, const Vector3f& position, float turn) {
        auto* transform = static_cast<Quarn::Transform*>(light->GetGameObject().FindTransform());
        transform->SetLocalPosition(position);
        transform->SetLocalRotation(Quaternionf{0.0f, turn, 0.0f, std::sqrt(1.0f - turn * turn)});
        light->SetEnabled(false); // joining again stores the transform
        light->SetEnabled(true);
    };
    // Taken before any move. Both lights then make the same move without turning, so only their
    // type can explain the different outcomes.
    const Hash128 sunHere = ComputeLightHash(*sun), lampHere = ComputeLightHash(*lamp);
    moveAndTurn(sun, {4.0f, 0.0f, -2.0f}, 0.0f);
    moveAndTurn(lamp, {4.0f, 0.0f, -2.0f}, 0.0f);
    EXPECT_TRUE(ComputeLightHash(*sun) == sunHere) << "a directional light moved without turning";
    EXPECT_FALSE(ComputeLightHash(*lamp) == lampHere);
    // Same position as before, so only the turn can change the hash.
    moveAndTurn(sun, {4.0f, 0.0f, -2.0f}, 0.5f);
    EXPECT_FALSE(ComputeLightHash(*sun) == sunHere);

    // A new baseline after the move, so the bounce is the only thing that differs.
    const Hash128 before = ComputeLightHash(*lamp);
    lamp->SetBounceIntensity(2.0f);
    EXPECT_FALSE(ComputeLightHash(*lamp) == before);
    const GILightParameters parameters = GetGILightParameters(*lamp);
    EXPECT_EQ(parameters.type, kLightPoint);
    // The x of the last move: the parameters carry the light's stored world matrix, with its
    // translation from element 12.
    EXPECT_EQ(parameters.worldMatrix[12], 4.0f);
    EXPECT_EQ(parameters.bounceIntensity, 2.0f);
}

TEST_F(GISceneLookupsTest, LookUpsByInstanceIDGiveOnlyObjectsOfTheirExactClass)
{
    Light* light = MakeLight("Light", kLightPoint, kLightmappingRealtime);
    Quarn::GameObject* painted = CreateGameObjectWithComponents("Painted", "Transform", "MeshRenderer", nullptr);
    ASSERT_TRUE(light && painted);
    // MakeLight did not create this object, so it has to be listed by hand to be destroyed.
    m_Made.push_back(painted);
    Object* renderer = &painted->GetComponentAtIndex(1);
    EXPECT_EQ(GetLightByInstanceID(light->GetInstanceID()), light);
    EXPECT_EQ(GetMeshRendererByInstanceID(renderer->GetInstanceID()), renderer);
    // The ID is valid but belongs to another class, so the look-up gives null and not a wrongly
    // cast pointer.
    EXPECT_EQ(GetLightByInstanceID(renderer->GetInstanceID()), nullptr);
    EXPECT_EQ(GetMeshRendererByInstanceID(light->GetInstanceID()), nullptr);
    // A game object's own ID does not lead to the renderer it carries.
    EXPECT_EQ(GetMeshRendererByInstanceID(painted->GetInstanceID()), nullptr);
    EXPECT_EQ(GetTerrainByInstanceID(renderer->GetInstanceID()), nullptr);
    EXPECT_EQ(GetLightByInstanceID(kInstanceIDNone), nullptr);
    EXPECT_EQ(GetLightByInstanceID(InstanceID(0x7FFFFFF0)), nullptr) << "an ID nothing holds";
}

TEST_F(GISceneLookupsTest, AStaticallyBatchedRendererUndoesItsOwnScaleOffsetAndAnyOtherKeepsTheSystems)
{
    Quarn::GameObject* go = CreateGameObjectWithComponents("Batched", "Transform", "MeshRenderer", nullptr);
    ASSERT_NE(go, nullptr);
    m_Made.push_back(go);
    auto* renderer = dynamic_cast<MeshRenderer*>(&go->GetComponentAtIndex(1));
    // Produced on its own and not as part of a game object, so TearDown does not reach it and the
    // test deletes it at the end.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->SetMesh(mesh->GetInstanceID());
    // The renderer's own scale is (2, 4) and its offset (0.5, 0.25); the system's below are (0.5,
    // 0.25) and (0.1, 0.2).
    renderer->SetDynamicLightmapST(Vector4f{2.0f, 4.0f, 0.5f, 0.25f});
    GIRendererInformation information{};
    information.dynamicLightmapSTInSystem = Vector4f{0.5f, 0.25f, 0.1f, 0.2f};

    struct Case
    {
        const char* what;
        const BaseRenderer* renderer;
        bool batched;
        Vector4f expected;
    };
    // In the batch u has already become 2u + 0.5, and the result has to lead from there to the
    // system's 0.5u + 0.1. Scale 0.5 / 2 = 0.25 and offset 0.1 - 0.5 x 0.5 / 2 = -0.025 do so:
    // 0.25 (2u + 0.5) - 0.025 = 0.5u + 0.1. Likewise for v: 0.25 / 4 = 0.0625 and 0.2 - 0.25 x
    // 0.25 / 4 = 0.184375.
    const Case cases[] = {
        {"no renderer", nullptr, false, {0.5f, 0.25f, 0.1f, 0.2f}},
        {"a renderer drawing its own mesh", renderer, false, {0.5f, 0.25f, 0.1f, 0.2f}},
        // (x / sx, y / sy, z - x * ox / sx, w - y * oy / sy)
        {"a renderer drawing from a static batch", renderer, true, {0.25f, 0.0625f, -0.025f, 0.184375f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A non-empty list of subset indices is what marks a renderer as batched. The cases share
        // one renderer, so the list is set afresh for each.
        renderer->SetSubsetIndices(c.batched ? std::vector<uint32_t>{0u} : std::vector<uint32_t>{});
        const Vector4f st = GetDynamicLightmapST(c.renderer, information);
        EXPECT_FLOAT_EQ(st.x, c.expected.x);
        EXPECT_FLOAT_EQ(st.y, c.expected.y);
        EXPECT_FLOAT_EQ(st.z, c.expected.z);
        EXPECT_FLOAT_EQ(st.w, c.expected.w);
    }
    renderer->SetSubsetIndices({});
    Object::DeleteObject(mesh);
}

/// Shaders parsed on a device of no API, which takes every text program.
class GIMetaPassTest : public ObjectTests::ObjectFixture
{
protected:
    // Parsing a shader needs both the property names and the shader system, so they come up before
    // the test body runs.
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        InitPropertyNameRegistry();
        InitShaderSystem();
    }
    void TearDown() override
    {
        // Objects go first, while the shader system is still up, and the default shader is cleared
        // before that system is cleaned up.
        ObjectTests::ObjectFixture::TearDown();
        SetDefaultRuntimeShader(nullptr);
        CleanupShaderSystem();
    }
    // The tags go in right after the opening brace, and an empty string makes a pass without a
    // LightMode. The program bodies are dummy text.
    static std::string PassText(const char* tags)
    {
        return std::string("Pass { ") + tags +
               " Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } Program \"fp\" { SubProgram \"gles3 \" "
               "{ \"code\" } } }";
    }
    // A member, so it is built before SetUp and outlives TearDown, spanning the life of the
    // shaders parsed on it.
    ShaderRuntimeTestDevice device{kGfxRendererNone};
};

TEST_F(GIMetaPassTest, TheMetaPassIsTheLastOfTheActiveSubShader)
{
    const std::string meta = PassText("Tags { \"LightMode\" = \"Meta\" }");
    // In the first case passes 0 and 2 are meta and 3 is not, so 2 tells the last meta pass from
    // both the first one and the last pass overall. The second case has none and expects -1.
    const struct
    {
        std::string passes;
        int32_t index;
    } cases[] = {
        {meta + PassText("") + meta + PassText("Tags { \"LightMode\" = \"ForwardBase\" }"), 2},
        {PassText("") + PassText("Tags { \"LightMode\" = \"ShadowCaster\" }"), -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.passes);
        auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* material = dynamic_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_TRUE(shader && material);
        ASSERT_TRUE(shader->SetScriptText("Shader \"T/Meta\" { SubShader { " + c.passes + " } }"));
        material->SetShader(shader);
        // 7 is no case's answer, so the check also shows that the index is written when nothing is
        // found.
        int32_t index = 7;
        Lumenkit::Pass* pass = FindMetaPass(material, index);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(pass != nullptr, c.index >= 0);
        // The index-only look-up has to agree with the one that also returns the pass.
        EXPECT_EQ(FindMetaPassIndex(material), c.index);
        // The material goes before the shader it uses.
        Object::DeleteObject(material);
        Object::DeleteObject(shader);
    }
    int32_t index = 7;
    // A null material is accepted and answered like a shader without a meta pass: null, with the
    // index set to -1.
    EXPECT_EQ(FindMetaPass(nullptr, index), nullptr);
    EXPECT_EQ(index, -1);
}
} // namespace
