/*
 * Keeps the events in a deque owned by a runtime static: they enter at the back, leave at the
 * front, and can also be taken out by index. Of the two accessors, only the one returning a
 * reference forces the queue into existence.
 */
#include "Runtime/Player/Input/GUIEventManager.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
RuntimeStatic<GUIEventManager> gGUIEventManager(kMemInput, "", "GUIEventManager");
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == kInputEventIgnore || event.type == kInputEventNeverQueued)
        return;
    m_Events.push_back(event);
}

bool GUIEventManager::GetNextEvent(InputEvent& event)
{
    if (m_Events.empty())
        return false;
    event = m_Events.front();
    m_Events.pop_front();
    return true;
}

void GUIEventManager::RemoveEventAt(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Events.size())
        return;
    // Later events move down by one, so a forward walk must not advance its index after a removal.
    m_Events.erase(m_Events.begin() + index);
}

const InputEvent* GUIEventManager::FindLastEventForDisplay(int32_t display) const
{
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
        if (it->displayIndex == display)
            return &*it;
    return nullptr;
}

GUIEventManager* GetGUIEventManagerPtr()
{
    return gGUIEventManager.Get();
}

GUIEventManager& GetGUIEventManager()
{
    gGUIEventManager.EnsureCreated();
    return *gGUIEventManager;
}
