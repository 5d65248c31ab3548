// Conversion between serialized references and instance IDs, forwarded to the persistent manager.
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"

#include <atomic>

namespace
{
std::atomic<const PersistentReferenceHooks*> gHooks{nullptr};
} // namespace

void SetPersistentReferenceHooks(const PersistentReferenceHooks* hooks)
{
    // Pairs with the acquire load in the getter, so a thread that sees the pointer also sees the
    // entries written before it was installed. Only the pointer is kept, so the table must outlive
    // its use.
    gHooks.store(hooks, std::memory_order_release);
}

const PersistentReferenceHooks* GetPersistentReferenceHooks()
{
    return gHooks.load(std::memory_order_acquire);
}

InstanceID LocalFileIDToInstanceID(const FileAndPathID& fileAndPath)
{
    if (fileAndPath.pathID == 0)
        return kInstanceIDNone;
    // Loaded once, so the null tests and the call use the same table even if another is installed
    // meanwhile.
    const PersistentReferenceHooks* hooks = GetPersistentReferenceHooks();
    if (hooks == nullptr || hooks->localFileIDToInstanceID == nullptr)
        return kInstanceIDNone;
    return hooks->localFileIDToInstanceID(fileAndPath);
}

FileAndPathID InstanceIDToLocalFileID(InstanceID id)
{
    if (id == kInstanceIDNone)
        return {};
    const PersistentReferenceHooks* hooks = GetPersistentReferenceHooks();
    if (hooks == nullptr || hooks->instanceIDToLocalFileID == nullptr)
        return {};
    FileAndPathID result = hooks->instanceIDToLocalFileID(id);
    // Drops a leftover file ID: (3, 0) becomes (0, 0).
    if (result.pathID == 0)
        return {};
    return result;
}
