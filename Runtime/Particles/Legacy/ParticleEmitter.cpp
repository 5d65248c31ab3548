#include "Runtime/Particles/Legacy/ParticleEmitter.h"

ParticleEmitter::ParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleEmitter::~ParticleEmitter() = default;

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
{
}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

QUARN_REGISTER_CLASS(ParticleEmitter, ParticleEmitter, nullptr, nullptr, nullptr)
QUARN_REGISTER_CLASS(EllipsoidParticleEmitter, EllipsoidParticleEmitter, nullptr, nullptr, nullptr)
