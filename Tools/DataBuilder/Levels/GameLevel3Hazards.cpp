// Level 3's hazards past the wall: the stomping press the player walks under, and the bomb a thrower lobs
// when the player crosses the trigger that sends it "Throw"; the bomb's explosion shakes the camera.
#include <vector>

#include "Game/Hazards/HazardData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

namespace level3_hazards
{
namespace Data = Game::Data;

/// The press hangs over the way at x 25.5; the zone under it stomps.
constexpr float kStompX = 25.5f;
/// The trigger that has the thrower throw, and the thrower up ahead.
constexpr float kBombTriggerX = 28.5f;
constexpr float kThrowerX = 32.0f;
constexpr float kThrowerY = 3.5f;
/// The bomb the thrower copies waits on a ledge out of view, its own fuse too long to ever run out.
constexpr float kPrefabX = 30.0f;
constexpr float kPrefabY = -30.0f;
constexpr float kPrefabFuse = 1.0e6f;
/// The thrower's public step, sent as a message.
constexpr char kThrowMessage[] = "Throw";
} // namespace level3_hazards

bool AddLevel3Stomp(const Level3Kit& kit)
{
    namespace H = level3_hazards;
    LevelBuilder& level = kit.level;

    // The press: a block over the way whose animator takes the stomp trigger.
    Object* press = level.MakeObject("Stomp Press", H::kStompX, 2.6f);
    level.Scale(press, 1.2f, 0.8f);
    kit.Draw(press, kit.block, 1);
    Object* animator = level.AddComponent(press, Animator::kClassID);

    Object* zone = level.MakeObject("Stomp Zone", H::kStompX, 0.5f);
    kit.Box(zone, true, 1.0f, 2.0f);
    kit.level.AddQuietSource(zone, kit.thud);
    MonoBehaviour* stomp = level.AddBehaviour(zone, "StompTrap");
    SetField(level, stomp, LEVEL_FIELD(StompTrap, animator), animator);
    SetField(level, stomp, LEVEL_FIELD(StompTrap, shakeOnStomp), true);
    SetField(level, stomp, LEVEL_FIELD(StompTrap, shakeDuration), 0.3f);
    SetField(level, stomp, LEVEL_FIELD(StompTrap, shakeAmount), 0.05f);
    SetField(level, stomp, LEVEL_FIELD(StompTrap, shakeDecrease), 0.005f);
    return level.IsValid();
}

namespace level3_hazards
{
/// The body of the bomb the thrower copies, a stored resource: a falling ball with its sound, the flash child,
/// two parts and four bursts.
Object* MakeBombPrefab(const Level3Kit& kit)
{
    LevelBuilder& level = kit.level;
    Object* bomb = level.MakeObject("Bomb", kPrefabX, kPrefabY);
    level.Scale(bomb, 0.5f, 0.5f);
    kit.Draw(bomb, kit.tile, 3);
    auto* body = static_cast<Rigidbody2D*>(level.AddComponent(bomb, Rigidbody2D::kClassID));
    if (auto* ball = static_cast<CircleCollider2D*>(level.AddComponent(bomb, CircleCollider2D::kClassID)))
        ball->SetRadius(0.5f);
    kit.level.AddQuietSource(bomb, kit.thud);

    Object* flash = level.MakeObject(Data::kBombFlashChild, 0.0f, 0.0f, bomb);
    level.Scale(flash, 4.0f, 4.0f);
    kit.Draw(flash, kit.flash, 4);
    Object* partA = level.MakeObject("Bomb Part A", -0.3f, 0.0f, bomb);
    Object* partB = level.MakeObject("Bomb Part B", 0.3f, 0.0f, bomb);
    // Four bursts at the explosion, each once at its start: a flash playing the spark sheet over its life,
    // stretched sparks, smoke that grows and darkens (the oldest drawn on top) and embers drifting up.
    struct Burst
    {
        const char* name;
        uint16_t count;
        int32_t shape;
        float speed, lifetime, size;
        ColorRGBA32 color;
        ParticleLook look;
    };
    const Burst kBursts[] = {
        {"Burst 1", 40, kShapeSphere, 4.0f, 0.6f, 0.4f, ColorRGBA32{255, 140, 40, 255}, ParticleLook::kSparkSheet},
        {"Burst 2", 25, kShapeHemisphere, 7.0f, 0.4f, 0.1f, ColorRGBA32{255, 240, 160, 255}, ParticleLook::kGlow},
        {"Burst 3", 15, kShapeConeBase, 1.5f, 1.5f, 0.8f, ColorRGBA32{90, 90, 90, 200}, ParticleLook::kSmoke},
        {"Burst 4", 10, kShapeCircle, 3.0f, 1.0f, 0.2f, ColorRGBA32{255, 150, 60, 255}, ParticleLook::kGlow},
    };
    std::vector<Object*> bursts;
    for (const Burst& burst : kBursts)
    {
        ParticleEffect effect;
        effect.looping = false;
        effect.duration = 1.0f;
        effect.burst = burst.count;
        effect.shape = burst.shape;
        effect.speed = burst.speed;
        effect.lifetime = burst.lifetime;
        effect.size = burst.size;
        effect.color = burst.color;
        effect.radius = 0.3f;
        effect.look = burst.look;
        switch (&burst - kBursts)
        {
        case 0:
            effect.sheet = true;
            break;
        case 1:
            effect.renderMode = 1;
            effect.velocityScale = 0.05f;
            effect.lengthScale = 1.0f;
            break;
        case 2:
            effect.growTo = 3.0f;
            effect.endTint = ColorRGBA32{60, 60, 60, 255};
            effect.sortMode = 2;
            break;
        default:
            effect.drift = Vector3f{0.0f, 2.0f, 0.0f};
            effect.fade = true;
            break;
        }
        bursts.push_back(AddParticleEffect(level, kit.sprites, level.MakeObject(burst.name, 0.0f, 0.0f, bomb), effect));
    }

    MonoBehaviour* timed = level.AddBehaviour(bomb, "TimedBomb");
    SetField(level, timed, LEVEL_FIELD(TimedBomb, fuse), kPrefabFuse);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, partA), partA);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, partB), partB);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, particles1), bursts[0]);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, particles2), bursts[1]);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, particles3), bursts[2]);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, particles4), bursts[3]);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, shakeOnExplode), true);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, shakeDuration), 0.5f);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, shakeAmount), 0.1f);
    SetField(level, timed, LEVEL_FIELD(TimedBomb, shakeDecrease), 0.005f);
    level.StoreAsResource(bomb);
    return body;
}
} // namespace level3_hazards

bool AddLevel3Bomb(const Level3Kit& kit)
{
    namespace H = level3_hazards;
    LevelBuilder& level = kit.level;

    Object* bomb = H::MakeBombPrefab(kit);
    Object* thrower = level.MakeObject("Bomb Thrower", H::kThrowerX, H::kThrowerY);
    MonoBehaviour* throwing = level.AddBehaviour(thrower, "BombThrower");
    SetField(level, throwing, LEVEL_FIELD(BombThrower, bombPrefab), bomb);
    SetField(level, throwing, LEVEL_FIELD(BombThrower, fuse), 3.0f);
    SetField(level, throwing, LEVEL_FIELD(BombThrower, baseVelocityX), -1.0f);
    SetField(level, throwing, LEVEL_FIELD(BombThrower, baseVelocityY), 1.0f);
    SetField(level, throwing, LEVEL_FIELD(BombThrower, spreadX), 0.25f);
    SetField(level, throwing, LEVEL_FIELD(BombThrower, spreadY), 0.25f);

    // The trigger across the way sends the thrower "Throw" once, half a second after the player crosses it.
    Object* trigger = level.MakeObject("Bomb Trigger", H::kBombTriggerX, 0.5f);
    kit.Box(trigger, true, 0.6f, 2.0f);
    MonoBehaviour* sending = level.AddBehaviour(trigger, "DelayedMessages");
    SetField(level, sending, LEVEL_FIELD(DelayedMessages, targets), {thrower});
    SetField(level, sending, LEVEL_FIELD(DelayedMessages, messages), {H::kThrowMessage});
    SetField(level, sending, LEVEL_FIELD(DelayedMessages, delay), 0.5f);
    SetField(level, sending, LEVEL_FIELD(DelayedMessages, onceOnly), true);
    return bomb != nullptr && level.IsValid();
}
