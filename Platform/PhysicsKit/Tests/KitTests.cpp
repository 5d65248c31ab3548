// The kit's start and stop, the step through the dispatcher with its completion task, free fall, the
// filter function asked once per pair, touch reports for contacts and triggers, sleep, kinematic targets, and
// the mass and resting heights of boxes and capsules.
#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "Platform/PhysicsKit/MassExtensions.h"
#include "Platform/PhysicsKit/Tests/KitFixture.h"

using namespace PhysicsKit;

namespace
{
// Works without the fixture, because it checks the time before a foundation exists and after the
// last one is released.
TEST(PhysicsKitStart, RefusesWrongVersionsSecondFoundationsAndTheTestSwitch)
{
    KitTest::CountingAllocator allocator;
    KitTest::RecordingErrors errors;
    // The refusal must reach the callback passed in, although no foundation exists yet to hold it.
    EXPECT_EQ(CreateFoundation(0x03020000, allocator, errors), nullptr);
    EXPECT_FALSE(errors.messages.empty());

    // The switch stays on until it is cleared, so it is turned off before the creation that has to
    // succeed.
    SetFoundationFailsForTesting(true);
    EXPECT_EQ(CreateFoundation(KitVersion, allocator, errors), nullptr);
    SetFoundationFailsForTesting(false);

    Foundation* foundation = CreateFoundation(KitVersion, allocator, errors);
    ASSERT_NE(foundation, nullptr);
    // A second foundation is refused while the first lives, and the first stays usable: the
    // physics below is created on it.
    EXPECT_EQ(CreateFoundation(KitVersion, allocator, errors), nullptr);
    EXPECT_EQ(CreatePhysics(KitVersion + 1, foundation, {}), nullptr);
    EXPECT_EQ(CreatePhysics(KitVersion, nullptr, {}), nullptr);

    Physics* physics = CreatePhysics(KitVersion, foundation, {});
    ASSERT_NE(physics, nullptr);
    EXPECT_TRUE(InitExtensions(physics));
    SceneDesc desc;
    Scene* scene = physics->CreateScene(desc);
    ASSERT_NE(scene, nullptr);
    auto* body = physics->CreateRigidDynamic({});
    // The test keeps no pointer to the shape or the material and releases neither them nor the
    // body and scene. The live count below therefore shows that ReleasePhysics frees what it
    // created.
    body->AttachShape(*physics->CreateBoxShape({1, 1, 1}, *physics->CreateMaterial(0.5f, 0.5f, 0), ShapeFlag::Simulation));
    scene->AddActor(*body);
    // The solver's memory comes through the foundation's allocator, and all of it goes back.
    EXPECT_GT(allocator.total.load(), 0);
    // The extensions close before the physics they were given, and the physics before its
    // foundation. The live count is read between the last two, so a block held until the
    // foundation's release would fail the test.
    CloseExtensions();
    ReleasePhysics(physics);
    EXPECT_EQ(allocator.live.load(), 0);
    ReleaseFoundation(foundation);
    EXPECT_EQ(GetFoundation(), nullptr);
}

using PhysicsKitScene = KitTest::Kit;

TEST_F(PhysicsKitScene, RefusesNonFiniteInput)
{
    const float nan = std::nanf("");
    EXPECT_EQ(physics->CreateRigidDynamic({{}, {nan, 0, 0}}), nullptr);
    // These numbers are finite, but the quaternion has length 2 and so is no rotation.
    EXPECT_EQ(physics->CreateRigidStatic({{0, 0, 0, 2}, {}}), nullptr);
    EXPECT_EQ(physics->CreateBoxShape({INFINITY, 1, 1}, *material, ShapeFlag::Simulation), nullptr);
    // A zero half extent is finite too, yet the box would have no volume.
    EXPECT_EQ(physics->CreateBoxShape({0, 1, 1}, *material, ShapeFlag::Simulation), nullptr);
    EXPECT_EQ(physics->CreateMaterial(nan, 0, 0), nullptr);
    SceneDesc desc;
    desc.gravity = {0, nan, 0};
    EXPECT_EQ(physics->CreateScene(desc), nullptr);
    auto* body = physics->CreateRigidDynamic({});
    // Setters return nothing, so a refused value shows only in what stays: the mass of 1 and the
    // damping of 0 that a new body has.
    body->SetMass(nan);
    body->SetLinearDamping(nan);
    EXPECT_EQ(body->GetMass(), 1);
    EXPECT_EQ(body->GetLinearDamping(), 0);
    // Eight bad calls were made above; the test asks for at least five messages, not for one each.
    EXPECT_GE(errors.messages.size(), 5u);
}

// The step updates the velocity first and moves the body with the new velocity. After n steps the
// speed is g·dt·n and the drop g·dt²·n(n+1)/2: 0.0039 after one step and 1.825 after thirty. The
// continuous g·t²/2 would give 1.766 there, far outside the tolerance.
TEST_F(PhysicsKitScene, FreeFallFollowsTheSemiImplicitStep)
{
    Scene& scene = MakeScene();
    RigidDynamic& body = Box(scene, {0, 10, 0});
    const float dt = 0.02f;
    for (int n = 1; n <= 30; ++n)
    {
        Step(scene, 1, dt);
        EXPECT_NEAR(body.GetGlobalPose().p.y, 10 - 9.81f * dt * dt * n * (n + 1) / 2, 1e-4f) << "step " << n;
    }
    EXPECT_NEAR(body.GetLinearVelocity().y, -9.81f * dt * 30, 1e-4f);
}

TEST_F(PhysicsKitScene, StepRunsOnTheDispatcherAndReportsOnlyInFetchResults)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded ? "one worker" : "no worker");
        // The fixture's recorder outlives both rounds, so the first round's reports are cleared
        // here.
        events = {};
        // Declared before the scene is made and destroyed at the end of the round, after
        // ReleaseScene, so the scene never holds a dispatcher that is gone.
        KitTest::WorkerDispatcher dispatcher(threaded);
        auto notify = [](uint32_t, FilterData, uint32_t, FilterData, uint32_t& flags, const void*, uint32_t) -> uint32_t {
            flags = PairFlag::ContactDefault | PairFlag::NotifyTouchFound;
            return FilterFlag::Default;
        };
        Scene& scene = MakeScene(notify, &dispatcher);
        Ground(scene);
        Box(scene, {0, 0.5f, 0});
        struct Completion final : Task
        {
            void Run() override { ++runs; }
            const char* GetName() const override { return "completion"; }
            // Atomic because Run happens on the worker while the test reads the count on its own
            // thread.
            std::atomic<int> runs{0};
        } completion;
        ASSERT_TRUE(scene.Simulate(0.02f, &completion));
        // Refused with no worker as well: there the work is already done inside the first
        // Simulate, but the step stays pending until FetchResults.
        EXPECT_FALSE(scene.Simulate(0.02f)) << "a second step while one runs";
        // Polls without fetching. Once the answer is true the completion must have run, as its
        // count is read straight afterwards.
        while (!scene.CheckResults())
            std::this_thread::yield();
        EXPECT_EQ(completion.runs.load(), 1);
        EXPECT_TRUE(events.contacts.empty()) << "nothing is reported before the results are fetched";
        ASSERT_TRUE(scene.FetchResults(true));
        // One submission covers the step: the completion does not pass through SubmitTask, and the
        // refused Simulate submitted nothing.
        EXPECT_EQ(dispatcher.submitted.load(), 1);
        ASSERT_EQ(events.contacts.size(), 1u);
        EXPECT_EQ(events.contacts[0].events, PairFlag::NotifyTouchFound);
        // Even when a worker ran the step, the callbacks must come on the thread that called
        // FetchResults.
        for (std::thread::id id : events.threads)
            EXPECT_EQ(id, std::this_thread::get_id());
        // Ends this round's scene while its dispatcher still exists.
        physics->ReleaseScene(&scene);
    }
}

TEST_F(PhysicsKitScene, ContactsAreFilteredOncePerPairAndReportFoundPersistsAndLost)
{
    // Static, so the filter can count without capturing anything. It is set to zero separately
    // because a static's initializer runs once per process, not once per run of the test.
    static int calls;
    calls = 0;
    auto shader = [](uint32_t, FilterData, uint32_t, FilterData, uint32_t& flags, const void*, uint32_t) -> uint32_t {
        ++calls;
        flags = PairFlag::ContactDefault | PairFlag::NotifyTouchFound | PairFlag::NotifyTouchPersists |
                PairFlag::NotifyTouchLost | PairFlag::NotifyContactPoints;
        return FilterFlag::Default;
    };
    Scene& scene = MakeScene(shader);
    Ground(scene);
    RigidDynamic& body = Box(scene, {0, 0.5f, 0});
    Step(scene, 10);
    // The answer for a pair is kept while the pair lasts; ten steps of touching ask the filter
    // once.
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(body.GetGlobalPose().p.y, 0.5f, 0.02f) << "the box rests on the ground";
    // One report per step: a found in the first, then nine persists.
    ASSERT_EQ(events.contacts.size(), 10u);
    EXPECT_EQ(events.contacts[0].events, PairFlag::NotifyTouchFound);
    for (size_t i = 1; i < events.contacts.size(); ++i)
        EXPECT_EQ(events.contacts[i].events, PairFlag::NotifyTouchPersists);
    const ContactPair& last = events.contacts.back();
    ASSERT_FALSE(last.points.empty());
    float impulse = 0;
    for (const ContactPoint& point : last.points)
    {
        impulse += point.impulse;
        // The sign of the normal depends on which shape comes first in the pair, which this test
        // leaves open.
        EXPECT_NEAR(std::fabs(point.normal.y), 1, 1e-4f);
    }
    // A mass of 1 under gravity for one step needs 9.81 × 0.02 = 0.196, summed over the contact
    // points. The tolerance is about a tenth of that.
    EXPECT_NEAR(impulse, 9.81f * 0.02f, 0.02f) << "the ground carries the box's weight";

    events.contacts.clear();
    // Released while still touching, so the loss is reported by the next step, when the actor is
    // gone. `body` must not be used after this line.
    body.Release();
    Step(scene, 1);
    ASSERT_EQ(events.contacts.size(), 1u);
    const ContactPair& lost = events.contacts[0];
    EXPECT_EQ(lost.events, PairFlag::NotifyTouchLost);
    // Either side may be the deleted one, as the order within the pair is not fixed here.
    EXPECT_NE(lost.headerFlags & (PairHeaderReport::DeletedActor0 | PairHeaderReport::DeletedActor1), 0u);
    EXPECT_NE(lost.flags & (PairReport::DeletedShape0 | PairReport::DeletedShape1), 0u);
}

TEST_F(PhysicsKitScene, SuppressedPairsAndTriggersDoNotResolve)
{
    struct Case
    {
        const char* name;
        uint32_t groundFlags;
        FilterShader shader;
        size_t contacts, triggers;
    };
    // Asks for touch reports as well, so that zero contacts proves that Suppress overrides the
    // pair flags.
    auto suppress = [](uint32_t, FilterData, uint32_t, FilterData, uint32_t& flags, const void*, uint32_t) -> uint32_t {
        flags = PairFlag::ContactDefault | PairFlag::NotifyTouchFound;
        return FilterFlag::Suppress;
    };
    // The trigger case expects two reports, one as the box enters the ground and one as it leaves.
    // The default filter serves there, so the shape's flag alone makes the pair a trigger.
    const Case cases[] = {
        {"suppressed", ShapeFlag::Simulation, suppress, 0, 0},
        {"trigger", ShapeFlag::Trigger, DefaultFilterShader, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        events = {};
        Scene& scene = MakeScene(c.shader);
        RigidStatic& ground = Ground(scene, c.groundFlags);
        RigidDynamic& body = Box(scene, {0, 1, 0});
        // 60 steps are 1.2 s, a free drop of about 7.2 from y = 1 to about -6.2. The box has left
        // the ground, whose bottom is at -1, once its centre is below -1.5, so the second trigger
        // report falls within the run.
        Step(scene, 60);
        EXPECT_LT(body.GetGlobalPose().p.y, -2) << "the box falls through";
        EXPECT_EQ(events.contacts.size(), c.contacts);
        ASSERT_EQ(events.triggers.size(), c.triggers);
        // The suppressed case has no reports to index.
        if (c.triggers)
        {
            EXPECT_EQ(events.triggers[0].status, PairFlag::NotifyTouchFound);
            EXPECT_EQ(events.triggers[0].triggerActor, &ground);
            EXPECT_EQ(events.triggers[0].otherActor, &body);
            EXPECT_EQ(events.triggers[1].status, PairFlag::NotifyTouchLost);
        }
        // Each case gets a scene of its own, so the first box and ground cannot meet the second.
        physics->ReleaseScene(&scene);
    }
}

TEST_F(PhysicsKitScene, RestingBodySleepsAfterTheWakeCounterAndWakesOnVelocity)
{
    Scene& scene = MakeScene();
    Ground(scene);
    RigidDynamic& body = Box(scene, {0, 0.5f, 0});
    // Ten steps are 0.2 s, half of the time needed at rest.
    Step(scene, 10);
    EXPECT_FALSE(body.IsSleeping()) << "not before 0.4 s at rest";
    // With these the body has rested for 1 s, well past 0.4 s.
    Step(scene, 40);
    ASSERT_TRUE(body.IsSleeping());
    Pose resting = body.GetGlobalPose();
    Step(scene, 10);
    // Compared exactly: a sleeping body is not moved at all, not even by solver noise.
    EXPECT_EQ(body.GetGlobalPose().p.y, resting.p.y);
    // Setting a velocity has to wake the body by itself. Five steps at 5 upwards, less gravity,
    // lift it by about 0.44, so the bound of 0.1 leaves room.
    body.SetLinearVelocity({0, 5, 0});
    EXPECT_FALSE(body.IsSleeping());
    Step(scene, 5);
    EXPECT_GT(body.GetGlobalPose().p.y, resting.p.y + 0.1f);
}

TEST_F(PhysicsKitScene, KinematicBodyReachesItsTargetInOneStepAndPushesOthers)
{
    Scene& scene = MakeScene();
    RigidDynamic& pusher = Box(scene, {-2, 0.5f, 0});
    // Set after Box has added the body to the scene, so the change must also work on an actor
    // already there.
    pusher.SetRigidBodyFlags(BodyFlag::Kinematic);
    Ground(scene);
    RigidDynamic& box = Box(scene, {0, 0.5f, 0});
    // A body without the kinematic flag refuses a target.
    EXPECT_FALSE(box.SetKinematicTarget({}));
    for (int i = 1; i <= 25; ++i)
    {
        // Targets are absolute poses, given anew before each step: 0.04 in 0.02 s is a speed of 2.
        // The 25 steps carry the centre from -2 to -1, where the pusher's right face reaches the
        // box's left face at -0.5.
        ASSERT_TRUE(pusher.SetKinematicTarget({{}, {-2 + 0.04f * i, 0.5f, 0}}));
        Step(scene, 1);
        EXPECT_NEAR(pusher.GetGlobalPose().p.x, -2 + 0.04f * i, 1e-5f);
        EXPECT_NEAR(pusher.GetGlobalPose().p.y, 0.5f, 1e-5f) << "gravity does not move it";
    }
    EXPECT_GT(box.GetGlobalPose().p.x, 0.01f);
}

TEST_F(PhysicsKitScene, MassFromShapesAtUniformDensity)
{
    auto* body = physics->CreateRigidDynamic({});
    Shape* a = physics->CreateBoxShape({0.5f, 0.5f, 0.5f}, *material, ShapeFlag::Simulation);
    Shape* b = physics->CreateBoxShape({0.5f, 0.5f, 0.5f}, *material, ShapeFlag::Simulation);
    // Its volume of 1000 would add 2000 to the mass if triggers counted, so a mistake could not
    // hide in the tolerance.
    Shape* trigger = physics->CreateBoxShape({5, 5, 5}, *material, ShapeFlag::Trigger);
    a->SetLocalPose({{}, {1, 0, 0}});
    b->SetLocalPose({{}, {3, 0, 0}});
    body->AttachShape(*a);
    body->AttachShape(*b);
    body->AttachShape(*trigger);
    ASSERT_TRUE(UpdateMassAndInertia(*body, 2));
    EXPECT_NEAR(body->GetMass(), 4, 1e-5f) << "two unit boxes at density 2; the trigger adds nothing";
    // The mean of the two centres, (2 × 1 + 2 × 3) / 4 = 2.
    EXPECT_NEAR(body->GetCMassLocalPose().p.x, 2, 1e-5f);
    // Each box: m/6 about its own centre (m = 2), plus m·1² about the common centre off the x axis.
    Vec3 inertia = body->GetMassSpaceInertiaTensor();
    std::vector<float> moments = {inertia.x, inertia.y, inertia.z};
    // Sorted because the order of the principal axes is not part of the check. The expected values
    // are 0.667 along the line of the boxes and 4.667 twice across it.
    std::sort(moments.begin(), moments.end());
    EXPECT_NEAR(moments[0], 2 * 2.0f / 6, 1e-4f);
    EXPECT_NEAR(moments[1], 2 * (2.0f / 6 + 2), 1e-4f);
    EXPECT_NEAR(moments[2], 2 * (2.0f / 6 + 2), 1e-4f);
    // The body's pose is still its own origin, with the solver body at the centre of mass.
    EXPECT_NEAR(body->GetGlobalPose().p.x, 0, 1e-5f);

    ASSERT_TRUE(SetMassAndUpdateInertia(*body, 8));
    EXPECT_NEAR(body->GetMass(), 8, 1e-5f);
    // A mass that is not a number is refused through the return value.
    EXPECT_FALSE(SetMassAndUpdateInertia(*body, std::nanf("")));

    auto* onlyTrigger = physics->CreateRigidDynamic({});
    onlyTrigger->AttachShape(*physics->CreateBoxShape({1, 1, 1}, *material, ShapeFlag::Trigger));
    // Without a shape that carries mass the call still succeeds: the mass is taken as given, the
    // inertia becomes 1 and the centre of mass stays at the origin.
    ASSERT_TRUE(SetMassAndUpdateInertia(*onlyTrigger, 3));
    EXPECT_EQ(onlyTrigger->GetMass(), 3);
    EXPECT_EQ(onlyTrigger->GetMassSpaceInertiaTensor().x, 1);
    EXPECT_EQ(onlyTrigger->GetCMassLocalPose().p.x, 0);
}

TEST_F(PhysicsKitScene, CapsulesRestOnTheirRoundedSidesAndEndsAndTakeTheirOwnMass)
{
    // A half height of 0 is valid and leaves a sphere, while a radius must be above 0. Negative,
    // infinite and NaN sizes give no shape.
    const struct
    {
        float radius, halfHeight;
        bool made;
    } sizes[] = {{0.5f, 1, true}, {0.5f, 0, true}, {0, 1, false}, {-1, 1, false}, {std::nanf(""), 1, false},
                 {0.5f, -0.1f, false}, {0.5f, std::numeric_limits<float>::infinity(), false}};
    for (const auto& size : sizes)
    {
        Shape* shape = physics->CreateCapsuleShape(size.radius, size.halfHeight, *material, ShapeFlag::Simulation);
        EXPECT_EQ(shape != nullptr, size.made) << size.radius << " " << size.halfHeight;
        if (shape != nullptr)
            shape->Release();
    }

    Scene& scene = MakeScene();
    Ground(scene);
    // Lying along x, and standing: turned a quarter about z so its axis is vertical.
    const float r = 0.5f, h = 1.0f;
    // A turn by 90 degrees has the sine and cosine of 45 degrees as its z and w, both √0.5.
    const float s = std::sqrt(0.5f);
    // Four to each side of the middle keeps the two apart, and both are above the ground, which
    // reaches from -10 to 10.
    RigidDynamic* lying = physics->CreateRigidDynamic({{}, {-4, 3, 0}});
    RigidDynamic* standing = physics->CreateRigidDynamic({{0, 0, s, s}, {4, 3, 0}});
    for (RigidDynamic* body : {lying, standing})
    {
        body->AttachShape(*physics->CreateCapsuleShape(r, h, *material, ShapeFlag::Simulation));
        ASSERT_TRUE(SetMassAndUpdateInertia(*body, 2));
        scene.AddActor(*body);
    }
    // Three seconds: the falls of 2.5 and 1.5 take about 0.7 s and 0.55 s, and the rest is for
    // settling.
    Step(scene, 150);
    EXPECT_NEAR(lying->GetGlobalPose().p.y, r, 0.02f);
    EXPECT_NEAR(standing->GetGlobalPose().p.y, h + r, 0.02f);

    // Mass 2 spread over the cylinder and the two caps: about the axis and across it.
    const float pi = 3.14159265f, length = 2 * h;
    // The two caps together make one sphere. The volumes are 1.571 and 0.524, so scale, the
    // density that gives a mass of 2, is about 0.955.
    const float cylinder = pi * r * r * length, sphere = 4.0f / 3.0f * pi * r * r * r, scale = 2 / (cylinder + sphere);
    // About the axis the caps count as a whole sphere, since moving them apart along x changes no
    // distance to x. The result is about 0.2375.
    const float axial = scale * (cylinder * r * r / 2 + sphere * 2 * r * r / 5);
    // Across the axis each cap is shifted by half the length, and its centre of mass lies 3r/8
    // beyond its flat face. That gives the terms length²/4 and 3·length·r/8, and about 1.331 in
    // all.
    const float across = scale * (cylinder * (length * length / 12 + r * r / 4) +
                                  sphere * (2 * r * r / 5 + length * length / 4 + 3 * length * r / 8));
    Vec3 inertia = lying->GetMassSpaceInertiaTensor();
    std::vector<float> moments = {inertia.x, inertia.y, inertia.z};
    std::sort(moments.begin(), moments.end());
    EXPECT_NEAR(moments[0], axial, 1e-4f);
    EXPECT_NEAR(moments[1], across, 1e-4f);
    EXPECT_NEAR(moments[2], across, 1e-4f);
    // For a capsule the half extents are its local bounds, 1.5 along x.
    EXPECT_FLOAT_EQ(lying->GetShapes()[0]->GetHalfExtents().x, h + r);
}
} // namespace
