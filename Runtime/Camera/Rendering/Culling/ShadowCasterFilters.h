// The shadow-caster filters: which visible-list nodes may cast into a light's shadow map (the renderer casts
// shadows, is not lightmapped when lightmapped casters are skipped, is on one of the light's layers and within
// the shadow pass's layer distance), then, per light kind, within the light's culling sphere or inside its
// frustum (the world box against its planes, the local box against the planes of the light's matrices).
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/SceneNodeFilters.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

/// What the caster filters read of a shadow pass.
struct ShadowCasterCullingContext
{
    /// The shadow pass's per-layer cull distances (0: no limit).
    float layerCullDistances[32] = {};
    uint8_t layerCullSpherical = 0;
    Vector3f eyePosition;
    /// Planar distances: a box passes unless it lies entirely behind the plane (this normal, the layer's
    /// distance + `extraDistance`).
    Vector3f planarNormal{0, 0, 1};
    float extraDistance = 0.0f;
    uint8_t skipLightmappedCasters = 0;
    uint32_t layerMask = 0xFFFFFFFFu;
    /// CullShadowCastersBySphere.
    Vector3f sphereCentre;
    float sphereRadius = 0.0f;
    /// CullShadowCastersByLightFrustum: the light's planes and the two matrices whose product
    /// (second x first) takes world space to the light's clip space.
    Plane planes[6];
    Matrix4x4f lightMatrices[2];
};

/// The renderer casts shadows, is not lightmapped when those are skipped, its layer is in the mask and its box
/// is within the layer's shadow distance.
bool ShadowCasterIsCandidate(const RendererNode& node, const AABB& bounds, const ShadowCasterCullingContext& context);

void CullShadowCasters(const ShadowCasterCullingContext& context, const RendererNode* nodes, const AABB* bounds,
                       CullingIndexList& list);
/// A candidate whose box reaches the context's sphere.
void CullShadowCastersBySphere(const ShadowCasterCullingContext& context, const RendererNode* nodes,
                               const AABB* bounds, CullingIndexList& list);
/// A candidate whose box is inside the six planes and whose local box is inside the planes of the light's
/// matrices brought into the renderer's space.
void CullShadowCastersByLightFrustum(const ShadowCasterCullingContext& context, const RendererNode* nodes,
                                     const AABB* bounds, CullingIndexList& list);
