// The shader tag registry: tag keys and values as dense integers, compared without regard to ASCII case.
#pragma once

#include <cstdint>
#include <string>

/// Fixed IDs of the tags the registry starts with.
enum : int32_t
{
    kShaderTagLightMode = 0,
    kShaderTagShadowCaster = 1,
    kShaderTagQueue = 7,
};

/// The ID of `text`, registering it as the next ID when new. Makes the registry (with its 12 built-in
/// tags) on first use.
int32_t GetOrCreateShaderTag(const std::string& text);
/// The text of `id` (the spelling registered first), or "<unknown tag>".
std::string GetShaderTagName(int32_t id);
/// Creates the registry with the built-in tags; nothing when it exists.
void InitShaderTags();
/// Frees the registry.
void CleanupShaderTags();
