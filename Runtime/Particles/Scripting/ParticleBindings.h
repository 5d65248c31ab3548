// The particle bindings: the particle system's playing state and settings, and the legacy emitter's switch.
// They are the particle module's own: its registration enters them in the internal-call table.
#pragma once

/// Registers the "QuarnEngine.ParticleSystem::" and "QuarnEngine.ParticleEmitter::" internal calls.
void RegisterParticleBindings();
