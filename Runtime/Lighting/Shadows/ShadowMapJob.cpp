/*
 * Works out what a light's shadow map needs before it is drawn: the casters and their passes, the
 * map's size and format, and the view and projection matrices. PrepareShadowMapJob does the part
 * that touches the camera, the renderers and the materials, fills a reference-counted header and
 * schedules ShadowMapJob on it. The job collects caster passes first, because fitting a
 * directional light's splits needs the caster bounds, and then marks which splits each caster
 * group falls in. The job's results may be read only after the header's fence is synced. Dropped
 * headers go to a per-thread store for reuse.
 */
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowCasterCulling.h"
#include "Runtime/Lighting/Shadows/ShadowMapSize.h"
#include "Runtime/Lighting/Shadows/ShadowSettings.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void ZeroMatrix(Matrix4x4f& m)
{
    std::memset(m.m_Data, 0, sizeof(m.m_Data));
}

/// Texture space from clip space: x, y and z scaled by 0.5 and moved by 0.5.
Matrix4x4f ClipToTextureSpace()
{
    Matrix4x4f b;
    b.SetScale(Vector3f{0.5f, 0.5f, 0.5f});
    b.m_Data[12] = b.m_Data[13] = b.m_Data[14] = 0.5f;
    return b;
}

/// The point through a projective matrix, divided by w (a vanishing w leaves it undivided).
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float* e = m.m_Data;
    const float w = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
    const Vector3f q = m.MultiplyPoint3(p);
    return std::fabs(w) > 1e-7f ? q / w : q;
}

// Matrices are column-major: columns 0 to 2 are the axes and 3 the translation, with the fourth
// row left out.
Vector3f Column(const Matrix4x4f& m, int c)
{
    return {m.m_Data[4 * c], m.m_Data[4 * c + 1], m.m_Data[4 * c + 2]};
}

void Extend(MinMaxAABB& box, const Vector3f& p)
{
    box.m_Min = Vector3f{std::min(box.m_Min.x, p.x), std::min(box.m_Min.y, p.y), std::min(box.m_Min.z, p.z)};
    box.m_Max = Vector3f{std::max(box.m_Max.x, p.x), std::max(box.m_Max.y, p.y), std::max(box.m_Max.z, p.z)};
}

void Corners(const MinMaxAABB& box, Vector3f out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f{(i & 1) != 0 ? box.m_Max.x : box.m_Min.x, (i & 2) != 0 ? box.m_Max.y : box.m_Min.y,
                          (i & 4) != 0 ? box.m_Max.z : box.m_Min.z};
}

const QualitySetting& CurrentShadowQuality()
{
    static const QualitySetting kDefault;
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent() : kDefault;
}

/// A split that shows nothing: the identity light matrix and a small unit projection.
void DisableSplit(ShadowSplit& split)
{
    split.enabled = false;
    split.lightMatrix.SetIdentity();
    split.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
}

/// Step 2 of the job: the caster bounds reaching the view (directional lights) and each caster's passes.
void CollectCasterPasses(ShadowMapJobHeader& h)
{
    const ShadowedLight* shadowed = h.activeLight->shadowedLight;
    Shader* replacement = static_cast<Shader*>(const_cast<void*>(h.cullData.replacementShader));
    if (replacement != nullptr && replacement->GetRuntimeShader() == nullptr)
        replacement = nullptr;
    const bool directional = h.lightType == kLightDirectional;
    const RenderNodeQueue& casters = h.casters;
    // Runs over the material slots of all nodes in the order PrepareShadowMapJob filled
    // casterMaterials. It has to advance for skipped slots too, or later slots would get another
    // slot's material.
    size_t slotIndex = 0;
    // At most a pass per material slot and a group per caster: grown once, not caster by caster.
    h.casterPasses.reserve(h.casterMaterials.size());
    h.casterGroups.reserve(casters.nodes.size());
    for (size_t i = 0; i < casters.nodes.size(); ++i)
    {
        const RenderNode& node = casters.nodes[i];
        const CullingRendererList& list = shadowed->parameters.lists[node.sourceList];
        // The group keeps this pointer until the split masks are computed, so neither the culling
        // list's bounds nor the node array may move while the job runs.
        const AABB* bounds = list.bounds != nullptr ? &list.bounds[node.sourceIndex] : &node.worldBounds;
        // Only casters whose own box touches the camera's frustum widen the bounds. The others
        // still get their passes below, so groups can exist while casterBounds stays empty.
        if (directional && IntersectAABBFrustum(*bounds, h.cullData.cameraPlanes))
        {
            Extend(h.casterBounds, bounds->GetMin());
            Extend(h.casterBounds, bounds->GetMax());
        }
        const int32_t firstPass = int32_t(h.casterPasses.size());
        const RenderNodeMaterial* materials = casters.GetMaterials(node);
        const int32_t* subMeshes = casters.GetSubMeshes(node);
        for (int32_t slot = 0; slot < node.materialCount; ++slot)
        {
            const ShadowCasterMaterial resolved =
                slotIndex < h.casterMaterials.size() ? h.casterMaterials[slotIndex] : ShadowCasterMaterial{};
            ++slotIndex;
            Quarn::Material* material = resolved.material;
            Shader* own = resolved.shader;
            if (material == nullptr || own == nullptr)
                continue;
            const int subShader =
                FindReplacementSubShader(*own, replacement, h.cullData.replacementTag, materials[slot].tagValue);
            Shader* shader = replacement != nullptr ? replacement : own;
            uint32_t passIndex = 0;
            if (subShader < 0 || shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                continue;
            h.casterPasses.push_back(ShadowCasterPass{subMeshes[slot], subShader, shader, material});
        }
        // Without a pass there is no group, so each group's range from firstPass up to, but not
        // including, endPass holds at least one pass.
        if (int32_t(h.casterPasses.size()) == firstPass)
            continue;
        ShadowCasterGroup group;
        group.casterIndex = int32_t(i);
        group.worldBounds = bounds;
        // No LOD cross-fade runs in this system: every caster draws with fade 0, as the camera's objects do.
        group.lodFade = 0.0f;
        group.firstPass = firstPass;
        group.endPass = int32_t(h.casterPasses.size());
        h.casterGroups.push_back(group);
    }
}

/// The range scale of a stable fit: how much farther than the shadow distance the view's corner reaches.
float StableRangeScale(const ShadowMapJobHeader& h, Matrix4x4f& inverseProjection)
{
    Matrix4x4f projection;
    projection.SetPerspective(h.fieldOfView, h.aspect, h.cameraNear, h.cameraFar);
    // The inverse is also handed back: the caller takes the stable fit's frustum corners from it,
    // in camera space.
    InvertMatrix4x4GaussJordan(projection, inverseProjection);
    const Vector3f corner = ProjectPoint(inverseProjection, Vector3f{1, 1, 1});
    const float k = std::pow(Magnitude(corner) / h.cameraFar, 2.0f);
    const float f = h.orthographic ? 0.4f : 0.4f * std::clamp(1.0f - h.fieldOfView / 180.0f, 0.0f, 1.0f);
    if (!(k > 0.0f))
        return 1.0f;
    // The larger root of k x² - 2 f x + f² - (1 - f)² = 0: the depth, in shadow distances, where
    // the ray to the frustum corner leaves a sphere centred f along the view axis with radius 1 -
    // f. With a 60 degree field of view and aspect 1, k is 1.667 and f 0.267, which gives about
    // 0.71.
    return (f + std::sqrt(f * f + (1.0f - f) * (1.0f - f) * k - f * f * k)) / k;
}

/// Step 4 of the job: the cascades of a directional light.
void FitDirectionalSplits(ShadowMapJobHeader& h)
{
    h.grid = GetCascadeGrid(h.splitCount, h.width, h.height);
    const Vector3f forward = h.lightForward;
    const Matrix4x4f& lightToWorld = h.activeLight->lightData->m_LocalToWorld;
    const Vector3f xAxis = Column(lightToWorld, 0);
    const Vector3f yAxis = Column(lightToWorld, 1);
    const bool stable = h.shadowProjection == kShadowProjectionStableFit;
    const bool casterBoundsEmpty = IsEmptyShadowBounds(h.casterBounds);
    const float projectionNear = h.cullData.projectionNear;
    const float projectionFar = h.cullData.projectionFar;
    const Matrix4x4f bias = ClipToTextureSpace();
    Matrix4x4f worldToShadow[4];
    bool enabled[4] = {};
    for (int32_t s = 0; s < 4; ++s)
        ZeroMatrix(worldToShadow[s]);
    for (int32_t s = 0; s < h.splitCount; ++s)
    {
        ShadowSplit& split = h.splits[s];
        split = ShadowSplit{};
        split.lightMatrix.SetIdentity();
        split.sphereCentre = Vector3f{0, 0, 0};
        split.sphereRadius = -1e9f;
        // w is a squared radius. Only the stable fit replaces this value, so the other fits keep
        // 1e18, the square of the radius above.
        h.splitSpheres[s] = Vector4f{0, 0, 0, 1e18f};
        // No caster reaches the view, so there is no depth range to fit and all splits are
        // switched off.
        if (casterBoundsEmpty)
        {
            DisableSplit(split);
            continue;
        }
        Matrix4x4f inverseProjection;
        const float scale = stable ? StableRangeScale(h, inverseProjection) : 1.0f;
        const float range = projectionFar - projectionNear;
        // t is the part of the camera's projection range that shadows cover. With near 1, far 101,
        // distance 51 and scale 1 it is 0.5, and a split ending at fraction 0.25 has splitFar 1 +
        // 100 * 0.5 * 0.25 = 13.5.
        const float t = range > 0.0f ? (h.cullData.shadowDistance * scale - projectionNear) / range : 0.0f;
        // Written as a negation so that a NaN disables the split too.
        if (!(t > 1e-5f))
        {
            DisableSplit(split);
            continue;
        }
        Vector3f frustum[8];
        // Stable corners are in camera space, the others in world space; the two branches further
        // down depend on that difference.
        ExtractFrustumCorners(stable ? inverseProjection : h.cullData.shadowClipToWorld, frustum);
        split.splitNear = projectionNear + range * t * h.splitFractions[s];
        split.splitFar = projectionNear + range * t * h.splitFractions[s + 1];
        Vector3f slice[8];
        GetFrustumSliceCorners(frustum, t * h.splitFractions[s], t * h.splitFractions[s + 1], slice);

        std::vector<Vector3f> clipped;
        if (h.shadowProjection == kShadowProjectionCloseFit)
        {
            ExtrudeClippedFrustumSlice(slice, -forward, h.receiverBounds, clipped);
            if (clipped.empty())
            {
                DisableSplit(split);
                continue;
            }
        }
        else if (!stable)
            clipped.assign(slice, slice + 8);

        // The eye behind the casters; the depth range spans receivers and casters.
        const Vector3f casterCentre = (h.casterBounds.m_Min + h.casterBounds.m_Max) * 0.5f;
        const float r = Magnitude(h.casterBounds.m_Max - h.casterBounds.m_Min) * 0.5f;
        // A reference point for measuring only: p below adds the measured offsets back, so the
        // final position does not depend on the factor 1.2.
        const Vector3f eye = casterCentre - forward * (r * 1.2f);
        MinMaxAABB all = h.casterBounds;
        Extend(all, h.receiverBounds.m_Min);
        Extend(all, h.receiverBounds.m_Max);
        Vector3f allCorners[8];
        Corners(all, allCorners);
        float minZ = kInfinity, maxZ = -kInfinity;
        for (const Vector3f& c : allCorners)
        {
            const float z = Dot(c - eye, forward);
            minZ = std::min(minZ, z);
            maxZ = std::max(maxZ, z);
        }
        const float mid = (minZ + maxZ) * 0.5f;
        const float halfDepth = (maxZ - minZ) * 0.5f;
        float cx = 0.0f, cy = 0.0f, width = 0.0f, height = 0.0f;
        if (stable)
        {
            Vector3f centre;
            float radius = 0.0f;
            // The sphere comes from camera-space corners, so its radius, and with it the texel
            // size, stays the same while the camera moves or turns. That constant size is what
            // lets the snapping below hold the edges still.
            CalculateFrustumSliceBoundingSphere(slice, centre, radius);
            split.splitFar = std::min(std::fabs(centre.z) + radius, h.cullData.shadowDistance);
            const Vector3f world = h.cameraToWorld.MultiplyPoint3(centre);
            split.sphereCentre = world;
            split.sphereRadius = radius;
            h.splitSpheres[s] = Vector4f{world.x, world.y, world.z, radius * radius};
            cx = Dot(world - eye, xAxis);
            cy = Dot(world - eye, yAxis);
            width = height = 2.0f * radius;
        }
        else
        {
            float x0 = kInfinity, x1 = -kInfinity, y0 = kInfinity, y1 = -kInfinity;
            for (const Vector3f& p : clipped)
            {
                const float x = Dot(p - eye, xAxis), y = Dot(p - eye, yAxis);
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
            width = x1 - x0;
            height = y1 - y0;
            cx = (x0 + x1) * 0.5f;
            cy = (y0 + y1) * 0.5f;
        }
        const float tileWidth = float(std::max(h.grid.tileWidth, 1));
        const float tileHeight = float(std::max(h.grid.tileHeight, 1));
        if (h.splitCount > 1)
        {
            // Adds ten texels, five on each side, as a margin inside the atlas tile: a width of
            // 100 on a tile 1000 wide becomes 101. The texel size below has to be taken after
            // this.
            width += width / tileWidth * 10.0f;
            height += height / tileHeight * 10.0f;
        }
        split.texelWidth = width / tileWidth;
        split.texelHeight = height / tileHeight;
        // The box's centre snapped to whole texels, so that a moving view does not make the edges crawl.
        const Vector3f p = eye + xAxis * cx + yAxis * cy + forward * mid;
        // The remainder is what lies past the last whole texel: at 10.3 with texels of 0.25 it is
        // 0.05, and the centre moves back to 10.25. A zero texel size is kept from fmod, which
        // would return NaN.
        const double ox = split.texelWidth > 0.0f ? std::fmod(double(Dot(p, xAxis)), double(split.texelWidth)) : 0.0;
        const double oy = split.texelHeight > 0.0f ? std::fmod(double(Dot(p, yAxis)), double(split.texelHeight)) : 0.0;
        const Vector3f snappedEye = p - xAxis * float(ox) - yAxis * float(oy) - forward * (halfDepth * 1.1f);
        split.lightMatrix.SetAxes(xAxis, yAxis, forward);
        split.lightMatrix.m_Data[12] = snappedEye.x;
        split.lightMatrix.m_Data[13] = snappedEye.y;
        split.lightMatrix.m_Data[14] = snappedEye.z;
        // The eye sits 1.1 half depths before the middle, so the contents span 0.1 to 2.1 half
        // depths. With a half depth of 50 that is 5 to 105, between planes at 5 and 110. A
        // positive offset pulls the near plane towards the light; 8 puts it at -3, which an
        // orthographic projection allows.
        split.projectionNear = halfDepth * 0.1f - std::max(h.shadowNearPlaneOffset, 0.0f);
        split.projectionFar = halfDepth * 2.2f;
        split.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, split.projectionNear,
                                  split.projectionFar);
        Matrix4x4f inverseLight;
        InvertMatrix4x4Affine(split.lightMatrix, inverseLight);
        split.view = inverseLight;
        // Negating the third row makes the view look down its negative z axis: points along the
        // light's forward get a negative z.
        for (int c = 0; c < 4; ++c)
            split.view.Get(2, c) = -split.view.Get(2, c);
        MultiplyMatrices4x4(split.projection, split.view, split.shadowMatrix);
        MultiplyMatrices4x4(bias, split.shadowMatrix, split.worldToShadow);
        split.enabled = true;
        worldToShadow[s] = split.worldToShadow;
        enabled[s] = true;
    }
    // Only the axes of split 0's matrix are used. They serve the stable fit, where the splits are
    // enabled or disabled together, so they are the light's axes whenever a split is tested.
    ComputeCasterSplitMasks(h.casterGroups.data(), int32_t(h.casterGroups.size()), h.splits, h.splitCount,
                            h.splits[0].lightMatrix, forward, h.cullData, h.shadowProjection);
    RemapCascadesToAtlas(worldToShadow, enabled, h.splitCount, h.grid, h.receiverMatrices);
}

void RunShadowMapJob(void* header)
{
    ShadowMapJob(static_cast<ShadowMapJobHeader*>(header));
}
} // namespace

// These values remain when the job stops early or a light type does not write a field: empty
// bounds that Extend can grow from the first point, zero receiver matrices, and spheres with a
// squared radius of minus infinity.
ShadowMapJobValues::ShadowMapJobValues()
{
    receiverBounds = EmptyShadowBounds();
    casterBounds = EmptyShadowBounds();
    for (Matrix4x4f& m : receiverMatrices)
        ZeroMatrix(m);
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f{0, 0, 0, -kInfinity};
    spotView.SetIdentity();
    spotProjection.SetIdentity();
}

// The job writes into this header, so its fence is waited for before any member is destroyed.
ShadowMapJobHeader::~ShadowMapJobHeader()
{
    SyncJobFence(fence);
    casters.Release();
}

namespace
{
/// Headers whose last reference went, kept for this thread's next lights: their values are reset on reuse and
/// their lists keep their room.
class KeptJobHeaders
{
public:
    KeptJobHeaders() = default;
    KeptJobHeaders(const KeptJobHeaders&) = delete;
    KeptJobHeaders& operator=(const KeptJobHeaders&) = delete;
    ~KeptJobHeaders() { FreeAll(); }
    void FreeAll()
    {
        for (int i = 0; i < m_Count; ++i)
            QuarnDelete(m_Headers[i], kMemShadow);
        m_Count = 0;
    }
    ShadowMapJobHeader* Take()
    {
        if (m_Count == 0)
            return QUARN_NEW(ShadowMapJobHeader, kMemShadow)();
        ShadowMapJobHeader* h = m_Headers[--m_Count];
        // Only the values part is assigned afresh; the lists are cleared separately so that they
        // hold on to their memory, and the casters were already released in Give.
        static_cast<ShadowMapJobValues&>(*h) = ShadowMapJobValues{};
        h->casterMaterials.clear();
        h->casterPasses.clear();
        h->casterGroups.clear();
        h->fence = JobFence{};
        // The count had dropped to zero when the header was given back; this is the new holder's
        // reference.
        h->AddRef();
        return h;
    }
    /// Keeps the header, done with (its job synced, its casters' references dropped), or frees it when enough
    /// are kept.
    void Give(ShadowMapJobHeader* h)
    {
        // Deleting syncs and releases in the destructor. A kept header skips the destructor, so
        // the same two steps are done by hand below.
        if (m_Count == kKept)
        {
            QuarnDelete(h, kMemShadow);
            return;
        }
        SyncJobFence(h->fence);
        h->casters.Release();
        m_Headers[m_Count++] = h;
    }

private:
    /// Lights with shadows in one camera's run, with room for a camera rendering inside another's.
    static constexpr int kKept = 8;
    ShadowMapJobHeader* m_Headers[kKept] = {};
    int m_Count = 0;
};
// One store per thread needs no lock. A header lands in the store of the thread that drops its
// last reference, which need not be the one that took it.
thread_local KeptJobHeaders tKeptJobHeaders;
} // namespace

ShadowMapJobHeader* NewShadowMapJobHeader()
{
    return tKeptJobHeaders.Take();
}

void FreeKeptShadowMapJobHeaders()
{
    tKeptJobHeaders.FreeAll();
}

void ShadowMapJobHeader::Release()
{
    if (DropReference())
        tKeptJobHeaders.Give(this);
}

bool IsEmptyShadowBounds(const MinMaxAABB& b)
{
    return (b.m_Min.x == kInfinity && b.m_Min.y == kInfinity && b.m_Min.z == kInfinity) ||
           (b.m_Max.x == -kInfinity && b.m_Max.y == -kInfinity && b.m_Max.z == -kInfinity);
}

MinMaxAABB EmptyShadowBounds()
{
    return MinMaxAABB{Vector3f{kInfinity, kInfinity, kInfinity}, Vector3f{-kInfinity, -kInfinity, -kInfinity}};
}

// Returns null when there is nothing to draw or no usable map; otherwise the caller gets a
// reference it must release. The header and its job keep pointers to the results, the light and
// the culling lists, so these must outlive the job. Each failure after the header is taken
// releases it first.
ShadowMapJobHeader* PrepareShadowMapJob(CullResults& results, const ActiveLight& light,
                                        const MinMaxAABB& receiverBounds)
{
    if (IsEmptyShadowBounds(receiverBounds) || light.lightData == nullptr || light.shadowedLight == nullptr ||
        results.shadowCullData == nullptr || results.shadowCullData->camera == nullptr)
        return nullptr;
    ShadowedLight& shadowed = *light.shadowedLight;
    const SharedLightData& data = *light.lightData;
    const ShadowCullData& cull = *results.shadowCullData;
    const Camera& camera = *cull.camera;
    const QualitySetting& quality = CurrentShadowQuality();

    ShadowMapJobHeader* h = NewShadowMapJobHeader();
    h->cullResults = &results;
    h->activeLight = &light;
    h->cullData = cull;
    h->receiverBounds = receiverBounds;
    h->cameraNear = camera.GetNear();
    h->cameraFar = camera.GetFar();
    h->fieldOfView = camera.GetFov();
    h->aspect = camera.GetAspect();
    h->orthographic = camera.GetOrthographic();
    h->cameraToWorld = camera.GetCameraToWorldMatrix();
    h->shadowProjection = quality.shadowProjection;
    // The offset goes into the near plane of the directional projection, where a NaN or infinity
    // would spoil the matrix.
    h->shadowNearPlaneOffset = std::isfinite(quality.shadowNearPlaneOffset) ? quality.shadowNearPlaneOffset : 0.0f;
    h->resolutionShift = kShadowResolutionVeryHigh - GetLightShadowResolution(data);

    const int32_t type = data.m_Type;
    // Cascades need a directional light, a perspective camera and screen-space shadows; in the
    // other cases one split covers the range.
    const int32_t count =
        type == kLightDirectional && !h->orthographic && ScreenSpaceShadowsEnabled() ? quality.shadowCascades : 1;
    const ShadowSplits splits = CalculateShadowSplits(count, h->cameraNear, cull.shadowDistance,
                                                      quality.shadowCascade2Split, quality.shadowCascade4Split);
    h->splitCount = splits.count;
    // Five boundaries for up to four splits: split s runs from entry s to entry s + 1.
    std::copy(splits.distances, splits.distances + 5, h->splitDistances);
    std::copy(splits.fractions, splits.fractions + 5, h->splitFractions);

    // The casters: the light's culling is done, the renderers learn they are seen and add themselves.
    SyncJobFence(shadowed.cullingFence);
    GetEngineEventCallbacks().visibilityDetermined.Invoke(shadowed.output, shadowed.parameters);
    size_t casterCount = 0;
    for (const SceneCullingOutput::VisibleList& list : shadowed.output.visible)
        casterCount += size_t(std::max(list.count, 0));
    if (casterCount == 0)
    {
        h->Release();
        return nullptr;
    }
    h->casters.nodes.reserve(casterCount);
    // A node's data holds a material record and a sub-mesh index per slot: room for one slot each.
    h->casters.data.reserve(casterCount * (sizeof(RenderNodeMaterial) + sizeof(int32_t) + alignof(std::max_align_t)));
    dynamic_array<BaseRenderer*> byType[kRendererTypeCount];
    bool typeHasListeners[kRendererTypeCount];
    for (int t = 0; t < kRendererTypeCount; ++t)
        typeHasListeners[t] = GetEngineEventCallbacks().prepareRenderersOfType[t].count != 0;
    for (int n = 0; n < kCullListCount; ++n)
    {
        const SceneCullingOutput::VisibleList& visible = shadowed.output.visible[n];
        const CullingRendererList& list = shadowed.parameters.lists[n];
        for (int32_t i = 0; i < visible.count; ++i)
        {
            const int32_t index = visible.indices[size_t(i)];
            BaseRenderer* renderer = list.nodes[index].renderer;
            if (renderer == nullptr)
                continue;
            renderer->AddAsShadowCaster(h->casters, n, index, cull.replacementTag);
            const uint8_t kind = renderer->GetRendererKind();
            // Gathered by type so that listeners get one call with the whole array, after the
            // renderers have added themselves and before the job starts.
            if (kind < kRendererTypeCount && typeHasListeners[kind])
                byType[kind].push_back(renderer);
        }
    }
    for (int t = 0; t < kRendererTypeCount; ++t)
        if (!byType[t].empty())
            GetEngineEventCallbacks().prepareRenderersOfType[t].Invoke(byType[t].data(), int(byType[t].size()),
                                                                       const_cast<Camera*>(&camera));
    // The casters' materials and shaders, looked up here on the main thread.
    size_t slots = 0;
    for (const RenderNode& node : h->casters.nodes)
        slots += size_t(std::max(node.materialCount, 0));
    h->casterMaterials.reserve(slots);
    for (const RenderNode& node : h->casters.nodes)
    {
        const RenderNodeMaterial* materials = h->casters.GetMaterials(node);
        for (int32_t slot = 0; slot < node.materialCount; ++slot)
        {
            Quarn::Material* material = PPtr<Quarn::Material>(materials[slot].material);
            // A missing material still gets an entry with null pointers, so that the list stays in
            // step with the slots; the job skips it.
            h->casterMaterials.push_back(
                ShadowCasterMaterial{material, material != nullptr ? material->GetShader() : nullptr});
        }
    }

    // The size and the format.
    const GraphicsCaps& caps = GetGraphicsCaps();
    ShadowMapSizeRequest request;
    request.lightType = type;
    request.screenWidth = light.screenRect.width;
    request.screenHeight = light.screenRect.height;
    request.pixelWidth = cull.pixelWidth;
    request.pixelHeight = cull.pixelHeight;
    request.resolutionShift = h->resolutionShift;
    request.videoMemoryMB = caps.videoMemoryMB;
    request.maxTextureSize = caps.maxTextureSize;
    request.maxCubeMapSize = caps.maxCubeMapSize;
    h->width = h->height = CalculateShadowMapSize(request);
    int32_t faces = 1;
    if (type == kLightPoint)
    {
        static constexpr int32_t kCubeFormats[] = {14, 12, 15};
        h->cube = true;
        faces = 6;
        // -1 marks that no format has been found. The codes are tried in order and the first
        // supported one wins; without one the point light gets no shadow map.
        h->format = -1;
        if (caps.hasRenderToCubemap)
            for (int32_t code : kCubeFormats)
                if (code < kRenderTextureFormatCount && caps.renderTextureFormatSupported[code])
                {
                    h->format = code;
                    break;
                }
        if (h->format < 0)
        {
            h->Release();
            return nullptr;
        }
    }
    else
    {
        // The map starts out square; for two splits the height is halved, for example to 2048 by
        // 1024.
        if (h->splitCount == 2)
            h->height /= 2;
        h->format = caps.hasNativeShadowMaps ? kShadowMapFormatShadowMap : kShadowMapFormatDepth;
    }
    // The byte count is cast to unsigned below, where a negative value would turn into a huge
    // amount of used memory.
    const int64_t allocated = std::max<int64_t>(GetGfxDevice().GetRenderTextureBytes(), 0);
    // May change width and height. It has to come before the job starts, as the cascade grid is
    // computed from the final size.
    FitShadowMapToMemoryBudget(h->width, h->height, 4, faces, caps.videoMemoryMB, uint64_t(allocated));
    if (!IsShadowMapSizeUsable(h->width, h->height))
    {
        h->Release();
        return nullptr;
    }
    // The last step, since the job reads the fields set above. From here on the header belongs to
    // the job until its fence is synced; without a job queue the job runs at once and is finished
    // on return.
    if (GetJobQueue() != nullptr)
        ScheduleJob(h->fence, &RunShadowMapJob, h);
    else
        ShadowMapJob(h);
    return h;
}

void ShadowMapJob(ShadowMapJobHeader* header)
{
    ShadowMapJobHeader& h = *header;
    const SharedLightData& data = *h.activeLight->lightData;
    h.lightType = data.m_Type;
    h.range = data.m_Range;
    h.shadowType = data.m_Shadows.m_Type;
    h.bias = data.m_Shadows.m_Bias;
    h.normalBias = data.m_Shadows.m_NormalBias;
    h.nearPlane = data.m_Shadows.m_NearPlane;
    h.lightPosition = data.GetWorldPosition();
    h.lightForward = data.GetForward();

    CollectCasterPasses(h);
    // Without a group there is nothing to draw, and the matrices keep the defaults from the
    // constructor.
    if (h.casterGroups.empty())
        return;
    switch (h.lightType)
    {
    case kLightDirectional:
        FitDirectionalSplits(h);
        break;
    case kLightPoint:
        for (int face = 0; face < 6; ++face)
            CalculateCubeFaceMatrices(h.lightPosition, h.range, h.nearPlane, face, h.faceViews[face],
                                      h.faceProjections[face], h.faceDirections[face]);
        break;
    case kLightSpot:
    {
        Matrix4x4f flip;
        // Flipping z after the world-to-local matrix negates its third row, the same step the
        // directional splits apply to their view.
        flip.SetScale(Vector3f{1, 1, -1});
        MultiplyMatrices4x4(flip, data.m_WorldToLocal, h.spotView);
        h.spotProjection.SetPerspectiveCotan(data.m_SpotCotangent, GetLocalShadowNear(h.range, h.nearPlane), h.range);
        Matrix4x4f shadow;
        MultiplyMatrices4x4(h.spotProjection, h.spotView, shadow);
        MultiplyMatrices4x4(ClipToTextureSpace(), shadow, h.receiverMatrices[0]);
        break;
    }
    default:
        break;
    }
}

// Each group starts with all split bits set, and the tests only clear them, so their order does
// not matter. The stable fit tests against the split's sphere, and several splits add a test
// against the split's culling planes.
void ComputeCasterSplitMasks(ShadowCasterGroup* groups, int32_t groupCount, const ShadowSplit* splits,
                             int32_t splitCount, const Matrix4x4f& lightBasis, const Vector3f& lightForward,
                             const ShadowCullData& cull, int32_t shadowProjection)
{
    splitCount = std::clamp(splitCount, 0, 4);
    const bool stable = shadowProjection == kShadowProjectionStableFit;
    const bool orthographic = cull.sceneCullParameters != nullptr && cull.sceneCullParameters->orthographic;
    // A single close-fit split has nothing to choose between, so the groups keep the mask they
    // came with.
    if (splitCount == 1 && shadowProjection == kShadowProjectionCloseFit)
        return;
    const Vector3f xAxis = Column(lightBasis, 0);
    const Vector3f yAxis = Column(lightBasis, 1);
    float sphereX[4] = {}, sphereY[4] = {}, sphereRadius[4] = {};
    Plane planes[4][kMaxShadowCasterCullingPlanes];
    int32_t planeCounts[4] = {};
    for (int32_t s = 0; s < splitCount; ++s)
    {
        const ShadowSplit& split = splits[s];
        if (!split.enabled)
            continue;
        if (stable)
        {
            // A shadow runs on along the light's direction, so only the two axes across it matter
            // and the sphere becomes a circle.
            sphereX[s] = Dot(split.sphereCentre, xAxis);
            sphereY[s] = Dot(split.sphereCentre, yAxis);
            sphereRadius[s] = split.sphereRadius;
        }
        if (splitCount > 1)
        {
            // The slice of the shadow range the split covers: its own near and far, no side planes, and open
            // towards the neighbouring splits.
            Plane frustum[6];
            std::copy(cull.shadowPlanes, cull.shadowPlanes + 6, frustum);
            const Vector3f& view = cull.viewDirection;
            frustum[4].normal = view;
            // A point is inside when its dot product with the normal plus d is not negative. With
            // the camera at the origin, splitNear 10 and splitFar 30, a point at depth 15 gives 15
            // - 10 = 5 and 30 - 15 = 15, inside both.
            frustum[4].d = -(Dot(view, cull.position) + split.splitNear);
            frustum[5].normal = -view;
            frustum[5].d = Dot(view, cull.position) + split.splitFar;
            // The side planes are left out for every split, the near plane for the first and the
            // far plane for the last; of four splits, split 1 keeps both and split 0 only the far
            // one.
            bool skip[6] = {true, true, true, true, s == 0, s == splitCount - 1};
            // These ratios carry an edge from the camera's near or far plane to the split's own.
            // With a far plane at 100 and splitFar 25 the ratio is 0.25; a near plane at 0.5 and
            // splitNear 10 give 20. A plane distance of zero leaves the edge where it is.
            const float nearFraction = cull.projectionNear > 0.0f ? split.splitNear / cull.projectionNear : 1.0f;
            const float farFraction = cull.projectionFar > 0.0f ? split.splitFar / cull.projectionFar : 1.0f;
            planeCounts[s] = CalculateShadowCasterCullingPlanes(orthographic, frustum, cull.shadowClipToWorld,
                                                                cull.position, kLightDirectional, lightForward,
                                                                planes[s], skip, nearFraction, farFraction);
        }
    }
    for (int32_t g = 0; g < groupCount; ++g)
    {
        ShadowCasterGroup& group = groups[g];
        // Four splits give 16 - 1 = 15, bits 0 to 3. The bit of a disabled split is not tested and
        // stays set.
        group.splitMask = (1 << splitCount) - 1;
        const AABB& box = *group.worldBounds;
        const float extent = Magnitude(box.m_Extent);
        for (int32_t s = 0; s < splitCount; ++s)
        {
            if (!splits[s].enabled)
                continue;
            if (stable)
            {
                const float dx = Dot(box.m_Center, xAxis) - sphereX[s];
                const float dy = Dot(box.m_Center, yAxis) - sphereY[s];
                // With a sphere radius of 10 and an extent of 2, a centre 13 away is beyond 12 and
                // loses the bit.
                if (std::sqrt(dx * dx + dy * dy) > sphereRadius[s] + extent)
                    group.splitMask &= ~(1 << s);
            }
            if (splitCount > 1 && !IntersectAABBPlanes(box, planes[s], planeCounts[s]))
                group.splitMask &= ~(1 << s);
        }
    }
}
