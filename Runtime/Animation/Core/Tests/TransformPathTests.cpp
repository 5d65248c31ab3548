/*
 * Checks how transforms are matched to skeleton nodes by hashed path, and how the root of a rig is
 * found below a given transform. The fixture holds one generic rig, and each test builds scene
 * hierarchies from that rig's node names and parent table. FindAvatarRoot is tried both ways
 * through its last argument: true scores a candidate by matching paths, false by the names of its
 * children. Hierarchies are built with their children in reverse order, so that a match cannot
 * rest on the order alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Gaitrix/Paths/TransformPaths.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"

using namespace GaitrixAvatarTests;
using Quarn::Transform;

namespace
{
// Adds named nodes and a ready rig to the transform fixture.
class TransformPathTest : public TransformTests::TransformFixture
{
protected:
    static Transform* Named(const char* name, Transform* parent)
    {
        Transform* transform = NewNode(false);
        transform->GetGameObject().SetName(name);
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    }

    /// The rig below a new transform named `rootName` under `parent`, every child list in reverse skeleton order.
    static Transform* BuildRigHierarchy(const char* rootName, Transform* parent)
    {
        std::vector<Transform*> nodes(kRigNodeCount);
        nodes[0] = Named(rootName, parent);
        // Node 0 has its name from the caller, so the loop starts at 1. All nodes exist before the
        // first is attached, so the next loop can link them in any order.
        for (uint32_t i = 1; i < kRigNodeCount; ++i)
            nodes[i] = Named(RigNodeName(i).c_str(), nullptr);
        // Attaching from the last node to the first is what reverses each child list. The unsigned
        // counter stops at 1, so it does not wrap below 0, and node 0 keeps the parent it was
        // given.
        for (uint32_t i = kRigNodeCount - 1; i >= 1; --i)
            nodes[i]->SetParent(nodes[size_t(kRigParents[i])]);
        return nodes[0];
    }

    // Declared before the rig, because members are initialised in order and the rig is allocated
    // from this chain. It is also destroyed after the rig pointer.
    gaitrix::memory::ChainedAllocator m_Chain{1 << 16};
    gaitrix::AvatarConstant* m_Rig = BuildGenericRig(m_Chain);
};
} // namespace

TEST_F(TransformPathTest, PathHashesAreTheChecksumsOfTheJoinedNames)
{
    // AppendPathHash works on a running state and PathHashOf turns a state into the final hash. A
    // child's path is therefore hashed by adding one name to its parent's state, and "Hips"
    // followed by "Spine" equals the hash of the whole "Hips/Spine".
    const uint32_t hips = gaitrix::AppendPathHash(gaitrix::kRootPathState, "Hips");
    EXPECT_EQ(gaitrix::PathHashOf(hips), 0xDED10611u);
    EXPECT_EQ(gaitrix::PathHashOf(gaitrix::AppendPathHash(hips, "Spine")), 0x8C21C2CEu);
    EXPECT_EQ(gaitrix::PathHashOf(gaitrix::AppendPathHash(hips, "Spine")), PathHash("Hips/Spine"));

    Transform* root = Named("Root", nullptr);
    Transform* a = Named("A", root);
    Named("B", root);
    uint32_t state = 0;
    // A is child 0 but the search is told to start at 1, so it has to wrap around to find it.
    // `state` receives the child's running state, ready for the search one level deeper.
    EXPECT_EQ(gaitrix::FindChildByPathHash(*root, gaitrix::kRootPathState, PathHash("A"), 1, state), a);
    EXPECT_EQ(state, gaitrix::AppendPathHash(gaitrix::kRootPathState, "A"));
    EXPECT_EQ(gaitrix::FindChildByPathHash(*root, gaitrix::kRootPathState, PathHash("C"), 0, state), nullptr);
}

TEST_F(TransformPathTest, TheRootSearchFindsTheRigBelowAnExtraParent)
{
    const gaitrix::Skeleton& skeleton = *m_Rig->m_AvatarSkeleton;
    Transform* character = Named("Character", nullptr);
    // The transform named "Armature" stands for node 0 and is not counted, hence one less than the
    // node count.
    Transform* armature = BuildRigHierarchy("Armature", character);
    // Children in reverse order still all match: the search wraps around.
    EXPECT_EQ(gaitrix::CountSkeletonMatches(*armature, skeleton, 0, gaitrix::kRootPathState), kRigNodeCount - 1);
    // From the extra parent the first name on every path would be "Armature", which is no path of
    // the skeleton, so nothing matches and the true root wins.
    EXPECT_EQ(gaitrix::CountSkeletonMatches(*character, skeleton, 0, gaitrix::kRootPathState), 0u);
    EXPECT_EQ(gaitrix::FindAvatarRoot(skeleton, m_Rig->m_SkeletonNameIDArray.Get(), *character, true), armature);

    // By child names the best transform is the one with most children named like nodes: the hips (four).
    Transform* hips = &armature->GetChild(0);
    // The check guards the next expectation: it relies on the hips being the armature's first
    // child.
    ASSERT_STREQ(hips->GetName(), "Hips");
    EXPECT_EQ(gaitrix::FindAvatarRoot(skeleton, m_Rig->m_SkeletonNameIDArray.Get(), *character, false), hips);
}

TEST_F(TransformPathTest, EqualScoresKeepTheEarlierAndNoMatchGivesNull)
{
    const gaitrix::Skeleton& skeleton = *m_Rig->m_AvatarSkeleton;
    Transform* character = Named("Character", nullptr);
    // Both copies match every path and score the same. The result has to be the first in child
    // order, so a later equal score must not replace an earlier one.
    Transform* first = BuildRigHierarchy("First", character);
    BuildRigHierarchy("Second", character);
    EXPECT_EQ(gaitrix::FindAvatarRoot(skeleton, m_Rig->m_SkeletonNameIDArray.Get(), *character, true), first);

    Transform* other = Named("Other", nullptr);
    // "Pelvis" and "Hip" are close to rig names but equal to none. A best score of 0 gives null in
    // both modes, not the transform the search began at.
    Named("Hip", Named("Pelvis", other));
    EXPECT_EQ(gaitrix::FindAvatarRoot(skeleton, m_Rig->m_SkeletonNameIDArray.Get(), *other, true), nullptr);
    EXPECT_EQ(gaitrix::FindAvatarRoot(skeleton, m_Rig->m_SkeletonNameIDArray.Get(), *other, false), nullptr);
}
