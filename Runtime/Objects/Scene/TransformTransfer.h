// The transfer body of Transform: the local pose, then (unless cloning) the children and the parent.
#pragma once

#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace Quarn
{
/// The serialized children list.
using SerializedTransformChildren =
    std::vector<DirectPtr<Transform>, stl_allocator<DirectPtr<Transform>, kMemBaseObject>>;

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    constexpr bool kStoresIntoObject = !TransferFunction::kIsWriting && !TransferFunction::kIsTypeTreeBuilding;

    // The pose fields come first because the cloning exit below must not skip them.
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kPoseMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kPoseMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kPoseMetaFlags);
    // Runs after m_LocalScale is transferred, so a read refreshes the scale kind from the new
    // value; this happens for clones too.
    if constexpr (TransferFunction::kIsReading)
        UpdateScaleKind();

    // A clone leaves here with its own m_Children and m_Father untouched.
    if ((transfer.GetFlags() & kIsCloningObject) != 0)
        return;

    // Serialization goes through a temporary list of DirectPtr built from the raw pointers, so a
    // write never alters m_Children.
    SerializedTransformChildren children;
    children.reserve(m_Children.size());
    for (Transform* child : m_Children)
        children.emplace_back(child);
    transfer.Transfer(children, "m_Children", kChildrenMetaFlags);
    if constexpr (kStoresIntoObject)
    {
        dynamic_array<Transform*> stored(GetMemoryLabel());
        // When the reserve fails, m_Children keeps its previous list.
        if (stored.reserve(children.size()))
        {
            // Whatever Get() returns is stored, null included, so indices match the serialized
            // list; VisitDescendants skips null children.
            for (const DirectPtr<Transform>& child : children)
                stored.push_back(child.Get());
            m_Children = std::move(stored);
        }
    }

    DirectPtr<Transform> father(m_Father);
    transfer.Transfer(father, "m_Father", kFatherMetaFlags);
    if constexpr (kStoresIntoObject)
    {
        m_Father = father.Get();
        // Called last, once both m_Children and m_Father have been stored.
        ParentLinksChanged();
    }
}
} // namespace Quarn
