// The levels' particle effects: a system and its renderer with the settings an effect names.
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
// BuildCurves runs after the state and scalar are set, so that what it builds matches them, and
// isOptimized keeps its answer. Changing a curve's fields later without this step would leave the
// two apart.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.minMaxState = kMinMaxCurveConstant;
    curve.scalar = value;
    curve.isOptimized = curve.BuildCurves(value);
}

/// A straight curve from `start` at time 0 to `end` at time 1.
void SetLine(MinMaxCurve& curve, float start, float end)
{
    curve.minMaxState = kMinMaxCurveCurve;
    curve.scalar = 1.0f;
    AnimationCurve::KeyArray& keys = curve.maxCurve.GetKeys();
    keys.clear();
    AnimationCurve::KeyframeType first, last;
    first.time = 0.0f;
    first.value = start;
    last.time = 1.0f;
    last.value = end;
    // Time runs from 0 to 1, so the slope is simply the rise: from 1 to 0.25 it is -0.75. The same
    // slope at both keys is what keeps the curve straight between them.
    first.inSlope = first.outSlope = last.inSlope = last.outSlope = end - start;
    keys.push_back(first);
    keys.push_back(last);
    // The keys were edited through a reference, behind the curve's back, so anything cached from
    // the old ones has to go before building.
    curve.maxCurve.InvalidateCache();
    curve.isOptimized = curve.BuildCurves(curve.scalar);
}

/// Colour over the life: white to `endTint`, the alpha rising and falling again when `fade`.
void SetLifeGradient(MinMaxGradient& gradient, bool fade, ColorRGBA32 endTint)
{
    gradient.minMaxState = kMinMaxGradientGradient;
    GradientNEW& keys = gradient.maxGradient;
    keys.m_NumColorKeys = 2;
    keys.m_Keys[0] = ColorRGBA32{255, 255, 255, 255};
    keys.m_Keys[1] = endTint;
    keys.m_ColorTimes[0] = 0;
    keys.m_ColorTimes[1] = GradientNEW::kTimeOne;
    if (!fade)
    {
        keys.m_NumAlphaKeys = 2;
        // Overwrites the alpha that came in with `endTint`, as the fading branch does too, so only
        // its red, green and blue count.
        keys.m_Keys[0].a = keys.m_Keys[1].a = 255;
        keys.m_AlphaTimes[0] = 0;
        keys.m_AlphaTimes[1] = GradientNEW::kTimeOne;
        return;
    }
    // Transparent at birth and death, opaque through the middle of the life.
    keys.m_NumAlphaKeys = 4;
    const uint8_t alphas[4] = {0, 255, 255, 0};
    const uint16_t times[4] = {0, GradientNEW::kTimeOne / 4, GradientNEW::kTimeOne / 4 * 3, GradientNEW::kTimeOne};
    // Colour keys 0 and 1 keep their colours; the alpha keys' alphas live in the same keys' alpha bytes.
    for (int i = 0; i < 4; ++i)
    {
        // Rounds 2 and 3 touch only the alpha of keys whose colours are unset; m_NumColorKeys of 2
        // keeps those colours out of the gradient. The alpha climbs over the first quarter of the
        // life and falls over the last.
        keys.m_Keys[i].a = alphas[i];
        keys.m_AlphaTimes[i] = times[i];
    }
}
} // namespace

// Optional modules are switched on only when the effect asks for them, and otherwise stay as the
// new system has them. Null means the system or its renderer could not be added; in the second
// case the system is already on the object.
ParticleSystem* AddParticleEffect(LevelBuilder& level, LevelSprites* sprites, Object* gameObject,
                                  const ParticleEffect& effect)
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
        // Equal minimum and maximum make the count exact: a burst of 20 is 20 particles at time 0,
        // on top of the steady rate.
        emission.cnt[0] = emission.cntmax[0] = effect.burst;
    }
    ShapeModule& shape = system->GetShapeModule();
    shape.type = effect.shape;
    shape.radius = effect.radius;
    shape.angle = effect.angle;

    const ColorRGBA32& tint = effect.endTint;
    // A white end tint without fading would leave the colours as they are, so the module stays
    // off.
    if (effect.fade || tint.r != 255 || tint.g != 255 || tint.b != 255)
    {
        ColorModule& colour = system->GetColorModule();
        colour.SetEnabled(true);
        SetLifeGradient(colour.gradient, effect.fade, effect.endTint);
    }
    // Zero means no growth. Otherwise the curve is a factor on the start size: a size of 0.5 with
    // `growTo` 3 ends at 1.5.
    if (effect.growTo > 0.0f)
    {
        SizeModule& size = system->GetSizeModule();
        size.SetEnabled(true);
        SetLine(size.curve, 1.0f, effect.growTo);
    }
    if (effect.fastSpeed > 0.0f)
    {
        SizeBySpeedModule& bySpeed = system->GetSizeBySpeedModule();
        bySpeed.SetEnabled(true);
        SetLine(bySpeed.curve, effect.slowSize, 1.0f);
        // The range maps speed onto the curve's time 0 to 1. With `slowSize` 0.2 and `fastSpeed`
        // 10, a particle at speed 5 is drawn at 0.6 of its size. A `fastSpeed` of zero would leave
        // no range to map, so it turns the module off.
        bySpeed.range = Vector2f{0.0f, effect.fastSpeed};
    }
    // One nonzero axis is enough to enable the module, and all three curves are then set, the
    // others to a constant 0.
    if (!(effect.drift == Vector3f{}))
    {
        VelocityModule& velocity = system->GetVelocityModule();
        velocity.SetEnabled(true);
        SetConstant(velocity.x, effect.drift.x);
        SetConstant(velocity.y, effect.drift.y);
        SetConstant(velocity.z, effect.drift.z);
    }
    if (effect.sheet)
    {
        UVModule& sheet = system->GetUVModule();
        sheet.SetEnabled(true);
        sheet.tilesX = kSparkSheetColumns;
        sheet.tilesY = kSparkSheetRows;
        // Runs from the sheet's first frame to its last once over the particle's life.
        SetLine(sheet.frameOverTime, 0.0f, 1.0f);
    }

    // Looked up again because the renderer may have come from the system's reset rather than from
    // the call above; the earlier check ensures there is one.
    auto* renderer = static_cast<ParticleSystemRenderer*>(owner.FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
    renderer->m_RenderMode = effect.renderMode;
    renderer->m_SortMode = effect.sortMode;
    renderer->m_VelocityScale = effect.velocityScale;
    renderer->m_LengthScale = effect.lengthScale;
    renderer->SetSortingOrder(effect.order);
    // Without a look the renderer keeps no material slot and draws nothing, where an empty slot would draw
    // the fallback material.
    Object* material = sprites != nullptr && effect.look != ParticleLook::kNone ? GetParticleLookMaterial(*sprites, effect.look) : nullptr;
    // A look whose material could not be made ends up here as null too, and is treated like no
    // look at all.
    if (material != nullptr)
        renderer->SetMaterial(material->GetInstanceID(), 0);
    else
        renderer->SetMaterialCount(0);
    return system;
}
