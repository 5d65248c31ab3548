// Storage of the persistent manager's answers to the registry.
#include "Runtime/Objects/Services/PersistentObjectHooks.h"

namespace
{
const PersistentObjectHooks* gHooks = nullptr;
}

void SetPersistentObjectHooks(const PersistentObjectHooks* hooks)
{
    gHooks = hooks;
}

const PersistentObjectHooks* GetPersistentObjectHooks()
{
    return gHooks;
}
