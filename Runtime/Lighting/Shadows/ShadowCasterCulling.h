// Shadow caster culling: each shadowed light's culling volume (the shadow range's planes that face away from
// the light, plus silhouette planes through the edges where their facing changes) and the range jobs that
// keep the renderer nodes able to throw a shadow into the view, one visible list per renderer list.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

struct CullResults;
struct ShadowCullData;

/// Nodes per job that the caster ranges are sized by.
inline constexpr int32_t kShadowCasterNodesPerJob = 4096;

/// Culls the casters of the first `lightCount` shadowed lights of `results`; nothing when the count is 0 or
/// the parameters want no shadow casters.
void CullShadowCasters(int32_t lightCount, const SceneCullingParameters& parameters, CullResults& results);
/// The same for the shadowed lights [first, end) that light culling appended after the directional ones:
/// spot casters must reach the cone, point casters the range sphere. `forwardPath` is not read.
void CullShadowCastersForAddedLights(int32_t first, int32_t end, bool forwardPath, CullResults& results);

/// Turns `shadowed.parameters` (a copy of the camera's) into the light's: its output lists, its culling volume,
/// the camera's clip matrix and position, and for a directional light the direction towards it.
void SetupLightCullingParameters(const ActiveLight& light, const ShadowCullData& cull, ShadowedLight& shadowed);

/// Frustum planes are left, right, bottom, top, near, far, normals pointing inside. The light vector is the
/// direction of travel of a directional light, else the light's position. Planes whose `skip` entry is set
/// (null: none) are neither kept nor used for silhouettes; the silhouette edges are moved to `nearFraction` and
/// `farFraction` of the way from the camera (perspective only). Writes at most
/// kMaxShadowCasterCullingPlanes planes; their count.
int32_t CalculateShadowCasterCullingPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                                           const Vector3f& cameraPosition, int32_t lightType,
                                           const Vector3f& lightVector, Plane* out, const bool* skip,
                                           float nearFraction, float farFraction);
/// The plane through the edge between frustum planes `a` and `b` (running along plane `c`'s axis) and the
/// light, oriented to keep the frustum; false when the edge is parallel to a directional light.
bool AddSilhouettePlane(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld,
                        const Vector3f& cameraPosition, int a, int b, int c, int32_t lightType, float nearFraction,
                        float farFraction, const Vector3f& lightVector, Plane& out);

/// One renderer list's caster culling job.
struct ShadowCasterCullingJob
{
    const ShadowedLight* light = nullptr;
    const ActiveLight* activeLight = nullptr;
    const ShadowCullData* cull = nullptr;
    /// Set for lights appended after the directional ones.
    bool addedLight = false;
    int32_t listIndex = 0;
    SceneCullingOutput::VisibleList* visible = nullptr;
    JobRange ranges[kMaxJobRanges];
    int32_t rangeCount = 0;
    int32_t rangeResults[kMaxJobRanges] = {};
};
/// The for-each job: culls range `range` of the job's list into its part of the visible list.
void CullShadowCasterRange(void* jobData, uint32_t range);
/// The completion: moves the ranges' results together, stores the count and frees the job data.
void CompactShadowCasterRanges(void* jobData);
