// The canvas frame: the registry's steps of the player loop (rect transforms, camera placement, the scripts'
// will-render notice and the batch builds, the one-frame renderers the cameras draw, the overlay pass of each
// display), and each canvas's part in them.
#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceStates.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/ScreenRect.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"
#include "Runtime/UI/Canvas/Canvas.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"

namespace Quarn::UI
{
namespace
{
WillRenderCanvasesCall gWillRenderCanvases = nullptr;

/// The global depth-test mode the UI shaders read: always over the screen, less-equal in the scene.
void SetUIZTestMode(float mode)
{
    static FastPropertyName name;
    if (!name.IsValid())
        name.Init("quarn_GUIZTestMode");
    if (ShaderPassContext* context = GetGlobalPassContext())
        context->properties.SetFloat(name, mode, false);
}

} // namespace

void SetWillRenderCanvasesCall(WillRenderCanvasesCall call) { gWillRenderCanvases = call; }

void Canvas::PlaceCameraCanvas()
{
    if (auto* rect = dynamic_cast<RectTransform*>(GetGameObject().FindTransform()))
        if (const uint32_t mask = PlaceInFrontOfCamera(*rect))
            rect->SendTransformChanged(mask);
}

void Canvas::UpdateBatches(bool forceRect)
{
    if (forceRect || m_RectUpdateNeeded)
    {
        UpdateRootRectTransform(true);
        m_RectUpdateNeeded = false;
        forceRect = true;
    }
    const float alpha = GetAlpha();
    RebuildInstructionList();
    if (CanvasRegistry* registry = GetCanvasRegistry())
    {
        m_Batches.Wait();
        registry->ApplyDirtyRenderers(this);
    }
    if (m_Instructions.NeedsRebatch())
    {
        const dynamic_array<CanvasInstruction>& instructions = m_Instructions.GetInstructions();
        m_Batches.Build(alpha > 0.0f ? int32_t(instructions.size()) : 0, instructions.data(),
                        m_Instructions.GetVertexTotal(), m_Instructions.GetIndexTotal(), GetRenderMode() != kWorldMode,
                        alpha);
        m_Instructions.ClearRebatch();
    }
    for (Canvas* child : m_ChildCanvases)
        child->UpdateBatches(forceRect);
}

Matrix4x4f Canvas::GetOverlayMatrix() const
{
    const ScreenManager& screen = GetScreenManager();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, float(screen.GetWidth()), 0.0f, float(screen.GetHeight()), -1000.0f, 1000.0f);
    Matrix4x4f toWorld;
    toWorld.SetIdentity();
    if (auto* transform = static_cast<Transform*>(GetTopLevelCanvas().GetGameObject().FindTransform()))
        toWorld = transform->GetLocalToWorldMatrix();
    Matrix4x4f result;
    MultiplyMatrices4x4(ortho, toWorld, result);
    return result;
}

void Canvas::DrawMaterialGroup(const CanvasMaterialGroup& group)
{
    Material* material = PPtr<Material>(group.material);
    if (material == nullptr || m_Batches.GetVertexBuffer() == nullptr || m_Batches.GetIndexBuffer() == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream{m_Batches.GetVertexBuffer(), CanvasBatchSet::kStride};
    // The UI shaders take their stencil test from the material (the masks' levels): a canvas's passes apply
    // it, and the draws after the group find stencilling off again.
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        ShaderPassContext* context = GetGlobalPassContext();
        if (context == nullptr)
            break;
        const bool appliedStencil = context->applyPassStencil;
        context->applyPassStencil = true;
        const VertexChannelMap* channels = material->SetPass(pass, *context, 0);
        context->applyPassStencil = appliedStencil;
        if (channels == nullptr)
            continue;
        for (int32_t b = group.firstBatch; b < group.firstBatch + group.batchCount; ++b)
        {
            const CanvasBatch& batch = m_Batches.GetBatches()[b];
            device.SetShaderPropertiesCopied(*batch.properties);
            device.DrawFromBuffers(m_Batches.GetIndexBuffer(), &stream, 1, &batch.range, 1,
                                   m_Batches.GetVertexDeclaration(), *channels);
        }
    }
    device.SetStencilState(device.CreateStencilState(GfxStencilState{}), 0);
}

void Canvas::Draw()
{
    m_Batches.Wait();
    const dynamic_array<CanvasMaterialGroup>& groups = m_Batches.GetMaterialGroups();
    if (groups.empty())
    {
        for (Canvas* child : m_ChildCanvases)
            child->Draw();
        return;
    }
    size_t next = 0;
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const CanvasMaterialGroup& group : groups)
    {
        if (group.nested)
        {
            if (next < m_ChildCanvases.size())
                m_ChildCanvases[next++]->Draw();
            continue;
        }
        device.SetProjectionMatrix(GetOverlayMatrix());
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        DrawMaterialGroup(group);
    }
}

void Canvas::EmitIntermediateRenderers(Camera* camera, uint16_t& counter, bool force)
{
    m_Batches.Wait();
    if (camera != nullptr && !force && !camera->GetIsActiveAndEnabled())
        return;
    const int32_t layer = int32_t(GetGameObject().GetLayer());
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (auto* transform = static_cast<Transform*>(GetTopLevelCanvas().GetGameObject().FindTransform()))
        matrix = transform->GetLocalToWorldMatrix();
    const Canvas& root = GetSortingRoot();
    const uint32_t sortingKey = ((uint32_t(uint16_t(root.GetSortingLayerValue())) << 16) ^ 0x80000000u) |
                                (uint32_t(int32_t(root.GetSortingOrder()) + 0x8000) & 0xFFFFu);
    size_t next = 0;
    for (const CanvasMaterialGroup& group : m_Batches.GetMaterialGroups())
    {
        if (group.nested)
        {
            if (next < m_ChildCanvases.size())
                m_ChildCanvases[next++]->EmitIntermediateRenderers(camera, counter, force);
            continue;
        }
        ++counter;
        const BoundsMinMax& bounds = m_Batches.GetBounds();
        if (!(bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y && bounds.m_Min.z <= bounds.m_Max.z))
            continue;
        const Vector3f centre{(bounds.m_Min.x + bounds.m_Max.x) * 0.5f, (bounds.m_Min.y + bounds.m_Max.y) * 0.5f,
                              (bounds.m_Min.z + bounds.m_Max.z) * 0.5f};
        const Vector3f extent{(bounds.m_Max.x - bounds.m_Min.x) * 0.5f, (bounds.m_Max.y - bounds.m_Min.y) * 0.5f,
                              (bounds.m_Max.z - bounds.m_Min.z) * 0.5f};
        CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
            m_Batches.GetVertexBuffer(), m_Batches.GetVertexDeclaration(), CanvasBatchSet::kStride,
            m_Batches.GetIndexBuffer(), matrix, int32_t(counter), AABB{centre, extent}, group.material, layer, 0,
            false, camera != nullptr ? &camera->GetIntermediateRenderers() : nullptr);
        if (renderer == nullptr)
            continue;
        renderer->SetSortingKey(sortingKey);
        for (int32_t b = group.firstBatch; b < group.firstBatch + group.batchCount; ++b)
            renderer->AddDrawCall(m_Batches.GetBatches()[b].range, m_Batches.GetBatches()[b].properties);
    }
}

void CanvasRegistry::UpdateRootRectTransforms()
{
    for (Canvas* canvas : m_Canvases)
        canvas->UpdateRootRectTransform(false);
}

void CanvasRegistry::PlaceCameraCanvases()
{
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == kCameraMode)
            canvas->PlaceCameraCanvas();
}

void CanvasRegistry::UpdateCanvases()
{
    if (gWillRenderCanvases != nullptr)
        gWillRenderCanvases();
    // The scripts may have added or removed canvases: walk a copy.
    const std::vector<Canvas*> canvases = m_Canvases;
    for (Canvas* canvas : canvases)
        canvas->UpdateBatches(false);
}

void CanvasRegistry::EmitWorldCanvases()
{
    SetUIZTestMode(4.0f);
    uint16_t counter = 0;
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == kWorldMode)
            canvas->EmitIntermediateRenderers(nullptr, counter, false);
}

void CanvasRegistry::EmitCameraCanvases()
{
    SetUIZTestMode(4.0f);
    uint16_t counter = 0;
    for (Canvas* canvas : m_Canvases)
        if (canvas->GetRenderMode() == kCameraMode)
            if (Camera* camera = canvas->GetWorldCamera())
                canvas->EmitIntermediateRenderers(camera, counter, false);
}

void CanvasRegistry::EmitForCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    SetUIZTestMode(4.0f);
    uint16_t counter = 0;
    for (Canvas* canvas : m_Canvases)
    {
        const int32_t mode = canvas->GetRenderMode();
        if (mode == kWorldMode || (mode == kCameraMode && canvas->GetWorldCamera() == camera))
            canvas->EmitIntermediateRenderers(camera, counter, true);
    }
}

void CanvasRegistry::DrawOverlay(int displayIndex)
{
    const auto drawnHere = [displayIndex](const Canvas* canvas) {
        return canvas->GetTargetDisplay() == displayIndex && canvas->GetRenderMode() == kOverlayMode;
    };
    if (std::none_of(m_Canvases.begin(), m_Canvases.end(), drawnHere))
        return;
    const ScreenManager& screen = GetScreenManager();
    const float w = float(screen.GetWidth()), h = float(screen.GetHeight());
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = FlipScreenRectForDevice(device, RoundRectToInt(Rectf{0.0f, 0.0f, w, h}));
    device.SetViewport(viewport);
    int index = -1;
    if (FindBuiltinVector("_ScreenParams", &index) && index >= 0)
    {
        const float vw = float(viewport.width), vh = float(viewport.height);
        device.GetBuiltinParamValues().vectors[index] =
            Vector4f{vw, vh, 1.0f + (vw != 0.0f ? 1.0f / vw : 0.0f), 1.0f + (vh != 0.0f ? 1.0f / vh : 0.0f)};
    }
    SetUIZTestMode(8.0f);
    for (Canvas* canvas : m_Canvases)
        if (drawnHere(canvas))
            canvas->Draw();
}

namespace
{
void UpdateCanvasRectTransformsHook()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->UpdateRootRectTransforms();
}
void PlaceCameraCanvasesHook()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->PlaceCameraCanvases();
}
void UpdateCanvasesHook()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->UpdateCanvases();
}
void EmitWorldCanvasesHook()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->EmitWorldCanvases();
}
void EmitCameraCanvasesHook()
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->EmitCameraCanvases();
}
void DrawOverlayHook(int displayIndex)
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->DrawOverlay(displayIndex);
}
void EmitForCameraHook(Camera* camera)
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->EmitForCamera(camera);
}
} // namespace

void InstallCanvasFrameHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.canvasUpdate = &UpdateCanvasRectTransformsHook;
    hooks.canvasCameraUpdate = &PlaceCameraCanvasesHook;
    hooks.canvasWillRender = &UpdateCanvasesHook;
    hooks.canvasPrepareWorld = &EmitWorldCanvasesHook;
    hooks.canvasPrepareCamera = &EmitCameraCanvasesHook;
    hooks.canvasRenderOverlay = &DrawOverlayHook;
    GetEngineEventCallbacks().beforeStandaloneRender.Register(&EmitForCameraHook);
}

void RemoveCanvasFrameHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.canvasUpdate = nullptr;
    hooks.canvasCameraUpdate = nullptr;
    hooks.canvasWillRender = nullptr;
    hooks.canvasPrepareWorld = nullptr;
    hooks.canvasPrepareCamera = nullptr;
    hooks.canvasRenderOverlay = nullptr;
    GetEngineEventCallbacks().beforeStandaloneRender.Unregister(&EmitForCameraHook);
}
} // namespace Quarn::UI
