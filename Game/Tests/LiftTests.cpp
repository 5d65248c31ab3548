// Lifts riding between their marker stops: eased moves with and without the snap, the lever-called lift's
// heights, its one return per ride and its locked levers, the elevator at rest, the ping-pong turn, the
// waypoint lifts and the shuttles.
#include <gtest/gtest.h>

#include <functional>

#include "Game/Tests/MechanismScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{
// Sets lifts, movers and shuttles between marker objects, runs the clock and checks where they
// head and where they stand. Target and position are checked apart: a call or a request changes
// the target, and the position follows over the frames after it. Where a lift has a timer of its
// own, tests often give it a delay of 30 to 100 s, so that it cannot act during the few seconds
// run and the test makes the switch itself. The markers must be set before the first frame, since
// several lifts pick their starting target then.
class LiftScene : public MechanismScene
{
protected:
    /// A marker transform at local (x, y).
    QE::Transform* Marker(const char* name, float x, float y)
    {
        QE::Transform* marker = AddGameObject(name)->get_transform().Get();
        PlaceLocal(marker, x, y);
        return marker;
    }
    QE::GameObject* MarkerObject(const char* name, float x, float y) { return (Marker(name, x, y)->get_gameObject()).Get(); }
    /// A lever that calls `lift` with the call message, the player standing at it.
    Game::Lever* CallLever(Game::CallLift* lift)
    {
        auto* lever = AddBehaviour<Game::Lever>("Call lever");
        AddAudio(lever->get_gameObject().Get());
        lever->handle = AddGameObject("Call lever handle");
        lever->usable = true;
        // A lever pairs targets with messages by index, so the two arrays have the same length,
        // here one.
        auto targets = QE::ArrayRef<QE::GameObject*>::New(1);
        targets[0] = lift->get_gameObject();
        auto messages = QE::ArrayRef<tollan::String*>::New(1);
        messages[0] = tollan::NewString("GoToB");
        lever->targets = targets;
        lever->messages = messages;
        lever->OnTriggerEnter2D(PlayerCollider());
        return lever;
    }
    Game::CallLift* MakeCallLift()
    {
        auto* lift = AddBehaviour<Game::CallLift>("Call lift");
        // The stops differ in both axes: x tells which end is the target (0 or 8), y which height.
        // No height markers are set here, so a test that needs them adds them before its first
        // frame.
        lift->markerA = Marker("A", 0.0f, 1.0f);
        lift->markerB = Marker("B", 8.0f, 3.0f);
        lift->returnDelay = 5.0f;
        lift->speed = 2.0f;
        return lift;
    }
};

// One ride in the table below: `what` labels its failures and `run` builds the lift and checks it.
// The cases share one scene, and lifts built by earlier cases are not removed before later ones
// run.
struct LiftCase
{
    const char* what;
    std::function<void()> run;
};
} // namespace

TEST_F(LiftScene, LiftsAndTimedPlatformsRideAsTheyShould)
{
    const LiftCase cases[] = {
        {"a timed lift's snap lands exactly on B",
         [this] {
             auto* lift = AddBehaviour<Game::TimedLift>("Timed lift");
             lift->markerA = Marker("A", 0.0f, 0.0f);
             lift->markerB = Marker("B", 0.0f, 5.0f);
             lift->interval = 0.1f;
             // The return lies far beyond the 2 s run, so the lift is still at B when it is read.
             // The comparison can be exact because the snap puts the lift on the marker itself.
             lift->returnDelay = 30.0f;
             RunSeconds(2.0);
             EXPECT_EQ(LocalOf(lift).y, 5.0f);
             EXPECT_EQ(LocalOf(lift).z, 0.0f);
         }},
        {"an eased lift without the snap never arrives",
         [this] {
             auto* lift = AddBehaviour<Game::TimedLift>("Unsnapped lift");
             lift->markerA = Marker("A", 0.0f, 0.0f);
             lift->markerB = Marker("B", 0.0f, 5.0f);
             lift->interval = 0.1f;
             lift->returnDelay = 30.0f;
             // With no snap distance the easing only ever closes part of the gap that is left.
             // After 3 s the lift is within 0.05 of 5 but still below it, which the two checks
             // state together.
             lift->snapDistance = 0.0f;
             lift->speed = 2.0f;
             RunSeconds(3.0);
             EXPECT_NEAR(LocalOf(lift).y, 5.0f, 0.05f);
             EXPECT_LT(LocalOf(lift).y, 5.0f);
         }},
        {"a shuttle lift idles until Begin, then swaps and snaps",
         [this] {
             auto* lift = AddBehaviour<Game::ShuttleLift>("Shuttle lift");
             lift->markerA = Marker("A", 0.0f, 0.0f);
             lift->markerB = Marker("B", 4.0f, 0.0f);
             lift->startDelay = 1.0f;
             lift->interval = 1.0f;
             lift->speed = 10.0f;
             // 0.9 s is still inside the start delay of 1 s. The next 2.0 s bring the clock to 2.9
             // s, by when the lift has started, turned to B and snapped onto it.
             RunSeconds(0.9);
             EXPECT_FALSE(lift->running);
             RunSeconds(2.0);
             EXPECT_TRUE(lift->running);
             EXPECT_EQ(lift->target.x, 4.0f);
             EXPECT_EQ(LocalOf(lift).x, 4.0f);
         }},
        {"ToggleHeight twice returns, and a y off both markers goes low first",
         [this] {
             Game::CallLift* lift = MakeCallLift();
             lift->lowMarker = Marker("Low", 0.0f, 1.0f);
             lift->highMarker = Marker("High", 0.0f, 4.0f);
             RunFrame();
             EXPECT_EQ(lift->target.y, 1.0f);
             // ToggleHeight compares the target's y with the two markers and changes y alone: 1
             // becomes 4, and 4 becomes 1. A y of 2.5 matches neither and falls to the low marker.
             lift->ToggleHeight();
             EXPECT_EQ(lift->target.y, 4.0f);
             lift->ToggleHeight();
             EXPECT_EQ(lift->target.y, 1.0f);
             lift->target.y = 2.5f;
             lift->ToggleHeight();
             EXPECT_EQ(lift->target.y, 1.0f);
             EXPECT_EQ(lift->target.x, 0.0f) << "x kept";
         }},
        {"a call lift without its low marker starts at marker A, y included",
         [this] {
             Game::CallLift* lift = MakeCallLift();
             RunFrame();
             EXPECT_EQ(lift->target.x, 0.0f);
             EXPECT_EQ(lift->target.y, 1.0f);
             // With no height markers there is nothing to switch between, so the y taken from
             // marker A stays.
             lift->ToggleHeight();
             EXPECT_EQ(lift->target.y, 1.0f) << "without height markers nothing more";
         }},
        {"an elevator resting at A stops its sound every frame",
         [this] {
             auto* elevator = AddBehaviour<Game::TimedElevator>("Elevator");
             QE::Transform* self = elevator->get_transform().Get();
             // The elevator finds its markers and its platform by these names among its children,
             // as the test never assigns them. They must therefore exist under it before the first
             // frame.
             for (const char* name : {"Marker A", "Marker B", "Platform"})
                 AddGameObject(name)->get_transform()->SetParentKeepingWorldPose(self);
             PlaceLocal((self->Find(tollan::NewString("Marker B"))).Get(), 0.0f, 6.0f);
             // Both waits and the first delay are far longer than the test, so the only change of
             // direction is the Swap called below.
             elevator->firstDelay = 50.0f;
             elevator->waitAfterLeavingA = elevator->waitAfterLeavingB = 50.0f;
             elevator->speedToA = elevator->speedToB = 3.0f;
             AddAudio(elevator->get_gameObject().Get());
             RunSeconds(0.2);
             EXPECT_EQ(LocalOf(elevator->platform.Get()).y, 0.0f);
             EXPECT_FALSE(QE::GetComponentOf<QE::AudioSource>(elevator)->get_isPlaying());
             elevator->Swap();
             // Six units at 3 a second take 2.0 s, and 2.1 s leaves a small margin. A fixed-speed
             // step stops on its goal, so the end can be compared exactly.
             RunSeconds(2.1);
             EXPECT_EQ(LocalOf(elevator->platform.Get()).y, 6.0f) << "a fixed-speed leg lands exactly";
         }},
        {"a ping-pong target equal to neither stop turns to A at a constant speed",
         [this] {
             auto* mover = AddBehaviour<Game::PingPongMover>("Ping-pong");
             AddAudio(mover->get_gameObject().Get());
             mover->markerA = Marker("A", 0.0f, 0.0f);
             mover->markerB = Marker("B", 0.0f, 4.0f);
             mover->interval = 100.0f;
             RunFrame();
             // (3, 3) is neither (0, 0) nor (0, 4), so Swap cannot tell which stop comes next and
             // falls back to A, with easing off.
             mover->target = QE::Vector2{3.0f, 3.0f};
             mover->Swap();
             EXPECT_EQ(mover->target.x, 0.0f);
             EXPECT_EQ(mover->target.y, 0.0f);
             EXPECT_FALSE(mover->easeOut);
         }},
        {"a ping-pong mover without its markers never moves and says so",
         [this] {
             auto* mover = AddBehaviour<Game::PingPongMover>("Lost ping-pong");
             // Placed away from the origin, so that staying put can be told from being moved to a
             // default position.
             PlaceLocal(mover, 1.0f, 1.0f);
             RunSeconds(0.1);
             EXPECT_EQ(LocalOf(mover).x, 1.0f);
             // At least five lines in 0.1 s show that the report is repeated and not made just
             // once.
             EXPECT_GE(LogLines().size(), 5u);
         }},
    };
    // Exceptions are checked and the log cleared after each case, so an error is reported under
    // the label of the case that raised it and does not fail the next.
    for (const LiftCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.run();
        EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
        ClearLog();
    }
}

// Timeline in seconds from the first call: the second call comes at 2. The first call's return
// would be due at 5 and its release at 6, and the checks at 5.5 and 6.5 find neither. The second
// call's return comes at 7 and its release at 8, which is 1.5 s after the last check.
TEST_F(LiftScene, ACallDuringARideExtendsItAndTheLeverStaysLockedUntilItsOneReturn)
{
    Game::CallLift* lift = MakeCallLift();
    Game::Lever* lever = CallLever(lift);
    // The two hold each other: the lever sends its message to the lift, and the lift locks and
    // releases this lever.
    lift->lever = lever;
    RunFrame();
    // The request is a flag that the lift picks up in its next frame, with the same result as
    // calling GoToB.
    lift->goRequest = true;
    RunFrame();
    EXPECT_EQ(lift->target.x, 8.0f);
    EXPECT_FALSE(lever->usable) << "locked while away";
    RunSeconds(2.0);
    lift->GoToB(); // a second call, 2 s into the ride
    RunSeconds(3.5);
    EXPECT_EQ(lift->target.x, 8.0f) << "the first call's return no longer fires mid-ride";
    RunSeconds(1.0);
    EXPECT_FALSE(lever->usable) << "nor does its release unlock the lever";

    double waited = 0.0;
    // Counts the time frame by frame until the release. The 10 s limit makes a lever that is never
    // released fail at the assertion below instead of looping for good.
    while (!lever->usable && waited < 10.0)
    {
        RunFrame();
        waited += kFrameSeconds;
    }
    ASSERT_TRUE(lever->usable);
    EXPECT_NEAR(waited, 1.5, 0.05) << "one return 5 s after the last call, the release 1 s later";
    EXPECT_EQ(lift->target.x, 0.0f);

    // The player has been in the lever's area since CallLever, so the key alone is enough once the
    // lever is usable.
    PressKeyInNextFrame(kKeyE);
    EXPECT_EQ(lift->target.x, 8.0f) << "the lever calls the lift";
    EXPECT_FALSE(lever->usable);
    // 4.8 s and then 5.2 s after this call lie on either side of its 5 s return. A timer left from
    // the earlier ride would have pulled the target back sooner.
    RunSeconds(4.8);
    EXPECT_EQ(lift->target.x, 8.0f) << "no stale return pulls the lift back mid-ride";
    RunSeconds(0.4);
    EXPECT_EQ(lift->target.x, 0.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LiftScene, WaypointLiftsToggleCountAndBalance)
{
    auto* toggle = AddBehaviour<Game::ToggleLift>("Toggle lift");
    toggle->markerA = MarkerObject("A", 0.0f, 0.0f);
    toggle->markerB = MarkerObject("B", 0.0f, 3.0f);
    RunFrame();
    // (5, 5) is on neither stop, so the first toggle has to choose one.
    toggle->targetPosition = QE::Vector2{5.0f, 5.0f};
    toggle->Toggle();
    EXPECT_EQ(toggle->targetPosition.y, 0.0f) << "off both stops, a toggle goes to A";
    toggle->Toggle();
    EXPECT_EQ(toggle->targetPosition.y, 3.0f);

    auto* message = AddBehaviour<Game::MessageLift>("Message lift");
    AddAudio(message->get_gameObject().Get());
    message->markerA = MarkerObject("Top", 0.0f, 4.0f);
    message->markerB = MarkerObject("Bottom", 0.0f, 0.0f);
    auto* told = AddBehaviour<Game::Lever>("Told");
    told->handle = AddGameObject("Told handle");
    message->notifyTarget = told->get_gameObject();
    message->message = tollan::NewString("FlipSilently");
    RunFrame();
    // GoDown notifies its target only while the lift is at rest, so the lift is put on its top
    // stop and given a frame before the call.
    PlaceLocal(message, 0.0f, 4.0f);
    RunFrame();
    message->GoDown();
    EXPECT_TRUE(told->on) << "at rest GoDown tells its target";
    RunFrame();
    EXPECT_TRUE(message->moving);
    // The message toggles its receiver: a second send would turn `told` off, so its staying on
    // proves there was none.
    message->GoDown();
    EXPECT_TRUE(told->on) << "while moving it sends nothing";
    EXPECT_EQ(message->targetPosition.y, 0.0f);

    auto* balance = AddBehaviour<Game::CounterweightLift>("Counterweight lift");
    balance->mover = AddGameObject("Cage");
    balance->counterweight = AddGameObject("Weight");
    balance->markerA = MarkerObject("Rest", 0.0f, 0.0f);
    balance->markerB = MarkerObject("Up", 0.0f, 4.0f);
    balance->markerC = MarkerObject("Down", 0.0f, -4.0f);
    RunFrame();
    balance->Toggle();
    RunFrame();
    // One frame of length f is run after the toggle. The cage has then risen by 4f and the weight
    // sunk by 2f.
    const float f = float(kFrameSeconds);
    EXPECT_FLOAT_EQ(WorldOf(balance->mover->get_transform().Get()).y, 4.0f * f);
    EXPECT_FLOAT_EQ(WorldOf(balance->counterweight->get_transform().Get()).y, -4.0f * f * 0.5f) << "at half the rate";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LiftScene, PlatformsRunThroughTheirPointsAndShuttlesWaitForTheirReturn)
{
    auto* mover = AddBehaviour<Game::WaypointMover>("Waypoint mover");
    mover->waypoint1 = Marker("W1", 0.0f, 0.0f);
    mover->waypoint2 = Marker("W2", 1.0f, 0.0f);
    mover->waypoint3 = Marker("W3", 1.0f, 1.0f);
    // The index counts from 1 and is set before the first frame, so the mover starts out toward
    // its second point. Advance goes from 2 to 3, and the request then wraps from 3 to 1.
    mover->waypointIndex = 2;
    RunFrame();
    EXPECT_EQ(mover->currentTarget, mover->waypoint2);
    mover->Advance();
    EXPECT_EQ(mover->currentTarget, mover->waypoint3);
    EXPECT_EQ(mover->waypointIndex, 3);
    mover->advanceRequested = true;
    RunFrame();
    EXPECT_EQ(mover->currentTarget, mover->waypoint1);
    EXPECT_EQ(mover->waypointIndex, 1);

    auto* loop = AddBehaviour<Game::ShuttleLoop>("Shuttle loop");
    AddAudio(loop->get_gameObject().Get());
    loop->mover = AddGameObject("Loop platform");
    loop->pointA = MarkerObject("Loop A", 0.0f, 0.0f);
    loop->pointB = MarkerObject("Loop B", 20.0f, 0.0f);
    loop->loopDelay = 100.0f;
    loop->clips = QE::ArrayRef<QE::AudioClip*>::New(2);
    RunFrame();
    loop->Depart();
    RunFrame();
    EXPECT_EQ(loop->currentTarget, loop->pointB) << "from A it departs";
    RunSeconds(0.5);
    // Sets up a return leg by hand. The platform has left A and is not back yet, which is the
    // state in which Depart must change nothing.
    loop->currentTarget = loop->pointA; // on its way back
    RunFrame();
    loop->Depart();
    RunFrame();
    EXPECT_EQ(loop->currentTarget, loop->pointA) << "away from A, Depart is ignored";
    RunSeconds(1.5);
    EXPECT_TRUE(loop->atA);
    loop->Depart();
    RunFrame();
    EXPECT_EQ(loop->currentTarget, loop->pointB) << "back at A it departs again";
}

TEST_F(LiftScene, ATimedShuttlePlaysItsParticlesOnlyTowardA)
{
    auto* shuttle = AddBehaviour<Game::TimedShuttle>("Timed shuttle");
    shuttle->platform = AddGameObject("Shuttle platform")->get_transform();
    shuttle->pointA = Marker("A", 0.0f, 0.0f);
    shuttle->pointB = Marker("B", 3.0f, 0.0f);
    shuttle->particlesA = AddParticles(AddGameObject("Dust A"));
    shuttle->particlesB = AddParticles(AddGameObject("Dust B"));
    shuttle->speed = 2.0f;
    // With the first delay and the interval at 100 s, the target changes only through the
    // SwitchTarget calls below.
    shuttle->firstDelay = 100.0f;
    shuttle->interval = 100.0f;
    RunFrame();
    shuttle->SwitchTarget();
    EXPECT_EQ(shuttle->currentTarget, shuttle->pointB);
    EXPECT_FALSE(shuttle->particlesA->get_isPlaying()) << "toward B: no particles";
    EXPECT_FALSE(shuttle->particlesB->get_isPlaying());
    RunSeconds(2.0);
    EXPECT_EQ(LocalOf(shuttle->platform.Get()).x, 3.0f);
    shuttle->SwitchTarget();
    EXPECT_EQ(shuttle->currentTarget, shuttle->pointA);
    // Read without a frame in between, so it is the SwitchTarget call itself that starts the
    // particles.
    EXPECT_TRUE(shuttle->particlesA->get_isPlaying()) << "toward A: both systems play";
    EXPECT_TRUE(shuttle->particlesB->get_isPlaying());
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(LiftScene, AShuttleWithTooFewClipsStopsAtTheIndexError)
{
    auto* call = AddBehaviour<Game::ShuttleCall>("Shuttle call");
    AddAudio(call->get_gameObject().Get());
    call->mover = AddGameObject("Called platform");
    call->pointA = MarkerObject("A", 0.0f, 0.0f);
    call->pointB = MarkerObject("B", 5.0f, 0.0f);
    // A single slot makes 0 the only valid index, enough for GoToB's own sound but not for
    // GoToA's.
    call->clips = QE::ArrayRef<QE::AudioClip*>::New(1);
    RunFrame();
    EXPECT_EQ(RaisedBy([&] { call->GoToB(); }), "") << "clip 0 is there";
    EXPECT_EQ(RaisedBy([&] { call->GoToA(); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(call->currentTarget, call->pointA) << "the target changed before the sound step";
    RunSeconds(0.5);
    // RaisedBy returned the error of the direct call. The one counted here was raised inside a
    // frame, by a step that had been scheduled to run later.
    EXPECT_EQ(Exceptions().size(), 1u) << "the scheduled second clip fails too, once";
}
