/*
 * Connects the forward render loop to the light blocks through a table of function pointers.
 * BeginForwardObjectLights has to run before the blocks are built, because it fills the file-wide
 * settings they read. BuildForwardObjectLights then appends one block to the loop's buffer and
 * answers its byte offset, and the per-object hooks turn that offset back into the block for the
 * base, vertex-lit and additive passes. Offsets are passed around instead of pointers because the
 * buffer can move when it grows.
 */
#include "Runtime/Lighting/Forward/ForwardLoopLights.h"

#include <cstring>

#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Forward/ForwardLights.h"
#include "Runtime/Lighting/Forward/ForwardShadows.h"
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
/// What every object's block of one loop shares: the pixel-light budget, the scene's ambient and its light
/// probes.
struct ForwardLightingSettings
{
    int32_t maxPixelLights = 0;
    SphericalHarmonicsL2 ambient;
    const LightProbes* probes = nullptr;
    float probeRealtimeScale = 1.0f;
    uint8_t probeFlags = 0;
};
// Holds the values of the latest BeginForwardObjectLights. The probes pointer is borrowed; nothing
// here frees it.
ForwardLightingSettings gSettings;

void SetupObjectBaseLights(const RenderLoop& loop, uint32_t offset, ShaderPassContext& context, SphericalHarmonics& ambient)
{
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    SetupForwardBaseLights(block, context);
    // The size comes from the destination, so both types must store their coefficients in the same
    // order and the block must hold at least that many bytes.
    std::memcpy(ambient.coefficients, block.sh.m_Coefficients, sizeof(ambient.coefficients));
}

void SetupObjectVertexLights(const RenderLoop& loop, uint32_t offset, ShaderPassContext& context)
{
    // An object without a block still runs the set-up with zero lights: that darkens the slots,
    // which would otherwise keep the previous object's lights.
    if (offset == kNoLightBlock)
    {
        SetupVertexLitLights(0, nullptr, context);
        return;
    }
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    SetupVertexLitLights(block.vertexLightCount, block.GetVertexLights(), context);
}

bool SameObjectLights(const RenderLoop& loop, uint32_t a, uint32_t b)
{
    const ForwardLightBlock& x = GetForwardLightBlock(loop.lightBlocks, a);
    const ForwardLightBlock& y = GetForwardLightBlock(loop.lightBlocks, b);
    if (x.mainLight != y.mainLight || x.addLightCount != y.addLightCount || x.vertexLightCount != y.vertexLightCount ||
        x.lastAddLightBlend != y.lastAddLightBlend || x.lastVertexLightBlend != y.lastVertexLightBlend)
        return false;
    // The counts are known to be equal here, so both sides have the same number of pointers to
    // read. Lights are compared by address, not by content, and zero vertex lights compare as
    // equal.
    return std::memcmp(x.GetVertexLights(), y.GetVertexLights(), sizeof(const ActiveLight*) * size_t(x.vertexLightCount)) == 0;
}

void SetupObjectAddLight(const RenderLoop& loop, uint32_t offset, int32_t light, ShaderPassContext& context)
{
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    if (light < 0 || light >= block.addLightCount)
        return;
    const ActiveLight& record = *block.GetLights()[light];
    // The last additional light fades out where it starts to draw as a vertex light.
    const float multiplier = (light == block.addLightCount - 1 ? block.lastAddLightBlend : 1.0f) * record.fade;
    // For example, a last light with blend 0.5 and fade 0.8 is drawn at 0.4, while an earlier
    // light with the same fade is drawn at 0.8.
    SetupForwardAddLight(record, context, multiplier);
}

bool ObjectAddLightRect(const RenderLoop& loop, uint32_t offset, int32_t light, Rectf& rect)
{
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    if (light < 0 || light >= block.addLightCount)
        return false;
    const ActiveLight& record = *block.GetLights()[light];
    // A directional light has no bounded area on screen, so the answer is false and `rect` stays
    // as the caller left it.
    if (record.type == kLightDirectional)
        return false;
    rect = record.screenRect;
    return true;
}

ForwardLightingHooks MakeHooks()
{
    ForwardLightingHooks hooks;
    // The name is overloaded and the field's type picks the version: this one takes only the
    // context and clears the values, for objects without a block.
    hooks.setupBasePassLights = &SetupForwardBaseLights;
    hooks.setupVertexLights = &SetupObjectVertexLights;
    hooks.beginObjectLights = &BeginForwardObjectLights;
    hooks.buildObjectLights = &BuildForwardObjectLights;
    hooks.setupObjectBaseLights = &SetupObjectBaseLights;
    hooks.sameObjectLights = &SameObjectLights;
    hooks.setupObjectAddLight = &SetupObjectAddLight;
    hooks.objectAddLightRect = &ObjectAddLightRect;
    AddForwardShadowHooks(hooks);
    return hooks;
}
} // namespace

void BeginForwardObjectLights(RenderLoop&)
{
    ForwardLightingSettings& settings = gSettings;
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Missing quality settings give a budget of 0, and missing render settings a
    // default-constructed ambient.
    settings.maxPixelLights = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    const RenderSettings* render = GetRenderSettings();
    settings.ambient = render != nullptr ? render->GetAmbientProbe() : SphericalHarmonicsL2{};
    LightmapBindings bindings;
    GetCurrentLightmapBindings(bindings);
    settings.probes = bindings.lightProbes;
    settings.probeRealtimeScale = bindings.probeRealtimeScale;
    settings.probeFlags = uint8_t((bindings.probeTetrahedra ? kForwardProbeTetrahedra : 0) |
                                  (bindings.probeCoefficients ? kForwardProbeCoefficients : 0));
}

uint32_t BuildForwardObjectLights(RenderLoop& loop, const RenderObjectData& object, bool vertexLit, bool hasAdditivePass,
                                  int32_t& addLightCount)
{
    addLightCount = 0;
    const CullResults* results = loop.cullResults;
    if (results == nullptr || results->activeLights.lights.empty() || object.node == nullptr)
        return kNoLightBlock;
    // The node's distance from the first visible renderer is its index, so the node must be an
    // element of that array. Entries k and k + 1 of the offset table bound its pairs: with offsets
    // 0, 3, 5, renderer 1 owns pairs 3 and 4. An empty range still gets a block.
    const ptrdiff_t k = object.node - results->visibleRenderers.data();
    if (k < 0 || size_t(k) + 1 >= results->rendererLightOffsets.size())
        return kNoLightBlock;
    const int32_t first = results->rendererLightOffsets[size_t(k)];
    const int32_t end = results->rendererLightOffsets[size_t(k) + 1];
    const ForwardLightingSettings& settings = gSettings;
    uint8_t flags = settings.probeFlags;
    // The low 16 bits are the index tested here; 0xFFFE and 0xFFFF count as not lightmapped, while
    // 0 to 0xFFFD set the flag.
    if ((object.lightmapIndices & 0xFFFF) < 0xFFFE)
        flags |= kForwardLightmapped;
    if (vertexLit)
        flags |= kForwardVertexLitPass;
    if (!hasAdditivePass)
        flags |= kForwardNoAdditivePass;
    ForwardRendererData data;
    data.renderer = object.node->renderer;
    data.worldBounds = object.node->worldBounds;
    const size_t offset =
        BuildForwardLightBlock(loop.lightBlocks, results->rendererLightPairs.data() + first, end - first,
                               results->activeLights, data, flags, settings.maxPixelLights, settings.ambient,
                               settings.probes, settings.probeRealtimeScale);
    // Looked up through the offset after the append, which may have moved the buffer. For the same
    // reason a block reference taken earlier must not be used after this call.
    addLightCount = GetForwardLightBlock(loop.lightBlocks, offset).addLightCount;
    return uint32_t(offset);
}

const ForwardLightingHooks& GetLitForwardLightingHooks()
{
    // Built on the first call and shared by later ones, so the table must not depend on anything
    // that changes between loops.
    static const ForwardLightingHooks hooks = MakeHooks();
    return hooks;
}
