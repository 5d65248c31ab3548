// The particle module: made at engine initialisation and published as the IParticleSystem the frame's renderer
// preparation finishes the particle jobs through, freed at engine clean-up; its script bindings enter the
// internal-call table.
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Particles/ParticlesClasses.h"
#include "Runtime/Particles/Scripting/ParticleBindings.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"

namespace
{
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(); }
};

ParticlesModule* gModule = nullptr;

void InitializeModule()
{
    if (gModule != nullptr)
        return;
    gModule = QUARN_NEW(ParticlesModule, kMemParticles)();
    SetIParticleSystem(gModule);
}

void SecondStep() {}

void CleanupModule()
{
    if (gModule == nullptr)
        return;
    SetIParticleSystem(nullptr);
    QuarnDelete(gModule, kMemParticles);
    gModule = nullptr;
}
} // namespace

void RegisterModule_Particles()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.initialize.Register(&InitializeModule);
    lifecycle.cleanup.Register(&CleanupModule);
    lifecycle.second.Register(&SecondStep);
    RegisterParticleBindings();
}
