#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"

#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
/// Compares without regard to ASCII case; texts are looked up without making a key string.
struct CaseInsensitiveLess
{
    using is_transparent = void;
    bool operator()(const LabelledString& a, const LabelledString& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
    bool operator()(const LabelledString& a, const char* b) const { return StrICmp(a.c_str(), b) < 0; }
    bool operator()(const char* a, const LabelledString& b) const { return StrICmp(a, b.c_str()) < 0; }
};

char FoldCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// A hash of the text that ignores ASCII case, as the registry's index keys it, and the text's length.
uint32_t HashIgnoringCase(const char* text, size_t& length)
{
    uint32_t hash = 2166136261u;
    const char* p = text;
    for (; *p != '\0'; ++p)
        hash = (hash ^ static_cast<unsigned char>(FoldCase(*p))) * 16777619u;
    length = static_cast<size_t>(p - text);
    return hash;
}

/// Whether the `length` bytes of `a` and `b` are equal but for ASCII case.
bool EqualIgnoringCase(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

struct ShaderTagRegistry
{
    using Map = std::map<LabelledString, int32_t, CaseInsensitiveLess,
                         stl_allocator<std::pair<const LabelledString, int32_t>, kMemShader>>;
    Map ids;

    /// An open-addressed index over the map's entries, at most half full, so a lookup costs one hash and
    /// usually one comparison instead of a walk down the map.
    struct Slot
    {
        uint32_t hash = 0;
        const Map::value_type* entry = nullptr;
    };
    /// Keys have no NUL inside (they are made from C strings), so the map entry's size is the text's length.
    std::vector<Slot, stl_allocator<Slot, kMemShader>> index;

    const Map::value_type* Find(const char* text, size_t length, uint32_t hash) const
    {
        if (index.empty())
            return nullptr;
        const size_t mask = index.size() - 1;
        for (size_t slot = hash & mask; index[slot].entry != nullptr; slot = (slot + 1) & mask)
        {
            const LabelledString& key = index[slot].entry->first;
            if (index[slot].hash == hash && key.size() == length && EqualIgnoringCase(key.c_str(), text, length))
                return index[slot].entry;
        }
        return nullptr;
    }
    void AddToIndex(const Map::value_type& entry, uint32_t hash)
    {
        if ((ids.size() + 1) * 2 > index.size())
        {
            std::vector<Slot, stl_allocator<Slot, kMemShader>> grown(index.empty() ? 64 : index.size() * 2);
            for (const Slot& old : index)
                if (old.entry != nullptr)
                    Place(grown, old);
            index.swap(grown);
        }
        Place(index, {hash, &entry});
    }
    template <typename Table> static void Place(Table& table, const Slot& slot)
    {
        const size_t mask = table.size() - 1;
        size_t at = slot.hash & mask;
        while (table[at].entry != nullptr)
            at = (at + 1) & mask;
        table[at] = slot;
    }
};

ShaderTagRegistry* g_TagRegistry = nullptr;

const char* const kBuiltinTags[] = {"LIGHTMODE",      "SHADOWCASTER",   "SHADOWCOLLECTOR",      "Vertex",
                                    "VertexLM",       "VertexLMRGBM",   "true",                 "QUEUE",
                                    "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"};

ShaderTagRegistry& Registry()
{
    if (g_TagRegistry == nullptr)
        InitShaderTags();
    return *g_TagRegistry;
}
} // namespace

void InitShaderTags()
{
    if (g_TagRegistry != nullptr)
        return;
    g_TagRegistry = QUARN_NEW(ShaderTagRegistry, kMemShader)();
    for (const char* text : kBuiltinTags)
        GetOrCreateShaderTag(text);
}

void CleanupShaderTags()
{
    if (g_TagRegistry != nullptr)
        QuarnDelete(g_TagRegistry, kMemShader);
    g_TagRegistry = nullptr;
}

int32_t GetOrCreateShaderTag(const std::string& text)
{
    return GetOrCreateShaderTag(text.c_str());
}

int32_t GetOrCreateShaderTag(const char* text)
{
    ShaderTagRegistry& registry = Registry();
    size_t length = 0;
    const uint32_t hash = HashIgnoringCase(text, length);
    if (const auto* found = registry.Find(text, length, hash))
        return found->second;
    const int32_t id = int32_t(registry.ids.size());
    const auto added = registry.ids.emplace(LabelledString(text), id).first;
    registry.AddToIndex(*added, hash);
    return id;
}

std::string GetShaderTagName(int32_t id)
{
    for (const auto& entry : Registry().ids)
        if (entry.second == id)
            return std::string(entry.first.c_str(), entry.first.size());
    return "<unknown tag>";
}
