// The GUI's scroll areas: the open that works out which bars the content needs and pushes the scrolled clip,
// the close that pops it and takes the mouse wheel, and the stack of open areas the pass brackets empty.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/Tollan/Library/DateTime.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Objects.h"

namespace QuarnEngine
{
namespace
{
/// A control-ID hint: a hash of a fixed text, so that the same text always gives the same hint.
constexpr int32_t HintOf(const char* text)
{
    // FNV-1a over the bytes. The arithmetic is unsigned so that overflow wraps, where a signed
    // product would be undefined and could not be evaluated at compile time.
    uint32_t hash = 2166136261u;
    for (; *text != '\0'; ++text)
        hash = (hash ^ static_cast<uint8_t>(*text)) * 16777619u;
    return static_cast<int32_t>(hash);
}

constexpr float kWheelStep = 20.0f;

bool Inside(const Rect& rect, const Vector2& point)
{
    // Half-open: the left and top edges count as inside, the right and bottom ones do not, so a
    // rect of zero width or height holds no point.
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

GUIStyle& Checked(tollan::Ref<GUIStyle> style)
{
    if (style == nullptr)
        RaiseSystemException("NullReferenceException", "Object reference not set to an instance of an object");
    return *style.Get();
}

/// The lower bound tested first: a negative upper bound gives that bound.
float ClampLowFirst(float value, float low, float high)
{
    // The order decides the result when the content is smaller than its window: for low 0 and high
    // -20, both 5 and -5 end at -20. std::clamp requires low <= high and so cannot stand here.
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}
/// One axis's scroll position without a bar to move it: 0 for a styled bar (not needed), within the frame's
/// overflow without a bar style.
float SettleScroll(float value, bool styled, float view, float frameSize)
{
    if (styled)
        return 0.0f;
    // With content 300 wide in a frame of 200, a scroll of 150 becomes 100. The inner max keeps
    // the upper bound from going below 0, which std::clamp needs.
    return std::clamp(value, 0.0f, std::max(view - frameSize, 0.0f));
}
} // namespace

void ScrollAreaState::Construct() {}

void GUI::StaticConstructor()
{
    StaticFields* statics = Statics();
    statics->s_ScrollAreaStack = New<ObjectStack>().Get();
    statics->s_ScrollAreaHint = HintOf("ScrollArea");
    statics->s_SliderHint = HintOf("Slider");
    statics->s_RepeatButtonHint = HintOf("RepeatButton");
    statics->s_BoxHint = HintOf("Box");
    statics->s_ToggleHint = HintOf("Toggle");
    statics->s_GroupHint = HintOf("BeginGroup");
    statics->s_ScrollerStep = 10.0f;
    statics->s_NextRepeatTime = tollan::GetDateTimeNow();
}

void GUI::ForgetScrollAreas()
{
    Statics()->s_ScrollAreaStack->Clear();
}

int32_t GUI::OpenScrollAreaCount()
{
    return Statics()->s_ScrollAreaStack->GetCount();
}

Vector2 GUI::OpenScrollArea(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysHorizontal,
                            bool alwaysVertical, tollan::Ref<GUIStyle> horizontalBar, tollan::Ref<GUIStyle> verticalBar,
                            tollan::Ref<GUIStyle> background)
{
    GUIUtility::EnsureInsideGUIPass();
    StaticFields* statics = Statics();
    const int32_t id = GUIUtility::GetControlID(statics->s_ScrollAreaHint, FocusType::Passive);
    tollan::Ref<ScrollAreaState> state =
        StrictCast<ScrollAreaState>(GUIUtility::GetStateObject(TypeOf<ScrollAreaState>(), id));
    // CloseScrollArea cannot reach the caller's variable, so it leaves a wheel scroll here. It
    // replaces the caller's position once, and the caller gets it as the return value.
    if (state->applyOffset)
    {
        scrollPosition = state->offset;
        state->applyOffset = false;
    }
    state->frameRect = position;
    state->offset = scrollPosition;
    state->contentRect = viewRect;
    state->shownRect = Rect{viewRect.x, viewRect.y, position.width, position.height};
    statics->s_ScrollAreaStack->Push(state.Get());

    Rect clip = position;
    tollan::Ref<Event> current = Event::get_current();
    // With no current event the area behaves as for a used one: no bars and no bar IDs, only the
    // clip push that CloseScrollArea will pop.
    const EventType type = current != nullptr ? current->get_type() : EventType::Used;
    // ScrollBarCore takes one slider ID and then two arrow IDs. A bar that is not run takes the
    // same three in the same order, so that controls after it keep their IDs whether or not it is
    // shown.
    const auto takeBarIDs = [statics] {
        GUIUtility::GetControlID(statics->s_SliderHint, FocusType::Passive);
        GUIUtility::GetControlID(statics->s_RepeatButtonHint, FocusType::Passive);
        GUIUtility::GetControlID(statics->s_RepeatButtonHint, FocusType::Passive);
    };
    if (type == EventType::Layout)
    {
        takeBarIDs();
        takeBarIDs();
    }
    else if (type != EventType::Used)
    {
        GUIStyle& hBar = Checked(horizontalBar);
        GUIStyle& vBar = Checked(verticalBar);
        Checked(background);
        tollan::Ref<GUIStyle> none = GUIStyle::get_noneStyle();
        // Each bar takes room from the other axis, so the width is tested again once a vertical
        // bar is in. Frame 100 by 100, content 95 by 120, bars 15 thick without margins: no
        // horizontal bar at first, 120 > 100 adds the vertical one, the clip narrows to 85, and 95
        // > 85 then adds the horizontal one.
        bool needsHorizontal = alwaysHorizontal || viewRect.width > clip.width;
        const auto addHorizontal = [&] {
            state->shownRect.height =
                position.height - hBar.get_fixedHeight() + float(hBar.get_outerMargin()->get_top());
            clip.height -= hBar.get_fixedHeight() + float(hBar.get_outerMargin()->get_top());
        };
        if (needsHorizontal)
            addHorizontal();
        const bool needsVertical = alwaysVertical || viewRect.height > clip.height;
        if (needsVertical)
        {
            state->shownRect.width = position.width - vBar.get_fixedWidth() + float(vBar.get_outerMargin()->get_left());
            clip.width -= vBar.get_fixedWidth() + float(vBar.get_outerMargin()->get_left());
            if (!needsHorizontal && viewRect.width > clip.width)
            {
                addHorizontal();
                needsHorizontal = true;
            }
        }
        if (type == EventType::Repaint && background.Get() != none.Get())
            background->DrawWithFlags(position, GUIContent::Statics()->none,
                                      Inside(position, current->get_mousePosition()), false,
                                      needsHorizontal && needsVertical, false);
        const bool styledH = horizontalBar.Get() != none.Get(), styledV = verticalBar.Get() != none.Get();
        // The thumb stands for the shown part, capped at the content's width, so the position runs
        // from 0 to content minus clip: 300 of content in a clip of 100 gives 0 to 200.
        if (needsHorizontal && styledH)
            scrollPosition.x = HorizontalBar(
                Rect{position.x, position.y + position.height - hBar.get_fixedHeight(), clip.width,
                     hBar.get_fixedHeight()},
                scrollPosition.x, std::min(clip.width, viewRect.width), 0.0f, viewRect.width, horizontalBar);
        else
        {
            takeBarIDs();
            scrollPosition.x = SettleScroll(scrollPosition.x, styledH, viewRect.width, position.width);
        }
        if (needsVertical && styledV)
            scrollPosition.y = VerticalBar(
                Rect{clip.x + clip.width + float(vBar.get_outerMargin()->get_left()), clip.y, vBar.get_fixedWidth(),
                     clip.height},
                scrollPosition.y, std::min(clip.height, viewRect.height), 0.0f, viewRect.height, verticalBar);
        else
        {
            takeBarIDs();
            scrollPosition.y = SettleScroll(scrollPosition.y, styledV, viewRect.height, position.height);
        }
    }
    // Halves round to the even neighbour.
    const Vector2 scroll{std::nearbyint(-scrollPosition.x - viewRect.x), std::nearbyint(-scrollPosition.y - viewRect.y)};
    // Pushed for every event type, since CloseScrollArea pops without asking. A scroll of 30 over
    // content starting at x 10 gives an offset of -40.
    GUIClip::Push(clip, scroll, Vector2{0.0f, 0.0f}, false);
    return scrollPosition;
}

void GUI::CloseScrollArea(bool handleWheel)
{
    GUIUtility::EnsureInsideGUIPass();
    StaticFields* statics = Statics();
    auto* state = StrictCast<ScrollAreaState>(statics->s_ScrollAreaStack->Peek());
    GUIClip::Pop();
    statics->s_ScrollAreaStack->Pop();
    tollan::Ref<Event> current = Event::get_current();
    // frameRect is in the coordinates from before the clip push, so the mouse is tested after the
    // clip is popped.
    if (!handleWheel || current == nullptr || current->get_type() != EventType::ScrollWheel ||
        !Inside(state->frameRect, current->get_mousePosition()))
        return;
    const Vector2 delta = current->get_delta();
    // A wheel delta of 3 moves 60: from 50, with 300 of content and 100 shown, to 110; from 180 it
    // stops at 200.
    state->offset.x = ClampLowFirst(state->offset.x + delta.x * kWheelStep, 0.0f,
                                    state->contentRect.width - state->shownRect.width);
    state->offset.y = ClampLowFirst(state->offset.y + delta.y * kWheelStep, 0.0f,
                                    state->contentRect.height - state->shownRect.height);
    state->applyOffset = true;
    // A used event no longer reads as ScrollWheel, so an enclosing area closed later leaves it
    // alone.
    current->Use();
}
} // namespace QuarnEngine
