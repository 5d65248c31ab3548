/*
 * Carries the shadows of one forward loop from gathering receivers to binding maps. Begin takes a
 * run from a per-thread pool, each receiving object then widens the boxes of its shadow-casting
 * lights, and the render step takes each light's shadow from the camera's cache or draws it.
 * Object set-up later looks up the record of its light and binds it, and the end releases the jobs
 * and returns the run. The run hangs on loop.forwardShadows in between; adding receivers,
 * rendering and object set-up dereference it unchecked, so they may follow only a begin that
 * answered true.
 */
#include "Runtime/Lighting/Forward/ForwardShadows.h"

#include <algorithm>
#include <limits>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Camera/Rendering/Culling/ShadowCullData.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Forward/ForwardLightSetup.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowMapRendering.h"
#include "Runtime/Lighting/Shadows/ShadowReceivers.h"
#include "Runtime/Lighting/Shadows/ShadowSettings.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
// Every light that enters a run has passed this test, which is why later code reads
// light->lightData without checking it again.
bool CastsShadows(const ActiveLight* light)
{
    return light != nullptr && light->isShadowed && light->shadowedLight != nullptr && light->lightData != nullptr &&
           light->lightData->m_Shadows.m_Type != 0;
}

void Grow(MinMaxAABB& bounds, const AABB& box)
{
    const Vector3f lo = box.GetMin(), hi = box.GetMax();
    bounds.m_Min =
        Vector3f{std::min(bounds.m_Min.x, lo.x), std::min(bounds.m_Min.y, lo.y), std::min(bounds.m_Min.z, lo.z)};
    bounds.m_Max =
        Vector3f{std::max(bounds.m_Max.x, hi.x), std::max(bounds.m_Max.y, hi.y), std::max(bounds.m_Max.z, hi.z)};
}

// Matches by the light's address. The result is good only until the next push_back on
// run.additional, which may move the records.
ForwardShadowedLight* FindAdditional(ForwardShadowRun& run, const ActiveLight* light)
{
    for (ForwardShadowedLight& record : run.additional)
        if (record.light == light)
            return &record;
    return nullptr;
}

/// An additional light's receiver: its record grows, or one is made unless a local light lies wholly beyond
/// the shadow distance along the view.
void AddAdditionalReceiver(RenderLoop& loop, ForwardShadowRun& run, const ActiveLight* light, const AABB& bounds)
{
    if (ForwardShadowedLight* record = FindAdditional(run, light))
    {
        Grow(record->receiverBounds, bounds);
        return;
    }
    const ShadowCullData& cull = *loop.cullResults->shadowCullData;
    if (light->type != kLightDirectional)
    {
        // With a shadow distance of 100, a light 120 ahead with range 15 starts at 105 and is
        // dropped, while range 25 starts at 95 and is kept. A light behind the camera has a
        // negative depth and passes. The comparison needs a view direction of unit length.
        const float viewDepth = Dot(light->position - cull.position, cull.viewDirection);
        if (viewDepth - light->range > cull.shadowDistance)
            return;
    }
    ForwardShadowedLight record;
    record.light = light;
    record.receiverBounds = EmptyShadowBounds();
    Grow(record.receiverBounds, bounds);
    run.additional.push_back(record);
}

// Requires a renderer that accepts shadows and bounds that meet the shadow cull volume. A true
// answer also proves that the node, the cull results and the shadow cull data exist, which
// AddShadowReceiver and AddAdditionalReceiver rely on.
bool Receives(const RenderLoop& loop, const RenderObjectData& object)
{
    if (object.node == nullptr || object.node->renderer == nullptr || !object.node->renderer->GetReceiveShadows())
        return false;
    const ShadowCullData* cull = loop.cullResults != nullptr ? loop.cullResults->shadowCullData : nullptr;
    return cull != nullptr && cull->IntersectsAABB(object.node->worldBounds);
}

/// Runs kept for the next forward run on this thread, so a steady frame makes none: a camera rendering inside
/// another's run takes a second one.
class KeptShadowRuns
{
public:
    KeptShadowRuns() = default;
    // The array owns its runs, so a copy would delete them a second time.
    KeptShadowRuns(const KeptShadowRuns&) = delete;
    KeptShadowRuns& operator=(const KeptShadowRuns&) = delete;
    ~KeptShadowRuns() { FreeAll(); }
    void FreeAll()
    {
        for (int i = 0; i < m_Count; ++i)
            QuarnDelete(m_Runs[i], kMemShadow);
        m_Count = 0;
    }
    /// A kept run emptied for use, or a new one.
    ForwardShadowRun* Take()
    {
        if (m_Count == 0)
            return QUARN_NEW(ForwardShadowRun, kMemShadow)();
        // Runs are reset when taken, not when given back, so a kept one still holds old light
        // pointers. A field added to ForwardShadowRun needs its reset here too, or its value
        // carries over into the next loop.
        ForwardShadowRun* run = m_Runs[--m_Count];
        run->main = ForwardShadowedLight{};
        run->hasMain = false;
        run->additional.clear();
        run->fadeDistance = run->fadeRadius = 0.0f;
        run->renderedCount = 0;
        return run;
    }
    /// Keeps the run for the next one, or frees it when enough are kept.
    void Give(ForwardShadowRun* run)
    {
        // m_Count is both the number of kept runs and the next free slot, so the last run given is
        // the first one taken. With four kept, a fifth is deleted.
        if (m_Count < kKept)
            m_Runs[m_Count++] = run;
        else
            QuarnDelete(run, kMemShadow);
    }

private:
    static constexpr int kKept = 4;
    ForwardShadowRun* m_Runs[kKept] = {};
    int m_Count = 0;
};
// One pool per thread needs no lock, and its destructor frees the kept runs when the thread ends.
thread_local KeptShadowRuns tKeptShadowRuns;

bool BeginShadows(RenderLoop& loop, bool opaque, int renderPath)
{
    if (!opaque || renderPath == 0 || loop.cullResults == nullptr || loop.cullResults->shadowCullData == nullptr ||
        !ShadowsEnabledForLightType(kLightDirectional))
        return false;
    const Matrix4x4f& projection = loop.camera.GetProjectionMatrix();
    // Both terms are zero in a plain symmetric perspective or orthographic projection. A matrix
    // where either is set gets no shadows for the whole loop.
    if (projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
        return false;
    ForwardShadowRun* run = tKeptShadowRuns.Take();
    // Take leaves a default record in main, so the box has to be made empty before the first Grow
    // widens it.
    run->main.receiverBounds = EmptyShadowBounds();
    loop.forwardShadows = run;
    return true;
}

void AddShadowReceiver(RenderLoop& loop, const RenderObjectData& object, uint32_t offset, bool addPassShadows)
{
    ForwardShadowRun& run = *loop.forwardShadows;
    if (!Receives(loop, object))
        return;
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    const AABB& bounds = object.node->worldBounds;
    if (CastsShadows(block.mainLight))
    {
        // The first shadow-casting main light met becomes the run's main light, and objects with a
        // different one file it as additional. With main lights A, A, B, the box of A covers two
        // objects and B gets a record of its own.
        if (!run.hasMain || run.main.light == block.mainLight)
        {
            run.hasMain = true;
            run.main.light = block.mainLight;
            Grow(run.main.receiverBounds, bounds);
        }
        else
            AddAdditionalReceiver(loop, run, block.mainLight, bounds);
    }
    if (!addPassShadows)
        return;
    for (int32_t i = 0; i < block.addLightCount; ++i)
    {
        const ActiveLight* light = block.GetLights()[i];
        if (CastsShadows(light) && !(run.hasMain && run.main.light == light))
            AddAdditionalReceiver(loop, run, light, bounds);
    }
}

/// The light's job for its receivers grown by 0.01 on every side; false when it makes none.
bool PrepareJob(RenderLoop& loop, ForwardShadowedLight& record)
{
    if (IsEmptyShadowBounds(record.receiverBounds))
        return false;
    // Works on a copy, so the record keeps the exact box. A side from 0 to 2 becomes -0.01 to
    // 2.01, and even a flat receiver gets a thickness of 0.02.
    MinMaxAABB grown = record.receiverBounds;
    grown.m_Min = grown.m_Min - Vector3f{0.01f, 0.01f, 0.01f};
    grown.m_Max = grown.m_Max + Vector3f{0.01f, 0.01f, 0.01f};
    record.shadowJob = PrepareShadowMapJob(*loop.cullResults, *record.light, grown);
    return record.shadowJob != nullptr;
}

// Reads the fade distance and radius that RenderShadows stores in the run; before that they are
// still zero.
Vector4f ShadowData(const ForwardShadowRun& run, const RenderLoop& loop, const ActiveLight& light)
{
    return GetShadowFadeParams(loop.camera, light.lightData->m_Shadows.m_Strength, run.fadeDistance, run.fadeRadius);
}

/// The receiver values of a light's job.
void CopyReceiverValues(const ShadowMapJobHeader& job, CachedLightShadow& shadow)
{
    // Copied so that the record does not depend on the job, which EndShadows releases. Up to four
    // splits have a matrix and a sphere each, and five distances to bound them.
    std::copy(job.receiverMatrices, job.receiverMatrices + 4, shadow.receiverMatrices);
    shadow.splitCount = job.splitCount;
    std::copy(job.splitDistances, job.splitDistances + 5, shadow.splitDistances);
    std::copy(job.splitSpheres, job.splitSpheres + 4, shadow.splitSpheres);
}

/// The light's map (or screen mask) with its receiver values, kept in the camera's cache for the render.
void RenderLightShadows(RenderLoop& loop, ForwardShadowRun& run, ForwardShadowedLight& record,
                        ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const ActiveLight& light = *record.light;
    const int32_t shadowType = light.lightData->m_Shadows.m_Type;
    SetShadowKeywords(context.keywords, light.type, shadowType, false, SoftShadowsEnabled());
    device.SetViewMatrix(loop.worldToCamera);
    ShadowMapJobHeader& job = *record.shadowJob;
    RenderTexture* map = RenderShadowMap(job, context);
    ++run.renderedCount;
    CopyReceiverValues(job, record.shadow);
    record.shadow.shadowMap = map;
    // Only a directional light with a map goes on to the screen-space collection. The others keep
    // the map itself, which SetupObjectShadows binds for each object.
    if (!ScreenSpaceShadowsEnabled() || map == nullptr || light.type != kLightDirectional)
        ClearShadowKeywords(context.keywords);
    else
    {
        SetShadowKeywords(context.keywords, kLightDirectional, shadowType, false, false);
        loop.camera.PrepareRenderPass(context, 0);
        SetShadowReceiverParams(job.receiverMatrices, job.splitCount, job.splitDistances, job.splitSpheres,
                                context.keywords);
        SetShadowReceiverConstants(context, job.receiverMatrices[0], *map, light.type, light.position, light.range,
                                   ShadowData(run, loop, light));
        // The collection hands the map back to the pool; the mask takes its place.
        RenderTexture* mask = CollectScreenSpaceShadows(loop.camera, light, map, shadowType, context);
        // The old map must not stay in the record once it is back in the pool. If the collection
        // answers null, the light is not cached and SetupObjectShadows answers false for it.
        record.shadow.shadowMap = mask;
        record.shadow.screenMask = mask != nullptr;
    }
    // A light cached already keeps its first record; the cache hands this map back to the pool then.
    if (record.shadow.shadowMap != nullptr)
        loop.camera.GetLightShadowCache().Insert(light.lightData->m_OwnerInstanceID, record.shadow);
}

/// The light's shadows from the camera's cache, else its job; false when it has neither.
bool FindOrPrepare(RenderLoop& loop, ForwardShadowedLight& record)
{
    if (const CachedLightShadow* found =
            loop.camera.GetLightShadowCache().Find(record.light->lightData->m_OwnerInstanceID))
    {
        // A hit leaves shadowJob null, which makes RenderShadows skip the drawing and EndShadows
        // skip the release.
        record.shadow = *found;
        record.cached = true;
        return true;
    }
    return PrepareJob(loop, record);
}

void RenderShadows(RenderLoop& loop, ShaderPassContext& context)
{
    ForwardShadowRun& run = *loop.forwardShadows;
    Vector4f fade;
    // Has to come before any light is rendered, because ShadowData takes the run's fade distance
    // and radius from here.
    GetShadowFadeCenterAndType(loop.camera, fade, run.fadeDistance, run.fadeRadius);
    int index = -1;
    if (FindBuiltinVector("quarn_ShadowFadeCenterAndType", &index))
        GetGfxDevice().GetBuiltinParamValues().vectors[index] = fade;
    // Clearing hasMain hides the main record from FindForwardShadowedLight, so objects lit by this
    // light draw without its shadow.
    if (run.hasMain && !FindOrPrepare(loop, run.main))
        run.hasMain = false;
    bool any = run.hasMain;
    // The call stands left of the || so that it runs for every record; the other way round, the
    // first success would leave the remaining lights without a cache lookup or a job.
    for (ForwardShadowedLight& record : run.additional)
        any = FindOrPrepare(loop, record) || any;
    if (run.hasMain && run.main.shadowJob != nullptr)
        RenderLightShadows(loop, run, run.main, context);
    for (ForwardShadowedLight& record : run.additional)
        if (record.shadowJob != nullptr)
            RenderLightShadows(loop, run, record, context);
    // Also true when every light came from the cache and nothing was drawn. The keywords are
    // cleared because SetupObjectShadows sets them again for each object that needs them.
    if (any)
    {
        loop.camera.PrepareRenderPass(context, 2);
        ClearShadowKeywords(context.keywords);
    }
}

// Accepts a loop without a run. This is only a coarse test: whether the object's own light has a
// map is settled in SetupObjectShadows.
bool ReceivesShadows(const RenderLoop& loop, const RenderObjectData& object)
{
    const ForwardShadowRun* run = loop.forwardShadows;
    return run != nullptr && (run->hasMain || !run->additional.empty()) && Receives(loop, object);
}

bool SetupObjectShadows(RenderLoop& loop, const RenderObjectData&, uint32_t offset, int32_t addLight,
                        ShaderPassContext& context)
{
    const ForwardShadowRun& run = *loop.forwardShadows;
    const ForwardLightBlock& block = GetForwardLightBlock(loop.lightBlocks, offset);
    const ActiveLight* light = nullptr;
    // A negative index stands for the main light. An index past the additional lights leaves the
    // pointer null, which CastsShadows turns into a false answer.
    if (addLight < 0)
        light = block.mainLight;
    else if (addLight < block.addLightCount)
        light = block.GetLights()[addLight];
    if (!CastsShadows(light))
        return false;
    const ForwardShadowedLight* record = FindForwardShadowedLight(run, light);
    // Up to here nothing has been written to the context, so after a false answer the keywords of
    // an earlier object remain until they are cleared.
    if (record == nullptr || record->shadow.shadowMap == nullptr)
        return false;
    const CachedLightShadow& shadow = record->shadow;
    SetShadowReceiverConstants(context, shadow.receiverMatrices[0], *shadow.shadowMap, light->type, light->position,
                               light->range, ShadowData(run, loop, *light));
    SetShadowKeywords(context.keywords, light->type, light->lightData->m_Shadows.m_Type, shadow.screenMask,
                      SoftShadowsEnabled());
    // Only directional lights use splits; for other types the first matrix, passed above, is
    // enough.
    if (light->type == kLightDirectional)
        SetShadowReceiverParams(shadow.receiverMatrices, shadow.splitCount, shadow.splitDistances, shadow.splitSpheres,
                                context.keywords);
    return true;
}

void ClearKeywords(ShaderPassContext& context)
{
    ClearShadowKeywords(context.keywords);
}

void EndShadows(RenderLoop& loop)
{
    ForwardShadowRun* run = loop.forwardShadows;
    if (run == nullptr)
        return;
    // The jobs are released before the run goes back, since Take overwrites the main record and
    // empties the list without releasing anything.
    if (run->main.shadowJob != nullptr)
        run->main.shadowJob->Release();
    for (ForwardShadowedLight& record : run->additional)
        if (record.shadowJob != nullptr)
            record.shadowJob->Release();
    // Give may delete the run, so it is not touched afterwards and the loop's pointer is cleared
    // at once. A second call then finds null and returns.
    tKeptShadowRuns.Give(run);
    loop.forwardShadows = nullptr;
}
} // namespace

void FreeKeptForwardShadowRuns()
{
    // Reaches the calling thread's pool only. A run in use is not in the pool, so it stays valid
    // and comes back through EndShadows.
    tKeptShadowRuns.FreeAll();
}

// The main record counts only while hasMain is set. The answer points into the run and must not be
// kept past EndShadows.
const ForwardShadowedLight* FindForwardShadowedLight(const ForwardShadowRun& run, const ActiveLight* light)
{
    if (run.hasMain && run.main.light == light)
        return &run.main;
    for (const ForwardShadowedLight& record : run.additional)
        if (record.light == light)
            return &record;
    return nullptr;
}

void AddForwardShadowHooks(ForwardLightingHooks& hooks)
{
    // Sets the shadow hooks alone and leaves the light hooks as the caller filled them.
    hooks.beginShadows = &BeginShadows;
    hooks.addShadowReceiver = &AddShadowReceiver;
    hooks.renderShadows = &RenderShadows;
    hooks.receivesShadows = &ReceivesShadows;
    hooks.setupObjectShadows = &SetupObjectShadows;
    hooks.clearShadowKeywords = &ClearKeywords;
    hooks.endShadows = &EndShadows;
}
