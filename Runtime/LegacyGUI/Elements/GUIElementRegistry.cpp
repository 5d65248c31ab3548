/*
 * Owns the single registry instance and replays queued adds and removes onto its ID set when
 * asked.
 */
#include "Runtime/LegacyGUI/Elements/GUIElementRegistry.h"

namespace
{
GUIElementRegistry* gRegistry = nullptr;
}

GUIElementRegistry* GUIElementRegistry::Get()
{
    return gRegistry;
}

void GUIElementRegistry::Create()
{
    if (gRegistry == nullptr)
        gRegistry = new GUIElementRegistry();
}

void GUIElementRegistry::Destroy()
{
    delete gRegistry;
    gRegistry = nullptr;
}

void GUIElementRegistry::ApplyPendingChanges()
{
    // Order matters: a remove followed by an add of one ID leaves it listed.
    for (const Change& change : m_Pending)
    {
        if (change.add != 0)
            m_IDs.insert(change.id);
        else
            m_IDs.erase(change.id);
    }
    m_Pending.clear();
}
