// The renderers' lightmap binding: the lightmap keywords and built-in textures of one renderer's pair of
// lightmap indices, and the lightmap-wide decode vectors, read from a plain view of the scene's lightmap settings
// (the settings live in a library above; it installs the source of the view).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class LightProbes;
struct ShaderKeywordSet;
struct BuiltinShaderParamValues;
class ShaderPropertySheet;

/// What the binding reads of the lightmap settings. The arrays are the settings' own, valid while they live.
struct LightmapBindings
{
    /// Two IDs a lightmap: the lightmap and its directional companion.
    const TextureID* lightmaps = nullptr;
    uint32_t lightmapCount = 0;
    TextureID lightmapFallback[2] = {0, 0};
    /// Three IDs a realtime lightmap: the lightmap, its directionality and its normal texture.
    const TextureID* realtimeLightmaps = nullptr;
    uint32_t realtimeLightmapCount = 0;
    TextureID realtimeLightmapFallback[3] = {0, 0, 0};
    /// 0 non-directional, 1 combined, 2 separate.
    int32_t directionalMode = 0;
    /// 2 turns the directional keywords off.
    int32_t lightmapsMode = 1;
    Vector4f lightmapDecodeValues{1, 1, 0, 0};
    Vector4f dynamicLightmapDecodeValues{5, 1, 0, 0};
    /// The scene's light probes (null: none), whether they hold cells and coefficients, and the scale of the
    /// realtime values GI writes into them.
    const LightProbes* lightProbes = nullptr;
    bool probeTetrahedra = false;
    bool probeCoefficients = false;
    float probeRealtimeScale = 1.0f;
};

/// The lightmap keywords (baked, realtime, directional) and textures of `lightmapIndices` (baked index in the
/// low 16 bits, realtime in the high; 0xFFFE and 0xFFFF mean none). An index past its table takes the fallback.
void SetupRendererLightmaps(const LightmapBindings& settings, uint32_t lightmapIndices, ShaderKeywordSet& keywords,
                            BuiltinShaderParamValues& params);
/// "quarn_Lightmap_HDR" and "quarn_DynamicLightmap_HDR" in `sheet`.
void SetLightmapDecodeValues(const LightmapBindings& settings, ShaderPropertySheet& sheet);

/// The current scene's bindings (null: no lightmap settings); installed from above, null by default.
using LightmapBindingsSource = bool (*)(LightmapBindings& out);
void SetLightmapBindingsSource(LightmapBindingsSource source);
/// Fills `out` from the installed source; false (defaults left) without one or without settings.
bool GetCurrentLightmapBindings(LightmapBindings& out);
