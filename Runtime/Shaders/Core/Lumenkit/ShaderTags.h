// The process-wide shader tag registry: tag keys and values of passes and sub-shaders as dense integer IDs,
// looked up without regard to ASCII case.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Containers/STLAllocator.h"

/// IDs of the tags the registry starts with.
enum ShaderTagID : int32_t
{
    kShaderTagLightMode = 0,            ///< "LIGHTMODE"
    kShaderTagShadowCaster = 1,         ///< "SHADOWCASTER"
    kShaderTagShadowCollector = 2,      ///< "SHADOWCOLLECTOR"
    kShaderTagVertex = 3,               ///< "Vertex"
    kShaderTagVertexLM = 4,             ///< "VertexLM"
    kShaderTagVertexLMRGBM = 5,         ///< "VertexLMRGBM"
    kShaderTagTrue = 6,                 ///< "true"
    kShaderTagQueue = 7,                ///< "QUEUE"
    kShaderTagRequireOptions = 8,       ///< "REQUIREOPTIONS"
    kShaderTagForceNoShadowCasting = 9, ///< "FORCENOSHADOWCASTING"
    kShaderTagIgnoreProjector = 10,     ///< "IGNOREPROJECTOR"
    kShaderTagShadowSupport = 11,       ///< "SHADOWSUPPORT"
};

/// Tags of one pass or sub-shader: key ID to value ID.
using ShaderTagMap = std::map<int32_t, int32_t, std::less<int32_t>, stl_allocator<std::pair<const int32_t, int32_t>, kMemShader>>;

/// The ID of `text` (keys compare with StrICmp), registering it under the next ID when new; the first
/// spelling seen is kept. Creates the registry when needed.
int32_t GetOrCreateShaderTag(const std::string& text);
int32_t GetOrCreateShaderTag(const char* text);
/// The stored text of `id`, or "<unknown tag>".
std::string GetShaderTagName(int32_t id);
/// Creates the registry with the twelve built-in tags (nothing when it exists).
void InitShaderTags();
void CleanupShaderTags();

/// The value ID of `key` in `tags`, or -1.
inline int32_t FindShaderTag(const ShaderTagMap& tags, int32_t key)
{
    const auto found = tags.find(key);
    return found == tags.end() ? -1 : found->second;
}
