// The scroll view: the content's bounds in the view's space, the hard stop and the rubber band, dragging and
// wheel scrolling, the per-frame spring and glide, the normalised position, the bars' sizes, values and
// visibility, and the view shrunk to make room for the bars it shows.
#include <cmath>
#include <cstdint>
#include <limits>

#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace
{
constexpr float kElasticity = 0.55f;
/// Fraction moves no larger than this are ignored, so a bar's echo of the content's own position moves nothing.
constexpr float kFractionTolerance = 0.01f;
/// Scrolling is needed only when the content exceeds the view by more than this.
constexpr float kNeedTolerance = 0.01f;
/// A glide stops below this speed, in units per second.
constexpr float kRestSpeed = 1.0f;
/// Dragging blends the measured speed in at this rate per second.
constexpr float kVelocityBlendRate = 10.0f;
constexpr float kMaxFloat = 3.4028235e38f;
constexpr int32_t kCornerCount = 4;

Bounds BoundsOf(Vector3 center, Vector3 size)
{
    Bounds b{};
    b.Construct(center, size);
    return b;
}

float Axis(Vector3 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
} // namespace

void ScrollPositionEvent::Construct() { PersistentEvent1<Vector2>::Construct(); }

void ScrollRect::Construct()
{
    m_ScrollsHorizontally = true;
    m_ScrollsVertically = true;
    m_Movement = ScrollMovement::SpringBack;
    m_SpringTime = 0.1f;
    m_KeepsMomentum = true;
    // The share of the speed left after one second of gliding: StepFrame multiplies the speed by
    // this value raised to dt.
    m_MomentumRetention = 0.135f;
    m_WheelScale = 1.0f;
    m_PositionChanged = New<ScrollPositionEvent>().Get();
    m_DragStartCursor = Vector2{0.0f, 0.0f};
    m_DragStartContentPosition = Vector2{0.0f, 0.0f};
    m_Velocity = Vector2{0.0f, 0.0f};
    m_PreviousPosition = Vector2{0.0f, 0.0f};
    m_CornerScratch = tollan::ArrayRef<Vector3>::New(kCornerCount);
    UIComponent::Construct();
}

tollan::Ref<RectTransform> ScrollRect::get_contentRect() { return m_ContentRect; }
void ScrollRect::set_contentRect(tollan::Ref<RectTransform> value) { m_ContentRect = value; }
bool ScrollRect::get_scrollsHorizontally() { return m_ScrollsHorizontally; }
void ScrollRect::set_scrollsHorizontally(bool value) { m_ScrollsHorizontally = value; }
bool ScrollRect::get_scrollsVertically() { return m_ScrollsVertically; }
void ScrollRect::set_scrollsVertically(bool value) { m_ScrollsVertically = value; }
ScrollMovement ScrollRect::get_movement() { return m_Movement; }
void ScrollRect::set_movement(ScrollMovement value) { m_Movement = value; }
float ScrollRect::get_springTime() { return m_SpringTime; }
void ScrollRect::set_springTime(float value) { m_SpringTime = value; }
bool ScrollRect::get_keepsMomentum() { return m_KeepsMomentum; }
void ScrollRect::set_keepsMomentum(bool value) { m_KeepsMomentum = value; }
float ScrollRect::get_momentumRetention() { return m_MomentumRetention; }
void ScrollRect::set_momentumRetention(float value) { m_MomentumRetention = value; }
float ScrollRect::get_wheelScale() { return m_WheelScale; }
void ScrollRect::set_wheelScale(float value) { m_WheelScale = value; }
tollan::Ref<ScrollPositionEvent> ScrollRect::get_positionChanged() { return m_PositionChanged; }
void ScrollRect::set_positionChanged(tollan::Ref<ScrollPositionEvent> value) { m_PositionChanged = value; }
Vector2 ScrollRect::get_velocity() { return m_Velocity; }
void ScrollRect::set_velocity(Vector2 value) { m_Velocity = value; }
tollan::Ref<RectTransform> ScrollRect::get_viewArea() { return m_ViewArea; }
tollan::Ref<Scrollbar> ScrollRect::get_horizontalBar() { return m_HorizontalBar; }
tollan::Ref<Scrollbar> ScrollRect::get_verticalBar() { return m_VerticalBar; }
ScrollbarShowMode ScrollRect::get_horizontalBarMode() { return m_HorizontalBarMode; }
ScrollbarShowMode ScrollRect::get_verticalBarMode() { return m_VerticalBarMode; }
float ScrollRect::get_horizontalBarGap() { return m_HorizontalBarGap; }
float ScrollRect::get_verticalBarGap() { return m_VerticalBarGap; }

void ScrollRect::set_viewArea(tollan::Ref<RectTransform> value)
{
    m_ViewArea = value;
    MarkLayoutAndCacheDirty();
}

// Binds by method name. DetachBarListener has to build the same pair of target and name, or the
// listener would stay on the bar.
void ScrollRect::AttachBarListener(tollan::Ref<Scrollbar> bar, int32_t axis)
{
    if (Exists(bar.Get()))
        bar->get_valueChanged()->AddListener(
            BindMethod<EventAction1<float>>(this, axis == 0 ? "SetHorizontalFraction" : "SetVerticalFraction"));
}

void ScrollRect::DetachBarListener(tollan::Ref<Scrollbar> bar, int32_t axis)
{
    if (Exists(bar.Get()))
        bar->get_valueChanged()->RemoveCallback(
            BindMethod<EventAction1<float>>(this, axis == 0 ? "SetHorizontalFraction" : "SetVerticalFraction"));
}

void ScrollRect::set_horizontalBar(tollan::Ref<Scrollbar> value)
{
    // Detached before the field changes: afterwards the old bar would be out of reach and would go
    // on moving the content.
    DetachBarListener(m_HorizontalBar, 0);
    m_HorizontalBar = value;
    AttachBarListener(m_HorizontalBar, 0);
    MarkLayoutAndCacheDirty();
}

void ScrollRect::set_verticalBar(tollan::Ref<Scrollbar> value)
{
    DetachBarListener(m_VerticalBar, 1);
    m_VerticalBar = value;
    AttachBarListener(m_VerticalBar, 1);
    MarkLayoutAndCacheDirty();
}

void ScrollRect::set_horizontalBarMode(ScrollbarShowMode value)
{
    m_HorizontalBarMode = value;
    MarkLayoutAndCacheDirty();
}

void ScrollRect::set_verticalBarMode(ScrollbarShowMode value)
{
    m_VerticalBarMode = value;
    MarkLayoutAndCacheDirty();
}

// The gap is read afresh by the layout pass, so marking the layout is enough. The bars and their
// modes feed the flags and sizes kept by RefreshCachedLayout, hence the wider marking in their
// setters.
void ScrollRect::set_horizontalBarGap(float value)
{
    m_HorizontalBarGap = value;
    MarkLayoutDirty();
}

void ScrollRect::set_verticalBarGap(float value)
{
    m_VerticalBarGap = value;
    MarkLayoutDirty();
}

tollan::Ref<RectTransform> ScrollRect::get_viewRect()
{
    if (m_ViewRectCache.Get() != nullptr)
        return m_ViewRectCache;
    m_ViewRectCache = m_ViewArea;
    if (m_ViewRectCache.Get() == nullptr)
    {
        // Without an assigned view area, the scroll view's own rectangle is the view. A transform
        // that is not a RectTransform raises the managed cast exception, while a null transform
        // passes through as null.
        Transform* own = Component::get_transform().Get();
        RectTransform* rect = As<RectTransform>(own).Get();
        if (own != nullptr && rect == nullptr)
            RaiseSystemException("InvalidCastException",
                                 "Unable to cast object of type 'QuarnEngine.Transform' to type 'QuarnEngine.RectTransform'.");
        m_ViewRectCache = rect;
    }
    return m_ViewRectCache;
}

tollan::Ref<RectTransform> ScrollRect::get_ownRect()
{
    if (m_OwnRect.Get() == nullptr)
        m_OwnRect = GetComponentOf<RectTransform>(this).Get();
    return m_OwnRect;
}

tollan::Ref<Transform> ScrollRect::GetOwnTransform() { return Component::get_transform(); }
bool ScrollRect::IsDestroyed() { return WasDestroyed(); }
void ScrollRect::LayoutComplete() {}
void ScrollRect::GraphicUpdateComplete() {}
void ScrollRect::CalculateLayoutInputHorizontal() {}
void ScrollRect::CalculateLayoutInputVertical() {}
float ScrollRect::get_minWidth() { return -1.0f; }
float ScrollRect::get_preferredWidth() { return -1.0f; }
float ScrollRect::get_flexibleWidth() { return -1.0f; }
float ScrollRect::get_minHeight() { return -1.0f; }
float ScrollRect::get_preferredHeight() { return -1.0f; }
float ScrollRect::get_flexibleHeight() { return -1.0f; }
int32_t ScrollRect::get_layoutPriority() { return -1; }
void ScrollRect::Halt() { m_Velocity = Vector2{0.0f, 0.0f}; }
void ScrollRect::SetHorizontalFraction(float value) { VirtualSetFraction(value, 0); }
void ScrollRect::SetVerticalFraction(float value) { VirtualSetFraction(value, 1); }

// Having content is part of being in effect, so the drag and wheel handlers that test this first
// can use m_ContentRect without a null check.
bool ScrollRect::IsInEffect() { return UIComponent::IsInEffect() && m_ContentRect.Get() != nullptr; }

// Bounds

void ScrollRect::MeasureViewAndContent()
{
    // Both bounds are expressed in the view's local space, the view's flattened to z 0. The
    // content keeps its true size here; RefreshBounds is what enlarges a small one.
    Rect view = get_viewRect()->get_rect();
    const Vector2 centre = view.GetCenter();
    const Vector2 size = view.GetSize();
    m_ViewBounds = BoundsOf({centre.x, centre.y, 0.0f}, {size.x, size.y, 0.0f});
    m_ContentBounds = ContentBoundsInView();
}

void ScrollRect::RefreshBounds()
{
    MeasureViewAndContent();
    if (m_ContentRect.Get() == nullptr)
        return;
    // A content smaller than the view counts as large as the view, grown away from its pivot.
    Bounds& content = m_ContentBounds;
    Vector3 contentSize = content.GetSize();
    Vector3 contentCentre = content.GetCenter();
    const Vector2 pivot = m_ContentRect->get_pivot();
    const Vector3 viewSize = m_ViewBounds.GetSize();
    const float excessX = viewSize.x - contentSize.x;
    if (excessX > 0.0f)
    {
        // The shift keeps the content's pivot side in place. Take a view from -200 to 200 and a
        // content 100 wide, centred at -150, with pivot 0: the excess is 300, the centre moves by
        // 150 to 0, and the content counts as -200 to 200. Its left edge has not moved, so a small
        // content resting there shows no overflow.
        contentCentre.x -= excessX * (pivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    const float excessY = viewSize.y - contentSize.y;
    if (excessY > 0.0f)
    {
        contentCentre.y -= excessY * (pivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
    content.SetSize(contentSize);
    content.SetCenter(contentCentre);
}

Bounds ScrollRect::ContentBoundsInView()
{
    if (m_ContentRect.Get() == nullptr)
        return Bounds{};
    tollan::ArrayRef<Vector3> corners(m_CornerScratch);
    m_ContentRect->ComputeWorldCorners(corners);
    Matrix4x4 toView = get_viewRect()->get_worldToLocalMatrix();
    Vector3 min{kMaxFloat, kMaxFloat, kMaxFloat};
    Vector3 max{-kMaxFloat, -kMaxFloat, -kMaxFloat};
    for (int32_t i = 0; i < kCornerCount; ++i)
    {
        // Taking the extremes over the four corners gives an upright box even when the content is
        // rotated or scaled against the view.
        const Vector3 p = toView.MultiplyPoint3x4(corners[i]);
        min = Vector3::Min(p, min);
        max = Vector3::Max(p, max);
    }
    Bounds bounds = BoundsOf(min, Vector3{0.0f, 0.0f, 0.0f});
    bounds.Encapsulate(max);
    return bounds;
}

// Returns the correction that brings the content back to the view's edge after a move by delta, or
// 0 while it still covers the view. With content from -200 to 600 in a view from -200 to 200,
// delta 50 puts the left edge at -150 and gives -50; delta -450 puts the right edge at 150 and
// gives 50. The bounds must be fresh from RefreshBounds, which makes the content at least as large
// as the view.
Vector2 ScrollRect::OverflowFor(Vector2 delta)
{
    Vector2 offset{0.0f, 0.0f};
    if (m_Movement == ScrollMovement::Unbounded)
        return offset;
    Vector3 min3 = m_ContentBounds.GetMin(), max3 = m_ContentBounds.GetMax();
    const Vector3 viewMin = m_ViewBounds.GetMin(), viewMax = m_ViewBounds.GetMax();
    if (m_ScrollsHorizontally)
    {
        const float min = min3.x + delta.x, max = max3.x + delta.x;
        if (min > viewMin.x)
            offset.x = viewMin.x - min;
        else if (max < viewMax.x)
            offset.x = viewMax.x - max;
    }
    if (m_ScrollsVertically)
    {
        const float min = min3.y + delta.y, max = max3.y + delta.y;
        if (max < viewMax.y)
            offset.y = viewMax.y - max;
        else if (min > viewMin.y)
            offset.y = viewMin.y - min;
    }
    return offset;
}

// Softens a pull so that it nears the view's size without passing it. For 100 beyond the edge of a
// 400 view: 100 * 0.55 / 400 = 0.1375, 1 - 1 / 1.1375 is about 0.121, and times 400 that is about
// 48. The result keeps the overshoot's sign.
float ScrollRect::ElasticOvershoot(float overshoot, float viewSize)
{
    const float sign = overshoot >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overshoot) * kElasticity / viewSize + 1.0f)) * viewSize * sign;
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 anchored = m_ContentRect->get_anchoredPosition();
    if (!m_ScrollsHorizontally)
        position.x = anchored.x;
    if (!m_ScrollsVertically)
        position.y = anchored.y;
    // A stored field out of range (an infinite wheel scale, a NaN retention) moves nothing on that axis.
    if (!std::isfinite(position.x))
        position.x = anchored.x;
    if (!std::isfinite(position.y))
        position.y = anchored.y;
    // An unchanged position is not written, which avoids needless work. After a write the bounds
    // are measured again, since they still describe the old place.
    if (Vector2::IsNotEqual(position, anchored))
    {
        m_ContentRect->set_anchoredPosition(position);
        RefreshBounds();
    }
}

// Dragging and scrolling

void ScrollRect::OnPotentialDrag(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    // Pressing stops a running glide at once, before any movement has turned the press into a
    // drag.
    m_Velocity = Vector2{0.0f, 0.0f};
}

void ScrollRect::OnDragBegan(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary || !VirtualIsInEffect())
        return;
    RefreshBounds();
    m_DragStartCursor = Vector2{0.0f, 0.0f};
    Vector2 cursor{0.0f, 0.0f};
    if (RectTransformUtility::ScreenToLocalPointInRect(get_viewRect(), eventData->currentPosition, eventData->get_pressCamera(),
                                                       &cursor))
        m_DragStartCursor = cursor;
    // Drag events are worked out from this pair of starting points, not from the previous event,
    // so rounding errors do not add up and the content keeps its place under the cursor.
    m_DragStartContentPosition = m_ContentRect->get_anchoredPosition();
    m_Dragging = true;
}

// m_Velocity keeps the speed blended in during the drag, and StepFrame goes on from it with a
// glide or a spring. There is no test for being in effect, so a drag that ends on a disabled view
// is closed too.
void ScrollRect::OnDragEnded(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary)
        return;
    m_Dragging = false;
}

void ScrollRect::OnDragged(tollan::Ref<PointerData> eventData)
{
    if (eventData->pressedButton != PointerButton::Primary || !VirtualIsInEffect())
        return;
    Vector2 cursor{0.0f, 0.0f};
    if (!RectTransformUtility::ScreenToLocalPointInRect(get_viewRect(), eventData->currentPosition, eventData->get_pressCamera(),
                                                        &cursor))
        return;
    RefreshBounds();
    Vector2 position = Vector2::Add(m_DragStartContentPosition, Vector2::Subtract(cursor, m_DragStartCursor));
    // OverflowFor expects a move relative to where the content is now, as the bounds were measured
    // there, hence the subtraction.
    const Vector2 offset = OverflowFor(Vector2::Subtract(position, m_ContentRect->get_anchoredPosition()));
    position = Vector2::Add(position, offset);
    if (m_Movement == ScrollMovement::SpringBack)
    {
        // The position now lies on the edge. The offset points inward, so subtracting its softened
        // form moves the content out again: pulled 100 too far to the right in a 400 view,
        // offset.x is -100, the softened value is about -48, and the content stands about 48
        // outside.
        const Vector3 viewSize = m_ViewBounds.GetSize();
        if (offset.x != 0.0f)
            position.x -= ElasticOvershoot(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= ElasticOvershoot(offset.y, viewSize.y);
    }
    VirtualMoveContentTo(position);
}

void ScrollRect::OnScrolled(tollan::Ref<PointerData> eventData)
{
    if (!VirtualIsInEffect())
        return;
    EnsureLayoutCurrent();
    RefreshBounds();
    Vector2 delta = eventData->scrollAmount;
    // The vertical sign is turned so that a positive amount lowers the content and brings what
    // lies above into view.
    delta.y = -delta.y;
    // A view that scrolls on one axis takes the stronger of the two inputs, so sideways scrolling
    // works on a vertical list. With x at 3 and y at -1 after the flip, y becomes 3 and x becomes
    // 0.
    if (m_ScrollsVertically && !m_ScrollsHorizontally)
    {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_ScrollsHorizontally && !m_ScrollsVertically)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_ContentRect->get_anchoredPosition();
    Vector2 position = Vector2::Add(anchored, Vector2::Multiply(delta, static_cast<float>(m_WheelScale)));
    // Only the hard stop limits the wheel at once; with the spring, the content may pass the edge
    // here and StepFrame brings it back.
    if (m_Movement == ScrollMovement::HardStop)
        position = Vector2::Add(position, OverflowFor(Vector2::Subtract(position, anchored)));
    VirtualMoveContentTo(position);
    RefreshBounds();
}

// The per-frame step

void ScrollRect::LateUpdate() { StepFrame(Time::get_unscaledDeltaTime()); }

void ScrollRect::StepFrame(float dt)
{
    if (!Exists(m_ContentRect.Get()))
        return;
    EnsureLayoutCurrent();
    RefreshBarVisibility();
    RefreshBounds();
    Vector2 offset = OverflowFor(Vector2{0.0f, 0.0f});
    const Vector2 zero{0.0f, 0.0f};
    // A frame without time measures no speed and runs no spring or glide: both divide by its length.
    const bool timePassed = dt > 0.0f;
    if (!m_Dragging && timePassed && (Vector2::IsNotEqual(offset, zero) || Vector2::IsNotEqual(m_Velocity, zero)))
    {
        Vector2 anchored = m_ContentRect->get_anchoredPosition();
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            const float offsetOnAxis = offset.GetItem(axis);
            if (m_Movement == ScrollMovement::SpringBack && offsetOnAxis != 0.0f)
            {
                // SmoothDamp updates the speed through the pointer, and storing it lets the next
                // frame continue the same motion. The target is the edge: at 140 with an offset of
                // -40, the content heads for 100.
                float speed = m_Velocity.GetItem(axis);
                const float current = anchored.GetItem(axis);
                position.SetItem(axis, Mathf::SmoothDamp(current, current + offsetOnAxis, &speed, m_SpringTime,
                                                         std::numeric_limits<float>::infinity(), dt));
                m_Velocity.SetItem(axis, speed);
            }
            else if (m_KeepsMomentum)
            {
                // Raising the retention to dt makes the decay independent of the frame rate. With
                // 0.135, a speed of 1000 becomes 135 after one second, whether in 30 steps or 60.
                float speed = m_Velocity.GetItem(axis) * std::pow(static_cast<float>(m_MomentumRetention), dt);
                // Below the rest speed, or not a number (a negative or NaN retention): at rest.
                if (!(std::fabs(speed) >= kRestSpeed) || !std::isfinite(speed))
                    speed = 0.0f;
                m_Velocity.SetItem(axis, speed);
                position.SetItem(axis, position.GetItem(axis) + speed * dt);
            }
            else
                m_Velocity.SetItem(axis, 0.0f);
        }
        if (Vector2::IsNotEqual(m_Velocity, zero))
        {
            if (m_Movement == ScrollMovement::HardStop)
            {
                // The overflow is taken for the planned position, so the step is cut at the edge
                // before the content moves. SyncBars later receives this new offset.
                offset = OverflowFor(Vector2::Subtract(position, anchored));
                position = Vector2::Add(position, offset);
            }
            VirtualMoveContentTo(position);
        }
    }
    if (m_Dragging && m_KeepsMomentum && timePassed)
    {
        // The speed of the drag is the distance from the remembered position over dt. With dt 0.02
        // the blend factor is 0.2, so a velocity of 0 and a measured 500 give 100. Blending evens
        // out jerky pointer steps, and the result is the speed a glide starts with.
        const Vector2 measured = Vector2::Divide(Vector2::Subtract(m_ContentRect->get_anchoredPosition(), m_PreviousPosition), dt);
        const Vector3 blended = Vector3::Lerp(Vector2::ToVector3(m_Velocity), Vector2::ToVector3(measured), dt * kVelocityBlendRate);
        m_Velocity = Vector2::FromVector3(blended);
    }
    // An idle view skips this block, so the bars and listeners are not called on frames where
    // nothing moved or changed size.
    if (Bounds::op_Inequality(m_ViewBounds, m_PreviousViewBounds) || Bounds::op_Inequality(m_ContentBounds, m_PreviousContentBounds) ||
        Vector2::IsNotEqual(m_ContentRect->get_anchoredPosition(), m_PreviousPosition))
    {
        SyncBars(offset);
        m_PositionChanged->InvokeEvent(get_scrollFraction());
        RememberFrame();
    }
}

// Rebuild calls this too, so that a change made by layout alone is not taken for scrolling and
// announced by the next StepFrame.
void ScrollRect::RememberFrame()
{
    m_PreviousPosition = m_ContentRect.Get() != nullptr ? m_ContentRect->get_anchoredPosition() : Vector2{0.0f, 0.0f};
    m_PreviousViewBounds = m_ViewBounds;
    m_PreviousContentBounds = m_ContentBounds;
}

// Normalised positions

float ScrollRect::FractionOn(int32_t axis)
{
    RefreshBounds();
    const float contentMin = Axis(m_ContentBounds.GetMin(), axis), viewMin = Axis(m_ViewBounds.GetMin(), axis);
    const float contentSize = Axis(m_ContentBounds.GetSize(), axis), viewSize = Axis(m_ViewBounds.GetSize(), axis);
    // With nothing hidden, the division below would be by zero; the fraction is then one of the
    // two ends.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 is the left or bottom end, 1 the right or top. For a view from -200 to 200 and content
    // from -500 to 500: (-200 + 500) / (1000 - 400) = 0.5.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::get_horizontalFraction() { return FractionOn(0); }
float ScrollRect::get_verticalFraction() { return FractionOn(1); }

Vector2 ScrollRect::get_scrollFraction() { return Vector2{get_horizontalFraction(), get_verticalFraction()}; }

void ScrollRect::set_scrollFraction(Vector2 value)
{
    VirtualSetFraction(value.x, 0);
    VirtualSetFraction(value.y, 1);
}

void ScrollRect::SetFraction(float value, int32_t axis)
{
    EnsureLayoutCurrent();
    RefreshBounds();
    if (m_ContentRect.Get() == nullptr)
        return;
    // The inverse of FractionOn. For a view from -200 to 200, content from -500 to 500 and a value
    // of 0.25, hidden is 600, wantedMin is -200 - 150 = -350, and the content moves by 150. The
    // value is not clamped, so 1.5 leads past the edge.
    const float hidden = Axis(m_ContentBounds.GetSize(), axis) - Axis(m_ViewBounds.GetSize(), axis);
    const float wantedMin = Axis(m_ViewBounds.GetMin(), axis) - value * hidden;
    Vector3 local = m_ContentRect->get_localPosition();
    const float current = Axis(local, axis);
    const float newLocal = current + wantedMin - Axis(m_ContentBounds.GetMin(), axis);
    // Written as a negated "greater than" so that a NaN also returns here.
    if (!(std::fabs(current - newLocal) > kFractionTolerance))
        return;
    // Moved through the anchored position, from which the native side derives the local one.
    Vector2 anchored = m_ContentRect->get_anchoredPosition();
    anchored.SetItem(axis, anchored.GetItem(axis) + newLocal - current);
    m_ContentRect->set_anchoredPosition(anchored);
    // A glide left running would carry the content away from the place just set.
    m_Velocity.SetItem(axis, 0.0f);
    RefreshBounds();
}

// Scroll bars

void ScrollRect::SyncBars(Vector2 offset)
{
    Scrollbar* bars[2] = {m_HorizontalBar.Get(), m_VerticalBar.Get()};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (!Exists(bars[axis]))
            continue;
        // A bar's size is the visible share of the content: a view of 400 on a content of 1000
        // gives 0.4. An overshoot of 100 lowers it to 0.3, so the handle shrinks while the content
        // is pulled past its edge.
        const float content = Axis(m_ContentBounds.GetSize(), axis), view = Axis(m_ViewBounds.GetSize(), axis);
        // The bar's value goes through its setter: the bar announces it, and the echo moves nothing.
        bars[axis]->set_size(content > 0.0f ? Mathf::Clamp01((view - std::fabs(offset.GetItem(axis))) / content) : 1.0f);
        bars[axis]->set_value(FractionOn(axis));
    }
}

bool ScrollRect::get_needsHorizontalScroll()
{
    // Outside play mode the bar counts as needed, so it is not hidden while a scene is being
    // edited.
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.GetSize().x > m_ViewBounds.GetSize().x + kNeedTolerance;
}

bool ScrollRect::get_needsVerticalScroll()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.GetSize().y > m_ViewBounds.GetSize().y + kNeedTolerance;
}

void ScrollRect::RefreshBarVisibility()
{
    if (Exists(m_VerticalBar.Get()) && m_VerticalBarMode != ScrollbarShowMode::Always)
    {
        GameObject* bar = m_VerticalBar->get_gameObject().Get();
        const bool needed = get_needsVerticalScroll();
        if (bar->get_activeSelf() != needed)
            bar->SetActive(needed);
    }
    if (Exists(m_HorizontalBar.Get()) && m_HorizontalBarMode != ScrollbarShowMode::Always)
    {
        GameObject* bar = m_HorizontalBar->get_gameObject().Get();
        const bool needed = get_needsHorizontalScroll();
        if (bar->get_activeSelf() != needed)
            bar->SetActive(needed);
    }
}

void ScrollRect::RefreshCachedLayout()
{
    Transform* own = Component::get_transform().Get();
    m_HorizontalBarRect = Exists(m_HorizontalBar.Get()) ? As<RectTransform>(m_HorizontalBar->get_transform().Get()).Get() : nullptr;
    m_VerticalBarRect = Exists(m_VerticalBar.Get()) ? As<RectTransform>(m_VerticalBar->get_transform().Get()).Get() : nullptr;
    const auto childOfOwn = [own](RectTransform* rect) { return rect->get_parent().Get() == own; };
    // The view is resized through anchors, which refer to its parent, so making room for the bars
    // works out only when view and bars are direct children of this object. When the view is the
    // scroll view's own rectangle the test fails, and the scroll view does not resize itself.
    const bool allChildren = childOfOwn(get_viewRect().Get()) &&
                             (m_HorizontalBarRect.Get() == nullptr || childOfOwn(m_HorizontalBarRect.Get())) &&
                             (m_VerticalBarRect.Get() == nullptr || childOfOwn(m_VerticalBarRect.Get()));
    m_HorizontalBarExpands =
        allChildren && m_HorizontalBarRect.Get() != nullptr && m_HorizontalBarMode == ScrollbarShowMode::WhenNeededAndResizeView;
    m_VerticalBarExpands =
        allChildren && m_VerticalBarRect.Get() != nullptr && m_VerticalBarMode == ScrollbarShowMode::WhenNeededAndResizeView;
    m_HorizontalBarHeight = m_HorizontalBarRect.Get() != nullptr ? m_HorizontalBarRect->get_rect().height : 0.0f;
    m_VerticalBarWidth = m_VerticalBarRect.Get() != nullptr ? m_VerticalBarRect->get_rect().width : 0.0f;
}

// Layout control

void ScrollRect::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    RectTransform* view = get_viewRect().Get();
    // First the view gets the whole area, as if no bar were shown, and the content is laid out for
    // it. Only then can the tests below tell whether a bar is needed.
    if (m_HorizontalBarExpands || m_VerticalBarExpands)
    {
        view->set_anchorMin(Vector2{0.0f, 0.0f});
        view->set_anchorMax(Vector2{1.0f, 1.0f});
        view->set_sizeDelta(Vector2{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2{0.0f, 0.0f});
        if (m_ContentRect.Get() != nullptr)
            LayoutRebuilder::ForceRebuildLayoutImmediate(m_ContentRect);
        MeasureViewAndContent();
    }
    if (m_VerticalBarExpands && get_needsVerticalScroll())
    {
        // With a bar 20 wide and a gap of 5, the size delta of -25 makes the view 25 narrower than
        // its parent. The content is laid out again because a narrower view can change its size,
        // which the test for the horizontal bar then reads.
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalBarGap), view->get_sizeDelta().y});
        if (m_ContentRect.Get() != nullptr)
            LayoutRebuilder::ForceRebuildLayoutImmediate(m_ContentRect);
        MeasureViewAndContent();
    }
    if (m_HorizontalBarExpands && get_needsHorizontalScroll())
    {
        // A lower view can in turn make the content too tall, so the bounds are measured again for
        // the last test below.
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalBarGap)});
        MeasureViewAndContent();
    }
    // The horizontal bar appeared and made the vertical one needed as well.
    if (m_VerticalBarExpands && get_needsVerticalScroll() && view->get_sizeDelta().x == 0.0f && view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalBarGap), view->get_sizeDelta().y});
}

void ScrollRect::SetLayoutVertical()
{
    LayOutBars();
    MeasureViewAndContent();
}

void ScrollRect::LayOutBars()
{
    // A bar is shortened to leave the corner to the other one. With a vertical bar 20 wide and a
    // gap of 5, the horizontal bar is 25 shorter than the scroll view; when no vertical scrolling
    // is needed, it takes the full width.
    if (m_VerticalBarExpands && Exists(m_HorizontalBar.Get()) && m_HorizontalBarRect.Get() != nullptr)
    {
        RectTransform* bar = m_HorizontalBarRect.Get();
        bar->set_anchorMin(Vector2{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0.0f, bar->get_anchoredPosition().y});
        const float width = get_needsVerticalScroll() ? -(m_VerticalBarWidth + m_VerticalBarGap) : 0.0f;
        bar->set_sizeDelta(Vector2{width, bar->get_sizeDelta().y});
    }
    if (m_HorizontalBarExpands && Exists(m_VerticalBar.Get()) && m_VerticalBarRect.Get() != nullptr)
    {
        RectTransform* bar = m_VerticalBarRect.Get();
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0.0f});
        const float height = get_needsHorizontalScroll() ? -(m_HorizontalBarHeight + m_HorizontalBarGap) : 0.0f;
        bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, height});
    }
}

void ScrollRect::Rebuild(CanvasUpdate executing)
{
    if (executing == CanvasUpdate::Prelayout)
        RefreshCachedLayout();
    if (executing == CanvasUpdate::PostLayout)
    {
        // The layout has settled, so the bars are matched to the new bounds and the state is
        // remembered. Setting m_LayoutRebuilt tells EnsureLayoutCurrent that no forced update is
        // needed any more.
        RefreshBounds();
        SyncBars(Vector2{0.0f, 0.0f});
        RememberFrame();
        m_LayoutRebuilt = true;
    }
}

// Dirty marking and the lifecycle

void ScrollRect::MarkLayoutAndCacheDirty()
{
    // A change made while the view is not in effect can be skipped, as OnEnable registers it for a
    // rebuild. Registering is what leads to Rebuild and so to RefreshCachedLayout; MarkLayoutDirty
    // leaves that out.
    if (!VirtualIsInEffect())
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    LayoutRebuilder::MarkLayoutForRebuild(get_ownRect());
}

void ScrollRect::MarkLayoutDirty()
{
    if (!VirtualIsInEffect())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_ownRect());
}

void ScrollRect::OnRectTransformDimensionsChange() { MarkLayoutDirty(); }

void ScrollRect::EnsureLayoutCurrent()
{
    // Before the first rebuild after enabling, sizes and positions may be out of date, so the
    // canvases are updated now. During a running layout rebuild this is skipped, as it would start
    // one update inside another.
    if (!m_LayoutRebuilt && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceCanvasUpdate();
}

void ScrollRect::OnEnable()
{
    UIComponent::OnEnable();
    AttachBarListener(m_HorizontalBar, 0);
    AttachBarListener(m_VerticalBar, 1);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    DetachBarListener(m_HorizontalBar, 0);
    DetachBarListener(m_VerticalBar, 1);
    // Makes the first scroll or frame after enabling again bring the layout up to date.
    m_LayoutRebuilt = false;
    m_Tracker.Clear();
    m_Velocity = Vector2{0.0f, 0.0f};
    LayoutRebuilder::MarkLayoutForRebuild(get_ownRect());
    UIComponent::OnDisable();
}
} // namespace QuarnEngine
