/*
 * Resolves built-in shader parameter names to slot indices and writes per-object values straight
 * into the device's built-in parameter arrays. A setter's Set returns early on a repeat, otherwise
 * flushes the batcher, updates its cache and then writes. The caches see only values passed
 * through Set, so a write to the same slots from elsewhere is not noticed. A name without a slot
 * leaves a negative index, and its write is skipped.
 */
#include "Runtime/Camera/Rendering/Loops/ForwardValueSetters.h"


#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

namespace
{
int TextureIndex(const char* name)
{
    int index = -1;
    return FindBuiltinTexture(name, &index) ? index : -1;
}

void Write(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0)
        device.GetBuiltinParamValues().vectors[index] = value;
}

/// The built-in slots of one probe.
struct ProbeSlots
{
    int cube, hdr, boxMax, boxMin, position;
};

// Looks the names up once, on the first call, and keeps the indices for the life of the process.
// `probe` must be 0 or 1, as it indexes the table unchecked.
const ProbeSlots& GetProbeSlots(int probe)
{
    static const ProbeSlots slots[2] = {
        {TextureIndex("quarn_SpecCube0"), GetBuiltinVectorIndex("quarn_SpecCube0_HDR"), GetBuiltinVectorIndex("quarn_SpecCube0_BoxMax"),
         GetBuiltinVectorIndex("quarn_SpecCube0_BoxMin"), GetBuiltinVectorIndex("quarn_SpecCube0_ProbePosition")},
        {TextureIndex("quarn_SpecCube1"), GetBuiltinVectorIndex("quarn_SpecCube1_HDR"), GetBuiltinVectorIndex("quarn_SpecCube1_BoxMax"),
         GetBuiltinVectorIndex("quarn_SpecCube1_BoxMin"), GetBuiltinVectorIndex("quarn_SpecCube1_ProbePosition")},
    };
    return slots[probe];
}
} // namespace

LightmapScaleOffsetSetter::LightmapScaleOffsetSetter(GfxDevice& device, InstanceBatcher& batcher)
    : m_Device(device), m_Batcher(batcher), m_Baked(GetBuiltinVectorIndex("quarn_LightmapST")),
      m_Realtime(GetBuiltinVectorIndex("quarn_DynamicLightmapST"))
{
    // What the device holds is what the first object is compared with.
    if (m_Baked >= 0)
        m_LastBaked = device.GetBuiltinParamValues().vectors[m_Baked];
    if (m_Realtime >= 0)
        m_LastRealtime = device.GetBuiltinParamValues().vectors[m_Realtime];
}

bool LightmapScaleOffsetSetter::Set(const BaseRenderer& renderer, uint32_t lightmapIndices, bool staticallyBatched)
{
    // The low half is the baked index and the high half the realtime one; 0xFFFE and 0xFFFF both
    // mean no lightmap. 0xFFFF0003 is lightmapped through its low half (3), 0xFFFFFFFE is not.
    const bool lightmapped = (lightmapIndices & 0xFFFFu) < 0xFFFEu || (lightmapIndices >> 16) < 0xFFFEu;
    const Vector4f identity{1, 1, 0, 0};
    const bool own = lightmapped && !staticallyBatched;
    const Vector4f& baked = own ? renderer.GetLightmapST() : identity;
    const Vector4f& realtime = own ? renderer.GetDynamicLightmapST() : identity;
    if (baked == m_LastBaked && realtime == m_LastRealtime)
        return false;
    m_Batcher.Flush();
    m_LastBaked = baked;
    m_LastRealtime = realtime;
    Write(m_Device, m_Baked, baked);
    Write(m_Device, m_Realtime, realtime);
    return true;
}

SphericalHarmonicsSetter::SphericalHarmonicsSetter(GfxDevice& device, InstanceBatcher& batcher)
    : m_Device(device), m_Batcher(batcher), m_First(GetBuiltinVectorIndex("quarn_SHAr"))
{
}

bool SphericalHarmonicsSetter::Set(const SphericalHarmonics& sh)
{
    if (sh == m_Last)
        return false;
    m_Batcher.Flush();
    m_Last = sh;
    // All seven vectors must fit in the array, since they are written as one run. The change is
    // still cached and reported when they don't.
    if (m_First < 0 || m_First + 7 > kBuiltinVectorCount)
        return true;
    Vector4f* out = m_Device.GetBuiltinParamValues().vectors + m_First;
    for (int colour = 0; colour < 3; ++colour)
    {
        const float* c = sh.coefficients + colour * 9;
        // The third quadratic term is c[6] * (3z² - 1), so its constant part is folded in here and
        // 3 * c[6] goes to the next vector. With c[0] = 0.5 and c[6] = 0.1 these are 0.4 and 0.3.
        out[colour] = Vector4f{c[3], c[1], c[2], c[0] - c[6]};
        out[3 + colour] = Vector4f{c[4], c[5], 3.0f * c[6], c[7]};
    }
    out[6] = Vector4f{sh.coefficients[8], sh.coefficients[17], sh.coefficients[26], 1.0f};
    return true;
}

ReflectionProbeSetter::ReflectionProbeSetter(GfxDevice& device, InstanceBatcher& batcher)
    : m_Device(device), m_Batcher(batcher)
{
}

bool ReflectionProbeSetter::Set(const ReflectionProbeSetup& setup)
{
    if (setup == m_Last)
        return false;
    m_Batcher.Flush();
    m_Last = setup;
    BuiltinShaderParamValues& params = m_Device.GetBuiltinParamValues();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeData& probe = setup.probes[i];
        const ProbeSlots& slots = GetProbeSlots(i);
        // Write guards only vector slots, so the texture index needs its own check.
        if (slots.cube >= 0)
            params.textures[slots.cube].textureID = probe.cube;
        const Vector3f& c = probe.boxCenter;
        const Vector3f& e = probe.boxExtent;
        Write(m_Device, slots.hdr, probe.hdr);
        // Centre and extent become corners: centre 2 and extent 3 on an axis give 5 here and -1
        // below.
        Write(m_Device, slots.boxMax, Vector4f{c.x + e.x, c.y + e.y, c.z + e.z, 1.0f});
        Write(m_Device, slots.boxMin, Vector4f{c.x - e.x, c.y - e.y, c.z - e.z, i == 0 ? setup.blend : 1.0f});
        Write(m_Device, slots.position, Vector4f{probe.position.x, probe.position.y, probe.position.z, 1.0f});
    }
    return true;
}
