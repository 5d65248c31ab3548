// The legacy emitter's stored form, emission timing and start velocity, the list of active emitters and the
// frame driver that chains each emitter with its animator and renderer, and the class generators.


#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include <algorithm>
#include <cmath>

namespace
{
ParticleRandom SeededRandom(uint32_t seed)
{
    ParticleRandom random;
    random.Seed(seed);
    return random;
}
// Each class draws from its own generator, so the ellipsoid's draws, for example, do not disturb
// the emission counts. The seeds must match those in ReseedLegacyParticleRandoms for a first run
// to equal one after a scene load.
ParticleRandom gEmitterRandom = SeededRandom(5);
ParticleRandom gEllipsoidRandom = SeededRandom(3);
ParticleRandom gAnimatorRandom = SeededRandom(2);


float CalcInvDeltaTime(float dt)
{
    // Very small steps give 1 rather than a huge factor, which would blow up the velocity
    // inherited from the emitter's movement.
    return dt > 0.00001f ? 1.0f / dt : 1.0f;
}

} // namespace

ParticleRandom& LegacyEmitterRandom()
{
    return gEmitterRandom;
}
ParticleRandom& LegacyEllipsoidRandom()
{
    return gEllipsoidRandom;
}
ParticleRandom& LegacyAnimatorRandom()
{
    return gAnimatorRandom;
}
void ReseedLegacyParticleRandoms()
{
    gEmitterRandom.Seed(5);
    gEllipsoidRandom.Seed(3);
    gAnimatorRandom.Seed(2);
}

/// The active emitters, in the order they joined.
struct ParticleEmitterList
{
    // The links live in the emitters themselves, so joining and leaving allocate nothing, and an
    // emitter can be in the list only once.
    static ParticleEmitter* first;
    static ParticleEmitter* last;
    static size_t count;

    static void Append(ParticleEmitter& emitter)
    {
        // The emitter must not be listed yet. The old tail is linked to it before `last` moves on;
        // in an empty list `first` takes it instead.
        emitter.m_Previous = last;
        emitter.m_Next = nullptr;
        (last != nullptr ? last->m_Next : first) = &emitter;
        last = &emitter;
        emitter.m_Listed = true;
        ++count;
    }
    // The emitter must be listed. A missing neighbour means it stood at that end, so `first` or
    // `last` is moved instead of a neighbour's link.
    static void Remove(ParticleEmitter& emitter)
    {
        (emitter.m_Previous != nullptr ? emitter.m_Previous->m_Next : first) = emitter.m_Next;
        (emitter.m_Next != nullptr ? emitter.m_Next->m_Previous : last) = emitter.m_Previous;
        emitter.m_Previous = emitter.m_Next = nullptr;
        emitter.m_Listed = false;
        --count;
    }
    static void Update(float dt)
    {
        for (ParticleEmitter* emitter = first; emitter != nullptr;)
        {
            // Read before the update, because an emitter that leaves the list during its own
            // update has its links cleared.
            ParticleEmitter* next = emitter->m_Next;
            emitter->UpdateEmitter(dt);
            emitter = next;
        }
    }
};
ParticleEmitter* ParticleEmitterList::first = nullptr;
ParticleEmitter* ParticleEmitterList::last = nullptr;
size_t ParticleEmitterList::count = 0;

void UpdateAllParticleEmitters()
{
    const float dt = ParticleSystem::GetClock().deltaTime;
    // Written as a negation so that a NaN delta time also skips the frame.
    if (!(dt >= 0.0001f))
        return;
    ParticleEmitterList::Update(dt);
}

size_t CountListedParticleEmitters()
{
    return ParticleEmitterList::count;
}

void RegisterLegacyParticlesModule()
{
    GetPlayerLoopHooks().legacyParticlesUpdate = &UpdateAllParticleEmitters;
    EngineEventCallbacks& events = GetEngineEventCallbacks();
    // Unregistering first keeps a repeated call from leaving the same callback registered twice.
    events.graphicsCleanup.Unregister(&UpdateAllParticleEmitters);
    events.graphicsCleanup.Register(&UpdateAllParticleEmitters);
    events.sceneLoadCompleted.Unregister(&ReseedLegacyParticleRandoms);
    events.sceneLoadCompleted.Register(&ReseedLegacyParticleRandoms);
}

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleEmitter::~ParticleEmitter()
{
    // An emitter destroyed while listed would leave its neighbours and the list ends pointing at
    // freed memory.
    if (m_Listed)
        ParticleEmitterList::Remove(*this);
}

void ParticleEmitter::InitializeClass()
{
    RegisterLegacyParticlesModule();
}

void ParticleEmitter::CleanupClass()
{
    GetEngineEventCallbacks().sceneLoadCompleted.Unregister(&ReseedLegacyParticleRandoms);
    GetEngineEventCallbacks().graphicsCleanup.Unregister(&UpdateAllParticleEmitters);
}

QUARN_DEFINE_OBJECT_TRANSFERS(ParticleEmitter)

void ParticleEmitter::Reset()
{
    // Only the stored settings return to their defaults; live particles, list membership and the
    // carried emission fraction stay as they are.
    m_Enabled = true;
    m_Emit = true;
    m_MinSize = m_MaxSize = 0.1f;
    m_MinEnergy = m_MaxEnergy = 3.0f;
    m_MinEmission = m_MaxEmission = 50.0f;
    m_WorldVelocity = m_LocalVelocity = m_RndVelocity = m_TangentVelocity = Vector3f{};
    m_EmitterVelocityScale = 0.05f;
    m_AngularVelocity = m_RndAngularVelocity = 0.0f;
    m_RndRotation = false;
    m_UseWorldSpace = true;
    m_OneShot = false;
}

// Transfer calls this virtually, so for an ellipsoid emitter the override already runs during the
// base part of a read, before the ellipsoid's own fields are read, and once more after them.
void ParticleEmitter::ReplaceNonFiniteSettings()
{
    bool replaced = false;
    auto fix = [&](float& value, float fallback)
    {
        if (!std::isfinite(value))
        {
            value = fallback;
            replaced = true;
        }
    };
    auto fixVector = [&](Vector3f& value)
    {
        // One bad component clears the whole vector.
        if (!IsFiniteVector(value))
        {
            value = Vector3f{};
            replaced = true;
        }
    };
    // The fallbacks repeat the values in Reset and the member initialisers; keep the three in
    // step.
    fix(m_MinSize, 0.1f);
    fix(m_MaxSize, 0.1f);
    fix(m_MinEnergy, 3.0f);
    fix(m_MaxEnergy, 3.0f);
    fix(m_MinEmission, 50.0f);
    fix(m_MaxEmission, 50.0f);
    fix(m_EmitterVelocityScale, 0.05f);
    fix(m_AngularVelocity, 0.0f);
    fix(m_RndAngularVelocity, 0.0f);
    fixVector(m_WorldVelocity);
    fixVector(m_LocalVelocity);
    fixVector(m_RndVelocity);
    fixVector(m_TangentVelocity);
    if (replaced && !m_WarnedNonFinite)
    {
        m_WarnedNonFinite = true;
        WarningStringObject("A particle emitter was stored with values that are not finite numbers; they take "
                            "their defaults.",
                            GetInstanceID());
    }
}

void ParticleEmitter::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    const bool active = m_GameObject != nullptr && m_GameObject->IsActive();
    if (active)
        ResetEmitterPosition();
    // A one-shot emitter fires only when it holds no particles, so clearing them here lets the
    // burst play again after waking.
    if (m_OneShot)
        ClearParticles();
    UpdateListMembership(active);
}

void ParticleEmitter::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // Forgets earlier emission, so an autodestruct still waiting does not take it as a reason to
    // destroy the object after reactivation.
    m_Info.hadEverEmitted = false;
    // Leaves the list outright instead of asking the game object whether it is active.
    UpdateListMembership(false);
}

void ParticleEmitter::ReleaseBeforeDestroy()
{
    // Leaves the list before the base class releases anything, so the frame driver cannot reach a
    // half-released emitter.
    UpdateListMembership(false);
    Component::ReleaseBeforeDestroy();
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (m_Emit == emit)
        return;
    m_Emit = emit;
    // Membership follows the game object's activity, not the emit flag: an emitter switched off
    // stays listed, and its living particles are still updated until they die.
    UpdateListMembership(m_GameObject != nullptr && m_GameObject->IsActive());
    if (emit)
        ResetEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    UpdateListMembership(m_GameObject != nullptr && m_GameObject->IsActive());
}

void ParticleEmitter::UpdateListMembership(bool member)
{
    // These tests uphold what Append and Remove require, so callers may ask for the same state
    // repeatedly.
    if (member && !m_Listed)
        ParticleEmitterList::Append(*this);
    else if (!member && m_Listed)
        ParticleEmitterList::Remove(*this);
}

void ParticleEmitter::ResetEmitterPosition()
{
    const auto* transform =
        m_GameObject != nullptr ? static_cast<const Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr;
    // Making both positions equal removes the path, so the next particles are neither spread along
    // it nor given velocity from it. In local space the emitter is the origin.
    if (m_UseWorldSpace && transform != nullptr)
        m_EmitterPosition = m_PreviousEmitterPosition = transform->GetPosition();
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f{};
}

void ParticleEmitter::UpdateEmitter(float dt)
{
    // A disabled emitter on an active object stays listed but frozen: nothing is emitted and its
    // particles do not age.
    if (m_GameObject == nullptr || !m_GameObject->IsActive() || !m_Enabled)
        return;
    // Set anew every frame; the animator raises maxParticleSize afterwards for growing particles,
    // and without one the start size stands.
    m_Info.maxEmitterParticleSize = m_Info.maxParticleSize = m_MaxSize;
    m_Info.maxEnergy = std::clamp(m_MaxEnergy, 0.0f, 1e20f);
    m_Info.useWorldSpace = m_UseWorldSpace;
    // Set before WillAutodestruct reads the record. While emission is on, only an armed animator
    // can answer yes: a one-shot burst arms it, and once the last particle is gone the next burst
    // is held back and the animator destroys the object.
    if (m_Emit)
        m_Info.hadEverEmitted = true;
    m_Info.isEmitting = m_Emit;
    auto* animator = static_cast<ParticleAnimator*>(m_GameObject->FindComponentDerivedFrom(ParticleAnimator::kClassID));
    // A finished one-shot emitter about to destroy its game object emits no new burst.
    if (m_Emit && !(animator != nullptr && m_OneShot && m_Particles.empty() && animator->WillAutodestruct(m_Info)))
        EmitForFrame(dt);
    // Runs after emission, so new particles take their first step in the frame they are born.
    if (animator != nullptr)
        animator->UpdateAnimator(m_Particles, m_Info, dt);
    if (auto* renderer =
            static_cast<ParticleRenderer*>(m_GameObject->FindComponentDerivedFrom(ParticleRenderer::kClassID)))
        renderer->SetNeedsUpdate(true);
}

void ParticleEmitter::EmitForFrame(float dt)
{
    uint32_t capacity;
    // A one-shot emitter needs room for one burst, rounded to the nearest whole number.
    if (m_OneShot)
        capacity = m_MaxEmission > float(kMaxLegacyParticles) ? kMaxLegacyParticles : TruncateToCount(m_MaxEmission + 0.5f);
    else
    {
        // Rate times life is the most particles alive at once, rounded up: 50 per second living 3
        // seconds need about 150. Over the limit this reserves one extra place, but EmitParticles
        // still stops at the limit.
        const float p = m_MaxEmission * m_MaxEnergy;
        capacity = p > float(kMaxLegacyParticles) ? kMaxLegacyParticles + 1 : TruncateToCount(p + 0.99999994f);
    }
    // If the room cannot be had, the frame emits nothing; the carried fraction and emitter
    // positions stay unchanged.
    if (m_Particles.capacity() < capacity && !m_Particles.reserve(capacity))
        return;
    // Drawn once per emitting frame, even if no particle turns out to be due.
    const float r = LegacyEmitterRandom().NextFloat();
    // A count for a one-shot emitter, a rate per second otherwise; a draw of 0 gives the maximum.
    float n = m_MinEmission * r + m_MaxEmission * (1.0f - r);
    if (float(capacity) < n)
        n = float(capacity);
    uint32_t k;
    if (m_OneShot)
        k = m_Particles.empty() ? TruncateToCount(n + 0.5f) : 0u;
    else
    {
        // The remainder carries over, so low rates are not lost to rounding: 40 per second at 1/32
        // second is 1.25 a frame, which emits one, one, one, then two.
        const float a = n * dt + m_EmissionFraction;
        k = TruncateToCount(a);
        m_EmissionFraction = a - float(k);
        // A fraction that is not a number would never emit again.
        if (!std::isfinite(m_EmissionFraction))
            m_EmissionFraction = 0.0f;
    }
    const size_t room = m_Particles.capacity() > m_Particles.size() ? m_Particles.capacity() - m_Particles.size() : 0;
    // Emission never outgrows the reserved room. Particles cut here are dropped, not carried over,
    // as the fraction is already settled.
    k = uint32_t(std::min<size_t>(k, room));
    if (m_UseWorldSpace)
    {
        // Advanced even when nothing is due, so the path covers only the latest frame's movement.
        // The old position must be saved before the new one is read.
        m_PreviousEmitterPosition = m_EmitterPosition;
        if (const auto* transform =
                m_GameObject != nullptr ? static_cast<const Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr)
            m_EmitterPosition = transform->GetPosition();
    }
    else
        m_EmitterPosition = m_PreviousEmitterPosition = Vector3f{};
    if (k >= 1)
        EmitParticles(k, CalcInvDeltaTime(dt));
}

void ParticleEmitter::EmitParticles(uint32_t count, float inverseDeltaTime)
{
    if (count == 0)
        return;
    // Before the first emission the stored positions may be stale; resetting them keeps the first
    // particles from trailing back to an old place.
    if (m_FirstEmission)
    {
        ResetEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t old = m_Particles.size();
    const size_t target = std::min<size_t>(old + count, kMaxLegacyParticles);
    // Nothing to do when the emitter is already full; a failed resize leaves the particles without
    // new ones.
    if (target == old || !m_Particles.resize_uninitialized(target))
        return;
    // The resize leaves the new entries unset, so they are cleared before SetupParticles fills
    // them.
    std::fill(m_Particles.begin() + old, m_Particles.end(), Particle{});
    Vector3f velocity;
    Matrix3x3f rotation;
    // Must come before SetupParticles, as it refreshes the emitter position that the placement
    // uses. Passing `old` leaves the particles already alive untouched.
    ComputeBaseVelocity(inverseDeltaTime, velocity, rotation);
    SetupParticles(m_Particles, velocity, rotation, old);
}

void ParticleEmitter::ComputeBaseVelocity(float inverseDeltaTime, Vector3f& velocity, Matrix3x3f& rotation)
{
    const auto* transform =
        m_GameObject != nullptr ? static_cast<const Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr;
    // Stays the identity for local-space emitters, whose particles are placed in the emitter's own
    // axes.
    rotation.SetIdentity();
    if (transform == nullptr)
    {
        velocity = m_LocalVelocity + m_WorldVelocity;
        return;
    }
    if (m_UseWorldSpace)
    {
        m_EmitterPosition = transform->GetPosition();
        rotation = QuaternionToMatrix3x3(transform->GetRotation());
        // The emitter's movement adds a share of its speed: 0.2 units in 0.02 seconds is 10 units
        // per second, and a scale of 0.05 passes on 0.5.
        velocity = rotation.MultiplyVector3(m_LocalVelocity) + m_WorldVelocity +
                   ((m_EmitterPosition - m_PreviousEmitterPosition) * inverseDeltaTime) * m_EmitterVelocityScale;
    }
    else
        velocity = m_LocalVelocity + transform->InverseTransformDirection(m_WorldVelocity);
}

QUARN_REGISTER_CLASS(ParticleEmitter, ParticleEmitter, &ParticleEmitter::InitializeClass, nullptr,
                     &ParticleEmitter::CleanupClass)
