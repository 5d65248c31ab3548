/*
 * Tests skeleton and pose creation, conversion between local and global poses, and the matching of
 * nodes by ID. One full global pose, itself checked by hand at one node, serves as the reference
 * for the partial chains and for the matrix path. Chains that stop below the root take the global
 * of the stop node's parent from a pose, so that entry has to be filled before the call. The tests
 * free what they create through a counting heap and finish by expecting nothing left alive on it.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"

using namespace GaitrixAvatarTests;
using gaitrix::math::float4;
using gaitrix::math::xform;

namespace
{
// Compares x, y and z only. The transform overload therefore checks the rotation's w on its own.
void ExpectPoseNear(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectPoseNear(const xform& a, const xform& b, float tolerance = 1e-5f)
{
    ExpectPoseNear(a.t, b.t, tolerance);
    ExpectPoseNear(a.s, b.s, tolerance);
    // q and -q are the same rotation, so b is flipped to a's side before the components are
    // compared.
    const float sign = gaitrix::math::Dot(a.q, b.q) < 0 ? -1.0f : 1.0f;
    ExpectPoseNear(a.q, b.q * sign, tolerance);
    EXPECT_NEAR(a.q.w, sign * b.q.w, tolerance);
}

// Members are initialised in the order they are declared: the heap must come first, and the
// skeleton before the global pose that is sized from it. The destructor expects an empty heap, so
// a test has to free its own extra poses before the rig goes out of scope.
struct PoseRig
{
    CountingAllocator heap;
    gaitrix::Skeleton* skeleton = BuildRigSkeleton(heap);
    gaitrix::SkeletonPose* local = BuildRigPose(heap, 0.05f);
    gaitrix::SkeletonPose* global = gaitrix::CreateSkeletonPose(*skeleton, heap);
    ~PoseRig()
    {
        gaitrix::DestroySkeletonPose(global, heap);
        gaitrix::DestroySkeletonPose(local, heap);
        gaitrix::DestroySkeleton(skeleton, heap);
        EXPECT_EQ(heap.Live(), 0u);
    }
};
} // namespace

TEST(SkeletonPose, CreationGivesDefaultsAndCopiesStopAtTheShorterPose)
{
    CountingAllocator heap;
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(3, 1, heap);
    // A new node has neither parent nor axes, both marked by -1, since 0 would be a valid index.
    EXPECT_EQ(skeleton->m_Node[2].m_ParentId, -1);
    EXPECT_EQ(skeleton->m_Node[2].m_AxesId, -1);
    EXPECT_EQ(skeleton->m_ID[1], 0u);
    EXPECT_EQ(skeleton->m_AxesArray[0].m_Type, 3u);
    EXPECT_EQ(skeleton->m_AxesArray[0].m_Limit.m_Max, (float4{-1, -1, -1, -1}));
    EXPECT_EQ(heap.AlignmentOf(skeleton->m_AxesArray.Get()), 16u);
    // Counts of zero are valid and give null arrays; the skeleton itself still exists and must be
    // destroyed.
    gaitrix::Skeleton* none = gaitrix::CreateSkeleton(0, 0, heap);
    EXPECT_TRUE(none->m_Node.IsNull() && none->m_ID.IsNull() && none->m_AxesArray.IsNull());

    gaitrix::SkeletonPose* three = gaitrix::CreateSkeletonPose(*skeleton, heap);
    // A pose can be sized from a skeleton or from a plain node count.
    gaitrix::SkeletonPose* two = gaitrix::CreateSkeletonPose(2u, heap);
    EXPECT_EQ(three->m_X[2], xform{});
    three->m_X[0].t = {1, 0, 0, 0};
    three->m_X[2].t = {3, 0, 0, 0};
    gaitrix::SkeletonPoseCopy(*three, *two);
    EXPECT_EQ(two->m_X[0].t.x, 1.0f);
    two->m_X[1].t = {5, 0, 0, 0};
    // Copying two nodes into three overwrites nodes 0 and 1 and leaves node 2 with its 3. The copy
    // the other way stopped after two nodes and did not write past the shorter pose.
    gaitrix::SkeletonPoseCopy(*two, *three);
    EXPECT_EQ(three->m_X[1].t.x, 5.0f);
    EXPECT_EQ(three->m_X[2].t.x, 3.0f);

    gaitrix::SkeletonMatrixPose* matrices = gaitrix::CreateSkeletonMatrixPose(*skeleton, heap);
    EXPECT_EQ(matrices->m_X[1], gaitrix::AffineX{});
    // The translation column has w = 0 in a default matrix, not the 1 of a homogeneous point.
    EXPECT_EQ(matrices->m_X[1].c3.w, 0.0f);
    gaitrix::DestroySkeletonMatrixPose(matrices, heap);
    gaitrix::DestroySkeletonMatrixPose(nullptr, heap);
    gaitrix::DestroySkeletonPose(nullptr, heap);
    gaitrix::DestroySkeletonPose(two, heap);
    gaitrix::DestroySkeletonPose(three, heap);
    gaitrix::DestroySkeleton(none, heap);
    gaitrix::DestroySkeleton(skeleton, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(SkeletonPose, GlobalPosesChainsAndMatricesAgree)
{
    PoseRig rig;
    // A pose of one node converts to itself.
    {
        // The pose has one node while the skeleton has many more, so the conversion must be
        // bounded by the pose. Node 0 has no parent, hence the exact equality.
        gaitrix::SkeletonPose* one = gaitrix::CreateSkeletonPose(1u, rig.heap);
        gaitrix::SkeletonPose* oneGlobal = gaitrix::CreateSkeletonPose(1u, rig.heap);
        one->m_X[0] = RigLocalX(3, 0.2f);
        gaitrix::SkeletonPoseComputeGlobal(*rig.skeleton, *one, *oneGlobal);
        EXPECT_EQ(oneGlobal->m_X[0], one->m_X[0]);
        gaitrix::DestroySkeletonPose(oneGlobal, rig.heap);
        gaitrix::DestroySkeletonPose(one, rig.heap);
    }

    gaitrix::SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    // Node 8 by hand: 8 <- 7 <- 6 <- 3 <- 2 <- 1 <- 0.
    xform expected = rig.local->m_X[0];
    // Walks from the root's child down to node 8 with the parent always on the left, as
    // composition does not commute.
    for (uint32_t node : {1u, 2u, 3u, 6u, 7u, 8u})
        expected = gaitrix::math::XformMul(expected, rig.local->m_X[node]);
    ExpectPoseNear(rig.global->m_X[8], expected);

    // A chain from node 8 down to stop 6 recomputes 6, 7 and 8 from 3's global only.
    gaitrix::SkeletonPose* chain = gaitrix::CreateSkeletonPose(*rig.skeleton, rig.heap);
    // Only the parent of the stop node is seeded. The chain reads it from the output pose, and
    // without it node 6 would be built on an identity parent.
    chain->m_X[3] = rig.global->m_X[3];
    gaitrix::SkeletonPoseComputeGlobalChain(*rig.skeleton, *rig.local, *chain, 8, 6);
    ExpectPoseNear(chain->m_X[8], rig.global->m_X[8]);
    EXPECT_EQ(chain->m_X[2], xform{}); // above the stop node: untouched
    // node = stop computes that node alone.
    gaitrix::SkeletonPose* single = gaitrix::CreateSkeletonPose(*rig.skeleton, rig.heap);
    single->m_X[6] = rig.global->m_X[6];
    gaitrix::SkeletonPoseComputeGlobalChain(*rig.skeleton, *rig.local, *single, 7, 7);
    ExpectPoseNear(single->m_X[7], rig.global->m_X[7]);
    EXPECT_EQ(single->m_X[8], xform{});

    // The local chain undoes the global one; from the root it copies the global and stops.
    gaitrix::SkeletonPose* back = gaitrix::CreateSkeletonPose(*rig.skeleton, rig.heap);
    // Each local is the parent's global undone from the node's own global. Node 6 needs the global
    // of node 3, which is read from the source pose, so the output entry for 3 stays untouched.
    gaitrix::SkeletonPoseComputeLocalChain(*rig.skeleton, *rig.global, *back, 8, 6);
    for (uint32_t node : {6u, 7u, 8u})
        ExpectPoseNear(back->m_X[node], rig.local->m_X[node], 1e-4f);
    EXPECT_EQ(back->m_X[3], xform{});
    // The root has no parent to undo, so its local equals its global exactly.
    gaitrix::SkeletonPoseComputeLocalChain(*rig.skeleton, *rig.global, *back, 0, 0);
    EXPECT_EQ(back->m_X[0], rig.global->m_X[0]);

    // Rotation chains touch rotations alone.
    gaitrix::SkeletonPose* rotations = gaitrix::CreateSkeletonPose(*rig.skeleton, rig.heap);
    // A chain that stops at the root needs no seeded entry, which lets it start from a default
    // pose.
    gaitrix::SkeletonPoseComputeGlobalRotationChain(*rig.skeleton, *rig.local, *rotations, 8, 0);
    ExpectPoseNear(rotations->m_X[8].q, rig.global->m_X[8].q);
    EXPECT_EQ(rotations->m_X[8].t, (float4{0, 0, 0, 0}));
    // Uses the rotations of nodes 7 and 8 that the previous call wrote, so the two calls must stay
    // in this order.
    gaitrix::SkeletonPoseComputeLocalRotationChain(*rig.skeleton, *rotations, *back, 8, 8);
    ExpectPoseNear(back->m_X[8].q, rig.local->m_X[8].q, 1e-4f);

    // Uniform scales: the matrix path agrees with the transform path.
    gaitrix::SkeletonMatrixPose* localM = gaitrix::CreateSkeletonMatrixPose(*rig.skeleton, rig.heap);
    gaitrix::SkeletonMatrixPose* globalM = gaitrix::CreateSkeletonMatrixPose(*rig.skeleton, rig.heap);
    gaitrix::SkeletonPoseToMatrices(*rig.local, *localM);
    gaitrix::SkeletonMatrixPoseComputeGlobal(*rig.skeleton, *localM, *globalM);
    // The reference global is converted to a matrix so that the two paths can be compared column
    // by column, here an axis and the translation.
    const gaitrix::AffineX fromX = gaitrix::XformToMatrix(rig.global->m_X[29]);
    ExpectPoseNear(globalM->m_X[29].c0, fromX.c0);
    ExpectPoseNear(globalM->m_X[29].c3, fromX.c3);
    gaitrix::SkeletonMatrixPose* backM = gaitrix::CreateSkeletonMatrixPose(*rig.skeleton, rig.heap);
    gaitrix::SkeletonMatrixPoseComputeLocalChain(*rig.skeleton, *globalM, *backM, 29, 20);
    ExpectPoseNear(backM->m_X[25].c1, localM->m_X[25].c1, 1e-4f);
    ExpectPoseNear(backM->m_X[25].c3, localM->m_X[25].c3, 1e-4f);
    gaitrix::SkeletonMatrixPose* chainM = gaitrix::CreateSkeletonMatrixPose(*rig.skeleton, rig.heap);
    // Stops at the root, so unlike the chain from 8 to 6 it needs no parent entry in its output.
    gaitrix::SkeletonMatrixPoseComputeGlobalChain(*rig.skeleton, *localM, *chainM, 29, 0);
    ExpectPoseNear(chainM->m_X[29].c3, globalM->m_X[29].c3, 1e-4f);

    // Must run before the rig's destructor, which counts what is still alive.
    for (gaitrix::SkeletonMatrixPose* pose : {localM, globalM, backM, chainM})
        gaitrix::DestroySkeletonMatrixPose(pose, rig.heap);
    for (gaitrix::SkeletonPose* pose : {chain, single, back, rotations})
        gaitrix::DestroySkeletonPose(pose, rig.heap);
}

// Below a small determinant the parent's 3x3 part is treated as identity instead of being
// inverted, which would scale the result by about 1e7. Its translation is still removed: (4, 6, 8)
// - (1, 2, 3) = (3, 4, 5).
TEST(SkeletonPose, ANearlySingularParentInvertsAsIdentity)
{
    gaitrix::AffineX parent;
    parent.c0 = {1e-7f, 0, 0, 0}; // determinant 1e-7
    parent.c3 = {1, 2, 3, 0};
    gaitrix::AffineX global;
    global.c0 = {2, 0, 0, 0};
    global.c3 = {4, 6, 8, 0};
    const gaitrix::AffineX local = gaitrix::MatrixInvMul(parent, global);
    EXPECT_EQ(local.c0, global.c0);
    EXPECT_EQ(local.c1, global.c1);
    EXPECT_EQ(local.c3, (float4{3, 4, 5, 0}));
    // With a determinant of 2 the true inverse applies again, and 2 / 2 gives 1.
    parent.c0 = {2, 0, 0, 0};
    EXPECT_EQ(gaitrix::MatrixInvMul(parent, global).c0, (float4{1, 0, 0, 0}));
}

TEST(SkeletonPose, IndexMapsTakeTheFirstMatchAndTheLaterSource)
{
    CountingAllocator heap;
    gaitrix::Skeleton* a = gaitrix::CreateSkeleton(3, 0, heap);
    gaitrix::Skeleton* b = gaitrix::CreateSkeleton(4, 0, heap);
    // ID 7 occurs twice in each skeleton, which brings out both tie rules: the first match when
    // searching, the later source when reversing.
    const uint32_t aIDs[] = {7, 9, 7};
    const uint32_t bIDs[] = {5, 7, 7, 9};
    for (uint32_t i = 0; i < 3; ++i)
        a->m_ID[i] = aIDs[i];
    for (uint32_t i = 0; i < 4; ++i)
        b->m_ID[i] = bIDs[i];
    EXPECT_EQ(gaitrix::SkeletonFindNode(*b, 7), 1);
    EXPECT_EQ(gaitrix::SkeletonFindNode(*b, 8), -1);
    int32_t index[3];
    // Holds one entry per node of a: IDs 7, 9, 7 are found in b at 1, 3 and 1.
    gaitrix::SkeletonBuildIndexArray(index, *a, *b);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 3);
    EXPECT_EQ(index[2], 1);
    int32_t reverse[4];
    // Holds one entry per node of b, with -1 where no node of a maps. Node 2 of b stays at -1 even
    // though its ID 7 exists in a, because the forward map only ever points at the first match,
    // node 1.
    gaitrix::SkeletonBuildReverseIndexArray(reverse, index, *a, *b);
    EXPECT_EQ(reverse[0], -1);
    EXPECT_EQ(reverse[1], 2); // nodes 0 and 2 of a both map to 1: the later wins
    EXPECT_EQ(reverse[2], -1);
    EXPECT_EQ(reverse[3], 1);

    gaitrix::SkeletonPose* source = gaitrix::CreateSkeletonPose(3u, heap);
    gaitrix::SkeletonPose* target = gaitrix::CreateSkeletonPose(4u, heap);
    source->m_X[1].t = {9, 9, 9, 0};
    // Entry i names the target of source node i, so node 1 with its 9s lands on target node 0.
    const int32_t scatter[] = {2, 0, 3};
    gaitrix::SkeletonPoseScatter(*source, *target, 3, scatter);
    EXPECT_EQ(target->m_X[0].t.x, 9.0f);
    gaitrix::DestroySkeletonPose(source, heap);
    gaitrix::DestroySkeletonPose(target, heap);
    gaitrix::DestroySkeleton(a, heap);
    gaitrix::DestroySkeleton(b, heap);
    EXPECT_EQ(heap.Live(), 0u);
}
