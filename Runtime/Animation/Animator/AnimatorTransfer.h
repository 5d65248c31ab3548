// The transfer body of Animator: the player's fields, the avatar and controller references, the culling and
// update modes and the four switches. Data of version 2 or lower stored the update mode as the former
// "m_AnimatePhysics" switch.
#pragma once

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    // The player stores nothing beyond the behaviour's fields.
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kVersion);
    transfer.Transfer(m_Avatar, "m_Avatar");
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        if constexpr (TransferFunction::kIsReading)
        {
            if (transfer.IsVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics", kSwitchMetaFlags);
                m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
            }
            else
                transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        }
        else
            transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kSwitchMetaFlags);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kSwitchMetaFlags);
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kSwitchMetaFlags);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kSwitchMetaFlags);
        transfer.Align();
    }
}
