// The levels' particle motions: the modules the effects turn on, set the way the levels use them.
#include "Tools/DataBuilder/Levels/ParticleMotion.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

// Energy loss is fixed at 0 because the settings have no field for it, leaving `bounce` and
// `dampen` to shape the rebound.
void SetParticleWorldBounce(ParticleSystem& system, const ParticleWorldBounce& bounce)
{
    CollisionModule& collision = system.GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    // Mode 1 asks the 2D physics world.
    collision.collisionMode = 1;
    collision.quality = bounce.quality;
    SetEffectConstant(collision.m_Bounce, bounce.bounce);
    SetEffectConstant(collision.m_Dampen, bounce.dampen);
    SetEffectConstant(collision.m_EnergyLossOnCollision, 0.0f);
    collision.minKillSpeed = bounce.minKillSpeed;
    collision.collidesWith = bounce.layers;
    collision.collisionMessages = bounce.messages;
}

void SetParticleDeathEmitter(ParticleSystem& parent, const ParticleSystem& sub)
{
    SubModule& module = parent.GetSubModule();
    module.SetEnabled(true);
    // Slots are indexed in steps of two per event, and this fills the first one for deaths, so a
    // second call replaces the earlier emitter. The slot refers to `sub` by instance ID, not by
    // pointer.
    module.slots[SubModule::kDeath * 2] = ParticleSystemReference(sub.GetInstanceID());
}

// The z speed goes into `curve`, which is the module's z axis once the axes are separate.
void SetParticleTumble(ParticleSystem& system, const Vector3f& angularSpeed)
{
    RotationModule& rotation = system.GetRotationModule();
    rotation.SetEnabled(true);
    rotation.separateAxes = true;
    SetEffectConstant(rotation.x, angularSpeed.x);
    SetEffectConstant(rotation.y, angularSpeed.y);
    SetEffectConstant(rotation.curve, angularSpeed.z);
    // This setting lives in the initial module, not the rotation module, so later changes to the
    // start settings can undo it.
    system.GetInitialModule().randomizeRotationDirection = 0.5f;
}

// The limit applies to the length of the velocity, not to each axis: with a limit of 4.5, a
// velocity of (3, 4) is slowed because its speed is 5, although neither component exceeds the
// limit.
void SetParticleSpeedLimit(ParticleSystem& system, float limit, float dampen)
{
    ClampVelocityModule& clamp = system.GetClampVelocityModule();
    clamp.SetEnabled(true);
    clamp.separateAxis = false;
    SetEffectConstant(clamp.magnitude, limit);
    clamp.dampen = dampen;
}

// Being in world space, the force keeps its direction when the system's game object is rotated.
void SetParticleForce(ParticleSystem& system, const Vector3f& force)
{
    ForceModule& module = system.GetForceModule();
    module.SetEnabled(true);
    module.inWorldSpace = true;
    SetEffectConstant(module.x, force.x);
    SetEffectConstant(module.y, force.y);
    SetEffectConstant(module.z, force.z);
}

// The share is taken once, at birth: with 0.5, an emitter moving at 4 units per second gives a new
// particle 2. The call also changes the system itself, detaching its living particles from the
// transform, since the module has an effect in world space alone.
void SetParticleInheritedMotion(ParticleSystem& system, float share)
{
    InheritVelocityModule& inherit = system.GetInheritVelocityModule();
    inherit.SetEnabled(true);
    inherit.m_Mode = InheritVelocityModule::kInitial;
    SetEffectConstant(inherit.m_Curve, share);
    system.GetReadOnlyState().moveWithTransform = false;
}

// Call this after AddParticleEffect, which adds the renderer and sets its render mode; the mode is
// overridden here. Without a renderer the call returns silently and changes nothing.
void SetParticleMesh(ParticleSystem& system, const Mesh& mesh)
{
    Object* found = system.GetGameObject().FindComponentOfExactClass(ParticleSystemRenderer::kClassID);
    if (found == nullptr)
        return;
    auto* renderer = static_cast<ParticleSystemRenderer*>(found);
    renderer->m_RenderMode = ParticleSystemRenderer::kMeshParticles;
    // Mesh slot 0 is overwritten and the other slots are left as they are.
    renderer->m_Meshes[0] = PPtr<Mesh>(mesh.GetInstanceID());
}
