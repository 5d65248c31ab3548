// The lights that take part in one camera's rendering, as light culling leaves them in the culling results:
// one record per light holding a reference to the light's shared block, so every later stage of the frame
// reads the values the light had when it was culled, and the records of the lights whose shadows the view
// can show, each with its own caster culling output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

class ThreadSharedObject;
struct SharedLightData;
struct ShadowedLight;

/// How a light's lighting reaches the view.
enum LightBakeKind : int32_t
{
    kLightBakeRealtime = 0,
    kLightBakeMixed = 1,
    kLightBakeBaked = 2,
};

/// One light taking part in a camera's rendering.
struct ActiveLight
{
    /// The light's shared block; the record holds one reference, released with the results.
    const SharedLightData* lightData = nullptr;
    /// The same block as the reference-counted object the release drops.
    ThreadSharedObject* lightReference = nullptr;
    /// The light's shadow caster culling record, or null.
    ShadowedLight* shadowedLight = nullptr;
    bool isShadowed = false;
    bool isLit = false;
    int32_t bakeKind = kLightBakeRealtime;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    /// Infinite extents for a directional light.
    AABB bounds;
    /// Viewport-normalised; (0, 0, 1, 1) for a directional light, zero for a light outside the view.
    Rectf screenRect;
    bool hasCookie = false;
    /// 0 auto, 1 important, 2 never per pixel (its importance bias, GetLightRenderModeBias).
    int32_t renderMode = 0;
    /// A LightType.
    int32_t type = 0;
    /// Local lights: the position in the gathered local lights (and their spheres).
    int32_t index = -1;
    Vector3f position;
    float range = 0.0f;
    /// The base importance the light lists rank by.
    float luminance = 0.0f;
    /// Set for a directional light whose importance counts sixteen times (one that casts shadows).
    uint8_t boostImportance = 0;
    /// Spot lights: the cotangent of half the cone angle and the light's world-to-local matrix (no scale).
    float spotCotangent = 1.0f;
    Matrix4x4f worldToLocal;
    bool isOutsideView = false;
    float fade = 1.0f;
};

/// A camera's active lights: the main directional light first, the other directional lights, the spot and
/// point lights in view, then those just outside it that still fade in.
struct ActiveLights
{
    dynamic_array<ActiveLight> lights{kMemTempAlloc};
    bool hasMainLight = false;
    /// Directional records, the main one included.
    size_t directionalCount = 0;
    size_t spotCount = 0;
    size_t pointCount = 0;
    size_t outsideSpotCount = 0;
    size_t outsidePointCount = 0;
    bool hasShadowedDirectionalLight = false;
    /// The gathered local lights' bounding spheres (position, radius), in gather order.
    dynamic_array<Vector4f> lightSpheres{kMemTempAlloc};

    ActiveLights() = default;
    ActiveLights(const ActiveLights&) = delete;
    ActiveLights& operator=(const ActiveLights&) = delete;
    ~ActiveLights() { Release(); }

    /// Drops every record's reference and empties the lists.
    void Release();
    /// The records of spot and point lights in view, after the directional ones.
    size_t GetInViewLocalEnd() const { return directionalCount + spotCount + pointCount; }
};

/// Most planes a light's caster culling volume has.
inline constexpr int32_t kMaxShadowCasterCullingPlanes = 10;

/// A light whose shadows the view can show: the parameters its caster culling works with (a copy of the
/// camera's), the light's culling volume and what that culling finds, one visible list per renderer list.
struct ShadowedLight
{
    /// The light's record in the active lights.
    int32_t activeLightIndex = -1;
    SceneCullingParameters parameters;
    /// The planes a caster's box must reach: the shadow range's planes facing away from the light and the
    /// silhouette planes through the edges where their facing changes.
    Plane casterPlanes[kMaxShadowCasterCullingPlanes];
    int32_t casterPlaneCount = 0;
    /// Directional lights: the direction towards the light (the negated forward axis).
    Vector3f lightDirection;
    SceneCullingOutput output;
    JobFence cullingFence;
};
