#include "Runtime/Particles/Systems/ParticleSystem.h"

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::Play()
{
    m_Playing = true;
}

void ParticleSystem::Stop()
{
    m_Playing = false;
}

QUARN_REGISTER_CLASS(ParticleSystem, ParticleSystem, nullptr, nullptr, nullptr)
