// The registry's link to the persistent manager: the few questions about file-backed IDs the registry asks.
// The persistent manager installs its answers at creation and removes them at destruction.
#pragma once

#include "Runtime/Objects/Registry/ObjectTypes.h"

class Object;

/// Answers of the persistent manager; any entry may be null.
struct PersistentObjectHooks
{
    /// Produces (loading when needed) the object of a file-backed ID; null when it has none.
    Object* (*readObject)(InstanceID id);
    /// The loading-thread resolution of an ID.
    Object* (*readObjectOnLoadingThread)(InstanceID id);
    /// An object of that ID currently being loaded on the loading thread; never starts a load.
    Object* (*findObjectBeingLoaded)(InstanceID id);
    /// Whether the ID is mapped to a file entry of a registered, concrete class.
    bool (*isInstanceIDLoadable)(InstanceID id);
    /// Drops the ID's file mapping; `recordDestroyed` keeps it from being loaded again from that file.
    void (*detachInstanceID)(InstanceID id, bool recordDestroyed);
    /// A reference to `target` (of class `found`) from a field of class `expected` that `found` does not
    /// derive from. True when the file it came from (the one being read, else the target's) has taken the
    /// report, logging it the first time; false leaves the logging to the caller.
    bool (*reportMistypedReference)(InstanceID target, ClassIDType found, ClassIDType expected);
};

/// Installs the persistent manager's answers; null removes them.
void SetPersistentObjectHooks(const PersistentObjectHooks* hooks);
/// The installed answers, or null.
const PersistentObjectHooks* GetPersistentObjectHooks();
