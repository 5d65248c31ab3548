// The forward light set-up of one renderer: from its ranked lights, the main directional light of the base
// pass, the additional per-pixel lights of the additive passes, up to four vertex lights and the lights folded
// into its spherical-harmonics ambient, with blend weights at the pixel and vertex borders; one block per
// renderer appended to a byte buffer the render loop keeps. And the uploads of a block's lights and of one
// additional light into the built-in shader values and keywords.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"

class LightProbes;
struct ActiveLight;
struct ActiveLights;
struct RendererLightPair;
struct SharedLightData;
struct ShaderPassContext;
class BaseRenderer;

/// Flags of a block, given by the loop.
enum ForwardLightBlockFlags : uint8_t
{
    kForwardLightmapped = 1,
    kForwardVertexLitPass = 2,
    kForwardNoAdditivePass = 4,
    kForwardProbeTetrahedra = 8,
    kForwardProbeCoefficients = 16,
};

/// One renderer's lights; the light pointers (additional lights, then vertex lights) follow it in the buffer.
struct ForwardLightBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    int32_t addLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAddLightBlend = 1.0f;
    float lastVertexLightBlend = 1.0f;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + addLightCount; }
};

/// What a block reads of its renderer.
struct ForwardRendererData
{
    const BaseRenderer* renderer = nullptr;
    AABB worldBounds;
    /// Leaves out the lights outside the view (the vertex-lit pass keeps them).
    bool skipLightsOutsideView = false;
};

/// The most lights a vertex-lit block lists, and a base pass's vertex lights.
inline constexpr int32_t kMaxVertexLitLights = 8;
inline constexpr int32_t kMaxForwardVertexLights = 4;

/// Whether the renderer takes light probes: usage 1 with tetrahedra, or 2 with coefficients; never with a baked
/// or a realtime lightmap.
bool RendererUsesLightProbes(const BaseRenderer& renderer, bool tetrahedra, bool coefficients);

/// Appends the block of a renderer to `buffer` and answers its offset. `ranked` holds the renderer's lights
/// by falling importance; `ambient` is the scene's ambient term, which a renderer lit by light probes takes
/// from `probes` instead (their realtime part times `probeRealtimeScale`).
size_t BuildForwardLightBlock(dynamic_array<uint8_t>& buffer, const RendererLightPair* ranked, int32_t count,
                              const ActiveLights& lights, const ForwardRendererData& renderer, uint8_t flags,
                              int32_t maxPixelLights, const SphericalHarmonicsL2& ambient,
                              const LightProbes* probes = nullptr, float probeRealtimeScale = 1.0f);
/// The block at `offset`.
inline const ForwardLightBlock& GetForwardLightBlock(const dynamic_array<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ForwardLightBlock*>(buffer.data() + offset);
}

/// Folds a light into `sh` as a directional light of its final colour times `weight`: a local light from the
/// renderer's bounds centre, attenuated by its distance (at least the bounds' extent).
void AddLightToSH(const ForwardRendererData& renderer, const ActiveLight& light, SphericalHarmonicsL2& sh, float weight);

/// The colour shaders get: intensity x colour, converted to linear when the player renders in linear space;
/// alpha intensity x alpha.
ColorRGBA GetLightShaderColor(const SharedLightData& light);

/// The base pass's lights of a block: its vertex lights (and "VERTEXLIGHT_ON") and its main light.
void SetupForwardBaseLights(const ForwardLightBlock& block, ShaderPassContext& context);
/// One additional light for an additive pass: position, light matrix, type keyword, colour x `multiplier` and
/// light texture.
void SetupForwardAddLight(const ActiveLight& light, ShaderPassContext& context, float multiplier);
/// The vertex-lit passes' lights, up to eight, in view space (the device's view matrix): colours times their
/// fades, positions (a directional light's direction towards it), spot directions and attenuations, the light
/// count, and "SPOT" when any is a spot light, else "POINT" when any is local. Slots past `count` go dark.
void SetupVertexLitLights(int32_t count, const ActiveLight* const* lights, ShaderPassContext& context);
