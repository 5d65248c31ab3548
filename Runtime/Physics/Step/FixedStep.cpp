// The fixed step of the 3D physics: simulate the dynamics scene for the fixed delta time while the main thread
// runs queued jobs, fetch the results, write the bodies' poses back parent before child, and the per-frame
// interpolation and extrapolation of the bodies that ask for it.
#include <cmath>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Glue/CompletionTask.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr uint32_t kVelocityChangeMessageBit = 1u << 5;
// Used twice in Interpolate: as the angular speed below which a body counts as not turning, and as
// the shortest quaternion length that is still divided by.
constexpr float kSmallAngularSpeed = 1e-5f;

Quarn::Transform* TransformOfBody(const Rigidbody& body)
{
    return Quarn::TransformOf(body);
}
} // namespace

void PhysicsManager::LinkOrderingNode(int depth, BodyListNode<Rigidbody>& node)
{
    // Depth 62 still has a list of its own; 63 and 200 both land in list 63, where only the order
    // of linking decides. A negative depth goes to list 0.
    if (depth >= kOrderingListCount - 1)
    {
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = kOrderingListCount - 1;
    }
    m_OrderingLists[depth < 0 ? 0 : depth].PushBack(node);
}

// Flips the transform-change entry of a whole class in the message table, so every instance is
// affected; without a table nothing happens.
void PhysicsManager::SetScriptTransformMessages(ClassIDType classID, bool enabled)
{
    if (MessageHandlerTable* table = GetMessageHandlerTable())
        table->SetBit(classID, kOnTransformChanged.messageID, enabled);
}

void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    for (ClassIDType classID : m_ColliderClasses)
        SetScriptTransformMessages(classID, enabled);
    // The flag is what GetTransformMessagesEnabled reports. The loop covers the collider classes
    // only; Interpolate switches the rigidbody class itself.
    m_TransformMessagesEnabled = enabled;
}

void PhysicsManager::FixedUpdate()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    const TimeManager* time = GetTimeManager();
    if (GetPhysicsSDK() == nullptr || scene == nullptr || time == nullptr)
        return;
    // Poses are saved before Simulate moves the bodies, as Interpolate blends from them to the new
    // ones. Extrapolating bodies need no earlier pose; only their reset mark is cleared.
    for (BodyListNode<InterpolationRecord>* node = m_InterpolationList.First(); node != nullptr;
         node = m_InterpolationList.Next(node))
    {
        InterpolationRecord& record = *node->GetOwner();
        record.reset = 0;
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate)
        {
            record.previousPosition = record.body->GetPosition();
            record.previousRotation = record.body->GetRotation();
        }
    }
    const float dt = time->GetFixedTimestep();
    CompletionTask& completion = GetDynamicsCompletionTask();
    // Has to come before Simulate, since the kit may finish the task on a worker before that call
    // returns.
    completion.Arm(scene);
    // A false result skips the wait, as no step was started that would finish the task.
    if (scene->Simulate(dt, &completion))
    {
        // The main thread helps the job system instead of sleeping until the step is over.
        while (!completion.IsDone())
            ExecuteOneQueuedJob();
    }
    // The new poses can be read only after the fetch, so WriteBackPoses has to follow it.
    scene->FetchResults(true);
    m_SimulationTime += dt;
    // Off while poses are written, so that colliders do not react to moves that came from the
    // simulation itself.
    SetTransformMessagesEnabled(false);
    WriteBackPoses();
    SetTransformMessagesEnabled(true);
    // Messages go out once the transforms hold the new poses, so scripts see the finished step.
    // Pairs marked removed meanwhile are erased afterwards, not while they are being walked.
    ProcessReports();
    EraseRemovedPairs();
}

void PhysicsManager::WriteBackPoses()
{
    // The list index is the hierarchy depth, so parents are placed before their children; a child
    // placed first would be carried along when its parent moves.
    for (BodyList<Rigidbody>& list : m_OrderingLists)
        for (BodyListNode<Rigidbody>* node = list.First(); node != nullptr; node = list.Next(node))
        {
            Rigidbody& body = *node->GetOwner();
            PhysicsKit::RigidDynamic* actor = body.GetActor();
            // A sleeping body has not moved, so its transform is left as it is.
            if (actor == nullptr || actor->IsSleeping())
                continue;
            // Runs before the pose is read, so that any correction it makes reaches the transform
            // in the same step.
            if (body.GetConstraints() != 0)
                body.ApplyConstraints();
            if (body.IsKinematicTargetPending())
                continue;
            Quarn::Transform* transform = TransformOfBody(body);
            if (transform == nullptr)
                continue;
            const PhysicsKit::Pose pose = actor->GetGlobalPose();
            transform->SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
            Quarn::GameObject& go = body.GetGameObject();
            // The mask spares reading the velocity when no component listens. The argument points
            // at a local variable, so a receiver must not keep the pointer after the call.
            if (go.GetSupportedMessageMask() & kVelocityChangeMessageBit)
            {
                Vector3f velocity = FromKit(actor->GetLinearVelocity());
                MessageArgument argument;
                argument.kind = kOnDidVelocityChange.parameterKind;
                argument.value.pointerValue = &velocity;
                go.SendNativeMessage(kOnDidVelocityChange, argument);
            }
        }
}

void PhysicsManager::ResetInterpolatedTransforms()
{
    if (GetPhysicsSDK() == nullptr)
        return;
    for (BodyListNode<InterpolationRecord>* node = m_InterpolationList.First(); node != nullptr;
         node = m_InterpolationList.Next(node))
    {
        Rigidbody& body = *node->GetOwner()->body;
        if (body.IsSleeping())
            continue;
        // Replaces the blended pose left by Interpolate with the simulated one, so the fixed step
        // starts from real positions. No notification is sent because the pose comes from the body
        // itself.
        if (Quarn::Transform* transform = TransformOfBody(body))
            transform->SetPositionAndRotationWithoutNotification(body.GetPosition(), body.GetRotation());
    }
}

void PhysicsManager::Interpolate()
{
    const TimeManager* time = GetTimeManager();
    if (!m_RigidbodyClassPresent || GetPhysicsSDK() == nullptr || time == nullptr)
        return;
    // Displayed poses must not be taken for real moves by colliders or rigidbodies. Both switches
    // go back on at the end, so a return added in between would leave them off.
    SetTransformMessagesEnabled(false);
    SetScriptTransformMessages(Rigidbody::kClassID, false);
    // Both times are read as floats before the subtraction.
    const float diff = float(time->GetCurTime()) - float(time->GetFixedTime());
    const float fixedDelta = time->GetFixedTimestep();
    // The share of a fixed step that has passed: with a step of 0.02 and diff 0.005, t is 0.25. A
    // step of zero gives 1, the current pose.
    float t = fixedDelta > 0.0f ? diff / fixedDelta : 1.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    for (BodyListNode<InterpolationRecord>* node = m_InterpolationList.First(); node != nullptr;
         node = m_InterpolationList.Next(node))
    {
        InterpolationRecord& record = *node->GetOwner();
        Rigidbody& body = *record.body;
        // A mark still set means no fixed step has handled the record since, so its previous pose
        // may be out of date.
        if (record.reset != 0 || body.IsSleeping())
            continue;
        Quarn::Transform* transform = TransformOfBody(body);
        if (transform == nullptr)
            continue;
        const Vector3f position = body.GetPosition();
        const Quaternionf rotation = body.GetRotation();
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // Shows the body up to one step late: moving from x = 1 to x = 2 with t = 0.25 gives 2
            // * 0.25 + 1 * 0.75 = 1.25.
            const Vector3f blended = position * t + record.previousPosition * (1.0f - t);
            transform->SetPositionAndRotation(blended, SlerpQuaternion(record.previousRotation, rotation, t));
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Uses the unclamped diff, not t: a speed of 10 and a diff of 0.005 put the body 0.05
            // ahead.
            const Vector3f moved = position + body.GetVelocity() * diff;
            const Vector3f omega = body.GetAngularVelocity();
            const float speed = Magnitude(omega);
            Quaternionf turned = rotation;
            if (speed > kSmallAngularSpeed)
            {
                const Vector3f axis = omega / speed;
                // A quaternion holds half the turning angle: 2 radians per second over 0.01
                // seconds turn by 0.02, so half is 0.01.
                const float half = 0.5f * speed * diff;
                const float s = std::sin(half);
                Quaternionf step{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
                const float length = Magnitude(step);
                // Removes rounding error from the length; a length too small to divide by gives
                // the identity, which means no turn.
                step = length < kSmallAngularSpeed ? Quaternionf{0.0f, 0.0f, 0.0f, 1.0f} : step / length;
                // The step stands on the left because the angular velocity is in world space; the
                // other order would turn about the body's own axes.
                turned = step * rotation;
            }
            transform->SetPositionAndRotation(moved, turned);
        }
    }
    SetScriptTransformMessages(Rigidbody::kClassID, true);
    SetTransformMessagesEnabled(true);
}
