/*
 * Drives the simulation in two passes over the record in Physics2DState. The fixed pass turns the
 * last end poses into start poses, steps the world, copies the bodies' poses to their transforms,
 * breaks joints and reports contacts. The per-frame pass then places interpolated bodies from the
 * poses the fixed pass left behind. Bodies are linked through nodes they carry themselves, and the
 * ignored pairs kept here are what the contact filter looks up during a step.
 */
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
/// The transform's rotation turned about the world z axis so that its angle about z becomes `angle`: its tilt
/// about x and y stays.
Quaternionf RotationWithZAngle(Quaternionf q, float angle)
{
    // Untilted (the common case): the turn about z is the whole rotation.
    if (q.x == 0.0f && q.y == 0.0f)
        return {0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle)};
    // q and -q are the same rotation; the one with w of at least 0 keeps theta between -pi and pi.
    if (q.w < 0.0f)
        q = -q;
    // The part of the rotation about z. With theta at 30 degrees and a wanted angle of 90, the
    // turn is 60 degrees; multiplied from the left it acts about the world axis, so the tilt
    // survives.
    const float theta = 2.0f * std::atan2(q.z, q.w);
    const float half = 0.5f * (angle - theta);
    const Quaternionf turn{0.0f, 0.0f, std::sin(half), std::cos(half)};
    return turn * q;
}
} // namespace

Physics2DManager::Physics2DManager()
{
    // Gathered once, because SetTransformMessagesEnabled walks these classes twice in each pass.
    Object::FindDerivedClassIDs(Collider2D::kClassID, m_ColliderClasses, true);
}

Physics2DManager::~Physics2DManager()
{
    for (BodyList<Rigidbody2D>& list : m_DepthLists)
        list.Forget();
    m_Interpolated.Forget();
    m_BreakableJoints.Clear();
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    // A body without a transform goes to list 0. Depths 63, 64 and 70 all share list 63, where the
    // order of adding decides.
    int depth = 0;
    if (Quarn::Transform* transform = TransformOf(body))
        depth = std::min(transform->GetDepth(), kDepthListCount - 1);
    m_DepthLists[depth].PushBack(body.GetDepthNode());
    m_InterpolationListDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    // Unlinking needs no depth, so it works even if the transform has been reparented since. The
    // interpolation node goes at once too, as DynamicUpdate may walk that list before WriteBack
    // rebuilds it.
    body.GetDepthNode().Unlink();
    body.GetInterpolationNode().Unlink();
    m_InterpolationListDirty = true;
}

void Physics2DManager::SetColliderContactsState(Collider2D& collider, int32_t state)
{
    // This method and the next two forward to the listener in the state record, and do nothing
    // while there is no record.
    if (Physics2DState* record = GetPhysics2DState())
        record->listener.MarkColliderContacts(&collider, ContactPairState(state));
}

void Physics2DManager::RemoveColliderContacts(Collider2D& collider)
{
    if (Physics2DState* record = GetPhysics2DState())
        record->listener.RemoveCollider(&collider);
}

void Physics2DManager::RemoveRigidbodyContacts(Rigidbody2D& body)
{
    if (Physics2DState* record = GetPhysics2DState())
        record->listener.RemoveRigidbody(&body);
}

uint64_t Physics2DManager::PairKey(const Collider2D* a, const Collider2D* b)
{
    // The smaller signed ID takes the upper half, so both orders of a pair give one key: IDs 7 and
    // -2 become 0xFFFFFFFE00000007 either way. Both pointers must be non-null.
    uint32_t first = uint32_t(a->GetInstanceID()), second = uint32_t(b->GetInstanceID());
    if (int32_t(first) > int32_t(second))
        std::swap(first, second);
    return (uint64_t(first) << 32) | second;
}

bool Physics2DManager::IsIgnoredPair(const Collider2D* a, const Collider2D* b) const
{
    // The contact filter calls this for candidate pairs, so an empty set answers before a key is
    // built.
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    return m_IgnoredPairs.count(PairKey(a, b)) != 0;
}

void Physics2DManager::AddIgnoredPair(const Collider2D* a, const Collider2D* b)
{
    if (a != nullptr && b != nullptr && a != b)
        m_IgnoredPairs.insert(PairKey(a, b));
}

void Physics2DManager::RemoveIgnoredPairsOf(const Collider2D* collider)
{
    if (collider == nullptr)
        return;
    const uint32_t id = uint32_t(collider->GetInstanceID());
    // The set has no index by collider, so each key is tested in both halves. Erasing invalidates
    // the iterator, hence the walk continues from the one erase returns.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
    {
        if (uint32_t(*it >> 32) == id || uint32_t(*it) == id)
            it = m_IgnoredPairs.erase(it);
        else
            ++it;
    }
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    // The switch is per class, not per object: it silences colliders that physics is not writing
    // as well, so an off must be followed by an on.
    for (ClassIDType classID : m_ColliderClasses)
        SetClassHandlesMessage(classID, kOnTransformChanged, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    const TimeManager* time = GetTimeManager();
    // A locked world is inside a step already, and Box2D steps must not nest.
    if (world == nullptr || world->IsLocked() || time == nullptr)
        return;
    const float dt = time->GetFixedTimestep();

    for (auto* node = m_Interpolated.First(); node != nullptr; node = m_Interpolated.Next(node))
    {
        Rigidbody2D& body = *node->GetOwner();
        if (body.GetBody() == nullptr || !body.GetBody()->IsEnabled())
            continue;
        if (body.GetInterpolation() != Rigidbody2D::kInterpolateNone)
        {
            // This must precede WriteBack, which overwrites m_EndPose. A body that went from x 1.0
            // to 1.2 in the last step now starts at 1.2.
            body.m_StartPose = body.m_EndPose;
            body.m_HasStartPose = true;
        }
        else
            body.m_HasStartPose = false;
    }

    // Used only without a settings object; they are the counts the Box2D manual suggests.
    int32_t velocityIterations = 8, positionIterations = 3;
    if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        velocityIterations = settings->GetVelocityIterations();
        positionIterations = settings->GetPositionIterations();
    }
    // Comes before the step because Box2D calls the listener from inside Step.
    if (Physics2DState* state = GetPhysics2DState())
        state->listener.PrepareStep();
    if (std::isfinite(dt) && dt > 0.0f)
        world->Step(dt, velocityIterations, positionIterations);
    ++m_StepCount;

    // With messages on, the colliders would take the simulation's own result for a move made by
    // the game.
    SetTransformMessagesEnabled(false);
    WriteBack();
    SetTransformMessagesEnabled(true);
    BreakJoints(dt);

    if (Physics2DState* state = GetPhysics2DState())
    {
        // Reporting runs script messages, and an immediate destroy there could remove an object
        // the report still uses. The earlier value is put back, so a ban set by an outer caller
        // stays in force.
        const bool forbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        state->listener.ReportContacts();
        SetImmediateDestroyForbidden(forbidden);
    }
}

void Physics2DManager::WriteBack()
{
    // The interpolation list is refilled during the same walk and so inherits its order by depth.
    const bool rebuild = m_InterpolationListDirty;
    if (rebuild)
        m_Interpolated.Clear();
    // Shallow lists come first because moving a parent moves its children: a child body written
    // before its parent would be carried away from its simulated pose.
    for (BodyList<Rigidbody2D>& list : m_DepthLists)
    {
        for (auto* node = list.First(); node != nullptr; node = list.Next(node))
        {
            Rigidbody2D& rigidbody = *node->GetOwner();
            b2Body* body = rigidbody.GetBody();
            if (body == nullptr || !body->IsEnabled())
                continue;
            rigidbody.RestoreHeldAngularVelocity();
            if (rebuild && rigidbody.GetInterpolation() != Rigidbody2D::kInterpolateNone)
                m_Interpolated.PushBack(rigidbody.GetInterpolationNode());
            // Sleeping bodies keep their transform as it is. The test follows the list rebuild so
            // that they are still linked for interpolation when they wake.
            if (!body->IsAwake())
                continue;
            b2Vec2 position = body->GetPosition();
            float angle = body->GetAngle();
            if (!Finite(Vector2f{position.x, position.y}) || !std::isfinite(angle))
            {
                // A NaN or infinite pose must not reach the transform. The locals still hold the
                // bad values after the reset, so they are read again.
                rigidbody.ResetInvalidBody();
                position = body->GetPosition();
                angle = body->GetAngle();
            }
            Quarn::Transform* transform = TransformOf(rigidbody);
            if (transform == nullptr)
                continue;
            Vector3f worldPosition;
            Quaternionf worldRotation;
            transform->GetPositionAndRotation(worldPosition, worldRotation);
            // The simulation decides x, y and the angle about z; depth and tilt stay the
            // transform's own.
            const Vector3f newPosition{position.x, position.y, worldPosition.z};
            const Quaternionf newRotation = RotationWithZAngle(worldRotation, angle);
            rigidbody.m_WritingTransform = true;
            transform->SetPositionAndRotation(newPosition, newRotation);
            // Both poses agree after a fixed step. DynamicUpdate later replaces only
            // m_LastWrittenPose, so m_EndPose remains the simulated one.
            rigidbody.m_EndPose = rigidbody.m_LastWrittenPose = {newPosition, newRotation};
            rigidbody.m_WritingTransform = false;
        }
    }
    m_InterpolationListDirty = false;
}

void Physics2DManager::DynamicUpdate()
{
    const TimeManager* time = GetTimeManager();
    if (m_Interpolated.empty() || time == nullptr)
        return;
    SetTransformMessagesEnabled(false);
    // The rigidbody class stays on during the fixed write-back but is silenced here: these poses
    // are for display, and the b2Body is not moved.
    SetClassHandlesMessage(Rigidbody2D::kClassID, kOnTransformChanged, false);

    const float dt = time->GetFixedTimestep();
    // Subtracted in double: after hours of play single precision would lose much of a step.
    const float elapsed = float(time->GetFrameTime() - time->GetFixedTime());
    // With a step of 0.02, a fixed time of 1.00 and a frame time of 1.015, elapsed is 0.015 and
    // ratio 0.75.
    const float ratio = elapsed / dt;
    const float frac = std::min(ratio, 1.0f);
    for (auto* node = m_Interpolated.First(); node != nullptr; node = m_Interpolated.Next(node))
    {
        Rigidbody2D& rigidbody = *node->GetOwner();
        b2Body* body = rigidbody.GetBody();
        if (body == nullptr || !body->IsEnabled() || rigidbody.GetInterpolation() == Rigidbody2D::kInterpolateNone ||
            !rigidbody.m_HasStartPose || !body->IsAwake())
            continue;
        Quarn::Transform* transform = TransformOf(rigidbody);
        if (transform == nullptr)
            continue;
        const Rigidbody2D::Pose& start = rigidbody.m_StartPose;
        const Rigidbody2D::Pose& end = rigidbody.m_EndPose;
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == Rigidbody2D::kInterpolate)
        {
            // Held within 0 and 1 so the body never leaves the span of the two poses: from x 1 to
            // x 2, a ratio of 0.75 shows 1.75.
            const float t = ratio < 0.0f ? 0.0f : frac;
            position = {t * end.position.x + (1.0f - t) * start.position.x,
                        t * end.position.y + (1.0f - t) * start.position.y, 0.0f};
            rotation = SlerpQuaternion(start.rotation, end.rotation, t);
        }
        else
        {
            // Extrapolated bodies run ahead along their velocity and keep the last fixed-step rotation.
            const b2Vec2 velocity = body->GetLinearVelocity();
            // Elapsed time is not clamped here: at 5 units per second, 0.015 s puts the body 0.075
            // past its end pose.
            position = {end.position.x + elapsed * velocity.x, end.position.y + elapsed * velocity.y, 0.0f};
            rotation = end.rotation;
        }
        if (!std::isfinite(position.x) || !std::isfinite(position.y))
            continue;
        // The z of 0 set above is a placeholder; the current depth is read back so that changes
        // made by the game survive.
        position.z = transform->GetPosition().z;
        rigidbody.m_WritingTransform = true;
        transform->SetPositionAndRotation(position, rotation);
        rigidbody.m_LastWrittenPose = {position, rotation};
        rigidbody.m_WritingTransform = false;
    }

    // Skipped bodies only continue the loop and the early return precedes the switch-off, so
    // control gets here whenever messages were turned off.
    SetClassHandlesMessage(Rigidbody2D::kClassID, kOnTransformChanged, true);
    SetTransformMessagesEnabled(true);
}
