// RenamedFieldRegistry: the former names of renamed fields, keyed by (type name, current field name), that
// the layout-tolerant reader also accepts when it looks a field up in stored data.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/STLAllocator.h"

class RenamedFieldRegistry
{
public:
    /// Byte-wise ordering of constant C strings.
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    /// Orders by type name, then by field name.
    struct KeyLess
    {
        bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
        {
            const int type = std::strcmp(a.first, b.first);
            return type != 0 ? type < 0 : std::strcmp(a.second, b.second) < 0;
        }
    };
    using Key = std::pair<const char*, const char*>;
    using NameSet = std::set<const char*, NameLess, stl_allocator<const char*, kMemSerialization>>;
    using Map = std::map<Key, NameSet, KeyLess, stl_allocator<std::pair<const Key, NameSet>, kMemSerialization>>;

    /// Enters `formerName` as a former name of (typeName, currentName); a duplicate is ignored. The texts are
    /// kept as pointers and must outlive the registry.
    void Register(const char* typeName, const char* formerName, const char* currentName);
    /// The former names of (typeName, currentName), or null; null for a null registry.
    static const NameSet* FindOldNames(const RenamedFieldRegistry* registry, const char* typeName, const char* currentName);
    bool IsEmpty() const { return m_Renames.empty(); }

private:
    Map m_Renames;
};

/// The global registry (a runtime static, created on first use).
RenamedFieldRegistry& GetRenamedFieldRegistry();

/// Registers a rename in the global registry.
void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName);
