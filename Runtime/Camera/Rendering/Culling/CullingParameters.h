// What a camera hands the scene culling: the frustum, layer masks and distances, the renderer lists to cull
// (the scene's static and dynamic nodes, its intermediate renderers, the camera's own and one a module may
// add), and the visible lists culling fills, one per renderer list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

/// The renderer lists of one cull, in order.
enum CullingListIndex : int
{
    kCullStaticNodes = 0,
    kCullDynamicNodes = 1,
    kCullSceneIntermediates = 2,
    kCullCameraIntermediates = 3,
    kCullModuleNodes = 4,
    kCullListCount = 5,
};

/// Layer cull distance modes.
enum LayerCullMode : int
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

struct CullingRendererList
{
    const AABB* bounds = nullptr;
    const RendererNode* nodes = nullptr;
    size_t count = 0;
};

/// One LOD table's active-LOD bits: a byte per LOD group, bit i set while LOD level i shows.
struct LODActiveBits
{
    const uint8_t* bits = nullptr;
    uint32_t count = 0;
};

struct SceneCullingParameters;
/// May shorten a range's results: (nodes, bounds, the range's visible indices, their count, user data) → count.
using CustomCullingCallback = int (*)(const RendererNode* nodes, const AABB* bounds, int32_t* visible, int count,
                                      void* userData);

struct SceneCullingParameters
{
    bool orthographic = false;
    Vector3f position;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    int32_t pixelHeight = 0;
    Matrix4x4f worldToClip;
    Plane planes[6];
    int32_t planeCount = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    /// Planar mode: the far-plane distance of each layer; spherical: the layer's distance (0: no limit).
    float layerFarDistances[32] = {};
    int32_t layerCullMode = kLayerCullNone;
    /// For planar distances: the view direction; the layer planes face back along it (their normal is its
    /// negation), at the layer's distance from the world origin.
    Vector3f viewDirection{0, 0, 1};
    /// Indexed by a node's LOD table index; a node of a LOD group (LOD mask not 0) that no table covers is
    /// never visible.
    const LODActiveBits* lodTables = nullptr;
    int32_t lodTableCount = 0;
    int32_t cameraKind = 1;
    bool useShadowCasterCulling = false;
    bool forwardPath = true;
    int32_t renderingPath = 1;
    bool cullLights = false;
    CullingRendererList lists[kCullListCount];
    CustomCullingCallback customCull = nullptr;
    void* customCullUserData = nullptr;
};

/// The visible node indices of each renderer list.
struct SceneCullingOutput
{
    struct VisibleList
    {
        dynamic_array<int32_t> indices{kMemTempAlloc};
        int32_t count = 0;
    };
    VisibleList visible[kCullListCount];
    bool useOcclusion = false;
};
