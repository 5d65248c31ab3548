// FlatHashMap: the program's open-addressing hash map (sparsehash's dense map) with labelled
// bucket storage and the integer hash used for instance IDs and similar keys.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/STLAllocator.h"

/// The 32-bit integer hash of six add, xor and shift steps.
inline uint32_t IntegerHash32(uint32_t a)
{
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c4b2u) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

/// Hash of FlatHashMap keys: integers and enums of up to 32 bits go through IntegerHash32,
/// wider integers fold their halves into it, anything else uses std::hash.
template <typename K> struct FlatHashMapHash
{
    size_t operator()(const K& key) const
    {
        if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        {
            if constexpr (sizeof(K) <= 4)
                return IntegerHash32(static_cast<uint32_t>(key));
            else
            {
                uint64_t wide = static_cast<uint64_t>(key);
                return IntegerHash32(static_cast<uint32_t>(wide) ^ IntegerHash32(static_cast<uint32_t>(wide >> 32)));
            }
        }
        else
            return std::hash<K>()(key);
    }
};

/// Dense hash map whose bucket array is allocated under label 64 ("STL").
/// Every map must call set_empty_key and set_deleted_key (two distinct keys never inserted) before use.
template <typename K, typename V, typename Hash = FlatHashMapHash<K>, typename Equal = std::equal_to<K>>
using FlatHashMap = google::dense_hash_map<K, V, Hash, Equal, stl_allocator<std::pair<const K, V>, kMemSTL, 16>>;
