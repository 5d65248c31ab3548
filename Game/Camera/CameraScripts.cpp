// The main camera's scripts: shake, follow and the two zooms.
#include <cmath>
#include <limits>

#include "Game/Game.h"
#include "Game/GameData.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
namespace QE = QuarnEngine;

namespace
{
/// The camera's z while it shakes.
constexpr float kShakeZ = -70.0f;
/// The smoothing's shortest time: a scene's smoothing time below it, NaN included, is taken as it.
constexpr float kMinSmoothTime = 0.0001f;

/// One follow step of either follow script; the smoothed position before the bounds.
template <class Follow>
QE::Vector3 FollowStep(Follow& follow)
{
    QE::Ref<QE::Transform> target(follow.target);
    const QE::Vector3 targetPosition = target->get_position();
    // This is the distance moved since the last step, not a speed, so it must be read before
    // lastTargetPosition is updated below.
    const float dx = targetPosition.x - follow.lastTargetPosition.x;
    const float deltaTime = QE::Time::get_deltaTime();
    // A quick move sets the full look-ahead at once: with the default factor 3, a dx of -0.5 gives
    // x = -3. Otherwise it shrinks at the return speed, so at 0.5 per second those 3 units take
    // six seconds to fade.
    if (std::fabs(dx) > follow.lookAheadMoveThreshold)
        follow.lookAheadPosition = QE::Vector3{1.0f, 0.0f, 0.0f} * (follow.lookAheadFactor * QE::Mathf::Sign(dx));
    else
        follow.lookAheadPosition = QE::Vector3::MoveTowards(follow.lookAheadPosition, QE::Vector3{0.0f, 0.0f, 0.0f},
                                                            follow.lookAheadReturnSpeed * deltaTime);
    const QE::Vector3 desired = targetPosition + follow.lookAheadPosition + QE::Vector3{0.0f, 0.0f, 1.0f} * follow.zOffset;
    // A NaN fails this comparison and so gets the minimum; turning the test round would let it
    // through.
    const float smoothTime = follow.smoothTime > kMinSmoothTime ? follow.smoothTime : kMinSmoothTime;
    QE::Ref<QE::Transform> camera(follow.get_transform());
    follow.lastTargetPosition = targetPosition;
    // Infinity leaves the speed uncapped. currentVelocity carries the motion from one frame to the
    // next, so it has to live in the script.
    return QE::Vector3::SmoothDamp(camera->get_position(), desired, &follow.currentVelocity, smoothTime,
                                   std::numeric_limits<float>::infinity(), deltaTime);
}

template <class Follow>
void FollowStart(Follow& follow)
{
    const QE::Vector3 targetPosition = follow.target->get_position();
    QE::Ref<QE::Transform> camera(follow.get_transform());
    follow.lastTargetPosition = targetPosition;
    // Keeps the depth between camera and target: a camera at z -10 and a target at z 0 give -10,
    // which each step adds to the target's z.
    follow.zOffset = camera->get_position().z - targetPosition.z;
    // Once detached, the camera is no longer carried along by a moving parent on top of the follow
    // step.
    camera->SetParent(nullptr, true);
}

template <class Follow>
void FollowDefaults(Follow& follow)
{
    // Of the bounds only maxY is set here; the others keep the values they have.
    follow.smoothTime = 1.0f;
    follow.lookAheadFactor = 3.0f;
    follow.lookAheadReturnSpeed = 0.5f;
    follow.lookAheadMoveThreshold = 0.1f;
    follow.maxY = 0.5f;
}

QE::Ref<QE::Camera> OwnCamera(QE::Ref<QE::MonoBehaviour> behaviour)
{
    // Callers use the result without a null test, so the object must have a Camera component.
    return QE::GetComponentOf<QE::Camera>(behaviour);
}
} // namespace

void CameraShake::Construct()
{
    decrease = 0.0015f;
}

void CameraShake::Shake(float shakeDuration, float shakeAmount, float shakeDecrease)
{
    duration = shakeDuration;
    amount = shakeAmount;
    decrease = shakeDecrease;
}

void CameraShake::Update()
{
    if (!(amount > 0.0f))
        return;
    // The strength holds while the duration runs down in seconds, then drops by `decrease` per
    // frame: 0.03 at 0.0015 lasts about 20 frames.
    if (duration > 0.0f)
        duration -= QE::Time::get_deltaTime();
    else
        amount -= decrease;
    QE::Ref<QE::Transform> camera(get_transform());
    // Offsets add to the current position and no resting place is stored, so any return is up to
    // whatever else moves the camera.
    const QE::Vector3 at = camera->get_position();
    const float dx = QE::Random::Range(-amount, amount);
    const float dy = QE::Random::Range(-amount, amount);
    camera->set_position(QE::Vector3{at.x + dx, at.y + dy, kShakeZ});
}

void CameraShake::OnGUI()
{
    // A developer's aid, off unless a scene turns it on.
    if (!showTestButton)
        return;
    if (QE::GUI::PushButton(QE::Rect{20.0f, 40.0f, 80.0f, 20.0f}, QE::ManagedText<Data::kTestShakeButton>()))
        Shake(testDuration, testAmount, testDecrease);
}

void CameraFollow::Construct()
{
    FollowDefaults(*this);
}

void CameraFollow::Start()
{
    FollowStart(*this);
}

void CameraFollow::Update()
{
    const QE::Vector3 p = FollowStep(*this);
    // Only the written position is clamped, not the velocity. The next step reads the transform
    // and so starts from the clamped place.
    get_transform()->set_position(QE::Vector3{QE::Mathf::Clamp(p.x, minX, maxX), QE::Mathf::Clamp(p.y, minY, maxY), p.z});
}

void CameraFollowVertical::Construct()
{
    FollowDefaults(*this);
}

void CameraFollowVertical::Start()
{
    FollowStart(*this);
}

void CameraFollowVertical::Update()
{
    const QE::Vector3 p = FollowStep(*this);
    get_transform()->set_position(QE::Vector3{p.x, QE::Mathf::Clamp(p.y, minY, maxY), p.z});
}

void CameraZoomDrift::Construct()
{
    rate = 0.3f;
    maxSize = 20.0f;
}

void CameraZoomDrift::Start()
{
    rawSize = OwnCamera(this)->get_orthographicSize();
}

void CameraZoomDrift::Update()
{
    // The running size is kept apart from the clamped one and goes on past the limits. From 5 at
    // the default rate, the camera reaches 20 after about 50 seconds and stays there.
    rawSize += rate * QE::Time::get_smoothDeltaTime();
    const float size = QE::Mathf::Clamp(rawSize, minSize, maxSize);
    OwnCamera(this)->set_orthographicSize(size);
    if (logSize)
        QE::Debug::Log(QE::Concat(size));
}

void CameraZoom::Start()
{
    // Zero counts as not set. The default must be settled first because the target falls back to
    // it: with both at zero, both become 3.5.
    if (defaultSize == 0.0f)
        defaultSize = 3.5f;
    if (targetSize == 0.0f)
        targetSize = defaultSize;
}

void CameraZoom::Update()
{
    QE::Ref<QE::Camera> camera(OwnCamera(this));
    // Covers a fraction `ease` of the remaining gap per frame: from 5 towards 3.5 with 0.1, the
    // size goes to 4.85, then 4.715.
    camera->set_orthographicSize(QE::Mathf::Lerp(camera->get_orthographicSize(), targetSize, ease));
}

void CameraZoom::SetTargetSize(float size)
{
    targetSize = size;
}
} // namespace Game
