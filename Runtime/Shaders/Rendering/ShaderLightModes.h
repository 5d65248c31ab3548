// Pass light modes (the "LIGHTMODE" tag's values), the render paths they serve, and the render queue names.
#pragma once

#include <cstdint>
#include <string>

using PassLightMode = int32_t;
using PassRenderPath = int32_t;

enum : int32_t
{
    kPassLightModeAlways = 0,
    kPassLightModeVertex = 1,
    kPassLightModeVertexLM = 2,
    kPassLightModeVertexLMRGBM = 3,
    kPassLightModeForwardBase = 4,
    kPassLightModeForwardAdd = 5,
    kPassLightModePrePassBase = 6,
    kPassLightModePrePassFinal = 7,
    kPassLightModeShadowCaster = 8,
    kPassLightModeShadowCollector = 9,
    kPassLightModeDeferred = 10,
    kPassLightModeMeta = 11,
    kPassLightModeCount = 12,
};

enum : int32_t
{
    kRenderPathVertex = 0,
    kRenderPathVertexLightmaps = 1,
    kRenderPathForward = 2,
    kRenderPathPrePass = 3,
    kRenderPathDeferred = 4,
    kRenderPathNone = 5,
    kRenderPathCount = 5, ///< paths a sub-shader can serve
};

/// The light mode of `text` (ASCII case ignored), or -1.
PassLightMode FindPassLightMode(const char* text);
const char* GetPassLightModeName(PassLightMode mode);
/// The render path `mode` serves (kRenderPathNone for modes that mark no path).
PassRenderPath GetLightModeRenderPath(PassLightMode mode);
/// Whether `mode` marks its path in a sub-shader's render-path mask (modes 1-7 and 10).
bool LightModeMarksRenderPath(PassLightMode mode);

/// A queue name ("Background", "Geometry", "AlphaTest", "Transparent", "Overlay", any case) optionally followed
/// by a signed decimal offset; false (out untouched) when no name fits.
bool ParseQueueName(const std::string& text, int32_t& out);
