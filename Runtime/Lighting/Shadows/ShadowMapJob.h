// A shadowed light's shadow-map job: the header the main thread fills for one light of one camera render (a
// copy of the camera's shadow values, the light, the map's size and format, the cascade splits and the casters
// the renderers added), and the worker job that turns it into the casters' pass lists and the views,
// projections and world-to-shadow matrices the map is rendered and sampled with.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Renderers/RenderNodeQueue.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Lighting/Shadows/ShadowCasterSort.h"
#include "Runtime/Lighting/Shadows/ShadowProjections.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

class RenderTexture;
class Shader;
struct ActiveLight;
struct CullResults;
namespace Quarn
{
class Material;
}

/// Render-texture format codes a shadow map is made in.
inline constexpr int32_t kShadowMapFormatDepth = 1;
inline constexpr int32_t kShadowMapFormatShadowMap = 3;

/// Quality-level projections of directional maps.
inline constexpr int32_t kShadowProjectionCloseFit = 0;
inline constexpr int32_t kShadowProjectionStableFit = 1;

/// One material slot of a caster that has a shadow-caster pass.
struct ShadowCasterPass
{
    int32_t subMesh = 0;
    int32_t subShader = 0;
    /// The camera's replacement shader when there is one, else the material's.
    Shader* shader = nullptr;
    Quarn::Material* material = nullptr;
};

/// A caster's material slot as the main thread resolved it (null where the slot names no live material).
struct ShadowCasterMaterial
{
    Quarn::Material* material = nullptr;
    Shader* shader = nullptr;
};

/// A caster with at least one pass: its entry in the header's casters, its world bounds, the splits it can
/// reach (bit s for split s) and its passes [firstPass, endPass).
struct ShadowCasterGroup
{
    int32_t casterIndex = 0;
    const AABB* worldBounds = nullptr;
    int32_t splitMask = 1;
    float lodFade = 0.0f;
    int32_t firstPass = 0;
    int32_t endPass = 0;
};

/// One cascade of a directional map.
struct ShadowSplit
{
    bool enabled = false;
    /// The light's axes and the eye the split is seen from.
    Matrix4x4f lightMatrix;
    Matrix4x4f view;
    Matrix4x4f projection;
    /// projection x view.
    Matrix4x4f shadowMatrix;
    /// The shadow matrix into texture space (0..1 on every axis).
    Matrix4x4f worldToShadow;
    Vector3f sphereCentre;
    float sphereRadius = -1e9f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
};

/// The plain values of one light's shadow-map job, reset as a whole when a kept header is used again.
struct ShadowMapJobValues
{
    ShadowMapJobValues();

    CullResults* cullResults = nullptr;
    const ActiveLight* activeLight = nullptr;
    ShadowCullData cullData;
    /// The camera values the stable fit rebuilds the view from.
    float cameraNear = 0.0f;
    float cameraFar = 0.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    Matrix4x4f cameraToWorld;
    /// The quality level's values the job reads.
    int32_t shadowProjection = kShadowProjectionStableFit;
    float shadowNearPlaneOffset = 0.0f;

    MinMaxAABB receiverBounds;
    int32_t width = 0;
    int32_t height = 0;
    bool cube = false;
    int32_t resolutionShift = 0;
    int32_t format = kShadowMapFormatShadowMap;

    /// What the casters reaching the view span (directional lights); empty until a caster extends it.
    MinMaxAABB casterBounds;

    // The light as the job copies it.
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    float nearPlane = 0.0f;
    Vector3f lightPosition;
    Vector3f lightForward;

    /// Receivers' world-to-shadow matrices, remapped into the map's tiles.
    Matrix4x4f receiverMatrices[4];

    RenderTexture* shadowMap = nullptr;
    ShaderKeywordSet keywords;

    ShadowSplit splits[4];
    /// (centre, squared radius) of each split.
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    CascadeGrid grid;
    int32_t currentSplit = 0;
    int32_t splitCount = 1;

    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
};

/// Everything one light's shadow map is made from. Reference counted (one reference at creation, the caller's).
/// Headers come from `NewShadowMapJobHeader`; the last release keeps the header, its lists' room included, for
/// the thread's next one, so a steady frame makes none.
struct ShadowMapJobHeader : public ThreadSharedObject, public ShadowMapJobValues
{
    ShadowMapJobHeader() = default;
    ~ShadowMapJobHeader() override;

    /// Drops the caller's reference.
    void Release();

    /// The casters the renderers added, one render node each, in list order.
    RenderNodeQueue casters;
    /// Every caster's material slots in order, resolved before the job runs: the job looks no object up, as
    /// the main thread registers objects meanwhile.
    dynamic_array<ShadowCasterMaterial> casterMaterials{kMemShadow};
    dynamic_array<ShadowCasterPass> casterPasses{kMemShadow};
    dynamic_array<ShadowCasterGroup> casterGroups{kMemShadow};
    /// The values the casters are drawn with (the render state's, copied at render time).
    ShaderPropertySheet properties{kMemShadow};
    /// The pass context the casters are drawn in, kept for its sheet's room.
    ShaderPassContext drawContext{kMemShadow};
    /// A split's caster passes in draw order and the batcher's arrays, kept for their room.
    dynamic_array<ShadowCasterSortItem> sortItems{kMemShadow};
    InstanceBatcherStorage batcherStorage{kMemShadow};

    JobFence fence;
};

/// A header with one reference (the caller's): one the thread kept, emptied, or a new one.
ShadowMapJobHeader* NewShadowMapJobHeader();
/// Frees the headers the calling thread keeps (at shutdown, before the memory they hold goes).
void FreeKeptShadowMapJobHeaders();

/// Whether a box held as minimum and maximum corner holds nothing (every minimum +infinity, or every maximum
/// -infinity).
bool IsEmptyShadowBounds(const MinMaxAABB& bounds);
/// The bounds that hold nothing yet: minimum +infinity, maximum -infinity.
MinMaxAABB EmptyShadowBounds();

/// The header of one shadowed light with its worker job scheduled, or null when the light makes no map (empty
/// receiver bounds, no casters, no usable size or format). The caller owns the reference.
ShadowMapJobHeader* PrepareShadowMapJob(CullResults& results, const ActiveLight& light,
                                        const MinMaxAABB& receiverBounds);
/// The worker job: the light copy, the casters' passes and the light's views and matrices.
void ShadowMapJob(ShadowMapJobHeader* header);

/// Narrows each caster group's split mask to the splits its bounds can reach: stable fit by the split spheres
/// on the light's x and y axes, several splits by each split's own culling volume. One close-fit split leaves
/// every mask as it is.
void ComputeCasterSplitMasks(ShadowCasterGroup* groups, int32_t groupCount, const ShadowSplit* splits,
                             int32_t splitCount, const Matrix4x4f& lightBasis, const Vector3f& lightForward,
                             const ShadowCullData& cull, int32_t shadowProjection);
