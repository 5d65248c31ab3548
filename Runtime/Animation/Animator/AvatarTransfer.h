// The transfer body of Avatar: the name, the stored blob size, the avatar constant in the asset's own blocks
// (the first of them sized from the stored size) and the path table.
#pragma once

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"

template <class TransferFunction> void Avatar::TransferConstant(TransferFunction& transfer)
{
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::kIsRemapping)
        return; // the constant holds no references
    else if constexpr (TransferFunction::kIsTypeTreeBuilding)
    {
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        gaitrix::AvatarConstant temporary;
        transfer.Transfer(temporary, "m_Avatar");
    }
    else
    {
        if constexpr (TransferFunction::kIsReading)
            m_Checked = false;
        if (m_Avatar == nullptr)
        {
            // The stored size is reserved as one block; a size the bytes left could not build is refused.
            if constexpr (requires { transfer.GetRemainingBytes(); })
                gaitrix::ReserveBlobBlock(m_BlobAllocator, m_AvatarSize, transfer.GetRemainingBytes());
            if (GetOrCreateAvatarConstant() == nullptr)
            {
                ErrorStringObject("Avatar: no memory for its constant.", GetInstanceID());
                return;
            }
        }
        gaitrix::BlobAllocatorScope blobScope(&transfer, &m_BlobAllocator);
        transfer.Transfer(*m_Avatar, "m_Avatar");
    }
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    TransferConstant(transfer);
    transfer.Transfer(m_TOS, "m_TOS");
}
