// Movers, gates, doors and arms: lerp movers that never land and step movers that do, the door's one sound
// for two toggles in a frame, the waypoint follower's wrap and its checked start, the arm held at its limit,
// the tilt mover kept in its plane, and scene speeds that are negative, not a number or huge.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Game/Tests/MechanismScene.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{
// Adds to the mechanism scene the pieces several tests share: a marker placed by local
// coordinates, a door wired with a sound and two markers, and a count of logged warnings. A test
// builds a mover, fills its fields, lets frames run and then reads positions back. The fields have
// to be set before the first frame, because the components read them when they start.
class MoverScene : public MechanismScene
{
protected:
    QE::Transform* Point(const char* name, float x, float y, float z = 0.0f)
    {
        QE::Transform* point = AddGameObject(name)->get_transform().Get();
        PlaceLocal(point, x, y, z);
        return point;
    }
    Game::SlidingDoor* MakeDoor()
    {
        // The frame carries the script and the audio, while the child "Door" is the part that
        // moves. MakeDoor leaves door->door unset, so tests read that field only after frames have
        // run.
        auto* door = AddBehaviour<Game::SlidingDoor>("Door frame");
        AddAudio(door->get_gameObject().Get());
        AddGameObject("Door")->get_transform()->SetParentKeepingWorldPose(door->get_transform());
        // Closed and open differ only in y, 0 and 3, so target.y alone tells which way a door is
        // heading.
        door->markerA = Point("Closed", 0.0f, 0.0f)->get_gameObject();
        door->markerB = Point("Open", 0.0f, 3.0f)->get_gameObject();
        door->moveSound = MakeSilentClip();
        return door;
    }
    /// A clip of the audio class with no samples (its length 0).
    QE::AudioClip* MakeSilentClip();
    int32_t Warnings(const char* part) const
    {
        int32_t count = 0;
        // A line counts only if it holds both the given name and "not finite". Lines stay until
        // ClearLog, so a caller that wants the count for one run clears the log first.
        for (const std::string& line : LogLines())
            if (line.find(part) != std::string::npos && line.find("not finite") != std::string::npos)
                ++count;
        return count;
    }
};
} // namespace

QE::AudioClip* MoverScene::MakeSilentClip()
{
    auto* clip = static_cast<::AudioClip*>(::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->m_Frequency = 44100;
    clip->m_Channels = 1;
    // The door test relies on this half second: soundBusy must still be set after 0.3 s and be
    // clear after 0.6 s. A length outside that range breaks it.
    clip->m_Length = 0.5f;
    return Handle<QE::AudioClip>(clip);
}

TEST_F(MoverScene, LerpMoversNeverLandAndStepMoversLandExactly)
{
    auto* lerping = AddBehaviour<Game::TwoPointMover>("Lerping");
    auto* stepping = AddBehaviour<Game::TwoPointMover>("Stepping");
    // Both movers get the same two points and the same speed, so useLerp, set below on one of
    // them, is the only difference behind the results.
    for (Game::TwoPointMover* mover : {lerping, stepping})
    {
        AddAudio(mover->get_gameObject().Get());
        mover->pointA = Point("A", 0.0f, 0.0f);
        mover->pointB = Point("B", 2.0f, 1.0f);
        mover->speed = 3.0f;
        mover->toggleRequest = true;
    }
    lerping->useLerp = true;
    RunSeconds(3.0);
    // Exact comparison is intended here: a step mover ends on the marker's own coordinates, not
    // merely near them.
    EXPECT_EQ(LocalOf(stepping).x, 2.0f);
    EXPECT_EQ(LocalOf(stepping).y, 1.0f);
    EXPECT_EQ(QE::GetComponentOf<QE::AudioSource>(stepping)->get_volume(), 0.0f) << "arrived: silent";
    // The pair of checks pins the lerp from both sides: within 0.001 of the marker after three
    // seconds, yet still not equal to it.
    EXPECT_NE(LocalOf(lerping).x, 2.0f);
    EXPECT_NEAR(LocalOf(lerping).x, 2.0f, 1e-3f);
    EXPECT_EQ(QE::GetComponentOf<QE::AudioSource>(lerping)->get_volume(), 1.0f)
        << "never quite there: heard until within the equality tolerance";

    Game::SlidingDoor* door = MakeDoor();
    RunFrame();
    door->Toggle();
    // No speed is set on this door, so the component's default has to bring it to y 3 within 1.5
    // seconds.
    RunSeconds(1.5);
    EXPECT_EQ(LocalOf(door->door->get_transform().Get()).y, 3.0f) << "the door steps and lands";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, ADoorToggledTwiceInOneFrameGoesBackWithOneSound)
{
    Game::SlidingDoor* door = MakeDoor();
    RunFrame();
    // No frame runs between the two toggles. The first aims at y 3 and marks the sound busy; the
    // second finds the door bound for B and turns it back to y 0.
    door->Toggle();
    EXPECT_TRUE(door->soundBusy);
    door->Toggle();
    EXPECT_EQ(door->target.y, 0.0f) << "the second toggle sends it back to A";
    RunSeconds(0.3);
    EXPECT_TRUE(door->soundBusy) << "the one sound still plays; the second toggle added none";
    RunSeconds(0.3);
    EXPECT_FALSE(door->soundBusy);
    door->Toggle();
    EXPECT_TRUE(door->soundBusy) << "a later move plays again";

    // The same double toggle on an auto-returning door ends differently: the second call leaves
    // the target at y 3, and only the delay brings it back.
    Game::SlidingDoor* returning = MakeDoor();
    returning->autoReturn = true;
    returning->returnDelay = 1.0f;
    RunFrame();
    returning->Toggle();
    returning->Toggle();
    EXPECT_EQ(returning->target.y, 3.0f) << "an auto-returning door ignores toggles while away";
    // The delay is 1.0 s, so 1.1 s is just past it. The check reads the target, not the position,
    // so it doesn't depend on how far the door has travelled.
    RunSeconds(1.1);
    EXPECT_EQ(returning->target.y, 0.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, AWaypointFollowerWrapsToTheFirstAndChecksItsStart)
{
    auto* follower = AddBehaviour<Game::WaypointFollower>("Follower");
    auto points = QE::ArrayRef<QE::GameObject*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        points[i] = Point("Waypoint", float(i), 0.0f)->get_gameObject();
    follower->waypoints = points;
    // Starting on the last of three waypoints makes the very next step the wrap. It also separates
    // the two possible results, since startIndex is 2 and the first waypoint is 0.
    follower->startIndex = 2;
    follower->speed = 1.0f;
    RunFrame();
    EXPECT_EQ(follower->current, 2);
    follower->NextWaypoint();
    EXPECT_EQ(follower->current, 0) << "from the last waypoint to waypoint 0, not to startIndex";
    EXPECT_EQ(follower->target, points[0]);

    struct Case
    {
        int32_t count;
        int32_t startIndex;
    };
    // The three ways a start index can miss the array: nothing in it at all, an index equal to the
    // count, and a negative one.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{2, -1}})
    {
        SCOPED_TRACE(c.count);
        auto* broken = AddBehaviour<Game::WaypointFollower>("Broken follower");
        broken->waypoints = QE::ArrayRef<QE::GameObject*>::New(c.count);
        broken->startIndex = c.startIndex;
        PlaceLocal(broken, 5.0f, 5.0f);
        // Start and Update are called by hand, with no frame in between, so RaisedBy gets each
        // exception by itself. Start fails before it sets a target, and that null target is what
        // makes Update raise a different exception.
        EXPECT_EQ(RaisedBy([&] { broken->Start(); }), "System.IndexOutOfRangeException");
        EXPECT_EQ(broken->target, nullptr);
        EXPECT_EQ(RaisedBy([&] { broken->Update(); }), "System.NullReferenceException");
        EXPECT_EQ(LocalOf(broken).x, 5.0f) << "never moves";
    }
}

TEST_F(MoverScene, ASwingingArmStaysAtItsMinimumUntilReversed)
{
    auto* arm = AddBehaviour<Game::SwingingArm>("Arm");
    AddAudio(arm->get_gameObject().Get());
    arm->minAngle = 10.0f;
    arm->maxAngle = 80.0f;
    arm->angularSpeed = 50.0f;
    arm->logReverse = false;
    // The arm begins exactly on minAngle, so during the first second any movement past the limit
    // would show as an angle other than 10.
    arm->get_transform()->set_eulerAngles(QE::Vector3{0.0f, 0.0f, 10.0f});
    RunSeconds(1.0);
    EXPECT_NEAR(arm->get_transform()->get_eulerAngles().z, 10.0f, 1e-3f);
    arm->Reverse();
    // 50 degrees a second for 0.4 s is 20 degrees, so the arm goes from 10 to 30. That is well
    // short of maxAngle 80, so the upper limit plays no part in the result.
    RunSeconds(0.4);
    EXPECT_NEAR(arm->get_transform()->get_eulerAngles().z, 30.0f, 0.05f);
    EXPECT_TRUE(arm->reversed);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, TheTiltMoverKeepsAnObjectOffTheZeroPlaneWhereItIs)
{
    auto* mover = AddBehaviour<Game::TiltAxisMover>("Tilt mover");
    // The bounds lie far from the start at (1, 2), so clamping to them can't account for a change
    // in x or hide one.
    mover->minX = -10.0f;
    mover->maxX = 10.0f;
    mover->minY = -10.0f;
    mover->maxY = 10.0f;
    PlaceLocal(mover, 1.0f, 2.0f, 5.0f);
    SetKey(275, true); // right: the horizontal axis
    RunSeconds(0.5);
    SetKey(275, false);
    // Compared exactly: z must not drift or be reset to 0 while x changes.
    EXPECT_EQ(LocalOf(mover).z, 5.0f);
    EXPECT_GT(LocalOf(mover).x, 1.0f) << "the axis still moves it";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, SceneSpeedsThatAreNegativeNotANumberOrHugeKeepEveryMoverFinite)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    using Reader = std::function<QE::Vector3()>;
    // Each entry pairs an object name with a function that builds the mover at a given speed and
    // returns a reader for its position. The reader is needed because the moving part isn't always
    // the object with the script: for the door it is the child panel. The name must equal the
    // object's name, since the warning count searches the log for it.
    struct Mover
    {
        const char* name;
        std::function<Reader(float speed)> make;
    };
    const Mover movers[] = {
        {"Call lift",
         [&](float speed) -> Reader {
             auto* lift = AddBehaviour<Game::CallLift>("Call lift");
             lift->markerA = Point("A", 0.0f, 0.0f);
             lift->markerB = Point("B", 5.0f, 0.0f);
             lift->speed = speed;
             lift->goRequest = true;
             return [lift] { return LocalOf(lift); };
         }},
        {"Door frame",
         [&](float speed) -> Reader {
             Game::SlidingDoor* door = MakeDoor();
             door->speed = speed;
             // With no delay, ToggleDelayed can set the door moving within the half second that
             // the loop below runs.
             door->toggleDelay = 0.0f;
             door->ToggleDelayed();
             return [door] { return LocalOf(door->door->get_transform().Get()); };
         }},
        {"Waypoint mover",
         [&](float speed) -> Reader {
             auto* mover = AddBehaviour<Game::WaypointMover>("Waypoint mover");
             mover->waypoint1 = Point("W1", 4.0f, 0.0f);
             mover->waypoint2 = Point("W2", 4.0f, 4.0f);
             mover->waypoint3 = Point("W3", 0.0f, 4.0f);
             mover->speed = speed;
             return [mover] { return LocalOf(mover); };
         }},
        {"Constant mover",
         [&](float speed) -> Reader {
             auto* mover = AddBehaviour<Game::ConstantMover>("Constant mover");
             mover->speed = speed;
             return [mover] { return LocalOf(mover); };
         }},
        {"Toggle lift",
         [&](float speed) -> Reader {
             auto* lift = AddBehaviour<Game::ToggleLift>("Toggle lift");
             lift->markerA = Point("A", 0.0f, 4.0f)->get_gameObject();
             lift->markerB = Point("B", 0.0f, 0.0f)->get_gameObject();
             lift->speed = speed;
             return [lift] { return LocalOf(lift); };
         }},
    };
    // 1e30 is finite, but its square is far above the float maximum of about 3.4e38, so a mover
    // that squares a step in float would get infinity. Not-a-number is the only one of the three
    // that must be warned about.
    for (const float speed : {-1.0f, kNaN, 1e30f})
        for (const Mover& m : movers)
        {
            SCOPED_TRACE(std::string(m.name) + " at speed " + std::to_string(speed));
            // Nothing here removes the movers of earlier passes. Clearing the log drops their old
            // lines, and the count of 0 at speed 1e30 also requires that the mover left over from
            // the not-a-number pass doesn't warn again.
            ClearLog();
            const Reader position = m.make(speed);
            RunSeconds(0.5);
            const QE::Vector3 at = position();
            EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z))
                << at.x << ", " << at.y << ", " << at.z;
            EXPECT_EQ(Warnings(m.name), std::isnan(speed) ? 1 : 0) << "one warning per mover";
            if (std::isnan(speed))
            {
                EXPECT_EQ(at.x, 0.0f) << "left where it was";
            }
            EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
        }
}

TEST_F(MoverScene, AFallingPlatformShakesOnceTouchedAndFallsOnItsFirstTimer)
{
    auto* platform = AddBehaviour<Game::ShakeThenFall>("Falling platform");
    QE::Rigidbody2D* body = AddBody(platform->get_gameObject().Get());
    // The platform starts kinematic, so gravity can't move it before it falls. The test follows
    // this flag: cleared by the fall, set again by Restore.
    body->set_isKinematic(true);
    PlaceLocal(platform, 2.0f, 1.0f);
    RunFrame();
    // The trigger handlers are called directly, first with a crate, so that shaking can only have
    // come from the player's touch afterwards.
    platform->OnTriggerEnter2D(OtherCollider("Crate"));
    EXPECT_FALSE(platform->shaking) << "only the player sets it off";
    platform->OnTriggerEnter2D(PlayerCollider());
    EXPECT_TRUE(platform->shaking);
    RunSeconds(0.6);
    platform->OnTriggerEnter2D(PlayerCollider()); // touched again while shaking: the timer runs on
    const QE::Vector3 shaken = LocalOf(platform);
    EXPECT_LE(std::fabs(shaken.x - 2.0f), 0.5f) << "jitters about its home";
    EXPECT_EQ(shaken.z, 0.0f);
    // 0.6 s and 0.5 s make 1.1 s since the first touch but only 0.5 s since the second. If the
    // second touch restarted the one-second timer, fallen would still be false here.
    RunSeconds(0.5);
    EXPECT_TRUE(platform->fallen) << "one second after the first touch";
    EXPECT_FALSE(platform->shaking);
    EXPECT_FALSE(body->get_isKinematic()) << "gravity takes it";
    platform->Restore();
    EXPECT_TRUE(body->get_isKinematic());
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, AGatePlaysItsEffectsAtEveryToggleAndEveryOpen)
{
    auto* gate = AddBehaviour<Game::SlidingGate>("Gate frame");
    // The children must hang under the gate before the first frame, because the gate looks its
    // parts up by these names.
    for (const char* child : {"Gate", "Marker A", "Marker B"})
        AddGameObject(child)->get_transform()->SetParentKeepingWorldPose(gate->get_transform());
    PlaceLocal((gate->get_transform()->Find(tollan::NewString("Marker B"))).Get(), 0.0f, 2.0f);
    auto effects = QE::ArrayRef<QE::ParticleSystem*>::New(1);
    effects[0] = AddParticles(AddGameObject("Gate dust"));
    gate->toggleEffects = effects;
    gate->speed = 10.0f;
    RunFrame();
    EXPECT_EQ(gate->mover, gate->get_transform()->Find(tollan::NewString("Gate"))) << "found by name";
    gate->Toggle();
    EXPECT_TRUE(gate->open);
    EXPECT_TRUE(effects[0]->get_isPlaying());
    // Stopped by hand, so that the effect found playing after Open must have been started by Open
    // and not left over from Toggle.
    effects[0]->StopWithChildren();
    gate->Open();
    EXPECT_TRUE(effects[0]->get_isPlaying()) << "also when it is open already";
    RunSeconds(0.5);
    EXPECT_EQ(LocalOf(gate->mover.Get()).y, 2.0f);
    // The request field is only picked up in a frame, unlike a direct Toggle call, so a frame has
    // to run before open is checked.
    gate->toggleRequest = true;
    RunFrame();
    EXPECT_FALSE(gate->open);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, UseButtonMoversTwoAndThreeIgnoreTheButtonOnMobile)
{
    for (const bool mobile : {false, true})
    {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        Game::GameFlags::Statics()->isMobile = mobile;
        auto* b = AddBehaviour<Game::UseButtonMoverB>("Mover B");
        auto* c = AddBehaviour<Game::UseButtonMoverC>("Mover C");
        b->mover = AddGameObject("Moved B");
        c->mover = AddGameObject("Moved C");
        // Walks over pointers to the fields, so that each mover gets a marker object of its own at
        // the same place.
        for (QE::Ref<QE::GameObject>* end : {&b->pointA, &c->pointA})
            *end = Point("A", 0.0f, 0.0f)->get_gameObject();
        for (QE::Ref<QE::GameObject>* end : {&b->pointB, &c->pointB})
            *end = Point("B", 0.0f, 4.0f)->get_gameObject();
        b->hint = AddGameObject("Hint B");
        AddSprite(b->hint.Get());
        c->hint = AddGameObject("Hint C");
        AddSprite(c->hint.Get());
        b->OnTriggerEnter2D(PlayerCollider());
        c->OnTriggerEnter2D(PlayerCollider());
        // The player is already in both triggers when the key goes down; this order is what lets
        // the desktop pass reach B.
        RunFrame();
        PressKeyInNextFrame(kLeftShift);
        // On desktop the press sends both movers to B and the hint goes out. On mobile the same
        // press changes nothing, so atB stays false and the hint stays lit.
        EXPECT_EQ(b->atB, !mobile);
        EXPECT_EQ(c->atB, !mobile);
        EXPECT_EQ(RendererOn(b->hint.Get()), mobile) << "the prompt shows exactly while bound for A";
    }
    // The flag is static and outlives the movers. The checks above are EXPECT, which don't end the
    // test on failure, so this reset is still reached.
    Game::GameFlags::Statics()->isMobile = false;
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(MoverScene, ARiderIsCarriedByItsPlatformAndLeftWhereItStepsOff)
{
    auto* rider = AddBehaviour<Game::PlatformRider>("Rider zone");
    rider->platform = AddGameObject("Platform");
    QE::Rigidbody2D* body = AddBody(rider->platform.Get());
    body->set_isKinematic(true);
    QE::Collider2D* player = PlayerCollider();
    // The controller sits on the player's own object, where the rider zone can reach it from the
    // collider that enters.
    auto* controller = AddBehaviourTo<Game::KitCharacterController>(player->get_gameObject().Get());
    RunFrame();
    rider->OnTriggerEnter2D(OtherCollider("Crate"));
    EXPECT_EQ(rider->rider, nullptr) << "only the player rides";
    rider->OnTriggerEnter2D(player);
    EXPECT_EQ(player->get_transform()->get_parent(), rider->platform->get_transform());
    // A kinematic body isn't pulled by gravity, so the velocity given here is the one the next
    // frame should hand to the controller.
    body->set_velocity(QE::Vector2{1.5f, 0.0f});
    RunFrame();
    EXPECT_EQ(controller->addedVelocityX, body->get_velocity().x);
    rider->OnTriggerExit2D(player);
    EXPECT_EQ(player->get_transform()->get_parent(), nullptr);
    EXPECT_EQ(rider->rider, nullptr);
}

TEST_F(MoverScene, AStopLiftCyclesItsStopsAndSaysSoOfAnIndexOutside)
{
    auto* lift = AddBehaviour<Game::ThreeStopLift>("Stop lift");
    AddAudio(lift->get_gameObject().Get());
    float y = 0.0f;
    // Places the car at y 0 and the stops at 2, 4 and 6, so that no two parts share a position.
    for (const char* child : {"Car", "Stop 1", "Stop 2", "Stop 3"})
    {
        QE::Transform* part = AddGameObject(child)->get_transform().Get();
        part->SetParentKeepingWorldPose(lift->get_transform());
        PlaceLocal(part, 0.0f, y);
        y += 2.0f;
    }
    lift->interval = 0.5f;
    lift->approach = 0.5f;
    RunFrame();
    EXPECT_EQ(lift->target, lift->stop1);
    RunSeconds(0.5);
    EXPECT_EQ(lift->stopIndex, 2);
    EXPECT_EQ(lift->target, lift->stop2);
    // One more second is two more intervals of 0.5 s: from stop 2 to stop 3, then from 3 back to
    // 1.
    RunSeconds(1.0);
    EXPECT_EQ(lift->stopIndex, 1) << "3 wraps to 1";
    EXPECT_EQ(lift->target, lift->stop1);
    // 7 matches none of the three stops. NextStop must then leave the earlier target in place and
    // raise nothing.
    lift->stopIndex = 7;
    lift->NextStop();
    EXPECT_EQ(lift->target, lift->stop1) << "outside 1 to 3 the target is kept";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
