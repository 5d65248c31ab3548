// Canvas: the component that owns a tree of UI elements. Every canvas renderer belongs to the nearest canvas
// on its game object or above; canvases nest, and a top-level screen canvas drives its rect transform so
// that it covers the screen or the camera's view.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/UI/Batching/CanvasBatchSet.h"
#include "Runtime/UI/Canvas/CanvasInstructionList.h"
#include "Runtime/UI/Canvas/CanvasValues.h"

class Camera;

namespace Quarn
{
class Transform;
} // namespace Quarn

namespace Quarn::UI
{
class RectTransform;

class Canvas : public Behaviour
{
    QUARN_DECLARE_CLASS(Canvas, Behaviour)

public:
    /// Change-mask bits of a transform change (position, rotation, scale, parent, sibling order, from parent).
    static constexpr uint32_t kPositionChanged = 0x1;
    static constexpr uint32_t kRotationChanged = 0x2;
    static constexpr uint32_t kScaleChanged = 0x8;
    static constexpr uint32_t kParentChanged = 0x20;
    static constexpr uint32_t kSiblingOrderChanged = 0x80;
    static constexpr uint32_t kFromParent = 0x100;
    /// The smallest scale factor and reference pixels per unit the setters store.
    static constexpr float kMinimumUnit = 0.0001f;

    Canvas(MemoryLabel label, ObjectCreationMode mode);
    ~Canvas() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void ReleaseBeforeDestroy() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    // Stored settings.
    int32_t GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode);
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    void SetPixelPerfect(bool value) { m_PixelPerfect = value ? 1 : 0; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value ? 1 : 0; }
    bool GetOverrideSorting() const { return m_OverrideSorting != 0; }
    /// Only a nested canvas switches; it moves between its parent's child list and the top-level entries.
    /// Outside the registry the flag is only stored.
    void SetOverrideSorting(bool value);
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = int8_t(display); }
    bool GetReceivesEvents() const { return m_ReceivesEvents != 0; }

    // Derived answers (walk the parent links).
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const dynamic_array<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    bool IsTopLevel() const { return m_ParentCanvas == nullptr; }
    Canvas& GetTopLevelCanvas();
    const Canvas& GetTopLevelCanvas() const;
    /// Up the parents while the canvas does not override sorting.
    const Canvas& GetSortingRoot() const;
    /// The top-level canvas's mode; a camera canvas whose camera does not resolve answers overlay.
    int32_t GetRenderMode() const;
    /// The top-level canvas's camera, null when it does not resolve.
    Camera* GetWorldCamera() const;
    float GetScaleFactor() const { return GetTopLevelCanvas().m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return GetTopLevelCanvas().m_ReferencePixelsPerUnit; }
    bool IsPixelPerfect() const;
    int32_t GetSortingOrder() const { return GetSortingRoot().m_SortingOrder; }
    int32_t GetSortingLayerID() const { return GetSortingRoot().m_SortingLayerID; }
    int32_t GetTargetDisplay() const { return GetTopLevelCanvas().m_TargetDisplay; }
    /// The parent canvas's alpha times the enabled groups between this canvas and its parent's game object.
    float GetAlpha() const;

    // Setters acting on the canvas tree.
    /// On the top-level canvas: below 0.0001 stores 0.0001; NaN or the current value does nothing; otherwise
    /// drives the rect transform and sends "OnRectTransformDimensionsChange" down the hierarchy.
    void SetScaleFactor(float value);
    /// On the top-level canvas, as the scale factor: NaN is refused with a logged error.
    void SetReferencePixelsPerUnit(float value);
    /// Ignored on a nested canvas that does not override sorting; stores the value truncated to 16 bits.
    void SetSortingOrder(int32_t value);
    /// Ignored on an overlay canvas and on a nested canvas that does not override sorting; an ID that names
    /// no sorting layer stores 0.
    void SetSortingLayerID(int32_t id);
    int32_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    /// The draw list; its rebuild flag asks for a new walk of the hierarchy.
    CanvasInstructionList& GetInstructionList() { return m_Instructions; }
    const CanvasInstructionList& GetInstructionList() const { return m_Instructions; }
    bool GetRebuildNeeded() const { return m_Instructions.NeedsRebuild(); }
    void SetRebuildNeeded() { m_Instructions.MarkRebuild(); }
    /// Walks the hierarchy into the instruction list when its rebuild flag is set, sorts the child canvases
    /// and numbers every slot under the sorting root.
    void RebuildInstructionList();
    float GetSiblingOrder() const { return m_SiblingOrder; }
    /// The draw order of two child canvases of one parent.
    static bool CompareNested(const Canvas* a, const Canvas* b);

    // The frame (CanvasFrame.cpp).
    /// Applies the pending changes and starts a batch build when the batches are dirty, then the children's.
    void UpdateBatches(bool forceRect);
    /// Waits for the batch build in flight and its vertex writer.
    void WaitForBatches() { m_Batches.Wait(); }
    const CanvasBatchSet& GetBatches() const { return m_Batches; }
    /// Releases the batches and their device buffers (the device lost its resources); the next update
    /// builds them again.
    void ReleaseGPUData()
    {
        m_Batches.Release();
        m_Instructions.MarkRebatch();
    }
    /// Draws the batches over the screen (overlay matrices), nested canvases in their places.
    void Draw();
    /// Hands every material group to the cameras as a one-frame renderer: seen by `camera` only, or by every
    /// camera without one. `counter` numbers the groups across canvases.
    void EmitIntermediateRenderers(Camera* camera, uint16_t& counter, bool force);
    /// The orthographic projection of the screen times the top-level canvas's local-to-world matrix.
    Matrix4x4f GetOverlayMatrix() const;

    /// Finds the nearest added canvas above and moves this canvas into its child list (or out to the top).
    void FindParentCanvas();
    /// Sizes, scales and places a top-level overlay or camera canvas, then recurses into the children.
    void UpdateRootRectTransform(bool placeCamera);
    /// Places a camera canvas in front of its camera and sends the change.
    void PlaceCameraCanvas();

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Creates the canvas registry and registers the canvas's message handlers.
    static void InitializeClass();
    static void CleanupClass();

private:
    static void OnTransformChangedMessage(Object* receiver, int32_t messageID, MessageArgument* argument);
    static void OnCanvasHierarchyChangedMessage(Object* receiver, int32_t messageID, MessageArgument* argument);

    void SendDownHierarchy(const MessageDescriptor& message);
    /// The change mask of placing a camera canvas in front of its camera.
    uint32_t PlaceInFrontOfCamera(RectTransform& rect);
    void RemoveChild(Canvas* child);
    void AppendChild(Canvas* child);
    /// Stores the top-level canvas's world-to-local matrix in the list; a nested canvas also marks a rebuild.
    void UpdateRootMatrix();
    void CollectInstructions(Transform& transform, int32_t& siblingCounter);
    void MakeNestedInstruction(Canvas& child);
    void AssignRenderOrder(int32_t& counter);
    /// Marks the renderers of this canvas's subtree (not below another canvas) as moved with it.
    void MarkRenderersMoved(Transform& transform);
    void DrawMaterialGroup(const CanvasMaterialGroup& group);

    int32_t m_RenderMode = kWorldMode;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    uint8_t m_PixelPerfect = 0;
    uint8_t m_ReceivesEvents = 1;
    uint8_t m_OverrideSorting = 0;
    uint8_t m_OverridePixelPerfect = 0;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int8_t m_TargetDisplay = 0;

    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    Canvas* m_ParentCanvas = nullptr;
    dynamic_array<Canvas*> m_ChildCanvases;
    bool m_RectUpdateNeeded = false;
    /// Position among the parent's children met during the parent's last rebuild; -1 = not met.
    float m_SiblingOrder = 0.0f;
    int16_t m_SortingLayerValue = 0;
    CanvasInstructionList m_Instructions;
    CanvasBatchSet m_Batches;
};
} // namespace Quarn::UI
