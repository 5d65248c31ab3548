#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Lighting/Culling/CullScene.h"
#include "Runtime/Lighting/Forward/ForwardLights.h"
#include "Runtime/Lighting/Scene/RendererScene.h"
#include "Runtime/Shaders/Assets/Material.h"

namespace
{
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

const RenderNodeMaterialHooks kNodeMaterialHooks{&ResolveNodeMaterial, &NodeFallbackMaterial, &ReleaseNodeMaterial};
const ForwardLightingHooks kForwardLightingHooks{&SetupForwardBaseLights, &SetupForwardVertexLights};
} // namespace

void StartLighting()
{
    CreateRendererScene();
    InstallSceneCullingHooks();
    SetForwardLightingHooks(&kForwardLightingHooks);
    SetRenderNodeMaterialHooks(&kNodeMaterialHooks);
}

void StopLighting()
{
    SetRenderNodeMaterialHooks(nullptr);
    SetForwardLightingHooks(nullptr);
    SetSceneCullingHooks(nullptr);
    DestroyRendererScene();
}

void LightingFrameStart()
{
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
[[maybe_unused]] const bool gLightingRegistered =
    (RegisterRuntimeStatic(&CreateLightingStatic, &DestroyLightingStatic, 0, nullptr), true);
} // namespace
