// The stored form of Collider2D, which every shape collider's transfer starts with, and the helpers the shape
// colliders share: the node flags of their vector fields and the offset older boxes and circles stored as
// "m_Center".
#pragma once

#include <cmath>

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

constexpr TransferMetaFlags kColliderVectorFlags = TransferMetaFlags(0x200000);

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kColliderVectorFlags);
}


/// A tolerant read of a version-1 record also takes "m_Center" into the offset (0, 0 when not finite).
template <class TransferFunction, class Collider> void TransferFormerCenter(TransferFunction& transfer, Collider& collider)
{
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        if (transfer.IsVersionAtMost(1))
        {
            Vector2f center = collider.GetOffset();
            transfer.Transfer(center, "m_Center");
            if (!std::isfinite(center.x) || !std::isfinite(center.y))
                center = {0.0f, 0.0f};
            collider.SetOffsetWithoutRebuild(center);
        }
    }
}
