// The camera's conversions between world, screen and viewport coordinates and its drawable-view test.
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace
{
// A homogeneous point. The divide by w is left to the callers, which first test w for being close
// to zero.
struct Vector4
{
    float x, y, z, w;
};

// Matrix times column vector; Get takes the row first, then the column.
Vector4 Multiply(const Matrix4x4f& m, const Vector4& v)
{
    Vector4 r;
    r.x = m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z + m.Get(0, 3) * v.w;
    r.y = m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z + m.Get(1, 3) * v.w;
    r.z = m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z + m.Get(2, 3) * v.w;
    r.w = m.Get(3, 0) * v.x + m.Get(3, 1) * v.y + m.Get(3, 2) * v.z + m.Get(3, 3) * v.w;
    return r;
}
} // namespace

RectInt Camera::GetRoundedPixelRect() const
{
    return RoundRectToInt(GetPixelRect());
}

// The comparisons are phrased so that a NaN in the rectangle, clip planes or size fails them. The
// viewport must overlap the 0 to 1 square by more than an edge: x = -0.5 with width 0.5 ends at 0
// and is rejected. A perspective camera also needs a near plane above zero; an orthographic one
// may have it at zero or behind.
bool Camera::HasDrawableView() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!(v.width > 0.00001f && v.height > 0.00001f && v.x < 1.0f && v.x + v.width > 0.0f && v.y < 1.0f &&
          v.y + v.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip) || (!m_Orthographic && !(m_NearClip > 0.0f)))
        return false;
    // The sign is ignored, so a negative size or field of view still counts as drawable.
    return std::fabs(m_Orthographic ? m_OrthographicSize : m_FieldOfView) >= 0.000001f;
}

// The third column negated, because the camera looks down its own -z. It is not normalized here,
// so a custom matrix with scale gives a longer or shorter vector.
Vector3f Camera::GetForward() const
{
    const Matrix4x4f& cameraToWorld = GetCameraToWorldMatrix();
    return {-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2)};
}

// Unprojects the pixel at a fixed depth, then moves that point until its distance along the view
// direction is screen.z. A zero vector stands for failure, which ScreenPointToRay tests for.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& screen) const
{
    // One look at the pixel rect serves the rounding and the aspect the projection follows.
    const Rectf pixelRect = GetPixelRect();
    // Has to come before CachedClipToWorldMatrix, which does not check the aspect itself and would
    // return a matrix for the old rectangle.
    RefreshImplicitAspect(pixelRect);
    const RectInt r = RoundRectToInt(pixelRect);
    const Matrix4x4f& clipToWorld = CachedClipToWorldMatrix();
    // Pixels to the -1 to 1 range: with x = 0 and width 800, pixel 600 becomes 600 * 2 / 800 - 1 =
    // 0.5. The depth 0.95 just picks a point on the pixel's line; the steps below replace it.
    const Vector4 ndc{(screen.x - float(r.x)) * 2.0f / float(r.width) - 1.0f,
                      (screen.y - float(r.y)) * 2.0f / float(r.height) - 1.0f, 0.95f, 1.0f};
    const Vector4 q = Multiply(clipToWorld, ndc);
    if (std::fabs(q.w) <= 0.0000001f)
        return {0.0f, 0.0f, 0.0f};
    const Vector3f p{q.x / q.w, q.y / q.w, q.z / q.w};
    const Vector3f position = GetPosition();
    const Vector3f forward = GetForward();
    const float d = Dot(p - position, forward);
    if (std::fabs(d) < 0.000001f)
        return {0.0f, 0.0f, 0.0f};
    // Judged from the inverse's bottom row and not from m_Orthographic, so a custom projection is
    // handled as what it is.
    const bool perspective = clipToWorld.Get(3, 0) != 0.0f || clipToWorld.Get(3, 1) != 0.0f ||
                             clipToWorld.Get(3, 2) != 0.0f || clipToWorld.Get(3, 3) != 1.0f;
    // Perspective scales the offset from the camera: with d = 50 and screen.z = 10 the point lands
    // at a fifth of the way. Orthographic slides it back 40 along the view direction instead.
    if (perspective)
        return position + (p - position) * (screen.z / d);
    return p - forward * (d - screen.z);
}

// The returned z is the distance along the view direction, not a clip depth. A point behind a
// perspective camera still reports ok, with a negative z; ok turns false just when w is almost
// zero.
Vector3f Camera::WorldToScreenPoint(const Vector3f& world, bool* ok) const
{
    const RectInt r = GetRoundedPixelRect();
    const Vector4 c = Multiply(GetWorldToClipMatrix(), {world.x, world.y, world.z, 1.0f});
    if (std::fabs(c.w) <= 0.0000001f)
    {
        if (ok != nullptr)
            *ok = false;
        return {0.0f, 0.0f, 0.0f};
    }
    if (ok != nullptr)
        *ok = true;
    return {float(r.x) + (c.x / c.w + 1.0f) * float(r.width) * 0.5f,
            float(r.y) + (c.y / c.w + 1.0f) * float(r.height) * 0.5f, Dot(world - GetPosition(), GetForward())};
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& screen) const
{
    const Rectf rect = GetPixelRect();
    return {(screen.x - rect.x) / rect.width, (screen.y - rect.y) / rect.height, screen.z};
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& world) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& viewport) const
{
    const Rectf rect = GetPixelRect();
    return ScreenToWorldPoint({rect.x + viewport.x * rect.width, rect.y + viewport.y * rect.height, viewport.z});
}

// Works in camera space with the inverse projection alone. The inverse supplies x and y, while z
// is handed back as it came in.
Vector3f Camera::ViewportToCameraPoint(const Vector3f& viewport) const
{
    Matrix4x4f inverse;
    InvertMatrix4x4GaussJordan(GetProjectionMatrix(), inverse);
    const Vector4 ndc{2.0f * viewport.x - 1.0f, 2.0f * viewport.y - 1.0f,
                      2.0f * ((viewport.z - m_NearClip) / m_FarClip) - 1.0f, 1.0f};
    const Vector4 p = Multiply(inverse, ndc);
    if (std::fabs(p.w) <= 0.0000001f)
        return {0.0f, 0.0f, viewport.z};
    return {p.x / p.w, p.y / p.w, viewport.z};
}

// Measures between the two bottom corners of the pixel rectangle, both placed at the far distance.
float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf rect = GetPixelRect();
    const Vector3f left = ScreenToWorldPoint({rect.x, rect.y, m_FarClip});
    const Vector3f right = ScreenToWorldPoint({rect.x + rect.width, rect.y, m_FarClip});
    return Magnitude(right - left);
}

// The ray starts on the near plane, not at the camera. If a conversion fails, it starts at the
// camera and points along world +z.
Camera::Ray Camera::ScreenPointToRay(float x, float y) const
{
    const Vector3f position = GetPosition();
    const Ray fallback{position, {0.0f, 0.0f, 1.0f}};
    const Vector3f zero{0.0f, 0.0f, 0.0f};
    const Vector3f p = ScreenToWorldPoint({x, y, m_NearClip});
    if (p == zero)
        return fallback;
    if (m_Orthographic)
        return {p, Normalize(GetForward())};
    // A second point 1000 units beyond the near plane; it serves to give the direction, which is
    // normalized.
    const Vector3f far = ScreenToWorldPoint({x, y, m_NearClip + 1000.0f});
    if (far == zero)
        return fallback;
    return {p, Normalize(far - p)};
}

// Matches by instance id, so the release of a texture that this camera does not target changes
// nothing.
void Camera::OnRenderTextureReleased(RenderTexture* texture)
{
    if (texture == nullptr || m_TargetTexture.GetInstanceID() != texture->GetInstanceID())
        return;
    if (texture->IsPersistent())
        return; // a stored texture makes its surfaces again; the camera keeps targeting it
    SetTargetTexture(nullptr);
    ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", GetInstanceID());
}
