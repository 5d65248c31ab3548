// The pose write of an animator without a transform hierarchy: the skeleton lives only in the evaluated values
// and the avatar's default pose; its global matrices are computed into the avatar workspace (where skinning
// reads them) and the exposed transforms (the animator's direct children placed on skeleton nodes) get their
// node's pose relative to the skeleton's root.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace animatorexposedtransforms
{
// Turns evaluated values into a skeleton pose without a transform per bone. ComputeSkeletonPose
// combines the default pose with the bound values, node by node, into global matrices in the
// avatar workspace. WriteExposedTransforms reads those matrices, so it needs them computed first,
// and removes the root node's position, rotation and scale again to get local values. Both limit
// themselves to the smallest node count among the arrays they use, and both leave early when the
// avatar or the workspace is missing.
Vector3f Axis(const gaitrix::math::float4& v)
{
    return Vector3f{v.x, v.y, v.z};
}

/// The node's local transform: its evaluated values where bound, its default pose elsewhere.
gaitrix::math::xform LocalOf(const gaitrix::math::xform& pose, const gaitrix::NodeValueIndices* at,
                             const gaitrix::ValueArray& values)
{
    // Each channel is replaced on its own: with a position index of -1, a valid quaternion index
    // and a scale index of -1, only the rotation comes from the values.
    gaitrix::math::xform x = pose;
    if (at == nullptr)
        return x;
    if (at->positionIndex >= 0 && uint32_t(at->positionIndex) < values.m_PositionCount)
        x.t = values.m_PositionValues[at->positionIndex];
    // Blended quaternions need not have unit length, and the matrix conversion would carry the
    // error into every descendant.
    if (at->quaternionIndex >= 0 && uint32_t(at->quaternionIndex) < values.m_QuaternionCount)
        x.q = gaitrix::math::QuatNormalize(values.m_QuaternionValues[at->quaternionIndex]);
    if (at->scaleIndex >= 0 && uint32_t(at->scaleIndex) < values.m_ScaleCount)
        x.s = values.m_ScaleValues[at->scaleIndex];
    return x;
}
} // namespace animatorexposedtransforms

bool Animator::ComputeSkeletonPose()
{
    using namespace animatorexposedtransforms;
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    gaitrix::SkeletonMatrixPose* globalPose = m_AvatarWorkspace != nullptr ? m_AvatarWorkspace->matrixPose : nullptr;
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_AvatarSkeletonPose.IsNull() ||
        globalPose == nullptr || m_Output.values == nullptr)
        return false;
    const gaitrix::Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    const gaitrix::SkeletonPose& pose = *avatar->m_AvatarSkeletonPose;
    // With 60 nodes in the skeleton but room for 52 matrices, only the first 52 are computed and
    // nothing is written past the end.
    const uint32_t nodeCount = std::min({skeleton.m_NodeCount, skeleton.m_IDCount, pose.m_Count, globalPose->m_Count});
    if (nodeCount == 0)
        return false;
    const gaitrix::NodeValueIndices* indices = m_CurveBindings.GetNodeIndices();
    const bool humanoid = gaitrix::IsHumanoid(*avatar);

    // Global matrices, parents first; the root of a generic skeleton stands where the root pose is.
    gaitrix::AffineX* global = globalPose->m_X.Get();
    for (uint32_t n = 0; n < nodeCount; ++n)
    {
        // The count is tested before the reverse index is read. An entry of -1 marks a node that
        // belongs to the avatar but not to its human skeleton.
        const bool humanBone = humanoid && n < avatar->m_HumanSkeletonReverseIndexCount &&
                               avatar->m_HumanSkeletonReverseIndexArray[n] != -1;
        // Human bones get a null index entry and so keep their default pose here; the other nodes
        // of a humanoid still take their curves.
        gaitrix::math::xform local = LocalOf(pose.m_X[n], humanBone || indices == nullptr ? nullptr : indices + n, *m_Output.values);
        // Replaces whatever the curves gave node 0, scale included.
        if (n == 0 && !humanoid)
        {
            const Vector3f& scale = m_RootScale;
            local.t = gaitrix::math::float4{m_RootPosition.x, m_RootPosition.y, m_RootPosition.z, 0.0f};
            local.q = gaitrix::math::QuatNormalize(
                gaitrix::math::float4{m_RootRotation.x, m_RootRotation.y, m_RootRotation.z, m_RootRotation.w});
            local.s = gaitrix::math::float4{scale.x, scale.y, scale.z, 1.0f};
        }
        const gaitrix::AffineX matrix = gaitrix::XformToMatrix(local);
        const int32_t parent = skeleton.m_Node[n].m_ParentId;
        // A parent is used only if its index is lower, because its matrix is then already computed
        // in this pass. Node 3 with parent 1 is multiplied by global[1]; with parent -1 or 5 its
        // local matrix serves as the global one.
        global[n] = parent >= 0 && uint32_t(parent) < n ? gaitrix::MatrixMul(global[size_t(parent)], matrix) : matrix;
    }
    return true;
}

void Animator::WriteExposedTransforms()
{
    using namespace animatorexposedtransforms;
    const gaitrix::AvatarConstant* avatar = UsableAvatarConstant();
    const std::vector<ExposedTransformBinding>& exposed = m_AvatarBindings.GetExposedTransforms();
    if (avatar == nullptr || exposed.empty() || m_AvatarWorkspace == nullptr || m_AvatarWorkspace->matrixPose == nullptr)
        return;
    const gaitrix::SkeletonMatrixPose& globalPose = *m_AvatarWorkspace->matrixPose;
    const uint32_t nodeCount = std::min({avatar->m_AvatarSkeleton->m_NodeCount, avatar->m_AvatarSkeleton->m_IDCount,
                                         avatar->m_AvatarSkeletonPose->m_Count, globalPose.m_Count});
    if (nodeCount == 0)
        return;
    const gaitrix::AffineX* global = globalPose.m_X.Get();

    // Each exposed node relative to the root node.
    const gaitrix::AffineX& root = global[0];
    Matrix3x3f inverse;
    inverse.SetAxes(Axis(root.c0), Axis(root.c1), Axis(root.c2));
    // Written as a negated comparison so that a NaN determinant also falls back to identity. A
    // uniform root scale of 0.005 has a determinant of 1.25e-7 and takes the fallback too, which
    // leaves offsets in global axes and units.
    if (!(std::fabs(inverse.GetDeterminant()) >= 1e-6f) || !inverse.Invert())
        inverse.SetIdentity();
    const std::vector<uint8_t>& scaleFlags = m_CurveBindings.GetScaleFlags();
    for (size_t e = 0; e < exposed.size(); ++e)
    {
        const ExposedTransformBinding& binding = exposed[e];
        // Skipping with continue still advances e, which keeps the scale flags matched to their
        // bindings.
        if (binding.transform == nullptr || binding.writeNode < 0 || uint32_t(binding.writeNode) >= nodeCount)
            continue;
        const gaitrix::AffineX& node = global[size_t(binding.writeNode)];
        // With an unrotated root at x = 10 and scale 2, a node at x = 14 gets the local position x
        // = 2.
        const Vector3f position = inverse.MultiplyVector3(Axis(node.c3) - Axis(root.c3));
        const Vector3f a0 = inverse.MultiplyVector3(Axis(node.c0));
        const Vector3f a1 = inverse.MultiplyVector3(Axis(node.c1));
        const Vector3f a2 = inverse.MultiplyVector3(Axis(node.c2));
        Vector3f x{1.0f, 0.0f, 0.0f}, y{0.0f, 1.0f, 0.0f}, z{0.0f, 0.0f, 1.0f};
        const Vector3f zRaw = Cross(a0, a1);
        // If the first axis is nearly zero or parallel to the second, no frame can be built and
        // the unit axes stay.
        if (Magnitude(a0) >= 1e-6f && Magnitude(zRaw) >= 1e-6f)
        {
            x = Normalize(a0);
            z = Normalize(zRaw);
            // Rebuilt from z and x, so the three axes are perpendicular even when the matrix is
            // skewed. The frame is always right-handed, as a rotation requires.
            y = Cross(z, x);
        }
        Matrix3x3f axes;
        axes.SetAxes(x, y, z);
        Quaternionf rotation = MatrixToQuaternion(axes);
        const float length = Magnitude(rotation);
        // A NaN length fails the first test and an infinite one the second; both give the default
        // quaternion.
        rotation = length > 1e-6f && std::isfinite(length) ? rotation / length : Quaternionf();
        binding.transform->SetLocalPosition(position);
        binding.transform->SetLocalRotation(rotation);
        // Flags are indexed by exposed transform, not by node, and an unflagged transform keeps
        // its own scale. Since a2 had no part in the axes, mirroring shows up as a negative z
        // scale: axes x, y and -z give 1, 1, -1.
        if (e < scaleFlags.size() && scaleFlags[e] != 0)
            binding.transform->SetLocalScale(Vector3f{Dot(a0, x), Dot(a1, y), Dot(a2, z)});
    }
}
