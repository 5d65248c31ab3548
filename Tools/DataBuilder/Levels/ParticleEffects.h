// The levels' particle effects: a particle system with its renderer on a game object, described by the few
// settings the levels choose (looping, play on awake, rate, one burst at the start, lifetime, speed, size,
// colour and shape), how it is drawn (a particle look, render and sort mode, stretching) and the few
// over-life changes the effects use (fading, tinting, growing, size by speed, drifting, a sheet played once);
// everything else keeps its defaults.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Tools/DataBuilder/Levels/ParticleLooks.h"

class LevelBuilder;
class LevelSprites;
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

    /// Its material; kNone draws nothing.
    ParticleLook look = ParticleLook::kNone;
    /// Sorting order among the level's sprites: above the level's art by default.
    int16_t order = 6;
    uint16_t renderMode = 0;
    uint16_t sortMode = 0;
    /// Stretched particles: length per unit of speed and per unit of size.
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    /// Over the life: the alpha rises from 0 and falls back to 0 (fade), the colour goes to `endTint` times
    /// the start colour.
    bool fade = false;
    ColorRGBA32 endTint{255, 255, 255, 255};
    /// Over the life the size grows from 1 to this many times the start size; 0 for no change.
    float growTo = 0.0f;
    /// By speed: `slowSize` times the size at rest, the full size from `fastSpeed` on; 0 for no change.
    float fastSpeed = 0.0f;
    float slowSize = 1.0f;
    /// Velocity added over the life; zero for none.
    Vector3f drift;
    /// The spark sheet played once over the life.
    bool sheet = false;
};

/// Adds the system and its renderer to `gameObject`, the renderer drawing with the look's material from
/// `sprites` (none without sprites); null when either cannot be added (the level is then invalid).
ParticleSystem* AddParticleEffect(LevelBuilder& level, LevelSprites* sprites, Object* gameObject,
                                  const ParticleEffect& effect);
