/*
 * Stores former field names per type and current name, and hands them to lookups as sets.
 * Registration reaches the global instance through its getter, which creates it on demand.
 */
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
RuntimeStatic<RenamedFieldRegistry> gRenamedFieldRegistry(kMemSerialization, "Serialize", "RenamedFieldRegistry");
} // namespace

void RenamedFieldRegistry::Register(const char* typeName, const char* formerName, const char* currentName)
{
    // The comparators pass these pointers straight to strcmp, which must not receive null.
    if (typeName == nullptr || formerName == nullptr || currentName == nullptr)
        return;
    // The first rename of a field creates its empty set here; later ones join it.
    m_Renames[Key(typeName, currentName)].insert(formerName);
}

const RenamedFieldRegistry::NameSet* RenamedFieldRegistry::FindOldNames(const RenamedFieldRegistry* registry,
                                                                          const char* typeName, const char* currentName)
{
    if (registry == nullptr || typeName == nullptr || currentName == nullptr)
        return nullptr;
    const auto found = registry->m_Renames.find(Key(typeName, currentName));
    return found != registry->m_Renames.end() ? &found->second : nullptr;
}

RenamedFieldRegistry& GetRenamedFieldRegistry()
{
    // Creation has to precede the dereference below.
    gRenamedFieldRegistry.EnsureCreated();
    return *gRenamedFieldRegistry;
}

void RegisterRenamedField(const char* typeName, const char* formerName, const char* currentName)
{
    GetRenamedFieldRegistry().Register(typeName, formerName, currentName);
}
