/*
 * Turns a renderer's packed pair of lightmap indices into shader keywords and built-in texture
 * IDs. The bindings come from a source function that a higher library installs; callers fetch them
 * once and pass them in for each renderer. Keyword handles and texture slots are looked up on
 * first use and shared by all later calls.
 */
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
LightmapBindingsSource gSource = nullptr;

struct LightmapSlots
{
    ShaderKeyword dirOff, dirCombined, dirSeparate, lightmapOff, lightmapOn, dynamicOff, dynamicOn;
    // -1 marks a built-in texture that was not found, and SetTexture skips it.
    int lightmap = -1, lightmapInd = -1, dynamicLightmap = -1, dynamicDirectionality = -1, dynamicNormal = -1;
};

int TextureSlot(const char* name)
{
    int index = -1;
    return FindBuiltinTexture(name, &index) ? index : -1;
}

const LightmapSlots& Slots()
{
    // Aggregate initialisation fills the members by position, so this list must keep the order of
    // the declaration: seven keywords, then five slots.
    static const LightmapSlots slots{GetOrCreateShaderKeyword("DIRLIGHTMAP_OFF"),
                                     GetOrCreateShaderKeyword("DIRLIGHTMAP_COMBINED"),
                                     GetOrCreateShaderKeyword("DIRLIGHTMAP_SEPARATE"),
                                     GetOrCreateShaderKeyword("LIGHTMAP_OFF"),
                                     GetOrCreateShaderKeyword("LIGHTMAP_ON"),
                                     GetOrCreateShaderKeyword("DYNAMICLIGHTMAP_OFF"),
                                     GetOrCreateShaderKeyword("DYNAMICLIGHTMAP_ON"),
                                     TextureSlot("quarn_Lightmap"),
                                     TextureSlot("quarn_LightmapInd"),
                                     TextureSlot("quarn_DynamicLightmap"),
                                     TextureSlot("quarn_DynamicDirectionality"),
                                     TextureSlot("quarn_DynamicNormal")};
    return slots;
}

void SetTexture(BuiltinShaderParamValues& params, int slot, TextureID id)
{
    if (slot >= 0)
        params.textures[slot].textureID = id;
}
} // namespace

void SetupRendererLightmaps(const LightmapBindings& settings, uint32_t lightmapIndices, ShaderKeywordSet& keywords,
                            BuiltinShaderParamValues& params)
{
    const LightmapSlots& s = Slots();
    // For example, 0xFFFF0003 means baked lightmap 3 and no realtime lightmap.
    const uint32_t baked = lightmapIndices & 0xFFFFu;
    const uint32_t realtime = lightmapIndices >> 16;

    // Keywords persist in the set from one renderer to the next, so all three are cleared before
    // exactly one is enabled.
    keywords.Disable(s.dirOff);
    keywords.Disable(s.dirCombined);
    keywords.Disable(s.dirSeparate);
    // 0xFFFFFFFF gives DIRLIGHTMAP_OFF whatever the directional mode, and so does lightmapsMode 2.
    // Otherwise mode 2 picks SEPARATE, mode 1 COMBINED and other values OFF.
    if ((baked >= 0xFFFEu && realtime == 0xFFFFu) || settings.lightmapsMode == 2)
        keywords.Enable(s.dirOff);
    else
        keywords.Enable(settings.directionalMode == 2   ? s.dirSeparate
                        : settings.directionalMode == 1 ? s.dirCombined
                                                        : s.dirOff);

    // Without a baked lightmap only the keywords change; the two baked texture slots keep their
    // earlier IDs.
    if (baked >= 0xFFFEu)
    {
        keywords.Disable(s.lightmapOn);
        keywords.Enable(s.lightmapOff);
    }
    else
    {
        keywords.Disable(s.lightmapOff);
        keywords.Enable(s.lightmapOn);
        // Each lightmap takes two IDs, so baked index 3 reads entries 6 and 7. An index past the
        // count, or a null table, uses the fallback pair while LIGHTMAP_ON stays enabled.
        const TextureID* entry = baked < settings.lightmapCount && settings.lightmaps != nullptr
                                     ? settings.lightmaps + size_t(baked) * 2
                                     : settings.lightmapFallback;
        SetTexture(params, s.lightmap, entry[0]);
        SetTexture(params, s.lightmapInd, entry[1]);
    }

    if (realtime == 0xFFFFu)
    {
        keywords.Disable(s.dynamicOn);
        keywords.Enable(s.dynamicOff);
        return;
    }
    keywords.Disable(s.dynamicOff);
    keywords.Enable(s.dynamicOn);
    // Three IDs each here, so realtime index 2 reads entries 6, 7 and 8.
    const TextureID* entry = realtime < settings.realtimeLightmapCount && settings.realtimeLightmaps != nullptr
                                 ? settings.realtimeLightmaps + size_t(realtime) * 3
                                 : settings.realtimeLightmapFallback;
    SetTexture(params, s.dynamicLightmap, entry[0]);
    // The directionality texture is bound in any directional mode and the normal texture only in
    // the separate one. In other modes those slots keep what they held.
    if (settings.directionalMode != 0)
        SetTexture(params, s.dynamicDirectionality, entry[1]);
    if (settings.directionalMode == 2)
        SetTexture(params, s.dynamicNormal, entry[2]);
}

void SetLightmapDecodeValues(const LightmapBindings& settings, ShaderPropertySheet& sheet)
{
    FastPropertyName baked, realtime;
    baked.index = FastPropertyName::IndexOf("quarn_Lightmap_HDR");
    realtime.index = FastPropertyName::IndexOf("quarn_DynamicLightmap_HDR");
    // Both vectors are written on every call, so bindings left at their defaults still replace the
    // values of an earlier scene.
    sheet.SetVector(baked, settings.lightmapDecodeValues, false);
    sheet.SetVector(realtime, settings.dynamicLightmapDecodeValues, false);
}

void SetLightmapBindingsSource(LightmapBindingsSource source)
{
    gSource = source;
}

bool GetCurrentLightmapBindings(LightmapBindings& out)
{
    // `out` is not cleared here, so a caller that reuses a bindings object must reset it first.
    // The null test comes first because no source is installed by default.
    return gSource != nullptr && gSource(out);
}
