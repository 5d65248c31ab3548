// The particle library's class list, called by the class driver, and its module registration.
#pragma once

void RegisterParticlesClasses();
/// Enters the particle module's lifecycle steps (its IParticleSystem) and its internal calls.
void RegisterModule_Particles();
