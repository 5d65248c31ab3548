// The camera's matrices with their dirty and implicit flags: world-to-camera from the transform, the
// projection from the clip planes and field of view (or size), the cached world-to-clip product and the
// inverses beside them, the non-oblique projection, and near and far read back from a custom projection.
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
/// Whether a projection has an oblique near plane: element 2 or 6 (row 2 of columns 0 and 1) not zero.
bool HasObliqueTerms(const Matrix4x4f& m)
{
    return m.m_Data[2] != 0.0f || m.m_Data[6] != 0.0f;
}

float Length3(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

/// Whether any element of the upper-left 3×3 block off its diagonal is non-zero.
bool HasOffDiagonalTerms(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
    return false;
}
} // namespace

// Like the setters after it, this stores the value and marks the matrices; the rebuild waits for
// the next read. With a custom projection set, the projection matrix itself does not change.
void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    MarkProjectionDirty();
}

// The clip-to-world inverse is not marked here: CachedWorldToClipMatrix marks it when it rebuilds
// the product.
void Camera::MarkProjectionDirty()
{
    m_DirtyProjection = 1;
    m_DirtyWorldToClip = 1;
    m_DirtyNonObliqueProjection = 1;
}

// The camera-to-world inverse is left to GetWorldToCameraMatrix, which marks it after rebuilding
// from the transform.
void Camera::OnTransformChanged()
{
    m_DirtyWorldToCamera = 1;
    m_DirtyWorldToClip = 1;
    m_DirtyPosition = 1;
}

// Cached until the transform changes. It follows the transform even when a custom world-to-camera
// matrix is set, and is the origin when there is no transform.
Vector3f Camera::GetPosition() const
{
    if (m_DirtyPosition != 0)
    {
        const Quarn::GameObject* gameObject = GetGameObjectPtr();
        const auto* transform =
            gameObject != nullptr ? static_cast<const Quarn::Transform*>(gameObject->FindTransform()) : nullptr;
        m_Position = transform != nullptr ? transform->GetPosition() : Vector3f{0.0f, 0.0f, 0.0f};
        m_DirtyPosition = 0;
    }
    return m_Position;
}

// From here on the aspect stays fixed when the pixel rectangle changes, until
// RestoreImplicitAspect.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    MarkProjectionDirty();
}

void Camera::RestoreImplicitAspect()
{
    m_ImplicitAspect = true;
    const Rectf rect = GetPixelRect();
    // 800 by 600 gives about 1.33; a zero height gives 1 instead of a division by zero.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    MarkProjectionDirty();
}

void Camera::RefreshImplicitAspect() const
{
    if (m_ImplicitAspect)
        RefreshImplicitAspect(GetPixelRect());
}

// Run on reads, so that a changed pixel rectangle is noticed then. Callers that already hold the
// rectangle pass it in and save a second lookup.
void Camera::RefreshImplicitAspect(const Rectf& rect) const
{
    if (!m_ImplicitAspect)
        return;
    const float aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    // An unchanged aspect must leave the flags alone, or each read would rebuild the matrices.
    if (aspect == m_Aspect)
        return;
    m_Aspect = aspect;
    // The same flags as MarkProjectionDirty, which is not const and so cannot be called here.
    m_DirtyProjection = 1;
    m_DirtyWorldToClip = 1;
    m_DirtyNonObliqueProjection = 1;
}

float Camera::GetAspect() const
{
    RefreshImplicitAspect();
    return m_Aspect;
}

// The inverse of the transform's position and rotation, followed by a flip of z; the transform's
// scale is left out. For an unrotated camera at the origin, the world point (0, 0, 5) becomes (0,
// 0, -5), so what lies in front has a negative z.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    // A custom matrix is returned as it is, even while the dirty flag is set.
    if (m_DirtyWorldToCamera == 0 || !m_ImplicitWorldToCamera)
        return m_WorldToCamera;
    m_WorldToCamera.SetScale(Vector3f{1.0f, 1.0f, -1.0f});
    const Quarn::GameObject* gameObject = GetGameObjectPtr();
    const auto* transform =
        gameObject != nullptr ? static_cast<const Quarn::Transform*>(gameObject->FindTransform()) : nullptr;
    if (transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        Matrix4x4f worldToLocal;
        worldToLocal.SetTRInverse(position, rotation);
        m_WorldToCamera *= worldToLocal;
    }
    m_DirtyWorldToCamera = 0;
    // Both results built from this matrix are now stale. Their getters fetch this matrix first and
    // test their flags afterwards.
    m_DirtyCameraToWorld = 1;
    m_DirtyWorldToClip = 1;
    return m_WorldToCamera;
}

// Stops following the transform. The inverse and the clip product must be marked, as they were
// built from the previous matrix.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyCameraToWorld = 1;
    m_DirtyWorldToClip = 1;
}

const Matrix4x4f& Camera::GetCameraToWorldMatrix() const
{
    // Fetched before the flag is tested, because this call may itself set m_DirtyCameraToWorld. In
    // the other order a moved camera would get its old inverse.
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    if (m_DirtyCameraToWorld != 0)
    {
        InvertMatrix4x4GaussJordan(worldToCamera, m_CameraToWorld);
        m_DirtyCameraToWorld = 0;
    }
    return m_CameraToWorld;
}

// The orthographic size is half the height: size 5 with aspect 2 spans -10 to 10 across and -5 to
// 5 up. That size comes from the camera, and fieldOfView is then ignored.
Matrix4x4f Camera::CalculateProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const
{
    Matrix4x4f matrix;
    if (m_Orthographic)
        matrix.SetOrtho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize,
                        m_OrthographicSize, nearPlane, farPlane);
    else
        matrix.SetPerspective(fieldOfView, aspect, nearPlane, farPlane);
    return matrix;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    RefreshImplicitAspect();
    return CachedProjectionMatrix();
}

// Does not look at the pixel rectangle. A caller must refresh the aspect first, as
// GetProjectionMatrix does.
const Matrix4x4f& Camera::CachedProjectionMatrix() const
{
    if (m_DirtyProjection == 0 || !m_ImplicitProjection)
        return m_Projection;
    m_Projection = CalculateProjectionMatrix(m_NearClip, m_FarClip, m_FieldOfView, m_Aspect);
    m_DirtyProjection = 0;
    m_DirtyWorldToClip = 1;
    return m_Projection;
}

// Replaces the computed projection. A matrix with an oblique near plane is not copied to the
// non-oblique one, so GetNonObliqueProjectionMatrix goes on using what it had before.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = 1;
    if (!HasObliqueTerms(matrix))
    {
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    RefreshImplicitAspect();
    return CachedWorldToClipMatrix();
}

// Needs a refreshed aspect, like CachedProjectionMatrix. Both inputs are fetched before the flag
// is tested, since rebuilding either one sets it.
const Matrix4x4f& Camera::CachedWorldToClipMatrix() const
{
    const Matrix4x4f& projection = CachedProjectionMatrix();
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    if (m_DirtyWorldToClip != 0)
    {
        MultiplyMatrices4x4(projection, worldToCamera, m_WorldToClip);
        m_DirtyWorldToClip = 0;
        m_DirtyClipToWorld = 1;
    }
    return m_WorldToClip;
}

// The product comes first here too: rebuilding it is what marks this inverse stale.
const Matrix4x4f& Camera::CachedClipToWorldMatrix() const
{
    const Matrix4x4f& worldToClip = CachedWorldToClipMatrix();
    if (m_DirtyClipToWorld != 0)
    {
        InvertMatrix4x4GaussJordan(worldToClip, m_ClipToWorld);
        m_DirtyClipToWorld = 0;
    }
    return m_ClipToWorld;
}

// The projection without an oblique plane, starting at nearDistance. While implicit it is computed
// afresh from the camera's values; a stored custom matrix has its frustum rescaled instead.
Matrix4x4f Camera::GetNonObliqueProjectionMatrix(float nearDistance) const
{
    RefreshImplicitAspect();
    if (m_ImplicitNonObliqueProjection)
    {
        if (m_DirtyNonObliqueProjection != 0)
        {
            // This stored copy uses the camera's own near plane; the matrix returned below is
            // built separately for nearDistance.
            m_NonObliqueProjection = CalculateProjectionMatrix(m_NearClip, m_FarClip, m_FieldOfView, m_Aspect);
            m_DirtyNonObliqueProjection = 0;
        }
        return CalculateProjectionMatrix(nearDistance, m_FarClip, m_FieldOfView, m_Aspect);
    }
    // The stored frustum's extents, scaled from the camera's near plane to the new one.
    const Matrix4x4f& m = m_NonObliqueProjection;
    // A frustum's extents grow in proportion to distance: moving the near plane from 0.5 to 1
    // gives k = 2 and doubles them.
    const float k = nearDistance / m_NearClip;
    // The width and height of the frustum at the camera's near plane. With near 1 and m_Data[0] =
    // 0.5 the width is 4. Then m_Data[8] = 0 splits it evenly into -2 and 2, while 0.5 shifts it
    // to -1 and 3.
    const float c0 = 2.0f * m_NearClip / m.m_Data[0];
    const float c5 = 2.0f * m_NearClip / m.m_Data[5];
    const float left = k * c0 * ((m.m_Data[8] + 1.0f) * 0.5f - 1.0f);
    const float right = (m.m_Data[8] + 1.0f) * 0.5f * c0 * k;
    const float bottom = k * c5 * ((m.m_Data[9] + 1.0f) * 0.5f - 1.0f);
    const float top = (m.m_Data[9] + 1.0f) * 0.5f * c5 * k;
    Matrix4x4f result;
    result.SetFrustum(left, right, top, bottom, nearDistance, m_FarClip);
    return result;
}

// A computed projection answers with the clip distance it was built from. So does a custom one
// with off-diagonal terms in its upper-left block, as its planes are not read back.
float Camera::GetProjectionNear() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || HasOffDiagonalTerms(m))
        return m_NearClip;
    // Rows 2 and 3: the near plane is where they sum to zero.
    const float x = m.Get(3, 0) + m.Get(2, 0), y = m.Get(3, 1) + m.Get(2, 1), z = m.Get(3, 2) + m.Get(2, 2);
    // For a perspective matrix with near 1 and far 3, row 2 ends in -2, -3 and row 3 in -1, 0. The
    // sums are -3 and -3, so the result is 3 / 3 = 1.
    return -(m.Get(3, 3) + m.Get(2, 3)) / Length3(x, y, z);
}

float Camera::GetProjectionFar() const
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || HasOffDiagonalTerms(m))
        return m_FarClip;
    // The far plane is where row 3 minus row 2 is zero. With the same near 1 and far 3, the
    // differences are 1 and 3, giving 3 / 1 = 3.
    const float x = m.Get(3, 0) - m.Get(2, 0), y = m.Get(3, 1) - m.Get(2, 1), z = m.Get(3, 2) - m.Get(2, 2);
    return (m.Get(3, 3) - m.Get(2, 3)) / Length3(x, y, z);
}

// Copies the matrices as stored, without refreshing them; an implicit one may be stale, which
// SetMatrixState makes up for by marking it dirty.
Camera::MatrixState Camera::GetMatrixState() const
{
    return {m_WorldToCamera,         m_Projection,         m_NonObliqueProjection,
            m_ImplicitWorldToCamera, m_ImplicitProjection, m_ImplicitNonObliqueProjection};
}

void Camera::SetMatrixState(const MatrixState& state)
{
    m_WorldToCamera = state.worldToCamera;
    m_Projection = state.projection;
    m_NonObliqueProjection = state.nonObliqueProjection;
    m_ImplicitWorldToCamera = state.implicitWorldToCamera;
    m_ImplicitProjection = state.implicitProjection;
    m_ImplicitNonObliqueProjection = state.implicitNonObliqueProjection;
    // Implicit matrices are rebuilt from the camera's present values on the next read. Custom ones
    // survive the marks, because their getters return before testing them.
    m_DirtyWorldToCamera = 1;
    m_DirtyProjection = 1;
    m_DirtyWorldToClip = 1;
    m_DirtyNonObliqueProjection = 1;
    m_DirtyCameraToWorld = 1;
    m_DirtyPosition = 1;
}
