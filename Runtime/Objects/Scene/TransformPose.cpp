// Transform: local and world pose setters and queries, the scale kind and the cached local-to-world matrix.
#include <cmath>

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformWalks.h"

namespace Quarn
{
namespace
{
// Absolute tolerance per comparison, not relative to the size of the scale. UpdateScaleKind
// compares x with y and y with z, so x and z can differ by up to about 2e-4 and still count as
// uniform.
constexpr float kScaleTolerance = 1e-4f;
// Compared with squared distances, so it stands for a distance of 1e-5.
constexpr float kDeferredDistance = 1e-10f;
constexpr float kInverseScaleEpsilon = 1e-5f;
/// Transforms the iterative matrix walk collects before it falls back to the upward walk.
constexpr int kMaxIterativeDepth = 31;

float SafeInverse(float s)
{
    // An axis scaled to almost nothing inverts to 0 instead of infinity, so inverse transforms
    // give finite components there. The original coordinate on such an axis cannot be recovered.
    return std::fabs(s) <= kInverseScaleEpsilon ? 0.0f : 1.0f / s;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b);
}

// Works on the four raw components: q and -q are the same rotation but lie far apart here, so a
// caller comparing rotations has to test both signs.
float SquaredDistance(const Quaternionf& a, const Quaternionf& b)
{
    return SqrMagnitude(a - b);
}

// R · S: a vector is scaled along the local axes first and rotated afterwards.
Matrix3x3f RotationScale(const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix3x3f s;
    s.SetScale(scale);
    return QuaternionToMatrix3x3(rotation) * s;
}

Matrix4x4f TRMatrix(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.SetTranslationRotation(position, rotation);
    return m;
}

Matrix4x4f TRInverseMatrix(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f m;
    m.SetTRInverse(position, rotation);
    return m;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

/// S(scale) · m: rows 0-2 multiplied by the scale components.
Matrix4x4f ScaleRows(Matrix4x4f m, const Vector3f& scale)
{
    for (int column = 0; column < 4; ++column)
    {
        m.Get(0, column) *= scale.x;
        m.Get(1, column) *= scale.y;
        m.Get(2, column) *= scale.z;
    }
    return m;
}
} // namespace

Quaternionf Transform::NormalizeSafe(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 1e-5f)
        return Quaternionf{};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Has to run after each write of m_LocalScale, because GetLocalMatrix and the inverse walks leave
// the scale out when the kind is kNoScaleTransform. Examples: (2,2,2) gives 1, (2,1,1) gives 2,
// (-1,1,1) gives 6, and (-1,-1,1) gives 2 because two mirrored axes cancel. A uniform (-1,-1,-1)
// gives 6 as well: three mirrored axes are an odd count, and it is filed under non-uniform.
void Transform::UpdateScaleKind()
{
    const Vector3f& s = m_LocalScale;
    const bool uniform = std::fabs(s.x - s.y) <= kScaleTolerance && std::fabs(s.y - s.z) <= kScaleTolerance;
    if (uniform)
    {
        if (std::fabs(s.x - 1.0f) <= kScaleTolerance)
            m_ScaleKind = kNoScaleTransform;
        else
            m_ScaleKind = s.x < 0.0f ? uint8_t(kNonUniformScaleTransform | kOddNegativeScaleTransform)
                                     : uint8_t(kUniformScaleTransform);
    }
    else
        m_ScaleKind = s.x * s.y * s.z < 0.0f ? uint8_t(kNonUniformScaleTransform | kOddNegativeScaleTransform)
                                             : uint8_t(kNonUniformScaleTransform);
}

// --- Local setters ---

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    // The new value is stored before the notification, so whatever reacts to the message reads the
    // new pose.
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    UpdateScaleKind();
    // A scale change is reported with the position and rotation bits as well, as mask 0x0B rather
    // than 0x08.
    SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Normalised before the comparison, so an input that differs from the stored rotation only in
    // length, such as (0,0,0,2) against the identity, does not count as a change.
    const Quaternionf normalized = NormalizeSafe(rotation);
    const bool scaleEqual = scale == m_LocalScale;
    if (normalized == m_LocalRotation && position == m_LocalPosition && scaleEqual)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (!scaleEqual)
        m_LocalScale = scale;
    UpdateScaleKind();
    // One message covers the whole pose. With an equal scale the mask is 0x03 even if only the
    // position or only the rotation differs.
    SendTransformChanged(scaleEqual ? uint32_t(kPositionChanged | kRotationChanged)
                                    : uint32_t(kPositionRotationScaleChanged));
}

void Transform::CopyLocalPose(const Transform& other)
{
    m_LocalRotation = other.m_LocalRotation;
    m_LocalPosition = other.m_LocalPosition;
    m_LocalScale = other.m_LocalScale;
    // The kind is taken over rather than recomputed, so it is right as long as it matched the
    // scale in `other`. The cache flag and the pending byte stay as they were; the caller has to
    // account for the new pose.
    m_ScaleKind = other.m_ScaleKind;
}

// --- Deferred setters ---

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    // The distance is measured from the stored value, not from the last request. A move of 1e-6 is
    // dropped, but small steps towards a target add up until one passes 1e-5 and is stored.
    if (SquaredDistance(position, m_LocalPosition) <= kDeferredDistance)
        return;
    m_LocalPosition = position;
    // The cache flag is not touched: until it is cleared, GetLocalToWorldMatrix can still return
    // the old matrix, while GetPosition, which walks the poses, already uses the new value.
    m_PendingChanges |= kPositionChanged;
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    // Both signs describe the same rotation, so a request that is merely the negated stored
    // quaternion is no change.
    const Quaternionf negated{-rotation.x, -rotation.y, -rotation.z, -rotation.w};
    if (SquaredDistance(rotation, m_LocalRotation) <= kDeferredDistance ||
        SquaredDistance(negated, m_LocalRotation) <= kDeferredDistance)
        return;
    m_LocalRotation = rotation;
    m_PendingChanges |= kRotationChanged;
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SquaredDistance(scale, m_LocalScale) <= kDeferredDistance)
        return;
    m_LocalScale = scale;
    m_PendingChanges |= kScaleChanged;
    // Not deferred with the message: the inverse queries read the scale kind straight from the
    // field and may run before the flush.
    UpdateScaleKind();
}

void Transform::FlushPendingChanges()
{
    // A transform with pending changes sends them, which covers its subtree; the others pass the walk on.
    if (m_PendingChanges != 0)
    {
        SendTransformChanged(m_PendingChanges);
        return;
    }
    // Returning false keeps the walk out of a subtree whose top has just sent its changes, which
    // would otherwise be notified twice. The int argument carries nothing here.
    auto flush = [](Transform& child, int&)
    {
        if (child.m_PendingChanges == 0)
            return true;
        child.SendTransformChanged(child.m_PendingChanges);
        return false;
    };
    VisitDescendants(*this, 0, flush);
}

// --- World queries ---

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    // Each step takes the point from one transform's space into its parent's: scale, rotate, then
    // translate. For a child at (1,0,0) under an unrotated parent at (10,0,0) with scale 2, the
    // point (1,0,0) becomes (2,0,0) and then (14,0,0).
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    // The local position is already in the parent's space, so the walk starts at the father and
    // this transform's own rotation and scale play no part.
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    // The parent's rotation goes on the left because it is applied last. Scales are ignored,
    // mirrored ones included.
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        q = t->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        p = t->m_LocalPosition + RotateVectorByQuat(t->m_LocalRotation, Scale(t->m_LocalScale, p));
        q = t->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    // From the root down: each transform undoes its local pose on what its parent made of the point.
    const TransformAncestors chain(*this);
    Vector3f p = point;
    // The unsigned index is tested before it is decremented, so the loop ends after entry 0, this
    // transform. It undoes TransformPoint: with a parent at (10,0,0) of scale 2 and a child at
    // (1,0,0), (14,0,0) becomes (2,0,0) and then (1,0,0).
    for (size_t i = chain.size(); i-- > 0;)
    {
        const Transform& t = chain[i];
        // Translation, rotation and scale are undone in the reverse of the order TransformPoint
        // applies them. The conjugate is the inverse only for a unit quaternion, so stored
        // rotations need to be normalised.
        p = RotateVectorByQuat(Conjugate(t.m_LocalRotation), p - t.m_LocalPosition);
        if (t.m_ScaleKind != kNoScaleTransform)
            p = {p.x * SafeInverse(t.m_LocalScale.x), p.y * SafeInverse(t.m_LocalScale.y),
                 p.z * SafeInverse(t.m_LocalScale.z)};
    }
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Only the rotation applies: position and scale have no effect, so a direction keeps its
    // length when the rotations are unit quaternions.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix3x3f Transform::GetWorldRotationScaleMatrix() const
{
    // Kept as a full matrix because a non-uniform scale above a rotated child produces shear,
    // which a rotation and three scale factors cannot express.
    Matrix3x3f w = RotationScale(m_LocalRotation, m_LocalScale);
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        w = RotationScale(t->m_LocalRotation, t->m_LocalScale) * w;
    return w;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    // The inverse of a rotation matrix is its transpose.
    Matrix3x3f inverseRotation = QuaternionToMatrix3x3(GetRotation());
    inverseRotation.Transpose();
    return inverseRotation * GetWorldRotationScaleMatrix();
}

Vector3f Transform::GetLossyScale() const
{
    const Matrix3x3f m = GetWorldRotationAndScale();
    // Only the diagonal is returned and any shear off it is lost. A child of scale 1 turned 90
    // degrees about z under a parent scaled (2,1,1) gets (1,2,1): the parent's x stretch lies
    // along the child's y axis.
    return {m.Get(0, 0), m.Get(1, 1), m.Get(2, 2)};
}

// --- Matrices ---

Matrix4x4f Transform::GetLocalMatrix() const
{
    Matrix4x4f m;
    // A scale within the tolerance of 1 is left out entirely, so the matrix can differ very
    // slightly from TransformPoint, which multiplies by the stored scale.
    if (m_ScaleKind == kNoScaleTransform)
        m.SetTranslationRotation(m_LocalPosition, m_LocalRotation);
    else
        m.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m;
}

uint8_t Transform::FinalTransformType(uint32_t bits) const
{
    // The bits of the chain were joined by OR, which cannot tell one mirrored transform from two.
    // The parity is therefore counted again over the whole chain: two mirrored levels cancel and
    // the bit is cleared, three keep it.
    if ((bits & kOddNegativeScaleTransform) != 0)
    {
        bool odd = false;
        for (const Transform* t = this; t != nullptr; t = t->m_Father)
            odd ^= (t->m_ScaleKind & kOddNegativeScaleTransform) != 0;
        bits = odd ? (bits | kOddNegativeScaleTransform) : (bits & ~uint32_t(kOddNegativeScaleTransform));
    }
    // Non-uniform anywhere in the chain outweighs uniform, so the two bits are not reported
    // together.
    if ((bits & kNonUniformScaleTransform) != 0)
        bits &= ~uint32_t(kUniformScaleTransform);
    return uint8_t(bits);
}

// Fills the cache of this transform only. The products built on the way up are relative to an
// ancestor still to be reached, so they are not the local-to-world matrix of any transform passed.
void Transform::ComputeMatrixUpwards() const
{
    Matrix4x4f m = GetLocalMatrix();
    uint32_t bits = m_ScaleKind;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
    {
        // A valid cache already contains everything above it, so the walk can stop there.
        if (t->m_CacheValid)
        {
            m = Multiply(t->m_CachedMatrix, m);
            bits |= t->m_CachedType;
            break;
        }
        m = Multiply(t->GetLocalMatrix(), m);
        bits |= t->m_ScaleKind;
    }
    m_CachedMatrix = m;
    m_CachedType = FinalTransformType(bits);
    m_CacheValid = true;
}

TransformType Transform::GetLocalToWorldMatrix(Matrix4x4f& matrix) const
{
    if (!m_CacheValid)
    {
        // Holds the transforms without a valid cache, nearest first, starting with this one. The
        // walk ends at a valid cache, above the root or when the array is full.
        const Transform* chain[kMaxIterativeDepth];
        int count = 0;
        const Transform* above = this;
        while (above != nullptr && !above->m_CacheValid && count < kMaxIterativeDepth)
        {
            chain[count++] = above;
            above = above->m_Father;
        }
        // Reached on deep chains. With 40 uncached levels, the array takes this transform and 30
        // ancestors, and the 32nd level gets its matrix from the remaining 9 before the loop below
        // builds on it.
        if (above != nullptr && !above->m_CacheValid)
            above->ComputeMatrixUpwards();

        const Transform* parent = above;
        // Runs from the topmost entry down, so the parent's cache is ready when its child needs
        // it. Although the method is const, it fills the cache of each entry, and later queries
        // for siblings start from there.
        for (int i = count - 1; i >= 0; --i)
        {
            const Transform* t = chain[i];
            Matrix4x4f m = t->GetLocalMatrix();
            uint32_t bits = t->m_ScaleKind;
            if (parent != nullptr)
            {
                m = Multiply(parent->m_CachedMatrix, m);
                bits |= parent->m_CachedType;
            }
            t->m_CachedMatrix = m;
            t->m_CachedType = t->FinalTransformType(bits);
            t->m_CacheValid = true;
            parent = t;
        }
    }
    matrix = m_CachedMatrix;
    return TransformType(m_CachedType);
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    GetLocalToWorldMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // From the root down: each transform's inverse local matrix is applied after its parent's world-to-local.
    const TransformAncestors chain(*this);
    Matrix4x4f m;
    for (size_t i = chain.size(); i-- > 0;)
    {
        const Transform& t = chain[i];
        // The inverse of T · R · S is S⁻¹ · (T · R)⁻¹, which is why the inverse scale multiplies
        // the rows of the inverted rigid matrix.
        Matrix4x4f local = TRInverseMatrix(t.m_LocalPosition, t.m_LocalRotation);
        if (t.m_ScaleKind != kNoScaleTransform)
            local = ScaleRows(
                local, {SafeInverse(t.m_LocalScale.x), SafeInverse(t.m_LocalScale.y), SafeInverse(t.m_LocalScale.z)});
        // The topmost transform has nothing above it to combine with, so its matrix is taken as it
        // is and the initial content of m is not used.
        m = i + 1 == chain.size() ? local : Multiply(local, m);
    }
    return m;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    // Ancestor scales still affect the position; only the axes are free of scale. A child at
    // (1,0,0) under a parent at the origin with scale 2 has its origin at (2,0,0).
    GetPositionAndRotation(position, rotation);
    return TRMatrix(position, rotation);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return TRInverseMatrix(position, rotation);
}

// --- World setters ---

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    // Without a father, local and world space are the same. Where an ancestor's scale is almost
    // zero, the matching component comes out as 0 and the requested position cannot be reached on
    // that axis.
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    // Solves world = parent · local for the local rotation. The result is stored without
    // normalising it.
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    // Normalised, unlike in SetRotationWithoutNotification. The position set just before depends
    // only on the father, so neither step affects the other.
    m_LocalRotation = NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    // Normalising comes after the parent's rotation is removed, so length errors from the chain go
    // too. A near-zero input becomes the local identity, which means the parent's orientation
    // rather than the world's.
    SetLocalRotation(NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation));
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    // Sent even if nothing changed, unlike SetPosition and SetRotation, which go through the
    // comparing local setters.
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::MoveLocalPointToWorldPoint(const Vector3f& worldPoint, const Vector3f& localPoint)
{
    // Shifts the transform by the gap between the target and where the point is now, keeping
    // rotation and scale. At (5,0,0) with the point at (6,0,0) and a target of (10,0,0), the new
    // position is (9,0,0).
    SetPosition(worldPoint - TransformPoint(localPoint) + GetPosition());
}

void Transform::RotateAround(const Vector3f& axis, float angle)
{
    // The turn is multiplied onto the right of the local rotation below, so its axis must be in
    // this transform's own space. The position is left alone: the transform turns in place.
    Vector3f local = InverseTransformDirection(axis);
    const float squared = Dot(local, local);
    // The threshold is on the squared length: an axis shorter than about 0.003 has no usable
    // direction, and nothing is changed or sent.
    if (squared <= 1e-5f)
        return;
    const float length = std::sqrt(squared);
    local = {local.x / length, local.y / length, local.z / length};
    // A quaternion holds half the angle: a turn of pi about local z gives (0,0,1,0).
    const float s = std::sin(angle * 0.5f);
    const Quaternionf r{local.x * s, local.y * s, local.z * s, std::cos(angle * 0.5f)};
    const Quaternionf q = m_LocalRotation * r;
    const float qLength = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Normalised on each call so that rounding errors do not build up over many small turns.
    m_LocalRotation = {q.x / qLength, q.y / qLength, q.z / qLength, q.w / qLength};
    SendTransformChanged(kRotationChanged);
}
} // namespace Quarn
