/*
 * Draws a camera's scene from its culling results. RenderScene copies the camera's state into the
 * loop, has BuildRenderObjectLists sort each material slot into the opaque or transparent list,
 * then runs the forward loop over the opaque list, draws the skybox, runs the opaque image effects
 * and finishes with the transparent list. The list records point into the culling results, so
 * those must stay alive and unchanged while the lists are in use. Textures in the built-in slots
 * go back to the temporary pool through ReleaseBuiltinTextures, which also runs when the loop is
 * destroyed.
 */
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"

#include "Runtime/Camera/Renderers/BaseRenderer.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/RuntimeShader.h"
#include "Runtime/Shaders/Rendering/SubShader.h"

// The caller owns the result and should end it with DestroyRenderLoop, since a plain delete would
// not return the built-in textures to the pool.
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

bool ReplacementSubShader(const Shader& replacement, int32_t tag, const Quarn::Material& material, int& subShader)
{
    const Lumenkit::RuntimeShader* runtime = replacement.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    if (tag == -1)
    {
        subShader = 0;
        return true;
    }
    // The material's own tag value wins; its shader's value is asked for only when the material
    // has none.
    int32_t value = material.GetTag(tag);
    if (value == -1)
    {
        const Shader* own = material.GetShader();
        if (own != nullptr && own->GetRuntimeShader() != nullptr)
            value = own->GetRuntimeShader()->GetTag(tag, true);
    }
    if (value == -1)
        return false;
    // On failure this may leave a negative index in subShader, so callers must test the result
    // before using it.
    subShader = replacement.FindSubShaderWithTagValue(tag, value);
    return subShader >= 0;
}

int FindReplacementSubShader(const Shader& shader, const Shader* replacement, int32_t tag, int32_t tagValue)
{
    if (replacement == nullptr || tag < 0)
        return replacement != nullptr ? 0 : shader.GetActiveSubShaderIndex();
    // A negative tagValue means the caller has not looked it up; a shader that lacks the tag as
    // well ends in -1.
    if (tagValue < 0)
    {
        const Lumenkit::RuntimeShader* own = shader.GetRuntimeShader();
        tagValue = own != nullptr ? own->GetTag(tag, true) : -1;
        if (tagValue < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTagValue(tag, tagValue);
}

// Reads worldToCamera, cameraPosition and sortByViewDepth from the loop, so these must be set for
// the current camera beforehand.
void BuildRenderObjectLists(RenderLoop& loop, CullResults& results)
{
    loop.opaqueObjects.clear();
    loop.transparentObjects.clear();
    const Matrix4x4f& view = loop.worldToCamera;
    // A replacement shader draws every slot: with a tag, with its sub-shader whose value of the tag is the
    // material's; without one, with its first sub-shader.
    Shader* replacement = static_cast<Shader*>(const_cast<void*>(results.replacementShader));
    // A replacement without a runtime shader counts as none, and objects then draw with their own
    // shaders.
    if (replacement != nullptr && replacement->GetRuntimeShader() == nullptr)
        replacement = nullptr;
    loop.hasReplacementShader = replacement != nullptr;
    for (const VisibleRenderer& visible : results.visibleRenderers)
    {
        BaseRenderer* renderer = visible.renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f& c = visible.worldBounds.m_Center;
        // Only the view-space z is needed, so just the third row of the matrix is applied to the
        // bounds' centre.
        const float viewZ = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        // Both keys are larger for nearer objects: a view z of -10 gives -10, while a centre 5
        // units away gives -25 by squared distance. The renderer's offset is then subtracted, so
        // an offset of 2 turns -10 into -12.
        float sortDistance = loop.sortByViewDepth ? viewZ : -SqrMagnitude(loop.cameraPosition - c);
        sortDistance -= renderer->GetSortOffset();
        const int count = renderer->GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
        {
            Quarn::Material* material = PPtr<Quarn::Material>(renderer->GetMaterialID(slot));
            // An empty slot draws with the fallback material, and is skipped only if that is
            // missing too.
            if (material == nullptr)
                material = GetFallbackMaterial();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            int subShader = 0x7FFF;
            int32_t queue = 0;
            if (replacement != nullptr)
            {
                if (!ReplacementSubShader(*replacement, results.replacementTag, *material, subShader))
                    continue;
                shader = replacement;
                // The chosen sub-shader's queue takes precedence; a negative one defers to the
                // replacement shader's queue.
                const int32_t own = replacement->GetRuntimeShader()->GetSubShader(subShader).renderQueue;
                queue = own >= 0 ? own : replacement->GetRenderQueue();
            }
            else if (shader == nullptr)
                continue;
            else
                queue = shader->GetRenderQueue();
            RenderObjectData object;
            object.material = material;
            const int32_t custom = material->GetCustomRenderQueue();
            // A custom queue of 0 or more overrides the shader's. The result also picks the list:
            // 2500 is still opaque, 2501 is transparent.
            object.queue = int16_t(custom >= 0 ? custom : queue);
            object.subsetIndex = uint16_t(renderer->GetSubsetIndex(slot));
            // Packs the node's flag above the sub-shader index: sub-shader 2 with the flag set
            // becomes 0x8002.
            object.subShaderIndex = uint16_t(subShader | ((visible.transformType & 4u) != 0 ? 0x8000 : 0));
            object.materialIndex = uint16_t(slot);
            // The low half holds the lightmap index and the high half the dynamic one: 3 and 1
            // give 0x00010003. The lightmap index must fit in 16 bits or it would spill into the
            // upper half.
            object.lightmapIndices = uint32_t(renderer->GetLightmapIndex()) |
                                     uint32_t(renderer->GetDynamicLightmapIndex()) << 16;
            object.staticBatchIndex = renderer->GetStaticBatchIndex();
            object.sortDistance = sortDistance;
            object.viewDepth = -viewZ;
            // Points at the element inside visibleRenderers, so that array must not reallocate
            // while the lists are read.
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
    loop.renderRect = camera.GetTargetRect();
    const int32_t sortMode = camera.GetTransparencySortMode();
    // Mode 2 forces view depth and mode 1 forces distance; any other value follows the projection,
    // with orthographic cameras using depth.
    loop.sortByViewDepth = sortMode == 2 ? true : sortMode == 1 ? false : camera.GetOrthographic();
    for (RenderTexture*& texture : loop.builtinTextures)
        texture = nullptr;
    // Must follow the camera fields above, which the sort keys are computed from.
    BuildRenderObjectLists(loop, results);
    if (GetCachedActiveColorSpace() == 1)
        device.SetSRGBWrite(true);

    // The opaque range ends at 2501, exactly where the transparent range begins, so the two runs
    // leave no gap between them.
    loop.queueRangeStart = 0;
    loop.queueRangeEnd = kOpaqueQueueLimit + 1;
    RenderForwardObjects(loop, loop.opaqueObjects, true, renderPath, true, false);
    // Comes after the opaque objects and before the transparent ones, which are thus drawn over
    // the sky.
    camera.RenderSkybox();
    RenderImageEffects(loop, camera.GetTargetTexture(), true);
    loop.queueRangeStart = kOpaqueQueueLimit + 1;
    loop.queueRangeEnd = kQueueRangeEnd;
    RenderForwardObjects(loop, loop.transparentObjects, false, renderPath, false, false);

    // The object lists still hold pointers into the results after this, so they must be rebuilt
    // before their next use.
    loop.cullResults = nullptr;
    device.SetWireframe(wireframe);
}

void SetBuiltinTexture(RenderLoop& loop, int index, RenderTexture* texture)
{
    // An index outside 0 to 14 is ignored. A texture already in the slot is overwritten, not
    // released.
    if (index >= 0 && index < RenderLoop::kBuiltinTextureCount)
        loop.builtinTextures[index] = texture;
}

RenderTexture* GetBuiltinTexture(const RenderLoop& loop, int index)
{
    // Answered before the slot lookup, so whatever is stored in slot 1 is never returned.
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
        // Slots are emptied even without a pool, and a second call finds nothing to release twice.
        texture = nullptr;
    }
}
