// The levels' particle effects: a system and its renderer with the settings an effect names.
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace
{
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}
} // namespace

ParticleSystem* AddParticleEffect(LevelBuilder& level, Object* gameObject, const ParticleEffect& effect)
{
    auto* system = static_cast<ParticleSystem*>(level.AddComponent(gameObject, ParticleSystem::kClassID));
    if (system == nullptr)
        return nullptr;
    // A new system's reset adds its renderer; add one only where that did not happen.
    Quarn::GameObject& owner = system->GetGameObject();
    if (owner.FindComponentOfExactClass(ParticleSystemRenderer::kClassID) == nullptr &&
        level.AddComponent(gameObject, ParticleSystemRenderer::kClassID) == nullptr)
        return nullptr;
    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.looping = effect.looping;
    settings.playOnAwake = effect.playOnAwake;
    settings.lengthInSec = effect.duration;
    InitialModule& initial = system->GetInitialModule();
    SetConstant(initial.startLifetime, effect.lifetime);
    SetConstant(initial.startSpeed, effect.speed);
    SetConstant(initial.startSize, effect.size);
    initial.startColor.maxColor = effect.color;
    initial.gravityModifier = effect.gravityModifier;
    EmissionModule& emission = system->GetEmissionModule();
    SetConstant(emission.rate, effect.rate);
    if (effect.burst > 0)
    {
        emission.m_BurstCount = 1;
        emission.time[0] = 0.0f;
        emission.cnt[0] = emission.cntmax[0] = effect.burst;
    }
    ShapeModule& shape = system->GetShapeModule();
    shape.type = effect.shape;
    shape.radius = effect.radius;
    shape.angle = effect.angle;
    // The effects have no look of their own yet: without a material slot the renderer draws nothing, where a
    // slot without a material would draw the fallback material.
    if (auto* renderer = static_cast<Renderer*>(owner.FindComponentOfExactClass(ParticleSystemRenderer::kClassID)))
        renderer->SetMaterialCount(0);
    return system;
}
