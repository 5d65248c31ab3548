// The sound effects, the pause screen, the delayed messages, the speed zone, the fade trigger and the small
// scripts' animator writes, with the colliders, targets and animators of a test scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/Player/PlayerData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Sound/SoundData.h"
#include "Game/Tests/CharacterAnimator.h"
#include "Game/Tests/GameTestScene.h"
#include "Runtime/Player/TimeManager.h"

using namespace GameTests;
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

namespace sound_tests
{
template <class T>
T* AddToObject(QE::GameObject* go)
{
    return static_cast<T*>(static_cast<void*>(go->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
}

QE::GameObject* MakeNamed(const char* name)
{
    auto go = QE::New<QE::GameObject>();
    go->ConstructNamed(tollan::NewString(name));
    return go.Get();
}

class SoundScene : public GameTestScene
{
protected:
    void SetUp() override
    {
        GameTestScene::SetUp();
        m_Animators = std::make_unique<CharacterAnimator>();
        InstallPhysics2D();
        m_Player = MakeNamed("Player");
        m_PlayerBox = AddToObject<QE::BoxCollider2D>(m_Player);
        m_Stranger = AddToObject<QE::BoxCollider2D>(MakeNamed("Crate"));
    }
    /// A cycler of two objects, stepped by the messages it is sent.
    Game::GameFlags* MakeTarget()
    {
        auto* cycler = AddBehaviour<Game::GameFlags>("Target");
        QE::ArrayRef<QE::GameObject*> shown = QE::ArrayRef<QE::GameObject*>::New(2);
        shown[0] = MakeNamed("First");
        shown[1] = MakeNamed("Second");
        cycler->objects = shown;
        return cycler;
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            RunFrame();
    }
    void TearDown() override
    {
        m_Animators.reset();
        GameTestScene::TearDown();
    }
    /// A child named `name` of `parent`.
    static QE::GameObject* ChildOf(QE::GameObject* parent, const char* name)
    {
        QE::GameObject* child = MakeNamed(name);
        child->get_transform()->SetParent(parent->get_transform(), false);
        return child;
    }
    static bool Param(QE::Animator* animator, const char* name) { return CharacterAnimator::Bool(animator, name); }

    QE::GameObject* m_Player = nullptr;
    QE::Collider2D* m_PlayerBox = nullptr;
    QE::Collider2D* m_Stranger = nullptr;
    std::unique_ptr<CharacterAnimator> m_Animators;
};
} // namespace sound_tests

using namespace sound_tests;

TEST_F(SoundScene, PlayEffectChecksItsIndexAndItsArray)
{
    auto* effects = AddBehaviour<Game::SoundEffects>("Sound Effects");
    EXPECT_EQ(RaisedBy([&] { effects->PlayEffect(0); }), "System.NullReferenceException") << "no clips";
    effects->clips = QE::ArrayRef<QE::AudioClip*>::New(2);
    EXPECT_EQ(RaisedBy([&] { effects->PlayEffect(2); }), "System.IndexOutOfRangeException") << "before the source";
    EXPECT_EQ(RaisedBy([&] { effects->PlayEffect(-1); }), "System.IndexOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { effects->PlayEffect(1); }), "System.NullReferenceException") << "no audio source";
}

TEST_F(SoundScene, TogglingThePauseTwiceRestoresTheTimeScaleAndTheMusicVolume)
{
    QE::GameObject* music = MakeNamed("Music");
    QE::AudioSource* source = AddToObject<QE::AudioSource>(music);
    ASSERT_NE(source, nullptr);
    source->set_volume(0.6f);
    m_Time->SetTimeScale(0.75f);
    auto* pause = AddBehaviour<Game::PauseMenu>("Pause Menu");
    pause->pausePanel = MakeNamed("Pause Panel");
    pause->pausePanel->SetActive(false);
    RunFrame();
    EXPECT_EQ(pause->musicSource, source) << "found on the music object by name";
    pause->TogglePause();
    EXPECT_TRUE(pause->paused);
    EXPECT_EQ(QE::Time::get_timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.1f);
    EXPECT_TRUE(pause->pausePanel->get_activeSelf());
    pause->TogglePause();
    EXPECT_FALSE(pause->paused);
    EXPECT_EQ(QE::Time::get_timeScale(), 0.75f);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.6f);
    EXPECT_FALSE(pause->pausePanel->get_activeSelf());
    m_Time->SetTimeScale(1.0f);
}

TEST_F(SoundScene, DelayedMessagesHonourOnceOnlyAndStopAtAShortValuesArray)
{
    for (bool onceOnly : {false, true})
    {
        Game::GameFlags* target = MakeTarget();
        auto* sender = AddBehaviour<Game::DelayedMessages>("Messages");
        sender->targets = QE::ArrayRef<QE::GameObject*>::New(1);
        QE::ArrayRef<QE::GameObject*>(sender->targets)[0] = target->get_gameObject();
        sender->messages = QE::ArrayRef<tollan::String*>::New(1);
        QE::ArrayRef<tollan::String*>(sender->messages)[0] = "ShowNext"_ms;
        sender->values = QE::ArrayRef<int32_t>::New(0);
        sender->delay = 0.1f;
        sender->onceOnly = onceOnly;
        Run(1);
        const int32_t start = target->currentIndex;
        sender->OnTriggerEnter2D(m_Stranger);
        sender->OnTriggerEnter2D(m_PlayerBox);
        sender->OnTriggerEnter2D(m_PlayerBox);
        Run(3);
        EXPECT_EQ(target->currentIndex, start) << "not before the delay";
        Run(5);
        const int32_t sends = onceOnly ? 1 : 2;
        EXPECT_EQ(target->currentIndex, (start - 1 + sends) % 2 + 1) << "once only " << onceOnly;
    }
    EXPECT_TRUE(Exceptions().empty());

    // Two targets, one value: the second send stops at the missing value.
    auto* sender = AddBehaviour<Game::DelayedMessages>("Short values");
    sender->targets = QE::ArrayRef<QE::GameObject*>::New(2);
    sender->messages = QE::ArrayRef<tollan::String*>::New(2);
    for (int i = 0; i < 2; ++i)
    {
        QE::ArrayRef<QE::GameObject*>(sender->targets)[i] = MakeTarget()->get_gameObject();
        QE::ArrayRef<tollan::String*>(sender->messages)[i] = "SetDirection"_ms;
        AddToObject<Game::ScreenFader>(QE::ArrayRef<QE::GameObject*>(sender->targets)[i].Get());
    }
    sender->values = QE::ArrayRef<int32_t>::New(1);
    QE::ArrayRef<int32_t>(sender->values)[0] = 7;
    EXPECT_EQ(RaisedBy([&] { sender->Send(); }), "System.IndexOutOfRangeException");
    auto first = QE::GetComponentOf<Game::ScreenFader>(QE::ArrayRef<QE::GameObject*>(sender->targets)[0]);
    auto second = QE::GetComponentOf<Game::ScreenFader>(QE::ArrayRef<QE::GameObject*>(sender->targets)[1]);
    EXPECT_EQ(first->direction, 7);
    EXPECT_EQ(second->direction, -1);
}

TEST_F(SoundScene, ASpeedZoneGivesTheZoneSpeedInsideAndTheBaseSpeedAfter)
{
    Game::GameFlags::Statics()->baseSpeed = 1.0f;
    m_Player->SetActive(false);
    auto* kit = AddToObject<Game::KitCharacterController>(m_Player);
    auto* zone = AddBehaviour<Game::SpeedZone>("Speed Zone");
    zone->playerController = kit;
    RunFrame();
    EXPECT_FLOAT_EQ(zone->zoneSpeed, 1.2f);
    zone->OnTriggerEnter2D(m_Stranger);
    EXPECT_EQ(kit->maxSpeed, 2.0f);
    zone->OnTriggerEnter2D(m_PlayerBox);
    EXPECT_FLOAT_EQ(kit->maxSpeed, 1.2f);
    // A zone given its controller but no animator restores the speed, then stops at the zone bool.
    EXPECT_EQ(RaisedBy([&] { zone->OnTriggerExit2D(m_PlayerBox); }), "System.NullReferenceException");
    EXPECT_EQ(kit->maxSpeed, 1.0f);
}

TEST_F(SoundScene, AFadeTriggerWithARateOfZeroNeverFadesBackAndKeepsTheQueueInOrder)
{
    for (float delay : {0.1f, 0.0f})
    {
        QE::GameObject* faderObject = MakeNamed("Screen Fader");
        auto* fader = AddToObject<Game::ScreenFader>(faderObject);
        EXPECT_EQ(fader->SetDirection(-1), 0.8f) << "returns the fade speed";
        auto* trigger = AddBehaviour<Game::FadeOnPlayerEnter>("Fade Trigger");
        trigger->fader = faderObject;
        trigger->delay = delay;
        trigger->fadeInRate = 0;
        trigger->fadeOutRate = 30;
        // A call queued after the never-due one still runs when due.
        Game::GameFlags* target = MakeTarget();
        auto* later = AddBehaviour<Game::DelayedMessages>("Later");
        later->targets = QE::ArrayRef<QE::GameObject*>::New(1);
        QE::ArrayRef<QE::GameObject*>(later->targets)[0] = target->get_gameObject();
        later->messages = QE::ArrayRef<tollan::String*>::New(1);
        QE::ArrayRef<tollan::String*>(later->messages)[0] = "ShowNext"_ms;
        later->values = QE::ArrayRef<int32_t>::New(0);
        later->delay = 0.3f;
        RunFrame();
        trigger->OnTriggerEnter2D(m_PlayerBox);
        later->OnTriggerEnter2D(m_PlayerBox);
        for (int frame = 0; frame < 100; ++frame)
            RunFrame();
        EXPECT_EQ(fader->direction, 30) << "faded to black, never back, delay " << delay;
        bool refused = false;
        for (const std::string& line : LogLines())
            refused = refused || line.find("not a number") != std::string::npos;
        EXPECT_EQ(target->currentIndex, 2) << "the later call ran";
        EXPECT_EQ(refused, delay == 0.0f) << "0 / 0 is refused as a time, an infinite hold queued as never";
        EXPECT_TRUE(Exceptions().empty());
        ClearLog();
    }
}

TEST_F(SoundScene, TheSmallScriptsSetTheirAnimatorsParameters)
{
    namespace D = Game::Data;
    // The switch at start: on its animated child's animator when active, nothing at all otherwise.
    for (bool active : {true, false})
    {
        QE::GameObject* prop = MakeNamed("Prop");
        prop->SetActive(false);
        QE::Animator* animator = m_Animators->AddPropTo(ChildOf(prop, D::kAnimatedChildName));
        auto* atStart = AddToObject<Game::AnimatorBoolAtStart>(prop);
        atStart->active = active;
        prop->SetActive(true);
        atStart->Start();
        EXPECT_EQ(Param(animator, D::kAtStartBool), active) << active;
        EXPECT_EQ(atStart->animator, active ? animator : nullptr) << active;
    }
    auto* orphan = AddBehaviour<Game::AnimatorBoolAtStart>("No child");
    orphan->active = true;
    EXPECT_EQ(RaisedBy([&] { orphan->Start(); }), "System.NullReferenceException");

    // The timed trap fires the trigger of its own animator, and without one stops before its particles.
    auto* trap = AddBehaviour<Game::TimedTrap>("Trap");
    QE::Animator* trapAnimator = m_Animators->AddPropTo(trap->get_gameObject().Get());
    trap->particlesA = AddToObject<QE::ParticleSystem>(MakeNamed("Burst"));
    trap->Start();
    EXPECT_EQ(trap->animator, trapAnimator);
    EXPECT_EQ(RaisedBy([&] { trap->Fire(); }), "");
    EXPECT_TRUE(Param(trapAnimator, D::kTrapFireTrigger));
    trap->animator = nullptr;
    EXPECT_EQ(RaisedBy([&] { trap->Fire(); }), "System.NullReferenceException");

    // The idle fidget: the second trigger 10 s after start while the watched behaviour is off, then the first.
    auto* fidget = AddBehaviour<Game::IdleFidget>("Fidget");
    fidget->animator = m_Animators->AddPropTo(MakeNamed("Fidgeting"));
    auto* watched = AddToObject<Game::ControlLock>(fidget->get_gameObject().Get());
    fidget->watched = watched;
    watched->set_enabled(false);
    Run(int(10.0 / kFrameSeconds) + 2);
    EXPECT_TRUE(Param(fidget->animator.Get(), D::kAnimatorIdleB));
    EXPECT_FALSE(Param(fidget->animator.Get(), D::kAnimatorIdleA));
    Run(int(15.0 / kFrameSeconds) + 2);
    EXPECT_TRUE(Param(fidget->animator.Get(), D::kAnimatorIdleA));
}

TEST_F(SoundScene, ASpeedZoneSwitchesThePlayersZoneBoolOnTheAnimatorItFinds)
{
    namespace D = Game::Data;
    Game::GameFlags::Statics()->baseSpeed = 1.0f;
    m_Player->SetActive(false);
    auto* kit = AddToObject<Game::KitCharacterController>(m_Player);
    kit->set_enabled(false);
    QE::Animator* animator = m_Animators->AddPropTo(ChildOf(m_Player, D::kAnimatedChildName));
    m_Player->SetActive(true);
    ClearLog(); // the controller's Awake, without a control lock
    auto* zone = AddBehaviour<Game::SpeedZone>("Speed Zone");
    RunFrame();
    EXPECT_EQ(zone->playerController, kit);
    EXPECT_EQ(zone->playerAnimator, animator);
    zone->OnTriggerEnter2D(m_PlayerBox);
    EXPECT_TRUE(Param(animator, D::kSpeedZoneBool));
    EXPECT_FLOAT_EQ(kit->maxSpeed, 1.2f);
    zone->OnTriggerExit2D(m_PlayerBox);
    EXPECT_FALSE(Param(animator, D::kSpeedZoneBool));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}
