// The scene-node tests and the filters culling builds from them: a node's layer, renderer and LOD, its box
// against the culling planes (four at a time) and its layer's cull distance. The range filters write the
// passing indices of a node range; the list filters compact an index list in place, keeping its order. Also
// the visibility-bit update of culling-group spheres. They only read their inputs: worker jobs run them on
// lists or ranges of their own.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

/// Node indices a list filter compacts in place: the survivors are packed at the front and `count` shrinks.
struct CullingIndexList
{
    int32_t* indices = nullptr;
    int32_t count = 0;
};

/// Keeps the entries of `list` that `keep(index)` accepts, in order.
template <class Keep> void CompactCullingList(CullingIndexList& list, Keep keep)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < list.count; ++i)
    {
        const int32_t index = list.indices[i];
        if (keep(index))
            list.indices[kept++] = index;
    }
    list.count = kept;
}

/// The layer bit is in the culling mask (layers past 31 have none), the node has a renderer and is enabled,
/// and it is in no LOD group or one of its LOD levels is active.
bool SceneNodeIsVisible(const RendererNode& node, const SceneCullingParameters& parameters);
/// Spherical: the layer's distance is 0 or the box centre lies within it of the eye. Planar: the box is not
/// entirely past the layer's plane (no shortcut for 0). Other modes pass.
bool SceneNodeWithinLayerDistance(const RendererNode& node, const AABB& bounds,
                                  const SceneCullingParameters& parameters);

/// Writes the indices in [begin, end) that pass SceneNodeIsVisible to `out`; their count.
int32_t FilterRangeByLayerAndLOD(const SceneCullingParameters& parameters, const RendererNode* nodes, int32_t begin,
                                 int32_t end, int32_t* out);
/// Writes the indices in [begin, end) whose boxes intersect every culling plane to `out`; their count.
int32_t FilterRangeByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, int32_t begin, int32_t end,
                            int32_t* out);
void CullListByPlanes(const SceneCullingParameters& parameters, const AABB* bounds, CullingIndexList& list);
void CullListByLayerDistance(const SceneCullingParameters& parameters, const RendererNode* nodes, const AABB* bounds,
                             CullingIndexList& list);
void CullListByLayerLODAndDistance(const SceneCullingParameters& parameters, const RendererNode* nodes,
                                   const AABB* bounds, CullingIndexList& list);

/// For each sphere (centre, radius) of [first, end): inside the culling planes, ORs `mask` into its state
/// byte; outside, clears those bits when `clear` is set and leaves the byte otherwise.
void UpdateSphereVisibilityFlags(const SceneCullingParameters& parameters, const Vector4f* spheres, int32_t first,
                                 int32_t end, uint8_t* states, uint8_t mask, bool clear);

/// The parameters' culling planes (at most 6) packed four at a time; the plane count.
int PrepareCullingPlanes(const SceneCullingParameters& parameters, OptimizedPlaneGroup groups[2]);
/// ExtractProjectionPlanes of `matrix` as planes: left, right, bottom, top, near, far.
void ExtractCullingPlanes(const Matrix4x4f& matrix, Plane planes[6]);
