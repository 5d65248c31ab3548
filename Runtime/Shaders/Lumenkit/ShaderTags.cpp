// The shader tag registry.
#include "Runtime/Shaders/Lumenkit/ShaderTags.h"

#include <map>

#include "Runtime/Core/Utilities/Word.h"

namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
};

using TagMap = std::map<std::string, int32_t, CaseInsensitiveLess>;
constinit TagMap* g_Tags = nullptr;

const char* const kBuiltinTags[] = {"LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex",
                                    "VertexLM",  "VertexLMRGBM", "true",            "QUEUE",
                                    "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT"};
} // namespace

void InitShaderTags()
{
    if (g_Tags != nullptr)
        return;
    g_Tags = new TagMap();
    for (const char* tag : kBuiltinTags)
        g_Tags->emplace(tag, static_cast<int32_t>(g_Tags->size()));
}

void CleanupShaderTags()
{
    delete g_Tags;
    g_Tags = nullptr;
}

int32_t GetOrCreateShaderTag(const std::string& text)
{
    InitShaderTags();
    const auto found = g_Tags->find(text);
    if (found != g_Tags->end())
        return found->second;
    const int32_t id = static_cast<int32_t>(g_Tags->size());
    g_Tags->emplace(text, id);
    return id;
}

std::string GetShaderTagName(int32_t id)
{
    if (g_Tags != nullptr)
        for (const auto& [text, tagID] : *g_Tags)
            if (tagID == id)
                return text;
    return "<unknown tag>";
}
