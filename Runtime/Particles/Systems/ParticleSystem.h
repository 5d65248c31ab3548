// ParticleSystem: the particle system component as scripts drive it, its playing state and the playback
// speed, emission rate and start speed they set. It emits and simulates nothing yet.
#pragma once

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Scene/Component.h"

class ParticleSystem : public Quarn::Component
{
    QUARN_DECLARE_CLASS(ParticleSystem, Quarn::Component)

public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    /// Starts playing (again from the start when stopped).
    void Play();
    /// Stops emitting.
    void Stop();
    bool IsPlaying() const { return m_Playing; }

    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    float GetEmissionRate() const { return m_EmissionRate; }
    void SetEmissionRate(float rate) { m_EmissionRate = rate; }
    float GetStartSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(float speed) { m_StartSpeed = speed; }

private:
    bool m_Playing = false;
    float m_PlaybackSpeed = 1.0f;
    float m_EmissionRate = 10.0f;
    float m_StartSpeed = 5.0f;
};
