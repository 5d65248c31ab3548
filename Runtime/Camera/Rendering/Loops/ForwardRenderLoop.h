// The forward render loop: picks the passes each render object draws with on the forward and vertex-lit
// paths, sorts them (opaque: sorting layer, queue, then state; transparent: sorting layer, queue, then far to
// near), and walks them applying a pass only when the state changes and handing objects to the instance
// batcher; the queue-keyed custom draw objects run at their queue. Lights come from the lighting library's
// forward light set-up.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Loops/ForwardValueSetters.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Math/Rectf.h"

struct AABB;
struct GraphicsCaps;
struct ShaderPassContext;

/// Draws `objects`; `opaque` picks the opaque sort, `clearFirst` clears the camera's target first and
/// `disableBatching` keeps every object that is not statically batched out of dynamic batches.
void RenderForwardObjects(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque, int renderPath,
                          bool clearFirst, bool disableBatching = false);
/// Whether opaque objects sort front to back: sort mode 1 always, 2 never, 0 unless the GPU removes hidden
/// surfaces itself.
bool SortsOpaqueByDistance(int32_t opaqueSortMode, bool hiddenSurfaceRemoval);
/// Whether an entry's object may join a dynamic batch: a statically batched one always; another only when the
/// loop allows batching and the object queued a single pass.
bool MayJoinDynamicBatch(const RenderObjectData& object, const ForwardPassEntry& entry, bool disableBatching);
/// Whether a pass of light mode `passType` draws on an object: vertex-lit objects take the vertex passes of
/// their lightmap kind; others take the unlit and base passes, and the additive pass with additional lights.
bool SelectForwardPass(int passType, bool lightmapped, bool rgbmLightmaps, bool vertexLit, bool hasAdditionalLights);
/// Whether lightmapped objects on the vertex-lit path draw their RGBM passes: more than two texture units and
/// the device's RGBM flag.
bool UsesRGBMLightmaps(const GraphicsCaps& caps);
/// Fills `entries` for the objects (the chosen sub-shader written back into each). With `loop` and the
/// lighting's hooks each object first gets its light block, and an additive pass is queued once per
/// additional light.
void QueueForwardPasses(dynamic_array<RenderObjectData>& objects, int renderPath, dynamic_array<ForwardPassEntry>& entries,
                        RenderLoop* loop = nullptr);
/// Bytes of light block reserved per object.
inline constexpr size_t kForwardLightBlockReserve = 160;
/// Sorts the entries (in parallel for large lists, in place: the list is split at its order statistics and
/// each part sorted on a slot); returns the worker slots used.
int SortForwardPasses(const dynamic_array<RenderObjectData>& objects, dynamic_array<ForwardPassEntry>& entries,
                      bool opaque, bool sortByDistance);
/// The worker slots the sort of n entries uses: 0 below 64, then floor(log2 n) - 5, at most 4.
int ForwardSortWorkerSlots(uint32_t n);

/// What the loop asks of the lighting for each drawn pass, installed from above (the lighting library).
struct ForwardLightingHooks
{
    /// The base pass's lights: the main light, up to four vertex lights and the ambient.
    void (*setupBasePassLights)(ShaderPassContext& context) = nullptr;
    /// The vertex-lit passes' lights of a block (kNoLightBlock: none, the slots go dark).
    void (*setupVertexLights)(const RenderLoop& loop, uint32_t block, ShaderPassContext& context) = nullptr;
    /// A base pass object's ambient coefficients (none: all 0).
    void (*objectAmbient)(const BaseRenderer& renderer, SphericalHarmonics& out) = nullptr;
    /// Once a loop before its objects' blocks.
    void (*beginObjectLights)(RenderLoop& loop) = nullptr;
    /// Appends the object's light block to the loop's buffer and answers its offset, with its count of
    /// additional lights (kNoLightBlock: the object draws with the plain set-ups above).
    uint32_t (*buildObjectLights)(RenderLoop& loop, const RenderObjectData& object, bool vertexLit,
                                  bool hasAdditivePass, int32_t& addLightCount) = nullptr;
    /// The base pass's lights of a block, and its ambient (the scene's with the lights folded in).
    void (*setupObjectBaseLights)(const RenderLoop& loop, uint32_t block, ShaderPassContext& context,
                                  SphericalHarmonics& ambient) = nullptr;
    /// Whether two blocks light their objects alike (the same main and vertex lights and blends), so that
    /// the second object needs no new pass set-up.
    bool (*sameObjectLights)(const RenderLoop& loop, uint32_t a, uint32_t b) = nullptr;
    /// Additional light `light` of a block, for one additive pass.
    void (*setupObjectAddLight)(const RenderLoop& loop, uint32_t block, int32_t light, ShaderPassContext& context) =
        nullptr;
    /// The viewport-normalised screen rectangle of additional light `light` of a block, which its additive pass
    /// draws inside; false for a directional light, which lights the whole view.
    bool (*objectAddLightRect)(const RenderLoop& loop, uint32_t block, int32_t light, Rectf& rect) = nullptr;
    /// The reflection probes for an object's bounds (none: the default set-up).
    void (*objectReflectionProbes)(const BaseRenderer& renderer, const AABB& bounds, ReflectionProbeSetup& out) =
        nullptr;
    /// The scene's ambient colours and fog, once a loop after the clear.
    void (*setupAmbientAndFog)(ShaderPassContext& context) = nullptr;
    /// The lightmap-wide values, once a loop before its first pass.
    void (*setupLightmapGlobals)(ShaderPassContext& context) = nullptr;
    /// An object's lightmap keywords and textures (its two lightmap indices), for every pass but the additive.
    void (*setupObjectLightmaps)(uint32_t lightmapIndices, ShaderPassContext& context) = nullptr;

    // The shadow half of a run: its shadowed lights live in the loop's `forwardShadows` from the begin to the
    // end of the run.
    /// Once a run before its objects: false when the run draws no shadows (the hooks below are then not asked).
    bool (*beginShadows)(RenderLoop& loop, bool opaque, int renderPath) = nullptr;
    /// An object with its light block: a receiver of its main light's shadows and, when `addPassShadows`, of
    /// its additional lights'.
    void (*addShadowReceiver)(RenderLoop& loop, const RenderObjectData& object, uint32_t block,
                              bool addPassShadows) = nullptr;
    /// After the objects, before the draws: the shadowed lights' maps, then the camera's pass set up again.
    void (*renderShadows)(RenderLoop& loop, ShaderPassContext& context) = nullptr;
    /// Whether an object receives the run's shadows (part of its draw state).
    bool (*receivesShadows)(const RenderLoop& loop, const RenderObjectData& object) = nullptr;
    /// Before the base pass (`addLight` -1) or additive pass `addLight` of a receiver: the receiver values and
    /// keywords of the light's shadows; false when the light has none.
    bool (*setupObjectShadows)(RenderLoop& loop, const RenderObjectData& object, uint32_t block, int32_t addLight,
                               ShaderPassContext& context) = nullptr;
    void (*clearShadowKeywords)(ShaderPassContext& context) = nullptr;
    /// Once a run after its draws: drops the lights' jobs and maps.
    void (*endShadows)(RenderLoop& loop) = nullptr;
};
void SetForwardLightingHooks(const ForwardLightingHooks* hooks);
const ForwardLightingHooks& GetForwardLightingHooks();
