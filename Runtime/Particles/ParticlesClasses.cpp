/*
 * Registers six particle classes by calling one record function for each, in ascending order of
 * the numbers beside the calls. The functions are declared here by hand, so a misspelled name
 * shows only when linking.
 */
#include "Runtime/Particles/ParticlesClasses.h"

void RegisterClassRecord_EllipsoidParticleEmitter();
void RegisterClassRecord_ParticleAnimator();
void RegisterClassRecord_ParticleRenderer();
void RegisterClassRecord_ParticleEmitter();
void RegisterClassRecord_ParticleSystem();
void RegisterClassRecord_ParticleSystemRenderer();

void RegisterParticlesClasses()
{
    RegisterClassRecord_ParticleAnimator();         // 12
    RegisterClassRecord_EllipsoidParticleEmitter(); // 15
    RegisterClassRecord_ParticleRenderer();         // 26
    RegisterClassRecord_ParticleEmitter();          // 88
    RegisterClassRecord_ParticleSystem();           // 198
    RegisterClassRecord_ParticleSystemRenderer();   // 199
}
