// Animation: the component's record, its stored fields, its states and play by name.
#include "Runtime/Animation/Core/Legacy/Animation.h"

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace legacyanimation
{
/// Meta flag of the clip references and the play switch.
constexpr TransferMetaFlags kClipMetaFlags = TransferMetaFlags(0x800);
} // namespace legacyanimation

Animation::Animation(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Animation::~Animation() = default;

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    using legacyanimation::kClipMetaFlags;
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Animation, "m_Animation", kClipMetaFlags);
    transfer.Transfer(m_Animations, "m_Animations", kClipMetaFlags);
    // A remapping pass deals with object references, so it stops after the clips; the plain fields
    // below hold none.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_WrapMode, "m_WrapMode");
        transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kClipMetaFlags);
        transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        // The two bools may leave the stream off its boundary; it is padded before the 32-bit
        // field that follows.
        transfer.Align();
        transfer.Transfer(m_CullingType, "m_CullingType");
        // The two former forms of culling by renderers are the one kept.
        if constexpr (TransferFunction::kIsReading)
            if (m_CullingType == 2 || m_CullingType == 3)
                m_CullingType = 1;
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Animation)

bool Animation::Play(const std::string&, int32_t)
{
    // Neither argument is looked at, so an unknown name answers true as well.
    return true;
}

void Animation::BuildAnimationStates()
{
    // Existing states are kept, so clips added to the list later get none. If no clip resolved,
    // the list is still empty and the next call tries again.
    if (!m_States.empty())
        return;
    // References that do not resolve are skipped, so state and clip indices can differ: for the
    // clips A, null, B, the state of B has index 1.
    for (PPtr<AnimationClip>& reference : m_Animations)
        if (AnimationClip* clip = reference)
            m_States.push_back(std::make_unique<AnimationState>(clip, clip->GetName()));
}

AnimationState* Animation::GetStateAtIndex(int32_t index) const
{
    // With two states, 0 and 1 answer while -1 and 2 give null. The state stays owned by m_States.
    return index >= 0 && size_t(index) < m_States.size() ? m_States[size_t(index)].get() : nullptr;
}

QUARN_REGISTER_CLASS(Animation, Animation, nullptr, nullptr, nullptr)
