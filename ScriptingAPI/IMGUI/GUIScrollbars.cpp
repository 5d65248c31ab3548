// The hold-to-repeat button, the clip groups, the scrollbars with their arrows' repeat timing on the local wall
// clock (GUIRepeatClock.h), and the thumb slider over the slider logic.
#include <cstdint>

#include "Platform/Tollan/Library/DateTime.h"
#include "ScriptingAPI/IMGUI/GUIRepeatClock.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Strings.h"

namespace QuarnEngine
{
namespace
{
/// The first repeat of a held arrow, and the later ones, in 100 ns ticks.
constexpr int64_t kFirstRepeatTicks = 250 * tollan::kTicksPerMillisecond;
constexpr int64_t kNextRepeatTicks = 30 * tollan::kTicksPerMillisecond;

bool PointInside(const Rect& rect, const Vector2& point)
{
    // Half-open, so that a point on the edge shared by an arrow and the track falls in one of them
    // only.
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

tollan::DateTimeValue Later(tollan::DateTimeValue from, int64_t ticks)
{
    return tollan::MakeDateTime(from.GetTicks() + ticks, from.GetKind());
}

/// The skin's style named after the bar's style with `suffix`; the style of nothing without a skin in force.
tollan::Ref<GUIStyle> PartOf(tollan::Ref<GUIStyle> bar, const char* suffix)
{
    // The bar's name is the start of the key: "horizontalscrollbar" with "thumb" finds the skin's
    // "horizontalscrollbarthumb". A bar style whose name has no such parts gets the error style
    // and a logged warning.
    tollan::Ref<GUISkin> skin = GUI::get_activeSkin();
    if (skin == nullptr)
        return GUIStyle::get_noneStyle();
    return skin->StyleOrError(Concat(bar->get_name(), NewString(suffix)));
}
} // namespace

bool GUI::HoldButton(Rect position, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style, FocusType focusType)
{
    GUIUtility::EnsureInsideGUIPass();
    const int32_t id = GUIUtility::GetControlIDWithRect(Statics()->s_RepeatButtonHint, focusType, position);
    tollan::Ref<Event> current = Event::get_current();
    // A press only claims the hot control. While it is held with the pointer inside, each repaint
    // returns true, and so does a release inside; a press dragged off the button returns false
    // until the pointer is back.
    switch (current->GetTypeForControl(id))
    {
    case EventType::MouseDown:
        if (PointInside(position, current->get_mousePosition()))
        {
            GUIUtility::set_hotControl(id);
            current->Use();
        }
        return false;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() != id)
            return false;
        // Given up wherever the pointer is, or the button would stay held after a release outside.
        GUIUtility::set_hotControl(0);
        current->Use();
        return PointInside(position, current->get_mousePosition());
    case EventType::Repaint:
        style->DrawForControlOn(position, content, id, false);
        return id == GUIUtility::get_hotControl() && PointInside(position, current->get_mousePosition());
    default:
        return false;
    }
}

void GUI::OpenClipGroup(Rect position, tollan::Ref<GUIContent> content, tollan::Ref<GUIStyle> style)
{
    GUIUtility::EnsureInsideGUIPass();
    const int32_t id = GUIUtility::GetControlID(Statics()->s_GroupHint, FocusType::Passive);
    // Both are compared by identity with the shared none objects: a group opened with those draws
    // nothing and leaves the mouse-used flag alone.
    if (content.Get() != GUIContent::Statics()->none.Get() || style.Get() != GUIStyle::get_noneStyle().Get())
    {
        tollan::Ref<Event> current = Event::get_current();
        if (current->get_type() == EventType::Repaint)
            style->DrawForControlOn(position, content, id, false);
        else if (PointInside(position, current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    GUIClip::Push(position, Vector2{0.0f, 0.0f}, Vector2{0.0f, 0.0f}, false);
}

void GUI::CloseClipGroup()
{
    GUIClip::Pop();
}

float GUI::HorizontalBar(Rect position, float value, float size, float leftValue, float rightValue,
                         tollan::Ref<GUIStyle> style)
{
    return ScrollBarCore(position, value, size, leftValue, rightValue, style, PartOf(style, "thumb"),
                         PartOf(style, "leftbutton"), PartOf(style, "rightbutton"), true);
}

float GUI::VerticalBar(Rect position, float value, float size, float topValue, float bottomValue,
                       tollan::Ref<GUIStyle> style)
{
    return ScrollBarCore(position, value, size, topValue, bottomValue, style, PartOf(style, "thumb"),
                         PartOf(style, "upbutton"), PartOf(style, "downbutton"), false);
}

float GUI::ScrollBarCore(Rect position, float value, float size, float leftValue, float rightValue,
                         tollan::Ref<GUIStyle> slider, tollan::Ref<GUIStyle> thumb, tollan::Ref<GUIStyle> leftButton,
                         tollan::Ref<GUIStyle> rightButton, bool horizontal)
{
    GUIUtility::EnsureInsideGUIPass();
    StaticFields* statics = Statics();
    // The slider's ID comes first, then one for each arrow; OpenScrollArea takes IDs in this order
    // for a bar it leaves out, so a change here must be made there too.
    const int32_t id = GUIUtility::GetControlIDWithRect(statics->s_SliderHint, FocusType::Passive, position);
    Rect track{}, first{}, second{};
    if (horizontal)
    {
        // The arrows sit at the two ends at their fixed size and the track gets the rest: 200 wide
        // with arrows of 15 leaves 170.
        const float a = leftButton->get_fixedWidth(), b = rightButton->get_fixedWidth();
        track = Rect{position.x + a, position.y, position.width - a - b, position.height};
        first = Rect{position.x, position.y, a, position.height};
        second = Rect{position.x + position.width - b, position.y, b, position.height};
    }
    else
    {
        const float a = leftButton->get_fixedHeight(), b = rightButton->get_fixedHeight();
        track = Rect{position.x, position.y + a, position.width, position.height - a - b};
        first = Rect{position.x, position.y, position.width, a};
        second = Rect{position.x, position.y + position.height - b, position.width, b};
    }
    value = ThumbSlider(track, value, size, leftValue, rightValue, slider, thumb, horizontal, id);
    tollan::Ref<Event> current = Event::get_current();
    // Read after the slider and before the arrows, so that a change to Used below means an arrow
    // took the release.
    const EventType before = current->get_type();
    const float step = statics->s_ScrollerStep * (leftValue < rightValue ? 1.0f : -1.0f);
    if (BarArrowButton(id, first, leftButton))
        value -= step;
    if (BarArrowButton(id, second, rightButton))
        value += step;
    // The hold has ended; with the ID cleared, the next press on this bar counts as a first one
    // again.
    if (before == EventType::MouseUp && current->get_type() == EventType::Used)
        statics->s_ActiveScrollerId = 0;
    // From 0 to 300 with size 100 the value stays in 0 to 200; reversed, from 100 to 0 with size
    // 20, in 0 to 80. OpenScrollArea caps size at the content's length, which keeps high from
    // falling below low.
    const float low = leftValue < rightValue ? leftValue : rightValue;
    const float high = leftValue < rightValue ? rightValue - size : leftValue - size;
    // The lower bound is tested first.
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

bool GUI::BarArrowButton(int32_t barId, Rect position, tollan::Ref<GUIStyle> style)
{
    if (!HoldButton(position, GUIContent::Statics()->none, style, FocusType::Passive))
        return false;
    StaticFields* statics = Statics();
    const bool firstPress = barId != statics->s_ActiveScrollerId;
    statics->s_ActiveScrollerId = barId;
    const tollan::DateTimeValue now = GUIRepeatClockNow();
    bool fired = false;
    // The first report fires at once and sets the next for 250 ms later. With reports at 0, 100,
    // 260, 280 and 295 ms, the arrow fires at 0, 260 and 295, as the one at 260 puts the next at
    // 290.
    if (firstPress)
    {
        statics->s_NextRepeatTime = Later(now, kFirstRepeatTicks);
        fired = true;
    }
    else if (now.GetTicks() >= statics->s_NextRepeatTime.GetTicks())
    {
        // Counted from now and not from the missed time, so a late report gives one step and no
        // burst.
        statics->s_NextRepeatTime = Later(now, kNextRepeatTicks);
        fired = true;
    }
    if (Event::get_current()->get_type() == EventType::Repaint)
        InternalRepaintEditorWindow();
    return fired;
}

float GUI::ThumbSlider(Rect position, float value, float size, float start, float end, tollan::Ref<GUIStyle> slider,
                       tollan::Ref<GUIStyle> thumb, bool horizontal, int32_t id)
{
    GUIUtility::EnsureInsideGUIPass();
    // The object is gone after this call, so what must last from one event to the next has to live
    // elsewhere.
    SliderInteraction interaction{};
    interaction.Construct(position, value, size, start, end, slider, thumb, horizontal, id);
    return interaction.ProcessEvent();
}

tollan::DateTimeValue GUI::get_nextRepeatTime()
{
    // The same field that times the arrows in BarArrowButton, so setting it also moves their next
    // repeat.
    return Statics()->s_NextRepeatTime;
}

void GUI::set_nextRepeatTime(tollan::DateTimeValue value)
{
    Statics()->s_NextRepeatTime = value;
}

int32_t GUI::get_troughSide()
{
    return Statics()->s_TroughSide;
}

void GUI::set_troughSide(int32_t value)
{
    Statics()->s_TroughSide = value;
}
} // namespace QuarnEngine
