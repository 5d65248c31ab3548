// The two player controllers over their shared body: the kit controller reads the input kit's player, its
// sibling the engine's axis and buttons; both take the virtual action button too.
#include "Game/Player/CharacterBody.h"

#include "Game/Input/InputData.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace
{
/// The kit controller's input: the kit player's steering axis, interact and jump actions.
struct KitInput
{
    // Held by reference: each KitInput lives on the stack of one Update call and must not outlive
    // it. All but the virtual button reads go through c.inputPlayer, so the controller's Start has
    // to fill that field before the first Update.
    KitCharacterController& c;
    float Steering() { return c.inputPlayer->ActionAxis(QE::ManagedText<Data::kHorizontalAction>()); }
    bool GesturePressed() { return c.inputPlayer->ActionPressed(QE::ManagedText<Data::kInteractAction>()); }
    bool VirtualGesturePressed() { return VirtualInputRegistry::GetButtonDown(QE::ManagedText<Data::kActionButton>()); }
    bool JumpPressed() { return c.inputPlayer->ActionPressed(QE::ManagedText<Data::kJumpAction>()); }
};

/// The engine's raw horizontal axis, action button and jump button.
struct EngineInput
{
    float Steering() { return QE::Input::GetAxisRaw(QE::ManagedText<Data::kHorizontalAxis>()); }
    bool GesturePressed() { return QE::Input::GetButtonDown(QE::ManagedText<Data::kActionButton>()); }
    // Uses the same button name as GesturePressed but asks the virtual registry, so the body
    // receives the two presses as separate answers.
    bool VirtualGesturePressed() { return VirtualInputRegistry::GetButtonDown(QE::ManagedText<Data::kActionButton>()); }
    bool JumpPressed() { return QE::Input::GetButtonDown(QE::ManagedText<Data::kJumpButton>()); }
};
} // namespace

// The engine-input controller.

void PlayerCharacterController::Construct()
{
    CharacterBody::SetDefaults(*this);
}

void PlayerCharacterController::Awake()
{
    CharacterBody::Awake(*this);
}

void PlayerCharacterController::Start()
{
    CharacterBody::Start(*this);
}

void PlayerCharacterController::Update()
{
    // The input holds no state, so building it anew each frame costs nothing and loses nothing.
    // The body takes it as an argument, which lets one Update serve both controllers.
    EngineInput input;
    CharacterBody::Update(*this, input);
}

void PlayerCharacterController::FixedUpdate()
{
    CharacterBody::FixedUpdate(*this);
}

void PlayerCharacterController::OnEnable()
{
    // Overwritten on each enable, so it holds the frame of the latest one, not of the first.
    enabledFrame = QuarnEngine::Time::get_frameCount();
}

// The body schedules this step by its name as text (kReleaseActionClaimStep), so a rename has to
// change both. The flag sits in the GameFlags statics, not in this controller: clearing it clears
// it for every reader.
void PlayerCharacterController::ReleaseActionClaim()
{
    GameFlags::Statics()->actionClaimed = false;
}

void PlayerCharacterController::EndGesture()
{
    gestureBusy = false;
}

void PlayerCharacterController::PlayJumpSound()
{
    CharacterBody::Audio(*this)->PlayOneShot(jumpSound, 1.0f);
}

void PlayerCharacterController::GrantJumpGrace()
{
    mayJump = true;
}

// Also reached by name, through kLoseJumpGraceStep; it takes back what GrantJumpGrace gave.
void PlayerCharacterController::LoseJumpGrace()
{
    mayJump = false;
}

void PlayerCharacterController::ResetJump()
{
    jumpReady = true;
}

void PlayerCharacterController::Flip()
{
    CharacterBody::Flip(*this);
}

// The kit controller.

void KitCharacterController::Construct()
{
    CharacterBody::SetDefaults(*this);
}

void KitCharacterController::Awake()
{
    CharacterBody::Awake(*this);
}

void KitCharacterController::Start()
{
    // Looked up before the shared Start, so the body already finds a kit player there.
    inputPlayer = InputKit::Players()->PlayerById(inputPlayerId);
    CharacterBody::Start(*this);
    // Written last, so baseSpeed replaces whatever SetDefaults or the shared Start left in
    // maxSpeed. It is copied once: a later change of baseSpeed does not arrive through this line.
    maxSpeed = GameFlags::Statics()->baseSpeed;
}

void KitCharacterController::Update()
{
    KitInput input{*this};
    CharacterBody::Update(*this, input);
}

void KitCharacterController::FixedUpdate()
{
    CharacterBody::FixedUpdate(*this);
}

void KitCharacterController::OnEnable()
{
    enabledFrame = QuarnEngine::Time::get_frameCount();
}

void KitCharacterController::ReleaseActionClaim()
{
    GameFlags::Statics()->actionClaimed = false;
}

void KitCharacterController::EndGesture()
{
    gestureBusy = false;
}

void KitCharacterController::PlayJumpSound()
{
    CharacterBody::Audio(*this)->PlayOneShot(jumpSound, 1.0f);
}

void KitCharacterController::GrantJumpGrace()
{
    mayJump = true;
}

void KitCharacterController::LoseJumpGrace()
{
    mayJump = false;
}

void KitCharacterController::ResetJump()
{
    jumpReady = true;
}

void KitCharacterController::PressRight()
{
    horizontalInput = 1.0f;
    moving = true;
}

// Shares one field with PressRight, so the last press wins: right followed by left leaves -1, not
// 0.
void KitCharacterController::PressLeft()
{
    horizontalInput = -1.0f;
    moving = true;
}

// Takes no direction, so it clears either one: after right, then left, a single release gives 0
// and moving false.
void KitCharacterController::ReleaseDirection()
{
    horizontalInput = 0.0f;
    moving = false;
}

void KitCharacterController::Flip()
{
    CharacterBody::Flip(*this);
}
} // namespace Game
