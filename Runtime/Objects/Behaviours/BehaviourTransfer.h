// The transfer body of Behaviour: the component's fields, then the enabled switch and 4-byte alignment.
#pragma once

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // The switch holds no reference, so the remapping pass has nothing to visit here.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
        transfer.Align();
    }
}
