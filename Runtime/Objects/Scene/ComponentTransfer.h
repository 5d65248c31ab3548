// The transfer body of Component: its owner reference, left out when cloning.
#pragma once

#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace Quarn
{
template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    if ((transfer.GetFlags() & kIsCloningObject) != 0)
        return;
    DirectPtr<GameObject> owner(m_GameObject);
    transfer.Transfer(owner, "m_GameObject", kGameObjectMetaFlags);
    if constexpr (!TransferFunction::kIsWriting && !TransferFunction::kIsTypeTreeBuilding)
        m_GameObject = owner.Get();
}
} // namespace Quarn
