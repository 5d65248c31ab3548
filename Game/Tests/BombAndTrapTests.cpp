// The bomb and its thrower, the stomping press, the breakable wall, the hanging drop, the drop trap and the
// walker, with their animators' triggers, on a level with a 2D world.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/GameData.h"
#include "Game/Hazards/HazardData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/StagedLevelScene.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"

using namespace GameTests;
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

namespace bomb_tests
{
// Stages a level with a physics world, a camera and three colliders that stand for whoever enters
// a trap. Tests hand these colliders to OnTriggerEnter2D themselves, so each entry happens at a
// chosen moment and does not depend on simulated contact.
class TrapScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the physics world, the camera and the colliders are
        // added to the level it stages.
        StagedLevelScene::SetUp();
        InstallPhysics2D();
        AddMainCamera();
        // The three stand 10 units apart and far below the origin, where the tests build their
        // objects, so they do not touch a trap by accident.
        m_Player = MakeCollider(Game::Data::kPlayerName, 0.0f, -50.0f);
        m_Heavy = MakeCollider(Game::Data::kDeathMarkerName, 0.0f, -60.0f);
        // Has neither the player's name nor the marker's, for checking that a trap ignores other
        // objects.
        m_Stranger = MakeCollider("Crate", 0.0f, -70.0f);
    }

    /// A bomb object: body, sprite, sound, circle collider (off), the flash child, two parts and particles.
    QE::GameObject* MakeBombObject(const char* name)
    {
        QE::GameObject* bomb = MakePoint(name, 0.0f, 0.0f);
        AddTo<QE::Rigidbody2D>(bomb);
        AddTo<QE::SpriteRenderer>(bomb);
        AddTo<QE::AudioSource>(bomb);
        // Off at first, so that a test can see the bomb switch it on when it arms.
        AddTo<QE::CircleCollider2D>(bomb)->set_enabled(false);
        SetParent(MakePoint(Game::Data::kBombFlashChild, 0.0f, 0.0f), bomb);
        return bomb;
    }

    /// Whether the trigger is set on `animator`, clearing it for the next look.
    static bool Took(QE::Animator* animator, const char* trigger)
    {
        const bool set = CharacterAnimator::Bool(animator, trigger);
        // Cleared whether it was set or not, so the next call reports only a trigger set since
        // this one.
        CharacterAnimator::Reset(animator, trigger);
        return set;
    }

    QE::Collider2D* m_Player = nullptr;
    QE::Collider2D* m_Heavy = nullptr;
    QE::Collider2D* m_Stranger = nullptr;
};
} // namespace bomb_tests

using namespace bomb_tests;

TEST_F(TrapScene, TheBombArmsExplodesFlashesAndIsRemoved)
{
    // Follows one bomb along its timeline: armed at 0.3 s, exploded at the 1.0 s fuse, and flash
    // and parts gone by 1.25 s.
    QE::GameObject* object = MakeBombObject("Bomb");
    auto* bomb = AddRun<Game::TimedBomb>(object);
    bomb->fuse = 1.0f;
    bomb->shakeOnExplode = false;
    bomb->partA = MakePoint("Part A", 0.0f, 0.0f);
    bomb->partB = MakePoint("Part B", 0.0f, 0.0f);
    // Holds pointers to the fields, so the loop fills the bomb's own references and not copies of
    // them.
    QE::Ref<QE::ParticleSystem>* bursts[] = {&bomb->particles1, &bomb->particles2, &bomb->particles3, &bomb->particles4};
    for (QE::Ref<QE::ParticleSystem>* burst : bursts)
        *burst = AddTo<QE::ParticleSystem>(MakePoint("Burst", 0.0f, 0.0f));
    // One frame lets the bomb start, which finds its flash child and collider and hides the flash.
    RunFrame();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(Exceptions().empty()) << Exceptions().front();
    ASSERT_NE(bomb->flash, nullptr);
    ASSERT_NE(bomb->armingCollider, nullptr);
    EXPECT_FALSE(bomb->flash->get_activeSelf()) << "hidden at start";
    EXPECT_FALSE(bomb->armingCollider->get_enabled());
    RunSeconds(0.3);
    EXPECT_TRUE(bomb->armingCollider->get_enabled()) << "armed after 0.3 s";
    EXPECT_TRUE(RendererEnabled(object));
    // Together with the 0.3 s above this reaches the fuse of 1.0 s.
    RunSeconds(0.7);
    EXPECT_FALSE(RendererEnabled(object)) << "exploded at the fuse";
    EXPECT_FALSE(bomb->armingCollider->get_enabled());
    EXPECT_TRUE(bomb->body->get_isKinematic());
    EXPECT_TRUE(bomb->flash->get_activeSelf());
    // The pitch is read from the native source behind the scripted object. It varies from one
    // explosion to the next, so the test checks a range and not a value.
    auto* source = static_cast<::AudioSource*>(NativeOf(object)->FindComponentDerivedFrom(::AudioSource::kClassID));
    ASSERT_NE(source, nullptr);
    const float pitch = source->GetPitch();
    EXPECT_GE(pitch, 0.8f);
    EXPECT_LE(pitch, 1.2f);
    RunSeconds(0.25);
    EXPECT_FALSE(bomb->flash->get_activeSelf());
    EXPECT_FALSE(bomb->partA->get_activeSelf());
    EXPECT_FALSE(bomb->partB->get_activeSelf());
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TrapScene, AThrowWithoutBaseVelocityFliesWithTheSpreadAlone)
{
    QE::GameObject* prefab = MakeBombObject("Bomb Prefab");
    AddTo<Game::TimedBomb>(prefab);
    auto* thrower = AddBehaviour<Game::BombThrower>("Thrower");
    EXPECT_FALSE(thrower->showDebugButton) << "the debug button is off unless a scene sets it";
    thrower->get_transform()->set_position(QE::Vector3{4.0f, 2.0f, 0.0f});
    // The thrower holds the prefab by its body, not by its object.
    thrower->bombPrefab = QE::GetComponentOf<QE::Rigidbody2D>(prefab);
    thrower->fuse = 2.5f;
    struct Case
    {
        // The zero case shows the spread alone; the second case shows that the same spread is
        // added around a base velocity.
        float baseX, baseY;
    } cases[] = {{0.0f, 0.0f}, {2.0f, 5.0f}};
    for (const Case& c : cases)
    {
        thrower->baseVelocityX = c.baseX;
        thrower->baseVelocityY = c.baseY;
        // The spread is random, so several throws are checked against its bounds of 3 across and
        // 1.5 up or down.
        for (int i = 0; i < 6; ++i)
        {
            thrower->Throw();
            QE::GameObject* copy = (QE::GameObject::Find("Bomb Prefab(Clone)"_ms)).Get();
            ASSERT_TRUE(QE::Object::op_Implicit(copy));
            // Renamed so that the next search by clone name finds the new copy and not this one.
            copy->set_name("Thrown"_ms);
            auto body = QE::GetComponentOf<QE::Rigidbody2D>(copy);
            const QE::Vector2 v = body->get_velocity();
            EXPECT_LE(std::fabs(v.x - c.baseX), 3.0f) << c.baseX;
            EXPECT_LE(std::fabs(v.y - c.baseY), 1.5f) << c.baseY;
            // The spin follows the horizontal base velocity without the spread: a base of 2 gives
            // -600, a base of 0 gives none.
            EXPECT_FLOAT_EQ(body->get_angularVelocity(), c.baseX * -300.0f);
            // The copy takes the thrower's fuse, not the one its prefab was built with.
            EXPECT_EQ(QE::GetComponentOf<Game::TimedBomb>(copy)->fuse, 2.5f);
            const QE::Vector3 at = copy->get_transform()->get_position();
            EXPECT_EQ(at.x, 4.0f);
            EXPECT_EQ(at.y, 2.0f);
        }
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();

    // A prefab that is no body: the copy is made, then the throw fails on it.
    auto* wrong = AddBehaviour<Game::BombThrower>("Wrong Thrower");
    // The cast through void* gets a Transform past the type check, so the thrower holds a
    // reference of the wrong type. Copying it works; the throw fails when it needs the copy's
    // body.
    wrong->bombPrefab = static_cast<QE::Rigidbody2D*>(static_cast<void*>((MakePoint("Not A Bomb", 0.0f, 0.0f)->get_transform()).Get()));
    EXPECT_EQ(RaisedBy([&] { wrong->Throw(); }), "System.NullReferenceException");
    EXPECT_TRUE(QE::Object::op_Implicit(QE::GameObject::Find("Not A Bomb(Clone)"_ms))) << "the copy stays";
}

TEST_F(TrapScene, TheStompAfterTheHeavyObjectSchedulesNothingMore)
{
    QE::GameObject* object = MakePoint("Press", 0.0f, 0.0f);
    AddTo<QE::AudioSource>(object);
    auto* press = AddRun<Game::StompTrap>(object);
    press->animator = AddPropAnimator(object);
    RunFrame();
    // The stranger comes first, while nothing is pending or set, so any reaction would be its own.
    press->OnTriggerEnter2D(m_Stranger);
    EXPECT_FALSE(press->IsInvoking("PlaySound"_ms));
    EXPECT_FALSE(Took(press->animator.Get(), Game::Data::kStompTrigger));
    press->OnTriggerEnter2D(m_Player);
    EXPECT_TRUE(Took(press->animator.Get(), Game::Data::kStompTrigger));
    EXPECT_TRUE(press->IsInvoking("PlaySound"_ms));
    EXPECT_TRUE(press->IsInvoking("ShakeCamera"_ms));
    // Long enough for both pending steps to run, so the next IsInvoking checks see only what the
    // following entry schedules.
    RunSeconds(1.4);
    press->OnTriggerEnter2D(m_Heavy);
    EXPECT_TRUE(press->IsInvoking("PlaySound"_ms)) << "the heavy object's own entry still schedules both";
    // Set by the entry just made. From here on a stomp still animates but schedules neither sound
    // nor shake.
    EXPECT_TRUE(press->heavyArrived);
    RunSeconds(1.4);
    // The earlier steps have run out again, so the two checks below would catch a newly scheduled
    // one.
    press->OnTriggerEnter2D(m_Player);
    EXPECT_TRUE(Took(press->animator.Get(), Game::Data::kStompTrigger)) << "it still stomps";
    EXPECT_FALSE(press->IsInvoking("PlaySound"_ms));
    EXPECT_FALSE(press->IsInvoking("ShakeCamera"_ms));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TrapScene, TheWallBreaksOnTheFourthHitAndIgnoresThePlayerInItsCooldown)
{
    QE::GameObject* object = MakePoint("Wall", 0.0f, 0.0f);
    AddTo<QE::AudioSource>(object);
    auto* block = AddTo<QE::BoxCollider2D>(object);
    QE::GameObject* animated = MakePoint("Cracks", 0.0f, 0.0f);
    QE::Animator* animator = AddPropAnimator(animated);
    // Inactive while the script is added, so that Awake waits until animatedObject is set;
    // otherwise it would look for the animator too early.
    object->SetActive(false);
    auto* wall = AddRun<Game::Breakable>(object);
    wall->animatedObject = animated;
    object->SetActive(true);
    EXPECT_EQ(wall->animator, animator) << "taken from the animated object at Awake";
    wall->targets = QE::ArrayRef<QE::GameObject*>::New(1);
    QE::ArrayRef<QE::GameObject*>(wall->targets)[0] = MakePoint("Receiver", 0.0f, 0.0f);
    wall->messages = QE::ArrayRef<tollan::String*>::New(1);
    QE::ArrayRef<tollan::String*>(wall->messages)[0] = "HideSelf"_ms;
    // Keeps SendAll pending after the breaking hit, where the end of the test looks for it.
    wall->messageDelay = 0.5f;
    RunSeconds(1.5);
    wall->OnTriggerEnter2D(m_Player);
    EXPECT_EQ(wall->hitsLeft, 4) << "the first hit is possible 1.7 s after start";
    for (int hit = 1; hit <= 4; ++hit)
    {
        // The first hit comes at 1.5 + 0.3 = 1.8 s, just past the 1.7 s start delay. Later ones
        // come 0.85 + 1.0 = 1.85 s after the hit before, just past the 1.8 s cooldown.
        RunSeconds(hit == 1 ? 0.3 : 1.0);
        wall->OnTriggerEnter2D(m_Player);
        EXPECT_EQ(wall->hitsLeft, 4 - hit);
        EXPECT_TRUE(Took(animator, Game::Data::kHitTrigger)) << hit;
        // The hit trigger is expected on all four hits, the break trigger on the last alone.
        EXPECT_EQ(Took(animator, Game::Data::kBreakTrigger), hit == 4) << hit;
        // A second entry at the same moment falls in the cooldown: it must take no hit and set no
        // trigger.
        wall->OnTriggerEnter2D(m_Player);
        EXPECT_EQ(wall->hitsLeft, 4 - hit) << "within 1.8 s of a hit";
        EXPECT_FALSE(Took(animator, Game::Data::kHitTrigger)) << hit;
        if (hit < 4)
        {
            EXPECT_TRUE(block->get_enabled());
            RunSeconds(0.85);
        }
    }
    // The collider goes with the fourth hit itself, before the delayed messages are sent.
    EXPECT_FALSE(block->get_enabled()) << "the fourth hit breaks it";
    EXPECT_TRUE(wall->IsInvoking("SendAll"_ms));
    EXPECT_TRUE(wall->IsInvoking("ShakeCamera"_ms));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TrapScene, TheHangingDropFallsOnceAfterThreeHits)
{
    QE::GameObject* holder = MakePoint("Holder", 0.0f, 0.0f);
    QE::GameObject* hanging = MakePoint("Hanging", 0.0f, 1.0f);
    SetParent(hanging, holder);
    auto* body = AddTo<QE::Rigidbody2D>(hanging);
    // Kinematic holds the body in place against gravity until the drop releases it.
    body->set_isKinematic(true);
    auto* falling = AddTo<QE::CircleCollider2D>(hanging);
    falling->set_enabled(false);
    QE::GameObject* glow = MakePoint(Game::Data::kDropGlowChild, 0.0f, 1.0f);
    // Hidden, so that its being active at the end shows the release switched it on.
    glow->SetActive(false);
    SetParent(glow, hanging);
    auto* drop = AddBehaviour<Game::HangingDrop>("Drop");
    drop->body = body;
    drop->animator = AddPropAnimator(holder);
    // Waits out the time after start in which the drop takes no hits; 2.1 s also outlasts the
    // cooldown between hits in the loop.
    RunSeconds(2.1);
    for (int hit = 0; hit < 3; ++hit)
    {
        drop->OnTriggerEnter2D(m_Player);
        EXPECT_TRUE(Took(drop->animator.Get(), Game::Data::kHitTrigger)) << hit;
        // An immediate second entry must be ignored. If it counted, the three hits would be used
        // up in the second round.
        drop->OnTriggerEnter2D(m_Player);
        EXPECT_FALSE(Took(drop->animator.Get(), Game::Data::kHitTrigger)) << hit;
        RunSeconds(2.1);
    }
    EXPECT_TRUE(drop->released);
    EXPECT_FALSE(body->get_isKinematic());
    // Detached from its holder, so that the falling body no longer moves with it.
    EXPECT_FALSE(QE::Object::op_Implicit(hanging->get_transform()->get_parent()));
    EXPECT_TRUE(falling->get_enabled());
    EXPECT_TRUE(glow->get_activeSelf());
    EXPECT_EQ(drop->hitsLeft, 0) << "a second press in the cooldown is not a hit";
    // The cooldown is over here, so it is the released state that stops this entry.
    drop->OnTriggerEnter2D(m_Player);
    EXPECT_EQ(drop->hitsLeft, 0) << "released for good";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TrapScene, AWalkerClampsItsVelocityAndTurnsAtMarkers)
{
    struct Case
    {
        // The upper limit mirrors the minimum: with -3, a start of 7 is cut to 3 and a start of -5
        // to -3.
        float minX, startX;
        int direction;
        float expectedX;
    } cases[] = {
        {0.0f, -2.0f, -1, 0.0f},  // a minimum of 0: it never moves left, whatever the direction
        {-3.0f, -5.0f, -1, -3.0f},
        {-3.0f, 7.0f, 1, 3.0f},
    };
    for (const Case& c : cases)
    {
        QE::GameObject* object = MakePoint("Walker", 0.0f, 0.0f);
        auto* body = AddTo<QE::Rigidbody2D>(object);
        auto* walker = AddRun<Game::Walker>(object);
        walker->minVelocityX = c.minX;
        walker->direction = c.direction;
        body->set_velocity(QE::Vector2{c.startX, 1.0f});
        // Called directly, without a frame, so that physics cannot change the velocity between
        // setting and checking it.
        walker->Update();
        EXPECT_FLOAT_EQ(body->get_velocity().x, c.expectedX) << c.minX << " " << c.startX;
    }
    QE::GameObject* object = MakePoint("Turning Walker", 0.0f, 0.0f);
    AddTo<QE::Rigidbody2D>(object);
    auto* walker = AddRun<Game::Walker>(object);
    QE::Collider2D* marker = MakeCollider(Game::Data::kTurnMarkerName);
    walker->OnTriggerEnter2D(marker);
    // Without the guard this second entry would turn the walker back and leave the direction at 1.
    walker->OnTriggerEnter2D(marker);
    EXPECT_EQ(walker->direction, -1) << "one turn until EndTurn";
    EXPECT_EQ(object->get_transform()->get_localScale().x, -1.0f);
    // Lets EndTurn run, after which the next marker turns the walker again.
    RunSeconds(2.1);
    walker->OnTriggerEnter2D(marker);
    EXPECT_EQ(walker->direction, 1);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TrapScene, TheDropTrapAnimatesAtOnceOrAfterItsDelay)
{
    // The trap plays through the shared effects object, so one with that name has to be in the
    // level. Its three empty clip slots give the effect an index to read.
    QE::GameObject* effectsObject = MakePoint(Game::Data::kSoundEffectsName, 0.0f, 0.0f);
    AddTo<QE::AudioSource>(effectsObject);
    AddRun<Game::SoundEffects>(effectsObject)->clips = QE::ArrayRef<QE::AudioClip*>::New(3);
    for (float delay : {0.0f, 0.5f})
    {
        // Adds the delay to a failure's message, since both rounds run the same checks.
        SCOPED_TRACE(delay);
        QE::GameObject* animated = MakePoint("Trapdoor", 0.0f, 0.0f);
        QE::Animator* animator = AddPropAnimator(animated);
        auto* trap = AddBehaviour<Game::DropTrap>("Drop Trap");
        trap->animatedObject = animated;
        trap->dropObject = MakePoint("Dropped", 0.0f, 5.0f);
        AddTo<QE::Rigidbody2D>(trap->dropObject.Get())->set_isKinematic(true);
        AddTo<QE::BoxCollider2D>(trap->dropObject.Get());
        trap->delay = delay;
        // The trap takes its animator from the animated object when it starts, so the entries wait
        // for this frame.
        RunFrame();
        EXPECT_EQ(trap->animator, animator);
        trap->OnTriggerEnter2D(m_Stranger);
        EXPECT_FALSE(Took(animator, Game::Data::kDropTrigger));
        trap->OnTriggerEnter2D(m_Player);
        // At a delay of 0 the trigger is set within the call itself; at 0.5 it must not be set
        // yet.
        EXPECT_EQ(Took(animator, Game::Data::kDropTrigger), delay == 0.0f);
        RunSeconds(0.6);
        // Took cleared the trigger above, so the round without a delay must find nothing new here,
        // while the delayed one finds it 0.6 s after the entry.
        EXPECT_EQ(Took(animator, Game::Data::kDropTrigger), delay != 0.0f);
        trap->OnTriggerEnter2D(m_Player);
        RunSeconds(0.6);
        EXPECT_FALSE(Took(animator, Game::Data::kDropTrigger)) << "once until re-armed";
        // Still pending 1.2 s after the first entry, so the object falls well after the animation
        // starts.
        EXPECT_TRUE(trap->IsInvoking("ReleaseDrop"_ms));
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
