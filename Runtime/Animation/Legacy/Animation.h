// Animation: the legacy animation component as the game's scripts use it. Its clips and states come with the
// legacy animation runtime; until then playing a state by name plays nothing and answers true, so the
// scripts that start an animation go on as they do when it plays.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class Animation : public Behaviour
{
    QUARN_DECLARE_CLASS(Animation, Behaviour)

public:
    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// No manager steps the component until its states do.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}

    /// Plays the state `name` with the play mode (0 stops the same layer, 4 all); true, as the binding answers.
    bool Play(const std::string& name, int32_t mode);
};
