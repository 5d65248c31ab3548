/*
 * Hands a finished shadow map to the shaders that receive it, through keywords, the device's
 * built-in vectors and matrices, and the pass context. For a directional light it can also draw
 * the map into a screen-sized mask, which then takes the map's place. That drawing switches the
 * keywords twice, first for reading the depth map and then for receivers that read the mask. The
 * built-in values belong to the device, so what is set here stays until something overwrites it.
 */
#include "Runtime/Lighting/Shadows/ShadowReceivers.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
/// The shadow keywords in their built-in order.
struct ShadowKeywords
{
    ShaderKeyword off = GetOrCreateShaderKeyword("SHADOWS_OFF");
    ShaderKeyword depth = GetOrCreateShaderKeyword("SHADOWS_DEPTH");
    ShaderKeyword screen = GetOrCreateShaderKeyword("SHADOWS_SCREEN");
    ShaderKeyword cube = GetOrCreateShaderKeyword("SHADOWS_CUBE");
    ShaderKeyword soft = GetOrCreateShaderKeyword("SHADOWS_SOFT");
    ShaderKeyword splitSpheres = GetOrCreateShaderKeyword("SHADOWS_SPLIT_SPHERES");
    ShaderKeyword native = GetOrCreateShaderKeyword("SHADOWS_NATIVE");
    ShaderKeyword singleCascade = GetOrCreateShaderKeyword("SHADOWS_SINGLE_CASCADE");
};
const ShadowKeywords& Keywords()
{
    // Built on first use and kept; the members initialise in declaration order, so that is the
    // order in which the keywords are looked up or created.
    static const ShadowKeywords keywords;
    return keywords;
}

// A negative index, as for a name that is not a built-in parameter, is skipped instead of writing
// before the array.
void SetVector(int index, const Vector4f& value)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().vectors[index] = value;
}
void SetMatrix(int index, const Matrix4x4f& value)
{
    if (index >= 0)
        GetGfxDevice().GetBuiltinParamValues().matrices[index] = value;
}

int32_t QualityShadowProjection()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Stable fit is also the answer without quality settings, so directional lights then use split
    // spheres.
    return quality != nullptr ? quality->GetCurrent().shadowProjection : kShadowProjectionStableFit;
}

// The length a unit step along world x has after the matrix, taken from the upper three elements
// of the first column.
float FirstColumnLength(const Matrix4x4f& m)
{
    return std::sqrt(m.m_Data[0] * m.m_Data[0] + m.m_Data[1] * m.m_Data[1] + m.m_Data[2] * m.m_Data[2]);
}

// Shared by the sub-shader search and the collection draw, so an index found by the one is valid
// for the other.
InternalShaderMaterial gCollectionMaterial{"Hidden/Internal-PrePassCollectShadows",
                                           "Internal-PrePassCollectShadows.shader"};
} // namespace

// Leaves SHADOWS_OFF as the one shadow keyword that is on, whatever an earlier light had set.
void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    const ShadowKeywords& k = Keywords();
    for (ShaderKeyword keyword : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres, k.native, k.singleCascade})
        keywords.Disable(keyword);
    keywords.Enable(k.off);
}

// Selects the receiver variant: one of screen, cube or depth is on afterwards, with soft, split
// spheres and native as additions. `screen` takes precedence over the light type.
// SHADOWS_SINGLE_CASCADE is left alone here, because SetShadowReceiverParams decides it from the
// split count.
void SetShadowKeywords(ShaderKeywordSet& keywords, int32_t lightType, int32_t shadowType, bool screen, bool allowSoft)
{
    const ShadowKeywords& k = Keywords();
    keywords.Disable(k.off);
    keywords.Disable(k.soft);
    keywords.Disable(k.native);
    if (shadowType == 2 && allowSoft)
        keywords.Enable(k.soft);
    // Depends on the light and not on `screen`, so the collection pass and the receivers after it
    // agree on how cascades are chosen.
    if (QualityShadowProjection() == kShadowProjectionStableFit && shadowType != 0 && lightType == kLightDirectional)
        keywords.Enable(k.splitSpheres);
    else
        keywords.Disable(k.splitSpheres);
    // Soft and split spheres are missing from this list because they were settled above and have
    // to survive it.
    for (ShaderKeyword keyword : {k.off, k.depth, k.screen, k.cube, k.native})
        keywords.Disable(keyword);
    const bool native = GetGraphicsCaps().hasNativeShadowMaps;
    if (screen)
    {
        keywords.Enable(k.screen);
        // With screen-space shadows on, receivers read the collected mask and not the depth map,
        // so native comparison stays off. The cube branch below never turns it on either.
        if (native && !ScreenSpaceShadowsEnabled())
            keywords.Enable(k.native);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(k.cube);
    else
    {
        keywords.Enable(k.depth);
        if (native)
            keywords.Enable(k.native);
    }
}

// Publishes the per-cascade values. Matrix 0 is only measured here; SetShadowReceiverConstants is
// what writes a matrix to _World2Shadow. All four receivers must be filled, even for fewer splits,
// as RemapCascadesToAtlas does.
void SetShadowReceiverParams(const Matrix4x4f receivers[4], int32_t splitCount, const float distances[5],
                             const Vector4f spheres[4], ShaderKeywordSet& keywords)
{
    static const int world2Shadow[3] = {GetBuiltinMatrixIndex("_World2Shadow1"),
                                        GetBuiltinMatrixIndex("_World2Shadow2"),
                                        GetBuiltinMatrixIndex("_World2Shadow3")};
    static const int splitsNear = GetBuiltinVectorIndex("_LightSplitsNear");
    static const int splitsFar = GetBuiltinVectorIndex("_LightSplitsFar");
    static const int splitSpheres[4] = {
        GetBuiltinVectorIndex("quarn_ShadowSplitSpheres0"), GetBuiltinVectorIndex("quarn_ShadowSplitSpheres1"),
        GetBuiltinVectorIndex("quarn_ShadowSplitSpheres2"), GetBuiltinVectorIndex("quarn_ShadowSplitSpheres3")};
    static const int sqRadii = GetBuiltinVectorIndex("quarn_ShadowSplitSqRadii");
    static const int cascadeScales = GetBuiltinVectorIndex("quarn_ShadowCascadeScales");
    for (int i = 0; i < 3; ++i)
        SetMatrix(world2Shadow[i], receivers[i + 1]);
    // Component i of the two vectors is the start and end of cascade i. Distances 1, 10, 30, 60,
    // 100 give near (1, 10, 30, 60) and far (10, 30, 60, 100).
    SetVector(splitsNear, Vector4f{distances[0], distances[1], distances[2], distances[3]});
    SetVector(splitsFar, Vector4f{distances[1], distances[2], distances[3], distances[4]});
    for (int i = 0; i < 4; ++i)
        SetVector(splitSpheres[i], spheres[i]);
    // Repeats the w of each sphere in one vector, so a shader can test all four cascades in a
    // single comparison.
    SetVector(sqRadii, Vector4f{spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w});
    // Each scale is the first cascade's texture units per world unit over that cascade's. Lengths
    // 0.05 and 0.0125 give about 4. The small term keeps zero matrices, as left when no split is
    // enabled, from dividing by zero; they give 1.
    const float first = FirstColumnLength(receivers[0]) + 1e-6f;
    float scales[4] = {1, 1, 1, 1};
    for (int i = 1; i < 4; ++i)
        scales[i] = first / (FirstColumnLength(receivers[i]) + 1e-6f);
    SetVector(cascadeScales, Vector4f{scales[0], scales[1], scales[2], scales[3]});
    if (splitCount < 2)
        keywords.Enable(Keywords().singleCascade);
    else
        keywords.Disable(Keywords().singleCascade);
}

// Sets what every receiver needs whatever the light type: matrix, map, fade data and filter
// offsets. The map goes into the pass context by pointer, so it has to stay alive until the
// receivers are drawn.
void SetShadowReceiverConstants(ShaderPassContext& context, const Matrix4x4f& worldToShadow, RenderTexture& map,
                                int32_t lightType, const Vector3f& lightPosition, float range,
                                const Vector4f& shadowData)
{
    static const int world2Shadow = GetBuiltinMatrixIndex("_World2Shadow");
    static const int positionRange = GetBuiltinVectorIndex("_LightPositionRange");
    static const int lightShadowData = GetBuiltinVectorIndex("_LightShadowData");
    static const int lightmapFade = GetBuiltinVectorIndex("quarn_LightmapFade");
    static const int offsets[4] = {GetBuiltinVectorIndex("_ShadowOffsets0"), GetBuiltinVectorIndex("_ShadowOffsets1"),
                                   GetBuiltinVectorIndex("_ShadowOffsets2"), GetBuiltinVectorIndex("_ShadowOffsets3")};
    static FastPropertyName shadowMapTexture = []
    {
        FastPropertyName name;
        name.Init("_ShadowMapTexture");
        return name;
    }();
    SetMatrix(world2Shadow, worldToShadow);
    context.SetTexture(shadowMapTexture, &map);
    // The shader gets the reciprocal of the range, 0.05 for a range of 20, and 0 instead of
    // infinity for an empty range.
    if (lightType == kLightPoint)
        SetVector(positionRange,
                  Vector4f{lightPosition.x, lightPosition.y, lightPosition.z, range != 0.0f ? 1.0f / range : 0.0f});
    SetVector(lightShadowData, shadowData);
    SetVector(lightmapFade, shadowData);
    // Half a texel in texture coordinates, about 0.000488 for a width of 1024. The four offsets
    // are the corners of one texel around the sample point, and a map without size gives no
    // offset.
    const float dx = map.GetWidth() > 0 ? 0.5f / float(map.GetWidth()) : 0.0f;
    const float dy = map.GetHeight() > 0 ? 0.5f / float(map.GetHeight()) : 0.0f;
    SetVector(offsets[0], Vector4f{-dx, -dy, 0, 0});
    SetVector(offsets[1], Vector4f{dx, -dy, 0, 0});
    SetVector(offsets[2], Vector4f{-dx, dy, 0, 0});
    SetVector(offsets[3], Vector4f{dx, dy, 0, 0});
}

// Picks the collection shader's sub-shader: the first one tagged for the 5x5 filter when soft
// shadows are wanted and supported, else 0. A missing material, shader or tag also ends at 0, so
// the result can go straight to SetPass.
int32_t GetShadowCollectionSubShader(int32_t shadowType)
{
    if (shadowType != 2 || !SoftShadowsEnabled() || GetGraphicsCaps().shaderCaps < 30)
        return 0;
    Quarn::Material* material = gCollectionMaterial.Get();
    const Lumenkit::RuntimeShader* runtime =
        material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return 0;
    static const int32_t filterTag = GetOrCreateShaderTag("ShadowmapFilter");
    static const int32_t pcf = GetOrCreateShaderTag("PCF_5x5");
    for (int s = 0; s < runtime->GetSubShaderCount(); ++s)
        if (FindShaderTag(runtime->GetSubShader(s).tags, filterTag) == pcf)
            return s >= 1 ? s : 0;
    return 0;
}

// Draws the directional shadow map into a mask of the camera's size and returns the mask, which
// the caller then holds. On success the shadow map goes back to the pool and must not be used
// again; on null it is not released and stays with the caller. The render target, viewport and
// matrices set here are not restored.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, const ActiveLight& light, RenderTexture* shadowMap,
                                         int32_t shadowType, ShaderPassContext& context)
{
    Quarn::Material* material = gCollectionMaterial.Get();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (material == nullptr || pool == nullptr || shadowMap == nullptr)
        return nullptr;
    // The collection pass samples the map itself, so it needs the depth variant without the soft
    // keyword. This must come before SetPass, which is given the context.
    SetShadowKeywords(context.keywords, kLightDirectional, shadowType, false, false);
    // The camera's size, as the pool would take it from the current camera.
    const Rectf rect = camera.GetPixelRect();
    // A camera rectangle below one pixel still asks for a 1 x 1 texture.
    RenderTexture* mask = pool->Acquire(std::max(int(rect.width), 1), std::max(int(rect.height), 1), 0, 0,
                                        kTempRenderTextureCreateLazily, 0, 1);
    if (mask == nullptr)
        return nullptr;
    mask->SetName("Screenspace ShadowMap");
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(mask, 0, -1, 0);
    device.SetViewport(RectInt{0, 0, mask->GetWidth(), mask->GetHeight()});
    static const float kWhite[4] = {1, 1, 1, 1};
    // White is what stays in the mask wherever nothing is drawn, including the whole of it when
    // SetPass yields no channels.
    device.Clear(1, kWhite, 1.0f, 0);

    Matrix4x4f ortho;
    // Maps 0..1 onto the full target, so each corner serves both as vertex position and as texture
    // coordinate.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    static FastPropertyName shadowMapTexture = []
    {
        FastPropertyName name;
        name.Init("_ShadowMapTexture");
        return name;
    }();
    // Set before SetPass, so that the pass is applied with this map and not one left from an
    // earlier light.
    material->SetTexture(shadowMapTexture, shadowMap);

    const int32_t subShader = GetShadowCollectionSubShader(shadowType);
    const VertexChannelMap* channels = material->SetPass(0, context, subShader);
    if (channels != nullptr)
    {
        // Each corner's normal is the camera-space point on the far plane behind it (z forward): the ray the
        // depth scales under a perspective camera, the point's x and y under an orthographic one.
        Matrix4x4f inverseProjection;
        InvertMatrix4x4GaussJordan(camera.GetProjectionMatrix(), inverseProjection);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (const auto& corner : corners)
        {
            // Corners go from 0..1 to the -1..1 of clip space, with z = 1 for the far plane:
            // corner (1, 0) becomes (1, -1, 1).
            const Vector3f far =
                inverseProjection.MultiplyPoint3(Vector3f{corner[0] * 2.0f - 1.0f, corner[1] * 2.0f - 1.0f, 1.0f});
            // The fourth component of the same product, from the matrix's bottom row; element 11
            // stands alone because z is 1. Under a perspective camera it differs from 1 and the
            // point is only right after dividing by it.
            const float w = inverseProjection.m_Data[3] * (corner[0] * 2.0f - 1.0f) +
                            inverseProjection.m_Data[7] * (corner[1] * 2.0f - 1.0f) + inverseProjection.m_Data[11] +
                            inverseProjection.m_Data[15];
            // A w near zero would blow the ray up to infinity, so the point is then used
            // undivided.
            const Vector3f ray = std::fabs(w) > 1e-7f ? far / w : far;
            device.ImmediateTexCoordAll(corner[0], corner[1], 0.0f);
            // Camera space looks along minus z, so the sign is turned: a far plane at -100 is
            // passed as 100.
            device.ImmediateNormal(ray.x, ray.y, -ray.z);
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }
    // The light's command buffers of events 2 and 3 have no executor in this system; no camera renders in
    // stereo, so the map is done with.
    (void)light;
    // Released only after the quad that samples it, since the pool may hand the texture to the
    // next request.
    pool->Release(shadowMap);
    // From here on receivers read the mask, so the context moves to the screen variant, and soft
    // is allowed again for type 2.
    SetShadowKeywords(context.keywords, kLightDirectional, shadowType, true, true);
    return mask;
}
