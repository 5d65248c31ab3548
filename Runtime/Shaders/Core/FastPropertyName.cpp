// The property-name registry: interning, the built-in encodings, the reverse lookup, the name hash and the
// queue of requests made before the registry exists. Names are interned from the main and the loading thread,
// so every access takes one lock. The registry lives for the process, past any one run of the engine's memory
// manager (whose blocks cannot be grown or freed once it has shut down), so its storage is the system heap.
#include "Runtime/Shaders/Core/FastPropertyName.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Core/TerrainStartupUnits.h"

namespace
{
const char kNoName[] = "<noninit>";

struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

/// Storage of the registry's containers on the system heap.
template <class T> struct SystemHeapAllocator
{
    using value_type = T;
    SystemHeapAllocator() = default;
    template <class U> SystemHeapAllocator(const SystemHeapAllocator<U>&) {}
    T* allocate(size_t count)
    {
        if (void* memory = std::malloc(count * sizeof(T)))
            return static_cast<T*>(memory);
        throw std::bad_alloc();
    }
    void deallocate(T* memory, size_t) { std::free(memory); }
    template <class U> bool operator==(const SystemHeapAllocator<U>&) const { return true; }
};

struct NameRegistry
{
    /// Every interned name, built-ins included.
    std::map<const char*, int32_t, TextLess, SystemHeapAllocator<std::pair<const char* const, int32_t>>> indices;
    /// Text of registry number n.
    std::vector<const char*, SystemHeapAllocator<const char*>> names;
};

struct PendingName
{
    FastPropertyName* target;
    char* name; ///< the registry's own copy, kept for a later re-creation
};

constinit std::mutex g_Lock;
constinit NameRegistry* g_Registry = nullptr;
constinit int32_t g_NextIndex = 0; // outlives the registry: numbers are never reused
constinit PendingName g_Pending[kMaxPendingPropertyNames] = {};
constinit int g_PendingCount = 0;
constinit bool g_PendingDone = false;

char* CopyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

/// The number of `name` under g_Lock with the registry present; -1 when memory ran out.
int32_t InternLocked(const char* name)
{
    const auto found = g_Registry->indices.find(name);
    if (found != g_Registry->indices.end())
        return found->second;
    char* copy = CopyText(name);
    if (copy == nullptr)
        return -1;
    int builtin = 0;
    int32_t index;
    if (FindBuiltinVector(copy, &builtin))
        index = kPropertyNameBuiltinVector | builtin;
    else if (FindBuiltinMatrix(copy, &builtin))
        index = int32_t(kPropertyNameBuiltinMatrix | uint32_t(builtin));
    else if (FindBuiltinTexture(copy, &builtin))
        index = int32_t(kPropertyNameBuiltinTexture | uint32_t(builtin));
    else
    {
        try
        {
            g_Registry->names.push_back(copy);
        }
        catch (const std::bad_alloc&)
        {
            std::free(copy);
            return -1;
        }
        index = g_NextIndex++;
    }
    try
    {
        g_Registry->indices.emplace(copy, index);
    }
    catch (const std::bad_alloc&)
    {
        // A number handed out stays taken; its text is simply not found by name.
        if (!g_Registry->names.empty() && g_Registry->names.back() == copy)
            g_Registry->names.back() = nullptr;
        std::free(copy);
        return -1;
    }
    return index;
}

const char* RegistryTextLocked(int32_t index)
{
    if (g_Registry == nullptr || index < 0 || size_t(index) >= g_Registry->names.size())
        return nullptr;
    return g_Registry->names[size_t(index)];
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
    if (g_Registry != nullptr)
    {
        index = InternLocked(name);
        if (index == -1)
            ErrorString("FastPropertyName::Init: out of memory while interning a property name");
        return;
    }
    if (g_PendingCount >= kMaxPendingPropertyNames)
    {
        ErrorString("FastPropertyName::Init: too many property names before the registry exists; name refused");
        return;
    }
    // The text is copied: the caller's buffer need not outlive the queue.
    char* copy = CopyText(name);
    if (copy == nullptr)
        return;
    g_Pending[g_PendingCount++] = PendingName{this, copy};
    g_PendingDone = false;
}

int32_t FastPropertyName::IndexOf(const char* name)
{
    if (name == nullptr)
    {
        ErrorString("FastPropertyName::IndexOf: the property name is null");
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        if (g_Registry == nullptr)
        {
            // Queueing here would keep a pointer to a temporary that is gone when the registry fills it.
            ErrorString("FastPropertyName::IndexOf: the property name registry does not exist yet");
            return -1;
        }
    }
    FastPropertyName temporary;
    temporary.Init(name);
    return temporary.index;
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return kNoName;
    const int32_t low = index & kPropertyNameIndexMask;
    const char* text = nullptr;
    switch (uint32_t(index) >> 30)
    {
    case 0: {
        std::lock_guard<std::mutex> lock(g_Lock);
        text = RegistryTextLocked(index);
        break;
    }
    case 1:
        text = GetBuiltinVectorName(low);
        break;
    case 2:
        text = GetBuiltinMatrixName(low);
        break;
    default:
        text = GetBuiltinTextureName(low);
        break;
    }
    return text != nullptr ? text : kNoName;
}

uint32_t ComputePropertyNameHash(const char* name)
{
    if (name == nullptr)
        return 0;
    return CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

void FindPropertyNameByHash(uint32_t hash, int32_t& out)
{
    out = -1;
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry == nullptr)
        return;
    // Every entry is visited in name order: on a shared hash the last name wins.
    for (const auto& [name, index] : g_Registry->indices)
        if (ComputePropertyNameHash(name) == hash)
            out = index;
}

void InitPropertyNameRegistry()
{
    // The built-in units' queued names are completed here; the reference keeps them linked.
    KeepTerrainStartupUnitsLinked();
    InitializeBuiltinParamRegistry();

    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry != nullptr)
        return;
    void* memory = std::malloc(sizeof(NameRegistry));
    if (memory == nullptr)
    {
        ErrorString("InitPropertyNameRegistry: out of memory while making the registry");
        return;
    }
    g_Registry = new (memory) NameRegistry;
    // Numbers of an earlier registry are never handed out again; their places stay empty so that element n
    // of the name array keeps holding the text of number n.
    try
    {
        g_Registry->names.resize(size_t(g_NextIndex), nullptr);
    }
    catch (const std::bad_alloc&)
    {
        g_Registry->~NameRegistry();
        std::free(g_Registry);
        g_Registry = nullptr;
        ErrorString("InitPropertyNameRegistry: out of memory while making the registry");
        return;
    }
    for (int i = 0; i < g_PendingCount; ++i)
    {
        g_Pending[i].target->index = InternLocked(g_Pending[i].name);
        if (g_Pending[i].target->index == -1)
            ErrorString("InitPropertyNameRegistry: out of memory while interning a property name");
    }
    g_PendingDone = true;
}

void CleanupPropertyNameRegistry()
{
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        if (g_Registry == nullptr)
            return;
        for (const auto& entry : g_Registry->indices)
            std::free(const_cast<char*>(entry.first));
        g_Registry->~NameRegistry();
        std::free(g_Registry);
        g_Registry = nullptr;
    }
    CleanupBuiltinParamRegistry();
}

bool FastPropertyNameRegistryExists()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Registry != nullptr;
}

int32_t GetFastPropertyNameCount()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_Registry != nullptr ? int32_t(g_Registry->names.size()) : 0;
}

int32_t FindFastPropertyName(const char* name)
{
    if (name == nullptr)
        return -1;
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Registry == nullptr)
        return -1;
    const auto found = g_Registry->indices.find(name);
    return found != g_Registry->indices.end() ? found->second : -1;
}

const char* GetFastPropertyNameString(int32_t index)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return RegistryTextLocked(index);
}

int32_t GetQueuedFastPropertyNameCount()
{
    std::lock_guard<std::mutex> lock(g_Lock);
    return g_PendingDone ? 0 : g_PendingCount;
}
