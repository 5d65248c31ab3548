// The slider's event logic over the current event, the hot control, the control's SliderState and the GUI's
// trough side and next step time (on the GUI's repeat clock, GUIRepeatClock.h).
#include <algorithm>
#include <cstdint>

#include "Platform/Tollan/Library/DateTime.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/IMGUI/GUIRepeatClock.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"

namespace QuarnEngine
{
namespace
{
// Turns the current GUI event into a new slider value and draws the slider on repaint.
// ProcessEvent picks the branch: a press takes the hot control and starts a drag or paging, a drag
// maps mouse travel to a value, a release gives the hot control up, and a repaint draws and
// repeats the paging while the press is held. Between events the drag's start lives in
// SliderState, and the paging side and time live in the GUI. The new value is returned and
// currentValue stays as it was, so the caller has to keep the result.
constexpr float kMinimumHitExtent = 12.0f;
constexpr float kPageFraction = 0.9f;
// The wait before the first repeat is 250 ms and later ones are 30 ms, so a short click pages once
// and a held press runs on quickly.
constexpr int64_t kFirstStepTicks = 250 * tollan::kTicksPerMillisecond;
constexpr int64_t kNextStepTicks = 30 * tollan::kTicksPerMillisecond;

// The near edges are inside and the far edges outside, so two touching rectangles never both
// contain a point on their shared edge.
bool InsideRect(const Rect& rect, const Vector2& point)
{
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

tollan::DateTimeValue Later(int64_t ticks)
{
    const tollan::DateTimeValue now = GUIRepeatClockNow();
    return tollan::MakeDateTime(now.GetTicks() + ticks, now.GetKind());
}

/// The helpers of one event's slider.
struct SliderEvent
{
    // Held by reference, so a SliderEvent must not outlive the SliderInteraction it was built
    // from.
    const SliderInteraction& s;
    tollan::Ref<Event> event;

    float Lower() const { return std::min(s.start, s.end); }
    // The value is the low end of a span of the given size, so it stops short of the limit. With
    // limits 0 and 100 and size 10, values run from 0 to 90.
    float Upper() const { return std::max(s.start, s.end) - s.size; }
    float Clamp(float v) const
    {
        if (v < Lower())
            return Lower();
        if (v > Upper())
            return Upper();
        return v;
    }
    float Clamped() const { return Clamp(s.currentValue); }
    Vector2 Mouse() const { return event->get_mousePosition(); }
    float MouseAlongAxis() const { return s.horizontal ? Mouse().x - s.position.x : Mouse().y - s.position.y; }
    // A fixed size of zero means none is set, and the style's content inset then gives the length.
    float ThumbLength() const
    {
        const tollan::Ref<GUIStyle>& thumb = s.thumbStyle;
        if (s.horizontal)
            return thumb->get_fixedWidth() != 0.0f ? thumb->get_fixedWidth()
                                                   : float(thumb->get_contentInset()->get_horizontal());
        return thumb->get_fixedHeight() != 0.0f ? thumb->get_fixedHeight()
                                                : float(thumb->get_contentInset()->get_vertical());
    }
    // Divides the thumb's free travel by the range, and is negative when start is above end. A
    // width of 220 with padding 10 and thumb 10 over 0 to 100 gives 2, and over 100 to 0 gives -2.
    // Start and end must differ, which the press and repaint branches test first.
    float PixelsPerUnit() const
    {
        tollan::Ref<RectOffset> padding = s.sliderStyle->get_contentInset();
        const float extent = s.horizontal ? s.position.width - float(padding->get_horizontal())
                                          : s.position.height - float(padding->get_vertical());
        return (extent - ThumbLength()) / (s.end - s.start);
    }
    // Widens a small thumb evenly on both sides for pressing only, while the drawn rectangle stays
    // as it is. A thumb 4 wide at x 50 becomes 12 wide at x 46.
    Rect HitRect(Rect thumb) const
    {
        if (thumb.width < kMinimumHitExtent)
        {
            thumb.x -= (kMinimumHitExtent - thumb.width) / 2.0f;
            thumb.width = kMinimumHitExtent;
        }
        if (thumb.height < kMinimumHitExtent)
        {
            thumb.y -= (kMinimumHitExtent - thumb.height) / 2.0f;
            thumb.height = kMinimumHitExtent;
        }
        return thumb;
    }
    // Measured from the slider's origin, as MouseAlongAxis is, so the two can be compared
    // directly.
    float FarEdge(const Rect& thumb) const
    {
        return s.horizontal ? thumb.x + thumb.width - s.position.x : thumb.y + thumb.height - s.position.y;
    }
    int32_t SideOfThumb(const Rect& thumb) const
    {
        return (s.horizontal ? Mouse().x > thumb.x : Mouse().y > thumb.y) ? 1 : -1;
    }
    // Takes half the thumb off the mouse position before converting to a value. With size 0, start
    // 0, 2 pixels per unit and a thumb of 10, a press at 105 gives 50. The result may lie outside
    // the limits, and the caller clamps it.
    float ValueAtMouse(const Rect& thumb) const
    {
        const float extent = s.horizontal ? thumb.width : thumb.height;
        return s.start + (MouseAlongAxis() - extent / 2.0f) / PixelsPerUnit() - s.size / 2.0f;
    }
    bool CanPage() const { return s.size != 0.0f && GUI::get_usePageScrollbars(); }
    // Steps nine tenths of the size towards the mouse: from 20 with size 10 to 29 or 11. On a
    // reversed slider values fall along the axis, so the direction is flipped.
    float Paged(const Rect& thumb) const
    {
        float d = MouseAlongAxis() > FarEdge(thumb) ? 1.0f : -1.0f;
        if (s.start > s.end)
            d = -d;
        return Clamp(s.currentValue + d * kPageFraction * s.size);
    }
    // Looked up by type and control id each time, which lets a drag continue across events
    // although a SliderEvent lasts for one.
    tollan::Ref<SliderState> State() const
    {
        return StrictCast<SliderState>(GUIUtility::GetStateObject(TypeOf<SliderState>(), s.id));
    }
    void BeginDrag(float v) const
    {
        tollan::Ref<SliderState> state = State();
        state->dragStartPosition = MouseAlongAxis();
        state->dragStartValue = v;
        state->dragging = true;
    }
};
} // namespace

void SliderState::Construct() {}

void SliderInteraction::Construct(Rect position_, float currentValue_, float size_, float start_, float end_,
                                  tollan::Ref<GUIStyle> sliderStyle_, tollan::Ref<GUIStyle> thumbStyle_,
                                  bool horizontal_, int32_t id_)
{
    position = position_;
    currentValue = currentValue_;
    size = size_;
    start = start_;
    end = end_;
    sliderStyle = sliderStyle_;
    thumbStyle = thumbStyle_;
    horizontal = horizontal_;
    id = id_;
}

Rect SliderInteraction::GetThumbRect()
{
    const SliderEvent slider{*this, Event::get_current()};
    const float p = slider.PixelsPerUnit(), c = slider.Clamped(), length = slider.ThumbLength();
    tollan::Ref<RectOffset> padding = sliderStyle->get_contentInset();
    const float left = float(padding->get_left()), top = float(padding->get_top());
    const float across = float(padding->get_horizontal()), down = float(padding->get_vertical());
    if (horizontal)
    {
        if (start < end)
            return Rect{position.x + p * (c - start) + left, position.y + top, p * size + length,
                        position.height - down};
        // With start above end the pixels per unit are negative, so the far end of the span gives
        // the origin, and subtracting keeps the length positive. For range 100 to 0 at -2, value
        // 40, size 10 and length 10, the offset is 100 before padding and the width 30.
        return Rect{position.x + p * (c + size - start) + left, position.y, length - p * size, position.height};
    }
    if (start < end)
        return Rect{position.x + left, position.y + p * (c - start) + top, position.width - across, p * size + length};
    return Rect{position.x + left, position.y + p * (c + size - start) + top, position.width - across,
                length - p * size};
}

float SliderInteraction::ProcessEvent()
{
    if (sliderStyle == nullptr || thumbStyle == nullptr)
        return currentValue;
    tollan::Ref<Event> current = Event::get_current();
    const SliderEvent slider{*this, current};
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
    {
        // A press outside, or on a slider without a range, is not used up and takes no hot
        // control.
        if (!InsideRect(position, current->get_mousePosition()) || start == end)
            return currentValue;
        // Zero stands for no paging. The repaint branch relies on it to tell a thumb drag from a
        // press in the trough.
        GUI::set_troughSide(0);
        GUIUtility::set_hotControl(id);
        current->Use();
        const Rect thumb = GetThumbRect();
        if (InsideRect(slider.HitRect(thumb), current->get_mousePosition()))
        {
            slider.BeginDrag(slider.Clamped());
            return currentValue;
        }
        GUI::set_changed(true);
        if (slider.CanPage())
        {
            // Clears a flag left by an earlier drag, so that mouse movement while paging is
            // ignored by the drag branch.
            slider.State()->dragging = false;
            GUI::set_nextRepeatTime(Later(kFirstStepTicks));
            GUI::set_troughSide(slider.SideOfThumb(thumb));
            return slider.Paged(thumb);
        }
        const float v = slider.ValueAtMouse(thumb);
        // The drag starts from the unclamped value. If a press gives 105 with an upper limit of
        // 100, the result is 100, and moving back 3 units still gives 100, so the thumb stays in
        // step with the mouse.
        slider.BeginDrag(v);
        return slider.Clamp(v);
    }
    case EventType::MouseDrag:
    {
        if (GUIUtility::get_hotControl() != id)
            return currentValue;
        tollan::Ref<SliderState> state = slider.State();
        if (!state->dragging)
            return currentValue;
        GUI::set_changed(true);
        current->Use();
        // Travel is measured from the press, not from the last event, so clamping loses nothing on
        // the way. Starting at 20 with 2 pixels per unit, a move from 50 to 70 gives 30.
        return slider.Clamp(state->dragStartValue +
                            (slider.MouseAlongAxis() - state->dragStartPosition) / slider.PixelsPerUnit());
    }
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            current->Use();
            GUIUtility::set_hotControl(0);
        }
        return currentValue;
    case EventType::Repaint:
    {
        tollan::Ref<GUIContent> none = GUIContent::Statics()->none;
        sliderStyle->DrawForControlOn(position, none, id, false);
        // Without a range the thumb has no position, since placing it would divide by zero, so
        // just the track is drawn.
        if (start != end)
            thumbStyle->DrawForControlOn(GetThumbRect(), none, id, false);
        if (GUIUtility::get_hotControl() != id || !InsideRect(position, current->get_mousePosition()) || start == end)
            return currentValue;
        const Rect thumb = GetThumbRect();
        if (InsideRect(thumb, current->get_mousePosition()))
        {
            // Paging has brought the thumb under the mouse, so the hot control is dropped and the
            // repeat ends. A thumb drag has side 0 and keeps it.
            if (GUI::get_troughSide() != 0)
                GUIUtility::set_hotControl(0);
            return currentValue;
        }
        // Asked for before the time test, because the repeat is driven by repaints: a mouse held
        // still would otherwise bring no further event to check the clock.
        GUI::InternalRepaintEditorWindow();
        if (GUIRepeatClockNow().GetTicks() < GUI::get_nextRepeatTime().GetTicks())
            return currentValue;
        // Paging goes on only towards the side first pressed, so a thumb that has passed the mouse
        // does not jump back and forth.
        if (slider.SideOfThumb(thumb) != GUI::get_troughSide())
            return currentValue;
        GUI::set_nextRepeatTime(Later(kNextStepTicks));
        if (slider.CanPage())
        {
            slider.State()->dragging = false;
            GUI::set_changed(true);
            return slider.Paged(thumb);
        }
        return slider.Clamped();
    }
    default:
        return currentValue;
    }
}
} // namespace QuarnEngine
