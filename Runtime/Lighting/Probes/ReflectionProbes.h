// ReflectionProbes: the reflection probe manager. It gives every renderer the reflection it samples: up to two
// probes with their boxes and a blend weight, or the scene's default reflection (the render settings choose
// it; the black cube when none is set) while no probe covers the renderer. No component registers probes in
// this system, so its probe list is empty and every renderer receives the default record; it still rebuilds
// its per-frame data after the off-screen cameras.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

struct AABB;
class Cubemap;
namespace Quarn
{
class Transform;
}

/// One probe of a renderer's record: its box, texture, decode values, position and box projection (15 floats).
struct ReflectionProbeEntry
{
    float boxCenter[3];
    float boxExtent[3];
    TextureID texture; ///< in a float's slot
    Vector4f hdrDecode;
    float position[3];
    float boxProjection; ///< 1 or 0
};

/// What a renderer receives: two probe entries and the first one's blend weight (31 floats).
struct ReflectionProbeBlend
{
    ReflectionProbeEntry entries[2];
    float weight;
};
static_assert(sizeof(ReflectionProbeBlend) == 31 * 4, "the blend record is 31 floats");

/// What the texture query reads of a probe.
struct ReflectionProbeTextures
{
    int32_t mode = 0; ///< 0 baked, 1 realtime, 2 custom
    TextureID baked = 0;
    TextureID custom = 0;
    TextureID realtime = 0; ///< 0 while the probe has none
    bool realtimeRendered = false;
};

class ReflectionProbes
{
public:
    /// The cube map and intensity of the default reflection (a null cube map falls back to the black cube),
    /// then the per-frame data is rebuilt.
    static void SetDefaultReflection(Cubemap* cubemap, float intensity);
    static TextureID GetDefaultReflectionTextureID();
    static float GetDefaultReflectionIntensity();

    /// Two default entries (centre 0, infinite extents, the default texture and its decode values) and weight 0.
    static void GetDefaultProbeData(ReflectionProbeBlend& out);
    static void ClearProbeData(ReflectionProbeBlend& out);
    /// The record of a renderer with world bounds `bounds`, probe anchor `anchor` (or null) and reflection
    /// probe usage `usage`: the default record while no cube probe is registered.
    static void GetRendererProbeData(const AABB& bounds, const Quarn::Transform* anchor, int32_t usage,
                                     ReflectionProbeBlend& out);
    /// The texture a probe is sampled with: baked, custom, or its realtime texture once rendered (the black
    /// cube before); 0 with "Unknown probe mode: %d" logged for another mode.
    static TextureID GetProbeTexture(const ReflectionProbeTextures& probe);

    /// Once per frame after the off-screen cameras: schedules the realtime probes, rebuilds the per-frame data
    /// and runs the due render requests.
    static void Update();
    /// Rebuilds the default record and the slots of the registered probes.
    static void UpdateProbeData();
    /// How many times the per-frame data was rebuilt.
    static uint32_t GetUpdateCount();
};
