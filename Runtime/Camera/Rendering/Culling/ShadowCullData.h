// ShadowCullData: the camera-dependent values every shadow stage of a cull reads (shadow distance, the
// shadow view and clip matrices, the camera's and the shadow range's culling planes, the culling sphere),
// recorded once per cull, and the culling sphere's fit.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

class Camera;
struct SceneCullingParameters;

struct ShadowCullData
{
    const Camera* camera = nullptr;
    Matrix4x4f shadowClipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f cameraWorldToClip;
    Vector3f position;
    /// The camera's forward axis, normalised; zero when it is degenerate.
    Vector3f viewDirection;
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
    /// Left, right, bottom, top, near, far; the far plane at the camera's far clip.
    Plane cameraPlanes[6];
    /// The same with the far plane at the shadow distance.
    Plane shadowPlanes[6];
    /// The shadow range's plane: boxes entirely behind it lie past the shadow distance.
    Plane cullPlane;
    Vector3f sphereCentre;
    float sphereRadius = 0.0f;
    /// A box whose centre is closer than this (squared) to the sphere's centre reaches the sphere.
    float sphereRadiusSquared = 0.0f;
    /// Whether boxes are culled by the sphere rather than the plane.
    bool sphereValid = false;
    /// min(camera far clip, the quality level's shadow distance).
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    /// shadowDistance / projectionFar.
    float distanceRatio = 0.0f;
    const SceneCullingParameters* sceneCullParameters = nullptr;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;

    /// Whether a world box reaches the shadow range: without a valid sphere, not entirely behind the cull
    /// plane; with one, its centre within the squared radius or the box reaching the sphere.
    bool IntersectsAABB(const AABB& box) const;
};

/// Fills `data` for the camera at `position`.
void SetupShadowCullData(const Camera& camera, const Vector3f& position, const void* replacementShader,
                         int32_t replacementTag, const SceneCullingParameters* parameters, ShadowCullData& data);
/// 0 for close fit (the quality level's shadow projection 0), leaving the sphere as given; else moves the
/// centre forward by the offset fraction of the shadow distance, sets the radius to the rest of it, and 1.
int CalculateShadowCullSphere(const Camera& camera, Vector3f& centre, float& radius);
/// 0.4 for an orthographic camera, else 0.4 x clamp(1 - fov / 180, 0, 1).
float GetShadowSphereOffsetFraction(const Camera& camera, float fieldOfView);
