// UserDefaults: a process-wide key-to-text store guarded by a mutex.
#include "Platform/Shell/UserDefaults.h"

#include <map>
#include <mutex>

namespace
{
struct UserDefaultsStore
{
    std::mutex mutex;
    std::map<std::string, std::string> values;
};

UserDefaultsStore& GetStore()
{
    // Never destroyed, so that static destructors of other units may still read it.
    static UserDefaultsStore* s_Store = new UserDefaultsStore();
    return *s_Store;
}
} // namespace

std::string GetUserDefaultString(const std::string& key, const std::string& defaultValue)
{
    UserDefaultsStore& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto found = store.values.find(key);
    return found != store.values.end() ? found->second : defaultValue;
}

bool SetUserDefaultString(const std::string& key, const std::string& value)
{
    UserDefaultsStore& store = GetStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.values[key] = value;
    return true;
}
