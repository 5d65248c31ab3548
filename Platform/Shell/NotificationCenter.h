// NotificationCenter: the default notification centre. Observers register a callback for a notification
// name (any sender); a post calls every observer of that name at once, in the order they registered, with
// the posted object and, for observers that take it, the user info posted with it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class NotificationCenter
{
public:
    using Callback = std::function<void(const void* object)>;
    using InfoCallback = std::function<void(const void* object, const void* userInfo)>;

    static NotificationCenter& Default();

    /// `observer` identifies the registration for removal.
    void AddObserver(const void* observer, const std::string& name, Callback callback);
    /// An observer that also receives the posted user info.
    void AddObserver(const void* observer, const std::string& name, InfoCallback callback);
    /// Removes the observer's registrations for that name, or for every name with an empty one.
    void RemoveObserver(const void* observer, const std::string& name = std::string());
    /// Calls the observers of the name; observers added or removed meanwhile take effect from the next post.
    void Post(const std::string& name, const void* object, const void* userInfo = nullptr);
    size_t GetObserverCount(const std::string& name) const;

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        InfoCallback callback;
    };
    std::vector<Entry> m_Entries;
};
