// The managed 2D physics API over a real 2D world: the queries' filled-in defaults, the unbounded cast folded
// back, swapped depth ranges and the default layer mask; no query input that is not finite reaches the world;
// the body members with their refusals; the collision record the module makes for a contact, and the records'
// choice of transform. The 3D calls are declared only and raise the missing method.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairRecord.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Passed as a cast distance it means unbounded, which is allowed; as a point, direction or radius
// it makes the query report nothing.
constexpr float kPhysicsInfinity = std::numeric_limits<float>::infinity();
const float kPhysicsNaN = std::numeric_limits<float>::quiet_NaN();

// Sets up a physics world with its own time and settings managers for each test, and helpers that
// make native objects and read managed results. Every game object made through Make is destroyed
// again in TearDown.
class Physics2DApi : public ObjectApiFixture
{
protected:
    // The base fixture comes first, as the world and managers are built on what it starts. The
    // world is published before any test creates a component.
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        m_World = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        SetIPhysics2D(m_World);
        // The world is reachable by two routes, the interface and the module state; both are set
        // here and both must be cleared before it is deleted.
        GetPhysics2DState()->manager = m_World;
        m_Time = Install<TimeManager>(kTimeManagerSlot);
        m_Settings = Install<Physics2DSettings>(kPhysics2DSettingsSlot);
    }
    // Undoes SetUp from the inside out: game objects, then managers, then the world, then the base
    // fixture.
    void TearDown() override
    {
        // Objects go first, while the world that holds their bodies and colliders still exists.
        for (Quarn::GameObject* go : m_Objects)
            DestroyGameObjectImmediate(go);
        // The slots are emptied before the managers are deleted, so that no lookup by slot can
        // return a deleted manager.
        SetManagerInSlot(kPhysics2DSettingsSlot, nullptr);
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        ::Object::DeleteObject(m_Settings);
        ::Object::DeleteObject(m_Time);
        // Both routes to the world are cut before its memory is released.
        GetPhysics2DState()->manager = nullptr;
        SetIPhysics2D(nullptr);
        // The memory label has to be the one the world was allocated with in SetUp.
        QuarnDelete(m_World, kMemPhysics2D);
        ObjectApiFixture::TearDown();
    }

    // Produces a manager of class T, resets it to its defaults and puts it in the slot. The
    // fixture keeps the returned pointer and deletes the manager in TearDown; emptying the slot
    // does not do that.
    template <class T> static T* Install(int32_t slot)
    {
        auto* manager = static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        manager->Reset();
        SetManagerInSlot(slot, manager);
        return manager;
    }

    /// A root game object at `position` with the native component, which it returns.
    template <class T> T* Make(const char* name, const Vector3f& position)
    {
        // Make builds the object in a fixed order: reset, name, activate, transform, position, and
        // only then the wanted component.
        auto* go = static_cast<Quarn::GameObject*>(
            ::Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        go->Activate();
        std::string error;
        EXPECT_NE(AddComponent(go, Quarn::Transform::kClassID, nullptr, &error), nullptr) << error;
        // The position is set before the component is added, so a body or collider starts out
        // there and needs no later move.
        static_cast<Quarn::Transform*>(go->FindTransform())->SetPosition(position);
        // Listed before the component is added, so TearDown destroys the object even if that step
        // fails.
        m_Objects.push_back(go);
        auto* component = static_cast<T*>(AddComponent(go, T::kClassID, nullptr, &error));
        EXPECT_NE(component, nullptr) << error;
        return component;
    }

    /// A falling body with a unit box at `position`.
    QE::Rigidbody2D* Body(const char* name, const Vector3f& position)
    {
        ::Rigidbody2D* body = Make<::Rigidbody2D>(name, position);
        // The box goes on the same game object as the body, so it moves with it. It is kept in
        // m_LastBox because the returned handle gives access only to the body.
        std::string error;
        m_LastBox = static_cast<BoxCollider2D*>(
            AddComponent(body->GetGameObjectPtr(), BoxCollider2D::kClassID, nullptr, &error));
        EXPECT_NE(m_LastBox, nullptr) << error;
        return Handle<QE::Rigidbody2D>(body);
    }

    // Copies the hit records out of a managed array into a vector. A null array and one of length
    // zero both come out empty, so an emptiness check accepts either.
    static std::vector<QE::RaycastHit2D> Hits(tollan::Array* array)
    {
        std::vector<QE::RaycastHit2D> hits;
        if (array == nullptr)
            return hits;
        for (int64_t i = 0; i < int64_t(tollan::GetArrayLength(array)); ++i)
            hits.push_back(*static_cast<QE::RaycastHit2D*>(tollan::GetArrayElementAddress(array, i)));
        return hits;
    }

    // Owned by the fixture from SetUp to TearDown; tests step it by hand with FixedUpdate, so
    // nothing moves between those calls.
    Physics2DManager* m_World = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    // Holds game objects, not components, so a test may destroy a component by itself and leave
    // its object to TearDown.
    std::vector<Quarn::GameObject*> m_Objects;
    /// The box of the last body made.
    BoxCollider2D* m_LastBox = nullptr;
};

// Shortens the vector arguments in the queries below.
QE::Vector2 V(float x, float y)
{
    return QE::Vector2{x, y};
}
} // namespace

// The boxes are one unit high, so the ground's top is at y = -2.5 and the lower box's top at y =
// -5.5. The expected distances below follow from these two edges.
TEST_F(Physics2DApi, QueriesFillInTheDefaultsAndFoldTheUnboundedCastBack)
{
    BoxCollider2D* ground = Make<BoxCollider2D>("Ground", {0, -3, 0});
    BoxCollider2D* lower = Make<BoxCollider2D>("Lower", {0, -6, 0});
    auto* groundHandle = Handle<QE::Collider2D>(ground);

    // Unbounded: the fraction is the distance along the unit direction, not a part of 100000.
    const QE::RaycastHit2D down = QE::Physics2D::Raycast(V(0, 0), V(0, -2));
    // Fatal, since the fields checked next mean something only for a hit.
    ASSERT_TRUE(QE::RaycastHit2D::op_Implicit(down));
    EXPECT_EQ(down.m_Collider, groundHandle);
    // The direction has length 2, yet the result is 2.5 and not 1.25: the direction is brought to
    // unit length before the cast.
    EXPECT_NEAR(down.m_Fraction, 2.5f, 1e-3f);
    EXPECT_NEAR(down.m_Distance, 2.5f, 1e-3f);
    // Nothing above: a zeroed record, false.
    const QE::RaycastHit2D up = QE::Physics2D::Raycast(V(0, 0), V(0, 1));
    EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(up));
    // A miss must leave no stale distance behind for scripts that read the record without testing
    // it first.
    EXPECT_EQ(up.m_Distance, 0.0f);

    // Through both, nearest first; a segment of no length finds nothing.
    const std::vector<QE::RaycastHit2D> line = Hits((QE::Physics2D::LinecastAll(V(0, 0), V(0, -10))).Get());
    // Fatal, because both elements are read by index next.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].m_Collider, groundHandle);
    EXPECT_EQ(line[1].m_Collider, Handle<QE::Collider2D>(lower));
    EXPECT_TRUE(Hits((QE::Physics2D::LinecastAll(V(0, 0), V(0, 0))).Get()).empty());
    // Four units down reach y = -4: past the ground's top at -2.5 but short of the lower box at
    // -5.5, so there is one hit.
    EXPECT_EQ(Hits((QE::Physics2D::RaycastAll(V(0, 0), V(0, -1), 4.0f, -1)).Get()).size(), 1u);

    // The circle reaches down to y = -2.6, just below the ground's top at -2.5. The next one ends
    // at y = -1.2 and touches nothing.
    EXPECT_EQ(QE::Physics2D::OverlapCircle(V(0, -2.4f), 0.2f, -1), groundHandle);
    EXPECT_EQ(QE::Physics2D::OverlapCircle(V(0, -1.0f), 0.2f, -1), nullptr);
    const QE::RaycastHit2D cast = QE::Physics2D::CircleCast(V(0, 0), 0.5f, V(0, -1), kPhysicsInfinity, -1);
    EXPECT_EQ(cast.m_Collider, groundHandle);
    // The circle's lower edge starts at y = -0.5, so its centre travels 2.0 before it touches the
    // top at -2.5. The tolerance is wider than for the ray because a swept shape stops less
    // exactly.
    EXPECT_NEAR(cast.m_Fraction, 2.0f, 0.02f);

    // Layer 2 is left out of the default mask but found with every layer.
    ground->GetGameObjectPtr()->SetLayer(2);
    // With the ground left out by its layer, the ray passes through it and reports the box below.
    // A mask of -1 has every bit set and brings the ground back.
    EXPECT_EQ(QE::Physics2D::Raycast(V(0, 0), V(0, -1)).m_Collider, Handle<QE::Collider2D>(lower));
    EXPECT_EQ(QE::Physics2D::Raycast(V(0, 0), V(0, -1), kPhysicsInfinity, -1).m_Collider, groundHandle);
}

// Depth is the z position of the game object, here 5. A range filters by it, whichever of its two
// ends is given first.
TEST_F(Physics2DApi, DepthRangesGivenTheWrongWayRoundAreSwapped)
{
    BoxCollider2D* deep = Make<BoxCollider2D>("Deep", {0, -3, 5});
    auto* deepHandle = Handle<QE::Collider2D>(deep);
    struct Case
    {
        // The range 10 to minus infinity is swapped to minus infinity to 10 and contains 5. The
        // range 10 to 6 becomes 6 to 10 and does not. The range 5 to 5 shows that both ends are
        // inclusive.
        float minDepth, maxDepth;
        bool found;
    } cases[] = {{4, 6, true}, {6, 4, true}, {10, -kPhysicsInfinity, true}, {6, 10, false}, {10, 6, false}, {5, 5, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.minDepth) + " to " + std::to_string(c.maxDepth));
        EXPECT_EQ(QE::Physics2D::Raycast(V(0, 0), V(0, -1), 10.0f, -1, c.minDepth, c.maxDepth).m_Collider,
                  c.found ? deepHandle : nullptr);
        // The circle cast must apply the same swap and limits as the ray.
        EXPECT_EQ(QE::Physics2D::CircleCast(V(0, 0), 0.25f, V(0, -1), 10.0f, -1, c.minDepth, c.maxDepth).m_Collider,
                  c.found ? deepHandle : nullptr);
    }
}

// One bad component is enough to empty a result, whether it is in the origin, the direction, a
// segment's end or a circle's centre.
TEST_F(Physics2DApi, AQueryWithAPointOrDirectionThatIsNotFiniteReportsNoHit)
{
    Make<BoxCollider2D>("Ground", {0, -3, 0});
    // Each sane query hits; each with one bad value must come back empty.
    const std::vector<QE::Vector2> bad = {V(kPhysicsNaN, 0), V(0, kPhysicsNaN), V(kPhysicsInfinity, 0), V(0, -kPhysicsInfinity)};
    // Proves that the finite query hits, so that the empty results in the loop come from the bad
    // value and not from the scene.
    ASSERT_TRUE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::Raycast(V(0, 0), V(0, -1))));
    for (const QE::Vector2& b : bad)
    {
        SCOPED_TRACE(std::to_string(b.x) + ", " + std::to_string(b.y));
        EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::Raycast(b, V(0, -1))));
        EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::Raycast(V(0, 0), b)));
        EXPECT_TRUE(Hits((QE::Physics2D::RaycastAll(b, V(0, -1), kPhysicsInfinity, -1)).Get()).empty());
        EXPECT_TRUE(Hits((QE::Physics2D::RaycastAll(V(0, 0), b, kPhysicsInfinity, -1)).Get()).empty());
        EXPECT_TRUE(Hits((QE::Physics2D::LinecastAll(b, V(0, -10))).Get()).empty());
        EXPECT_TRUE(Hits((QE::Physics2D::LinecastAll(V(0, 0), b)).Get()).empty());
        EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::CircleCast(b, 0.5f, V(0, -1), kPhysicsInfinity, -1)));
        EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::CircleCast(V(0, 0), 0.5f, b, kPhysicsInfinity, -1)));
        EXPECT_EQ(QE::Physics2D::OverlapCircle(b, 1.0f, -1), nullptr);
    }
    // The centre lies in the middle of the ground, where any ordinary radius would overlap it, so
    // only the NaN radius explains the null.
    EXPECT_EQ(QE::Physics2D::OverlapCircle(V(0, -3), kPhysicsNaN, -1), nullptr);
    // The infinite distance is valid here, as in the casts above; the infinite radius is what
    // makes the cast report nothing.
    EXPECT_FALSE(QE::RaycastHit2D::op_Implicit(QE::Physics2D::CircleCast(V(0, 0), kPhysicsInfinity, V(0, -1), kPhysicsInfinity, -1)));
}

// Compares AddForce without a mode to the internal call with ForceMode2D::Force, then checks that
// velocity and spin act on the body in the expected units.
TEST_F(Physics2DApi, BodyMembersMoveTheBodyAndTheShortForceIsModeZero)
{
    QE::Rigidbody2D* pushed = Body("Pushed", {0, 0, 0});
    // Ten units away from the first body, so the two boxes never touch and differ in nothing but
    // how the force is applied.
    QE::Rigidbody2D* called = Body("Called", {10, 0, 0});
    pushed->AddForce(V(50, 0));
    QE::Vector2 force = V(50, 0);
    QE::Rigidbody2D::INTERNAL_CALL_AddForce(called, &force, QE::ForceMode2D::Force);
    // A force shows in the velocity only after a step, so both bodies are read after the same one.
    m_World->FixedUpdate();
    EXPECT_SAME_FLOAT(pushed->get_velocity().x, called->get_velocity().x);
    EXPECT_SAME_FLOAT(pushed->get_velocity().y, called->get_velocity().y);
    // Rules out that the two velocities match only because neither force had any effect.
    EXPECT_GT(pushed->get_velocity().x, 0.0f);

    // A velocity set while falling moves the body by velocity times the fixed step.
    pushed->set_velocity(V(2, 0));
    auto* transform = static_cast<Quarn::Transform*>(
        static_cast<::Rigidbody2D*>(pushed->GetNativeObjectPtr())->GetGameObjectPtr()->FindTransform());
    const float before = transform->GetPosition().x;
    m_World->FixedUpdate();
    // One fixed step is 0.02 seconds, so a speed of 2 moves the body 2 * 0.02 = 0.04 along x.
    // Gravity acts on y alone and leaves this figure untouched.
    EXPECT_NEAR(transform->GetPosition().x - before, 0.04f, 1e-5f);

    pushed->set_angularVelocity(90.0f);
    EXPECT_NEAR(pushed->get_angularVelocity(), 90.0f, 1e-3f);
    const Vector3f centre = transform->GetPosition();
    // Angular velocity is in degrees per second: 90 is pi / 2 radians per second. A point one unit
    // to the right of the centre therefore moves upwards about 1.57 faster than the body, which is
    // why the body's own y velocity is subtracted below.
    const QE::Vector2 point = pushed->GetPointVelocity(V(centre.x + 1.0f, centre.y));
    EXPECT_NEAR(point.y - pushed->get_velocity().y, float(M_PI) / 2.0f, 0.05f);
    pushed->set_isKinematic(true);
    EXPECT_TRUE(pushed->get_isKinematic());
}

// Runs seven setters and force calls with NaN and both infinities. Each call must log one error
// and leave the body with finite velocities.
TEST_F(Physics2DApi, AVelocityForceOrTorqueThatIsNotFiniteIsRefusedWithAnErrorAndTheBodyKept)
{
    QE::Rigidbody2D* body = Body("Body", {0, 0, 0});
    body->set_velocity(V(1, 2));
    body->set_angularVelocity(30.0f);
    struct Case
    {
        const char* name;
        // Takes the bad value and puts it in one argument, with the others finite, so a refusal
        // can only come from that argument.
        std::function<void(float)> call;
    } cases[] = {
        {"velocity x", [&](float bad) { body->set_velocity(V(bad, 0)); }},
        {"velocity y", [&](float bad) { body->set_velocity(V(0, bad)); }},
        {"angular velocity", [&](float bad) { body->set_angularVelocity(bad); }},
        {"force", [&](float bad) { body->AddForce(V(bad, 0)); }},
        {"impulse", [&](float bad) {
             QE::Vector2 impulse = V(0, bad);
             QE::Rigidbody2D::INTERNAL_CALL_AddForce(body, &impulse, QE::ForceMode2D::Impulse);
         }},
        {"force at position", [&](float bad) { body->AddForceAtPosition(V(bad, 1), V(0, 0)); }},
        {"position of a force", [&](float bad) { body->AddForceAtPosition(V(1, 1), V(bad, 0)); }},
        {"torque", [&](float bad) { body->AddTorque(bad, QE::ForceMode2D::Impulse); }},
        {"short torque", [&](float bad) { body->AddTorqueOfForce(bad); }},
    };
    for (const Case& c : cases)
        for (float bad : {kPhysicsNaN, kPhysicsInfinity, -kPhysicsInfinity})
        {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(bad));
            // Cleared for each run, so the count of one below belongs to this call alone.
            ObjectTests::CapturedConsole().clear();
            c.call(bad);
            // The step matters for forces and torques: one that had been accepted would reach the
            // velocity only here.
            m_World->FixedUpdate();
            EXPECT_EQ(ObjectTests::CountCaptured("that is not finite is ignored"), 1);
            EXPECT_TRUE(std::isfinite(body->get_velocity().x) && std::isfinite(body->get_velocity().y));
            EXPECT_TRUE(std::isfinite(body->get_angularVelocity()));
            // The step has let gravity change the velocity, so the starting values are set again
            // and each run begins from the same state.
            body->set_velocity(V(1, 2));
            body->set_angularVelocity(30.0f);
        }
}

// Fills a contact record by hand and converts it once for each side. The receiver is told about
// the other party, and the vectors are turned to suit the side that receives them.
TEST_F(Physics2DApi, TheModuleHandsAContactToScriptsAsACollisionRecordOfTheOtherParty)
{
    QE::Rigidbody2D* falling = Body("Falling", {0, 0, 0});
    BoxCollider2D* fallingBox = m_LastBox;
    BoxCollider2D* ground = Make<BoxCollider2D>("Ground", {0, -1, 0});
    auto* fallingNative = static_cast<::Rigidbody2D*>(falling->GetNativeObjectPtr());
    ContactPairRecord record;
    record.rigidbodyA = fallingNative;
    record.colliderA = fallingBox;
    // No body is set for side B, so the record made for side A must report a null rigidbody.
    record.colliderB = ground;
    record.pointCount = 2;
    record.points[0][0] = -0.5f;
    record.points[1][0] = 0.5f;
    // The normal and the relative velocity are stored for one side; a flipped record hands them
    // out negated, so -1 becomes 1 and 3 becomes -3.
    record.normal[1] = -1.0f;
    record.relativeVelocity[1] = 3.0f;
    record.enabled = 1;
    // Selects the receiver: 1 makes the record for side A, 0 for side B.
    record.flipped = 1;

    // Side A receives it: the other party is the ground, which has no body.
    auto* collision = static_cast<QE::Collision2D*>(m_World->ConvertContactToCollision2D(&record));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->get_collider(), Handle<QE::Collider2D>(ground));
    EXPECT_EQ(collision->get_rigidbody(), nullptr);
    // With no body on the other side, the game object is taken from the collider.
    EXPECT_EQ(collision->get_gameObject(), Handle<QE::GameObject>(ground->GetGameObjectPtr()));
    EXPECT_TRUE(collision->get_enabled());
    EXPECT_EQ(collision->get_relativeVelocity().y, -3.0f);
    tollan::Array* contacts = collision->get_contacts().Get();
    // The array is as long as pointCount. Fatal on failure, since element 1 is read next.
    ASSERT_EQ(tollan::GetArrayLength(contacts), 2u);
    auto* second = static_cast<QE::ContactPoint2D*>(tollan::GetArrayElementAddress(contacts, 1));
    EXPECT_EQ(second->get_point().x, 0.5f);
    EXPECT_EQ(second->get_normal().y, 1.0f);
    // Seen from side A, the contact's other collider is A's own box, while the record's collider
    // is the ground.
    EXPECT_EQ(second->get_otherCollider(), Handle<QE::Collider2D>(record.colliderA));

    // Side B receives the falling body: its transform is the body's.
    record.flipped = 0;
    auto* other = static_cast<QE::Collision2D*>(m_World->ConvertContactToCollision2D(&record));
    ASSERT_NE(other, nullptr);
    // The handle must be the very object that Body returned, not a second wrapper around the same
    // native body.
    EXPECT_EQ(other->get_rigidbody(), falling);
    EXPECT_EQ(other->get_transform(), Handle<QE::Transform>(fallingNative->GetGameObjectPtr()->FindTransform()));
}

namespace
{
// The lookup below is a plain function pointer and cannot capture anything, so the source it
// forwards to is kept here. It has to be set before that lookup is used.
const ScriptingClassSource* gFullSource = nullptr;

/// The classes of the full source but for the collision record, as a runtime whose image lacks it.
ScriptingClassPtr FindAllButCollision2D(const char* nameSpace, const char* name)
{
    return std::string(name) == "Collision2D" ? nullptr : gFullSource->findClass(nameSpace, name);
}
} // namespace

// The module holds on to the collision class between contacts. The test swaps the class source and
// repeats the core lookup to show that the held class follows each lookup, both when the class
// disappears and when it returns.
TEST_F(Physics2DApi, TheCollisionClassIsLookedUpAgainWhenTheScriptingClassesAre)
{
    BoxCollider2D* a = Make<BoxCollider2D>("A", {0, 0, 0});
    BoxCollider2D* b = Make<BoxCollider2D>("B", {5, 0, 0});
    ContactPairRecord record;
    record.colliderA = a;
    record.colliderB = b;
    // The first conversion must succeed, so that the class is already held when the source
    // changes.
    ASSERT_NE(m_World->ConvertContactToCollision2D(&record), nullptr);

    // The runtime restarts with an image that lacks the class: the classes are looked up anew.
    gFullSource = GetScriptingClassSource();
    // Only the class lookup by name is replaced. The struct is local, so the full source must be
    // put back before the test ends.
    const ScriptingClassSource lacking = {&FindAllButCollision2D, gFullSource->classForClassID, gFullSource->assemblyImage};
    SetScriptingClassSource(&lacking);
    ObjectTests::CapturedConsole().clear();
    // The new lookup is what drops the class held so far; its messages are captured because the
    // console was cleared just before.
    LookUpCoreScriptingClasses(m_Manager->GetCoreScriptingClasses());
    EXPECT_EQ(m_World->ConvertContactToCollision2D(&record), nullptr) << "no handle of the earlier runtime is kept";
    EXPECT_EQ(ObjectTests::CountCaptured("Collision2D"), 1) << "the missing class is logged once";

    SetScriptingClassSource(gFullSource);
    // Restoring the source is followed by another lookup, which leaves the core classes complete
    // for the conversion below and for the teardown.
    LookUpCoreScriptingClasses(m_Manager->GetCoreScriptingClasses());
    EXPECT_NE(m_World->ConvertContactToCollision2D(&record), nullptr);
}

// A collision record takes its transform from the body if that is alive, otherwise from the
// collider, and raises if it has neither.
TEST_F(Physics2DApi, CollisionRecordsChooseALiveBodyElseTheColliderAndRaiseForNeither)
{
    QE::Rigidbody2D* body = Body("Body", {0, 0, 0});
    BoxCollider2D* shape = Make<BoxCollider2D>("Shape", {5, 0, 0});
    auto* bodyNative = static_cast<::Rigidbody2D*>(body->GetNativeObjectPtr());
    // Both transforms are fetched up front, because the native body pointer must not be used once
    // the body has been destroyed.
    QE::Transform* bodyTransform = Handle<QE::Transform>(bodyNative->GetGameObjectPtr()->FindTransform());
    QE::Transform* shapeTransform = Handle<QE::Transform>(shape->GetGameObjectPtr()->FindTransform());

    // Made without the module, so the fields can be combined freely, such as a body and a collider
    // that sit on different objects.
    auto* record = static_cast<QE::Collision2D*>(tollan::NewObject(QE::Collision2D::ManagedClass()));
    record->m_Rigidbody = body;
    record->m_Collider = Handle<QE::Collider2D>(shape);
    EXPECT_EQ(record->get_transform(), bodyTransform);
    // A body that was destroyed counts as absent.
    DestroyObjectWithChecks(bodyNative, false);
    // The record's body field still holds the handle here, so the choice depends on whether the
    // native body lives and not on the reference being null.
    EXPECT_EQ(record->get_transform(), shapeTransform);
    EXPECT_EQ(record->get_gameObject(), Handle<QE::GameObject>(shape->GetGameObjectPtr()));
    // Neither: the runtime's own null reference, not the engine's empty one.
    record->m_Collider = nullptr;
    EXPECT_EQ(RaisedClass([&] { record->get_transform(); }), "System.NullReferenceException");
    // Only the message is checked here: it must not be the bare class name with an empty text
    // after it.
    EXPECT_NE(RaisedText([&] { record->get_gameObject(); }), "NullReferenceException: ");

    auto* hit = static_cast<QE::CharacterControllerHit*>(tollan::NewObject(QE::CharacterControllerHit::ManagedClass()));
    // With nothing filled in, reading the transform or the body raises, while the push flag below
    // can still be set and read.
    EXPECT_EQ(RaisedClass([&] { hit->get_transform(); }), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass([&] { hit->get_rigidbody(); }), "System.NullReferenceException");
    hit->set_push(true);
    EXPECT_TRUE(hit->get_push());

    auto* collision = static_cast<QE::Collision*>(tollan::NewObject(QE::Collision::ManagedClass()));
    // This getter returns the empty reference as it is; the transform, which has to go through it,
    // raises.
    EXPECT_EQ(collision->get_other(), nullptr);
    EXPECT_EQ(RaisedClass([&] { collision->get_transform(); }), "System.NullReferenceException");
}

// The 3D calls can be named and called, but each must raise in a way scripts can catch, not return
// a made-up miss.
TEST_F(Physics2DApi, TheThreeDimensionalCallsAreDeclaredAndRaiseTheMissingMethod)
{
    QE::RaycastHit hit{};
    const QE::Vector3 origin{0, 0, 0}, down{0, -1, 0};
    const char* missing = "System.MissingMethodException";
    EXPECT_EQ(RaisedClass([&] { QE::Physics::Raycast(origin, down, &hit, kPhysicsInfinity, -5); }), missing);
    EXPECT_EQ(RaisedClass([&] { QE::Physics::RaycastAllRay(QE::Ray{origin, down}, kPhysicsInfinity, -5); }), missing);
    EXPECT_EQ(RaisedClass([&] { QE::Physics::SphereCast(origin, 1.0f, down, &hit, kPhysicsInfinity, -5); }), missing);
    // The layer mask conversions do work and must keep negative values: -5 has every bit set
    // except bit 2, so it stands for all layers but layer 2.
    EXPECT_EQ(QE::LayerMask::ToInt(QE::LayerMask::FromInt(-5)), -5);
}
