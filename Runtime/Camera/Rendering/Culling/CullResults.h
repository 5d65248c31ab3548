// CullResults: one camera's culling result: its parameters, the visible lists of every renderer list, one
// record per visible renderer, the renderers that asked for a cull callback, the visible renderers of each
// renderer type that has listeners, the active lights with the shadowed lights' records and the shadow cull
// data, and the job fences of the work still attached to it.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/ActiveLights.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"

class BaseRenderer;
class Camera;
struct ShadowCullData;

/// A visible renderer: a copy of its cached transform block, the renderer, its LOD fade and whether its light
/// list holds a light from just outside the view.
struct VisibleRenderer
{
    Matrix4x4f worldMatrix;
    AABB worldBounds;
    uint32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    bool litByOutsideLights = false;
};

/// A light touching a visible renderer: its active-light index and its importance for that renderer.
struct RendererLightPair
{
    int32_t lightIndex = 0;
    float importance = 0.0f;
};

struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    /// Waits for every job still attached to the results.
    void SyncJobs();

    SceneCullingParameters parameters;
    SceneCullingOutput output;
    dynamic_array<VisibleRenderer> visibleRenderers{kMemTempJobAlloc};
    dynamic_array<BaseRenderer*> cullCallbackRenderers{kMemTempJobAlloc};
    dynamic_array<BaseRenderer*> renderersByType[11];
    JobFence dependencyFence;
    JobFence sceneCullingFence;
    JobFence sortingFence;
    JobFence lightRankingFence;
    ActiveLights activeLights;
    /// The lights of each visible renderer, most important first: renderer k owns the pairs
    /// [rendererLightOffsets[k], rendererLightOffsets[k + 1]); both empty when no list was made.
    dynamic_array<RendererLightPair> rendererLightPairs{kMemTempJobAlloc};
    dynamic_array<int32_t> rendererLightOffsets{kMemTempJobAlloc};
    /// One record per shadowed light (each made with kMemTempAlloc), in the order light culling added them.
    dynamic_array<ShadowedLight*> shadowedLights{kMemTempAlloc};
    /// The camera's shadow values of this cull (kMemTempAlloc), or null.
    ShadowCullData* shadowCullData = nullptr;
    /// The work kept with the shadow cull data.
    JobFence shadowCullFence;
    /// Set once a cull completed; a render of invalid results draws nothing.
    bool isValid = false;
    const void* replacementShader = nullptr;
    int32_t replacementTag = -1;
};

/// What camera culling calls of the renderer scene and the scene culling, installed from above (the lighting
/// library). Without them a cull finds nothing visible.
struct SceneCullingHooks
{
    /// Works off the renderer updates, refreshes dirty bounds and fills the scene's renderer lists.
    void (*prepareScene)(SceneCullingParameters& parameters) = nullptr;
    /// Culls the lists into the results and runs the after-cull callbacks.
    void (*cullScene)(SceneCullingParameters& parameters, Camera& camera, CullResults& results) = nullptr;
};
void SetSceneCullingHooks(const SceneCullingHooks* hooks);
const SceneCullingHooks& GetSceneCullingHooks();
