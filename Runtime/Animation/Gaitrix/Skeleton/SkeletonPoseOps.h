// Operations on skeletons and their poses: creation and copies, node lookup and index maps between skeletons,
// pose copies and scatters, conversion to matrices, and local to global (and back) over a whole skeleton or
// along one chain of ancestors. Indices are the callers' to keep inside the skeleton (a loaded avatar is
// checked once, after loading).
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/Skeleton.h"

namespace gaitrix
{
/// Nodes with parent and axes -1, identifiers 0 and default axes; a zero count leaves its pointer null. Null
/// when memory runs out.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
/// Copies counts, nodes, identifiers and axes; `target` must have room for them.
void CopySkeleton(const Skeleton& source, Skeleton& target);

/// The first node whose identifier is `id`, else -1.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
/// out[i] = the node of `b` with the identifier of node i of `a` (its first occurrence), else -1.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& a, const Skeleton& b);
/// `out` has b's node count of entries: all -1, then out[index[i]] = i for the nodes i of `a` (a later i wins).
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton& a, const Skeleton& b);

/// `count` identity transforms (none for 0); null when memory runs out.
SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator);
inline SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonPose(skeleton.m_NodeCount, allocator);
}
SkeletonMatrixPose* CreateSkeletonMatrixPose(uint32_t count, memory::Allocator& allocator);
inline SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonMatrixPose(skeleton.m_NodeCount, allocator);
}
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator);

/// The first min(counts) transforms.
void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& target);
void SkeletonPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& target);
/// target[index[i]] = source[i] for i below `count`.
void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& target, uint32_t count, const int32_t* index);
void SkeletonPoseScatterToMatrices(const SkeletonPose& source, SkeletonMatrixPose& target, uint32_t count,
                                   const int32_t* index);

AffineX XformToMatrix(const math::xform& x);
/// parent × local as affine maps.
AffineX MatrixMul(const AffineX& parent, const AffineX& local);
/// Local from parent and global; a parent whose 3×3 determinant is below 1e-6 in size inverts as identity.
AffineX MatrixInvMul(const AffineX& parent, const AffineX& global);

/// One forward pass (parents precede children); a count of 0 or 1 copies entry 0 only.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonMatrixPoseComputeGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global);
/// Globals from `stop` (computed from its parent's current global) or the root down to `node`.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop);
void SkeletonMatrixPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                          SkeletonMatrixPose& global, int32_t node, int32_t stop);
/// Locals from `node` up to and including `stop`; a root copies its global and ends the walk.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stop);
void SkeletonMatrixPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonMatrixPose& global,
                                         SkeletonMatrixPose& local, int32_t node, int32_t stop);
/// The chains over rotations alone; translations and scales are left as they are.
void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                            SkeletonPose& global, int32_t node, int32_t stop);
void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                           SkeletonPose& local, int32_t node, int32_t stop);
} // namespace gaitrix
