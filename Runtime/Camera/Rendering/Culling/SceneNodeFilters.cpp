/*
 * Decides which scene nodes and culling-group spheres survive a cull. Two per-node tests, one for
 * layer, renderer and LOD and one for layer distance, sit behind both the exported single-node
 * functions and the filters, so the two give the same answers. Plane tests first pack the
 * parameters' planes through PrepareCullingPlanes, once per call, and then test box after box
 * against the packed groups. The range filters start an index list and the list filters shrink it.
 * No state is kept between calls.
 */
#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"

#include <algorithm>

#include "Runtime/Camera/Rendering/RenderStateHelpers.h"

namespace
{
inline bool IsVisible(const RendererNode& node, const SceneCullingParameters& parameters)
{
    // The range check has to come first: shifting a 32-bit value by 32 or more is undefined. Layer
    // 5, for example, tests bit 0x20.
    if (node.layer > 31 || (parameters.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.disabled != 0)
        return false;
    // An empty LOD mask means the node is in no LOD group, so its table and group indices are not
    // looked at.
    if (node.lodMask == 0)
        return true;
    // A negative table count is raised to 0 before the cast; cast directly, -1 would become
    // 4294967295 and let almost any index through.
    if (node.lodDataIndex >= uint32_t(std::max(parameters.lodTableCount, 0)))
        return false;
    const LODActiveBits& table = parameters.lodTables[node.lodDataIndex];
    return node.lodGroupIndex < table.count && (table.bits[node.lodGroupIndex] & node.lodMask) != 0;
}

inline bool IsWithinLayerDistance(const RendererNode& node, const AABB& bounds,
                                  const SceneCullingParameters& parameters)
{
    const int32_t mode = parameters.layerCullMode;
    if (mode != kLayerCullSpherical && mode != kLayerCullPlanar)
        return true;
    if (node.layer > 31)
        return false;
    const float distance = parameters.layerFarDistances[node.layer];
    // Only the box centre counts, so a large box whose near side is within the distance still
    // fails when its centre is not.
    if (mode == kLayerCullSpherical)
        return distance == 0.0f || SqrMagnitude(bounds.m_Center - parameters.position) <= distance * distance;
    // The layer's entry is used as the plane constant as it stands, without the eye position: for
    // a view along +z and an entry of 100, a box fails once it lies entirely past z = 100.
    const Plane plane{-parameters.viewDirection, distance};
    return IntersectAABBPlanes(bounds, &plane, 1);
}
} // namespace

bool SceneNodeIsVisible(const RendererNode& node, const SceneCullingParameters& parameters)
{
    return IsVisible(node, parameters);
}

bool SceneNodeWithinLayerDistance(const RendererNode& node, const AABB& bounds,
                                  const SceneCullingParameters& parameters)
{
    return IsWithinLayerDistance(node, bounds, parameters);
}

int PrepareCullingPlanes(const SceneCullingParameters& parameters, OptimizedPlaneGroup groups[2])
{
    // The clamp keeps the count within what the two groups of four can hold and turns a negative
    // count into no planes.
    const int count = std::clamp(int(parameters.planeCount), 0, 6);
    PrepareOptimizedPlanes(parameters.planes, count, groups);
    return count;
}

void ExtractCullingPlanes(const Matrix4x4f& matrix, Plane planes[6])
{
    FrustumPlane frustum[6];
    ExtractProjectionPlanes(matrix, frustum);
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane{{frustum[i].x, frustum[i].y, frustum[i].z}, frustum[i].d};
}

// `out` needs room for end - begin entries, since every node may pass. The indices written count
// from the start of `nodes`, not from `begin`.
int32_t FilterRangeByLayerAndLOD(const SceneCullingParameters& parameters, const RendererNode* nodes, int32_t begin,
                                 int32_t end, int32_t* out)
{
    int32_t count = 0;
    for (int32_t i = begin; i < end; ++i)
        if (IsVisible(nodes[i], parameters))
            out[count++] = i;
    return count;
}

int32_t FilterRangeByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, int32_t begin, int32_t end,
                            int32_t* out)
{
    OptimizedPlaneGroup groups[2];
    const int planes = PrepareCullingPlanes(parameters, groups);
    int32_t count = 0;
    for (int32_t i = begin; i < end; ++i)
        if (IntersectAABBPlanesSoA(bounds[i], groups, planes))
            out[count++] = i;
    return count;
}

void CullListByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, CullingIndexList& list)
{
    OptimizedPlaneGroup groups[2];
    const int planes = PrepareCullingPlanes(parameters, groups);
    CompactCullingList(list, [&](int32_t i) { return IntersectAABBPlanesSoA(bounds[i], groups, planes); });
}

void CullListByLayerDistance(const SceneCullingParameters& parameters, const RendererNode* nodes, const AABB* bounds,
                             CullingIndexList& list)
{
    CompactCullingList(list, [&](int32_t i) { return IsWithinLayerDistance(nodes[i], bounds[i], parameters); });
}

void CullListByLayerLODAndDistance(const SceneCullingParameters& parameters, const RendererNode* nodes,
                                   const AABB* bounds, CullingIndexList& list)
{
    // A node that fails the visibility test is dropped without its distance being worked out.
    CompactCullingList(list, [&](int32_t i) {
        return IsVisible(nodes[i], parameters) && IsWithinLayerDistance(nodes[i], bounds[i], parameters);
    });
}

// With mask 0x02, a state of 0x05 becomes 0x07 for a sphere inside; outside, 0x07 goes back to
// 0x05 only with `clear`. Without it, a bit set by an earlier call stays, so several calls can
// gather their results in one bit.
void UpdateSphereVisibilityFlags(const SceneCullingParameters& parameters, const Vector4f* spheres, int32_t first,
                                 int32_t end, uint8_t* states, uint8_t mask, bool clear)
{
    OptimizedPlaneGroup groups[2];
    const int planes = PrepareCullingPlanes(parameters, groups);
    for (int32_t i = first; i < end; ++i)
    {
        const Vector4f& sphere = spheres[i];
        if (IntersectSpherePlanesSoA({sphere.x, sphere.y, sphere.z}, sphere.w, groups, planes))
            states[i] = uint8_t(states[i] | mask);
        else if (clear)
            states[i] = uint8_t(states[i] & ~mask);
    }
}
