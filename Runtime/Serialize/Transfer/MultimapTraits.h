// SerializeTraits of std::multimap: stored like a map, as an array of "pair" elements, every stored pair kept
// (equal keys in stored order).
#pragma once

#include <map>
#include <utility>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
{
    using container_type = std::multimap<Key, Value, Compare, Allocator>;
    using value_type = std::pair<Key, Value>;
    static const char* GetTypeString() { return "map"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = SerializeTraits<value_type>::kMayContainReferences;
    static constexpr uint64_t kMinStoredSize = 4;
    template <class TransferFunction>
    static void Transfer(container_type& data, TransferFunction& transfer, TransferMetaFlags meta)
    {
        transfer.TransferSTLStyleMap(data, meta);
    }
};
