// Animation: the component's record, its stored fields (the behaviour's) and play by name.
#include "Runtime/Animation/Legacy/Animation.h"

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

Animation::Animation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Animation::~Animation() = default;

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
}

QUARN_DEFINE_OBJECT_TRANSFERS(Animation)

bool Animation::Play(const std::string&, int32_t)
{
    return true;
}

QUARN_REGISTER_CLASS(Animation, Animation, nullptr, nullptr, nullptr)
