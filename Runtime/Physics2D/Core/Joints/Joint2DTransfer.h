// The serialized fields of the joint base classes, shared by every concrete joint's transfer.
#pragma once

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Physics2D/Core/Joints/AnchoredJoint2D.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

// Fields go through in one fixed order, base class first. That order is the data layout, so moving
// a line changes what older data is read as.
template <class TransferFunction> void Joint2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // Set before the derived transfers reach their IsVersionAtMost checks, which run after this
    // call returns.
    transfer.SetVersion(4);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template <class TransferFunction> void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Joint2D::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor");
    transfer.Align();
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor");
    if constexpr (TransferFunction::kIsReading)
    {
        // Data marked version 3 or lower turns the flag off whatever was read, so the loaded
        // connected anchor is kept.
        if (transfer.IsVersionAtMost(3))
            m_AutoConfigureConnectedAnchor = false;
    }
}
