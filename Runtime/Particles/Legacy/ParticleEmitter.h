// ParticleEmitter: the legacy emitter's base, holding whether it emits; EllipsoidParticleEmitter is the
// emitter of that family a scene holds. Neither emits anything yet.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"

class ParticleEmitter : public Quarn::Component
{
    QUARN_DECLARE_CLASS(ParticleEmitter, Quarn::Component)

public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    bool GetEmit() const { return m_Emit; }
    void SetEmit(bool emit) { m_Emit = emit; }

private:
    bool m_Emit = true;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    QUARN_DECLARE_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;
};
