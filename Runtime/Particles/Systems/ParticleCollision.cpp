// Particle collisions: the frame's planes from the collision module's transforms (moved into the system's space
// in its job), the contact of every particle with a plane or with the 3D or 2D physics world (queried within the
// frame's budget, the rest answered from the voxel cache), the response (moved back to the contact, velocity
// reflected with bounce and damping, lifetime lost, collision sub-emitters, events, death of slow or spent
// particles), and the collision messages of the recorded events.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"

namespace
{
/// The distance of a record without contact.
constexpr float kNoContact = FLT_MAX;
using ContactRecord = ParticleContact;
/// Smaller normal speeds or displacements count as none.
constexpr float kTiny = 1.1920929e-7f;

// Divides normal and distance by the same length, which leaves the plane where it was: normal (0,
// 2, 0) with distance -4 becomes (0, 1, 0) with -2, still the plane y = 2. The contact tests
// compare radii with these distances, so they need unit normals.
CollisionPlane Normalized(const Vector3f& normal, float distance)
{
    const float length = Magnitude(normal);
    // The negated comparison also catches a NaN length. Such a plane gets the up axis and keeps
    // its distance undivided.
    if (!(length > 0.0f))
        return CollisionPlane{Vector3f{0.0f, 1.0f, 0.0f}, distance};
    return CollisionPlane{normal / length, distance / length};
}
} // namespace

// Fills the plane list in world space; PlanesToLocal then converts it in place for a system that
// moves with its transform. The list is emptied before the type is tested, so a switch to world
// collision leaves no old planes behind.
void ParticleSystem::PreparePlanes()
{
    ParticleSystemState& state = *m_State;
    state.collisionPlanes.clear();
    const CollisionModule& module = *m_CollisionModule;
    if (module.type == CollisionModule::kWorld)
        return;
    for (const TransformReference& reference : module.planes)
    {
        // An unset reference or one to a destroyed transform is left out, so the list can be
        // shorter than the module's and its indices need not match the module's slots.
        Quarn::Transform* transform = PPtr<Quarn::Transform>(reference.GetInstanceID());
        if (transform == nullptr)
            continue;
        const Quaternionf q = transform->GetRotation();
        // The rotation matrix's second column, which is the transform's up axis; the identity
        // rotation gives (0, 1, 0).
        const Vector3f n{2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                         2.0f * (q.y * q.z + q.w * q.x)};
        // With this sign, distance + Dot(normal, x) is the height of x above the plane. An
        // unrotated transform at y = 3 gives distance -3, and a point at y = 5 gets height 2.
        state.collisionPlanes.push_back(Normalized(n, -Dot(n, transform->GetPosition())));
    }
}

// Overwrites the planes, so it may run only once after each PreparePlanes; a second run would
// apply worldToLocal again.
void ParticleSystem::PlanesToLocal()
{
    ParticleSystemState& state = *m_State;
    if (m_CollisionModule->type != CollisionModule::kPlanes || !m_ReadOnlyState->moveWithTransform)
        return;
    for (CollisionPlane& plane : state.collisionPlanes)
    {
        const Vector3f n = state.worldToLocal.MultiplyVector3(plane.normal);
        // normal * -distance is the plane's point nearest the origin: (0, 1, 0) with distance -3
        // gives (0, 3, 0). The point moves with the full matrix and the normal as a direction, and
        // Normalized then takes out the scale the matrix may have put into the normal.
        const Vector3f p = state.worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        plane = Normalized(n, -Dot(n, p));
    }
}

// Works in two passes over the particles from `first` on: the first fills one contact record per
// particle, from the planes, the physics queries or the cache, and the second applies the response
// and removes the dead. A record belongs to particle `first` + its index, a pairing the removal
// has to keep.
void ParticleSystem::UpdateCollision(ParticleSystemParticles& particles, size_t first, float dt)
{
    const size_t count = particles.GetCount();
    if (first >= count)
        return;
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    CollisionModule& module = *m_CollisionModule;
    particles.SetUsesCollisionEvents(module.collisionMessages);
    const bool world = module.type == CollisionModule::kWorld;
    const bool cached = module.quality > CollisionModule::kHigh;
    const float radiusScale = module.radiusScale;
    const float cell = module.voxelSize;
    IPhysics2D* physics2D = module.collisionMode == 1 ? GetIPhysics2D() : nullptr;
    IRaycast* raycast = module.collisionMode != 1 ? GetIRaycast() : nullptr;
    const int64_t budget = state.rayBudget;
    size_t start = first;
    // Queries resume where the last call stopped. With 100 particles and a budget of 30 at each
    // call, the starts are 0, 30, 60 and 90; the next value, 120, is past the count, so the round
    // begins again at `first`.
    if (size_t(std::max(state.nextParticleToTrace, 0)) < count)
        start = std::max(size_t(std::max(state.nextParticleToTrace, 0)), first);

    dynamic_array<ContactRecord>& records = state.collisionContacts;
    // Without room for the records the call ends before a particle is touched, and this step has
    // no collisions.
    if (!records.resize_uninitialized(count - first))
        return;
    // The resize leaves the memory unset, and the response reads every record, including those of
    // particles that nothing below writes to.
    std::fill(records.begin(), records.end(), ContactRecord{});
    size_t contacts = 0, queried = 0;
    // A particle's size is its diameter: size 2 with radiusScale 0.5 gives radius 0.5.
    auto radiusOf = [&](size_t i) { return particles.size[i] * 0.5f * radiusScale; };
    if (!world)
    {
        // The first plane in list order that a particle reaches is its only contact. A particle
        // behind a plane counts too, however deep, as its height is then below any radius. The
        // zero collider keeps plane contacts out of the collision events.
        for (size_t i = first; i < count; ++i)
            for (const CollisionPlane& plane : state.collisionPlanes)
                if (radiusOf(i) >= plane.distance + Dot(plane.normal, particles.position[i]))
                {
                    records[i - first] = ContactRecord{plane.normal, plane.distance, 0, 0};
                    ++contacts;
                    break;
                }
    }
    else if (physics2D != nullptr || raycast != nullptr)
    {
        const bool local = settings.moveWithTransform;
        // The position already includes this step's motion, so taking the motion off gives the
        // start of the path to be cast.
        auto previousOf = [&](size_t i)
        { return particles.position[i] - (particles.velocity[i] + particles.animatedVelocity[i]) * dt; };
        // Physics and the voxel cache are asked in world space, while a system that moves with its
        // transform keeps its particles in local space.
        auto toWorld = [&](const Vector3f& p) { return local ? state.localToWorld.MultiplyPoint3(p) : p; };
        // Start 40, budget 25 and count 100 query the particles 40 to 64. A negative budget counts
        // as zero, and the sum is taken in 64 bits so that it cannot overflow. Without the cache
        // the budget sets no limit.
        const size_t queryEnd =
            cached ? size_t(std::min<int64_t>(int64_t(start) + std::max<int64_t>(budget, 0), int64_t(count))) : count;
        const size_t queryStart = cached ? start : first;
        dynamic_array<CircleCastRequest2D> rays(kMemTempAlloc);
        rays.reserve(queryEnd > queryStart ? queryEnd - queryStart : 0);
        for (size_t i = queryStart; i < queryEnd; ++i)
        {
            ContactRecord& record = records[i - first];
            record = ContactRecord{};
            // The lowest bit marks a contact found by casting just this step's path. Cached
            // quality leaves it clear, and the response then checks that the plane is really
            // crossed within the step.
            record.collider = cached ? 0u : 1u;
            const Vector3f from = previousOf(i);
            Vector3f to = particles.position[i];
            if (cached && cell > 0.0f)
            {
                const Vector3f delta = to - from;
                const float length = Magnitude(delta);
                // The ray is stretched to four cells along the motion, so that its hit can also
                // answer later lookups: with cells of 0.5 a motion of 0.1 is cast over 2 units.
                // The hit may therefore lie beyond this step. A particle at rest casts from its
                // position to the same place.
                to = length > 0.0f ? from + delta * (4.0f * cell / length) : from;
            }
            rays.push_back(CircleCastRequest2D{int32_t(i - queryStart), toWorld(from), toWorld(to), radiusOf(i)});
        }
        queried = rays.size();
        if (queried > 0)
        {
            std::vector<CircleCastResult2D> hits(queried);
            const int32_t found =
                physics2D != nullptr
                    ? physics2D->BatchedCircleCasts(rays, hits.data(), int32_t(module.collidesWith), int32_t(queried) - 1)
                    : raycast->ParticleRaycasts(rays.data(), int32_t(queried), hits.data(), module.collidesWith,
                                                module.collidesWithDynamic, module.maxCollisionShapes,
                                                module.interiorCollisions);
            // There may be fewer hits than rays; each hit names its request by the id given above,
            // which leads back to the particle.
            for (int32_t h = 0; h < std::min<int32_t>(found, int32_t(queried)); ++h)
            {
                const CircleCastResult2D& hit = hits[size_t(h)];
                if (hit.id < 0 || size_t(hit.id) >= queried)
                    continue;
                const size_t i = queryStart + size_t(hit.id);
                Vector3f point = hit.point, normal = hit.normal;
                if (local)
                {
                    // Records are kept in the particles' own space, so point and normal are moved
                    // before the plane distance is taken from them.
                    point = state.worldToLocal.MultiplyPoint3(point);
                    normal = state.worldToLocal.MultiplyVector3(normal);
                }
                ContactRecord& record = records[i - first];
                record.normal = normal;
                record.distance = -Dot(point, normal);
                // The collider's ID sits above the exact bit: ID 12 with the bit set is stored as
                // 25, and shifting right by one gives 12 again.
                record.collider = (uint32_t(hit.colliderInstanceID) << 1) | (record.collider & 1u);
                record.target = hit.bodyInstanceID;
                if (cached)
                {
                    const CircleCastRequest2D& ray = rays[size_t(hit.id)];
                    // The key is the world-space ray, the payload the plane in the system's space,
                    // the same form the lookup below copies into a record.
                    module.GetVoxelCache().Insert(
                        ray.start, ray.end - ray.start,
                        {record.normal, record.distance, int32_t(record.collider), record.target}, cell);
                }
            }
        }
        if (cached)
            for (size_t i = first; i < count; ++i)
            {
                // Particles queried in this call already have a fresh answer, be it a hit or none,
                // and an older cached plane must not replace it.
                if (i >= queryStart && i < queryEnd)
                    continue;
                ContactRecord& record = records[i - first];
                record = ContactRecord{};
                const Vector3f from = toWorld(previousOf(i));
                CollisionVoxelCache::Payload payload;
                if (module.GetVoxelCache().Lookup(from, toWorld(particles.position[i]) - from, cell, payload))
                {
                    record.normal = payload.normal;
                    record.distance = payload.distance;
                    // The cleared bit marks the contact as approximate, since the plane comes from
                    // another ray through the same cells.
                    record.collider = uint32_t(payload.colliderID) & ~1u;
                    record.target = payload.targetID;
                    ++contacts;
                }
            }
    }
    state.nextParticleToTrace = int32_t(std::min<int64_t>(budget + int64_t(start), INT32_MAX));
    // Without the cache more rays than the budget may have been cast, for example 100 against 10;
    // the rest then stays at zero.
    state.rayBudget = int32_t(std::max<int64_t>(budget - int64_t(queried), 0));
    // Query hits are not added to `contacts`, so both counts have to be zero before the response
    // can be skipped.
    if (queried == 0 && contacts == 0)
        return;

    // The response.
    const bool subEmitters = m_SubModule->GetEnabled();
    const float minKillSpeed2 = module.minKillSpeed * module.minKillSpeed;
    ParticleRandom& random = module.GetRandom();
    size_t n = count;
    size_t i = first;
    // `n` is the number of living particles and shrinks with each removal. The index stays put
    // after one, so that the particle moved into the gap gets its own turn.
    while (i < n)
    {
        ContactRecord& record = records[i - first];
        if (record.distance == kNoContact)
        {
            ++i;
            continue;
        }
        const Vector3f normal = record.normal;
        const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f contact;
        const bool exact = (record.collider & 1u) != 0;
        if (world)
        {
            const Vector3f s = v * dt;
            const float e = Dot(normal, s);
            // A motion nearly parallel to the plane would make the division below blow up. An
            // approximate contact is also dropped when the particle moves away from the surface.
            if (std::fabs(e) < kTiny || (e >= 0.0f && !exact))
            {
                ++i;
                continue;
            }
            // The share of the step at which the path meets the plane. Falling from y = 1 to y =
            // -1 onto y = 0 gives e = -2 and a starting height of 1, so t = 0.5.
            const float t = -(record.distance + Dot(normal, particles.position[i] - s)) / e;
            if (!exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            // The small shift along the normal puts the contact just in front of the surface
            // instead of on it.
            contact = particles.position[i] - s + s * t + normal * 0.00001f;
        }
        else
        {
            const float radius = radiusOf(i);
            const float f = record.distance + Dot(normal, particles.position[i]);
            const float g = Dot(normal, v);
            if (radius < f || std::fabs(g) < kTiny)
            {
                ++i;
                continue;
            }
            // Moves along the velocity to where the height equals the radius. With radius 0.5,
            // height 0.1 and normal speed -2 the factor is -0.2, so the contact lies 0.2 seconds
            // back, at height 0.5.
            contact = particles.position[i] + v * ((radius - f) / g);
        }
        // Three random numbers are drawn per responding particle, in this order, and none for a
        // skipped one. Another order would change what a given seed produces.
        const float bounce = module.m_Bounce.Evaluate(0.0f, random.NextFloat());
        const float loss = module.m_EnergyLossOnCollision.Evaluate(0.0f, random.NextFloat());
        const float damping = module.m_Dampen.Evaluate(0.0f, random.NextFloat());
        const Vector3f r = particles.position[i] - contact;
        const Vector3f mirrored = (r - normal * (2.0f * Dot(r, normal))) * (1.0f - damping);
        // The part of the path beyond the contact is mirrored and damped, then its normal part is
        // scaled by the bounce. A rest of (1, -1, 0) on a floor with bounce 0.5 and no damping
        // ends at (1, 0.5, 0) from the contact.
        particles.position[i] = contact + mirrored - normal * ((1.0f - bounce) * Dot(normal, mirrored));
        const Vector3f w = (v - normal * (2.0f * Dot(v, normal))) * (1.0f - damping);
        // The response applies to the whole velocity, but only this part is stored. Taking the
        // animated part off makes the sum of both equal the reflected velocity.
        particles.velocity[i] = w - normal * ((1.0f - bounce) * Dot(normal, w)) - particles.animatedVelocity[i];
        if (subEmitters)
            TriggerEventSubEmitters(SubModule::kCollision, particles, i);
        // Lifetime runs from 0 to 100 as the share already used, so a loss of 0.25 adds 25.
        particles.lifetime[i] += loss * 100.0f;
        const int32_t collider = int32_t(record.collider) >> 1; // instance IDs of runtime objects are negative
        if (particles.usesCollisionEvents && collider != 0)
        {
            ParticleCollisionEvent event{contact, normal, v, collider, record.target};
            if (settings.moveWithTransform)
            {
                // Events are recorded in world space, whatever space the particles use.
                event.intersection = state.localToWorld.MultiplyPoint3(contact);
                event.normal = state.localToWorld.MultiplyVector3(normal);
                event.velocity = state.localToWorld.MultiplyVector3(v);
            }
            particles.collisionEvents[particles.currentCollisionEvents & 1].push_back(event);
        }
        if (particles.lifetime[i] > 100.0f ||
            SqrMagnitude(particles.velocity[i] + particles.animatedVelocity[i]) < minKillSpeed2)
        {
            // The last living particle takes the removed one's place, so its record has to come
            // along, and before RemoveParticle lowers `n`. The death trigger also comes before the
            // removal, as it still reads the dying particle at `i`.
            record = records[n - 1 - first];
            if (subEmitters)
                TriggerEventSubEmitters(SubModule::kDeath, particles, i);
            particles.RemoveParticle(i, n);
            continue;
        }
        ++i;
    }
    particles.SetCount(n);
    if (particles.usesCollisionEvents)
    {
        dynamic_array<ParticleCollisionEvent>& events = particles.collisionEvents[particles.currentCollisionEvents & 1];
        // Puts the events of one target next to each other, which SendCollisionMessages relies on
        // to message each target once. The stable sort keeps their recorded order within a target.
        std::stable_sort(events.begin(), events.end(),
                         [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
                         { return a.messageTargetInstanceID < b.messageTargetInstanceID; });
    }
}

// Switches between two event lists: the one just filled becomes the list SendCollisionMessages
// reads, and the other is emptied for new events. With index 0 current, list 1 is cleared and
// becomes current while list 0 is read.
void ParticleSystem::FlipCollisionEvents()
{
    ParticleSystemParticles& particles = *m_Particles;
    particles.currentCollisionEvents = (particles.currentCollisionEvents + 1) % 2;
    particles.collisionEvents[particles.currentCollisionEvents].clear();
}

void ParticleSystem::SendCollisionMessages()
{
    const ParticleSystemParticles& particles = *m_Particles;
    const dynamic_array<ParticleCollisionEvent>& events =
        particles.collisionEvents[(particles.currentCollisionEvents + 1) % 2];
    if (m_GameObject == nullptr)
        return;
    int32_t delivered = -1;
    for (const ParticleCollisionEvent& event : events)
    {
        // Enough to find repeats only because the events are sorted by target.
        if (event.messageTargetInstanceID == delivered)
            continue;
        Object* target = Object::IDToPointer(InstanceID(event.messageTargetInstanceID));
        // The target may have been destroyed since the event was recorded, so its ID is looked up
        // again here.
        if (target == nullptr || !IsDerivedFromClassID(target->GetClassID(), Quarn::Component::kClassID))
            continue;
        Quarn::GameObject* other = static_cast<Quarn::Component*>(target)->GetGameObjectPtr();
        if (other == nullptr)
            continue;
        MessageArgument argument;
        argument.kind = kOnParticleCollision.parameterKind;
        argument.value.pointerValue = other;
        // Both sides are told, each with the other's game object as the argument: first this
        // system's object, then the one it hit.
        m_GameObject->SendNativeMessage(kOnParticleCollision, argument);
        argument.value.pointerValue = m_GameObject;
        other->SendNativeMessage(kOnParticleCollision, argument);
        delivered = event.messageTargetInstanceID;
    }
}
