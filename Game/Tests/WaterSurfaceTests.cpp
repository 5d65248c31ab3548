// The water body's surface: its set-up, the sine components' directions, the handles' threshold and what
// moving each does, the springs across a resize, the random ripple's columns, the colliders inside and the
// kicks and splashes of falling bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Game/Water/WaterData.h"
#include "Platform/Tollan/Collector.h"
#include "Game/Tests/WaterTestScene.h"
#include "ScriptingAPI/Tests/Physics2DStandIns.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace water_surface_tests
{
// The height of a surface vertex. The bottom row comes first with one vertex per column, so the
// surface begins at index columnCount.
float SurfaceY(Game::WaterBody* water, int column)
{
    return QE::ArrayRef<QE::Vector3>(water->vertices)[water->columnCount + column].y;
}

// A bare object at the given place whose transform can be handed to the water as one of its
// handles and moved later.
QE::Transform* HandleAt(const char* name, QE::Vector3 position)
{
    QE::GameObject* go = NewNamedObject(name);
    go->get_transform()->set_position(position);
    return go->get_transform().Get();
}
} // namespace water_surface_tests

using namespace water_surface_tests;

// At the default spacing a width of 1 gives 4 columns. Velocities are kept per column, splashes
// per gap between two columns, hence 4 and 3. The area is 1 × 2.
TEST_F(WaterScene, AwakeReadsTheSurfaceAndNeedsTwoColumns)
{
    MakeWater(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(m_Water->columnCount, 4);
    EXPECT_FLOAT_EQ(m_Water->surfaceY, 2.0f);
    EXPECT_FLOAT_EQ(m_Water->bodyArea, 2.0f);
    EXPECT_EQ(m_Water->columnVelocities->GetCount(), 4);
    EXPECT_EQ(m_Water->splashedSegments->GetCount(), 3);

    // One column of vertices (a water narrower than nothing) has no second surface vertex.
    MakeBuilder(0.0f, 0.0f, 0.0f, 2.0f);
    m_Builder->Rebuild();
    auto* water = AddComponentTo<Game::WaterBody>(m_WaterObject);
    // Cleared so that the last check can tell where Awake stopped: it raises while reading the
    // surface, before it builds the list of velocities.
    water->columnVelocities = nullptr;
    EXPECT_EQ(RaisedBy([&] { water->Awake(); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(water->columnVelocities, nullptr);
}

// The half is an integer division: of 5 components the first 2 have a negative phase speed, and a
// single one keeps its positive direction because 1 / 2 is 0.
TEST_F(WaterScene, TheFirstHalfOfTheSineComponentsTravelTheOtherWay)
{
    const struct
    {
        int waveCount;
        int negated;
    } cases[] = {{5, 2}, {6, 3}, {1, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.waveCount);
        MakeWater(0.0f, 0.0f, 1.0f, 1.0f, [&](Game::WaterBody& w) { w.waveCount = c.waveCount; });
        ASSERT_EQ(m_Water->wavePhaseSpeeds->GetCount(), c.waveCount);
        for (int k = 0; k < c.waveCount; ++k)
            EXPECT_EQ(m_Water->wavePhaseSpeeds->GetItem(k) < 0.0f, k < c.negated) << k;
    }
}

TEST_F(WaterScene, AWaveCountPastSixtyFourIsRefusedAndTheWaterStillSteps)
{
    // A scene's count of sine components is built element by element: a count of billions would fill the
    // memory before the first step. The largest count kept, and one past it.
    const struct
    {
        int waveCount;
        int built;
    } cases[] = {{64, 64}, {65, 0}, {0x7fffffff, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.waveCount);
        MakeWater(0.0f, 0.0f, 1.0f, 1.0f, [&](Game::WaterBody& w) {
            w.waveCount = c.waveCount;
            w.waveMode = 2;
        });
        EXPECT_EQ(m_Water->waveAmplitudes->GetCount(), c.built);
        // The count itself is set back to 0 along with the lists. Later steps that go by the count
        // then match the empty lists instead of reading past them.
        EXPECT_EQ(m_Water->waveCount, c.built);
        const bool refused = c.built == 0;
        int logged = 0;
        for (const std::string& line : LogLines())
            logged += line.find(Game::Data::kWaterWavesRefused) != std::string::npos ? 1 : 0;
        EXPECT_EQ(logged, refused ? 1 : 0);
        // A refused count must leave a water that still steps: with no components, the first sine
        // term is 0 and the surface gets no wave from it.
        m_Water->FixedUpdate();
        EXPECT_TRUE(Exceptions().empty());
        if (refused)
        {
            EXPECT_FLOAT_EQ(m_Water->sineTerms->GetItem(0), 0.0f);
        }
    }
}

// The drift is measured from the last height that was taken over, not from the step before. At
// 0.0004 per step the drift is 0.0004, 0.0008 and then 0.0012, and the third one counts. Compared
// step by step, a slow handle would never get through and the water would fall behind it.
TEST_F(WaterScene, ASlowHandleCountsOnceItsDriftPassesTheThreshold)
{
    QE::Transform* top = HandleAt("Top", QE::Vector3{0.5f, 1.0f, 0.0f});
    MakeWater(0.0f, 0.0f, 1.0f, 1.0f, [&](Game::WaterBody& w) { w.topHandle = top; });
    for (int step = 1; step <= 3; ++step)
    {
        top->set_position(QE::Vector3{0.5f, 1.0f + 0.0004f * float(step), 0.0f});
        m_Water->FixedUpdate();
        if (step < 3)
        {
            EXPECT_FLOAT_EQ(m_Water->bodyHeight, 1.0f) << step;
        }
    }
    EXPECT_NEAR(m_Water->bodyHeight, 1.0012f, 1e-6);
    // The new reference is the handle's full position, so the next drift starts again from 0 and
    // nothing is lost.
    EXPECT_FLOAT_EQ(m_Water->lastTopY, top->get_position().y);
    EXPECT_NEAR(m_Builder->handles->GetItem(0).y, 1.0012f, 1e-6);
}

// The two kinds of handle act differently. Raising the bottom by 0.5 carries the whole water up
// with its height of 1 unchanged, from 0 to 1 up to 0.5 to 1.5. Moving a side changes the width,
// and because the area is to be kept, the height changes with it.
TEST_F(WaterScene, TheBottomMovesTheWaterTheSidesResizeItKeepingTheWaves)
{
    QE::Transform* bottom = HandleAt("Bottom", QE::Vector3{0.5f, 0.0f, 0.0f});
    QE::Transform* right = HandleAt("Right", QE::Vector3{1.0f, 0.5f, 0.0f});
    MakeWater(0.0f, 0.0f, 1.0f, 1.0f, [&](Game::WaterBody& w) {
        w.bottomHandle = bottom;
        w.rightHandle = right;
        w.keepAreaOnResize = true;
        // With all three at 0 the springs do not move the surface, so what the checks see comes
        // from the handles alone.
        w.springStiffness = 0.0f;
        w.springDamping = 0.0f;
        w.spread = 0.0f;
    });
    bottom->set_position(QE::Vector3{0.5f, 0.5f, 0.0f});
    m_Water->FixedUpdate();
    EXPECT_FLOAT_EQ(m_Water->bodyHeight, 1.0f);
    EXPECT_FLOAT_EQ(m_Builder->handles->GetItem(1).y, 0.5f);
    EXPECT_FLOAT_EQ(m_Builder->handles->GetItem(0).y, 1.5f);
    EXPECT_FLOAT_EQ(SurfaceY(m_Water, 0), 1.5f);
    EXPECT_FLOAT_EQ(QE::ArrayRef<QE::Vector3>(m_Water->vertices)[0].y, 0.5f);

    // A wave on column 1, then the right edge moves out to double the width: the area stays, the height
    // halves, column 1 keeps its offset and the new columns start flat.
    QE::ArrayRef<QE::Vector3>(m_Water->vertices)[m_Water->columnCount + 1].y += 0.25f;
    right->set_position(QE::Vector3{2.0f, 0.5f, 0.0f});
    // The area of 1 spread over a width of 2 gives a height of 0.5, so the surface lies at 0.5 +
    // 0.5 = 1. Column 1 keeps its 0.25 above that, at 1.25. The velocities must grow along with
    // the columns, from 4 to 7.
    m_Water->FixedUpdate();
    EXPECT_EQ(m_Water->columnCount, 7);
    EXPECT_FLOAT_EQ(m_Water->bodyHeight, 0.5f);
    EXPECT_FLOAT_EQ(m_Water->surfaceY, 1.0f);
    EXPECT_FLOAT_EQ(SurfaceY(m_Water, 1), 1.25f);
    EXPECT_FLOAT_EQ(SurfaceY(m_Water, 6), 1.0f);
    EXPECT_EQ(m_Water->columnVelocities->GetCount(), 7);
    // The top handle moves to the middle of the new width.
    EXPECT_FLOAT_EQ(m_Builder->handles->GetItem(0).x, 1.0f);
}

// One column is raised by 0.5 and everything else is at rest, so the first step shows each part of
// the spring alone: the pull back on the raised column and the pull it passes to its direct
// neighbours. A disturbance travels one column per step.
TEST_F(WaterScene, TheSpringsPullAColumnBackAndPassItsMotionToTheNeighbours)
{
    MakeWater(0.0f, 0.0f, 1.0f, 1.0f);
    QE::ArrayRef<QE::Vector3>(m_Water->vertices)[m_Water->columnCount + 1].y = 1.5f;
    m_Water->FixedUpdate();
    // Column 1: x 0.5, a = -0.01, v -0.01, y 1.49; the neighbours see -spread × their difference.
    EXPECT_NEAR(m_Water->columnAccelerations->GetItem(1), -0.01f, 1e-6);
    EXPECT_GT(m_Water->columnVelocities->GetItem(0), 0.0f) << "pulled up towards the raised column";
    EXPECT_GT(SurfaceY(m_Water, 0), 1.0f);
    EXPECT_GT(SurfaceY(m_Water, 2), 1.0f);
    EXPECT_FLOAT_EQ(SurfaceY(m_Water, 3), 1.0f) << "two columns away, untouched in one step";
}

// Each ripple adds exactly 1 to one column, as both ends of the random range are 1 and the
// neighbours get no share. The 200 ripples must then add up to 200 over the first three columns.
// No step runs in between, so the springs cannot carry any of it to the last column.
TEST_F(WaterScene, ARandomRippleNeverStartsOnTheLastColumn)
{
    MakeWater(0.0f, 0.0f, 1.0f, 1.0f, [](Game::WaterBody& w) {
        w.randomImpulseMin = w.randomImpulseMax = 1.0f;
        w.randomNeighbourShare = 0.0f;
    });
    for (int i = 0; i < 200; ++i)
        m_Water->StartRandomWave();
    EXPECT_TRUE(m_Water->randomWaveRunning);
    EXPECT_FLOAT_EQ(m_Water->columnVelocities->GetItem(3), 0.0f);
    float total = 0.0f;
    for (int c = 0; c < 3; ++c)
        total += m_Water->columnVelocities->GetItem(c);
    EXPECT_FLOAT_EQ(total, 200.0f);
    // Each ripple's wait ends after its interval, and the body is idle again.
    for (int frame = 0; frame < 30; ++frame)
        RunFrame();
    EXPECT_FALSE(m_Water->randomWaveRunning);
}

// The boxes stand at y = 3, clear of the water, so the direct calls below decide who is inside. A
// collider entering twice is listed once, and a second collider tagged as player is turned away
// while the first is in, which leaves two entries: the crate and the player.
TEST_F(WaterScene, OnePlayerAtATimeIsInsideAndLeavingMakesTheSoundPendingAgain)
{
    MakeWater(0.0f, 0.0f, 4.0f, 1.0f);
    QE::Collider2D* crate = MakeBox("Crate", QE::Vector2{1.0f, 3.0f}, QE::Vector2{1.0f, 1.0f});
    QE::Collider2D* player = MakeBox("Player", QE::Vector2{2.0f, 3.0f}, QE::Vector2{1.0f, 1.0f});
    QE::Collider2D* twin = MakeBox("Twin", QE::Vector2{3.0f, 3.0f}, QE::Vector2{1.0f, 1.0f});
    player->get_gameObject()->set_tag(tollan::NewString("Player"));
    twin->get_gameObject()->set_tag(tollan::NewString("Player"));
    m_Water->OnTriggerEnter2D(crate);
    m_Water->OnTriggerEnter2D(crate);
    m_Water->OnTriggerEnter2D(player);
    m_Water->OnTriggerEnter2D(twin);
    EXPECT_EQ(m_Water->collidersInside->GetCount(), 2);
    EXPECT_TRUE(m_Water->playerInside);
    // The exit of a collider that was never listed must not clear the flag, or the water would
    // lose track of the player who is still inside.
    m_Water->OnTriggerExit2D(twin);
    EXPECT_TRUE(m_Water->playerInside) << "the twin never came in";
    m_Water->OnTriggerExit2D(player);
    // Once the first player has left, the place is free and the twin is let in.
    m_Water->OnTriggerEnter2D(twin);
    EXPECT_TRUE(m_Water->collidersInside->Contains(twin));
    // Stands for a splash sound that is over and done with. Leaving and coming back in has to make
    // the crate's sound pending again.
    m_Water->pendingSplashSounds->Remove(crate);
    m_Water->OnTriggerExit2D(crate);
    m_Water->OnTriggerEnter2D(crate);
    EXPECT_TRUE(m_Water->pendingSplashSounds->Contains(crate));
}

// Both limits are strict, so a body at exactly -2 does nothing. The kick is the falling speed
// times 0.0125: -3 gives -0.0375, and -5 gives -0.0625 and a splash as well.
TEST_F(WaterScene, AFallingBodyKicksTheSurfaceBelowMinusTwoAndSplashesBelowMinusFour)
{
    const struct
    {
        const char* what;
        float vy;
        bool kicks, splashes;
    } cases[] = {
        {"sliding in sideways", -1.0f, false, false},
        {"at the kick speed exactly", -2.0f, false, false},
        {"falling", -3.0f, true, false},
        {"falling hard", -5.0f, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        QE::GameObject* splash = NewRenderedObject("Splash");
        MakeWater(0.0f, 0.0f, 4.0f, 1.0f, [&](Game::WaterBody& w) {
            w.splashPrefab = splash;
            // Otherwise the springs, which run in the same FixedUpdate, could change the kicked
            // columns before they are read.
            w.springStiffness = w.springDamping = w.spread = 0.0f;
        });
        // The box's centre just above the surface, its bottom 0.3 below it.
        QE::Collider2D* box = MakeBox("Crate", QE::Vector2{1.5f, 1.2f}, QE::Vector2{1.0f, 1.0f});
        // The frame below must not add speed of its own to the box, since the cases depend on
        // exact velocities.
        QE::Physics2D::set_gravity(QE::Vector2{0.0f, 0.0f});
        RunFrame();
        auto body = QE::GetComponentOf<QE::Rigidbody2D>(box->get_gameObject());
        body->set_velocity(QE::Vector2{0.0f, c.vy});
        Physics2DStandIns::gAttachedTo = box;
        Physics2DStandIns::gAttachedBody = body.Get();
        m_Water->OnTriggerEnter2D(box);
        m_Water->FixedUpdate();
        // Looks for the strongest downward speed. Starting from 0 it ignores columns that move up,
        // and it stays 0 when there was no kick.
        float kick = 0.0f;
        for (int i = 0; i < m_Water->columnCount; ++i)
            kick = std::min(kick, m_Water->columnVelocities->GetItem(i));
        EXPECT_EQ(kick < 0.0f, c.kicks);
        if (c.kicks)
        {
            EXPECT_FLOAT_EQ(kick, c.vy * 0.0125f);
        }
        bool splashed = false;
        for (int j = 0; j < m_Water->splashedSegments->GetCount(); ++j)
            splashed = splashed || m_Water->splashedSegments->GetItem(j);
        EXPECT_EQ(splashed, c.splashes);
        EXPECT_EQ(m_Water->pendingSplashSounds->Contains(box), true) << "no sound clip: stays pending";
        EXPECT_TRUE(Exceptions().empty());
    }
}

// The splash linecasts fill the body's own array: every hit LinecastAll gives, in its order, however many the
// line meets (more than the first array holds here), and once the array holds them a line allocates nothing.
TEST_F(WaterScene, TheSplashLinecastsKeepLinecastAllsHitsInOrderAndAllocateNothingOnceTheArrayHoldsThem)
{
    MakeWater(0.0f, 0.0f, 4.0f, 1.0f, [](Game::WaterBody&) {});
    // Crates 0.2 wide at a spacing of 0.3, from x = 0.25 to 3.55, all centred on y = 1, so one
    // level line crosses all twelve.
    for (int i = 0; i < 12; ++i)
        MakeBox("Crate", QE::Vector2{0.25f + 0.3f * float(i), 1.0f}, QE::Vector2{0.2f, 0.2f});
    RunFrame();
    const struct
    {
        const char* what;
        QE::Vector2 start, end;
    } lines[] = {
        {"through the crates", {-1.0f, 1.0f}, {5.0f, 1.0f}},
        {"above them", {-1.0f, 3.0f}, {5.0f, 3.0f}},
        {"through them again", {-1.0f, 1.0f}, {5.0f, 1.0f}},
    };
    for (const auto& line : lines)
    {
        SCOPED_TRACE(line.what);
        const QE::ArrayRef<QE::RaycastHit2D> all(QE::Physics2D::LinecastAll(line.start, line.end));
        const int32_t found = m_Water->LinecastInto(line.start, line.end);
        ASSERT_EQ(found, all.Length());
        if (line.start.y == 1.0f)
        {
            EXPECT_GE(found, 12);
        }
        // Fetched again after each call, as the water may have replaced its array with a larger
        // one during it.
        const QE::ArrayRef<QE::RaycastHit2D> kept(m_Water->lineHits);
        for (int32_t i = 0; i < found; ++i)
        {
            EXPECT_EQ(kept[i].GetCollider().Get(), all[i].GetCollider().Get()) << i;
            EXPECT_EQ(kept[i].GetPoint().x, all[i].GetPoint().x) << i;
            EXPECT_EQ(kept[i].GetFraction(), all[i].GetFraction()) << i;
        }
    }
    // The lines above have already brought the array to the size this line needs, so ten more
    // casts must not add a single managed byte.
    const uint64_t before = tollan::GetManagedBytesAllocated();
    for (int step = 0; step < 10; ++step)
        m_Water->LinecastInto(QE::Vector2{-1.0f, 1.0f}, QE::Vector2{5.0f, 1.0f});
    EXPECT_EQ(tollan::GetManagedBytesAllocated() - before, 0u);
    EXPECT_TRUE(Exceptions().empty());
}
