// Hazard zones, the laser and the fall pit on a small level: who a zone kills, the zone's respawn and reload
// steps, the laser's beam with nothing in its way and while the player is frozen, and what the pit does with
// the player and with anything else.
#include <gtest/gtest.h>

#include "Game/Hazards/HazardData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/LevelTestScene.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

using namespace GameTests;
namespace QE = QuarnEngine;
namespace Data = Game::Data;

namespace
{
// Fixture with what a death touches: a player, a fader, the achievements and a respawn point.
// Tests call a hazard's trigger method with a collider, or run frames for the laser, and then read
// the triggered flag, the saved death count, the fader and the log. No physics world is installed
// here, unlike in LaserLevel below.
class HazardZoneLevel : public LevelTestScene
{
protected:
    void SetUp() override
    {
        LevelTestScene::SetUp();
        MakePlayer();
        // Kept well away from the respawn point at x 1, so that a move is visible. The depth of -1
        // lets a test check that the respawn leaves z alone.
        m_Player->get_transform()->set_position(QE::Vector3{8.0f, 3.0f, -1.0f});
        m_Fader = MakeFader();
        MakeAchievements();
        MakePoint(Data::kRespawnPointNames[1], 1.0f, 2.0f);
    }

    // With respawn true a death puts the player back at the respawn point; with false it reloads
    // the scene. A test can change the field later for the next death.
    Game::HazardZone* MakeZone(bool respawn)
    {
        auto* zone = AddBehaviour<Game::HazardZone>("Water");
        zone->respawnInPlace = respawn;
        RunFrame();
        return zone;
    }

    Game::ScreenFader* m_Fader = nullptr;
};
} // namespace

TEST_F(HazardZoneLevel, AZoneKillsOnlyThePlayerWhateverTheOthersAreTagged)
{
    Game::HazardZone* zone = MakeZone(true);
    QE::Collider2D* crate = MakeCollider("Crate");
    // The tag alone must not be enough: this crate carries the player's tag and still does not set
    // off the zone.
    crate->get_gameObject()->set_tag(tollan::NewString("Player"));
    zone->OnTriggerEnter2D(crate);
    EXPECT_FALSE(zone->triggered);
    m_Controller->hazardImmune = true;
    zone->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_FALSE(zone->triggered) << "an immune player";
    // Tests that the key is absent, which is stricter than a count of 0: neither contact has
    // written it.
    EXPECT_FALSE(HasPref(Data::kDeathCountKey));

    m_Controller->hazardImmune = false;
    // Frozen and immune are separate states, and only immunity protects from a zone.
    m_Controller->frozen = true;
    zone->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(zone->triggered) << "the zone does not look at frozen";
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1);
    // The zone is still triggered from the first contact, so this one adds no second death.
    zone->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1) << "one death at a time";
}

// Walks through both kinds of death on one zone. RunUntil counts from the last MarkTime, and the
// checks sit 0.05 s either side of a step: 1.45 and 1.55 enclose the fade-out at 1.5 s, 2.45 and
// 2.55 the reload at 2.5 s.
TEST_F(HazardZoneLevel, TheZonesRespawnAndReloadStepsComeAtTheirTimes)
{
    Game::HazardZone* zone = MakeZone(true);
    MarkTime();
    zone->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_TRUE(m_Controller->frozen);
    EXPECT_TRUE(PlayerParam(Data::kDeathTrigger));
    RunUntil(1.45);
    EXPECT_EQ(m_Fader->direction, -1) << "still the level's fade-in";
    RunUntil(1.55);
    EXPECT_EQ(m_Fader->direction, 30);
    // The player has already been moved while the screen is faded, shortly before the zone is
    // armed again at about 2 s.
    RunUntil(1.95);
    EXPECT_EQ(m_Player->get_transform()->get_position().x, 1.0f);
    EXPECT_EQ(m_Player->get_transform()->get_position().z, -1.0f);
    RunUntil(2.05);
    EXPECT_FALSE(zone->triggered);
    // By now the fade has turned back and the controls are free, so the whole chain has ended
    // before the second death starts.
    RunUntil(3.75);
    EXPECT_EQ(m_Fader->direction, -1);
    EXPECT_FALSE(m_Controller->frozen);

    // The same zone can be used again because triggered was cleared by the respawn.
    zone->respawnInPlace = false;
    // With the log emptied, a scene request found below can only belong to this second death.
    ClearLog();
    // Restarts the clock, so the times below count from the second contact.
    MarkTime();
    zone->OnTriggerEnter2D(m_PlayerCollider);
    RunUntil(2.45);
    EXPECT_FALSE(Logged(SceneRequest("")));
    RunUntil(2.55);
    EXPECT_TRUE(Logged(SceneRequest(""))) << "the reload";
    // One death from each mode: the reload is counted just like the respawn.
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 2);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(HazardZoneLevel, ALaserThatHitsNothingEndsAtItsRestPointEveryFrame)
{
    auto* laser = AddBehaviour<Game::LaserHazard>("Laser");
    laser->get_transform()->set_position(QE::Vector3{-50.0f, -50.0f, 0.0f});
    QE::GameObject* start = MakePoint("BeamStart", -50.0f, -50.0f);
    // The depth of 2 differs from the marker's own, which shows that the beam's end takes over z
    // as well as x.
    QE::GameObject* rest = MakePoint("BeamRest", -40.0f, -50.0f, 2.0f);
    QE::GameObject* marker = MakePoint("Impact", 0.0f, 0.0f);
    // The beam's line renderer is added through its type object, before the first frame runs the
    // laser.
    laser->get_gameObject()->AddComponent(
        tollan::GetTypeObject(tollan::GetClassType(QE::LineRenderer::ManagedClass())));
    laser->beamStart = start->get_transform();
    laser->beamRestEnd = rest->get_transform();
    laser->impactMarker = marker;
    for (int frame = 0; frame < 3; ++frame)
    {
        RunFrame();
        const QE::Vector3 at = marker->get_transform()->get_position();
        EXPECT_EQ(at.x, -40.0f);
        EXPECT_EQ(at.z, 2.0f);
        // Moves the marker away after each check, so that the laser has to place it anew in the
        // next frame. Otherwise one placement in the first frame would satisfy all three passes.
        marker->get_transform()->set_position(QE::Vector3{0.0f, 0.0f, 0.0f});
    }
    EXPECT_FALSE(laser->triggered);
    EXPECT_FALSE(HasPref(Data::kDeathCountKey));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(HazardZoneLevel, ThePitDestroysWhatFallsInAndTheFallingPlayerRestartsTheLevel)
{
    auto* pit = AddBehaviour<Game::FallPit>("Pit");
    RunFrame();
    QE::Collider2D* crate = MakeCollider("Crate");
    // The object is fetched while the crate still exists, because the check below needs it after
    // the crate has been destroyed.
    QE::GameObject* crateObject = crate->get_gameObject().Get();
    pit->OnTriggerEnter2D(crate);
    // Destruction is checked after a frame has run, not straight after the trigger call.
    RunFrame();
    // op_Implicit is the engine's test for a live object. It gives false for a destroyed one even
    // though the pointer itself is not null.
    EXPECT_FALSE(QE::Object::op_Implicit(crateObject));
    EXPECT_FALSE(HasPref(Data::kDeathCountKey)) << "only the player's fall counts";

    // The player takes the other branch: he is counted as dead and the scene is requested again,
    // but his object is not destroyed.
    pit->OnTriggerEnter2D(m_PlayerCollider);
    RunFrame();
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1);
    EXPECT_TRUE(QE::Object::op_Implicit(m_Player)) << "the level keeps its player";
    EXPECT_TRUE(Logged(SceneRequest(""))) << "and starts again";
}

namespace
{
/// The level with a 2D physics world, so the laser's ray meets the colliders in its way.
class LaserLevel : public LevelTestScene
{
protected:
    // Calls the base of LevelTestScene and not its own SetUp, so that the physics world can be
    // installed between the two halves. The level's start then runs with the world already there.
    void SetUp() override
    {
        GameTestScene::SetUp();
        InstallPhysics2D();
        LevelTestSceneStart();
    }
};
} // namespace

// The beam points along x towards its rest point at 50 with the player standing in its way at 5.
// The test first holds him frozen under the beam, then releases him, and then releases him again
// while the laser is still triggered.
TEST_F(LaserLevel, ALaserOnTheFrozenPlayerNeitherKillsNorCountsAndOnTheLivePlayerKillsOnce)
{
    MakePlayer();
    MakeFader();
    MakeAchievements();
    MakePoint(Data::kRespawnPointNames[0], -10.0f, 0.0f);
    m_Player->get_transform()->set_position(QE::Vector3{5.0f, 0.0f, 0.0f});
    auto* laser = AddBehaviour<Game::LaserHazard>("Laser");
    laser->get_gameObject()->AddComponent(tollan::GetTypeObject(tollan::GetClassType(QE::LineRenderer::ManagedClass())));
    laser->beamStart = laser->get_transform();
    laser->beamRestEnd = MakePoint("BeamRest", 50.0f, 0.0f)->get_transform();
    laser->impactMarker = MakePoint("Impact", 0.0f, 0.0f);
    // A mask of -1 has all bits set, so the ray can meet colliders on every layer.
    laser->hitLayers = QE::LayerMask{-1};
    m_Controller->frozen = true;
    RunFrame();
    RunFrame();
    const QE::Vector3 at = laser->impactMarker->get_transform()->get_position();
    // The marker sits near x 5 if the ray met the player and at x 50 if it missed, so 6 separates
    // the two.
    EXPECT_LT(at.x, 6.0f) << "the beam ends on the player";
    EXPECT_TRUE(laser->playerWasFrozen);
    EXPECT_FALSE(laser->triggered);
    EXPECT_FALSE(HasPref(Data::kDeathCountKey));

    // Nothing but the flag changes: the beam is already on him, and the next frame kills him.
    m_Controller->frozen = false;
    RunFrame();
    EXPECT_TRUE(laser->triggered);
    EXPECT_TRUE(m_Controller->frozen) << "the respawn chain froze him";
    EXPECT_TRUE(PlayerParam(Data::kDeathTrigger));
    // The death froze him again. Lifting that by hand leaves the laser's own triggered flag as
    // what holds back a second death.
    m_Controller->frozen = false;
    RunFrame();
    EXPECT_EQ(PrefInt(Data::kDeathCountKey), 1) << "one death while triggered";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
