// The player controllers on a character of a test level with 2D physics: a ground box, the character's body,
// box, audio source, ground check and dip children, its control lock and the main camera's shake. The input
// is the engine's keys, pressed and released between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Game/Player/PlayerData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Tests/CharacterAnimator.h"
#include "Game/Tests/GameTestScene.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace controller_tests
{
constexpr int32_t kJumpKey = 32;
constexpr int32_t kInteractKey = 101;
constexpr int32_t kRightKey = 275;
constexpr int32_t kLeftKey = 276;
/// The character's layer, outside the ground's.
constexpr int32_t kPlayerLayer = 8;

template <class T>
T* AddTo(QE::GameObject* go)
{
    return static_cast<T*>(static_cast<void*>(go->AddComponent(tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()))).Get()));
}

QE::GameObject* Named(const char* name)
{
    auto go = QE::New<QE::GameObject>();
    go->ConstructNamed(tollan::NewString(name));
    return go.Get();
}

QE::GameObject* Child(QE::GameObject* parent, const char* name, QE::Vector3 local)
{
    QE::GameObject* child = Named(name);
    child->get_transform()->SetParent(parent->get_transform(), false);
    child->get_transform()->set_localPosition(local);
    return child;
}

class ControllerScene : public GameTestScene
{
protected:
    void SetUp() override
    {
        GameTestScene::SetUp();
        m_Character = std::make_unique<CharacterAnimator>();
        InstallPhysics2D();
        AddTo<Game::CameraShake>(AddMainCamera());
        // The ground's top at y = -0.5, from x = -20 to 20.
        m_Ground = Named("Ground");
        m_Ground->get_transform()->set_position(QE::Vector3{0.0f, -1.0f, 0.0f});
        m_Ground->get_transform()->set_localScale(QE::Vector3{40.0f, 1.0f, 1.0f});
        AddTo<QE::BoxCollider2D>(m_Ground);
        Game::GameFlags::Statics()->actionClaimed = false;
        Game::GameFlags::Statics()->baseSpeed = 1.0f;
    }
    void TearDown() override
    {
        m_Character.reset();
        GameTestScene::TearDown();
    }

    /// The character standing on the ground at x = 0 (or at `y` above it), its controller of class C set up
    /// as a level sets it before the character wakes; `edit` changes fields before that.
    template <class C>
    C* MakeCharacter(float y = 0.0f, const std::function<void(C&)>& edit = {}, bool locked = false)
    {
        auto* lockObject = Named("Control Lock");
        AddTo<Game::ControlLock>(lockObject)->locked = locked;
        m_Player = Named("Player");
        m_Player->SetActive(false);
        m_Player->set_layer(kPlayerLayer);
        m_Player->get_transform()->set_position(QE::Vector3{0.0f, y, 0.0f});
        m_Body = AddTo<QE::Rigidbody2D>(m_Player);
        AddTo<QE::BoxCollider2D>(m_Player);
        AddTo<QE::AudioSource>(m_Player);
        m_Check = Child(m_Player, "GroundCheck", QE::Vector3{0.0f, -0.55f, 0.0f});
        m_Dip = Child(m_Player, Game::Data::kDipChildName, QE::Vector3{0.0f, 0.0f, 0.0f});
        C* controller = AddTo<C>(m_Player);
        controller->controlLockObject = lockObject;
        controller->groundCheck = m_Check->get_transform();
        controller->groundLayers = QE::LayerMask::FromInt(1);
        controller->spriteObject = m_Dip;
        m_Animator = m_Character->AddTo(m_Dip);
        m_Lock = lockObject;
        if (edit)
            edit(*controller);
        m_Player->SetActive(true);
        m_Behaviours.push_back(static_cast<::MonoBehaviour*>(GetCachedPtrOf(controller)));
        return controller;
    }

    static ::Object* GetCachedPtrOf(QE::Object* object) { return GetCachedPtrFromScriptingWrapper(object); }

    /// `frames` frames with the keys as they are.
    void Run(int frames, int fixedSteps = 1)
    {
        for (int i = 0; i < frames; ++i)
            RunFrame({}, fixedSteps);
    }
    void Tap(int32_t key, int fixedSteps = 1)
    {
        SetKey(key, true);
        RunFrame({}, fixedSteps);
        SetKey(key, false);
    }
    QE::Vector2 Velocity() const { return m_Body->get_velocity(); }
    bool Param(const char* name) const { return CharacterAnimator::Bool(m_Animator, name); }
    float FloatParam(const char* name) const { return CharacterAnimator::Float(m_Animator, name); }

    QE::GameObject* m_Ground = nullptr;
    QE::GameObject* m_Player = nullptr;
    QE::GameObject* m_Check = nullptr;
    QE::GameObject* m_Dip = nullptr;
    QE::Rigidbody2D* m_Body = nullptr;
    QE::GameObject* m_Lock = nullptr;
    QE::Animator* m_Animator = nullptr;
    std::unique_ptr<CharacterAnimator> m_Character;
};
} // namespace controller_tests

using namespace controller_tests;

TEST_F(ControllerScene, TheKitCharacterRunsAtTheBaseSpeedAndTurns)
{
    auto* kit = MakeCharacter<Game::KitCharacterController>(0.0f, [](auto& c) { c.maxSpeed = 5.0f; });
    Run(10);
    ASSERT_TRUE(Exceptions().empty()) << Exceptions()[0];
    EXPECT_EQ(kit->maxSpeed, 1.0f) << "the scene's speed gives way to the flags' base speed";
    EXPECT_TRUE(kit->grounded);
    EXPECT_EQ(kit->inputPlayer, Game::InputKit::Players()->PlayerById(0));
    SetKey(kRightKey, true);
    Run(3);
    EXPECT_FLOAT_EQ(Velocity().x, 1.0f);
    EXPECT_TRUE(kit->moving);
    SetKey(kRightKey, false);
    SetKey(kLeftKey, true);
    Run(1);
    EXPECT_FLOAT_EQ(Velocity().x, -1.0f);
    EXPECT_FALSE(kit->facingRight);
    EXPECT_LT(m_Player->get_transform()->get_localScale().x, 0.0f);
    SetKey(kLeftKey, false);
    Run(1);
    EXPECT_EQ(Velocity().x, 0.0f);
    EXPECT_FALSE(kit->moving);
    EXPECT_FALSE(kit->facingRight) << "no turn without input";
}

TEST_F(ControllerScene, AJumpPressedInAFrameWithoutAFixedStepStillJumpsOnce)
{
    auto* kit = MakeCharacter<Game::KitCharacterController>();
    Run(10);
    ASSERT_TRUE(kit->grounded);
    // The frame of the press has no fixed step (one frame in six at 60 frames a second and 50 steps).
    Tap(kJumpKey, 0);
    EXPECT_TRUE(kit->jumpReady) << "nothing jumps before a fixed step";
    Run(1);
    EXPECT_FALSE(kit->jumpReady) << "the next fixed step takes the press";
    EXPECT_GT(Velocity().y, 0.0f);
    // Held: no second jump, however long.
    SetKey(kJumpKey, true);
    Run(40);
    SetKey(kJumpKey, false);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ControllerScene, JumpGraceAndCooldown)
{
    struct Case
    {
        const char* what;
        int airborneFrames; // frames between leaving the ground and the press
        bool jumps;
    };
    // 0.02 s a frame: 0.3 s after the edge jumps, 0.5 s does not.
    const Case cases[] = {{"0.3 s after the edge", 15, true}, {"0.5 s after the edge", 25, false}};
    for (const Case& c : cases)
    {
        auto* kit = MakeCharacter<Game::KitCharacterController>();
        m_Ground->SetActive(true);
        Run(5);
        ASSERT_TRUE(kit->grounded) << c.what;
        m_Ground->SetActive(false);
        Run(c.airborneFrames);
        EXPECT_FALSE(kit->grounded) << c.what;
        const float falling = Velocity().y;
        Tap(kJumpKey);
        Run(1);
        EXPECT_EQ(!kit->jumpReady, c.jumps) << c.what;
        EXPECT_EQ(Velocity().y > falling, c.jumps) << c.what;
        m_Player->SetActive(false);
        m_Behaviours.clear();
    }

    // Two presses within the cooldown make one jump.
    m_Ground->SetActive(true);
    auto* kit = MakeCharacter<Game::KitCharacterController>();
    Run(5);
    int jumps = 0;
    bool wasReady = kit->jumpReady;
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 0 || frame == 10)
            SetKey(kJumpKey, true);
        RunFrame();
        SetKey(kJumpKey, false);
        jumps += wasReady && !kit->jumpReady;
        wasReady = kit->jumpReady;
    }
    EXPECT_EQ(jumps, 1);
}

TEST_F(ControllerScene, FrozenLockedAutoRunAndAddedVelocity)
{
    // Frozen: the velocity physics leaves, no turn, no jump.
    auto* frozen = MakeCharacter<Game::KitCharacterController>(3.0f, [](auto& c) { c.frozen = true; });
    Run(1);
    m_Body->set_velocity(QE::Vector2{0.75f, 0.0f});
    SetKey(kLeftKey, true);
    Run(3);
    SetKey(kLeftKey, false);
    EXPECT_FLOAT_EQ(Velocity().x, 0.75f);
    EXPECT_TRUE(frozen->facingRight);
    Run(60);
    Tap(kJumpKey);
    Run(1);
    EXPECT_TRUE(frozen->jumpReady);
    m_Player->SetActive(false);
    m_Behaviours.clear();

    // Locked input: the keys are ignored, the steering operations drive it, the jump is off.
    auto* locked = MakeCharacter<Game::KitCharacterController>(0.0f, {}, true);
    Run(5);
    EXPECT_TRUE(locked->inputLocked);
    SetKey(kLeftKey, true);
    locked->PressRight();
    Run(2);
    EXPECT_FLOAT_EQ(Velocity().x, 1.0f);
    EXPECT_TRUE(locked->facingRight);
    locked->PressLeft();
    Run(1);
    EXPECT_FLOAT_EQ(Velocity().x, -1.0f);
    EXPECT_FALSE(locked->facingRight);
    locked->ReleaseDirection();
    Run(1);
    EXPECT_EQ(Velocity().x, 0.0f);
    SetKey(kLeftKey, false);
    Tap(kJumpKey);
    Run(1);
    EXPECT_TRUE(locked->jumpReady);
    m_Player->SetActive(false);
    m_Behaviours.clear();

    // Auto-run and added velocity.
    struct Case
    {
        bool autoRun;
        bool added;
        bool right;
        float velocity;
        bool selfPropelled;
    };
    const Case cases[] = {{true, false, false, 1.0f, true},
                          {false, true, false, 0.5f, false},
                          {false, true, true, 1.5f, true},
                          {false, false, false, 0.0f, true}};
    for (const Case& c : cases)
    {
        auto* kit = MakeCharacter<Game::KitCharacterController>(0.0f, [&](auto& k) {
            k.autoRun = c.autoRun;
            k.addedVelocityActive = c.added;
            k.addedVelocityX = 0.5f;
            k.facingRight = false;
        });
        SetKey(kRightKey, c.right);
        Run(3);
        SetKey(kRightKey, false);
        EXPECT_FLOAT_EQ(Velocity().x, c.velocity) << c.autoRun << c.added << c.right;
        EXPECT_EQ(kit->selfPropelled, c.selfPropelled) << c.autoRun << c.added << c.right;
        EXPECT_EQ(kit->facingRight, c.velocity > 0.6f) << "turned right by its own motion only";
        m_Player->SetActive(false);
        m_Behaviours.clear();
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, TheGestureNeedsAStillGroundedCharacterAndAFreeActionButton)
{
    auto* kit = MakeCharacter<Game::KitCharacterController>(
        0.0f, [](auto& c) { c.gestureSounds = QE::ArrayRef<QE::AudioClip*>::New(0); });
    Run(60);
    Game::GameFlags::Statics()->actionClaimed = true;
    Tap(kInteractKey);
    EXPECT_FALSE(kit->gestureBusy) << "an interactable owns the button";
    Game::GameFlags::Statics()->actionClaimed = false;
    Tap(kInteractKey);
    EXPECT_TRUE(kit->gestureBusy) << "no clips: the gesture runs silent";
    Run(20);
    EXPECT_TRUE(kit->gestureBusy);
    Run(10);
    EXPECT_FALSE(kit->gestureBusy) << "over 0.5 s later";
    SetKey(kRightKey, true);
    Tap(kInteractKey);
    SetKey(kRightKey, false);
    EXPECT_FALSE(kit->gestureBusy) << "not while moving";
    // Start schedules the release of a claim one second in.
    Game::GameFlags::Statics()->actionClaimed = true;
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, ALandingDipsTheChildAndAStartOnTheGroundDoesNot)
{
    MakeCharacter<Game::KitCharacterController>(0.0f, [](auto& c) { c.landingDip = 0.25f; });
    Run(5);
    EXPECT_EQ(m_Dip->get_transform()->get_localPosition().y, 0.0f);
    m_Player->SetActive(false);
    m_Behaviours.clear();

    MakeCharacter<Game::KitCharacterController>(1.5f, [](auto& c) { c.landingDip = 0.25f; });
    float lowest = 0.0f;
    for (int frame = 0; frame < 80; ++frame)
    {
        RunFrame();
        lowest = std::fmin(lowest, m_Dip->get_transform()->get_localPosition().y);
    }
    EXPECT_NEAR(lowest, -0.25f, 0.01f);
    EXPECT_GT(m_Dip->get_transform()->get_localPosition().y, lowest) << "eased back";
}

TEST_F(ControllerScene, AGroundCheckOfNegativeOrNaNRadiusFindsNothing)
{
    const float radii[] = {-1.0f, std::nanf(""), -0.0f};
    const bool found[] = {false, false, true};
    for (size_t i = 0; i < std::size(radii); ++i)
    {
        auto* kit = MakeCharacter<Game::KitCharacterController>(0.0f, [&](auto& c) { c.groundCheckRadius = radii[i]; });
        m_Check->get_transform()->set_localPosition(QE::Vector3{0.0f, -0.6f, 0.0f});
        Run(5);
        EXPECT_EQ(kit->grounded, found[i]) << radii[i];
        m_Player->SetActive(false);
        m_Behaviours.clear();
    }
}

TEST_F(ControllerScene, TheEngineInputControllerKeepsItsOwnSpeedAndJumpsOnTheJumpButton)
{
    auto* player = MakeCharacter<Game::PlayerCharacterController>();
    Run(5);
    EXPECT_EQ(player->maxSpeed, 2.0f);
    SetKey(kRightKey, true);
    Run(2);
    SetKey(kRightKey, false);
    EXPECT_FLOAT_EQ(Velocity().x, 2.0f);
    Run(2);
    Tap(kJumpKey, 0);
    Run(1);
    EXPECT_FALSE(player->jumpReady);
    EXPECT_GT(Velocity().y, 0.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, APressThatClosedAPanelIsNoJump)
{
    // The tile board's cursor runs before the character: its back action (the jump) closes the board and
    // gives the character its control back in the same frame.
    auto* board = AddBehaviour<Game::TilePuzzleBoard>("Tile Board");
    AddTo<QE::AudioSource>(board->get_gameObject().Get());
    Child(board->get_gameObject().Get(), Game::Data::kTilePanelChild, QE::Vector3{0.0f, 20.0f, 0.0f});
    board->hiddenObjects = QE::ArrayRef<QE::GameObject*>::New(0);
    auto* cursor = AddBehaviour<Game::TileCursor>("Tile Cursor");
    cursor->owner = board;
    cursor->controlLock = AddTo<Game::ControlLock>(Named("Cursor Lock"));
    QE::GameObject* mark = Named("Cursor Mark");
    AddTo<QE::SpriteRenderer>(mark);
    cursor->cursorMark = mark->get_transform();
    QE::GameObject* tileObject = Named("Tile");
    m_Character->AddPropTo(tileObject);
    cursor->items = QE::ArrayRef<Game::RotatingTile*>::New(1);
    QE::ArrayRef<Game::RotatingTile*>(cursor->items)[0] = AddTo<Game::RotatingTile>(tileObject);

    auto* kit = MakeCharacter<Game::KitCharacterController>();
    AddTo<QE::AudioSource>(m_Dip); // the sprite child, where the board finds the player's audio
    board->playerController = kit;
    Run(10);
    ASSERT_TRUE(Exceptions().empty()) << Exceptions()[0];
    ASSERT_TRUE(kit->grounded);
    board->Open();
    Run(3);
    Tap(kJumpKey);
    EXPECT_FALSE(board->open) << "the jump action closed the board";
    EXPECT_TRUE(kit->get_enabled());
    Run(3);
    EXPECT_TRUE(kit->jumpReady) << "the press that closed the board is no jump";
    EXPECT_LE(Velocity().y, 0.01f);
    Tap(kJumpKey);
    Run(1);
    EXPECT_FALSE(kit->jumpReady) << "the next press jumps";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, TheCharacterFeedsItsAnimatorFacingGroundSpeedsAndSelfPropulsion)
{
    namespace D = Game::Data;
    auto* kit = MakeCharacter<Game::KitCharacterController>();
    ASSERT_NE(kit->animator, nullptr) << "fetched from the sprite object at Awake";
    EXPECT_EQ(kit->animator, m_Animator);
    // Clear the controller's defaults (facing right, grounded) so that each write shows.
    CharacterAnimator::Set(m_Animator, D::kAnimatorFacing, false);
    CharacterAnimator::Set(m_Animator, D::kAnimatorGrounded, false);
    Run(5);
    ASSERT_TRUE(Exceptions().empty()) << Exceptions()[0];
    EXPECT_TRUE(Param(D::kAnimatorFacing));
    EXPECT_TRUE(Param(D::kAnimatorGrounded));
    EXPECT_TRUE(Param(D::kAnimatorSelfPropelled));
    EXPECT_FALSE(Param(D::kAnimatorFrozen));
    EXPECT_EQ(FloatParam(D::kAnimatorSpeed), 0.0f);

    // Running left: the speed is the velocity's size; the facing follows a frame after the turn, as the
    // parameter is written before the steering.
    SetKey(kLeftKey, true);
    Run(1);
    EXPECT_FLOAT_EQ(FloatParam(D::kAnimatorSpeed), 1.0f);
    EXPECT_FALSE(kit->facingRight);
    EXPECT_TRUE(Param(D::kAnimatorFacing));
    Run(1);
    EXPECT_FALSE(Param(D::kAnimatorFacing));
    SetKey(kLeftKey, false);

    // Carried by an added velocity without input: not self-propelled.
    kit->addedVelocityActive = true;
    kit->addedVelocityX = 0.5f;
    Run(2);
    EXPECT_FLOAT_EQ(FloatParam(D::kAnimatorSpeed), 0.5f);
    EXPECT_FALSE(Param(D::kAnimatorSelfPropelled));
    kit->addedVelocityActive = false;

    // Frozen reaches the animator at the next fixed step, and the other parameters still do.
    kit->frozen = true;
    m_Body->set_velocity(QE::Vector2{-0.75f, 0.0f});
    Run(1);
    EXPECT_TRUE(Param(D::kAnimatorFrozen));
    EXPECT_GT(FloatParam(D::kAnimatorSpeed), 0.5f) << "what friction left of the push";
    EXPECT_FLOAT_EQ(FloatParam(D::kAnimatorSpeed), -Velocity().x);
    kit->frozen = false;
    Run(1);
    EXPECT_FALSE(Param(D::kAnimatorFrozen));

    // The indicator follows the enabled state of a linked indicator beside the control lock, when there is one.
    auto* indicator = AddTo<Game::LinkedIndicator>(m_Lock);
    Run(1);
    EXPECT_TRUE(Param(D::kAnimatorIndicator));
    indicator->set_enabled(false);
    Run(1);
    EXPECT_FALSE(Param(D::kAnimatorIndicator));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, TheCharacterSetsItsJumpLandGestureAndIdleTriggers)
{
    namespace D = Game::Data;
    auto* kit = MakeCharacter<Game::KitCharacterController>(
        1.0f, [](auto& c) { c.gestureSounds = QE::ArrayRef<QE::AudioClip*>::New(0); });
    // The fall ends in one landing: its trigger is set in that frame and reset in the next, as the animator
    // (which takes no trigger in this scene) stands in one of the landing states.
    int landings = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        RunFrame();
        landings += Param(D::kAnimatorLand);
    }
    EXPECT_EQ(landings, 1);
    ASSERT_TRUE(kit->grounded);
    EXPECT_FALSE(Param(D::kAnimatorJump));

    // The press waits for the next frame's fixed step.
    Tap(kJumpKey);
    EXPECT_FALSE(Param(D::kAnimatorJump));
    Run(1);
    EXPECT_TRUE(Param(D::kAnimatorJump));
    Run(2);
    EXPECT_GT(FloatParam(D::kAnimatorVerticalSpeed), 0.0f);
    Run(60);
    ASSERT_TRUE(kit->grounded);

    EXPECT_FALSE(Param(D::kAnimatorGesture));
    Tap(kInteractKey);
    EXPECT_TRUE(Param(D::kAnimatorGesture));

    // Standing still after a step: the second idle trigger after 15 s, then the first 15 s later.
    SetKey(kRightKey, true);
    Run(1);
    SetKey(kRightKey, false);
    const int idleFrames = int(15.0 / kFrameSeconds);
    Run(idleFrames - 5);
    EXPECT_FALSE(Param(D::kAnimatorIdleB));
    Run(10);
    EXPECT_TRUE(Param(D::kAnimatorIdleB));
    EXPECT_FALSE(Param(D::kAnimatorIdleA));
    Run(idleFrames + 5);
    EXPECT_TRUE(Param(D::kAnimatorIdleA));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions()[0];
}

TEST_F(ControllerScene, WithoutAnAnimatorEveryUpdateStopsAtItsFirstStep)
{
    auto* kit = MakeCharacter<Game::PlayerCharacterController>();
    Run(1);
    ASSERT_TRUE(Exceptions().empty()) << Exceptions()[0];
    QE::Object::DestroyImmediate(m_Animator, false);
    ClearLog();
    kit->facingRight = false;
    m_Body->set_velocity(QE::Vector2{0.0f, 0.0f});
    SetKey(kRightKey, true);
    Run(3);
    SetKey(kRightKey, false);
    // Update and FixedUpdate raise in each frame and steer nothing.
    EXPECT_EQ(Exceptions().size(), 6u);
    EXPECT_FALSE(kit->facingRight);
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-4f);
}
