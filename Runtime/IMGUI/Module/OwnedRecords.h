// The native records managed GUI handles make with Init and free with Cleanup, kept with the handle that made
// each: Cleanup frees only its own handle's record, and an address a script passes is taken as a record only
// when it is one of these (or lies inside one).
#pragma once

#include <cstddef>
#include <map>

#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"

namespace GUIRecords
{
/// The records of type `Record` standalone handles made, by address. Main thread (finalizers run there). The
/// table outlives the process's static destructors: a handle the collector has not finalised by the exit
/// keeps its record.
template <class Record>
std::map<const void*, ScriptingObjectPtr>& Owned()
{
    static auto* records = new std::map<const void*, ScriptingObjectPtr>();
    return *records;
}

/// Makes the handle's record when it has none.
template <class Record>
void InitRecord(ScriptingObjectPtr self)
{
    if (self == nullptr || GetHandleRecord(self) != nullptr)
        return;
    auto* record = new Record();
    Owned<Record>().emplace(record, self);
    SetHandleRecord(self, record);
}

/// Frees the handle's record when the handle made it.
template <class Record>
void CleanupRecord(ScriptingObjectPtr self)
{
    void* record = GetHandleRecord(self);
    auto& own = Owned<Record>();
    auto it = record != nullptr ? own.find(record) : own.end();
    if (it == own.end() || it->second != self)
        return;
    own.erase(it);
    delete static_cast<Record*>(record);
    SetHandleRecord(self, nullptr);
}

/// The owned `Record` whose bytes hold the `size` bytes at `address`; null when none does.
template <class Record>
Record* OwnerOf(const void* address, size_t size)
{
    auto& own = Owned<Record>();
    auto it = own.upper_bound(address);
    if (address == nullptr || it == own.begin())
        return nullptr;
    --it;
    const auto* start = static_cast<const char*>(it->first);
    const auto* at = static_cast<const char*>(address);
    if (at < start || at + size > start + sizeof(Record))
        return nullptr;
    return static_cast<Record*>(const_cast<void*>(it->first));
}
} // namespace GUIRecords
