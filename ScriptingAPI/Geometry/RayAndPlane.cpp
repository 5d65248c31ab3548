// Ray and Plane: a normalised direction and a unit normal with signed distance, in managed logic over Vector3.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Keeps a ray as an origin with a normalized direction and a plane as a unit normal with a signed
// distance, and intersects the two. Both constructors normalize, so the distances taken by
// GetPoint and returned by Raycast are lengths along the ray.
void Ray::Construct(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    m_Direction = Vector3::Normalize(direction);
}

Vector3 Ray::GetOrigin() { return m_Origin; }
Vector3 Ray::GetDirection() { return m_Direction; }
Vector3 Ray::GetPoint(float distance) { return Vector3::Add(m_Origin, Vector3::Multiply(m_Direction, distance)); }

tollan::String* Ray::ToString()
{
    const float values[] = {m_Origin.x, m_Origin.y, m_Origin.z, m_Direction.x, m_Direction.y, m_Direction.z};
    return FormatFloats("Origin: ({0}, {1}, {2}), Dir: ({3}, {4}, {5})", values, 6);
}

void Plane::Construct(Vector3 inNormal, Vector3 inPoint)
{
    m_Normal = Vector3::Normalize(inNormal);
    // Points p on the plane satisfy Dot(normal, p) + distance = 0: normal (0,1,0) through (0,3,0)
    // stores -3.
    m_Distance = -Vector3::Dot(m_Normal, inPoint);
}

Vector3 Plane::GetNormal() { return m_Normal; }
float Plane::GetDistance() { return m_Distance; }

bool Plane::Raycast(Ray ray, float* enter)
{
    if (enter == nullptr)
        tollan::RaiseException(tollan::CreateCoreException("NullReferenceException", ""));
    const float a = Vector3::Dot(ray.GetDirection(), m_Normal);
    // For that plane and a ray from (0,5,0) pointing down, a is -1 and num is -5 + 3 = -2, so
    // enter is 2. A plane behind the origin gives a negative enter and false.
    const float num = -Vector3::Dot(ray.GetOrigin(), m_Normal) - m_Distance;
    if (Mathf::Approximately(a, 0.0f))
    {
        *enter = 0.0f;
        return false;
    }
    *enter = num / a;
    return *enter > 0.0f;
}
} // namespace QuarnEngine
