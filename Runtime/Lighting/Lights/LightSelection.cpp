/*
 * Decides which lights count for a camera and which one is the main light. Cheap rejections by
 * type, baking, layers and intensity run before the range and angle test. The main light is the
 * best score over an array of light data, and the search for the brightest directional light
 * gathers that array from the light list first.
 */
#include "Runtime/Lighting/Lights/LightSelection.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/Lights/Light.h"

bool IsLightUsable(const SharedLightData& light)
{
    switch (light.m_Type)
    {
    case kLightPoint:
        return light.m_Range >= 1e-8f;
    case kLightSpot:
        return light.m_Range >= 0.001f && light.m_SpotAngle >= 0.001f;
    default:
        return true;
    }
}

bool IsLightVisibleForCamera(const SharedLightData& light, uint32_t cullingMask)
{
    if (light.m_Type == kLightArea)
        return false;
    if (light.m_ActuallyLightmapped && light.m_Lightmapping != kLightmappingMixed)
        return false;
    if ((light.m_CullingMask.m_Bits & cullingMask) == 0)
        return false;
    if (light.m_Intensity < 0.001f)
        return false;
    return IsLightUsable(light);
}

float GetLightLuminance(const SharedLightData& light)
{
    const ColorRGBA& color = light.m_Color;
    return light.m_Intensity * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b);
}

int FindMainLightIndex(const SharedLightData* const* lights, size_t count)
{
    // Starting below zero lets a black light with score 0 still be chosen when nothing beats it.
    int best = -1;
    float bestScore = -1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        if (light.m_RenderMode == 2)
            continue;
        float score = GetLightLuminance(light);
        // A shadowed light of luminance 1 scores 16 and so beats an unshadowed one of luminance
        // 10.
        if (light.m_Shadows.m_Type != 0)
            score *= 16.0f;
        if (score > bestScore)
        {
            bestScore = score;
            best = int(i);
        }
    }
    return best;
}

Light* FindBrightestDirectionalLight(bool visibleOnly)
{
    // Both arrays are filled in step, so an index into the data also finds the light.
    dynamic_array<Light*> lights(kMemTempAlloc);
    dynamic_array<const SharedLightData*> data(kMemTempAlloc);
    LightList::ForEach([&](Light& light) {
        const SharedLightData& shared = light.GetLightData();
        if (shared.m_Type != kLightDirectional || (visibleOnly && !IsLightVisibleForCamera(shared, 0xFFFFFFFFu)))
            return;
        lights.push_back(&light);
        data.push_back(&shared);
    });
    const int index = FindMainLightIndex(data.data(), data.size());
    return index < 0 ? nullptr : lights[size_t(index)];
}
