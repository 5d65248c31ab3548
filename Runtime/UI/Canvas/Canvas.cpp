/*
 * Keeps a tree of nested canvases in step with the transform hierarchy and turns it into one draw
 * list per canvas. FindParentCanvas puts an active canvas in its parent's child list or, when it
 * has no parent or overrides sorting, in the canvas registry; transform and hierarchy messages run
 * that search again. Shared settings are answered by walking the parent links to the top-level
 * canvas or the sorting root. Changes only raise a rebuild flag, and RebuildInstructionList later
 * walks the transforms, sorts the children and renumbers the draw slots.
 */
#include "Runtime/UI/Canvas/Canvas.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/RectTransform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/UI/Group/CanvasGroup.h"
#include "Runtime/UI/Registry/CanvasRegistry.h"
#include "Runtime/UI/Renderer/CanvasRenderer.h"

namespace Quarn::UI
{
Canvas::Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_ChildCanvases(kMemDynamicArray)
{
}

Canvas::~Canvas() = default;

namespace
{
void AddToRegistry(Canvas* canvas)
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->AddCanvas(canvas);
}

void RemoveFromRegistry(Canvas* canvas)
{
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->RemoveCanvas(canvas);
}
/// The device lost its resources: every live canvas gives its buffers back and builds them at its next update.
void ReleaseEveryCanvasGPUData()
{
    dynamic_array<Object*> canvases(kMemTempAlloc);
    Object::FindObjectsOfClass(Canvas::kClassID, canvases, false);
    for (Object* canvas : canvases)
        static_cast<Canvas*>(canvas)->ReleaseGPUData();
}
} // namespace

// Undoes InitializeClass in reverse order, so neither the device callback nor the frame hooks are
// still installed when the registry goes. A canvas that unregisters later finds no registry and
// skips the call.
void Canvas::CleanupClass()
{
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Unregister(&ReleaseEveryCanvasGPUData);
    RemoveCanvasFrameHooks();
    DestroyCanvasRegistry();
}

void Canvas::InitializeClass()
{
    CreateCanvasRegistry();
    InstallCanvasFrameHooks();
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Register(&ReleaseEveryCanvasGPUData);
    // With registration closed only the two message handlers are left out; the registry, frame
    // hooks and device callback above are in place either way.
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &Canvas::OnTransformChangedMessage,
                               kOnTransformChanged.parameterKind);
    AddComponentMessageHandler(kClassID, kOnCanvasHierarchyChanged, &Canvas::OnCanvasHierarchyChangedMessage, 0);
}

void Canvas::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    SetRebuildNeeded();
    if ((mode == 0 || mode == 4) && GetIsActiveAndEnabled())
    {
        // The rect update is only flagged here, not carried out.
        m_RectUpdateNeeded = true;
        SendDownHierarchy(kOnRectTransformDimensionsChange);
    }
}

void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // UpdateRootRectTransform divides the screen size by this factor, so zero and negative values
    // are lifted: 0 becomes 0.001.
    if (m_ScaleFactor < 0.001f)
        m_ScaleFactor = 0.001f;
    SetRebuildNeeded();
}

void Canvas::ReleaseBeforeDestroy()
{
    Behaviour::ReleaseBeforeDestroy();
    // Renderers below forget this canvas, and nothing listed keeps pointing at it. When its game object goes
    // too, everything below goes with it, children first and in batches freed elsewhere: nothing is told.
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsBeingDestroyed())
        SendDownHierarchy(kOnCanvasHierarchyChanged);
    RemoveFromRegistry(this);
    m_Batches.Release();
    m_Instructions.Clear();
    // Listed children hold a raw pointer to this canvas. Without the reset, GetTopLevelCanvas on a
    // child would walk into a destroyed object.
    for (Canvas* child : m_ChildCanvases)
        child->m_ParentCanvas = nullptr;
    m_ChildCanvases.clear();
}

// Enters the registry as if top-level; FindParentCanvas then moves the canvas into a child list
// when it finds a parent and sorting is not overridden. The message goes out before the search so
// that canvases below look for their parent again, now that this one can be it.
void Canvas::RegisterWithManager()
{
    AddToRegistry(this);
    SendDownHierarchy(kOnCanvasHierarchyChanged);
    FindParentCanvas();
    // A top-level canvas keeps its parent (none), so the search above stores no matrix: the list needs it
    // before the first build, or a canvas that never moves would batch its vertices in world space.
    UpdateRootMatrix();
    SetRebuildNeeded();
    // AppendChild marks the parent only when this canvas joins its child list; one that overrides
    // sorting stays out of that list and needs this call.
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->SetRebuildNeeded();
}

void Canvas::UnregisterFromManager()
{
    // The same test that chose the place on entry chooses where to leave, so it has to run before
    // the parent link is cleared.
    if (m_ParentCanvas != nullptr && !GetOverrideSorting())
        m_ParentCanvas->RemoveChild(this);
    else
        RemoveFromRegistry(this);
    m_ParentCanvas = nullptr;
    // Sent after the canvas has left its place: canvases below search again, and the search
    // accepts only active and enabled canvases, so they can attach to one further up.
    SendDownHierarchy(kOnCanvasHierarchyChanged);
    // Clear drops the mesh data references, so the batch build in flight has to end first.
    m_Batches.Wait();
    m_Instructions.Clear();
}

// Stores the mode without marking anything; UpdateRootRectTransform acts on it at its next call.
// On a nested canvas the value has no effect on GetRenderMode, which reads the top-level canvas.
void Canvas::SetRenderMode(int32_t mode)
{
    m_RenderMode = mode;
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = camera;
}

Canvas& Canvas::GetTopLevelCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetTopLevelCanvas() const
{
    return const_cast<Canvas*>(this)->GetTopLevelCanvas();
}

// Stops at the first canvas that overrides sorting, this one included, or else at the top. Sorting
// order, sorting layer ID and slot numbering all start from the canvas found here.
const Canvas& Canvas::GetSortingRoot() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->GetOverrideSorting())
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

Camera* Canvas::GetWorldCamera() const
{
    return static_cast<Camera*>(GetTopLevelCanvas().m_Camera);
}

int32_t Canvas::GetRenderMode() const
{
    const Canvas& top = GetTopLevelCanvas();
    // The stored mode is left alone, so the canvas answers camera mode again as soon as its camera
    // resolves. Code that sees camera mode from this method can therefore rely on GetWorldCamera
    // not being null.
    if (top.m_RenderMode == kCameraMode && top.GetWorldCamera() == nullptr)
        return kOverlayMode;
    return top.m_RenderMode;
}

// The nearest canvas that overrides the setting decides, the top-level one if none does. With top
// on, middle overriding to off and a plain canvas below, the lowest answers off.
bool Canvas::IsPixelPerfect() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && canvas->m_OverridePixelPerfect == 0)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect != 0;
}

// Multiplies up the canvas tree by recursion: the parent's result is the starting factor, and the
// parent's game object is where the group search ends, so groups above it are not counted twice.
float Canvas::GetAlpha() const
{
    const GameObject* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetGameObjectPtr() : nullptr;
    const float beyond = m_ParentCanvas != nullptr ? m_ParentCanvas->GetAlpha() : 1.0f;
    if (GetGameObjectPtr() == nullptr)
        return beyond;
    return CanvasGroup::GetBranchAlpha(GetGameObject(), stop, beyond);
}

void Canvas::SetScaleFactor(float value)
{
    Canvas& top = GetTopLevelCanvas();
    // Tested before the clamp because std::max hands back its first argument when that is NaN, and
    // the NaN would then be stored.
    if (std::isnan(value))
        return;
    value = std::max(value, kMinimumUnit);
    if (value == top.m_ScaleFactor)
        return;
    // The new factor must be stored before the rect update, which reads it for both size and
    // scale; the message follows so that receivers see the new rect.
    top.m_ScaleFactor = value;
    top.UpdateRootRectTransform(true);
    top.SendDownHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float value)
{
    Canvas& top = GetTopLevelCanvas();
    // A NaN here would reach every sprite size under the canvas.
    if (std::isnan(value))
    {
        ErrorStringObject("Canvas reference pixels per unit cannot be NaN.", GetInstanceID());
        return;
    }
    value = std::max(value, kMinimumUnit);
    if (value == top.m_ReferencePixelsPerUnit)
        return;
    top.m_ReferencePixelsPerUnit = value;
    top.SendDownHierarchy(kOnRectTransformDimensionsChange);
}

void Canvas::SetSortingOrder(int32_t value)
{
    if (m_ParentCanvas != nullptr && !GetOverrideSorting())
        return;
    // Only the low 16 bits are kept: 70000 is stored as 4464. Callers have to stay within -32768
    // to 32767 to get the order they asked for.
    m_SortingOrder = int16_t(value);
    // Only overlay canvases have the registry sorted again at once.
    if (GetRenderMode() == kOverlayMode)
        if (CanvasRegistry* registry = GetCanvasRegistry())
            registry->Sort();
}

void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kOverlayMode || (m_ParentCanvas != nullptr && !GetOverrideSorting()))
        return;
    const TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(uint32_t(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    // The layer's value is kept beside its ID because CompareNested orders by value; the two have
    // to be written together.
    m_SortingLayerValue = tags != nullptr ? int16_t(tags->SortingLayerIDToValue(uint32_t(id))) : 0;
}

// Changes the flag and the canvas's place together. Other methods use the flag to tell which of
// the two places holds an active nested canvas, so a flag changed alone would make them remove it
// from the wrong one. The parent link stays as it is in both directions.
void Canvas::SetOverrideSorting(bool value)
{
    // A canvas outside the registry (inactive or disabled, as a scene is made) keeps the flag for its next
    // registration, which finds its place by it.
    if (!GetIsActiveAndEnabled())
    {
        m_OverrideSorting = value ? 1 : 0;
        return;
    }
    if (m_ParentCanvas == nullptr || value == GetOverrideSorting())
        return;
    m_OverrideSorting = value ? 1 : 0;
    if (value)
    {
        m_ParentCanvas->RemoveChild(this);
        AddToRegistry(this);
    }
    else
    {
        m_ParentCanvas->AppendChild(this);
        RemoveFromRegistry(this);
    }
    SendDownHierarchy(kOnCanvasHierarchyChanged);
    SetRebuildNeeded();
}

// Closes the gap by shifting the later entries down, so the remaining children keep their order. A
// child that is not listed changes nothing in the array, but the rebuild is still marked.
void Canvas::RemoveChild(Canvas* child)
{
    auto it = std::find(m_ChildCanvases.begin(), m_ChildCanvases.end(), child);
    if (it != m_ChildCanvases.end())
    {
        std::copy(it + 1, m_ChildCanvases.end(), it);
        m_ChildCanvases.pop_back();
    }
    SetRebuildNeeded();
}

// There is no check for duplicates: the caller must know that the child is not listed yet.
// FindParentCanvas ensures it by returning early when the parent is unchanged, SetOverrideSorting
// by returning when the flag is.
void Canvas::AppendChild(Canvas* child)
{
    m_ChildCanvases.push_back(child);
    SetRebuildNeeded();
}

void Canvas::FindParentCanvas()
{
    Canvas* found = nullptr;
    auto* transform = static_cast<Transform*>(GetGameObject().FindTransform());
    // Starting one level up keeps the canvas from finding itself.
    Transform* from = transform != nullptr ? transform->GetParent() : nullptr;
    while (from != nullptr)
    {
        auto* candidate = static_cast<Canvas*>(FindComponentInParents(from->GetGameObject(), kClassID));
        if (candidate == nullptr)
            break;
        if (candidate->GetIsActiveAndEnabled())
        {
            found = candidate;
            break;
        }
        // An inactive or disabled canvas cannot be a parent; the search goes on above it, so a
        // canvas below a disabled one attaches to the next enabled canvas further up.
        auto* candidateTransform = static_cast<Transform*>(candidate->GetGameObject().FindTransform());
        from = candidateTransform != nullptr ? candidateTransform->GetParent() : nullptr;
    }
    // An unchanged parent moves nothing, which keeps the repeated calls from the hierarchy message
    // cheap and the child list free of duplicates.
    if (found == m_ParentCanvas)
        return;
    // Leaving the old place needs the old parent link, which is why the link is replaced only
    // after both moves.
    if (m_ParentCanvas != nullptr && !GetOverrideSorting())
        m_ParentCanvas->RemoveChild(this);
    else
        RemoveFromRegistry(this);
    if (found != nullptr && !GetOverrideSorting())
        found->AppendChild(this);
    else
        AddToRegistry(this);
    m_ParentCanvas = found;
    // A new parent can mean a new top-level canvas, and the stored matrix is relative to that one.
    UpdateRootMatrix();
}

// Nested canvases store the top-level canvas's matrix too, so a whole tree shares one space.
// CanvasInstructionList::Clear leaves the matrix alone; it has to be refreshed here when a
// transform or parent changes.
void Canvas::UpdateRootMatrix()
{
    const Canvas& top = GetTopLevelCanvas();
    if (const auto* transform = static_cast<const Transform*>(top.GetGameObject().FindTransform()))
        m_Instructions.SetWorldToRoot(transform->GetWorldToLocalMatrix());
    if (m_ParentCanvas != nullptr)
        SetRebuildNeeded();
}

// Makes the rect cover its view at any scale factor: the size is divided by the factor and the
// local scale multiplied by it. An overlay canvas on a 1920x1080 screen with factor 2 gets size
// 960x540, scale 2 and anchored position (960, 540). World canvases, nested canvases and plain
// transforms skip this and only pass the call on.
void Canvas::UpdateRootRectTransform(bool placeCamera)
{
    auto* rect = dynamic_cast<RectTransform*>(GetGameObject().FindTransform());
    if (m_ParentCanvas == nullptr && (m_RenderMode == kOverlayMode || m_RenderMode == kCameraMode) && rect != nullptr)
    {
        rect->SetAnchorMin(Vector2f{0.0f, 0.0f});
        rect->SetAnchorMax(Vector2f{0.0f, 0.0f});
        rect->SetPivot(Vector2f{0.5f, 0.5f});
        const int32_t mode = GetRenderMode();
        float w = 0.0f;
        float h = 0.0f;
        float s = m_ScaleFactor;
        if (mode == kOverlayMode)
        {
            if (ScreenManager* screen = GetScreenManagerPtr())
            {
                w = float(screen->GetWidth());
                h = float(screen->GetHeight());
            }
        }
        else
        {
            // The camera cannot be null here: GetRenderMode would have answered overlay.
            const Camera& camera = *GetWorldCamera();
            const Rectf pixels = camera.GetPixelRect();
            w = pixels.width;
            h = pixels.height;
            s = 1.0f;
            // Scale is the height of the view at the canvas divided by its height in pixels, in
            // world units per pixel. An orthographic size of 5 over 1000 pixels gives 10 / 1000 =
            // 0.01. In perspective the height is 2 * distance * tan(half the field of view), with
            // the angle turned from degrees to radians: 60 degrees at distance 100 gives about
            // 115.5. An empty view keeps 1 and avoids the division by zero.
            if (h != 0.0f && !std::isnan(h))
                s = (camera.GetOrthographic()
                         ? 2.0f * camera.GetOrthographicSize()
                         : 2.0f * m_PlaneDistance * std::tan(camera.GetFov() * 0.5f / 360.0f * 2.0f * 3.1415927f)) /
                    h;
            s *= m_ScaleFactor;
        }
        const Vector2f size{w / m_ScaleFactor, h / m_ScaleFactor};
        const Vector2f& current = rect->GetSizeDelta();
        if (current.x != size.x || current.y != size.y)
            rect->SetSizeDelta(size);
        uint32_t mask = 0;
        const Vector3f& scale = rect->GetLocalScale();
        if (scale.x != s || scale.y != s || scale.z != s)
        {
            rect->SetLocalScaleDeferred(Vector3f{s, s, s});
            mask |= kScaleChanged;
        }
        if (mode == kOverlayMode)
        {
            // With the anchors at the lower left corner and the pivot in the middle, half the
            // screen size centers the rect.
            rect->SetAnchoredPosition(Vector2f{w / 2.0f, h / 2.0f});
            const Quaternionf q = rect->GetRotation();
            if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f)
            {
                rect->SetRotationWithoutNotification(Quaternionf{});
                mask |= kRotationChanged;
            }
        }
        else if (placeCamera)
            mask |= PlaceInFrontOfCamera(*rect);
        // The deferred and silent setters above only collect bits, so a change of position,
        // rotation and scale together goes out as one message with mask 0xB. Nothing is sent when
        // none of them changed.
        if (mask != 0)
            rect->SendTransformChanged(mask);
    }
    for (Canvas* child : m_ChildCanvases)
        child->UpdateRootRectTransform(true);
}

uint32_t Canvas::PlaceInFrontOfCamera(RectTransform& rect)
{
    Camera* camera = GetWorldCamera();
    if (camera == nullptr)
        return 0;
    auto* cameraTransform = static_cast<Transform*>(camera->GetGameObject().FindTransform());
    // When the camera sits below this canvas, moving the canvas would move the camera as well, and
    // the target would run away at every update; such a canvas stays where it is.
    for (Transform* t = cameraTransform; t != nullptr; t = t->GetParent())
        if (t == &rect)
            return 0;
    const Vector3f p = cameraTransform->GetPosition();
    const Quaternionf q = cameraTransform->GetRotation();
    // The camera's z axis, that is (0, 0, 1) turned by its rotation. No rotation gives (0, 0, 1),
    // so a camera at z = -10 with plane distance 100 puts the canvas at z = 90.
    const Vector3f forward{2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w),
                           1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
    const Vector3f target{p.x + m_PlaneDistance * forward.x, p.y + m_PlaneDistance * forward.y,
                          p.z + m_PlaneDistance * forward.z};
    uint32_t mask = 0;
    const Vector3f at = rect.GetPosition();
    // Exact comparison is enough: it only keeps an unmoved canvas from reporting a change.
    if (at.x != target.x || at.y != target.y || at.z != target.z)
    {
        rect.SetPositionWithoutNotification(target);
        mask |= kPositionChanged;
    }
    const Quaternionf r = rect.GetRotation();
    if (r.x != q.x || r.y != q.y || r.z != q.z || r.w != q.w)
    {
        rect.SetRotationWithoutNotification(q);
        mask |= kRotationChanged;
    }
    return mask;
}

void Canvas::SendDownHierarchy(const MessageDescriptor& message)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (auto* transform = static_cast<Transform*>(GetGameObject().FindTransform()))
    {
        MessageArgument none;
        transform->SendNativeMessageRecursive(message, none);
    }
}

void Canvas::OnTransformChangedMessage(Object* receiver, int32_t, MessageArgument* argument)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    if (!canvas->GetIsActiveAndEnabled())
        return;
    const uint32_t mask = argument != nullptr ? uint32_t(argument->value.intValue) : 0;
    // The parent change is handled before the sibling order, so with both bits set (0xA0) it is
    // the new parent that gets marked.
    if (mask & kParentChanged)
        canvas->FindParentCanvas();
    if ((mask & kSiblingOrderChanged) && canvas->m_ParentCanvas != nullptr)
        canvas->m_ParentCanvas->SetRebuildNeeded();
    if (auto* transform = static_cast<Transform*>(canvas->GetGameObject().FindTransform()))
        canvas->MarkRenderersMoved(*transform);
    // Runs whatever the mask holds, even for a message without an argument, because the stored
    // matrix depends on the transform.
    canvas->UpdateRootMatrix();
}

void Canvas::MarkRenderersMoved(Transform& transform)
{
    GameObject& go = transform.GetGameObject();
    // Another canvas ends the walk even when it is disabled, since only its presence is tested.
    // The first test lets this canvas's own game object through.
    if (&go != GetGameObjectPtr() && go.FindComponentOfExactClass(kClassID) != nullptr)
        return;
    if (auto* renderer = static_cast<CanvasRenderer*>(go.FindComponentOfExactClass(CanvasRenderer::kClassID)))
        renderer->MarkMovedWithCanvas();
    for (Transform* child : transform.GetChildren())
        MarkRenderersMoved(*child);
}

// The registry marks its canvases whether or not this one is active, but an inactive canvas must
// not search for a parent: FindParentCanvas would put it back in a child list or the registry.
void Canvas::OnCanvasHierarchyChangedMessage(Object* receiver, int32_t, MessageArgument*)
{
    auto* canvas = static_cast<Canvas*>(receiver);
    if (CanvasRegistry* registry = GetCanvasRegistry())
        registry->MarkAllForRebuild();
    canvas->SetRebuildNeeded();
    if (canvas->GetIsActiveAndEnabled())
        canvas->FindParentCanvas();
}

// Orders by sorting layer (not for overlay), then sorting order, then place in the hierarchy.
// Children that do not override sorting share the order of their sorting root, so the sibling
// order decides between them. Unmet children (-1) come last: 1, -1, 0 sorts to 0, 1, -1. Two unmet
// ones compare as equal, which std::sort needs to stay consistent.
bool Canvas::CompareNested(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kOverlayMode && a->m_SortingLayerValue != b->m_SortingLayerValue)
        return a->m_SortingLayerValue < b->m_SortingLayerValue;
    const int32_t orderA = a->GetSortingOrder();
    const int32_t orderB = b->GetSortingOrder();
    if (orderA != orderB)
        return orderA < orderB;
    return a->m_SiblingOrder != -1.0f && (a->m_SiblingOrder < b->m_SiblingOrder || b->m_SiblingOrder == -1.0f);
}

void Canvas::RebuildInstructionList()
{
    if (!m_Instructions.NeedsRebuild())
        return;
    // The build in flight must finish before the instructions and their mesh data references go
    // away.
    m_Batches.Wait();
    m_Instructions.Clear();
    // -1 tells CollectInstructions that a child has no marker yet, and CompareNested that the walk
    // never met it.
    for (Canvas* child : m_ChildCanvases)
        child->m_SiblingOrder = -1.0f;
    int32_t siblingCounter = 0;
    if (auto* transform = static_cast<Transform*>(GetGameObject().FindTransform()))
        CollectInstructions(*transform, siblingCounter);
    std::sort(m_ChildCanvases.begin(), m_ChildCanvases.end(), &Canvas::CompareNested);
    int32_t counter = 0;
    // Numbering restarts at 0 from the sorting root, not from this canvas: a slot more or less
    // here shifts the numbers of everything drawn after it.
    const_cast<Canvas&>(GetSortingRoot()).AssignRenderOrder(counter);
    // Attaching a slot raises the rebuild flag again, so it can be cleared only once the walk is
    // over. Batches built from the old list are stale, hence the rebatch.
    m_Instructions.ClearRebuild();
    m_Instructions.MarkRebatch();
}

// Walks depth first, so a parent's instruction comes before those of its children. The owner is
// looked up for each renderer because a nested canvas's game object may have no renderer itself;
// the walk then passes it and notices the canvas at the first renderer below.
void Canvas::CollectInstructions(Transform& transform, int32_t& siblingCounter)
{
    GameObject& go = transform.GetGameObject();
    auto* renderer = static_cast<CanvasRenderer*>(go.FindComponentOfExactClass(CanvasRenderer::kClassID));
    if (renderer != nullptr)
    {
        auto* owner = static_cast<Canvas*>(FindComponentInParents(go, kClassID));
        if (owner == this)
        {
            renderer->AttachToCanvas(*this, false);
            for (Transform* child : transform.GetChildren())
                CollectInstructions(*child, siblingCounter);
            // The pop instruction is attached after the whole subtree, so it closes what the
            // renderer's first instruction opened around its children.
            if (renderer->GetHasPopInstruction())
                renderer->AttachToCanvas(*this, true);
            return;
        }
        if (owner != nullptr)
        {
            Canvas* child = owner;
            // The owner may be several canvases down; climb to the one directly below this canvas,
            // which the marker stands for.
            while (child->m_ParentCanvas != nullptr && child->m_ParentCanvas != this)
                child = child->m_ParentCanvas;
            // The first renderer met below a child makes its marker and fixes its place; later
            // ones find the order set and add nothing.
            if (child->m_SiblingOrder == -1.0f)
            {
                MakeNestedInstruction(*child);
                child->m_SiblingOrder = float(siblingCounter++);
            }
            return;
        }
    }
    for (Transform* child : transform.GetChildren())
        CollectInstructions(*child, siblingCounter);
}

// Places the child's rect in the space of the top-level canvas: local to world first, then world
// to root. The marker takes an instruction index but no slot, and AssignRenderOrder finds it by
// that gap.
void Canvas::MakeNestedInstruction(Canvas& child)
{
    CanvasInstruction& marker = m_Instructions.AppendMarker();
    marker.nestedCanvas = &child;
    Transform* transform = static_cast<Transform*>(child.GetGameObject().FindTransform());
    Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : IdentityMatrix();
    MultiplyMatrices3x4(m_Instructions.GetWorldToRoot(), localToWorld, marker.matrix);
    Rectf r{};
    if (auto* rect = dynamic_cast<RectTransform*>(transform))
        r = rect->GetRect();
    // A negative width or height swaps the edges: x = 10 with width -4 gives 6 to 10.
    marker.localBounds = BoundsMinMax{Vector3f{std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height), 0.0f},
                                      Vector3f{std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height), 0.0f}};
    marker.UpdateCanvasBounds();
}

// Numbers slots in draw order across nested canvases. An instruction index ahead of the count of
// entries passed means a marker lies between, and the next child in sorted order is numbered
// there. With slots at 0 and 2, a marker at 1 and a child of three slots, the first slot gets 0,
// the child 1 to 3 and the last slot 4.
void Canvas::AssignRenderOrder(int32_t& counter)
{
    size_t nextChild = 0;
    int32_t passed = 0;
    for (InstructionSlot* slot : m_Instructions.GetSlots())
    {
        if (slot != nullptr)
        {
            while (slot->instructionIndex > passed && nextChild < m_ChildCanvases.size())
            {
                m_ChildCanvases[nextChild++]->AssignRenderOrder(counter);
                ++passed;
            }
            slot->renderOrder = counter++;
        }
        // A detached slot is null but still counts, because its instruction keeps its index until
        // the next rebuild.
        ++passed;
    }
    // Children whose markers follow the last slot, and those without a marker, are numbered at the
    // end.
    while (nextChild < m_ChildCanvases.size())
        m_ChildCanvases[nextChild++]->AssignRenderOrder(counter);
}

// The names and order of these calls form the stored layout, so changing them affects data already
// saved. Remapping needs only the camera, the one object reference here. Scale factor, reference
// pixels per unit and the parent link are not stored.
template <class TransferFunction> void Canvas::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Behaviour::Transfer(transfer);
    if constexpr (TransferFunction::kIsRemapping)
        transfer.Transfer(m_Camera, "m_Camera");
    else
    {
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera");
        transfer.Transfer(m_PlaneDistance, "m_PlaneDistance");
        transfer.Transfer(m_PixelPerfect, "m_PixelPerfect");
        transfer.Transfer(m_ReceivesEvents, "m_ReceivesEvents");
        transfer.Transfer(m_OverrideSorting, "m_OverrideSorting");
        transfer.Transfer(m_OverridePixelPerfect, "m_OverridePixelPerfect");
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID");
        transfer.Transfer(m_SortingOrder, "m_SortingOrder");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        if constexpr (TransferFunction::kIsReading)
        {
            if (m_RenderMode < kOverlayMode || m_RenderMode > kWorldMode)
            {
                ErrorStringObject("Canvas: the stored render mode is outside 0-2; it loads as a world canvas.",
                                  GetInstanceID());
                m_RenderMode = kWorldMode;
            }
            // PlaceInFrontOfCamera multiplies this by the forward vector; infinity times a zero
            // component is NaN, which would end up in the position.
            if (!std::isfinite(m_PlaneDistance))
            {
                ErrorStringObject("Canvas: the stored plane distance is not a finite number; it loads as 100.",
                                  GetInstanceID());
                m_PlaneDistance = 100.0f;
            }
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Canvas)
} // namespace Quarn::UI

QUARN_REGISTER_CLASS(Quarn::UI::Canvas, Canvas, &Quarn::UI::Canvas::InitializeClass, nullptr,
                     &Quarn::UI::Canvas::CleanupClass)
