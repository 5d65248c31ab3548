// Stencil masks, maskable graphics, rect masks and the mask helpers: a mask at depth d draws where the lower
// d stencil bits are set and sets bit d, its pop draw resets the bits; a graphic below v masks passes where
// the lower v bits are set. Rect masks hand their targets the intersection of the enclosing rect masks'
// canvas rects and cull the targets outside it.
#include <cstdint>

#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/PooledLists.h"

namespace QuarnEngine
{
namespace
{
// The stencil levels are bits 0 to 7, so the deepest mask that can write has depth 7.
constexpr int32_t kMaxStencilDepth = 8;
/// The corners of a rect transform.
constexpr int32_t kCornerCount = 4;

tollan::Object* TypeObject(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

template <class T>
T* FirstOfType(Component* on)
{
    return As<T>(on->GetComponentOfType(TypeObject(T::ManagedClass())).Get()).Get();
}

/// Every component of `mask`'s game object and its active descendants that is not on the mask's own object
/// and is of `type` gets `call`.
void NotifyBelow(Component* mask, tollan::Class* type, void (*call)(tollan::Object*))
{
    // Collects every component and filters by type afterwards, so one walk serves both the
    // maskable and the clippable interface.
    ArrayRef<Component*> components(mask->GetComponentsInChildrenIncluding(TypeObject(Component::ManagedClass()), false));
    GameObject* own = mask->get_gameObject().Get();
    for (tollan::Ref<Component> component : components)
    {
        // The mask's own object is left out because a mask does not apply to it as a child: both
        // depth counting and the rect mask search start at the parent. Mask marks its own graphic
        // dirty itself.
        if (component == nullptr || SameObject(component->get_gameObject().Get(), own))
            continue;
        if (tollan::IsInstanceOf(component.Get(), type))
            call(component.Get());
    }
}

/// Hands `cached` the new cache entry and releases the one it held, after the new one was acquired.
void Replace(tollan::Ref<Material>& cached, tollan::Ref<Material> fresh)
{
    // The caller's Add runs while the arguments are evaluated, so the new entry is held before the
    // old one is let go. If both are the same entry, it is not dropped in between.
    tollan::Ref<Material> previous = cached;
    cached = fresh;
    StencilMaterial::Remove(previous);
}
} // namespace

// QuarnEngine.UI.MaskUtilities

void MaskUtilities::NotifyStencilStateChanged(tollan::Ref<Component> mask)
{
    NotifyBelow(mask.Get(), IMaskable::ManagedClass(), [](tollan::Object* c) { IMaskable::RecalculateMasking(c); });
}

void MaskUtilities::Notify2DMaskStateChanged(tollan::Ref<Component> mask)
{
    NotifyBelow(mask.Get(), IClippable::ManagedClass(), [](tollan::Object* c) { IClippable::RecalculateClipping(c); });
}

// Finds where mask counting must end: the nearest transform, start included, whose canvas
// overrides sorting, or else the topmost one with a canvas. The result is null when there is no
// canvas at all.
tollan::Ref<Transform> MaskUtilities::FindRootSortOverrideCanvas(tollan::Ref<Transform> start)
{
    Transform* topmost = nullptr;
    for (Transform* t = start.Get(); Exists(t); t = t->get_parent().Get())
    {
        Canvas* canvas = FirstOfType<Canvas>(t);
        if (canvas == nullptr)
            continue;
        if (canvas->get_overrideSorting())
            return t;
        topmost = t;
    }
    return topmost;
}

int32_t MaskUtilities::GetStencilDepth(tollan::Ref<Transform> transform, tollan::Ref<Transform> stopAfter)
{
    // A transform that is itself the stopping point has no enclosing masks that count, since
    // everything above it belongs to another sorting root.
    if (!Exists(transform.Get()) || SameObject(transform.Get(), stopAfter.Get()))
        return 0;
    int32_t depth = 0;
    tollan::List<Component*>* masks = PooledLists<Component*>::Acquire();
    // Starts at the parent, so a mask does not count itself. For a canvas holding mask A, which
    // holds mask B, which holds an image, A has depth 0, B depth 1 and the image depth 2.
    for (Transform* p = transform->get_parent().Get(); Exists(p); p = p->get_parent().Get())
    {
        p->FillComponents(TypeObject(Mask::ManagedClass()), masks);
        for (int32_t i = 0; i < masks->GetCount(); ++i)
        {
            Mask* mask = As<Mask>(masks->GetItem(i)).Get();
            if (!Exists(mask) || !mask->get_isActiveAndEnabled())
                continue;
            // A mask without a graphic masks nothing and counts for no level.
            Graphic* graphic = mask->get_graphic().Get();
            if (Exists(graphic) && graphic->get_isActiveAndEnabled())
            {
                ++depth;
                // One object adds at most one level, however many masks it carries.
                break;
            }
        }
        // Tested after the masks of this transform were counted, so a mask on the stopping object
        // still adds its level. Leaving by break also makes sure the pooled list is recycled.
        if (SameObject(p, stopAfter.Get()))
            break;
    }
    PooledLists<Component*>::Recycle(masks);
    return depth;
}

tollan::Ref<RectMask2D> MaskUtilities::GetRectMaskForClippable(tollan::Object* clippable)
{
    if (clippable == nullptr)
        return nullptr;
    RectTransform* rect = IClippable::get_rectTransform(clippable).Get();
    if (!Exists(rect))
        return nullptr;
    RectMask2D* found = nullptr;
    tollan::List<Component*>* masks = PooledLists<Component*>::Acquire();
    // The search begins at the parent, so a clippable is not clipped by a rect mask on its own
    // object.
    for (Transform* t = rect->get_parent().Get(); Exists(t) && found == nullptr; t = t->get_parent().Get())
    {
        t->FillComponents(TypeObject(RectMask2D::ManagedClass()), masks);
        for (int32_t i = 0; i < masks->GetCount() && found == nullptr; ++i)
        {
            RectMask2D* mask = As<RectMask2D>(masks->GetItem(i)).Get();
            if (Exists(mask) && mask->get_isActiveAndEnabled())
                found = mask;
        }
        // The canvas object is the last one searched; its own rect masks were looked at just
        // before, so they still count.
        if (FirstOfType<Canvas>(t) != nullptr)
            break;
    }
    PooledLists<Component*>::Recycle(masks);
    return found;
}

void MaskUtilities::GetRectMasksForClip(tollan::Ref<RectMask2D> clipper, tollan::Ref<tollan::List<RectMask2D*>> masks)
{
    masks->Clear();
    tollan::List<Component*>* found = PooledLists<Component*>::Acquire();
    // Unlike the search for a clippable, this one starts at the clipper itself, so its own rect is
    // part of the intersection while it is active. It ends at the first canvas, whose masks are
    // included.
    for (Transform* t = clipper->get_transform().Get(); Exists(t); t = t->get_parent().Get())
    {
        t->FillComponents(TypeObject(RectMask2D::ManagedClass()), found);
        for (int32_t i = 0; i < found->GetCount(); ++i)
        {
            RectMask2D* mask = As<RectMask2D>(found->GetItem(i)).Get();
            if (Exists(mask) && mask->get_isActiveAndEnabled())
                masks->Add(mask);
        }
        if (FirstOfType<Canvas>(t) != nullptr)
            break;
    }
    PooledLists<Component*>::Recycle(found);
}

Rect RectClipping::FindCullAndClipWorldRect(tollan::Ref<tollan::List<RectMask2D*>> rectMaskParents, bool* validRect)
{
    *validRect = false;
    if (rectMaskParents->GetCount() == 0)
        return Rect{0, 0, 0, 0};
    // The first rect seeds the result, and intersecting it with itself in the first round changes
    // nothing. Rects at (0, 0) and (50, 50), both 100 by 100, leave (50, 50) with size 50 by 50.
    Rect compound = rectMaskParents->GetItem(0)->get_canvasRect();
    for (int32_t i = 0; i < rectMaskParents->GetCount(); ++i)
        compound = Clipping::RectIntersect(compound, rectMaskParents->GetItem(i)->get_canvasRect());
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones. The caller then gets a zero rect with validRect false.
    if (!(compound.width > 0.0f) || !(compound.height > 0.0f))
        return Rect{0, 0, 0, 0};
    *validRect = true;
    return compound;
}

// QuarnEngine.UI.CullStateChangedEvent

void CullStateChangedEvent::Construct() { PersistentEvent1<bool>::Construct(); }

// QuarnEngine.UI.MaskableGraphic

void MaskableGraphic::Construct()
{
    Graphic::Construct();
    m_ShouldRecalculateStencil = true;
    m_Maskable = true;
    m_OnCullStateChanged = New<CullStateChangedEvent>().Get();
    m_Corners = ArrayRef<Vector3>::New(kCornerCount);
}

bool MaskableGraphic::get_maskable() { return m_Maskable; }
void MaskableGraphic::set_maskable(bool value)
{
    // Setting the same value again returns early, so it causes neither a new depth search nor a
    // material update.
    if (value == bool(m_Maskable))
        return;
    m_Maskable = value;
    m_ShouldRecalculateStencil = true;
    VirtualSetMaterialDirty();
}

tollan::Ref<CullStateChangedEvent> MaskableGraphic::get_onCullStateChanged() { return m_OnCullStateChanged; }
void MaskableGraphic::set_onCullStateChanged(tollan::Ref<CullStateChangedEvent> value) { m_OnCullStateChanged = value; }

tollan::Ref<Material> MaskableGraphic::GetModifiedMaterial(tollan::Ref<Material> baseMaterial)
{
    // The depth search climbs the hierarchy, so its result is kept until a change of parent,
    // canvas, enabled state, maskable or an enclosing mask sets the flag again.
    if (m_ShouldRecalculateStencil)
    {
        tollan::Ref<Transform> root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
        m_StencilValue = m_Maskable ? MaskUtilities::GetStencilDepth(get_transform(), root) : 0;
        m_ShouldRecalculateStencil = false;
    }
    // An object that also carries a Mask gets its base material back here, since
    // Mask::GetModifiedMaterial builds the test against the enclosing levels itself.
    if (m_StencilValue > 0 && FirstOfType<Mask>(this) == nullptr)
    {
        // Depths beyond the stencil's bits read as all bits (the masks above refuse to write them anyway).
        const int32_t bits = m_StencilValue >= 31 ? 0x7fffffff : (1 << m_StencilValue) - 1;
        // For three enclosing masks bits is 7: the pixel is drawn where the lowest three stencil
        // bits are all set. Keep and the write mask of 0 leave the stencil as the masks wrote it.
        Replace(m_MaskMaterial,
                StencilMaterial::Add(baseMaterial, bits, StencilOp::Keep, CompareFunction::Equal, ColorWriteMask::All, bits, 0));
        return m_MaskMaterial;
    }
    return baseMaterial;
}

void MaskableGraphic::RecalculateMasking()
{
    // Only marks the depth as stale; it is counted again when the material is next requested, so
    // several mask changes in a row cost one search.
    m_ShouldRecalculateStencil = true;
    VirtualSetMaterialDirty();
}

void MaskableGraphic::RecalculateClipping() { UpdateParentRectMask(); }
tollan::Ref<RectTransform> MaskableGraphic::GetClippedRectTransform() { return Graphic::get_rectTransform(); }

Rect MaskableGraphic::get_canvasRect()
{
    get_rectTransform()->ComputeWorldCorners(m_Corners);
    ArrayRef<Vector3> corners(m_Corners);
    if (Canvas* canvas = get_canvas().Get(); Exists(canvas))
    {
        tollan::Ref<Transform> space = canvas->get_transform();
        // Brings the world corners into the canvas's local space, the space in which the clip
        // rects are given. Without a canvas they stay in world space.
        for (int i = 0; i < 4; ++i)
            corners[i] = space->InverseTransformPoint(corners[i]);
    }
    // Corners 0 and 2 are opposite ones, so their difference is the size: (10, 20) and (110, 70)
    // give a rect at (10, 20) of 100 by 50.
    return Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

void MaskableGraphic::Cull(Rect clipRect, bool validRect)
{
    CanvasRenderer* renderer = get_canvasRenderer().Get();
    // A renderer that has not moved keeps its current cull state, which spares the corner
    // calculation and the overlap test.
    if (renderer == nullptr || !renderer->get_hasMoved())
        return;
    // An invalid clip rect means that nothing of the enclosing masks' area is left, so the graphic
    // is culled without comparing rects.
    const bool cull = !validRect || !clipRect.OverlapsAllowingInverse(get_canvasRect(), true);
    const bool was = renderer->get_cull();
    renderer->set_cull(cull);
    // Listeners and the vertex rebuild are triggered only when the state flips, not on each
    // clipping run.
    if (was != cull)
    {
        if (m_OnCullStateChanged.Get() != nullptr)
            m_OnCullStateChanged->InvokeEvent(cull);
        VirtualSetVerticesDirty();
    }
}

void MaskableGraphic::SetClipRect(Rect clipRect, bool validRect)
{
    CanvasRenderer* renderer = get_canvasRenderer().Get();
    if (renderer == nullptr)
        return;
    if (validRect)
        renderer->EnableRectClipping(clipRect);
    else
        renderer->DisableRectClipping();
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculateStencil = true;
    UpdateParentRectMask();
    VirtualSetMaterialDirty();
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldRecalculateStencil = true;
    VirtualSetMaterialDirty();
    UpdateParentRectMask();
    StencilMaterial::Remove(m_MaskMaterial);
    // Cleared after the release so that the same cache entry is not released a second time by a
    // later disable or Replace.
    m_MaskMaterial = nullptr;
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculateStencil = true;
    UpdateParentRectMask();
    VirtualSetMaterialDirty();
}

void MaskableGraphic::OnCanvasHierarchyChanged()
{
    Graphic::OnCanvasHierarchyChanged();
    m_ShouldRecalculateStencil = true;
    UpdateParentRectMask();
    VirtualSetMaterialDirty();
}

void MaskableGraphic::UpdateParentRectMask()
{
    // A graphic that is not maskable or not in effect gets no parent, which takes it off its old
    // mask's target list below.
    tollan::Ref<RectMask2D> fresh =
        m_Maskable && VirtualIsInEffect() ? MaskUtilities::GetRectMaskForClippable(this) : tollan::Ref<RectMask2D>();
    // The old mask must be left before the new one is joined: RemoveClippable switches the clip
    // rect off and would undo the one AddClippable sets. With an unchanged parent nothing is
    // removed, and AddClippable only refreshes the rect and the cull state.
    if (!SameObject(fresh.Get(), m_ParentMask.Get()) && Exists(m_ParentMask.Get()))
        m_ParentMask->RemoveClippable(this);
    if (Exists(fresh.Get()))
        fresh->AddClippable(this);
    m_ParentMask = fresh;
}

// QuarnEngine.UI.Mask

void Mask::Construct() { m_ShowMaskGraphic = true; }

tollan::Ref<RectTransform> Mask::get_rectTransform()
{
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = FirstOfType<RectTransform>(this);
    return m_RectTransform;
}

bool Mask::get_showMaskGraphic() { return m_ShowMaskGraphic; }
void Mask::set_showMaskGraphic(bool value)
{
    if (value == bool(m_ShowMaskGraphic))
        return;
    m_ShowMaskGraphic = value;
    if (Graphic* graphic = get_graphic().Get(); Exists(graphic))
        graphic->VirtualSetMaterialDirty();
}

tollan::Ref<Graphic> Mask::get_graphic()
{
    // A missing graphic is not remembered as missing, so one added later is found on the next
    // call.
    if (m_Graphic.Get() == nullptr)
        m_Graphic = FirstOfType<Graphic>(this);
    return m_Graphic;
}

bool Mask::IsRaycastLocationValid(Vector2 sp, tollan::Ref<Camera> eventCamera)
{
    // A disabled mask filters no raycasts, so every location counts as valid.
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

tollan::Ref<Material> Mask::GetModifiedMaterial(tollan::Ref<Material> baseMaterial)
{
    Graphic* graphic = get_graphic().Get();
    if (!Exists(graphic))
        return baseMaterial;
    tollan::Ref<Transform> root = MaskUtilities::FindRootSortOverrideCanvas(get_transform());
    const int32_t depth = MaskUtilities::GetStencilDepth(get_transform(), root);
    // Depth 7 uses bit 128 and reference 255; depth 8 would need bit 256, which an 8-bit stencil
    // lacks. The graphic then draws with its base material and adds no mask level.
    if (depth >= kMaxStencilDepth)
    {
        Debug::LogErrorWithContext("Attempting to use a stencil mask with depth > 8"_ms, get_gameObject().Get());
        return baseMaterial;
    }
    // Hiding the mask graphic only turns off its colour output; it is still drawn, because the
    // draw is what writes the stencil.
    const ColorWriteMask colour = m_ShowMaskGraphic ? ColorWriteMask::All : static_cast<ColorWriteMask>(0);
    CanvasRenderer* renderer = graphic->get_canvasRenderer().Get();
    if (depth == 0)
    {
        // The outermost mask has no lower levels to test, so it writes 1 wherever it draws, and
        // its pop draw sets the same pixels back to zero.
        Replace(m_MaskMaterial, StencilMaterial::AddWithFullMasks(baseMaterial, 1, StencilOp::Replace, CompareFunction::Always, colour));
        Replace(m_UnmaskMaterial, StencilMaterial::AddWithFullMasks(baseMaterial, 1, StencilOp::Zero, CompareFunction::Always,
                                                                    static_cast<ColorWriteMask>(0)));
    }
    else
    {
        const int32_t bit = 1 << depth;
        // At depth 2 bit is 4: the reference is 7, the read mask 3 and the write mask 7. Pixels
        // whose lowest two bits are set pass and become 7, which adds this level while keeping the
        // lower ones.
        Replace(m_MaskMaterial, StencilMaterial::Add(baseMaterial, bit | (bit - 1), StencilOp::Replace, CompareFunction::Equal,
                                                     colour, bit - 1, bit | (bit - 1)));
        if (renderer != nullptr)
            renderer->set_hasPopInstruction(true);
        // At depth 2 the pop draw has reference 3, read mask 3 and write mask 7, so it turns 7
        // back into 3: this level's bit is cleared and the enclosing masks stay in force for what
        // is drawn next.
        Replace(m_UnmaskMaterial, StencilMaterial::Add(baseMaterial, bit - 1, StencilOp::Replace, CompareFunction::Equal,
                                                       static_cast<ColorWriteMask>(0), bit - 1, bit | (bit - 1)));
    }
    if (renderer != nullptr)
    {
        // The count comes first, since slot 0 has to exist before a material can be put into it.
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(m_UnmaskMaterial, 0);
    }
    return m_MaskMaterial;
}

void Mask::OnEnable()
{
    UIComponent::OnEnable();
    if (Graphic* graphic = get_graphic().Get(); Exists(graphic))
    {
        graphic->get_canvasRenderer()->set_hasPopInstruction(true);
        graphic->VirtualSetMaterialDirty();
    }
    // The graphics below must count their depth again, because this mask adds a level to each of
    // them.
    MaskUtilities::NotifyStencilStateChanged(this);
}

void Mask::OnDisable()
{
    UIComponent::OnDisable();
    if (Graphic* graphic = get_graphic().Get(); Exists(graphic))
    {
        // The graphic is marked dirty and the pop draw removed before the two materials are
        // released, so the renderer is no longer set up to pop with a released material.
        graphic->VirtualSetMaterialDirty();
        graphic->get_canvasRenderer()->set_hasPopInstruction(false);
        graphic->get_canvasRenderer()->set_popMaterialCount(0);
    }
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
    StencilMaterial::Remove(m_UnmaskMaterial);
    m_UnmaskMaterial = nullptr;
    MaskUtilities::NotifyStencilStateChanged(this);
}

// QuarnEngine.UI.RectangularVertexClipper

void RectangularVertexClipper::Construct()
{
    m_WorldCorners = ArrayRef<Vector3>::New(kCornerCount);
    m_CanvasCorners = ArrayRef<Vector3>::New(kCornerCount);
}

Rect RectangularVertexClipper::GetCanvasRect(tollan::Ref<RectTransform> t, tollan::Ref<Canvas> c)
{
    // Without a canvas the rect has no space to be measured in: none.
    if (!Exists(c.Get()) || !Exists(t.Get()))
        return Rect{0, 0, 0, 0};
    // Both corner arrays are allocated once and refilled on each call, so measuring a rect creates
    // no new arrays.
    t->ComputeWorldCorners(m_WorldCorners);
    ArrayRef<Vector3> world(m_WorldCorners), canvas(m_CanvasCorners);
    tollan::Ref<Transform> space = c->get_transform();
    for (int i = 0; i < 4; ++i)
        canvas[i] = space->InverseTransformPoint(world[i]);
    return Rect{canvas[0].x, canvas[0].y, canvas[2].x - canvas[0].x, canvas[2].y - canvas[0].y};
}

// QuarnEngine.UI.RectMask2D

void RectMask2D::Construct()
{
    m_VertexClipper = New<RectangularVertexClipper>().Get();
    m_ClipTargets = tollan::List<tollan::Object*>::New();
    m_Clippers = tollan::List<RectMask2D*>::New();
}

Rect RectMask2D::get_canvasRect()
{
    ArrayRef<Component*> canvases(GetComponentsInParentIncluding(TypeObject(Canvas::ManagedClass()), false));
    // With no canvas found a null one is passed on, and the vertex clipper answers with a zero
    // rect, which makes the whole intersection invalid.
    Canvas* canvas = canvases.Length() > 0 ? As<Canvas>(canvases[0].Get()).Get() : nullptr;
    return m_VertexClipper->GetCanvasRect(get_rectTransform(), canvas);
}

tollan::Ref<RectTransform> RectMask2D::get_rectTransform()
{
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = FirstOfType<RectTransform>(this);
    return m_RectTransform;
}

bool RectMask2D::IsRaycastLocationValid(Vector2 sp, tollan::Ref<Camera> eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), sp, eventCamera);
}

void RectMask2D::PerformClipping()
{
    // The list of enclosing masks is collected again only after a hierarchy or enabling change;
    // their rects are read on every run, so moving a mask needs no flag.
    if (m_ShouldRecalculateClipRects)
    {
        MaskUtilities::GetRectMasksForClip(this, m_Clippers);
        m_ShouldRecalculateClipRects = false;
    }
    bool valid = true;
    const Rect rect = RectClipping::FindCullAndClipWorldRect(m_Clippers, &valid);
    const Rect& last = m_LastClipRectCanvasSpace;
    // Validity needs no comparison of its own: a valid rect has a positive width and an invalid
    // one is all zero, so going from one to the other changes the rect as well.
    if (rect.x != last.x || rect.y != last.y || rect.width != last.width || rect.height != last.height)
    {
        for (int32_t i = 0; i < m_ClipTargets->GetCount(); ++i)
            IClippable::SetClipRect(m_ClipTargets->GetItem(i), rect, valid);
        m_LastClipRectCanvasSpace = rect;
        m_LastValidClipRect = valid;
    }
    // Runs even when the clip rect is unchanged, because a target may have moved into or out of
    // it.
    for (int32_t i = 0; i < m_ClipTargets->GetCount(); ++i)
        IClippable::Cull(m_ClipTargets->GetItem(i), m_LastClipRectCanvasSpace, m_LastValidClipRect);
}

void RectMask2D::AddClippable(tollan::Object* clippable)
{
    if (clippable == nullptr)
        return;
    if (!m_ClipTargets->Contains(clippable))
        m_ClipTargets->Add(clippable);
    // The target receives the last known rect at once, since PerformClipping sends it out only
    // when it changes and a newcomer could otherwise wait indefinitely.
    IClippable::SetClipRect(clippable, m_LastClipRectCanvasSpace, m_LastValidClipRect);
    IClippable::Cull(clippable, m_LastClipRectCanvasSpace, m_LastValidClipRect);
}

void RectMask2D::RemoveClippable(tollan::Object* clippable)
{
    if (clippable == nullptr)
        return;
    // Rect clipping is switched off on the target as it leaves; this mask will send it no further
    // rects.
    IClippable::SetClipRect(clippable, Rect{0, 0, 0, 0}, false);
    m_ClipTargets->Remove(clippable);
}

void RectMask2D::OnEnable()
{
    UIComponent::OnEnable();
    // The list of enclosing masks was emptied on disabling, so it has to be collected before the
    // next clipping run.
    m_ShouldRecalculateClipRects = true;
    ClipperRegistry::Register(this);
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnDisable()
{
    UIComponent::OnDisable();
    m_ClipTargets->Clear();
    m_Clippers->Clear();
    ClipperRegistry::Unregister(this);
    // Makes the clippables below search for a mask again. One that ends up with a different mask,
    // or with none, calls RemoveClippable here, which turns its old clip rect off although the
    // target list is already empty.
    MaskUtilities::Notify2DMaskStateChanged(this);
}

void RectMask2D::OnTransformParentChanged()
{
    UIComponent::OnTransformParentChanged();
    // A new parent can bring other rect masks above this one; the list is collected at the next
    // clipping run, not here.
    m_ShouldRecalculateClipRects = true;
}

void RectMask2D::OnCanvasHierarchyChanged()
{
    UIComponent::OnCanvasHierarchyChanged();
    m_ShouldRecalculateClipRects = true;
}
} // namespace QuarnEngine
