/*
 * Connects the lighting library to the layers below it by installing tables of function pointers
 * for materials, skybox, flares, culling and forward lights. StartLighting creates the renderer
 * scene and installs them, and StopLighting takes them out again before the scene goes. Both are
 * registered as a runtime static at the end. During a forward loop, the lightmap set-up fills a
 * shared copy of the scene's bindings, which the per-object set-up then reads.
 */
#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Lighting/Culling/CullScene.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Forward/ForwardLoopLights.h"
#include "Runtime/Lighting/Forward/ForwardShadows.h"
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"
#include "Runtime/Lighting/Skybox/SkyboxRendering.h"
#include "Runtime/Camera/Rendering/CameraFlareHook.h"
#include "Runtime/Camera/Rendering/CameraSkyboxHooks.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Lighting/Halos/HaloManager.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace
{
// On success the caller holds the acquired shared data and has to hand it back through
// ReleaseNodeMaterial. On failure both outputs are left untouched. A negative tag skips the lookup
// and gives -1.
bool ResolveNodeMaterial(InstanceID id, int32_t tag, ThreadSharedObject*& sharedData, int32_t& tagValue)
{
    Quarn::Material* material = PPtr<Quarn::Material>(id);
    if (material == nullptr)
        return false;
    sharedData = material->AcquireSharedMaterialData();
    tagValue = tag >= 0 ? material->GetTag(tag) : -1;
    return true;
}

InstanceID NodeFallbackMaterial()
{
    const Quarn::Material* material = GetFallbackMaterial();
    return material != nullptr ? material->GetInstanceID() : kInstanceIDNone;
}

void ReleaseNodeMaterial(ThreadSharedObject* sharedData)
{
    sharedData->Release(kMemMaterial);
}

// A colour fills all four components; a float goes into x with the rest zero. A missing material
// or property returns false and leaves `value` as it was.
bool GetAnimatedMaterialValue(InstanceID id, int32_t propertyName, bool isColor, Vector4f& value)
{
    Quarn::Material* material = PPtr<Quarn::Material>(id);
    FastPropertyName name;
    name.index = propertyName;
    if (material == nullptr || !material->HasProperty(name))
        return false;
    if (isColor)
    {
        const ColorRGBA color = material->GetColor(name);
        value = Vector4f{color.r, color.g, color.b, color.a};
    }
    else
        value = Vector4f{material->GetFloat(name), 0, 0, 0};
    return true;
}

/// The scene's lightmap bindings of the current forward loop.
LightmapBindings gLoopLightmaps;

void SetupLoopLightmapGlobals(ShaderPassContext& context)
{
    // Reset first, because without a source the call below leaves its argument alone, and the
    // previous loop's array pointers would stay in use.
    gLoopLightmaps = LightmapBindings{};
    GetCurrentLightmapBindings(gLoopLightmaps);
    SetLightmapDecodeValues(gLoopLightmaps, context.properties);
}

void SetupLoopObjectLightmaps(uint32_t lightmapIndices, ShaderPassContext& context)
{
    // Reads what SetupLoopLightmapGlobals stored, so that must have run earlier in the loop.
    // Keywords go into the pass context, textures into the device's built-in values.
    SetupRendererLightmaps(gLoopLightmaps, lightmapIndices, context.keywords, GetGfxDevice().GetBuiltinParamValues());
}

void SetupLoopAmbientAndFog(ShaderPassContext&)
{
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplyAmbientAndFog();
}

// The setters are given the addresses of these tables, so they live at namespace scope rather than
// inside StartLighting.
const RendererMaterialValueHooks kMaterialValueHooks{&GetAnimatedMaterialValue};
const CameraSkyboxHooks kSkyboxHooks{&GetSceneSkyboxMaterial, &RenderSkybox};
const RenderNodeMaterialHooks kNodeMaterialHooks{&ResolveNodeMaterial, &NodeFallbackMaterial, &ReleaseNodeMaterial};

/// The forward loop's lit set-ups with the scene's lightmaps bound.
const ForwardLightingHooks& LoopLightingHooks()
{
    // Built once, on the first call, as a copy of the lit hooks with three entries replaced. Being
    // static, it keeps the address that SetForwardLightingHooks receives.
    static const ForwardLightingHooks hooks = [] {
        ForwardLightingHooks lit = GetLitForwardLightingHooks();
        lit.setupLightmapGlobals = &SetupLoopLightmapGlobals;
        lit.setupAmbientAndFog = &SetupLoopAmbientAndFog;
        lit.setupObjectLightmaps = &SetupLoopObjectLightmaps;
        return lit;
    }();
    return hooks;
}
} // namespace

void StartLighting()
{
    CreateRendererScene();
    InstallSceneCullingHooks();
    SetForwardLightingHooks(&LoopLightingHooks());
    SetRenderNodeMaterialHooks(&kNodeMaterialHooks);
    SetRendererMaterialValueHooks(&kMaterialValueHooks);
    SetCameraSkyboxHooks(&kSkyboxHooks);
    SetCameraFlareHook(&RenderCameraFlares);
    CreateHaloManager();
    // Lets the skybox meshes go when the device's resources are invalidated. StopLighting
    // unregisters with the same function address.
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Register(&ReleaseSkyboxMeshes);
}

void StopLighting()
{
    // Unregistered before the release, so a later invalidation cannot call back into stopped
    // lighting.
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Unregister(&ReleaseSkyboxMeshes);
    ReleaseSkyboxMeshes();
    DestroyHaloManager();
    // Cleared before the flare manager is destroyed, so cameras no longer reach RenderCameraFlares
    // through it.
    SetCameraFlareHook(nullptr);
    FlareManager::Destroy();
    SetCameraSkyboxHooks(nullptr);
    SetRendererMaterialValueHooks(nullptr);
    SetRenderNodeMaterialHooks(nullptr);
    SetForwardLightingHooks(nullptr);
    SetSceneCullingHooks(nullptr);
    // Comes after the hooks are cleared, so the layers below cannot call through them into a
    // destroyed scene. The kept shadow runs and job headers go last, when no new forward run can
    // reach the lit hooks.
    DestroyRendererScene();
    FreeKeptForwardShadowRuns();
    FreeKeptShadowMapJobHeaders();
}

void LightingFrameStart()
{
    // The scene is null before StartLighting and after StopLighting, and the frame passes then do
    // nothing.
    if (RendererScene* scene = GetRendererScene())
        scene->EndFrameVisibility();
}

void LightingFrameEnd()
{
    if (RendererScene* scene = GetRendererScene())
        scene->ClearIntermediates();
}

namespace
{
void CreateLightingStatic(void*)
{
    StartLighting();
}
void DestroyLightingStatic(void*)
{
    StopLighting();
}
// The comma expression turns the registration into a value, so initialising this constant performs
// the call during static initialisation. The variable itself is not read, hence maybe_unused.
[[maybe_unused]] const bool gLightingRegistered =
    (RegisterRuntimeStatic(&CreateLightingStatic, &DestroyLightingStatic, 0, nullptr), true);
} // namespace
