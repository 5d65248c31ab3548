/*
 * Narrows a list of node indices to the renderers that may cast into a light's shadow map. The
 * three list filters share one candidate test and differ in the light shape they add to it: none,
 * a sphere or a frustum. The candidate test runs first in each, and the frustum filter depends on
 * that, because it dereferences the renderer afterwards.
 */
#include "Runtime/Camera/Rendering/Culling/ShadowCasterFilters.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"

namespace
{
/// No lightmap: the first lightmap index of a renderer that has none.
constexpr uint16_t kNoLightmap = 0xFFFF;
} // namespace

bool ShadowCasterIsCandidate(const RendererNode& node, const AABB& bounds, const ShadowCasterCullingContext& context)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == 0)
        return false;
    // Only 0xFFFF counts as having no lightmap here; a renderer with index 0xFFFE is skipped as
    // lightmapped.
    if (context.skipLightmappedCasters != 0 && renderer->GetLightmapIndex() != kNoLightmap)
        return false;
    // This also guards the distance lookup below, whose table has 32 entries.
    if (node.layer > 31 || (context.layerMask & (1u << node.layer)) == 0)
        return false;
    const float distance = context.layerCullDistances[node.layer];
    // Zero means no limit in both modes, so it must be handled before the planar test, which would
    // otherwise take it as a real distance.
    if (distance == 0.0f)
        return true;
    if (context.layerCullSpherical != 0)
        return SqrMagnitude(bounds.m_Center - context.eyePosition) <= distance * distance;
    // With normal (0, 0, 1), distance 50 and extra distance 10, a box fails when it lies entirely
    // below z = -60.
    const Plane plane{context.planarNormal, distance + context.extraDistance};
    return IntersectAABBPlanes(bounds, &plane, 1);
}

void CullShadowCasters(const ShadowCasterCullingContext& context, const RendererNode* nodes, const AABB* bounds,
                       CullingIndexList& list)
{
    CompactCullingList(list, [&](int32_t i) { return ShadowCasterIsCandidate(nodes[i], bounds[i], context); });
}

void CullShadowCastersBySphere(const ShadowCasterCullingContext& context, const RendererNode* nodes,
                               const AABB* bounds, CullingIndexList& list)
{
    CompactCullingList(list, [&](int32_t i) {
        return ShadowCasterIsCandidate(nodes[i], bounds[i], context) &&
               IntersectAABBSphere(bounds[i], context.sphereCentre, context.sphereRadius);
    });
}

void CullShadowCastersByLightFrustum(const ShadowCasterCullingContext& context, const RendererNode* nodes,
                                     const AABB* bounds, CullingIndexList& list)
{
    Matrix4x4f worldToLight;
    // The product is the same for every node, so it is built once, outside the filter.
    MultiplyMatrices4x4(context.lightMatrices[1], context.lightMatrices[0], worldToLight);
    CompactCullingList(list, [&](int32_t i) {
        if (!ShadowCasterIsCandidate(nodes[i], bounds[i], context) || !IntersectAABBFrustum(bounds[i], context.planes))
            return false;
        const BaseRenderer& renderer = *nodes[i].renderer;
        Matrix4x4f localToLight;
        // The world box of a rotated renderer is looser than its local box: a 10 by 1 box turned
        // by 45 degrees gets a world box about 7.8 wide both ways. Planes taken from the
        // local-to-light matrix are in local space, so the tighter box can be tested directly.
        MultiplyMatrices4x4(worldToLight, renderer.GetCachedWorldMatrix(), localToLight);
        Plane local[6];
        ExtractCullingPlanes(localToLight, local);
        return IntersectAABBFrustum(renderer.GetCachedLocalAABB(), local);
    });
}
