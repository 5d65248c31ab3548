/*
 * Builds a small shadow scene on the GLES device and fills in by hand the culling result that
 * shadow rendering reads. SetUp comes first, then MakeScene, then AddLight and AddCaster in either
 * order, and last one of the See methods, which write each light's visible list. A caster's node
 * and bounds share one index, and the cull lists point straight into those two arrays. Each light
 * is a SharedLightData owned by the fixture, linked to a ShadowedLight and an ActiveLight record
 * in m_Results.
 */
#include "Runtime/Lighting/Tests/ShadowTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tools/TestSupport/StoredShaderFromText.h"

namespace
{
/// One pass of GLSL ES 3.00 drawing the object with `fragment` (statements setting the vec4 `colour`, which may
/// read the light's shadow bias as `bias`).
std::string ShadowTestPassText(const std::string& tags, const std::string& fragment)
{
    // Both stages share one text, and the VERTEX and FRAGMENT defines pick the half to compile.
    // The bias is bound to the vertex program and handed on as a varying; all vertices write the
    // same value, so interpolation leaves it unchanged.
    const std::string code = "#ifdef VERTEX\n#version 300 es\n"
                             "in vec4 _glesVertex;\n"
                             "uniform highp mat4 glstate_matrix_mvp;\n"
                             "uniform highp vec4 quarn_LightShadowBias;\n"
                             "out highp vec4 xlv_BIAS;\n"
                             "void main () { xlv_BIAS = quarn_LightShadowBias; "
                             "gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n#version 300 es\n"
                             "out highp vec4 _glesFragData;\n"
                             "in highp vec4 xlv_BIAS;\n"
                             "void main () { highp vec4 bias = xlv_BIAS; highp vec4 colour; " +
                             fragment + " _glesFragData = colour; }\n#endif\n";
    // Cull Off lets the flat quad be drawn from either side, whichever way the light faces. The
    // fragment program's entry is empty because its code is already in the combined text.
    return "Pass { " + tags + " Cull Off Program \"vp\" { SubProgram \"gles3 \" { Vector 0 [quarn_LightShadowBias] \"" +
           code + "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"\" } } } ";
}
} // namespace

// The matrix only translates, so the local box keeps the extent and is centred on zero. A box
// centred at (0, 0, 8) with extent (1, 1, 0.5) gets the translation (0, 0, 8) and a quad from (-1,
// -1, 0) to (1, 1, 0).
void ShadowTestCaster::Place(const AABB& box)
{
    m_WorldMatrix.SetTranslate(box.m_Center);
    m_LocalAABB = AABB{{0, 0, 0}, box.m_Extent};
    m_WorldAABB = box;
    // Matrix and bounds were written directly, so both flags are cleared to mark them as current.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void ShadowTestCaster::Render(int, const VertexChannelMap& channels)
{
    // Counted on each call, so a test can tell how often the caster was drawn, or that it was
    // skipped.
    ++m_Draws;
    GfxDevice& device = GetGfxDevice();
    // Vertices are in local space with z at 0; the position comes from the world matrix that the
    // caller has set up.
    const Vector3f& e = m_LocalAABB.m_Extent;
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners)
    {
        // Maps the corner's -1..1 to texture coordinates 0..1. Coordinates and colour are set
        // ahead of the vertex they belong to.
        device.ImmediateTexCoordAll(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f, 0.0f);
        device.ImmediateColor(1, 1, 1, 1);
        device.ImmediateVertex(corner[0] * e.x, corner[1] * e.y, 0.0f);
    }
    device.ImmediateEnd();
}

void ShadowTestScene::SetUp()
{
    // Checked before anything is created, since the rest of the setup needs a working GL context.
    ASSERT_TRUE(GLTestContextReady()) << GLTestContextError();
    ObjectTests::ObjectFixture::SetUp();
    InitPropertyNameRegistry();
    m_Device = StartTestDeviceGLES();
    ASSERT_NE(m_Device, nullptr);
    Camera::InitializeClass();
    StartLighting();
    InstallTempRenderTextureOps();
    if (GetTempRenderTexturePool() == nullptr)
        CreateTempRenderTexturePool();
    // The light's job runs on a worker, as in a frame.
    CreateJobSystem();
    // Up to 64 casters these arrays do not move, so list pointers taken earlier stay valid as
    // casters are added.
    m_Nodes.reserve(64);
    m_Bounds.reserve(64);
    // AddLight returns a reference into this array; with room for eight, earlier references
    // survive later calls up to that number.
    m_Results.activeLights.lights.reserve(8);
}

void ShadowTestScene::TearDown()
{
    // Jobs may still be reading the results and lights, so they finish before the job system, the
    // pool and the scene go.
    m_Results.SyncJobs();
    DestroyJobSystem();
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
    {
        pool->Cleanup();
        DestroyTempRenderTexturePool();
    }
    StopLighting();
    // The target is null when the test never reached MakeScene; gtest runs TearDown even after a
    // fatal failure in SetUp.
    if (m_Target != nullptr)
        m_Target->Release();
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    ObjectTests::ObjectFixture::TearDown();
    // The device stops last, after the objects that may hold its resources.
    StopTestDeviceGLES();
}

void ShadowTestScene::MakeScene()
{
    m_Target =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(m_Target, nullptr);
    m_Target->SetWidth(kWidth);
    m_Target->SetHeight(kHeight);
    ASSERT_TRUE(m_Target->Create());
    // Components keep the order of the names, so the Transform is at index 0 and the Camera at
    // index 1.
    Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
    m_Camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
    ASSERT_NE(m_Camera, nullptr);
    m_Camera->SetOrthographic(false);
    m_Camera->SetFov(60.0f);
    m_Camera->SetNear(0.3f);
    m_Camera->SetFar(50.0f);
    m_Camera->SetTargetTexture(m_Target);
    m_Results.shadowCullData = QUARN_NEW(ShadowCullData, kMemTempAlloc)();
    // Reads the camera, so its field of view, planes and target are set first. It has to precede
    // AddLight, which copies m_Results.parameters into each light.
    SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), nullptr, -1, &m_Results.parameters,
                        *m_Results.shadowCullData);
    // The shadow-caster pass comes second, so shadow rendering has to find it by its LightMode tag
    // and not take the first pass.
    m_Caster = MakeMaterial(PlainPass() + CasterPass());
    m_Plain = MakeMaterial(PlainPass());
    ASSERT_TRUE(m_Caster != nullptr && m_Plain != nullptr);
}

ShadowTestCaster& ShadowTestScene::AddCaster(const AABB& box, Quarn::Material* material, uint8_t kind)
{
    // Each caster has its own allocation, so the node's raw pointer and the returned reference
    // survive growth of m_Casters.
    ShadowTestCaster& caster = *m_Casters.emplace_back(std::make_unique<ShadowTestCaster>(kind));
    caster.Place(box);
    // Without a material the ID is none and GetMaterialCount gives 0.
    caster.m_Material = material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
    RendererNode node;
    node.renderer = &caster;
    m_Nodes.push_back(node);
    m_Bounds.push_back(box);
    m_Results.parameters.lists[kCullDynamicNodes] = {m_Bounds.data(), m_Nodes.data(), m_Nodes.size()};
    // Each light holds its own copy of the list, so the new size and pointers are written there
    // too. The visible lists are left alone: call a See method again after adding a caster.
    for (ShadowedLight* shadowed : m_Results.shadowedLights)
        shadowed->parameters.lists[kCullDynamicNodes] = m_Results.parameters.lists[kCullDynamicNodes];
    return caster;
}

ActiveLight& ShadowTestScene::AddLight(int32_t type, const Vector3f& position, const Vector3f& forward)
{
    auto& data = m_Lights.emplace_back(std::make_unique<SharedLightData>());
    data->m_Type = type;
    data->m_Range = 10.0f;
    data->m_SpotAngle = 90.0f;
    data->m_Shadows.m_Type = 1;
    data->m_Shadows.m_Resolution = 3;
    // The size already counts this light, so the IDs run 1001, 1002 and so on, and no two lights
    // share one.
    data->m_OwnerInstanceID = InstanceID(1000 + m_Lights.size()); // what the shadow cache knows the light by
    Matrix4x4f localToWorld;
    // A nearly vertical forward would make the cross product with +y vanish, so +x serves as up
    // instead. Forward (0, -1, 0) gives x = (0, 0, -1) and y = (1, 0, 0). Forward itself is used
    // as given and must have unit length.
    const Vector3f up = std::fabs(forward.y) > 0.9f ? Vector3f{1, 0, 0} : Vector3f{0, 1, 0};
    const Vector3f x = Normalize(Cross(up, forward));
    localToWorld.SetAxesAndPosition(position, x, Cross(forward, x), forward);
    data->SetTransformMatrices(localToWorld);
    // Runs once type, range, angle and transform are set, and before the record below copies the
    // derived values.
    data->Precalc();
    auto* shadowed = QUARN_NEW(ShadowedLight, kMemTempAlloc)();
    // Taken before the record is appended, so the size is the index it will get: 0 for the first
    // light.
    shadowed->activeLightIndex = int32_t(m_Results.activeLights.lights.size());
    shadowed->parameters = m_Results.parameters;
    m_Results.shadowedLights.push_back(shadowed);
    m_Results.activeLights.lights.push_back(ActiveLight{});
    ActiveLight& record = m_Results.activeLights.lights.back();
    record.lightData = data.get();
    record.type = type;
    record.isShadowed = true;
    record.shadowedLight = shadowed;
    record.position = position;
    record.range = data->m_Range;
    record.screenRect = Rectf{0, 0, 1, 1};
    record.spotCotangent = data->m_SpotCotangent;
    record.worldToLocal = data->m_WorldToLocal;
    return record;
}

void ShadowTestScene::SeeAllCasters()
{
    for (ShadowedLight* shadowed : m_Results.shadowedLights)
    {
        SceneCullingOutput::VisibleList& list = shadowed->output.visible[kCullDynamicNodes];
        // The resize leaves the entries undefined; the loop fills each one before the count makes
        // them visible.
        list.indices.resize_uninitialized(m_Nodes.size());
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            list.indices[i] = int32_t(i);
        list.count = int32_t(m_Nodes.size());
    }
}

// Indices follow the order of the AddCaster calls, so {0, 2} shows the first and third caster.
// They are not checked against the number of casters.
void ShadowTestScene::SeeCasters(std::initializer_list<int32_t> indices)
{
    for (ShadowedLight* shadowed : m_Results.shadowedLights)
    {
        SceneCullingOutput::VisibleList& list = shadowed->output.visible[kCullDynamicNodes];
        list.indices.resize_uninitialized(indices.size());
        std::copy(indices.begin(), indices.end(), list.indices.begin());
        list.count = int32_t(indices.size());
    }
}

void ShadowTestScene::SeeNoCasters()
{
    for (ShadowedLight* shadowed : m_Results.shadowedLights)
        for (SceneCullingOutput::VisibleList& list : shadowed->output.visible)
            list.count = 0;
}

MinMaxAABB ShadowTestScene::Receivers()
{
    // The camera's view is about 3.1 wide to each side at z 4 and 12.3 at z 16, so the floor's
    // near corners lie outside it and the far ones inside.
    return MinMaxAABB{{-6, -1.1f, 4}, {6, -0.9f, 16}};
}

Quarn::Material* ShadowTestScene::MakeMaterial(const std::string& passes)
{
    Shader* shader = StoredShaderFromText("Shader \"Test/Caster\" { SubShader { " + passes + "} }");
    EXPECT_TRUE(shader != nullptr && shader->IsSupported());
    // A shader that failed to load gives a null material, which MakeScene then stops on.
    return shader != nullptr ? Quarn::Material::CreateMaterial(shader, 0) : nullptr;
}

std::string ShadowTestScene::CasterPass()
{
    // With the depth in every colour channel, a test can read it from a colour target as well.
    return ShadowTestPassText("Tags { \"LightMode\" = \"ShadowCaster\" }", "colour = vec4(gl_FragCoord.z);");
}

std::string ShadowTestScene::BiasCasterPass()
{
    // The written depth replaces the quad's own, so the result depends on the bias alone: a bias.z
    // of 0.1 gives 0.6.
    return ShadowTestPassText("Tags { \"LightMode\" = \"ShadowCaster\" }",
                              "colour = vec4(1.0); gl_FragDepth = 0.5 + bias.z;");
}

std::string ShadowTestScene::PlainPass()
{
    return ShadowTestPassText("", "colour = vec4(1.0);");
}
