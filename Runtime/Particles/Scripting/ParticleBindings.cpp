// Particle bindings: the particle jobs are finished first, then `this` is resolved with GetNativeOrThrow and the
// value forwarded. Play and Stop answer false, so that a walk over a hierarchy never stops at them.
#include "Runtime/Particles/Scripting/ParticleBindings.h"

#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace ParticleCalls
{
/// The system behind `self` once no particle job runs; raises for a destroyed or missing one.
ParticleSystem* SyncedSystem(ScriptingObjectPtr self)
{
    ParticleSystem::SyncJobs();
    return GetNativeOrThrow<ParticleSystem>(self);
}

ScriptingBool get_isPlaying(ScriptingObjectPtr self)
{
    return SyncedSystem(self)->IsPlaying() ? 1 : 0;
}

void set_playbackSpeed(ScriptingObjectPtr self, float speed)
{
    SyncedSystem(self)->SetPlaybackSpeed(speed);
}

void set_emissionRate(ScriptingObjectPtr self, float rate)
{
    SyncedSystem(self)->SetEmissionRate(rate);
}

void set_startSpeed(ScriptingObjectPtr self, float speed)
{
    SyncedSystem(self)->SetStartSpeed(speed);
}

ScriptingBool Internal_Play(ScriptingObjectPtr system)
{
    SyncedSystem(system)->Play(true);
    return 0;
}

ScriptingBool Internal_Stop(ScriptingObjectPtr system)
{
    SyncedSystem(system)->Stop();
    return 0;
}

void set_emit(ScriptingObjectPtr self, ScriptingBool emit)
{
    GetNativeOrThrow<ParticleEmitter>(self)->SetEmit(emit != 0);
}
} // namespace ParticleCalls

void RegisterParticleBindings()
{
    using namespace ParticleCalls;
    RegisterBinding("QuarnEngine.ParticleSystem::get_isPlaying", &get_isPlaying);
    RegisterBinding("QuarnEngine.ParticleSystem::set_playbackSpeed", &set_playbackSpeed);
    RegisterBinding("QuarnEngine.ParticleSystem::set_emissionRate", &set_emissionRate);
    RegisterBinding("QuarnEngine.ParticleSystem::set_startSpeed", &set_startSpeed);
    RegisterBinding("QuarnEngine.ParticleSystem::Internal_Play", &Internal_Play);
    RegisterBinding("QuarnEngine.ParticleSystem::Internal_Stop", &Internal_Stop);
    RegisterBinding("QuarnEngine.ParticleEmitter::set_emit", &set_emit);
}
