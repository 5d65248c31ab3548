/*
 * Draws a camera's visible objects with forward or vertex-lit passes. RenderForwardObjects drives
 * one run: QueueForwardPasses turns each object into one entry per pass (and per additional
 * light), SortForwardPasses orders the entries, and the draw loop walks them, applying a pass only
 * when state or built-in values change and handing renderers to a batcher. Lighting, shadows,
 * ambient and probes come from a global table of optional hooks, each tested before it is called.
 * Entries refer to objects by index, so the object array must not be reordered between queueing
 * and drawing.
 */
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/InstanceBatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/Pass.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/ShaderLightModes.h"
#include "Runtime/Shaders/Rendering/SubShader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
/// A light's viewport-normalised screen rectangle in the viewport's pixels, rounded outwards and kept inside
/// the scissor the loop found.
RectInt LightScissorRect(const Rectf& rect, const RectInt& viewport, bool scissorOn, const RectInt& scissor)
{
    // Left and bottom round down, right and top round up: in a viewport 800 wide at x 0, edges at
    // 0.251 and 0.5015 become 200 and 402, so partly covered pixels stay inside.
    int x0 = viewport.x + int(std::floor(rect.x * float(viewport.width)));
    int y0 = viewport.y + int(std::floor(rect.y * float(viewport.height)));
    int x1 = viewport.x + int(std::ceil((rect.x + rect.width) * float(viewport.width)));
    int y1 = viewport.y + int(std::ceil((rect.y + rect.height) * float(viewport.height)));
    // The second edge is clamped to no less than the first, so a rectangle wholly outside the
    // viewport ends up empty and never has a negative size.
    x0 = std::clamp(x0, viewport.x, viewport.x + viewport.width);
    x1 = std::clamp(x1, x0, viewport.x + viewport.width);
    y0 = std::clamp(y0, viewport.y, viewport.y + viewport.height);
    y1 = std::clamp(y1, y0, viewport.y + viewport.height);
    if (scissorOn)
    {
        x0 = std::clamp(x0, scissor.x, scissor.x + scissor.width);
        // std::clamp needs its low bound not above its high one, which the max guarantees. A light
        // ending at 50 against a scissor starting at 100 gives 100 for both edges, an empty
        // rectangle.
        x1 = std::clamp(x1, x0, std::max(x0, scissor.x + scissor.width));
        y0 = std::clamp(y0, scissor.y, scissor.y + scissor.height);
        y1 = std::clamp(y1, y0, std::max(y0, scissor.y + scissor.height));
    }
    return RectInt{x0, y0, x1 - x0, y1 - y0};
}

// A scissor that was off is disabled again, not set to the saved rectangle.
void RestoreScissor(GfxDevice& device, bool scissorOn, const RectInt& scissor)
{
    if (scissorOn)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
}

// Empty by default; a null member leaves its feature out of the run.
ForwardLightingHooks gForwardLightingHooks;

// An entry's data packs the pass index in bits 0 to 7, the pass type in 8 to 15, the additional
// light in 16 to 23 and these two flags above. Pass 2 of type 4 for light 3, not first but of a
// multi-pass object, is 0x02030402.
constexpr uint32_t kFirstPassBit = 1u << 24;
constexpr uint32_t kMultiPassBit = 1u << 25;

int ForwardPassIndex(const ForwardPassEntry& entry)
{
    return int(entry.data & 0xFF);
}
int ForwardPassType(const ForwardPassEntry& entry)
{
    return int((entry.data >> 8) & 0xFF);
}
int ForwardAddLight(const ForwardPassEntry& entry)
{
    return int((entry.data >> 16) & 0xFF);
}
// A missing object counts as 0, so the sort can compare null materials or shaders.
int32_t ObjectInstanceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

/// The sort of one run: the opaque or transparent order over the entries' render objects.
struct ForwardPassOrder
{
    const RenderObjectData* objects;
    bool opaque;
    bool byDistance;

    // Compares field by field until one differs. Pass index, object index and light are all
    // compared in the end, so two different entries never tie; the parallel sort relies on that to
    // match the serial one.
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        const RenderObjectData& oa = objects[a.objectIndex];
        const RenderObjectData& ob = objects[b.objectIndex];
        if (oa.sortingKey != ob.sortingKey)
            return oa.sortingKey < ob.sortingKey;
        if (oa.queue != ob.queue)
            return oa.queue < ob.queue;
        const bool firstA = (a.data & kFirstPassBit) != 0, firstB = (b.data & kFirstPassBit) != 0;
        if (opaque)
        {
            // Within one sorting key and queue, the first passes of all opaque objects come before
            // any object's later passes.
            if (firstA != firstB)
                return firstA;
            if (byDistance)
            {
                uint32_t ba = 0, bb = 0;
                // The top byte of a float holds the sign and the upper seven exponent bits, so
                // each bucket spans a factor of four. For negative distances the smaller magnitude
                // goes first: -1.5 has 0xBF, while -3 and -7 share 0xC0 and are left to the state
                // comparisons below.
                std::memcpy(&ba, &oa.sortDistance, 4);
                std::memcpy(&bb, &ob.sortDistance, 4);
                if ((ba >> 24) != (bb >> 24))
                    return (ba >> 24) < (bb >> 24);
            }
            // Inside a bucket, objects sharing lightmaps, batch, shader and material are brought
            // together, so the draw loop changes state less often.
            if (oa.lightmapIndices != ob.lightmapIndices)
                return oa.lightmapIndices < ob.lightmapIndices;
            if (oa.staticBatchIndex != ob.staticBatchIndex)
                return oa.staticBatchIndex > ob.staticBatchIndex;
            if (ObjectInstanceID(oa.shader) != ObjectInstanceID(ob.shader))
                return ObjectInstanceID(oa.shader) < ObjectInstanceID(ob.shader);
            if (ObjectInstanceID(oa.material) != ObjectInstanceID(ob.material))
                return ObjectInstanceID(oa.material) < ObjectInstanceID(ob.material);
            if (ForwardPassIndex(a) != ForwardPassIndex(b))
                return ForwardPassIndex(a) < ForwardPassIndex(b);
            // The exact distance counts only once all state is equal, and larger values go first,
            // the reverse of the transparent order.
            if (oa.sortDistance != ob.sortDistance)
                return oa.sortDistance > ob.sortDistance;
            if (oa.secondarySortIndex != ob.secondarySortIndex)
                return oa.secondarySortIndex > ob.secondarySortIndex;
            if (a.objectIndex != b.objectIndex)
                return a.objectIndex < b.objectIndex;
            return ForwardAddLight(a) < ForwardAddLight(b);
        }
        // Blending depends on draw order, so for transparent objects distance decides before any
        // state; grouping by state only breaks ties.
        if (oa.sortDistance != ob.sortDistance)
            return oa.sortDistance < ob.sortDistance;
        if (oa.secondarySortIndex != ob.secondarySortIndex)
            return oa.secondarySortIndex < ob.secondarySortIndex;
        // Keeps the materials of one renderer in their own order when its distances are equal.
        if (oa.materialIndex != ob.materialIndex)
            return oa.materialIndex < ob.materialIndex;
        if (firstA != firstB)
            return firstA;
        if (oa.lightmapIndices != ob.lightmapIndices)
            return oa.lightmapIndices < ob.lightmapIndices;
        if (oa.staticBatchIndex != ob.staticBatchIndex)
            return oa.staticBatchIndex > ob.staticBatchIndex;
        if (ObjectInstanceID(oa.shader) != ObjectInstanceID(ob.shader))
            return ObjectInstanceID(oa.shader) < ObjectInstanceID(ob.shader);
        if (ObjectInstanceID(oa.material) != ObjectInstanceID(ob.material))
            return ObjectInstanceID(oa.material) < ObjectInstanceID(ob.material);
        if (ForwardPassIndex(a) != ForwardPassIndex(b))
            return ForwardPassIndex(a) < ForwardPassIndex(b);
        if (a.objectIndex != b.objectIndex)
            return a.objectIndex < b.objectIndex;
        // Reached only by the repeats of one additive pass on one object, which then follow the
        // light order.
        return ForwardAddLight(a) < ForwardAddLight(b);
    }
};

/// One worker's share of a parallel sort.
struct ForwardSortSlot
{
    // The range is half open, `last` being one past the end, and `order` is shared by all slots,
    // read only.
    ForwardPassEntry* first;
    ForwardPassEntry* last;
    const ForwardPassOrder* order;
};

// Job entry point: `userData` is the slot array and `index` picks the slot, so no two calls touch
// the same entries.
void SortForwardSlot(void* userData, uint32_t index)
{
    ForwardSortSlot& slot = static_cast<ForwardSortSlot*>(userData)[index];
    std::sort(slot.first, slot.last, *slot.order);
}

/// The draw-state key that decides whether a pass must be applied again.
struct ForwardStateKey
{
    // Compared member by member by the defaulted operator. A field that affects how a pass is
    // applied must be part of it, or an object would be drawn with the previous one's state.
    const Quarn::Material* material = nullptr;
    const Shader* shader = nullptr;
    int32_t propertyHash = 0;
    uint32_t subShader = 0xFFFFFFFFu;
    uint32_t lightmaps = 0;
    float lodFade = 0.0f;
    bool receivesShadows = false;
    bool operator==(const ForwardStateKey&) const = default;
};

/// Runs the custom draw objects whose queue lies in the loop's range, up to `queue`, each once per run.
void RunCustomDrawObjects(const RenderLoop& loop, int32_t queue, CameraRegistry::CustomDrawMap::const_iterator& next)
{
    // `next` belongs to the caller and only moves forward, which is what limits each object to one
    // call. Entries outside the queue range are passed over for good.
    const CameraRegistry::CustomDrawMap& map = GetCameraRegistry().GetCustomDrawObjects();
    for (; next != map.end() && next->first <= queue; ++next)
        if (next->first >= loop.queueRangeStart && next->first < loop.queueRangeEnd && next->second != nullptr)
            next->second->RenderAtQueue(next->first);
}
} // namespace

// The table is copied, so the caller's struct needn't outlive the call; null puts back the empty
// table.
void SetForwardLightingHooks(const ForwardLightingHooks* hooks)
{
    gForwardLightingHooks = hooks != nullptr ? *hooks : ForwardLightingHooks{};
}

const ForwardLightingHooks& GetForwardLightingHooks()
{
    return gForwardLightingHooks;
}

bool UsesRGBMLightmaps(const GraphicsCaps& caps)
{
    return caps.maxTextureUnits > 2 && caps.hasRGBMLightmaps;
}

bool SelectForwardPass(int passType, bool lightmapped, bool rgbmLightmaps, bool vertexLit, bool hasAdditionalLights)
{
    // Vertex-lit objects take exactly one of the three vertex types: not lightmapped, lightmapped,
    // or lightmapped with RGBM. Passes of the "always" type are taken on both paths.
    if (vertexLit)
    {
        switch (passType)
        {
        case kPassLightModeAlways: return true;
        case kPassLightModeVertex: return !lightmapped;
        case kPassLightModeVertexLM: return lightmapped && !rgbmLightmaps;
        case kPassLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
        default: return false;
        }
    }
    return passType == kPassLightModeAlways || passType == kPassLightModeForwardBase ||
           (passType == kPassLightModeForwardAdd && hasAdditionalLights);
}

void QueueForwardPasses(dynamic_array<RenderObjectData>& objects, int renderPath, dynamic_array<ForwardPassEntry>& entries,
                        RenderLoop* loop)
{
    // The array is reused from run to run, so entries of the previous one must go first.
    entries.clear();
    const ForwardLightingHooks& lights = GetForwardLightingHooks();
    const bool buildLights = loop != nullptr && lights.buildObjectLights != nullptr;
    if (buildLights)
    {
        loop->lightBlocks.clear();
        loop->lightBlocks.reserve(objects.size() * kForwardLightBlockReserve);
        // The blocks read the renderers' ranked lights.
        if (loop->cullResults != nullptr)
            SyncJobFence(loop->cullResults->lightRankingFence);
        if (lights.beginObjectLights != nullptr)
            lights.beginObjectLights(*loop);
    }
    const bool rgbm = UsesRGBMLightmaps(GetGraphicsCaps());
    for (size_t i = 0; i < objects.size(); ++i)
    {
        RenderObjectData& object = objects[i];
        // Set before any skip below, so an object that is left out doesn't keep a block index from
        // an earlier run.
        object.lightBlock = kNoLightBlock;
        if (object.shader == nullptr || object.shader->GetRuntimeShader() == nullptr)
            continue;
        Lumenkit::RuntimeShader& runtime = *object.shader->GetRuntimeShader();
        // The low 16 bits are the lightmap index; 0xFFFE and 0xFFFF mean the object has none.
        const bool lightmapped = (object.lightmapIndices & 0xFFFF) < 0xFFFE;
        // The low 15 bits are the sub-shader index, with 0x7FFF for "not chosen yet"; the top bit
        // is a separate flag the draw loop passes on as the transform sign.
        int subShader = object.subShaderIndex & 0x7FFF;
        // Off the vertex-lit path the shader's forward sub-shader; on it, or for a shader without one, its
        // vertex-lit sub-shader of the object's lightmap kind, and the object draws vertex-lit.
        const int32_t forward = runtime.renderPathChoice[kRenderPathForward];
        const bool vertexLit = renderPath == 0 || forward < 0;
        if (subShader == 0x7FFF)
        {
            subShader = vertexLit ? runtime.renderPathChoice[lightmapped ? kRenderPathVertexLightmaps : kRenderPathVertex]
                                  : forward;
            if (subShader < 0 || subShader >= runtime.GetSubShaderCount())
                continue;
            // The choice is written back because the draw loop uses it for SetPass and the state
            // key. The top bit is kept: 0xFFFF with sub-shader 1 becomes 0x8001.
            object.subShaderIndex = uint16_t((object.subShaderIndex & 0x8000) | uint16_t(subShader));
        }
        // Catches an index that was already set on the object and so skipped the check above.
        if (subShader >= runtime.GetSubShaderCount())
            continue;
        const Lumenkit::SubShader& sub = runtime.GetSubShader(subShader);
        int32_t addLights = 0;
        if (buildLights)
        {
            // The light builder is told whether the sub-shader can draw additional lights at all.
            bool hasAdditivePass = false;
            for (int p = 0; p < sub.GetPassCount(); ++p)
                hasAdditivePass = hasAdditivePass || sub.GetPass(p)->GetLightMode() == kPassLightModeForwardAdd;
            // The hook returns the block and reports the additional lights through `addLights`;
            // without a block that count is dropped, so no additive pass is queued.
            object.lightBlock = lights.buildObjectLights(*loop, object, vertexLit, hasAdditivePass, addLights);
            if (object.lightBlock == kNoLightBlock)
                addLights = 0;
            else if (loop->forwardShadows != nullptr && lights.addShadowReceiver != nullptr)
                lights.addShadowReceiver(*loop, object, object.lightBlock, hasAdditivePass);
        }
        const bool hasAdditionalLights = addLights > 0;
        // Counted ahead because every entry, including the first, must carry the multi-pass flag.
        // Passes are counted, not draws: one additive pass repeated for five lights counts once.
        int accepted = 0;
        for (int p = 0; p < sub.GetPassCount() && accepted < 2; ++p)
            accepted += SelectForwardPass(sub.GetPass(p)->GetLightMode(), lightmapped, rgbm, vertexLit,
                                          hasAdditionalLights) ? 1 : 0;
        bool first = true;
        // The pass index has only 8 bits in the entry, so passes from 256 on aren't queued.
        for (int p = 0; p < sub.GetPassCount() && p < 256; ++p)
        {
            Lumenkit::Pass* pass = sub.GetPass(p);
            const int type = pass->GetLightMode();
            if (!SelectForwardPass(type, lightmapped, rgbm, vertexLit, hasAdditionalLights))
                continue;
            // An additive pass draws once per additional light (at most 256).
            const int repeats = type == kPassLightModeForwardAdd ? std::min(addLights, 256) : 1;
            // With 300 lights the repeats stop at light 255, the largest number the entry's 8 bits
            // can hold.
            for (int light = 0; light < repeats; ++light)
            {
                ForwardPassEntry entry;
                entry.pass = pass;
                entry.objectIndex = int32_t(i);
                // Only the object's very first entry gets the first-pass bit, even when that pass
                // is repeated.
                entry.data = uint32_t(p) | uint32_t(type & 0xFF) << 8 | uint32_t(light) << 16 |
                             (first ? kFirstPassBit : 0u) | (accepted >= 2 ? kMultiPassBit : 0u);
                first = false;
                entries.push_back(entry);
            }
        }
    }
}

// Takes the base-2 logarithm of the count, rounded down, minus 5, at most 4: under 64 entries no
// job, from 64 one, from 128 two, from 256 three, from 512 four.
int ForwardSortWorkerSlots(uint32_t n)
{
    if (n == 0)
        return 0;
    int s = 0;
    while ((n >> (s + 1)) != 0)
        ++s;
    return s < 6 ? 0 : std::min(s - 5, 4);
}

int SortForwardPasses(const dynamic_array<RenderObjectData>& objects, dynamic_array<ForwardPassEntry>& entries,
                      bool opaque, bool sortByDistance)
{
    // Only the entries move; the objects are read through the entries' indices.
    const ForwardPassOrder order{objects.data(), opaque, sortByDistance};
    const int workers = GetJobWorkerThreadCount() > 0 ? ForwardSortWorkerSlots(uint32_t(entries.size())) : 0;
    if (workers == 0)
    {
        std::sort(entries.begin(), entries.end(), order);
        return 0;
    }
    // The list is split in place at the order statistics that bound each slot's share (every entry of a part
    // orders before every entry of the next), so the parts sort independently, each slot's as a job and the
    // last on the calling thread, and need no merge. The order is total: the result is the serial sort's.
    const int parts = workers + 1;
    // Room for the most parts there can be: four jobs and the calling thread.
    ForwardSortSlot slots[5];
    const size_t n = entries.size();
    // 200 entries give two jobs and three parts, with bounds 0, 66, 133 and 200.
    for (int i = 0; i < parts; ++i)
        slots[i] = {entries.data() + n * size_t(i) / size_t(parts), entries.data() + n * size_t(i + 1) / size_t(parts),
                    &order};
    // Each split starts at the previous bound, since everything before it is already settled.
    for (int i = 1; i < parts; ++i)
        std::nth_element(slots[i - 1].first, slots[i].first, entries.data() + n, order);
    JobFence fence;
    // The jobs take slots 0 to workers - 1; the slot after them is sorted by the call below.
    ScheduleJobForEach(fence, &SortForwardSlot, slots, uint32_t(workers));
    SortForwardSlot(slots, uint32_t(workers));
    // The slots and the order live on this stack frame, so the jobs must end before the function
    // returns.
    SyncJobFence(fence);
    return workers;
}

// Mode 1 sorts by distance on every device, mode 0 only where the GPU doesn't remove hidden
// surfaces itself, and any other mode not at all.
bool SortsOpaqueByDistance(int32_t opaqueSortMode, bool hiddenSurfaceRemoval)
{
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !hiddenSurfaceRemoval);
}

// A statically batched object may always join; others only when batching is on and the object has
// a single accepted pass.
bool MayJoinDynamicBatch(const RenderObjectData& object, const ForwardPassEntry& entry, bool disableBatching)
{
    return object.staticBatchIndex != 0 || !(disableBatching || (entry.data & kMultiPassBit) != 0);
}

// Runs one opaque or transparent range from start to finish. The order of steps matters: shadows
// begin before queueing, since queueing gathers the receivers; the shadow maps are drawn before
// the view matrix is set and the target cleared; the objects follow. View matrix and scissor are
// put back at the end.
void RenderForwardObjects(RenderLoop& loop, dynamic_array<RenderObjectData>& objects, bool opaque, int renderPath,
                          bool clearFirst, bool disableBatching)
{
    Camera& camera = loop.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext* context = GetGlobalPassContext();
    dynamic_array<ForwardPassEntry>& entries = loop.forwardEntries;
    const ForwardLightingHooks& lights = GetForwardLightingHooks();
    // Receivers are gathered while the passes are queued; their lights' maps are drawn before the objects.
    loop.forwardShadows = nullptr;
    // Shadows count as on only if the hook agrees and has also left its data in the loop; the flag
    // guards every later shadow step.
    const bool shadows = lights.beginShadows != nullptr && lights.beginShadows(loop, opaque, renderPath) &&
                         loop.forwardShadows != nullptr;
    QueueForwardPasses(objects, renderPath, entries, &loop);
    // Opaque objects sort front to back in coarse buckets as the camera's opaque sort mode says.
    SortForwardPasses(objects, entries, opaque,
                      opaque && SortsOpaqueByDistance(camera.GetOpaqueSortMode(),
                                                      GetGraphicsCaps().hasHiddenSurfaceRemoval));

    if (shadows && context != nullptr && lights.renderShadows != nullptr)
        lights.renderShadows(loop, *context);
    if (context != nullptr && lights.setupLightmapGlobals != nullptr)
        lights.setupLightmapGlobals(*context);
    // Set after the shadow maps, so the objects are drawn with the camera's view whatever that
    // step used.
    device.SetViewMatrix(loop.worldToCamera);
    if (clearFirst)
        camera.Clear(false);
    if (context != nullptr && lights.setupAmbientAndFog != nullptr)
        lights.setupAmbientAndFog(*context);

    // The scissor as the loop found it: an additive pass of a local light draws inside the light's screen
    // rectangle, then the scissor is put back.
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const RectInt viewport = device.GetViewport();

    InstanceBatcher batcher(loop.batcherStorage);
    LightmapScaleOffsetSetter lightmapScaleOffset(device, batcher);
    SphericalHarmonicsSetter ambient(device, batcher);
    ReflectionProbeSetter probes(device, batcher);
    SphericalHarmonics objectAmbient;
    // Put up for objects without ambient of their own, so they don't inherit the previous
    // object's; the default probes below do the same for reflections.
    const SphericalHarmonics noAmbient;
    ReflectionProbeSetup objectProbes;
    const ReflectionProbeSetup defaultProbes;
    const CameraRegistry::CustomDrawMap& custom = GetCameraRegistry().GetCustomDrawObjects();
    auto nextCustom = custom.begin();
    int32_t currentQueue = loop.queueRangeStart;
    ForwardStateKey lastKey;
    // Null, so the first entry counts as changed whatever its key is.
    const Lumenkit::Pass* lastPass = nullptr;
    uint32_t lastLightBlock = kNoLightBlock;
    const VertexChannelMap* channels = nullptr;
    for (const ForwardPassEntry& entry : entries)
    {
        RenderObjectData& object = objects[size_t(entry.objectIndex)];
        // The sorting key outranks the queue in the sort, so the queue may fall again later; only
        // a rise above the highest one so far lets custom objects run. They come before the
        // renderers of the queue just reached: a custom object at 2450 is drawn before the objects
        // at 2450.
        if (object.queue > currentQueue)
        {
            // Renderers still waiting in the batcher belong before the custom objects.
            batcher.Flush();
            currentQueue = object.queue;
            RunCustomDrawObjects(loop, currentQueue, nextCustom);
        }
        BaseRenderer* renderer = object.node->renderer;
        ForwardStateKey key;
        key.material = object.material;
        key.shader = object.shader;
        // A renderer without a property sheet counts as hash 0.
        key.propertyHash = renderer->GetPropertySheet() != nullptr ? renderer->GetPropertySheet()->GetHash() : 0;
        key.subShader = object.subShaderIndex;
        key.lightmaps = object.lightmapIndices;
        key.lodFade = object.node->lodFade;
        key.receivesShadows = shadows && lights.receivesShadows != nullptr && lights.receivesShadows(loop, object);
        const int type = ForwardPassType(entry);
        const bool mayBatch = MayJoinDynamicBatch(object, entry, disableBatching);
        // A base pass whose object is lit otherwise than the last one's sets its pass up again.
        const bool otherLights =
            type == kPassLightModeForwardBase && object.lightBlock != lastLightBlock &&
            (object.lightBlock == kNoLightBlock || lastLightBlock == kNoLightBlock || lights.sameObjectLights == nullptr ||
             !lights.sameObjectLights(loop, object.lightBlock, lastLightBlock));
        // An additive pass always counts as changed: its repeats share key and pass and differ
        // only in the light.
        const bool changed =
            type == kPassLightModeForwardAdd || otherLights || !(key == lastKey) || entry.pass != lastPass;
        if (changed)
        {
            // Must come before the new state is set, or the waiting renderers would be drawn with
            // it.
            batcher.Flush();
            lastKey = key;
            lastPass = entry.pass;
            // Remembers the block last set up, not the last one seen: an object with equal lights
            // in another block leaves it as it is.
            lastLightBlock = object.lightBlock;
            SetLODFadeOnDevice(device, context, key.lodFade);
            SetWorldTransformSign(device, (object.subShaderIndex & 0x8000) != 0);
        }
        else if (!mayBatch || object.shader->IsBatchingDisabled(key.lodFade))
            batcher.Flush();
        // A value the programs read that changes from the last object puts the kept pass up again: the pass's
        // programs take the built-in values as it is applied.
        bool valuesChanged = lightmapScaleOffset.Set(*renderer, object.lightmapIndices, object.staticBatchIndex != 0);
        // Also decides which of the two light setups runs below: the object's own lights here, or
        // the shared base lights when this is false.
        const bool litBase = type == kPassLightModeForwardBase && object.lightBlock != kNoLightBlock &&
                             lights.setupObjectBaseLights != nullptr && context != nullptr;
        if (litBase)
        {
            // The block's ambient carries the lights folded into it; its lights go up with the pass below.
            objectAmbient = SphericalHarmonics{};
            lights.setupObjectBaseLights(loop, object.lightBlock, *context, objectAmbient);
            // The compound assignment doesn't short-circuit, so the new value is set even when an
            // earlier one has already changed.
            valuesChanged |= ambient.Set(objectAmbient);
        }
        else if (type == kPassLightModeForwardBase && lights.objectAmbient != nullptr)
        {
            objectAmbient = SphericalHarmonics{};
            lights.objectAmbient(*renderer, objectAmbient);
            valuesChanged |= ambient.Set(objectAmbient);
        }
        else
            valuesChanged |= ambient.Set(noAmbient);
        if (lights.objectReflectionProbes != nullptr && renderer->GetReflectionProbeUsage() != 0)
        {
            objectProbes = ReflectionProbeSetup{};
            lights.objectReflectionProbes(*renderer, object.node->worldBounds, objectProbes);
            valuesChanged |= probes.Set(objectProbes);
        }
        else
            valuesChanged |= probes.Set(defaultProbes);
        // Changed values alone are enough to apply the same pass again, without a change of key.
        if (changed || valuesChanged)
        {
            if (context != nullptr)
            {
                // Relies on the vertex light modes being numbered in a row.
                const bool vertexPass = type >= kPassLightModeVertex && type <= kPassLightModeVertexLMRGBM;
                if (type == kPassLightModeForwardAdd && object.lightBlock != kNoLightBlock &&
                    lights.setupObjectAddLight != nullptr)
                    lights.setupObjectAddLight(loop, object.lightBlock, ForwardAddLight(entry), *context);
                else if (type == kPassLightModeForwardBase && !litBase && lights.setupBasePassLights != nullptr)
                    lights.setupBasePassLights(*context);
                // Additive passes get no lightmaps, so baked light isn't added again for each
                // light.
                if (type != kPassLightModeForwardAdd && lights.setupObjectLightmaps != nullptr)
                    lights.setupObjectLightmaps(object.lightmapIndices, *context);
                if (vertexPass && lights.setupVertexLights != nullptr)
                    lights.setupVertexLights(loop, object.lightBlock, *context);
                // A receiver's base or additive pass goes up with its light's shadows.
                const bool shadowed =
                    key.receivesShadows && object.lightBlock != kNoLightBlock && lights.setupObjectShadows != nullptr &&
                    (type == kPassLightModeForwardBase || type == kPassLightModeForwardAdd) &&
                    lights.setupObjectShadows(loop, object, object.lightBlock,
                                              type == kPassLightModeForwardAdd ? ForwardAddLight(entry) : -1, *context);
                // Comes after all the hooks above, because the pass picks up the context's values
                // as it is applied. The sub-shader index goes in without the transform flag, and a
                // null result means nothing is drawn for this entry.
                channels = object.material->SetPass(ForwardPassIndex(entry), *context, object.subShaderIndex & 0x7FFF);
                // The pass has taken the keywords by now; left on, they would reach the next
                // object, which may receive no shadows.
                if (shadowed && lights.clearShadowKeywords != nullptr)
                    lights.clearShadowKeywords(*context);
            }
            else
                channels = nullptr;
            // Put up after the pass, as it holds values of this renderer and not of the material.
            if (renderer->GetPropertySheet() != nullptr)
                device.SetShaderPropertiesCopied(*renderer->GetPropertySheet());
        }
        Rectf lightRect;
        const bool lightScissor = type == kPassLightModeForwardAdd && channels != nullptr &&
                                  object.lightBlock != kNoLightBlock && lights.objectAddLightRect != nullptr &&
                                  lights.objectAddLightRect(loop, object.lightBlock, ForwardAddLight(entry), lightRect);
        // The rectangle is cut against the scissor saved before the loop, not against the previous
        // light's.
        if (lightScissor)
            device.SetScissorRect(LightScissorRect(lightRect, viewport, scissorWasOn, savedScissor));
        if (channels != nullptr)
            batcher.AddRenderer(*renderer, *object.node, object.subsetIndex, *channels, mayBatch);
        if (lightScissor)
        {
            // The batcher may still hold the renderer; it has to be drawn before the light's
            // scissor is removed.
            batcher.Flush();
            RestoreScissor(device, scissorWasOn, savedScissor);
        }
    }
    // Draws what the last entries left waiting, before the remaining custom objects.
    batcher.Flush();
    RestoreScissor(device, scissorWasOn, savedScissor);
    // The range end is exclusive, hence the minus one. Custom objects above the last object's
    // queue run here, and with no entries all those in the range do.
    RunCustomDrawObjects(loop, loop.queueRangeEnd - 1, nextCustom);
    // Custom draw objects run their own code and may have set another view matrix.
    device.SetViewMatrix(loop.worldToCamera);
    // The shadow data is ended first and its pointer cleared after, so the hook still finds it and
    // the next run starts without it.
    if (shadows && lights.endShadows != nullptr)
        lights.endShadows(loop);
    loop.forwardShadows = nullptr;
}
