// SerializeTraits of std::multimap: stored like a map, as an array of "pair" elements, every stored pair kept
// (equal keys in stored order).
#pragma once

#include <map>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : MapSerializeTraits<std::multimap<Key, Value, Compare, Allocator>, Key, Value>
{
};
