// The transfer body of AnimatorController, one template for every traversal kind: the stored blob size, the
// constant in the asset's own blocks, the text table, the clips and the behaviour description.
#pragma once

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"

template <class TransferFunction> void AnimatorController::TransferConstant(TransferFunction& transfer)
{
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsTypeTreeBuilding)
    {
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        gaitrix::ControllerConstant temporary;
        transfer.Transfer(temporary, "m_Controller");
    }
    else
    {
        if (m_Controller == nullptr)
        {
            // The stored size is reserved as one block; a size the bytes left could not build is refused.
            if constexpr (requires { transfer.GetRemainingBytes(); })
                gaitrix::ReserveBlobBlock(m_BlobAllocator, m_ControllerSize, transfer.GetRemainingBytes());
            if (GetOrCreateController() == nullptr)
            {
                ErrorStringObject("Animator controller: no memory for its constant.", GetInstanceID());
                return;
            }
        }
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        transfer.Transfer(*m_Controller, "m_Controller");
    }
}

template <class TransferFunction> void AnimatorController::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    NamedObject::Transfer(transfer);
    transfer.Align();
    TransferConstant(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        m_ControllerValid = true; // checked again by CheckLoadedData
}
