// The value types cross internal calls as raw memory: each has the native record's size and field offsets.
#include <cstddef>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Physics/Interface/RaycastHit.h"
#include "Runtime/Physics2D/Interface/RaycastHit2D.h"
#include "ScriptingAPI/QuarnEngine.h"

// Stops the build when a managed value type and its native counterpart differ in size or in the
// offset of a checked field. Everything here is evaluated at compile time and adds no code to the
// program. The macro serves fields named alike on both sides and puts type and field in the error
// text, such as "Vector2.x"; pairs with different names are written out. A layout change on one
// side has to be matched on the other.
#define QUARN_SAME_FIELD(Managed, Native, field) \
    static_assert(offsetof(QuarnEngine::Managed, field) == offsetof(Native, field), #Managed "." #field)

// The size check catches a field added at the end, which the offset checks alone would not notice.
static_assert(sizeof(QuarnEngine::Vector2) == sizeof(Vector2f));
QUARN_SAME_FIELD(Vector2, Vector2f, x);
QUARN_SAME_FIELD(Vector2, Vector2f, y);
static_assert(sizeof(QuarnEngine::Vector3) == sizeof(Vector3f));
QUARN_SAME_FIELD(Vector3, Vector3f, x);
QUARN_SAME_FIELD(Vector3, Vector3f, y);
QUARN_SAME_FIELD(Vector3, Vector3f, z);
static_assert(sizeof(QuarnEngine::Vector4) == sizeof(Vector4f));
// The first and last fields pin the ends of the record; those between rely on both types declaring
// them in the same order.
QUARN_SAME_FIELD(Vector4, Vector4f, x);
QUARN_SAME_FIELD(Vector4, Vector4f, w);
static_assert(sizeof(QuarnEngine::Quaternion) == sizeof(Quaternionf));
QUARN_SAME_FIELD(Quaternion, Quaternionf, x);
QUARN_SAME_FIELD(Quaternion, Quaternionf, w);
static_assert(sizeof(QuarnEngine::Matrix4x4) == sizeof(Matrix4x4f));
// The three samples fix column-major storage, with the element at row r and column c at index r +
// 4 * c: m10 is 1, m01 is 4 and m33 is 3 + 12 = 15.
static_assert(offsetof(QuarnEngine::Matrix4x4, m10) == offsetof(Matrix4x4f, m_Data) + 1 * sizeof(float));
static_assert(offsetof(QuarnEngine::Matrix4x4, m01) == offsetof(Matrix4x4f, m_Data) + 4 * sizeof(float));
static_assert(offsetof(QuarnEngine::Matrix4x4, m33) == offsetof(Matrix4x4f, m_Data) + 15 * sizeof(float));
static_assert(sizeof(QuarnEngine::Color) == sizeof(ColorRGBA));
QUARN_SAME_FIELD(Color, ColorRGBA, r);
QUARN_SAME_FIELD(Color, ColorRGBA, a);
static_assert(sizeof(QuarnEngine::Color32) == sizeof(ColorRGBA32));
QUARN_SAME_FIELD(Color32, ColorRGBA32, r);
QUARN_SAME_FIELD(Color32, ColorRGBA32, a);
static_assert(sizeof(QuarnEngine::Bounds) == sizeof(AABB));
static_assert(offsetof(QuarnEngine::Bounds, m_Center) == offsetof(AABB, m_Center));
static_assert(offsetof(QuarnEngine::Bounds, m_Extents) == offsetof(AABB, m_Extent));
static_assert(sizeof(QuarnEngine::Rect) == sizeof(Rectf));
QUARN_SAME_FIELD(Rect, Rectf, x);
QUARN_SAME_FIELD(Rect, Rectf, height);
// Compared with fixed byte counts, room for six and four 4-byte floats, so changing either type
// means changing its number here.
static_assert(sizeof(QuarnEngine::Ray) == 24 && sizeof(QuarnEngine::Plane) == 16);
// The leading :: picks the global native type, which shares its name with the managed one.
static_assert(sizeof(QuarnEngine::Keyframe) == sizeof(::Keyframe));
static_assert(offsetof(QuarnEngine::Keyframe, m_Time) == offsetof(::Keyframe, time));
static_assert(offsetof(QuarnEngine::Keyframe, m_Value) == offsetof(::Keyframe, value));
// Two fields of equal size could change places without altering the total size; the offset checks
// catch such a swap.
static_assert(offsetof(QuarnEngine::Keyframe, m_InTangent) == offsetof(::Keyframe, inSlope));
static_assert(offsetof(QuarnEngine::Keyframe, m_OutTangent) == offsetof(::Keyframe, outSlope));
static_assert(sizeof(QuarnEngine::RaycastHit) == sizeof(::RaycastHit));
static_assert(offsetof(QuarnEngine::RaycastHit, m_Point) == offsetof(::RaycastHit, point));
static_assert(offsetof(QuarnEngine::RaycastHit, m_Normal) == offsetof(::RaycastHit, normal));
static_assert(offsetof(QuarnEngine::RaycastHit, m_FaceID) == offsetof(::RaycastHit, faceID));
static_assert(offsetof(QuarnEngine::RaycastHit, m_Distance) == offsetof(::RaycastHit, distance));
// The managed m_UV overlays the native barycentricCoordinate, so it reads whatever the native side
// stored there.
static_assert(offsetof(QuarnEngine::RaycastHit, m_UV) == offsetof(::RaycastHit, barycentricCoordinate));
// An offset says nothing about a field's type, so a new representation of the collider must be
// made on both sides.
static_assert(offsetof(QuarnEngine::RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));
static_assert(sizeof(QuarnEngine::RaycastHit2D) == sizeof(::RaycastHit2D));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Centroid) == offsetof(::RaycastHit2D, centroid));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Point) == offsetof(::RaycastHit2D, point));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Normal) == offsetof(::RaycastHit2D, normal));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Distance) == offsetof(::RaycastHit2D, distance));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction));
static_assert(offsetof(QuarnEngine::RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider));
