// The transfer body of GameObject (version 4): component list, layer, name, tag and active switch.
#pragma once

#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Serialize/Transfer/Transfer.h"

namespace Quarn
{
/// The serialized component list: (ClassID, reference) pairs. It lives only during one transfer call, so it
/// takes the calling thread's temporary memory.
using SerializedComponentList =
    std::vector<std::pair<int32_t, DirectPtr<Component>>, stl_allocator<std::pair<int32_t, DirectPtr<Component>>, kMemTempAlloc>>;

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kTransferVersion);
    constexpr bool kStoresIntoObject = !TransferFunction::kIsWriting && !TransferFunction::kIsTypeTreeBuilding;

    if ((transfer.GetFlags() & kIsCloningObject) == 0)
    {
        SerializedComponentList list;
        list.reserve(m_Components.size());
        for (const ComponentPair& entry : m_Components)
            list.emplace_back(entry.classID, DirectPtr<Component>(entry.component));
        transfer.Transfer(list, "m_Component", kComponentListMetaFlags);
        if constexpr (kStoresIntoObject)
        {
            if (list.size() <= kInlineComponentCount)
            {
                ComponentPair entries[kInlineComponentCount];
                for (size_t i = 0; i < list.size(); ++i)
                    entries[i] = {list[i].first, list[i].second.Get()};
                AssignComponents(entries, list.size());
            }
            else
            {
                dynamic_array<ComponentPair> components(GetMemoryLabel());
                if (components.reserve(list.size()))
                {
                    for (const auto& stored : list)
                        components.push_back({stored.first, stored.second.Get()});
                    m_Components = std::move(components);
                }
            }
        }
    }

    transfer.Transfer(m_Layer, "m_Layer");

    LabelledString name(m_Name.c_str());
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        m_Name.AssignCString(name.c_str(), kMemString);
        SetScriptingNameHandle(0);
    }

    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");

    if constexpr (TransferFunction::kIsTolerantReading)
    {
        // Objects stored in asset files with version 3 or older were always active.
        if (transfer.IsVersionAtMost(3) && IsPersistent())
            m_IsActive = true;
    }
}
} // namespace Quarn
