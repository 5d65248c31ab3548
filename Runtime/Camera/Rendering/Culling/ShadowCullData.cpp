/*
 * Records one camera's shadow culling values and answers whether a world box reaches the shadow
 * range. The set-up first settles which view-projection matrix shadows use, then derives the side
 * planes from it, replaces the end planes with ones measured from the given position, and finally
 * fits the culling sphere. IntersectsAABB reads the result, so the set-up must have run before it.
 * It uses either the sphere or the single far plane, depending on whether the sphere fit applied.
 */
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
Plane ToPlane(const FrustumPlane& p)
{
    return Plane{{p.x, p.y, p.z}, p.d};
}

/// Whether the frustum of `clipToWorld` has its apex at `position`: each far corner lies where its near
/// corner's ray from the position reaches at far / near times the distance.
bool HasApexAtPosition(const Matrix4x4f& clipToWorld, const Vector3f& position, float nearClip, float farClip)
{
    Vector3f corners[8];
    ExtractFrustumCorners(clipToWorld, corners);
    // With near 0.5 and far 100 the scale is 200, so for a position at the origin a near corner at
    // (0.1, 0.1, 0.5) should have its far corner at (20, 20, 100).
    const float scale = farClip / nearClip;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& n = corners[i];
        const Vector3f& f = corners[i + 4];
        const Vector3f expected = position + (n - position) * scale;
        // Both sides are squared, so 0.01 allows an error of a tenth of the edge's length: 10
        // units on an edge of 100.
        if (SqrMagnitude(expected - f) > 0.01f * SqrMagnitude(f - n))
            return false;
    }
    return true;
}
} // namespace

float GetShadowSphereOffsetFraction(const Camera& camera, float fieldOfView)
{
    if (camera.GetOrthographic())
        return 0.4f;
    // A field of view of 60 gives 0.4 x (1 - 1/3), about 0.267; at 180 and above the clamp gives
    // 0.
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

int CalculateShadowCullSphere(const Camera& camera, Vector3f& centre, float& radius)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Without quality settings, the projection of a default-constructed quality level decides.
    const int32_t projection = quality != nullptr ? quality->GetCurrent().shadowProjection : QualitySetting{}.shadowProjection;
    if (projection == 0)
        return 0;
    const float fraction = GetShadowSphereOffsetFraction(camera, camera.GetFov());
    const float distance = camera.GetShadowDistance();
    // The centre comes in as the eye position and is moved from there. For a fraction of 0.267 and
    // a shadow distance of 150 it moves 40 forward and the radius is 110, so the sphere still ends
    // 150 ahead of the eye when the forward axis has unit length.
    centre = centre + camera.GetForward() * (fraction * distance);
    radius = (1.0f - fraction) * distance;
    return 1;
}

void SetupShadowCullData(const Camera& camera, const Vector3f& position, const void* replacementShader,
                         int32_t replacementTag, const SceneCullingParameters* parameters, ShadowCullData& data)
{
    data.camera = &camera;
    data.position = position;
    data.replacementShader = replacementShader;
    data.replacementTag = replacementTag;
    data.sceneCullParameters = parameters;
    const Vector3f forward = camera.GetForward();
    const float forwardLength = Magnitude(forward);
    data.viewDirection = forwardLength > 1e-5f ? forward / forwardLength : Vector3f{0, 0, 0};
    data.shadowDistance = camera.GetShadowDistance();
    data.projectionNear = camera.GetProjectionNear();
    data.projectionFar = camera.GetProjectionFar();
    // A zero far value gives a ratio of 0 instead of a division by zero.
    data.distanceRatio = data.projectionFar != 0.0f ? data.shadowDistance / data.projectionFar : 0.0f;
    const Rectf pixels = camera.GetPixelRect();
    data.pixelWidth = pixels.width;
    data.pixelHeight = pixels.height;

    const float nearClip = camera.GetNear();
    const float farClip = camera.GetFar();
    data.cameraWorldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f clipToWorld;
    InvertMatrix4x4GaussJordan(data.cameraWorldToClip, clipToWorld);
    if (HasApexAtPosition(clipToWorld, position, nearClip, farClip))
    {
        data.shadowWorldToClip = data.cameraWorldToClip;
        data.shadowClipToWorld = clipToWorld;
    }
    else
    {
        // An oblique or custom projection: shadows use the standard one of the camera's own settings.
        const Matrix4x4f projection =
            camera.CalculateProjectionMatrix(nearClip, farClip, camera.GetFov(), camera.GetAspect());
        MultiplyMatrices4x4(projection, camera.GetWorldToCameraMatrix(), data.shadowWorldToClip);
        InvertMatrix4x4GaussJordan(data.shadowWorldToClip, data.shadowClipToWorld);
    }

    FrustumPlane planes[6];
    ExtractProjectionPlanes(data.shadowWorldToClip, planes);
    for (int i = 0; i < 6; ++i)
        data.shadowPlanes[i] = ToPlane(planes[i]);
    // The camera's z axis (it looks down -z): the end planes exactly from the position.
    const Vector3f z = -data.viewDirection;
    // The planes extracted for near and far are overwritten, as the matrix reaches to the far clip
    // and not to the shadow distance. For an eye at the origin looking down -z with a shadow
    // distance of 150, the far plane is z + 150 >= 0, and a point at z = -200 gives -50 and is
    // outside.
    data.shadowPlanes[4] = Plane{-z, Dot(z, position) - nearClip};
    data.shadowPlanes[5] = Plane{z, -Dot(z, position) + data.shadowDistance};
    // Copied only after the far plane has been replaced, so that it stands at the shadow distance.
    data.cullPlane = data.shadowPlanes[5];
    for (int i = 0; i < 6; ++i)
        data.cameraPlanes[i] = data.shadowPlanes[i];
    // The camera's planes differ from the shadow planes in this constant alone; their sides come
    // from the shadow matrix too.
    data.cameraPlanes[5].d = -Dot(z, position) + farClip;

    Vector3f centre = position;
    // The radius that stays when the fit does not apply. Its square, 1e30, is still within the
    // range of a float.
    float radius = 1e15f;
    data.sphereValid = CalculateShadowCullSphere(camera, centre, radius) != 0;
    data.sphereCentre = centre;
    data.sphereRadius = radius;
    data.sphereRadiusSquared = radius * radius;

    for (int layer = 0; layer < 32; ++layer)
        data.layerCullDistances[layer] = camera.GetLayerCullDistances()[layer];
    data.layerCullSpherical = camera.GetLayerCullSpherical();
}

bool ShadowCullData::IntersectsAABB(const AABB& box) const
{
    if (!sphereValid)
        return IntersectAABBPlanes(box, &cullPlane, 1);
    // A box whose centre is inside the sphere certainly reaches it, which spares the full test. A
    // centre outside proves nothing, because the box may still extend into the sphere.
    if (SqrMagnitude(box.m_Center - sphereCentre) < sphereRadiusSquared)
        return true;
    return IntersectAABBSphere(box, sphereCentre, sphereRadius);
}
