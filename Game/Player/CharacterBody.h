// The body both player controllers share: ground test, jump grace, landing dip, steering, gesture, jump and
// idle countdown, over a controller class and the input source it reads (the input kit or the engine's input),
// each step feeding the character's animator the parameters its states need.
#pragma once

#include <cmath>

#include "Game/Game.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game::CharacterBody
{
namespace QE = QuarnEngine;

inline constexpr float kGraceSeconds = 0.4f;
inline constexpr float kGestureSeconds = 0.5f;
inline constexpr float kIdleReload = 15.0f;
inline constexpr float kStartStepDelay = 1.0f;

template <class C>
void SetDefaults(C& c)
{
    c.maxSpeed = 2.0f;
    c.facingRight = true;
    c.jumpForce = 300.0f;
    c.secondaryForce = 150.0f;
    c.groundCheckRadius = 0.1f;
    c.dipReturnRate = 2.0f;
    c.landingDip = 7.0f;
    c.idleTimer = 10.0f;
    c.jumpReady = true;
    c.jumpCooldown = 0.5f;
}

template <class C>
void Awake(C& c)
{
    QE::Ref<QE::GameObject> lockObject(c.controlLockObject);
    c.inputLocked = QE::GetComponentOf<ControlLock>(&*lockObject)->locked;
    QE::Ref<QE::GameObject> sprite(c.spriteObject);
    c.animator = QE::GetComponentOf<QE::Animator>(&*sprite);
}

/// The character's animator; a missing one raises the null reference in the step that meets it.
template <class C>
QE::Ref<QE::Animator> Anim(C& c)
{
    return c.animator;
}

/// Whether layer 0's current state is one in which a land trigger still set is reset.
inline bool InLandingState(QE::Animator& animator)
{
    QE::AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
    return state.MatchesName(QE::ManagedText<Data::kLandingState1>()) ||
           state.MatchesName(QE::ManagedText<Data::kLandingState2>()) ||
           state.MatchesName(QE::ManagedText<Data::kLandingState3>());
}

/// Start's steps up to the scheduled call (the kit controller then takes its speed from the flags).
template <class C>
void Start(C& c)
{
    QE::Ref<QE::Camera> mainCamera(QE::Camera::get_main());
    c.cameraShake = QE::GetComponentOf<CameraShake>(&*mainCamera);
    c.wasGrounded = true;
    c.dipChild = c.get_transform()->Find(QE::ManagedText<Data::kDipChildName>());
    const QE::Vector3 rest = c.dipChild->get_localPosition();
    c.dipRestPosition = QE::Vector2{rest.x, rest.y};
    c.Invoke(QE::ManagedText<Data::kReleaseActionClaimStep>(), kStartStepDelay);
}

/// The character's body and audio source; members used through a missing one raise the null reference.
template <class C>
QE::Ref<QE::Rigidbody2D> Body(C& c)
{
    return QE::GetComponentOf<QE::Rigidbody2D>(&c);
}

template <class C>
QE::Ref<QE::AudioSource> Audio(C& c)
{
    return QE::GetComponentOf<QE::AudioSource>(&c);
}

/// The ground test: a collider on the ground layers within the radius of the ground check; a radius that is
/// negative or not a number finds nothing.
template <class C>
bool TestGround(C& c)
{
    const QE::Vector3 at = c.groundCheck->get_position();
    if (!(c.groundCheckRadius >= 0.0f))
        return false;
    return QE::Physics2D::OverlapCircle(QE::Vector2{at.x, at.y}, c.groundCheckRadius, c.groundLayers.get_value()) != nullptr;
}

template <class C>
void Flip(C& c)
{
    c.facingRight = !c.facingRight;
    QE::Ref<QE::Transform> transform(c.get_transform());
    const QE::Vector3 scale = transform->get_localScale();
    transform->set_localScale(QE::Vector3{-scale.x, scale.y, scale.z});
}

/// The horizontal velocity from the steering value (and the added velocity), then the turn.
template <class C>
void ApplySteering(C& c, bool setMoving)
{
    QE::Ref<QE::Rigidbody2D> body = Body(c);
    const QE::Vector2 velocity = body->get_velocity();
    const float added = c.addedVelocityActive ? c.addedVelocityX : 0.0f;
    if (setMoving)
        c.moving = c.horizontalInput != 0.0f;
    // No input is the added velocity alone, whatever the speed (0 times an infinite speed would be NaN).
    const float x = c.horizontalInput == 0.0f ? added : c.horizontalInput * c.maxSpeed + added;
    body->set_velocity(QE::Vector2{x, velocity.y});
    if ((c.horizontalInput > 0.0f && !c.facingRight) || (c.horizontalInput < 0.0f && c.facingRight))
        Flip(c);
}

template <class C>
void TryGesture(C& c)
{
    if (c.gestureBusy || c.horizontalInput != 0.0f || !c.grounded)
        return;
    c.gestureBusy = true;
    c.Invoke(QE::ManagedText<Data::kEndGestureStep>(), kGestureSeconds);
    Anim(c)->SetTrigger(QE::ManagedText<Data::kAnimatorGesture>());
    QE::ArrayRef<QE::AudioClip*> clips(c.gestureSounds);
    if (clips.Length() < 1)
        return;
    const int32_t index = QE::Random::RandomRangeInt(0, clips.Length());
    QE::Ref<QE::AudioSource> audio = Audio(c);
    audio->set_pitch(1.0f + QE::Random::Range(-0.1f, 0.05f));
    audio->PlayOneShot(clips[index], 0.8f);
}

/// Update, given this frame's steering value, whether the gesture and the jump were pressed (read only when
/// the controller reads its input this frame).
template <class C, class Input>
void Update(C& c, Input& input)
{
    Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorFacing>(), c.facingRight);
    // Landing-dip easing: the child's local z is 0 from here on.
    QE::Ref<QE::Transform> dip(c.dipChild);
    const QE::Vector3 p = dip->get_localPosition();
    const float t = QE::Mathf::Clamp01(QE::Time::get_deltaTime() * c.dipReturnRate);
    dip->set_localPosition(QE::Vector3{p.x + (c.dipRestPosition.x - p.x) * t, p.y + (c.dipRestPosition.y - p.y) * t, 0.0f});

    c.grounded = TestGround(c);
    if (c.grounded)
        c.mayJump = true;
    else if (c.mayJump && !c.IsInvoking(QE::ManagedText<Data::kLoseJumpGraceStep>()))
        c.Invoke(QE::ManagedText<Data::kLoseJumpGraceStep>(), kGraceSeconds);
    Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorGrounded>(), c.grounded);

    if (c.grounded && !c.wasGrounded)
    {
        const QE::Vector3 at = dip->get_localPosition();
        dip->set_localPosition(QE::Vector3{at.x, at.y - c.landingDip, 0.0f});
        Anim(c)->SetTrigger(QE::ManagedText<Data::kAnimatorLand>());
    }
    else if (InLandingState(*Anim(c)))
    {
        Anim(c)->ResetTrigger(QE::ManagedText<Data::kAnimatorLand>());
    }
    c.wasGrounded = c.grounded;

    QE::Ref<QE::GameObject> lockObject(c.controlLockObject);
    LinkedIndicator* indicator = (QE::GetComponentOf<LinkedIndicator>(&*lockObject)).Get();
    if (QE::Object::op_Implicit(indicator))
        Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorIndicator>(), indicator->get_enabled());

    if (!c.inputLocked && !c.frozen)
    {
        c.horizontalInput = c.autoRun ? 1.0f : input.Steering();
        ApplySteering(c, true);
    }
    if (input.GesturePressed() && !GameFlags::Statics()->actionClaimed)
        TryGesture(c);
    if (input.VirtualGesturePressed() && !GameFlags::Statics()->actionClaimed)
        TryGesture(c);
    if (c.inputLocked && !c.frozen)
        ApplySteering(c, false);

    const QE::Vector2 velocity = Body(c)->get_velocity();
    Anim(c)->SetFloat(QE::ManagedText<Data::kAnimatorSpeed>(), std::fabs(velocity.x));
    Anim(c)->SetFloat(QE::ManagedText<Data::kAnimatorVerticalSpeed>(), velocity.y);
    c.selfPropelled = !(c.addedVelocityActive && !c.moving);
    Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorSelfPropelled>(), c.selfPropelled);
    // A jump pressed this frame waits for the next fixed step, which may come a frame later. A press in the
    // frame the controller was enabled again closed whatever had taken control (a panel's back action), so it
    // is no jump.
    if (!c.inputLocked && input.JumpPressed() && QE::Time::get_frameCount() != c.enabledFrame)
        c.jumpLatched = true;
}

template <class C>
void UpdateIdle(C& c)
{
    if (Body(c)->get_velocity().x != 0.0f || !c.grounded)
    {
        c.idleTimer = kIdleReload;
        return;
    }
    c.idleTimer -= QE::Time::get_deltaTime();
    if (c.idleTimer >= 0.0f)
        return;
    Anim(c)->SetTrigger(c.idleAlternate ? QE::ManagedText<Data::kAnimatorIdleA>() : QE::ManagedText<Data::kAnimatorIdleB>());
    c.idleAlternate = !c.idleAlternate;
    c.idleTimer = kIdleReload;
}

template <class C>
void Jump(C& c)
{
    if (!c.jumpReady || !c.mayJump || c.frozen)
        return;
    c.jumpReady = false;
    c.Invoke(QE::ManagedText<Data::kResetJumpStep>(), c.jumpCooldown);
    Audio(c)->PlayOneShot(c.jumpSound, 1.0f);
    Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorGrounded>(), false);
    QE::Vector2 force{0.0f, c.jumpForce};
    QE::Rigidbody2D::INTERNAL_CALL_AddForce(&*Body(c), &force, QE::ForceMode2D::Force);
    Anim(c)->SetTrigger(QE::ManagedText<Data::kAnimatorJump>());
}

template <class C>
void FixedUpdate(C& c)
{
    Anim(c)->SetBool(QE::ManagedText<Data::kAnimatorFrozen>(), c.frozen);
    UpdateIdle(c);
    if (c.inputLocked)
    {
        c.jumpLatched = false;
        return;
    }
    const bool pressed = c.jumpLatched;
    c.jumpLatched = false;
    if (pressed && !c.frozen)
        Jump(c);
}
} // namespace Game::CharacterBody
