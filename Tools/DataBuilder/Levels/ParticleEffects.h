// The levels' particle effects: a particle system with its renderer on a game object, described by the few
// settings the levels choose (looping, play on awake, rate, one burst at the start, lifetime, speed, size,
// colour and shape); everything else keeps its defaults.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"

class LevelBuilder;
class Object;
class ParticleSystem;

struct ParticleEffect
{
    bool looping = true;
    bool playOnAwake = false;
    float duration = 5.0f;
    /// Particles per second.
    float rate = 0.0f;
    /// Particles of one burst at time 0; 0 for none.
    uint16_t burst = 0;
    float lifetime = 1.0f;
    float speed = 1.0f;
    float size = 0.2f;
    ColorRGBA32 color{255, 255, 255, 255};
    /// A shape type (ParticleShapeType), its radius and, for the cones, its angle.
    int32_t shape = 0;
    float radius = 0.5f;
    float angle = 25.0f;
    float gravityModifier = 0.0f;
};

/// Adds the system and its renderer to `gameObject`; null when either cannot be added (the level is then
/// invalid).
ParticleSystem* AddParticleEffect(LevelBuilder& level, Object* gameObject, const ParticleEffect& effect);
