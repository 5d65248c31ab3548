// The particle system component's life: construction with its modules and blocks, destruction behind the
// main block's reference count, the stored form with the after-load rules, awakening, reset, deactivation
// and the parent-chain message.
#include "Runtime/Particles/Systems/ParticleSystem.h"

#include <new>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// The system on the game object of `transform`, or null.
ParticleSystem* SystemOn(const Quarn::Transform& transform)
{
    Quarn::GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(go->FindComponentOfExactClass(ParticleSystem::kClassID));
}

/// `playOnAwake` into the system of `transform` and every system below it, descending only through game
/// objects with a system.
void CopyPlayOnAwakeDown(Quarn::Transform& transform, bool playOnAwake)
{
    ParticleSystem* system = SystemOn(transform);
    // A game object without a system ends the descent, so systems further below it keep their own
    // value.
    if (system == nullptr)
        return;
    system->GetReadOnlyState().playOnAwake = playOnAwake;
    for (Quarn::Transform* child : transform.GetChildren())
        CopyPlayOnAwakeDown(*child, playOnAwake);
}
} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    // In construction order; a constructor that throws unwinds through the destructor's null checks.
    m_State = new ParticleSystemState();
    m_ReadOnlyState = new ParticleSystemReadOnlyState();
    m_InitialModule = new InitialModule();
    m_SizeModule = new SizeModule();
    m_RotationModule = new RotationModule();
    m_ColorModule = new ColorModule();
    m_UVModule = new UVModule();
    m_VelocityModule = new VelocityModule();
    m_InheritVelocityModule = new InheritVelocityModule();
    m_ForceModule = new ForceModule();
    m_ExternalForcesModule = new ExternalForcesModule();
    m_ClampVelocityModule = new ClampVelocityModule();
    m_SizeBySpeedModule = new SizeBySpeedModule();
    m_RotationBySpeedModule = new RotationBySpeedModule();
    m_ColorBySpeedModule = new ColorBySpeedModule();
    m_CollisionModule = new CollisionModule();
    m_SubModule = new SubModule();
    m_Particles = new ParticleSystemParticles();
}

ParticleSystem::~ParticleSystem()
{
    // A listed system may have a job in flight, and a sub-emitter be named by another system's: they must be
    // done before the system goes.
    if (m_UpdateListIndex >= 0 || m_State->isSubEmitter)
        SyncJobs();
    RemoveFromUpdateList();
    delete m_State;
    delete m_ReadOnlyState;
    delete m_VelocityModule;
    delete m_InheritVelocityModule;
    delete m_ForceModule;
    delete m_ExternalForcesModule;
    delete m_ClampVelocityModule;
    delete m_CollisionModule;
    delete m_SubModule;
    // The modules a renderer job reads live as long as the main block.
    ReleaseRenderData(m_Particles, GetRenderModules());
}

// The order has to match the fields of ParticleRenderModules. The pointers are only lent:
// ReleaseRenderData decides when the modules are deleted.
ParticleRenderModules ParticleSystem::GetRenderModules() const
{
    return {m_ColorModule, m_ColorBySpeedModule, m_InitialModule,     m_RotationModule,
            m_RotationBySpeedModule, m_SizeModule, m_SizeBySpeedModule, m_UVModule};
}

// Gives up one reference to the block, and whoever gives up the last one deletes the block
// together with the modules. If the destructor runs while another holder remains, both outlive the
// system until that holder calls this. A null block has no count, so the modules are deleted at
// once.
void ParticleSystem::ReleaseRenderData(ParticleSystemParticles* block, const ParticleRenderModules& modules)
{
    if (block != nullptr && !block->Release())
        return;
    delete modules.color;
    delete modules.colorBySpeed;
    delete modules.initial;
    delete modules.rotation;
    delete modules.rotationBySpeed;
    delete modules.size;
    delete modules.sizeBySpeed;
    delete modules.uv;
    delete block;
}

// Reads or writes every module under its type name, in this order. When reading, modules that have
// a consistency check are checked right after their own data; the result tells whether any of them
// replaced a value.
template <class TransferFunction> bool ParticleSystem::TransferModules(TransferFunction& transfer)
{
    bool replaced = false;
    auto visit = [&](auto& module)
    {
        transfer.Transfer(module, module.GetTypeString());
        if constexpr (TransferFunction::kIsReading)
            if constexpr (requires { module.CheckConsistency(); })
                replaced = module.CheckConsistency() || replaced;
    };
    visit(*m_InitialModule);
    visit(m_ShapeModule);
    visit(m_EmissionModule);
    visit(*m_SizeModule);
    visit(*m_RotationModule);
    visit(*m_ColorModule);
    visit(*m_UVModule);
    visit(*m_VelocityModule);
    visit(*m_InheritVelocityModule);
    visit(*m_ForceModule);
    visit(*m_ExternalForcesModule);
    visit(*m_ClampVelocityModule);
    visit(*m_SizeBySpeedModule);
    visit(*m_RotationBySpeedModule);
    visit(*m_ColorBySpeedModule);
    visit(*m_CollisionModule);
    visit(*m_SubModule);
    return replaced;
}

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Component::Transfer(transfer);
    // Kept from before the read, which overwrites it; AfterRead needs both values to notice a
    // change.
    const int32_t scalingModeBefore = m_ReadOnlyState->scalingMode;
    m_ReadOnlyState->Transfer(transfer);
    bool replaced = false;
    if constexpr (TransferFunction::kIsReading)
        replaced = m_ReadOnlyState->CheckConsistency();
    // The call stands first here too, as `replaced ||` in front would skip reading the modules.
    replaced = TransferModules(transfer) || replaced;
    if constexpr (TransferFunction::kIsReading)
    {
        // Data up to version 1 holds the inherited velocity in the initial module. It can be
        // handed over only now that both modules have been read, or the read would overwrite it.
        if (transfer.IsVersionAtMost(1))
            m_InheritVelocityModule->TakeLegacyShare(m_InitialModule->inheritVelocity);
        AfterRead(scalingModeBefore, replaced);
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(ParticleSystem)

QUARN_REGISTER_CLASS(ParticleSystem, ParticleSystem, &ParticleSystem::InitializeClass, nullptr,
                     &ParticleSystem::CleanupClass)

void ParticleSystem::AfterRead(int32_t scalingModeBefore, bool replacedNonFinite)
{
    // The answer depends on the settings just read, so it is computed anew after each load.
    m_State->supportsProcedural = ComputeSupportsProcedural();
    m_State->invalidateProcedural = true;
    if (m_ReadOnlyState->scalingMode != scalingModeBefore)
        m_State->scalingModeChanged = true;
    // Each system warns once at most, however often it is read again.
    if (replacedNonFinite && !m_ReportedNonFinite)
    {
        m_ReportedNonFinite = true;
        WarningStringObject(FormatString("The particle system '%s' was stored with values that are not numbers or "
                                         "infinite; they take their defaults.",
                                         GetName()),
                            GetInstanceID());
    }
}

void ParticleSystem::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    const uint32_t seed = m_ReadOnlyState->randomSeed;
    // The generators are seeded from one stored value even on an inactive object, so the same seed
    // gives the same random sequences each time.
    m_InitialModule->SeedGenerator(seed);
    m_EmissionModule.SeedGenerator(seed);
    m_ShapeModule.ResetSeed(seed);
    m_CollisionModule->ResetSeed(seed);
    m_ShapeModule.AwakeAfterLoad(this);
    if (m_GameObject == nullptr || mode == 0 || !m_GameObject->IsActive())
        return;
    UpdateEmitterMatrices();
    m_State->invalidateProcedural = false;
    if (IsInPlayMode() && mode != 16 && m_ReadOnlyState->playOnAwake)
        Play(true);
    // Listed even when it does not play, as long as particles are left that need updating.
    if (m_Particles->GetCount() > 0 || m_State->playing)
        AddToUpdateList();
}

// Assigns defaults into the existing module objects instead of making new ones, so pointers handed
// out by GetRenderModules stay valid. A missing renderer is added first, with its first material
// slot left empty.
void ParticleSystem::ResetFromContext()
{
    if (m_GameObject != nullptr && m_GameObject->FindComponentOfExactClass(ParticleSystemRenderer::kClassID) == nullptr)
    {
        std::string error;
        Quarn::Component* added = AddComponent(m_GameObject, ParticleSystemRenderer::kClassID, nullptr, &error);
        if (!error.empty())
            LogString(FormatString("%s", error.c_str()));
        else if (added != nullptr)
            static_cast<Renderer*>(added)->SetMaterial(kInstanceIDNone, 0);
    }
    *m_ReadOnlyState = ParticleSystemReadOnlyState();
    *m_InitialModule = InitialModule();
    m_ShapeModule = ShapeModule();
    m_EmissionModule = EmissionModule();
    *m_SizeModule = SizeModule();
    *m_RotationModule = RotationModule();
    *m_ColorModule = ColorModule();
    *m_UVModule = UVModule();
    *m_VelocityModule = VelocityModule();
    *m_InheritVelocityModule = InheritVelocityModule();
    *m_ForceModule = ForceModule();
    *m_ExternalForcesModule = ExternalForcesModule();
    *m_ClampVelocityModule = ClampVelocityModule();
    *m_SizeBySpeedModule = SizeBySpeedModule();
    *m_RotationBySpeedModule = RotationBySpeedModule();
    *m_ColorBySpeedModule = ColorBySpeedModule();
    *m_CollisionModule = CollisionModule();
    *m_SubModule = SubModule();
}

void ParticleSystem::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // A job may still be working on the particles, so it has to finish before Clear empties them
    // and the system leaves the update list.
    SyncJobs();
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    m_State->cullTime = 0.0;
    Clear(false, false);
    RemoveFromUpdateList();
}

// Keeps playOnAwake equal across a connected group of systems by copying the topmost one's value
// down. In a chain A, B, C, D where C has no system, a change at B copies A's value to A and B,
// while D forms a group of its own.
void ParticleSystem::OnTransformChanged(uint32_t mask)
{
    if ((mask & 0x20u) == 0 || (mask & 0x100u) != 0 || m_GameObject == nullptr)
        return;
    auto* transform = static_cast<Quarn::Transform*>(m_GameObject->FindTransform());
    if (transform == nullptr)
        return;
    Quarn::Transform* root = transform;
    // Climbs only while the parent has a system, so the root is the highest one reached without a
    // gap.
    for (Quarn::Transform* parent = root->GetParent(); parent != nullptr && SystemOn(*parent) != nullptr;
         parent = parent->GetParent())
        root = parent;
    ParticleSystem* rootSystem = SystemOn(*root);
    if (rootSystem != nullptr)
        CopyPlayOnAwakeDown(*root, rootSystem->GetReadOnlyState().playOnAwake);
}
