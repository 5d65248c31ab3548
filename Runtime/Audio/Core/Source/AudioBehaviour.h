// AudioBehaviour: the abstract common base of the audio source and the audio listener, a behaviour that
// starts enabled.
#pragma once

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class AudioBehaviour : public Behaviour
{
    QUARN_DECLARE_CLASS(AudioBehaviour, Behaviour)

public:
    AudioBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~AudioBehaviour() override;
    static const char* GetTypeString() { return kClassName; }
};
