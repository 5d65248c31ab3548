/*
 * Turns lighting inputs into 128-bit fingerprints, so that a change can be noticed by comparing
 * two hashes. A fingerprint grows by chaining: each step hashes some bytes with the running value
 * as seed, so the values and their order both count. Vectors and matrices are rounded to integers
 * first and their own hash is then chained in. The environment's fingerprint builds on the skybox
 * material's, or on the ambient colours when no skybox applies.
 */
#include "Runtime/GI/Inputs/GIInputHashes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace giinputs
{
// ComputeEnvironmentHash chains this in last, so another value here would change the hash of each
// environment with a positive intensity.
constexpr uint32_t kEnvironmentTag = 0x0C02C18A;

// The intensity is applied before the curve, so the result does not grow in proportion to it: a
// channel of 0.5 gives about 0.21 at intensity 1 and 1.0 at intensity 2. Alpha skips the curve.
ColorRGBA ForGI(const ColorRGBA& color, float intensity)
{
    return ColorRGBA{GammaToLinearSpace(color.r * intensity), GammaToLinearSpace(color.g * intensity),
                     GammaToLinearSpace(color.b * intensity), color.a * intensity};
}

ColorRGBA Scaled(const ColorRGBA& color, float intensity)
{
    return ColorRGBA{color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity};
}

// Colour spaces other than 1 all count as 0, so the hashes tell just two states apart.
int32_t LinearFlag()
{
    return GetCachedActiveColorSpace() == 1 ? 1 : 0;
}

// The cast drops the fraction, so for values from zero up the added 0.5 rounds to the nearest
// thousandth: 1.2346 becomes 1235 and 0.0004 becomes 0.
int32_t Quantize(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

/// The sky's sun direction: (0, 0, -1) turned by the sun's rotation.
Vector3f SunDirection(const RenderSettings& settings)
{
    // This default stands when there is no sun or the sun has no transform.
    Vector3f direction{0.0f, 0.0f, -1.0f};
    if (const Light* sun = settings.GetSun())
        if (Quarn::Transform* transform = Quarn::TransformOf(*sun))
            direction = RotateVectorByQuat(transform->GetRotation(), direction);
    return direction;
}
} // namespace giinputs

void HashChain(Hash128& running, const void* bytes, size_t size)
{
    // SpookyHash reads its two seeds from h1 and h2 and writes the result back there, so the
    // running value is unpacked before the call and packed again after it.
    uint64_t h1, h2;
    std::memcpy(&h1, running.bytes, 8);
    std::memcpy(&h2, running.bytes + 8, 8);
    SpookyHash::Hash128(bytes, size, &h1, &h2);
    std::memcpy(running.bytes, &h1, 8);
    std::memcpy(running.bytes + 8, &h2, 8);
}

ColorRGBA GetAmbientSkyColorForGI(const RenderSettings& s)
{
    return giinputs::ForGI(s.GetAmbientSkyColorStored(), s.GetAmbientIntensity());
}
ColorRGBA GetAmbientEquatorColorForGI(const RenderSettings& s)
{
    return giinputs::ForGI(s.GetAmbientEquatorColor(), s.GetAmbientIntensity());
}
ColorRGBA GetAmbientGroundColorForGI(const RenderSettings& s)
{
    return giinputs::ForGI(s.GetAmbientGroundColor(), s.GetAmbientIntensity());
}
ColorRGBA GetAmbientSkyColorScaled(const RenderSettings& s)
{
    return giinputs::Scaled(s.GetAmbientSkyColorStored(), s.GetAmbientIntensity());
}
ColorRGBA GetAmbientEquatorColorScaled(const RenderSettings& s)
{
    return giinputs::Scaled(s.GetAmbientEquatorColor(), s.GetAmbientIntensity());
}
ColorRGBA GetAmbientGroundColorScaled(const RenderSettings& s)
{
    return giinputs::Scaled(s.GetAmbientGroundColor(), s.GetAmbientIntensity());
}

Hash128 ComputeEnvironmentHash(const RenderSettings& settings)
{
    const float intensity = settings.GetAmbientIntensity();
    // Without ambient light nothing else is read, so changes to the skybox or the colours go
    // unnoticed while the intensity is zero or less.
    if (intensity <= 0.0f)
        return Hash128{};
    const int32_t linear = giinputs::LinearFlag();
    Hash128 h;
    // Mode 0 without a skybox material ends up in the single-colour branch below, as do the modes
    // other than 0 and 1.
    const Quarn::Material* skybox = settings.GetAmbientMode() == 0 ? settings.GetSkyboxMaterial() : nullptr;
    if (skybox != nullptr)
    {
        h = HashMaterialForGI(skybox);
        const Vector3f direction = giinputs::SunDirection(settings);
        const float d[3] = {direction.x, direction.y, direction.z};
        const Hash128 v = HashQuantizedVector3(d);
        HashChain(h, v.bytes, 16);
        HashChain(h, &linear, 4);
        HashChain(h, &intensity, 4);
    }
    else
    {
        if (settings.GetAmbientMode() == 1)
        {
            const ColorRGBA colors[3] = {GetAmbientSkyColorForGI(settings), GetAmbientEquatorColorForGI(settings),
                                         GetAmbientGroundColorForGI(settings)};
            for (const ColorRGBA& color : colors)
                HashChain(h, &color, 16);
            HashChain(h, &linear, 4);
        }
        else
        {
            const ColorRGBA color = GetAmbientSkyColorForGI(settings);
            // Black adds neither the colour nor the flag, so it hashes alike in both colour
            // spaces. Alpha plays no part in the test.
            if (color.r != 0.0f || color.g != 0.0f || color.b != 0.0f)
            {
                HashChain(h, &color, 16);
                HashChain(h, &linear, 4);
            }
        }
        // The colours already contain the intensity, but black would hide it; chained on its own,
        // it still tells two intensities apart.
        HashChain(h, &intensity, 4);
    }
    const uint32_t tag = giinputs::kEnvironmentTag;
    HashChain(h, &tag, 4);
    return h;
}

Hash128 HashMaterialForGI(const Quarn::Material* material)
{
    if (material == nullptr)
        return Hash128{};
    const QuarnPropertySheet& saved = material->GetSavedProperties();
    // Each saved property becomes one hash of its name and value. These are sorted before being
    // chained, so the result does not depend on the order in which the property lists deliver
    // them.
    std::vector<Hash128> entries;
    for (const auto& [name, texture] : saved.GetSortedTexEnvs())
    {
        Hash128 entry;
        HashChain(entry, name.data(), name.size());
        uint8_t bytes[16];
        // The texture counts by its instance ID, not by its pixels.
        const InstanceID id = texture.m_Texture.GetInstanceID();
        std::memcpy(bytes, &id, 4);
        std::memcpy(bytes + 4, &texture.m_Scale, 8);
        std::memcpy(bytes + 12, &texture.m_Offset.x, 4);
        // The buffer goes in as two steps of 8 bytes; a single step of 16 would yield other
        // hashes.
        HashChain(entry, bytes, 8);
        HashChain(entry, bytes + 8, 8);
        entries.push_back(entry);
    }
    for (const auto& [name, value] : saved.GetSortedFloats())
    {
        Hash128 entry;
        HashChain(entry, name.data(), name.size());
        HashChain(entry, &value, 4);
        entries.push_back(entry);
    }
    for (const auto& [name, value] : saved.GetSortedColors())
    {
        Hash128 entry;
        HashChain(entry, name.data(), name.size());
        HashChain(entry, &value, 16);
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), &Hash128Less);
    Hash128 h;
    // All entry hashes go in as one block, which needs Hash128 to be exactly 16 bytes.
    if (!entries.empty())
        HashChain(h, entries.data(), entries.size() * 16);
    const uint32_t flags = material->GetLightmapFlags();
    HashChain(h, &flags, 4);
    const std::string& keywords = material->GetShaderKeywords();
    HashChain(h, keywords.data(), keywords.size());
    return h;
}

Hash128 HashQuantizedVector3(const float values[3])
{
    int32_t q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = giinputs::Quantize(values[i]);
    // Only the rounded integers are hashed, so differences lost in the rounding leave the result
    // unchanged.
    Hash128 h;
    HashChain(h, q, sizeof(q));
    return h;
}

Hash128 HashQuantizedMatrix4x4(const float values[16])
{
    int32_t q[16];
    for (int i = 0; i < 16; ++i)
        q[i] = giinputs::Quantize(values[i]);
    Hash128 h;
    HashChain(h, q, sizeof(q));
    return h;
}

Hash128 ComputeLightHash(const GILightParameters& light)
{
    Hash128 h;
    HashChain(h, &light.type, 4);
    float matrix[16];
    std::memcpy(matrix, light.worldMatrix, sizeof(matrix));
    if (light.type == 1)
    {
        // Clearing the translation of the local copy makes a directional light keep its hash when
        // it is moved, say from (0, 3, 0) to (5, 3, 0), while turning it still counts.
        matrix[12] = matrix[13] = matrix[14] = 0.0f;
        matrix[15] = 1.0f;
    }
    const Hash128 m = HashQuantizedMatrix4x4(matrix);
    HashChain(h, m.bytes, 16);
    // From here on the raw bytes are hashed without rounding, so even the smallest change of a
    // value shows.
    HashChain(h, &light.range, 4);
    HashChain(h, &light.spotAngle, 4);
    HashChain(h, &light.color, 16);
    HashChain(h, &light.intensity, 4);
    HashChain(h, &light.bounceIntensity, 4);
    HashChain(h, &light.shadowType, 4);
    // These zeros say nothing about the light, but the three steps are part of the chain: dropping
    // or merging them would change the hash of every light.
    const uint8_t zeros[16] = {};
    HashChain(h, zeros, 4);
    HashChain(h, zeros, 4);
    HashChain(h, zeros, 8);
    return h;
}
