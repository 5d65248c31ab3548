/*
 * Steps an emitter's particles in place, on the array and info record that the emitter's update
 * passes in. UpdateAnimator first settles the autodestruct state, then has AnimateParticles age,
 * recolour and move the particles, drop the dead ones and widen the freshly emptied bounds.
 * Survivors may change places, so an index does not identify a particle across steps.
 * WillAutodestruct is also asked by the emitter, before it emits, to hold back a one-shot burst.
 */
#include "Runtime/Particles/Legacy/ParticleAnimator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"

namespace
{
/// p blended towards q by w / 256, two channels at a time.
uint32_t Blend(uint32_t p, uint32_t q, uint32_t w)
{
    // Two channels sit in one word with eight spare bits above each, and the mask drops what
    // spills there. Falling values work through unsigned wrap-around: from 180 to 10 with weight
    // 128, -170 * 128 / 256 is -85, giving 95.
    const uint32_t lo = ((p & 0x00FF00FFu) + ((w * ((q & 0x00FF00FFu) - (p & 0x00FF00FFu))) >> 8)) & 0x00FF00FFu;
    // The upper channels are shifted down before the multiplication, so the product lands in place
    // without a shift by 8 afterwards.
    const uint32_t hi = ((p & 0xFF00FF00u) + w * (((q >> 8) & 0x00FF00FFu) - ((p & 0xFF00FF00u) >> 8))) & 0xFF00FF00u;
    return lo | hi;
}



constexpr ColorRGBA32 kDefaultKeys[ParticleAnimator::kColorKeys] = {
    {255, 255, 255, 10}, {255, 255, 255, 180}, {255, 255, 255, 255}, {255, 255, 255, 180}, {255, 255, 255, 10}};
} // namespace

ParticleAnimator::ParticleAnimator(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    std::copy(kDefaultKeys, kDefaultKeys + kColorKeys, m_ColorAnimation);
}

ParticleAnimator::~ParticleAnimator() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(ParticleAnimator)

void ParticleAnimator::Reset()
{
    m_WorldRotationAxis = m_LocalRotationAxis = m_RndForce = m_Force = Vector3f{};
    m_Damping = 1.0f;
    m_SizeGrow = 0.0f;
    std::copy(kDefaultKeys, kDefaultKeys + kColorKeys, m_ColorAnimation);
    m_DoesAnimateColor = true;
    m_StopSimulation = false;
    m_AutodestructState = kAutodestructOff;
}

void ParticleAnimator::SetAutodestruct(bool on)
{
    // Switching on an animator that is already armed leaves it armed, so a repeated call does not
    // lose the fact that particles were seen.
    if (!on)
        m_AutodestructState = kAutodestructOff;
    else if (m_AutodestructState == kAutodestructOff)
        m_AutodestructState = kAutodestructWaiting;
}

void ParticleAnimator::CheckStoredValues()
{
    bool replaced = false;
    for (Vector3f* v : {&m_WorldRotationAxis, &m_LocalRotationAxis, &m_RndForce, &m_Force})
        if (!IsFiniteVector(*v))
        {
            *v = Vector3f{};
            replaced = true;
        }
    if (!std::isfinite(m_SizeGrow))
    {
        m_SizeGrow = 0.0f;
        replaced = true;
    }
    // Only NaN is replaced here, as the clamp would pass it through; infinities are brought to 0
    // or 1 by the clamp without a warning.
    if (std::isnan(m_Damping))
    {
        m_Damping = 1.0f;
        replaced = true;
    }
    m_Damping = std::clamp(m_Damping, 0.0f, 1.0f);
    if (replaced && !m_WarnedNonFinite)
    {
        m_WarnedNonFinite = true;
        WarningStringObject("A particle animator was stored with values that are not finite numbers; they take "
                            "their defaults.",
                            GetInstanceID());
    }
}

bool ParticleAnimator::WillAutodestruct(const ParticleEmitterInfo& info) const
{
    // Says nothing about particles still alive; both callers test for an empty array first. Before
    // any particle was seen, it holds only once the emitter has emitted and been switched off.
    return m_AutodestructState != kAutodestructOff &&
           (m_AutodestructState == kAutodestructArmed || (info.hadEverEmitted && !info.isEmitting));
}

void ParticleAnimator::UpdateAnimator(ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    if (particles.empty())
    {
        if (WillAutodestruct(info) && m_GameObject != nullptr)
            DestroyObjectDelayed(m_GameObject, -100.0f);
        return;
    }
    // Arming comes before the stop test, so a stopped animator still notes that particles existed.
    if (m_AutodestructState == kAutodestructWaiting)
        m_AutodestructState = kAutodestructArmed;
    if (m_StopSimulation)
        return;
    info.ResetBounds();
    AnimateParticles(particles, info, dt);
    // An upper bound, from growth over the longest life: size 0.1, growth 0.5 and energy 3 give
    // 0.1 * 1.5^3 = 0.3375. Shrinking particles are largest at birth.
    info.maxParticleSize = m_SizeGrow >= 0.0f ? info.maxEmitterParticleSize * std::pow(m_SizeGrow + 1.0f, info.maxEnergy)
                                              : info.maxEmitterParticleSize;
}

void ParticleAnimator::AnimateParticles(ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    Vector3f axis = m_WorldRotationAxis + m_LocalRotationAxis;
    // The axis must be in the same space as the velocities: the local part is turned to world
    // space for a world-space emitter, the world part to local space otherwise.
    if (const auto* transform =
            m_GameObject != nullptr ? static_cast<const Quarn::Transform*>(m_GameObject->FindTransform()) : nullptr)
        axis = info.useWorldSpace ? m_WorldRotationAxis + transform->TransformDirection(m_LocalRotationAxis)
                                  : transform->InverseTransformDirection(m_WorldRotationAxis) + m_LocalRotationAxis;
    // The power makes damping independent of the frame rate: 0.5 halves the velocity over one
    // second, however many steps that takes.
    const float damp = std::pow(m_Damping, dt);
    const float grow = std::pow(m_SizeGrow + 1.0f, dt);
    const Vector3f force = m_Force * dt;
    const Vector3f turn = axis * dt;
    const Vector3f rnd = m_RndForce * dt;
    // The keys are reversed because energy counts down: index 0 is the colour at death, index 4
    // the colour at birth.
    const uint32_t keys[kColorKeys] = {PackColor(m_ColorAnimation[4]), PackColor(m_ColorAnimation[3]),
                                       PackColor(m_ColorAnimation[2]), PackColor(m_ColorAnimation[1]),
                                       PackColor(m_ColorAnimation[0])};
    ParticleRandom& random = LegacyAnimatorRandom();
    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        Particle& p = particles[i];
        p.energy -= dt;
        if (!(p.energy > 0.0f))
        {
            // The last particle fills the gap and the index stays put, so the moved one is still
            // stepped in this pass.
            p = particles[count - 1];
            --count;
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // The cap keeps k + 1 within the five keys, as a new particle's energy can exceed its
            // startEnergy. Energy 2.625 of 3 gives t = 3.5, so k = 3 and w = 128: halfway between
            // the first two stored colours.
            const float t = std::min(3.99999f, p.energy * 4.0f / p.startEnergy);
            const uint32_t k = std::min(TruncateToCount(t), 3u);
            const uint32_t w = TruncateToCount((t - float(k)) * 255.0f + 0.5f);
            p.color = UnpackColor(Blend(keys[k], keys[k + 1], w));
        }
        p.velocity = force + p.velocity * damp;
        // Drawn for every survivor even when the random force is zero, so that setting does not
        // shift the shared sequence.
        const float r1 = random.NextFloat();
        const float r2 = random.NextFloat();
        const float r3 = random.NextFloat();
        p.velocity.x += rnd.x * (1.0f - r1) - rnd.x * r1;
        p.velocity.y += rnd.y * (1.0f - r2) - rnd.y * r2;
        p.velocity.z += rnd.z * (1.0f - r3) - rnd.z * r3;
        const Vector3f v = p.velocity;
        // Adds the cross product of turn and v, a small-angle rotation. It reads the copy v, so
        // all three components use the same velocity.
        p.velocity = v + Vector3f{turn.y * v.z - turn.z * v.y, turn.z * v.x - turn.x * v.z, turn.x * v.y - turn.y * v.x};
        p.position += p.velocity * dt;
        p.size *= grow;
        info.Encapsulate(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    particles.resize_uninitialized(count);
}

QUARN_REGISTER_CLASS(ParticleAnimator, ParticleAnimator, nullptr, nullptr, nullptr)
