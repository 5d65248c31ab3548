/*
 * Maps tag texts to small integer IDs through one process-wide registry that is built on first
 * use. An ID is the number of entries present when the text was registered, and entries are never
 * removed singly, so IDs stay dense and unique until cleanup. The built-in texts are registered
 * first, through the same lookup as later ones, which fixes their IDs. Looking up a text searches
 * the ordered map, while going from an ID back to its text walks through the entries.
 */
#include "Runtime/Shaders/Lumenkit/ShaderTags.h"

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

struct ShaderTagRegistry
{
    std::map<LabelledString, int32_t, CaseInsensitiveLess,
             stl_allocator<std::pair<const LabelledString, int32_t>, kMemShader>>
        ids;
};

ShaderTagRegistry* g_Registry = nullptr;

// A text's position here is its ID and must agree with the header's constants: QUEUE sits at index
// 7, as kShaderTagQueue says. Inserting, reordering or repeating a text, even in another case,
// would shift the IDs after it.
const char* const kBuiltinTags[] = {"LIGHTMODE",      "SHADOWCASTER",   "SHADOWCOLLECTOR",      "Vertex",
                                    "VertexLM",       "VertexLMRGBM",   "true",                 "QUEUE",
                                    "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"};

ShaderTagRegistry& Registry()
{
    if (g_Registry == nullptr)
        InitShaderTags();
    return *g_Registry;
}
} // namespace

void InitShaderTags()
{
    if (g_Registry != nullptr)
        return;
    // The pointer must be set before the loop: GetOrCreateShaderTag calls Registry(), which would
    // otherwise enter this function again without end.
    g_Registry = QUARN_NEW(ShaderTagRegistry, kMemShader)();
    for (const char* text : kBuiltinTags)
        GetOrCreateShaderTag(text);
}

// A later lookup builds a new registry in which only the built-in IDs are sure to be the same, so
// other IDs must not be kept across this call.
void CleanupShaderTags()
{
    if (g_Registry != nullptr)
        QuarnDelete(g_Registry, kMemShader);
    g_Registry = nullptr;
}

int32_t GetOrCreateShaderTag(const std::string& text)
{
    return GetOrCreateShaderTag(text.c_str());
}

int32_t GetOrCreateShaderTag(const char* text)
{
    ShaderTagRegistry& registry = Registry();
    const auto found = registry.ids.find(text);
    if (found != registry.ids.end())
        return found->second;
    // Taken before the insertion, so the first text beyond the 12 built-ins gets 12, while "queue"
    // is found above and returns 7.
    const int32_t id = int32_t(registry.ids.size());
    registry.ids.emplace(LabelledString(text), id);
    return id;
}

std::string GetShaderTagName(int32_t id)
{
    for (const auto& entry : Registry().ids)
        if (entry.second == id)
            return std::string(entry.first.c_str(), entry.first.size());
    return "<unknown tag>";
}
