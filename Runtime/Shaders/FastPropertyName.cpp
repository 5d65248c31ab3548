// The property-name registry: interning, lookup, and the queue of requests made before it exists.
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/TerrainStartupUnits.h"

namespace
{
struct PendingName
{
    FastPropertyName* target;
    const char* name;
};

using PendingQueue = std::vector<PendingName, stl_allocator<PendingName, kMemShader>>;

struct NameRegistry
{
    std::unordered_map<std::string_view, int32_t, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       stl_allocator<std::pair<const std::string_view, int32_t>, kMemShader>>
        indices;
    std::vector<const char*, stl_allocator<const char*, kMemShader>> names;
};

// Both live for the whole process once made (names are never removed); constant-initialised so that
// static initialisers of any unit may queue requests.
constinit std::mutex g_Lock;
constinit NameRegistry* g_Registry = nullptr;
constinit PendingQueue* g_Pending = nullptr;

/// Interns under g_Lock with the registry present; -1 when memory ran out.
int32_t InternLocked(const char* name)
{
    const std::string_view key(name);
    auto found = g_Registry->indices.find(key);
    if (found != g_Registry->indices.end())
        return found->second;
    char* copy =
        static_cast<char*>(AllocateLabelled(key.size() + 1, 16, kMemShader, kAllocateOptionNone, "", __LINE__));
    if (copy == nullptr)
        return -1;
    std::memcpy(copy, name, key.size() + 1);
    try
    {
        const int32_t index = static_cast<int32_t>(g_Registry->names.size());
        g_Registry->names.push_back(copy);
        g_Registry->indices.emplace(std::string_view(copy, key.size()), index);
        return index;
    }
    catch (const std::bad_alloc&)
    {
        if (!g_Registry->names.empty() && g_Registry->names.back() == copy)
            g_Registry->names.pop_back();
        FreeLabelled(copy, kMemShader);
        return -1;
    }
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    if (name == nullptr)
    {
        ErrorString("FastPropertyName::Init: the property name is null");
        return;
    }
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry == nullptr)
    {
        // The text is copied: the caller's buffer need not outlive the queue.
        const size_t length = std::strlen(name);
        char* copy =
            static_cast<char*>(AllocateLabelled(length + 1, 16, kMemShader, kAllocateOptionNone, "", __LINE__));
        if (copy == nullptr)
            return;
        std::memcpy(copy, name, length + 1);
        try
        {
            if (g_Pending == nullptr)
                g_Pending = QUARN_NEW(PendingQueue, kMemShader)();
            g_Pending->push_back(PendingName{this, copy});
        }
        catch (const std::bad_alloc&)
        {
            FreeLabelled(copy, kMemShader);
            ErrorString("FastPropertyName::Init: out of memory while queueing a property name");
        }
        return;
    }
    index = InternLocked(name);
    if (index < 0)
        ErrorString("FastPropertyName::Init: out of memory while interning a property name");
}

const char* FastPropertyName::GetName() const
{
    return GetFastPropertyNameString(index);
}

void CreateFastPropertyNameRegistry()
{
    // The built-in units' queued names are completed here; the reference keeps them linked.
    KeepTerrainStartupUnitsLinked();

    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry != nullptr)
        return;
    try
    {
        g_Registry = QUARN_NEW(NameRegistry, kMemShader)();
    }
    catch (const std::bad_alloc&)
    {
        g_Registry = nullptr;
    }
    if (g_Registry == nullptr)
    {
        ErrorString("CreateFastPropertyNameRegistry: out of memory");
        return;
    }
    if (g_Pending == nullptr)
        return;
    for (const PendingName& pending : *g_Pending)
    {
        pending.target->index = InternLocked(pending.name);
        if (pending.target->index < 0)
            ErrorString("CreateFastPropertyNameRegistry: out of memory while interning a property name");
        FreeLabelled(const_cast<char*>(pending.name), kMemShader);
    }
    QuarnDelete(g_Pending, kMemShader);
    g_Pending = nullptr;
}

bool FastPropertyNameRegistryExists()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Registry != nullptr;
}

int32_t GetFastPropertyNameCount()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Registry != nullptr ? static_cast<int32_t>(g_Registry->names.size()) : 0;
}

int32_t FindFastPropertyName(const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry == nullptr)
        return -1;
    auto found = g_Registry->indices.find(std::string_view(name));
    return found != g_Registry->indices.end() ? found->second : -1;
}

const char* GetFastPropertyNameString(int32_t index)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry == nullptr || index < 0 || static_cast<size_t>(index) >= g_Registry->names.size())
        return nullptr;
    return g_Registry->names[static_cast<size_t>(index)];
}

int32_t GetQueuedFastPropertyNameCount()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Pending != nullptr ? static_cast<int32_t>(g_Pending->size()) : 0;
}
