// The keyword registry and the keyword string conversions.
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"

namespace
{
// Keeps one process-wide map from keyword text to dense index and converts between keyword sets
// and text. Lookups reach the map through Keywords(), which builds it on first use, and Register
// adds new names with the map's size as the next index. Text becomes a set by splitting at spaces
// and registering the tokens; a set becomes text by looking names up by index, sorting and joining
// them. The map and the record of reported names are plain globals, changed here without a lock.
// The order of this table fixes the built-in indices: SPOT is 0, DIRECTIONAL is 1,
// LOD_FADE_CROSSFADE is 30.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",          "DIRECTIONAL_COOKIE",   "POINT",
    "POINT_COOKIE",   "SHADOWS_OFF",          "SHADOWS_DEPTH",        "SHADOWS_SCREEN",
    "SHADOWS_CUBE",   "SHADOWS_SOFT",         "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE", "LIGHTMAP_OFF", "LIGHTMAP_ON",          "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",     "FOG_EXP",              "FOG_EXP2",             "_EMISSION",
    "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",     "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE",
    "QUARN_HDR_ON",   "LOD_FADE_PERCENTAGE",  "LOD_FADE_CROSSFADE"};

// Compares keys by their text rather than by pointer, so a name in a caller's buffer finds the
// stored copy.
struct KeywordTextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using KeywordMap = std::map<const char*, ShaderKeyword, KeywordTextLess>;
KeywordMap* g_Keywords = nullptr;

/// Names refused for want of a slot are reported once each, for the first few only: each report holds the
/// whole table's names, and hostile data can offer any number of new names.
constexpr size_t kMaxOverflowReports = 8;
// Created at the first refusal. It holds its own copies of the names, since a caller's buffer may
// be gone by the next report.
std::set<std::string>* g_OverflowReported = nullptr;

void ReportOverflow(const KeywordMap& map, const char* name)
{
    if (g_OverflowReported == nullptr)
        g_OverflowReported = new std::set<std::string>;
    // The size test comes first, so nothing is inserted after eight names and the set stays
    // bounded. insert().second is false for a name that was already reported.
    if (g_OverflowReported->size() >= kMaxOverflowReports || !g_OverflowReported->insert(name).second)
        return;
    std::string message = FormatString(
        "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete some "
        "shaders or make them use less keywords.\nKeywords used in project now:",
        kMaxShaderKeywords, name);
    for (const auto& entry : map)
    {
        message += ' ';
        message += entry.first;
    }
    LogMessageOnce(message, kLogModeScriptingError, 0);
}

ShaderKeyword Register(KeywordMap& map, const char* name)
{
    const auto found = map.find(name);
    if (found != map.end())
        return found->second;
    // Names are never removed one by one, so the size is the next unused index: with the 31
    // built-ins in place, the first new name gets 31.
    const ShaderKeyword next = ShaderKeyword(map.size());
    if (next < kMaxShaderKeywords)
    {
        // The map stores only the pointer, so the text is copied with its terminator;
        // CleanupShaderKeywords frees the copy.
        const size_t length = std::strlen(name);
        char* copy =
            static_cast<char*>(AllocateLabelled(length + 1, 16, kMemShader, kAllocateOptionNone, "", __LINE__));
        std::memcpy(copy, name, length + 1);
        map.emplace(copy, next);
        return next;
    }
    ReportOverflow(map, name);
    return kMaxShaderKeywords - 1;
}

KeywordMap& Keywords()
{
    InitShaderKeywords();
    return *g_Keywords;
}
} // namespace

void InitShaderKeywords()
{
    if (g_Keywords != nullptr)
        return;
    g_Keywords = new KeywordMap;
    for (const char* name : kBuiltinKeywords)
        Register(*g_Keywords, name);
}

void CleanupShaderKeywords()
{
    if (g_Keywords == nullptr)
        return;
    // The map does not own its key texts, so they go first. No lookup may run between this loop
    // and the delete, because it would compare freed text.
    for (const auto& entry : *g_Keywords)
        FreeLabelled(const_cast<char*>(entry.first), kMemShader);
    delete g_Keywords;
    g_Keywords = nullptr;
    delete g_OverflowReported;
    g_OverflowReported = nullptr;
}

ShaderKeyword GetOrCreateShaderKeyword(const char* name)
{
    if (name == nullptr)
    {
        ErrorString("GetOrCreateShaderKeyword: the keyword name is null");
        return kMaxShaderKeywords - 1;
    }
    return Register(Keywords(), name);
}

const char* GetShaderKeywordName(int index)
{
    // The map is ordered by text, so finding an index takes a walk over the entries. The returned
    // pointer is the map's own copy and lasts until cleanup.
    for (const auto& entry : Keywords())
        if (entry.second == index)
            return entry.first;
    return "";
}

int GetShaderKeywordCount()
{
    return int(Keywords().size());
}

void ShaderKeywordSetFromString(const std::string& text, ShaderKeywordSet& out)
{
    out.Reset();
    // One scratch token, reused; a NUL inside the text ends nothing but the copied token's C string.
    std::string token;
    size_t position = 0;
    while (position <= text.size())
    {
        size_t space = text.find(' ', position);
        if (space == std::string::npos)
            space = text.size();
        if (space > position)
        {
            token.assign(text, position, space - position);
            out.Enable(GetOrCreateShaderKeyword(token.c_str()));
        }
        // Steps over the separator. For "A  B" the tokens start at 0, 2 (empty, skipped) and 3;
        // position then becomes 5, past the size of 4, and the loop ends.
        position = space + 1;
    }
}

void ShaderKeywordSetToNames(const ShaderKeywordSet& set, std::vector<std::string>& out)
{
    out.clear();
    out.reserve(size_t(set.Count()));
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (set.IsEnabled(i))
            out.emplace_back(GetShaderKeywordName(i));
    // The loop yields names in index order, which depends on when each was registered; sorting
    // makes the result depend on the names alone.
    std::sort(out.begin(), out.end());
}

void ShaderKeywordSetToString(const ShaderKeywordSet& set, std::string& out)
{
    std::vector<std::string> names;
    ShaderKeywordSetToNames(set, names);
    JoinShaderKeywordNames(names, out);
}

void JoinShaderKeywordNames(const std::vector<std::string>& names, std::string& out)
{
    out.clear();
    size_t total = names.empty() ? 0 : names.size() - 1;
    for (const std::string& name : names)
        total += name.size();
    out.reserve(total);
    for (const std::string& name : names)
    {
        if (!out.empty())
            out += ' ';
        out += name;
    }
}
