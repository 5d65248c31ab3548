// The fitters: the content size fitter's axis fitted in the layout's control pass from the rect's own
// minimum or preferred size, and the aspect ratio fitter's immediate resize. A ratio of 0, NaN or infinity
// is stored as given and the sizes it yields pass on as floats; nothing converts them to integers.
#include <cstdint>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/UI/Core/ValueSetter.h"
#include "ScriptingAPI/UI/Layout/LayoutComponents.h"

namespace QuarnEngine
{
namespace fitters_detail
{
// Two ways of driving a rect's size meet here. ContentSizeFitter only marks the layout when a
// setting or its dimensions change, and resizes later, when its horizontal and then its vertical
// layout step is called. AspectRatioFitter leaves those steps empty and resizes at once through
// UpdateRect. Both get their rect from the cached lookup in OwnRect, and both clear their tracker
// before recording the rect anew.
tollan::Object* TypeObject(tollan::Class* klass)
{
    return tollan::GetTypeObject(tollan::GetClassType(klass));
}

// The cache is the owner's own field, rewritten in place; the component lookup runs again only
// when the cached rect fails Exists.
RectTransform* OwnRect(Component* owner, tollan::Ref<RectTransform>& cache)
{
    if (!Exists(cache.Get()))
        cache = As<RectTransform>(owner->GetComponentOfType(TypeObject(RectTransform::ManagedClass())).Get()).Get();
    return cache.Get();
}
} // namespace fitters_detail

void ContentSizeFitter::Construct()
{
    m_HorizontalFit = FitMode::Unconstrained;
    m_VerticalFit = FitMode::Unconstrained;
}

FitMode ContentSizeFitter::get_horizontalFit()
{
    return m_HorizontalFit;
}
void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (ReplaceValueOf(m_HorizontalFit, value))
        SetDirty();
}

FitMode ContentSizeFitter::get_verticalFit()
{
    return m_VerticalFit;
}
void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (ReplaceValueOf(m_VerticalFit, value))
        SetDirty();
}

tollan::Ref<RectTransform> ContentSizeFitter::get_rectTransform()
{
    return fitters_detail::OwnRect(this, m_Rect);
}

void ContentSizeFitter::SetLayoutHorizontal()
{
    // Cleared in the horizontal step only, so the vertical step adds to the same record; clearing
    // there too would drop what this step recorded.
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::SetLayoutVertical()
{
    HandleSelfFittingAlongAxis(1);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int32_t axis)
{
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == FitMode::Unconstrained)
        return;
    tollan::Ref<RectTransform> rect = get_rectTransform();
    m_Tracker.Add(this, rect, layout_detail::kTrackedProperties);
    // Any mode other than Unconstrained and MinSize takes the preferred size.
    const float size =
        fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
    rect->SetSizeKeepingAnchors(axis, size);
}

void ContentSizeFitter::SetDirty()
{
    if (VirtualIsInEffect())
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::OnEnable()
{
    SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Marks directly rather than through SetDirty, whose VirtualIsInEffect check could hold the
    // request back.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void ContentSizeFitter::OnRectTransformDimensionsChange()
{
    SetDirty();
}

void AspectRatioFitter::Construct()
{
    m_AspectMode = AspectMode::None;
    m_AspectRatio = 1.0f;
}

AspectMode AspectRatioFitter::get_aspectMode()
{
    return m_AspectMode;
}
void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (ReplaceValueOf(m_AspectMode, value))
        SetDirty();
}

float AspectRatioFitter::get_aspectRatio()
{
    return m_AspectRatio;
}
void AspectRatioFitter::set_aspectRatio(float value)
{
    if (ReplaceValueOf(m_AspectRatio, value))
        SetDirty();
}

tollan::Ref<RectTransform> AspectRatioFitter::get_rectTransform()
{
    return fitters_detail::OwnRect(this, m_Rect);
}

void AspectRatioFitter::SetLayoutHorizontal() {}
void AspectRatioFitter::SetLayoutVertical() {}

void AspectRatioFitter::SetDirty()
{
    if (VirtualIsInEffect())
        UpdateRect();
}

// A parent that is missing or is not a RectTransform counts as 0 by 0, which makes the size delta
// equal to the wanted size.
Vector2 AspectRatioFitter::GetParentSize()
{
    Transform* parent = get_rectTransform()->get_parent().Get();
    RectTransform* parentRect = As<RectTransform>(parent).Get();
    if (!Exists(parentRect))
        return Vector2{0.0f, 0.0f};
    const Rect r = parentRect->get_rect();
    return Vector2{r.width, r.height};
}

// The anchors already give the rect their spread times the parent's size, so the delta is only the
// rest: for a wanted 300 in a parent of 400 with anchors at 0.25 and 0.75, 300 - 400 * 0.5 = 100.
float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, int32_t axis)
{
    tollan::Ref<RectTransform> rect = get_rectTransform();
    const Vector2 p = GetParentSize();
    const float spread = axis == 0 ? rect->get_anchorMax().x - rect->get_anchorMin().x
                                   : rect->get_anchorMax().y - rect->get_anchorMin().y;
    return size - (axis == 0 ? p.x : p.y) * spread;
}

void AspectRatioFitter::UpdateRect()
{
    // Checked here as well because OnRectTransformDimensionsChange calls this method without going
    // through SetDirty.
    if (!VirtualIsInEffect())
        return;
    m_Tracker.Clear();
    tollan::Ref<RectTransform> rect = get_rectTransform();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, layout_detail::kTrackedProperties);
        // The ratio is width over height: a width of 300 at 1.5 gives a height of 200.
        rect->SetSizeKeepingAnchors(1, rect->get_rect().width / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, layout_detail::kTrackedProperties);
        rect->SetSizeKeepingAnchors(0, rect->get_rect().height * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect, layout_detail::kTrackedProperties);
        // The anchors are stretched before any size is computed, since GetSizeDeltaToProduceSize
        // reads them back.
        rect->set_anchorMin(Vector2{0.0f, 0.0f});
        rect->set_anchorMax(Vector2{1.0f, 1.0f});
        rect->set_anchoredPosition(Vector2{0.0f, 0.0f});
        Vector2 sizeDelta{0.0f, 0.0f};
        const Vector2 p = GetParentSize();
        // In a 400 by 200 parent at ratio 1, 200 < 400 holds. FitInParent then sets the width
        // delta to 200 - 400 = -200, for a 200 by 200 rect; EnvelopeParent sets the height delta
        // to 400 - 200 = 200, for 400 by 400. The other axis keeps delta 0 and so the parent's
        // size.
        if ((p.y * m_AspectRatio < p.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(p.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(p.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

void AspectRatioFitter::OnEnable()
{
    SetDirty();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

void AspectRatioFitter::OnRectTransformDimensionsChange()
{
    UpdateRect();
}
} // namespace QuarnEngine
