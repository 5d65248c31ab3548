// Particle bindings: `this` is resolved with GetNativeOrThrow, then the value forwarded. Play and Stop
// answer false, so that a walk over a hierarchy never stops at them.
#include "Runtime/Scripting/Bindings/Particles/ParticleBindings.h"

#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"

namespace ParticleCalls
{
// Asks the native system at the time of the call; nothing is cached on the managed side.
ScriptingBool get_isPlaying(ScriptingObjectPtr self)
{
    return GetNativeOrThrow<ParticleSystem>(self)->IsPlaying() ? 1 : 0;
}

void set_playbackSpeed(ScriptingObjectPtr self, float speed)
{
    // No range check is made here, so zero, negative or NaN values go to the particle system as
    // they come. The same holds for the emission rate and start speed below.
    GetNativeOrThrow<ParticleSystem>(self)->SetPlaybackSpeed(speed);
}

void set_emissionRate(ScriptingObjectPtr self, float rate)
{
    GetNativeOrThrow<ParticleSystem>(self)->SetEmissionRate(rate);
}

void set_startSpeed(ScriptingObjectPtr self, float speed)
{
    GetNativeOrThrow<ParticleSystem>(self)->SetStartSpeed(speed);
}

ScriptingBool Internal_Play(ScriptingObjectPtr system)
{
    GetNativeOrThrow<ParticleSystem>(system)->Play();
    // The answer is constant and says nothing about success; a script that wants the state has to
    // read isPlaying.
    return 0;
}

ScriptingBool Internal_Stop(ScriptingObjectPtr system)
{
    // A null or destroyed system raises here, before the constant answer is reached.
    GetNativeOrThrow<ParticleSystem>(system)->Stop();
    return 0;
}

// Works on the legacy ParticleEmitter, a different native class from the other calls, so a
// particle system is not a valid receiver.
void set_emit(ScriptingObjectPtr self, ScriptingBool emit)
{
    GetNativeOrThrow<ParticleEmitter>(self)->SetEmit(emit != 0);
}
} // namespace ParticleCalls

void RegisterParticleBindings()
{
    using namespace ParticleCalls;
    // The managed class in the text has to fit the native class the function resolves:
    // ParticleSystem for six rows, ParticleEmitter for the last.
    RegisterBinding("QuarnEngine.ParticleSystem::get_isPlaying", &get_isPlaying);
    RegisterBinding("QuarnEngine.ParticleSystem::set_playbackSpeed", &set_playbackSpeed);
    RegisterBinding("QuarnEngine.ParticleSystem::set_emissionRate", &set_emissionRate);
    RegisterBinding("QuarnEngine.ParticleSystem::set_startSpeed", &set_startSpeed);
    RegisterBinding("QuarnEngine.ParticleSystem::Internal_Play", &Internal_Play);
    RegisterBinding("QuarnEngine.ParticleSystem::Internal_Stop", &Internal_Stop);
    RegisterBinding("QuarnEngine.ParticleEmitter::set_emit", &set_emit);
}
