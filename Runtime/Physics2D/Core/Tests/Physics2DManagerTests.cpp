// The 2D world and its fixed step: the world's set-up and rebuild, the step count, the write-back of poses
// (parent first, tilt and z kept, non-finite poses reset), interpolation and the contact filter.
#include <limits>

#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
using ManagerTest = Physics2DFixture;

Quaternionf AxisAngle(const Vector3f& axis, float radians)
{
    const float s = std::sin(0.5f * radians);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(0.5f * radians)};
}

TEST_F(ManagerTest, TheWorldStartsWithGravityAndAGroundBodyAndIsRebuiltOnlyWhenEmpty)
{
    ASSERT_NE(GetPhysics2DWorld(), nullptr);
    EXPECT_EQ(GetPhysics2DManager(), m_Manager);
    EXPECT_FLOAT_EQ(World().GetGravity().y, -9.81f);
    b2Body* ground = GetPhysics2DGroundBody();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->GetType(), b2_staticBody);
    EXPECT_EQ(World().GetBodyCount(), 1);

    m_Settings->SetGravity({0.0f, -3.0f});
    // A static collider survives the scene change: the world and its gravity stay.
    GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
    b2World* before = GetPhysics2DWorld();
    GetPhysics2DState()->RecreateWorldIfEmpty();
    EXPECT_EQ(GetPhysics2DWorld(), before);

    DestroyObjectWithChecks(floor, false);
    World().SetGravity(b2Vec2(0.0f, 0.0f));
    GetPhysics2DState()->RecreateWorldIfEmpty();
    EXPECT_FLOAT_EQ(World().GetGravity().y, -3.0f) << "an empty world is rebuilt with the settings' gravity";
}

TEST_F(ManagerTest, EveryFixedUpdateStepsTheWorldOnce)
{
    GameObject* box = Make("box", {0, 10, 0}, "Rigidbody2D", "BoxCollider2D");
    Step(3);
    EXPECT_EQ(m_Manager->GetStepCount(), 3u);
    EXPECT_LT(TransformOf(box)->GetPosition().y, 10.0f) << "the body fell and its pose was written back";
}

TEST_F(ManagerTest, ABodyWhosePoseBecomesNaNIsBackAtTheOriginAtTheNextWriteBack)
{
    GameObject* box = Make("box", {3, 4, 5}, "Rigidbody2D", "BoxCollider2D");
    b2Body* body = Get<Rigidbody2D>(box)->GetBody();
    ASSERT_NE(body, nullptr);
    // The library's own integration can run away; the manager finds it at the write-back.
    body->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    Step();
    EXPECT_EQ(body->GetPosition().x, 0.0f);
    EXPECT_EQ(body->GetPosition().y, 0.0f);
    EXPECT_EQ(body->GetAngle(), 0.0f);
    const Vector3f position = TransformOf(box)->GetPosition();
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_EQ(position.z, 5.0f) << "2D physics never changes z";
}

TEST_F(ManagerTest, AWriteBackKeepsTheTiltAboutXAndTheZ)
{
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* box = Make("box", {1, 2, 7}, "Rigidbody2D", "BoxCollider2D");
    const Quaternionf tilt = AxisAngle({1, 0, 0}, 0.5f);
    TransformOf(box)->SetRotation(tilt);
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetAngularVelocity(90.0f);
    Step(5);
    const Quaternionf q = TransformOf(box)->GetRotation();
    // Undoing the turn about world z leaves the tilt.
    const float angle = rigidbody->GetBody()->GetAngle();
    const Quaternionf untilted = AxisAngle({0, 0, 1}, -angle) * q;
    EXPECT_NEAR(std::fabs(Dot(untilted, tilt)), 1.0f, 1e-4f);
    EXPECT_GT(std::fabs(angle), 0.1f);
    EXPECT_FLOAT_EQ(TransformOf(box)->GetPosition().z, 7.0f);
}

TEST_F(ManagerTest, AnInterpolatedBodyShowsItsStartPoseAtRatioZeroAndItsEndPoseAtOne)
{
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetInterpolation(Rigidbody2D::kInterpolate);
    rigidbody->SetVelocity({10.0f, 0.0f});
    Step(3); // the list is rebuilt at the first step; start poses exist from the next
    const float start = rigidbody->m_StartPose.position.x;
    const float end = rigidbody->m_EndPose.position.x;
    ASSERT_LT(start, end);
    // After a day of play the two times still give the fraction of a step between them.
    constexpr double kDay = 86400.0;
    struct
    {
        double fixedTime;
        double elapsed;
        float expected;
    } cases[] = {{1.0, 0.0, start},
                 {1.0, -0.01, start},
                 {1.0, 0.02, end},
                 {1.0, 0.05, end},
                 {1.0, 0.01, 0.5f * (start + end)},
                 {kDay + 0.0137, 0.005, 0.75f * start + 0.25f * end},
                 {kDay + 0.0137, 0.015, 0.25f * start + 0.75f * end}};
    for (const auto& c : cases)
    {
        m_Time->SetFixedTime(c.fixedTime);
        m_Time->SetFrameTime(c.fixedTime + c.elapsed);
        m_Manager->DynamicUpdate();
        EXPECT_NEAR(TransformOf(box)->GetPosition().x, c.expected, 1e-4f) << c.fixedTime << " + " << c.elapsed;
    }
    EXPECT_NEAR(rigidbody->GetBody()->GetPosition().x, end, 1e-5f) << "interpolation never moves the body";
}

TEST_F(ManagerTest, AKinematicChildFollowsItsWrittenParentWithItsBody)
{
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* parent = Make("parent", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    GameObject* child = Make("child", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<Rigidbody2D>(child)->SetIsKinematic(true);
    TransformOf(child)->SetParent(TransformOf(parent));
    TransformOf(child)->SetLocalPosition({1, 0, 0});
    Get<Rigidbody2D>(parent)->SetVelocity({5.0f, 0.0f});
    Step(2);
    // The kinematic child follows the written parent: its body is teleported with it.
    EXPECT_NEAR(TransformOf(child)->GetPosition().x, TransformOf(parent)->GetPosition().x + 1.0f, 1e-4f);
    EXPECT_NEAR(Get<Rigidbody2D>(child)->GetBody()->GetPosition().x, TransformOf(child)->GetPosition().x, 1e-4f);
}

TEST_F(ManagerTest, DeepBodiesShareTheLastDepthListInJoiningOrderAndParentsAreWrittenFirst)
{
    // A chain of 70 moving bodies, each the child of the one before: depths 0 to 69.
    m_Settings->SetGravity({0.0f, 0.0f});
    constexpr int kChain = 70;
    std::vector<GameObject*> chain;
    for (int depth = 0; depth < kChain; ++depth)
    {
        GameObject* go = Make("link", {float(depth), 0, 0}, "Rigidbody2D");
        if (depth > 0)
            TransformOf(go)->SetParent(TransformOf(chain.back()));
        chain.push_back(go);
    }
    for (int depth = 0; depth < kChain; ++depth)
        Get<Rigidbody2D>(chain[size_t(depth)])->SetVelocity({float(depth + 1), 0.5f * float(depth)});
    // Depths 63 to 69 share the last list, in the order they joined it, and nothing follows them there.
    const BodyListNode<Rigidbody2D>* node = &Get<Rigidbody2D>(chain[63])->GetDepthNode();
    for (int depth = 64; depth < kChain; ++depth)
    {
        node = node->GetNext();
        ASSERT_EQ(node->GetOwner(), Get<Rigidbody2D>(chain[size_t(depth)])) << depth;
    }
    EXPECT_EQ(node->GetNext()->GetOwner(), nullptr) << "the list's head";

    // Every awake child is written after its parent, so each one's world pose is its body's (a parent written
    // later would carry the child's transform off its body).
    Step(2);
    for (int depth = 0; depth < kChain; ++depth)
    {
        const b2Vec2 body = Get<Rigidbody2D>(chain[size_t(depth)])->GetBody()->GetPosition();
        const Vector3f shown = TransformOf(chain[size_t(depth)])->GetPosition();
        ASSERT_NEAR(shown.x, body.x, 1e-3f) << depth;
        ASSERT_NEAR(shown.y, body.y, 1e-3f) << depth;
    }
    EXPECT_GT(TransformOf(chain.back())->GetPosition().x, 69.0f + 1.0f) << "the deepest body moved";
}

bool AnyTouching()
{
    for (b2Contact* c = GetPhysics2DWorld()->GetContactList(); c != nullptr; c = c->GetNext())
        if (c->IsTouching())
            return true;
    return false;
}

TEST_F(ManagerTest, KinematicPairsAndLayersThatIgnoreEachOtherNeverTouch)
{
    GameObject* ground = Make("ground", {0, -0.5f, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(ground)->SetSize({20, 1});
    GameObject* a = Make("a", {0, 0.2f, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<Rigidbody2D>(a)->SetIsKinematic(true);
    GameObject* b = Make("b", {0.2f, 0.2f, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<Rigidbody2D>(b)->SetIsKinematic(true);
    Step(2);
    EXPECT_FALSE(AnyTouching()) << "kinematic and static bodies never touch";

    GameObject* c = Make("c", {5, 0.2f, 0}, "Rigidbody2D", "BoxCollider2D");
    c->SetLayer(4);
    ground->SetLayer(5);
    a->SetLayer(6);
    b->SetLayer(6);
    m_Settings->SetIgnoreLayerCollision(4, 5, true);
    Get<BoxCollider2D>(c)->SetSize({0.9f, 0.9f}); // rebuilt after the layer change
    Step(30);
    EXPECT_FALSE(AnyTouching()) << "the dynamic box's layer ignores the ground's";
    EXPECT_LT(TransformOf(c)->GetPosition().y, 0.0f) << "so it falls through";
}
} // namespace
} // namespace Physics2DTests
