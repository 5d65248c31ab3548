// Level 3's legacy particles at the start: a brazier whose flames rise, fade from orange to a transparent
// grey and grow, and a one-shot puff of dust whose animator removes its game object once its particles die.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/ParticleLooks.h"

namespace
{
/// The brazier stands on the ground left of the tile room's lever, the puff rises at the player's start.
constexpr float kBrazierX = -2.0f;
constexpr float kBrazierY = -0.3f;
constexpr float kPuffX = 0.0f;
constexpr float kPuffY = -0.4f;
/// The flames' sheet: 2 x 2 frames over the soft dot, played once over each flame's life.
constexpr int32_t kFlameTiles = 2;

/// The three legacy components on a new game object; the emitter, or null when one cannot be added.
EllipsoidParticleEmitter* AddLegacyParticles(LevelBuilder& level, LevelSprites* sprites, Object* gameObject,
                                             ParticleAnimator*& animator, ParticleRenderer*& renderer)
{
    auto* emitter = static_cast<EllipsoidParticleEmitter*>(level.AddComponent(gameObject, EllipsoidParticleEmitter::kClassID));
    animator = static_cast<ParticleAnimator*>(level.AddComponent(gameObject, ParticleAnimator::kClassID));
    renderer = static_cast<ParticleRenderer*>(level.AddComponent(gameObject, ParticleRenderer::kClassID));
    if (emitter == nullptr || animator == nullptr || renderer == nullptr)
        return nullptr;
    // Blended over what is behind, above the level's art.
    Object* material = sprites != nullptr ? GetParticleLookMaterial(*sprites, ParticleLook::kSmoke) : nullptr;
    if (material != nullptr)
    {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(material->GetInstanceID(), 0);
    }
    else
        renderer->SetMaterialCount(0);
    renderer->SetSortingOrder(6);
    return emitter;
}
} // namespace

bool AddLevel3Brazier(const Level3Kit& kit)
{
    LevelBuilder& level = kit.level;
    ParticleAnimator* animator = nullptr;
    ParticleRenderer* renderer = nullptr;
    EllipsoidParticleEmitter* flames =
        AddLegacyParticles(level, kit.sprites, level.MakeObject("Brazier", kBrazierX, kBrazierY), animator, renderer);
    if (flames == nullptr)
        return false;
    flames->m_UseWorldSpace = true;
    flames->m_Ellipsoid = Vector3f{0.3f, 0.05f, 0.05f};
    flames->m_MinSize = 0.2f;
    flames->m_MaxSize = 0.3f;
    flames->m_MinEnergy = 0.8f;
    flames->m_MaxEnergy = 1.2f;
    flames->m_MinEmission = 15.0f;
    flames->m_MaxEmission = 20.0f;
    flames->m_LocalVelocity = Vector3f{0.0f, 0.6f, 0.0f};
    flames->m_RndVelocity = Vector3f{0.2f, 0.2f, 0.0f};
    const ColorRGBA32 fading[ParticleAnimator::kColorKeys] = {
        {255, 170, 40, 255}, {250, 120, 30, 230}, {200, 90, 40, 160}, {130, 120, 110, 80}, {110, 110, 110, 0}};
    for (int i = 0; i < ParticleAnimator::kColorKeys; ++i)
        animator->m_ColorAnimation[i] = fading[i];
    animator->m_DoesAnimateColor = true;
    animator->m_Force = Vector3f{0.0f, 1.0f, 0.0f};
    animator->m_Damping = 0.8f;
    animator->m_SizeGrow = 0.4f;
    renderer->m_StretchParticles = ParticleRenderer::kBillboard;
    renderer->m_UVAnimation.xTile = kFlameTiles;
    renderer->m_UVAnimation.yTile = kFlameTiles;
    renderer->m_UVAnimation.cycles = 1.0f;

    // The puff: one burst, slowing and fading, then gone with its game object.
    EllipsoidParticleEmitter* puff =
        AddLegacyParticles(level, kit.sprites, level.MakeObject(kLevel3DustPuffName, kPuffX, kPuffY), animator, renderer);
    if (puff == nullptr)
        return false;
    puff->m_UseWorldSpace = true;
    puff->m_OneShot = true;
    puff->m_Ellipsoid = Vector3f{0.4f, 0.05f, 0.05f};
    puff->m_MinSize = 0.3f;
    puff->m_MaxSize = 0.4f;
    puff->m_MinEnergy = 0.6f;
    puff->m_MaxEnergy = 0.9f;
    puff->m_MinEmission = 24.0f;
    puff->m_MaxEmission = 24.0f;
    puff->m_RndVelocity = Vector3f{1.5f, 0.6f, 0.0f};
    const ColorRGBA32 dust[ParticleAnimator::kColorKeys] = {
        {190, 170, 140, 200}, {180, 160, 130, 170}, {170, 150, 125, 120}, {160, 145, 120, 60}, {150, 140, 120, 0}};
    for (int i = 0; i < ParticleAnimator::kColorKeys; ++i)
        animator->m_ColorAnimation[i] = dust[i];
    animator->m_Damping = 0.5f;
    animator->m_SizeGrow = 0.5f;
    animator->SetAutodestruct(true);
    return level.IsValid();
}
