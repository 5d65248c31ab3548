// The jointed objects of the first scene: run in a world, the bridge sags under its crates without letting
// go of its posts, the chain swings to both sides, the spring crate bobs under its block and the lantern
// never gets farther from its hook than its rope; written, the joints follow the cameras in level0.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/Levels/SceneJoints.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

namespace
{
using SceneJointsRun = Physics2DTests::Physics2DFixture;

/// The game objects of that name, in order.
std::vector<Quarn::GameObject*> Named(const SceneJointObjects& objects, const char* name)
{
    // The order of GetGameObjects is kept, and the tests rely on it: planks 2 and 3 are taken as
    // the middle of the bridge and crate 2 as the one on the spring.
    std::vector<Quarn::GameObject*> found;
    for (Object* object : objects.GetGameObjects())
        if (std::string(static_cast<Quarn::GameObject*>(object)->GetName()) == name)
            found.push_back(static_cast<Quarn::GameObject*>(object));
    return found;
}

// The game object must carry a Rigidbody2D, because the lookup's result is used directly. The body
// returned belongs to the physics world, so it is only good while the builder's objects live.
b2Body* BodyOf(Quarn::GameObject* go)
{
    return static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID))->GetBody();
}

// Steps the world 250 times, which is five seconds, and collects extremes on the way: the
// lantern's greatest distance, the weight's reach to both sides and the spring crate's turns. The
// bridge is judged only by where it has come to hang after the last step.
TEST_F(SceneJointsRun, TheBridgeSagsTheChainSwingsTheSpringBobsAndTheRopeHolds)
{
    const SceneJointObjects objects;
    ASSERT_TRUE(objects.IsValid());
    const std::vector<Quarn::GameObject*> planks = Named(objects, "Plank");
    const std::vector<Quarn::GameObject*> crates = Named(objects, "Crate");
    ASSERT_EQ(planks.size(), 6u);
    ASSERT_EQ(crates.size(), 3u);
    ASSERT_EQ(Named(objects, "Link").size(), 5u);
    // at(0) throws when no object has the name, so a renamed object fails the test instead of
    // reading past an empty vector.
    b2Body* weight = BodyOf(Named(objects, "Weight").at(0));
    b2Body* lantern = BodyOf(Named(objects, "Lantern").at(0));
    b2Body* springCrate = BodyOf(crates[2]);
    const b2Vec2 hook(SceneJointObjects::kLanternHook.x, SceneJointObjects::kLanternHook.y);
    // The pivot is worked back from the weight's starting place, so this must run before the first
    // step. The angle is 60 degrees in radians: 2.75 * sin(60°) is about 2.38, which puts the
    // weight 2.38 to the right of the pivot at the start.
    const float pivotX = weight->GetPosition().x - 2.75f * std::sin(1.0471976f);

    // The left and right extremes start far beyond any real position, so the first step replaces
    // both.
    float farthest = 0.0f, weightLeft = 1e9f, weightRight = -1e9f;
    int springTurns = 0;
    float lastY = springCrate->GetPosition().y, lastDelta = 0.0f;
    for (int i = 0; i < 250; ++i)
    {
        Step();
        farthest = std::max(farthest, (lantern->GetPosition() - hook).Length());
        weightLeft = std::min(weightLeft, weight->GetPosition().x - pivotX);
        weightRight = std::max(weightRight, weight->GetPosition().x - pivotX);
        const float y = springCrate->GetPosition().y, delta = y - lastY;
        // A negative product means the vertical direction has flipped. A step without movement
        // neither counts nor replaces lastDelta, so a pause at the turning point is not lost:
        // moves of 0.02, 0 and -0.01 give one turn, found at the third.
        if (delta * lastDelta < 0.0f)
            ++springTurns;
        if (delta != 0.0f)
            lastDelta = delta;
        lastY = y;
    }
    // Two bounds pin the rope down: it may stretch past its length by no more than Box2D's own
    // slop, and it must come within 0.05 of that length, or the limit was never put to use.
    EXPECT_LE(farthest, SceneJointObjects::kRopeLength + b2_linearSlop);
    EXPECT_GT(farthest, SceneJointObjects::kRopeLength - 0.05f) << "the rope goes taut";

    // The weight starts about 2.38 to the right, so this bound is met near the start; the left one
    // is what proves the swing.
    EXPECT_GT(weightRight, 2.0f);
    EXPECT_LT(weightLeft, -1.0f) << "the weight swings past the pivot to the other side";

    // Ten cycles with two turns in each would give about 20 turns, so six leaves wide room for the
    // damping.
    EXPECT_GE(springTurns, 6) << "five seconds at 2 Hz, lightly damped";
    EXPECT_NEAR(springCrate->GetPosition().x, SceneJointObjects::kSpringHook.x, 0.05f);
    EXPECT_LT(springCrate->GetPosition().y, SceneJointObjects::kSpringHook.y);

    // The middle of the bridge hangs below its ends, which stay at the posts' tops; the crates lie on it.
    const float top = SceneJointObjects::kBridgeLeft.y;
    EXPECT_LT(BodyOf(planks[2])->GetPosition().y, top - 0.15f);
    EXPECT_LT(BodyOf(planks[3])->GetPosition().y, top - 0.15f);
    // A revolute joint holds its two anchors on one world point, so the gap between them shows how
    // far the joint has been pulled apart.
    const auto* first = static_cast<b2RevoluteJoint*>(BodyOf(planks[0])->GetJointList()->joint);
    EXPECT_LT((first->GetAnchorA() - first->GetAnchorB()).Length(), 0.02f);
    // Only the first two crates lie on the bridge; the third hangs on the spring.
    for (int c = 0; c < 2; ++c)
    {
        const b2Vec2 p = BodyOf(crates[c])->GetPosition();
        EXPECT_GT(p.x, SceneJointObjects::kBridgeLeft.x) << c;
        EXPECT_LT(p.x, SceneJointObjects::kBridgeRight.x) << c;
        EXPECT_GT(p.y, top - 1.0f) << c << ": on the bridge, not through it";
        EXPECT_LT(p.y, top + 0.5f) << c;
    }
}

using SceneJointsBundle = LoadingTests::LoadingFixture;

TEST_F(SceneJointsBundle, TheFirstSceneStoresTheJointsWithTheirSettings)
{
    PlayerBundleOptions options;
    options.sceneCount = 1;
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    // The builder's objects go before anything is read back, so the joints checked below are
    // loaded from the written file.
    DeleteAllObjects();
    GetFileSystem().SetCurrentDirectory(Path("Data").c_str());
    PersistentManager& persistent = GetPersistentManager();

    std::map<ClassIDType, int> joints;
    DistanceJoint2D* rope = nullptr;
    SpringJoint2D* spring = nullptr;
    for (int64_t pathID = 1; pathID < 400; ++pathID)
    {
        // The class is asked for before loading, so the scan of path IDs 1 to 399 loads nothing
        // but joints.
        const ClassIDType classID = persistent.GetClassIDAtPath("level0", pathID);
        if (classID != HingeJoint2D::kClassID && classID != DistanceJoint2D::kClassID &&
            classID != SpringJoint2D::kClassID)
            continue;
        ++joints[classID];
        Object* joint = persistent.LoadObject(persistent.PathAndLocalIDToInstanceID("level0", pathID));
        if (classID == DistanceJoint2D::kClassID)
            rope = dynamic_cast<DistanceJoint2D*>(joint);
        if (classID == SpringJoint2D::kClassID)
            spring = dynamic_cast<SpringJoint2D*>(joint);
    }
    // Comparing whole maps catches a wrong count and a missing kind alike, since a class that was
    // not met has no entry.
    const std::map<ClassIDType, int> expected = {
        {HingeJoint2D::kClassID, 13}, {DistanceJoint2D::kClassID, 1}, {SpringJoint2D::kClassID, 1}};
    EXPECT_EQ(joints, expected);
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(rope->GetMaxDistanceOnly());
    EXPECT_FALSE(rope->GetAutoConfigureDistance());
    EXPECT_FALSE(rope->GetAutoConfigureConnectedAnchor());
    EXPECT_FLOAT_EQ(rope->GetDistance(), 1.5f);
    EXPECT_EQ(rope->GetConnectedAnchor(), SceneJointObjects::kLanternHook);
    ASSERT_NE(spring, nullptr);
    EXPECT_FLOAT_EQ(spring->GetFrequency(), 2.0f);
    EXPECT_FLOAT_EQ(spring->GetDampingRatio(), 0.1f);
}
} // namespace
