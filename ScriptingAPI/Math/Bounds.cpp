// Bounds: an axis-aligned box as centre and half-size, in managed logic over Vector3.
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Keeps a box as centre and half-size, so full size and corners are computed on each read and
// converted back on each write. Corner updates go through SetMinMax, which Encapsulate also uses
// to grow the box. The operators compare with Vector3::IsEqual, whereas Equals on a boxed value
// compares each component with FloatEquals.
void Bounds::Construct(Vector3 center, Vector3 size)
{
    m_Center = center;
    m_Extents = Vector3::Multiply(size, 0.5f);
}

Vector3 Bounds::GetCenter() { return m_Center; }
void Bounds::SetCenter(Vector3 value) { m_Center = value; }
Vector3 Bounds::GetExtents() { return m_Extents; }
void Bounds::SetExtents(Vector3 value) { m_Extents = value; }
Vector3 Bounds::GetSize() { return Vector3::Multiply(m_Extents, 2.0f); }
void Bounds::SetSize(Vector3 value) { m_Extents = Vector3::Multiply(value, 0.5f); }
Vector3 Bounds::GetMin() { return Vector3::Subtract(m_Center, m_Extents); }
Vector3 Bounds::GetMax() { return Vector3::Add(m_Center, m_Extents); }

void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The half-size comes first because the centre is derived from it: min 2 and max 6 give 2,
    // then centre 4.
    m_Extents = Vector3::Multiply(Vector3::Subtract(max, min), 0.5f);
    m_Center = Vector3::Add(min, m_Extents);
}

// Both corners are read before SetMinMax changes them. On one axis, a box from 0 to 4 and a point
// at 6 give centre 3 and half-size 3.
void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(GetMin(), point), Vector3::Max(GetMax(), point)); }

bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    return Vector3::IsEqual(lhs.m_Center, rhs.m_Center) && Vector3::IsEqual(lhs.m_Extents, rhs.m_Extents);
}

bool Bounds::op_Inequality(Bounds lhs, Bounds rhs) { return !op_Equality(lhs, rhs); }

bool Bounds::Equals(tollan::Object* other)
{
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    const auto* value = static_cast<const Bounds*>(tollan::Unbox(other));
    // Vector3 Equals of the centres, then of the extents, without boxing them.
    const auto same = [](const Vector3& p, const Vector3& q) {
        return FloatEquals(p.x, q.x) && FloatEquals(p.y, q.y) && FloatEquals(p.z, q.z);
    };
    return same(m_Center, value->m_Center) && same(m_Extents, value->m_Extents);
}

// The shift keeps equal centre and half-size hashes from cancelling to zero.
int32_t Bounds::GetHashCode() { return m_Center.GetHashCode() ^ ShiftLeft(m_Extents.GetHashCode(), 2); }

tollan::String* Bounds::ToString()
{
    const float values[] = {m_Center.x, m_Center.y, m_Center.z, m_Extents.x, m_Extents.y, m_Extents.z};
    return FormatFloats("Center: ({0}, {1}, {2}), Extents: ({3}, {4}, {5})", values, 6);
}
} // namespace QuarnEngine
