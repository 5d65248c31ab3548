#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"

RenderLoop* CreateRenderLoop(Camera& camera)
{
    return new RenderLoop(camera);
}

void DestroyRenderLoop(RenderLoop* loop)
{
    if (loop != nullptr)
        ReleaseBuiltinTextures(*loop);
    delete loop;
}

void BuildRenderObjectLists(RenderLoop& loop, CullResults& results)
{
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();
    const Matrix4x4f& view = loop.worldToCamera;
    for (const VisibleRenderer& visible : results.visibleRenderers)
    {
        BaseRenderer* renderer = visible.renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f& c = visible.worldBounds.m_Center;
        const float viewZ = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        float sortDistance = loop.sortByViewDepth ? viewZ : -SqrMagnitude(loop.cameraPosition - c);
        sortDistance -= renderer->GetSortOffset();
        const int count = renderer->GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
        {
            Quarn::Material* material = PPtr<Quarn::Material>(renderer->GetMaterialID(slot));
            if (material == nullptr)
                material = GetFallbackMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr)
                continue;
            RenderObjectData object;
            object.material = material;
            const int32_t custom = material->GetCustomRenderQueue();
            object.queue = int16_t(custom >= 0 ? custom : shader->GetRenderQueue());
            object.subsetIndex = uint16_t(renderer->GetSubsetIndex(slot));
            object.subShaderIndex = uint16_t(0x7FFF | ((visible.transformType & 4u) != 0 ? 0x8000 : 0));
            object.materialIndex = uint16_t(slot);
            object.lightmapIndices = uint32_t(renderer->GetLightmapIndex()) |
                                     uint32_t(renderer->GetDynamicLightmapIndex()) << 16;
            object.staticBatchIndex = renderer->GetStaticBatchIndex();
            object.sortDistance = sortDistance;
            object.viewDepth = -viewZ;
            object.node = &visible;
            object.shader = shader;
            object.sortingKey = renderer->GetSortingKey();
            (object.queue > kOpaqueQueueLimit ? loop.transparentObjects : loop.opaqueObjects).push_back(object);
        }
    }
}

void RenderScene(RenderLoop& loop, int renderPath, CullResults& results)
{
    Camera& camera = loop.camera;
    loop.cullResults = &results;
    GfxDevice& device = GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    loop.worldToCamera = camera.GetWorldToCameraMatrix();
    loop.cameraPosition = camera.GetPosition();
    loop.renderRect = camera.GetPixelRect();
    const int32_t sortMode = camera.GetTransparencySortMode();
    loop.sortByViewDepth = sortMode == 2 ? true : sortMode == 1 ? false : camera.GetOrthographic();
    for (RenderTexture*& texture : loop.builtinTextures)
        texture = nullptr;
    BuildRenderObjectLists(loop, results);
    if (GetCachedActiveColorSpace() == 1)
        device.SetSRGBWrite(true);

    loop.queueRangeStart = 0;
    loop.queueRangeEnd = kOpaqueQueueLimit + 1;
    RenderForwardObjects(loop, loop.opaqueObjects, true, renderPath, true);
    // The skybox draws for clear flags 1 only, from the render settings' material, which this system has not.
    RenderImageEffects(loop, camera.GetTargetTexture(), true);
    loop.queueRangeStart = kOpaqueQueueLimit + 1;
    loop.queueRangeEnd = kQueueRangeEnd;
    RenderForwardObjects(loop, loop.transparentObjects, false, renderPath, false);

    loop.cullResults = nullptr;
    device.SetWireframe(wireframe);
}

void SetBuiltinTexture(RenderLoop& loop, int index, RenderTexture* texture)
{
    if (index >= 0 && index < RenderLoop::kBuiltinTextureCount)
        loop.builtinTextures[index] = texture;
}

RenderTexture* GetBuiltinTexture(const RenderLoop& loop, int index)
{
    if (index == 1)
        return RenderTexture::GetActive();
    return index >= 0 && index < RenderLoop::kBuiltinTextureCount ? loop.builtinTextures[index] : nullptr;
}

void ReleaseBuiltinTextures(RenderLoop& loop)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (RenderTexture*& texture : loop.builtinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->Release(texture);
        texture = nullptr;
    }
}
