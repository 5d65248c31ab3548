/*
 * Keeps registrations in one list, in order of arrival, and matches posts against it by name. Both
 * callback forms are stored as the two-argument one, so posting has a single path.
 */
#include "Platform/Shell/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::Default()
{
    // Never deleted, so the centre stays usable while other static objects are destroyed at exit.
    static NotificationCenter* s_Center = new NotificationCenter();
    return *s_Center;
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, Callback callback)
{
    m_Entries.push_back(Entry{observer, name, [callback = std::move(callback)](const void* object, const void*) {
                                  callback(object);
                              }});
}

void NotificationCenter::AddObserver(const void* observer, const std::string& name, InfoCallback callback)
{
    m_Entries.push_back(Entry{observer, name, std::move(callback)});
}

void NotificationCenter::RemoveObserver(const void* observer, const std::string& name)
{
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [&](const Entry& entry) {
                                       return entry.observer == observer && (name.empty() || entry.name == name);
                                   }),
                    m_Entries.end());
}

void NotificationCenter::Post(const std::string& name, const void* object, const void* userInfo)
{
    // Matching callbacks are copied first, so one that adds or removes observers cannot invalidate
    // the iteration. An observer removed during a post may still be called by it, so what its
    // callback uses must stay alive until then.
    std::vector<InfoCallback> callbacks;
    for (const Entry& entry : m_Entries)
        if (entry.name == name)
            callbacks.push_back(entry.callback);
    for (const InfoCallback& callback : callbacks)
        callback(object, userInfo);
}

size_t NotificationCenter::GetObserverCount(const std::string& name) const
{
    return size_t(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) { return entry.name == name; }));
}
