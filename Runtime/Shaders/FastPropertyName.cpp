// The property-name registry: interning, the built-in encodings, the reverse lookup, the name hash and the
// queue of requests made before the registry exists. Names are interned from the main and the loading thread,
// so every access takes one lock.
#include "Runtime/Shaders/FastPropertyName.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/TerrainStartupUnits.h"

namespace
{
const char kNoName[] = "<noninit>";

struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct NameRegistry
{
    std::map<const char*, int32_t, TextLess> indices; ///< every interned name, built-ins included
    dynamic_array<const char*> names{kMemDynamicArray}; ///< text of registry number n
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
    char* copy = static_cast<char*>(AllocateLabelled(length + 1, 16, kMemShader, kAllocateOptionNone, "", __LINE__));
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
        if (!g_Registry->names.push_back(copy))
        {
            FreeLabelled(copy, kMemShader);
            return -1;
        }
        index = g_NextIndex++;
    }
    g_Registry->indices.emplace(copy, index);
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
    g_Registry = new NameRegistry;
    // Numbers of an earlier registry are never handed out again; their places stay empty so that element n
    // of the name array keeps holding the text of number n.
    for (int32_t i = 0; i < g_NextIndex; ++i)
        g_Registry->names.push_back(nullptr);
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
            FreeLabelled(const_cast<char*>(entry.first), kMemShader);
        delete g_Registry;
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
