/*
 * Builds, copies and frees skeletons and poses through a caller's allocator, and converts poses
 * between local and global space, as transforms or as affine matrices. The whole-skeleton passes
 * walk the nodes forward and rely on each parent being stored before its children. The chain
 * functions share two templates: one composes globals from an ancestor down to a node, the other
 * derives locals from a node upwards. Each public chain function passes its own small rule for one
 * node, where a null parent means a root whose value is copied unchanged. Creation either returns
 * a complete object or hands back what it had allocated and returns null.
 */
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"

#include <cmath>
#include <cstring>
#include <new>

namespace gaitrix
{
namespace skeletonops
{
// Constructs the record in place in allocator memory. The destroy functions only deallocate, so a
// type made here must not depend on its destructor being run.
template <class T> T* NewRecord(memory::Allocator& allocator, uint64_t alignment)
{
    void* memory = allocator.Allocate(sizeof(T), alignment);
    return memory == nullptr ? nullptr : new (memory) T();
}

// Null means either a zero count or a failed allocation, so callers have to test the count along
// with the pointer.
template <class T> T* NewElements(memory::Allocator& allocator, uint32_t count, uint64_t alignment)
{
    if (count == 0)
        return nullptr;
    // The product is formed in 64 bits: 2^30 elements of 4 bytes come to 2^32 bytes, which would
    // wrap to 0 in 32 bits.
    void* memory = allocator.Allocate(uint64_t(count) * sizeof(T), alignment);
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    // Each element is value-initialised, so a Node starts with parent and axes -1 and a plain
    // integer starts at 0.
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

uint32_t MinCount(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Scales w as well, which is why XformToMatrix clears w afterwards.
math::float4 ScaleVector(const math::float4& c, float s) { return {c.x * s, c.y * s, c.z * s, c.w * s}; }

/// x·c0 + y·c1 + z·c2 of the parent's first three columns.
math::float4 Apply3(const AffineX& m, const math::float4& v)
{
    // The input's w is ignored and the result's w is 0, so the parent's translation takes no part;
    // MatrixMul adds it separately for the one column that needs it.
    return {m.c0.x * v.x + m.c1.x * v.y + m.c2.x * v.z, m.c0.y * v.x + m.c1.y * v.y + m.c2.y * v.z,
            m.c0.z * v.x + m.c1.z * v.y + m.c2.z * v.z, 0};
}
} // namespace skeletonops

Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = skeletonops::NewRecord<Skeleton>(allocator, 8);
    if (skeleton == nullptr)
        return nullptr;
    Node* nodes = skeletonops::NewElements<Node>(allocator, nodeCount, 4);
    uint32_t* ids = skeletonops::NewElements<uint32_t>(allocator, nodeCount, 4);
    Axes* axes = skeletonops::NewElements<Axes>(allocator, axesCount, 16);
    // A null array counts as a failure only when its count is nonzero, so a skeleton without axes
    // is still created.
    if ((nodeCount != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
    {
        // One or two of the arrays may have been allocated before another failed; they go back
        // together with the record, so nothing stays allocated after a null return.
        allocator.Deallocate(nodes);
        allocator.Deallocate(ids);
        allocator.Deallocate(axes);
        allocator.Deallocate(skeleton);
        return nullptr;
    }
    if (ids != nullptr)
        std::memset(ids, 0, size_t(nodeCount) * sizeof(uint32_t));
    // The record is filled in only after every allocation has succeeded. Both counts take the node
    // count, since nodes and identifiers run in parallel.
    skeleton->m_NodeCount = nodeCount;
    skeleton->m_IDCount = nodeCount;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

// Expects the arrays to be separate allocations from this same allocator, as CreateSkeleton makes
// them. A null skeleton is accepted.
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    // The arrays go first because their pointers are read from the record, which is freed last.
    allocator.Deallocate(skeleton->m_Node.Get());
    allocator.Deallocate(skeleton->m_ID.Get());
    allocator.Deallocate(skeleton->m_AxesArray.Get());
    allocator.Deallocate(skeleton);
}

void CopySkeleton(const Skeleton& source, Skeleton& target)
{
    target.m_NodeCount = source.m_NodeCount;
    // Taken from the source's node count, not its identifier count, to match the loop below, which
    // copies one identifier per node.
    target.m_IDCount = source.m_NodeCount;
    for (uint32_t i = 0; i < source.m_NodeCount; ++i)
    {
        target.m_Node[i] = source.m_Node[i];
        target.m_ID[i] = source.m_ID[i];
    }
    target.m_AxesCount = source.m_AxesCount;
    for (uint32_t i = 0; i < source.m_AxesCount; ++i)
        target.m_AxesArray[i] = source.m_AxesArray[i];
}

// A linear search, so with duplicate identifiers the lowest index is found.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_NodeCount; ++i)
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    return -1;
}

// Each node of `a` searches `b` from the start, so the cost grows with the product of the two node
// counts; two skeletons of 100 nodes can take 10,000 comparisons. `out` needs one entry per node
// of `a`.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_NodeCount; ++i)
        out[i] = SkeletonFindNode(b, a.m_ID[i]);
}

// For index {1, -1, 1} and a `b` of three nodes the result is {-1, 2, -1}: nodes 0 and 2 of `a`
// both map to node 1 of `b`, and node 2 is written last.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* index, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t j = 0; j < b.m_NodeCount; ++j)
        out[j] = -1;
    // An entry of -1 has no counterpart in `b`; without this test it would write before the start
    // of `out`.
    for (uint32_t i = 0; i < a.m_NodeCount; ++i)
        if (index[i] != -1)
            out[index[i]] = int32_t(i);
}

SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonPose* pose = skeletonops::NewRecord<SkeletonPose>(allocator, 8);
    if (pose == nullptr)
        return nullptr;
    math::xform* transforms = skeletonops::NewElements<math::xform>(allocator, count, 16);
    // With a count of 0 the null array is the expected result and the pose is returned empty.
    if (count != 0 && transforms == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = count;
    pose->m_X.Set(transforms);
    return pose;
}

// Same steps as CreateSkeletonPose; the elements start as the identity matrix through AffineX's
// default columns.
SkeletonMatrixPose* CreateSkeletonMatrixPose(uint32_t count, memory::Allocator& allocator)
{
    SkeletonMatrixPose* pose = skeletonops::NewRecord<SkeletonMatrixPose>(allocator, 8);
    if (pose == nullptr)
        return nullptr;
    AffineX* matrices = skeletonops::NewElements<AffineX>(allocator, count, 16);
    if (count != 0 && matrices == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = count;
    pose->m_X.Set(matrices);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    // The array pointer lives in the pose, so it has to be read before the pose itself is freed.
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& target)
{
    // Bounded by the shorter pose; entries of a longer target beyond that keep their values.
    const uint32_t count = skeletonops::MinCount(source.m_Count, target.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        target.m_X[i] = source.m_X[i];
}

void SkeletonPoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& target)
{
    const uint32_t count = skeletonops::MinCount(source.m_Count, target.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        target.m_X[i] = XformToMatrix(source.m_X[i]);
}

// Every index entry below `count` must be a slot of the target; the -1 that a failed lookup leaves
// in an index array is not skipped here. Target slots that no entry names keep their value, and of
// two entries naming one slot the later wins.
void SkeletonPoseScatter(const SkeletonPose& source, SkeletonPose& target, uint32_t count, const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
        target.m_X[index[i]] = source.m_X[i];
}

void SkeletonPoseScatterToMatrices(const SkeletonPose& source, SkeletonMatrixPose& target, uint32_t count,
                                   const int32_t* index)
{
    for (uint32_t i = 0; i < count; ++i)
        target.m_X[index[i]] = XformToMatrix(source.m_X[i]);
}

// Scale applies before rotation, so each column is a rotated axis with its own scale. A scale of
// (2, 1, 1) with a quarter turn about z gives c0 = (0, 2, 0).
AffineX XformToMatrix(const math::xform& x)
{
    AffineX m;
    m.c0 = skeletonops::ScaleVector(math::QuatRotate(x.q, {1, 0, 0, 0}), x.s.x);
    m.c1 = skeletonops::ScaleVector(math::QuatRotate(x.q, {0, 1, 0, 0}), x.s.y);
    m.c2 = skeletonops::ScaleVector(math::QuatRotate(x.q, {0, 0, 1, 0}), x.s.z);
    // Axis columns are directions and carry w = 0, whatever the rotation left there.
    m.c0.w = m.c1.w = m.c2.w = 0;
    m.c3 = x.t;
    return m;
}

AffineX MatrixMul(const AffineX& parent, const AffineX& local)
{
    AffineX m;
    m.c0 = skeletonops::Apply3(parent, local.c0);
    m.c1 = skeletonops::Apply3(parent, local.c1);
    m.c2 = skeletonops::Apply3(parent, local.c2);
    // The local translation is turned and scaled by the parent, then moved by it: a parent with
    // uniform scale 2 at x = 1 puts a local x of 3 at 2 * 3 + 1 = 7.
    m.c3 = skeletonops::Apply3(parent, local.c3) + parent.c3;
    return m;
}

// Undoes MatrixMul: for an invertible parent, multiplying the parent by the result gives `global`
// again.
AffineX MatrixInvMul(const AffineX& parent, const AffineX& global)
{
    // Rows of the inverse: the cofactors of the parent's 3×3 part over its determinant.
    const math::float4& a = parent.c0;
    const math::float4& b = parent.c1;
    const math::float4& c = parent.c2;
    const math::float4 r0 = math::Cross(b, c);
    const math::float4 r1 = math::Cross(c, a);
    const math::float4 r2 = math::Cross(a, b);
    // The first column dotted with the cross product of the other two, which reuses r0.
    const float determinant = a.x * r0.x + a.y * r0.y + a.z * r0.z;
    AffineX inverse; // columns of the inverse
    // Below the threshold the inverse keeps its identity default, so no division by a tiny number
    // takes place. A uniform scale of 0.005 has determinant 1.25e-7 and lands here; the result is
    // then `global` with the parent's translation subtracted.
    if (std::fabs(determinant) >= 1e-6f)
    {
        const float k = 1.0f / determinant;
        // Apply3 works on columns, so the rows r0, r1 and r2 are transposed while being stored.
        inverse.c0 = {r0.x * k, r1.x * k, r2.x * k, 0};
        inverse.c1 = {r0.y * k, r1.y * k, r2.y * k, 0};
        inverse.c2 = {r0.z * k, r1.z * k, r2.z * k, 0};
    }
    AffineX m;
    m.c0 = skeletonops::Apply3(inverse, global.c0);
    m.c1 = skeletonops::Apply3(inverse, global.c1);
    m.c2 = skeletonops::Apply3(inverse, global.c2);
    // The parent's translation was added last, so it is removed first, before the inverse is
    // applied.
    m.c3 = skeletonops::Apply3(inverse, global.c3 - parent.c3);
    return m;
}

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const uint32_t count = skeletonops::MinCount(skeleton.m_NodeCount, skeletonops::MinCount(local.m_Count, global.m_Count));
    // Tests the two poses but not the skeleton: entry 0 is copied even for a skeleton without
    // nodes, so both poses must hold at least one entry.
    if (local.m_Count == 0 || global.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        // Reads the parent's finished global, which exists only because parents come first. Node 0
        // was handled as the root above, and a later node without a parent copies its local.
        global.m_X[i] = parent < 0 ? local.m_X[i] : math::XformMul(global.m_X[parent], local.m_X[i]);
    }
}

// The matrix form of SkeletonPoseComputeGlobal. Matrices can hold the shear that a non-uniform
// parent scale produces under a rotated child.
void SkeletonMatrixPoseComputeGlobal(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                     SkeletonMatrixPose& global)
{
    const uint32_t count = skeletonops::MinCount(skeleton.m_NodeCount, skeletonops::MinCount(local.m_Count, global.m_Count));
    if (local.m_Count == 0 || global.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t parent = skeleton.m_Node[i].m_ParentId;
        global.m_X[i] = parent < 0 ? local.m_X[i] : MatrixMul(global.m_X[parent], local.m_X[i]);
    }
}

namespace skeletonops
{
// Recurses up to the stop node or a root and composes on the way back, so each parent is finished
// before its child. With the chain 0, 1, 4, 7, node 7 and stop 4, it composes 4 from the present
// global of 1, then 7 from 4. A stop that is not on the chain, such as -1, makes the walk reach
// the root.
template <class Pose, class Compose>
void GlobalChain(const Skeleton& skeleton, const Pose& local, Pose& global, int32_t node, int32_t stop,
                 const Compose& compose)
{
    if (node < 0)
        return;
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    // A root ends the walk whatever `stop` is; the null parent tells `compose` to copy.
    if (parent < 0)
    {
        compose(global.m_X[node], nullptr, local.m_X[node]);
        return;
    }
    if (node != stop)
        GlobalChain(skeleton, local, global, parent, stop, compose);
    compose(global.m_X[node], &global.m_X[parent], local.m_X[node]);
}

// Walks upwards without recursion, since each local depends only on globals. Every node is read
// before it is written and its own global is not needed further up, so both poses may be the same
// object.
template <class Pose, class Relate>
void LocalChain(const Skeleton& skeleton, const Pose& global, Pose& local, int32_t node, int32_t stop,
                const Relate& relate)
{
    while (node >= 0)
    {
        const int32_t parent = skeleton.m_Node[node].m_ParentId;
        if (parent < 0)
        {
            relate(local.m_X[node], nullptr, global.m_X[node]);
            return;
        }
        relate(local.m_X[node], &global.m_X[parent], global.m_X[node]);
        if (node == stop)
            return;
        // Reached only while `stop` has not been met, so the stop node itself is still converted.
        node = parent;
    }
}
} // namespace skeletonops

void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stop)
{
    skeletonops::GlobalChain(skeleton, local, global, node, stop,
                             [](math::xform& out, const math::xform* parent, const math::xform& x) {
                                 out = parent == nullptr ? x : math::XformMul(*parent, x);
                             });
}

void SkeletonMatrixPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonMatrixPose& local,
                                          SkeletonMatrixPose& global, int32_t node, int32_t stop)
{
    skeletonops::GlobalChain(skeleton, local, global, node, stop,
                             [](AffineX& out, const AffineX* parent, const AffineX& x) {
                                 // Parent first: MatrixMul applies the local map and then the
                                 // parent's.
                                 out = parent == nullptr ? x : MatrixMul(*parent, x);
                             });
}

void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stop)
{
    skeletonops::LocalChain(skeleton, global, local, node, stop,
                            [](math::xform& out, const math::xform* parent, const math::xform& x) {
                                out = parent == nullptr ? x : math::XformInvMul(*parent, x);
                            });
}

void SkeletonMatrixPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonMatrixPose& global,
                                         SkeletonMatrixPose& local, int32_t node, int32_t stop)
{
    skeletonops::LocalChain(skeleton, global, local, node, stop,
                            [](AffineX& out, const AffineX* parent, const AffineX& x) {
                                // Inherits MatrixInvMul's treatment of a parent that is nearly
                                // flat.
                                out = parent == nullptr ? x : MatrixInvMul(*parent, x);
                            });
}

void SkeletonPoseComputeGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local,
                                            SkeletonPose& global, int32_t node, int32_t stop)
{
    skeletonops::GlobalChain(skeleton, local, global, node, stop,
                             [](math::xform& out, const math::xform* parent, const math::xform& x) {
                                 // Renormalised at each node so rounding does not build up along a
                                 // long chain. Only q is assigned, which keeps the translation and
                                 // scale in `global`.
                                 out.q = parent == nullptr ? x.q : math::QuatNormalize(math::QuatMul(parent->q, x.q));
                             });
}

void SkeletonPoseComputeLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global,
                                           SkeletonPose& local, int32_t node, int32_t stop)
{
    skeletonops::LocalChain(skeleton, global, local, node, stop,
                            [](math::xform& out, const math::xform* parent, const math::xform& x) {
                                // The conjugate is the inverse only for a unit quaternion, so the
                                // global rotations passed in must be normalised.
                                out.q = parent == nullptr ? x.q
                                                          : math::QuatNormalize(math::QuatMul(math::QuatConj(parent->q), x.q));
                            });
}
} // namespace gaitrix
