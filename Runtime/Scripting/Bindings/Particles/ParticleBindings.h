// Particle bindings: the particle system's playing state and settings, and the legacy emitter's switch.
#pragma once

void RegisterParticleBindings();
