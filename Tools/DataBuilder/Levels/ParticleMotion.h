// The levels' particle motions beyond an effect's own settings: bouncing off the 2D world, a system that emits
// where another's particles die, tumbling, a speed limit, a force over the life, the emitter's motion passed
// on to new particles, and particles drawn as a mesh.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

class Mesh;
class ParticleSystem;

/// Collision with the 2D physics world's colliders on `layers`.
struct ParticleWorldBounce
{
    /// A CollisionModule quality: high queries every particle each frame, medium and low reuse answers.
    int32_t quality = 0;
    float bounce = 1.0f;
    float dampen = 0.0f;
    /// Particles slower than this after a bounce die.
    float minKillSpeed = 0.0f;
    uint32_t layers = 0xFFFFFFFFu;
    /// Whether the hits reach both game objects as "OnParticleCollision".
    bool messages = false;
};

/// Turns on the system's world collision in 2D with `bounce`'s settings.
void SetParticleWorldBounce(ParticleSystem& system, const ParticleWorldBounce& bounce);
/// Makes `sub` the system that emits where each of `parent`'s particles dies.
void SetParticleDeathEmitter(ParticleSystem& parent, const ParticleSystem& sub);
/// Constant angular speeds about each axis (radians per second), half the particles turning the other way.
void SetParticleTumble(ParticleSystem& system, const Vector3f& angularSpeed);
/// Pulls each particle's speed above `limit` towards it by `dampen` (of the excess, 30 times a second).
void SetParticleSpeedLimit(ParticleSystem& system, float limit, float dampen);
/// A constant force (acceleration) over the life, in world space.
void SetParticleForce(ParticleSystem& system, const Vector3f& force);
/// New particles take `share` of the emitter's velocity at their birth (world-space systems only).
void SetParticleInheritedMotion(ParticleSystem& system, float share);
/// The renderer on the system's game object draws each particle as `mesh`.
void SetParticleMesh(ParticleSystem& system, const Mesh& mesh);
