// The per-object values the forward loop sets on the device between draws: the lightmap scale and offset, the
// spherical-harmonics ambient and the reflection probes. Each setter compares a value with the last one it set
// and flushes the instance batcher before changing it, so queued draws keep the values they were queued under.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class BaseRenderer;
class GfxDevice;
class InstanceBatcher;

/// Sets "quarn_LightmapST" and "quarn_DynamicLightmapST": a lightmapped object's (not statically batched)
/// renderer values, (1, 1, 0, 0) for every other object; compared first with what the device holds.
class LightmapScaleOffsetSetter
{
public:
    LightmapScaleOffsetSetter(GfxDevice& device, InstanceBatcher& batcher);
    /// True when the values changed (and were written).
    bool Set(const BaseRenderer& renderer, uint32_t lightmapIndices, bool staticallyBatched);

private:
    GfxDevice& m_Device;
    InstanceBatcher& m_Batcher;
    int m_Baked = -1, m_Realtime = -1;
    Vector4f m_LastBaked{1, 1, 0, 0}, m_LastRealtime{1, 1, 0, 0};
};

/// The 27 ambient coefficients, 9 per colour (red 0-8, green 9-17, blue 18-26).
struct SphericalHarmonics
{
    float coefficients[27] = {};
    bool operator==(const SphericalHarmonics&) const = default;
};

/// Sets the seven SH vectors from 27 coefficients when they differ from the last set (all 0 at first).
class SphericalHarmonicsSetter
{
public:
    SphericalHarmonicsSetter(GfxDevice& device, InstanceBatcher& batcher);
    /// True when the coefficients changed.
    bool Set(const SphericalHarmonics& sh);

private:
    GfxDevice& m_Device;
    InstanceBatcher& m_Batcher;
    int m_First = -1; ///< "quarn_SHAr"; the other six follow it
    SphericalHarmonics m_Last;
};

/// One reflection probe of an object's set-up.
struct ReflectionProbeData
{
    TextureID cube = 0;
    Vector4f hdr{1, 1, 0, 0};
    Vector3f boxCenter{0, 0, 0};
    Vector3f boxExtent{0, 0, 0};
    Vector3f position{0, 0, 0};
    bool operator==(const ReflectionProbeData&) const = default;
};

/// Two probes and the blend word (the w of probe 0's box minimum); the default is no probe.
struct ReflectionProbeSetup
{
    ReflectionProbeData probes[2];
    float blend = 1.0f;
    bool operator==(const ReflectionProbeSetup&) const = default;
};

/// Sets both probes' cube textures, decode values, boxes and positions when the set-up changes.
class ReflectionProbeSetter
{
public:
    ReflectionProbeSetter(GfxDevice& device, InstanceBatcher& batcher);
    /// True when the set-up changed.
    bool Set(const ReflectionProbeSetup& setup);

private:
    GfxDevice& m_Device;
    InstanceBatcher& m_Batcher;
    ReflectionProbeSetup m_Last;
};
