// A frame of 500 lit sprites receiving a sun's hard shadow from 500 more that only cast: through the render
// object lists and the forward loop, the sun's shadow-map job (its caster list, one stable-fit split of
// 1024 x 1024) renders the casters' shadow-caster pass into the map, and the receivers draw their base pass
// sampling it; the camera is a real orthographic one with its shadow values, the light a shadowed one with
// its caster record. Beside it a hand-written GL loop of the same programs (the built-in lit sprite shader's
// GLSL variants): the casters into a depth texture of its own with the same matrices and viewport, then the
// receivers with it bound, every value worked out before the frame. Both draw the same frame (checked once,
// with shadowed pixels in it). Each frame ends in glFinish and is timed on the wall clock; a counted frame
// reports the GL calls per receiver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/LightShadowCache.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "bench/ForwardLoopFixture.h"
#include "bench/GLBenchDevice.h"

namespace
{
using namespace forwardbench;

constexpr int kReceivers = 500;
constexpr int kColumns = 25;
constexpr int kRows = 20;
/// The orthographic camera at the origin sees x, y in -1..1 along +z; the receivers lie at depth 5.5, the
/// casters 0.1 in front of them.
constexpr float kReceiverDepth = 5.5f;
constexpr float kCasterLift = 0.1f;
/// The quads are 8 pixels square.
constexpr float kQuadHalf = 4.0f / (kTargetSize * 0.5f);
constexpr float kShadowDistance = 8.0f;
constexpr int kMapSize = 1024;
/// The device's clear of colour, depth and stencil.
constexpr uint32_t kClearAll = 7;

struct Fixture;

/// A quad of the lit material at its place: a receiver the camera sees, or a caster only the sun's map holds.
class LitQuad : public BaseRenderer
{
public:
    LitQuad(Fixture& fixture, InstanceID material, const Matrix4x4f& world)
        : BaseRenderer(kRendererIntermediate), m_Fixture(fixture), m_Material(material)
    {
        m_WorldMatrix = world;
        m_LocalAABB = AABB{{0, 0, 0}, {kQuadHalf, kQuadHalf, 0.001f}};
        m_WorldAABB = AABB{world.GetPosition(), m_LocalAABB.m_Extent};
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    bool IsBatchable() const override { return true; }
    int GetMaterialCount() const override { return 1; }
    InstanceID GetMaterialID(int) const override { return m_Material; }
    void Render(int, const VertexChannelMap& channels) override;
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool) override
    {
        for (int i = 0; i < count; ++i)
        {
            GetGfxDevice().SetWorldMatrixAndType(records[i].worldMatrix, records[i].transformType);
            records[i].renderer->Render(records[i].subMesh, channels);
        }
    }

private:
    Fixture& m_Fixture;
    InstanceID m_Material;
};

/// A hand program's uniform locations.
struct HandProgram
{
    GLuint name = 0;
    GLint mvp = -1, objectToWorld = -1, worldToShadow = -1, color = -1, mainTex = -1, shadowMap = -1;
    GLint lightPos = -1, lightColor = -1, shadowData = -1;
    GLint sh[7] = {-1, -1, -1, -1, -1, -1, -1};
};

struct Fixture : ForwardFixture
{
    Shader* litShader = nullptr;
    Quarn::Material* lit = nullptr;
    Camera* camera = nullptr;
    RenderTexture* frame = nullptr;
    RenderLoop* shadowLoop = nullptr;
    std::vector<std::unique_ptr<LitQuad>> receivers, casters;
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    SharedLightData* sun = nullptr;
    // The hand loop's programs, map and values.
    HandProgram caster, receiver;
    GLuint handMap = 0, handMapFramebuffer = 0;
    RectInt tile{};
    std::vector<Matrix4x4f> casterMvp, receiverMvp, receiverWorld;
    Matrix4x4f worldToShadow;
    Vector4f sunDirection, sunColor, shadowData;
    ColorRGBA tint{1, 1, 1, 1};
};

void LitQuad::Render(int, const VertexChannelMap& channels)
{
    DrawQuad(m_Fixture, channels);
}

/// Receiver `i`'s place: a grid over the view.
Matrix4x4f ReceiverPlace(int i)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f{(float(i % kColumns) + 0.5f) * 2.0f / kColumns - 1.0f,
                                (float(i / kColumns) + 0.5f) * 2.0f / kRows - 1.0f, kReceiverDepth});
    return world;
}

/// The sun's direction of travel: down and to the right, into the view.
Vector3f SunForward()
{
    return Normalize(Vector3f{0.5f, -0.5f, 0.70710678f});
}

/// Caster `i` 0.1 in front of its receiver, placed so that its shadow falls 3 pixels right of the receiver:
/// the receiver's left part lit, the rest in shadow.
Matrix4x4f CasterPlace(int i)
{
    const Vector3f forward = SunForward();
    const Vector3f along = forward * (kCasterLift / forward.z);
    Matrix4x4f world = ReceiverPlace(i);
    const Vector3f p = world.GetPosition();
    world.SetTranslate(Vector3f{p.x - along.x + 3.0f / (kTargetSize * 0.5f), p.y - along.y, p.z - kCasterLift});
    return world;
}

/// The lit shader's GLSL ES 3.00 variant of the pass whose light mode is `mode` with exactly `keywords`
/// (none: the plain one), split into its two stages.
void ShaderVariant(const Fixture& f, const std::string& text, const char* mode, const char* keywords,
                   std::string& vertex, std::string& fragment)
{
    size_t at = text.find(std::string("\"LightMode\" = \"") + mode + "\"");
    const std::string head = "SubProgram \"gles3 \" {";
    for (at = text.find(head, at); at != std::string::npos; at = text.find(head, at + 1))
    {
        const size_t code = text.find("\"#ifdef VERTEX", at);
        const std::string preamble = text.substr(at, code - at);
        const size_t listed = preamble.find("Keywords { ");
        const std::string list =
            listed == std::string::npos ? "" : preamble.substr(listed + 11, preamble.find(" }", listed) - listed - 11);
        if (list == (keywords != nullptr ? keywords : ""))
        {
            const size_t end = text.find("\"\n", code + 1);
            const std::string program = text.substr(code + 1, end - code - 1);
            const size_t split = program.find("#ifdef FRAGMENT\n");
            const std::string vertexPart = program.substr(0, split);
            vertex = vertexPart.substr(std::string("#ifdef VERTEX\n").size(),
                                       vertexPart.rfind("#endif") - std::string("#ifdef VERTEX\n").size());
            const std::string fragmentPart = program.substr(split + std::string("#ifdef FRAGMENT\n").size());
            fragment = fragmentPart.substr(0, fragmentPart.rfind("#endif"));
            return;
        }
    }
    Fail(f, "the lit shader's variant was not found");
}

HandProgram LinkVariant(Fixture& f, const std::string& text, const char* mode, const char* keywords)
{
    std::string vertex, fragment;
    ShaderVariant(f, text, mode, keywords, vertex, fragment);
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    HandProgram p;
    p.name = LinkHandProgram(gl, vertex.c_str(), fragment.c_str(),
                             {{0, "_glesVertex"}, {1, "_glesColor"}, {2, "_glesMultiTexCoord0"}});
    const auto at = [&](const char* name) { return gl.glGetUniformLocation(p.name, name); };
    p.mvp = at("glstate_matrix_mvp");
    p.objectToWorld = at("_Object2World");
    p.worldToShadow = at("_World2Shadow");
    p.color = at("_Color");
    p.mainTex = at("_MainTex");
    p.shadowMap = at("_ShadowMapTexture");
    p.lightPos = at("_WorldSpaceLightPos0");
    p.lightColor = at("_LightColor0");
    p.shadowData = at("_LightShadowData");
    const char* sh[7] = {"quarn_SHAr", "quarn_SHAg", "quarn_SHAb", "quarn_SHBr", "quarn_SHBg", "quarn_SHBb", "quarn_SHC"};
    for (int i = 0; i < 7; ++i)
        p.sh[i] = at(sh[i]);
    return p;
}

/// The sun with hard shadows of strength 0.7 at resolution very high, its caster record over every caster,
/// and each receiver lit by it alone.
void SetUpSun(Fixture& f)
{
    f.sun = QUARN_NEW(SharedLightData, kMemVertexData)();
    f.sun->Reset();
    f.sun->m_Type = kLightDirectional;
    f.sun->m_Color = ColorRGBA{1.0f, 0.9f, 0.8f, 1};
    f.sun->m_Shadows.m_Type = 1;
    f.sun->m_Shadows.m_Strength = 0.7f;
    f.sun->m_Shadows.m_Resolution = 3;
    f.sun->m_OwnerInstanceID = InstanceID(7001);
    const Vector3f forward = SunForward();
    const Vector3f x = Normalize(Cross(Vector3f{0, 1, 0}, forward));
    Matrix4x4f localToWorld;
    localToWorld.SetAxesAndPosition(Vector3f{0, 0, 0}, x, Cross(forward, x), forward);
    f.sun->SetTransformMatrices(localToWorld);
    f.sun->Precalc();

    f.results.parameters.lists[kCullDynamicNodes] = {f.bounds.data(), f.nodes.data(), f.nodes.size()};
    auto* shadowed = QUARN_NEW(ShadowedLight, kMemTempAlloc)();
    shadowed->activeLightIndex = 0;
    shadowed->parameters = f.results.parameters;
    SceneCullingOutput::VisibleList& seen = shadowed->output.visible[kCullDynamicNodes];
    seen.indices.resize_uninitialized(f.nodes.size());
    for (size_t i = 0; i < f.nodes.size(); ++i)
        seen.indices[i] = int32_t(i);
    seen.count = int32_t(f.nodes.size());
    f.results.shadowedLights.push_back(shadowed);

    ActiveLights& active = f.results.activeLights;
    ActiveLight record;
    record.lightData = f.sun;
    record.type = kLightDirectional;
    record.cullingMask = ~0u;
    record.isShadowed = true;
    record.shadowedLight = shadowed;
    record.position = f.sun->GetWorldPosition();
    record.range = f.sun->m_Range;
    record.screenRect = Rectf{0, 0, 1, 1};
    record.worldToLocal = f.sun->m_WorldToLocal;
    active.lights.push_back(record);
    active.hasMainLight = true;
    active.directionalCount = 1;
    for (int s = 0; s < kReceivers; ++s)
    {
        f.results.rendererLightOffsets.push_back(int32_t(f.results.rendererLightPairs.size()));
        f.results.rendererLightPairs.push_back(RendererLightPair{0, 1.0f});
    }
    f.results.rendererLightOffsets.push_back(int32_t(f.results.rendererLightPairs.size()));
}

/// Binds the camera's target and clears it, as the camera would.
void BindFrame(ForwardFixture& base)
{
    Fixture& f = static_cast<Fixture&>(base);
    RenderTexture::SetActive(f.frame, 0, -1, 0);
    f.device->SetViewport(RectInt{0, 0, kTargetSize, kTargetSize});
    const float clear[4] = {0, 0, 0, 1};
    f.device->Clear(kClearAll, clear, 1.0f, 0);
}

void DrawShadowedThroughForwardLoop(ForwardFixture& base)
{
    Fixture& f = static_cast<Fixture&>(base);
    RenderLoop& loop = *f.shadowLoop;
    ShaderPassContext& context = *GetGlobalPassContext();
    BindFrame(f);
    f.camera->PrepareRenderPass(context, 2);
    loop.worldToCamera = f.camera->GetWorldToCameraMatrix();
    loop.cameraPosition = f.camera->GetPosition();
    loop.cullResults = &f.results;
    BuildRenderObjectLists(loop, f.results);
    RenderForwardObjects(loop, loop.opaqueObjects, true, 1, false, false);
    // The camera's render ends so: its shadow maps back to the pool for the next frame.
    f.camera->GetLightShadowCache().Clear();
    f.device->GetDispatch().Submit(0);
    f.device->GetDispatch().gl.glFinish();
}

void BindQuadStreams(const Fixture& f, const GLEntryPoints& gl)
{
    gl.glBindBuffer(GL_ARRAY_BUFFER, f.handVertices);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, f.handStride, nullptr);
    gl.glEnableVertexAttribArray(1);
    gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, f.handStride, reinterpret_cast<const void*>(f.handColorOffset));
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, f.handStride, reinterpret_cast<const void*>(f.handUVOffset));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, f.handIndices);
}

/// The same frame by hand: the map cleared, the casters' depth into its tile, then the receivers' base pass
/// into the camera's target with the map bound for comparison.
void DrawShadowedByHand(ForwardFixture& base)
{
    Fixture& f = static_cast<Fixture&>(base);
    BindFrame(f);
    GLint frameBuffer = 0;
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    f.device->BeforeDrawCall();
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GLuint(f.device->GetNativeTexturePointer(f.white->GetTextureID())));
    BindQuadStreams(f, gl);

    gl.glBindFramebuffer(GL_FRAMEBUFFER, f.handMapFramebuffer);
    gl.glViewport(0, 0, kMapSize, kMapSize);
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDepthMask(GL_TRUE);
    gl.glClearDepthf(1.0f);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glViewport(f.tile.x, f.tile.y, f.tile.width, f.tile.height);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_LEQUAL);
    gl.glUseProgram(f.caster.name);
    gl.glUniform1i(f.caster.mainTex, 0);
    for (const Matrix4x4f& mvp : f.casterMvp)
    {
        gl.glUniformMatrix4fv(f.caster.mvp, 1, GL_FALSE, mvp.m_Data);
        gl.glDrawElements(GL_TRIANGLES, f.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }

    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frameBuffer));
    gl.glViewport(0, 0, kTargetSize, kTargetSize);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDepthMask(GL_FALSE);
    gl.glEnable(GL_BLEND);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, f.handMap);
    const HandProgram& r = f.receiver;
    gl.glUseProgram(r.name);
    gl.glUniform1i(r.mainTex, 0);
    gl.glUniform1i(r.shadowMap, 1);
    gl.glUniform4fv(r.color, 1, &f.tint.r);
    gl.glUniform4fv(r.lightPos, 1, &f.sunDirection.x);
    gl.glUniform4fv(r.lightColor, 1, &f.sunColor.x);
    gl.glUniform4fv(r.shadowData, 1, &f.shadowData.x);
    const Vector4f none{0, 0, 0, 0};
    for (int i = 0; i < 7; ++i)
        gl.glUniform4fv(r.sh[i], 1, &none.x);
    gl.glUniformMatrix4fv(r.worldToShadow, 1, GL_FALSE, f.worldToShadow.m_Data);
    for (size_t i = 0; i < f.receiverMvp.size(); ++i)
    {
        gl.glUniformMatrix4fv(r.mvp, 1, GL_FALSE, f.receiverMvp[i].m_Data);
        gl.glUniformMatrix4fv(r.objectToWorld, 1, GL_FALSE, f.receiverWorld[i].m_Data);
        gl.glDrawElements(GL_TRIANGLES, f.handIndexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glActiveTexture(GL_TEXTURE1);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glFinish();
    f.device->InvalidateState();
}

/// The hand loop's depth texture, compared in the sampler as the device's shadow maps are.
void MakeHandMap(Fixture& f)
{
    const GLEntryPoints& gl = f.device->GetDispatch().gl;
    gl.glGenTextures(1, &f.handMap);
    gl.glBindTexture(GL_TEXTURE_2D, f.handMap);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                    nullptr);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glGenFramebuffers(1, &f.handMapFramebuffer);
    GLint previous = 0;
    gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, f.handMapFramebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.handMap, 0);
    const GLenum none = GL_NONE;
    gl.glDrawBuffers(1, &none);
    gl.glReadBuffer(GL_NONE);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Fail(f, "the hand loop's shadow map cannot be drawn into");
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    f.device->InvalidateState();
}

/// What the hand loop uploads, from the job the forward loop makes for the same sun and receivers: the split's
/// device matrices for each caster, its tile, the receivers' shadow matrix and each receiver's matrices.
void WorkOutHandValues(Fixture& f)
{
    ShaderPassContext& context = *GetGlobalPassContext();
    BindFrame(f);
    f.camera->PrepareRenderPass(context, 2);
    // The receivers' bounds grown by 0.01, as the forward loop gathers them.
    MinMaxAABB receivers{f.results.visibleRenderers[0].worldBounds.GetMin(),
                         f.results.visibleRenderers[0].worldBounds.GetMax()};
    for (const VisibleRenderer& visible : f.results.visibleRenderers)
    {
        const Vector3f lo = visible.worldBounds.GetMin(), hi = visible.worldBounds.GetMax();
        receivers.m_Min = Vector3f{std::min(receivers.m_Min.x, lo.x), std::min(receivers.m_Min.y, lo.y),
                                   std::min(receivers.m_Min.z, lo.z)};
        receivers.m_Max = Vector3f{std::max(receivers.m_Max.x, hi.x), std::max(receivers.m_Max.y, hi.y),
                                   std::max(receivers.m_Max.z, hi.z)};
    }
    receivers.m_Min = receivers.m_Min - Vector3f{0.01f, 0.01f, 0.01f};
    receivers.m_Max = receivers.m_Max + Vector3f{0.01f, 0.01f, 0.01f};
    ShadowMapJobHeader* job = PrepareShadowMapJob(f.results, f.results.activeLights.lights[0], receivers);
    if (job == nullptr)
        Fail(f, "the sun makes no shadow-map job");
    RenderTexture* map = RenderShadowMap(*job, context);
    if (map == nullptr || job->width != kMapSize || job->height != kMapSize || job->splitCount != 1)
        Fail(f, "the sun's map is not one 1024 x 1024 split");
    const ShadowSplit& split = job->splits[0];
    RenderTexture::SetActive(map, 0, -1, 0);
    f.device->SetProjectionMatrix(split.projection);
    Matrix4x4f lightViewProjection;
    MultiplyMatrices4x4(f.device->GetDeviceProjectionMatrix(), split.view, lightViewProjection);
    f.tile = RectInt{1, 1, job->grid.tileWidth - 2, job->grid.tileHeight - 2};
    f.worldToShadow = job->receiverMatrices[0];
    GetTempRenderTexturePool()->Release(map);
    job->Release();

    for (const auto& caster : f.casters)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(lightViewProjection, caster->GetWorldMatrix(), mvp);
        f.casterMvp.push_back(mvp);
    }
    BindFrame(f);
    f.device->SetProjectionMatrix(f.camera->GetProjectionMatrix());
    Matrix4x4f cameraViewProjection;
    MultiplyMatrices4x4(f.device->GetDeviceProjectionMatrix(), f.camera->GetWorldToCameraMatrix(), cameraViewProjection);
    for (const VisibleRenderer& visible : f.results.visibleRenderers)
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(cameraViewProjection, visible.worldMatrix, mvp);
        f.receiverMvp.push_back(mvp);
        f.receiverWorld.push_back(visible.worldMatrix);
    }
    const Vector3f forward = f.sun->GetForward();
    f.sunDirection = Vector4f{-forward.x, -forward.y, -forward.z, 0.0f};
    const ColorRGBA colour = GetLightShaderColor(*f.sun);
    f.sunColor = Vector4f{colour.r, colour.g, colour.b, colour.a};
    f.shadowData = Vector4f{1.0f - f.sun->m_Shadows.m_Strength, 0, 0, 0};
}

Fixture& GetFixture()
{
    static Fixture* s_Fixture = [] {
        auto* f = new Fixture;
        StartForwardFixture(*f, "ShadowFrameBench", [f] {
            f->litShader =
                dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Lit.shader"));
        });
        if (f->litShader == nullptr || !f->litShader->IsSupported())
            Fail(*f, "the built-in lit sprite shader does not draw on this device");
        f->lit = Quarn::Material::CreateMaterial(f->litShader, 0);
        FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        f->lit->SetTexture(mainTexture, f->white);
        f->lit->SetCustomRenderQueue(2000);
        if (GetTempRenderTexturePool() == nullptr)
            Fail(*f, "the player's runtime has no render texture pool");

        // Hard shadows in one split out to 8, and no ambient light.
        QualitySettings* quality = GetQualitySettingsPtr();
        if (quality == nullptr)
        {
            quality = static_cast<QualitySettings*>(
                Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            quality->Reset();
            SetManagerInSlot(kQualitySettingsSlot, quality);
        }
        QualitySetting& level = quality->GetCurrent();
        level.shadows = 1;
        level.shadowCascades = 1;
        level.shadowDistance = kShadowDistance;
        level.pixelLightCount = 1;
        auto* settings = static_cast<RenderSettings*>(
            Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        const ColorRGBA black{0, 0, 0, 1};
        settings->SetAmbient(3, black, black, black);
        SetManagerInSlot(kRenderSettingsSlot, settings);
        settings->ApplySettings();

        // The camera: orthographic, at the origin along +z, into a target of its own.
        f->frame = static_cast<RenderTexture*>(
            Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        f->frame->SetWidth(kTargetSize);
        f->frame->SetHeight(kTargetSize);
        f->frame->SetDepthBits(24);
        if (!f->frame->Create())
            Fail(*f, "the camera's target cannot be made");
        Quarn::GameObject* go = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        f->camera = go != nullptr ? dynamic_cast<Camera*>(&go->GetComponentAtIndex(1)) : nullptr;
        if (f->camera == nullptr)
            Fail(*f, "the camera cannot be made");
        f->camera->SetOrthographic(true);
        f->camera->SetOrthographicSize(1.0f);
        f->camera->SetNear(0.3f);
        f->camera->SetFar(50.0f);
        f->camera->SetTargetTexture(f->frame);
        f->results.shadowCullData = QUARN_NEW(ShadowCullData, kMemTempAlloc)();
        SetupShadowCullData(*f->camera, f->camera->GetPosition(), nullptr, -1, &f->results.parameters,
                            *f->results.shadowCullData);
        f->shadowLoop = CreateRenderLoop(*f->camera);

        f->receivers.reserve(kReceivers);
        f->casters.reserve(kReceivers);
        f->nodes.reserve(kReceivers);
        f->bounds.reserve(kReceivers);
        for (int i = 0; i < kReceivers; ++i)
        {
            f->receivers.push_back(std::make_unique<LitQuad>(*f, f->lit->GetInstanceID(), ReceiverPlace(i)));
            f->receivers.back()->SetCastShadows(0);
            AddVisibleRenderer(*f, f->receivers.back().get(), ReceiverPlace(i));
            f->casters.push_back(std::make_unique<LitQuad>(*f, f->lit->GetInstanceID(), CasterPlace(i)));
            f->casters.back()->SetReceiveShadows(false);
            RendererNode node;
            node.renderer = f->casters.back().get();
            f->nodes.push_back(node);
            f->bounds.push_back(f->casters.back()->GetWorldAABB());
        }
        SetUpSun(*f);

        MakeQuad(*f, kQuadHalf);
        MakeHandMap(*f);
        std::ifstream file(std::string(QUARN_SOURCE_ROOT) + "/Runtime/Shaders/Core/BuiltinShaders/Sprites-Lit.shader");
        std::stringstream text;
        text << file.rdbuf();
        f->caster = LinkVariant(*f, text.str(), "ShadowCaster", nullptr);
        f->receiver = LinkVariant(*f, text.str(), "ForwardBase", "\"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\"");
        WorkOutHandValues(*f);
        return f;
    }();
    return *s_Fixture;
}

/// The target's pixels after one frame of `draw`.
std::vector<uint8_t> ShadowedFrame(Fixture& f, void (*draw)(ForwardFixture&))
{
    draw(f);
    RenderTexture::SetActive(f.frame, 0, -1, 0);
    std::vector<uint8_t> pixels(size_t(kTargetSize) * kTargetSize * 4);
    ImageReference image(kTargetSize, kTargetSize, kTargetSize * 4, kImageRGBA32, pixels.data());
    if (!f.device->ReadbackImage(image, 0, 0, kTargetSize, kTargetSize, 0, 0))
        Fail(f, "the frame could not be read back");
    return pixels;
}

/// Both loops draw the same frame within one step per channel, with every receiver's lit part and its shadow:
/// pixels at the full sun and pixels at 0.3 of it.
void CheckSameShadowedFrames(Fixture& f)
{
    static bool s_Checked = false;
    if (s_Checked)
        return;
    s_Checked = true;
    const std::vector<uint8_t> engine = ShadowedFrame(f, DrawShadowedThroughForwardLoop);
    const std::vector<uint8_t> hand = ShadowedFrame(f, DrawShadowedByHand);
    size_t lit = 0, shadowed = 0, differ = 0;
    const int full = int(f.sunColor.x * 255.0f * -f.sunDirection.z + 0.5f);
    for (size_t i = 0; i < engine.size(); i += 4)
    {
        for (size_t c = 0; c < 4; ++c)
            differ += std::abs(int(engine[i + c]) - int(hand[i + c])) > 1;
        lit += std::abs(int(engine[i]) - full) <= 2;
        shadowed += engine[i] != 0 && std::abs(int(engine[i]) - int(float(full) * 0.3f + 0.5f)) <= 2;
    }
    if (differ != 0 || lit < size_t(kReceivers) * 8 || shadowed < size_t(kReceivers) * 8)
    {
        std::fprintf(stderr, "%s: lit pixels %zu, shadowed %zu, differing channels %zu (full red %d)\n", f.name, lit,
                     shadowed, differ, full);
        Fail(f, "the forward loop and the hand loop draw different shadowed frames");
    }
}

void BM_ShadowedFrame_ForwardLoop(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameShadowedFrames(f);
    RunTimed(state, f, DrawShadowedThroughForwardLoop);
}

void BM_ShadowedFrame_ByHand(benchmark::State& state)
{
    Fixture& f = GetFixture();
    CheckSameShadowedFrames(f);
    RunTimed(state, f, DrawShadowedByHand);
}

BENCHMARK(BM_ShadowedFrame_ForwardLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShadowedFrame_ByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return RunGLBenchmarks(argc, argv);
}
