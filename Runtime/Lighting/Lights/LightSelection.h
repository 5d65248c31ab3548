// Which lights take part in a camera's lighting, and which directional light is the main one: the tests light
// culling applies to every light of the light list, and the choice of the brightest directional light that
// also stands in for an unset sun.
#pragma once

#include <cstddef>
#include <cstdint>

struct SharedLightData;
class Light;

/// A point light needs a range of at least 1e-8, a spot light a range and a spot angle of at least 0.001;
/// directional and area lights are always usable.
bool IsLightUsable(const SharedLightData& light);
/// False for area lights, for a light baked into lightmaps unless mixed, for one whose culling mask shares no
/// bit with `cullingMask`, for an intensity below 0.001; else `IsLightUsable`.
bool IsLightVisibleForCamera(const SharedLightData& light, uint32_t cullingMask);
/// The intensity times the colour's weighted brightness (0.3 red, 0.59 green, 0.11 blue).
float GetLightLuminance(const SharedLightData& light);
/// The index of the light of highest score (its luminance, 16 times that when it casts shadows) among those
/// whose render mode is not 2 (never per pixel); the first of equal scores wins; -1 when none qualifies.
int FindMainLightIndex(const SharedLightData* const* lights, size_t count);
/// The main light (`FindMainLightIndex`) of the light list's directional lights, with `visibleOnly` of those
/// visible to a camera of every layer; null when there is none.
Light* FindBrightestDirectionalLight(bool visibleOnly);
