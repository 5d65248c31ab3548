// The hold-to-repeat button, the scrollbars' arrows with their wall-clock repeat, the thumb slider and the clip
// groups: a held button is true on each repaint only while the pointer stays inside; an arrow fires at once,
// then 250 ms later, then every 30 ms, another bar's arrow restarting the 250 ms; a reversed bar's arrows move
// the other way; a thumb dragged moves the value by the pointer's travel; a press on the trough pages toward
// the pointer; a group pushes its rectangle as the clip. On the virtual display link the repeats follow the
// ticks, not the machine's pace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "Platform/Shell/DisplayLink.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/Tests/GUIPassFixture.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIScrollbarApiCases
{
namespace QE = QuarnEngine;

// Each test sends a control through a run of passes, one event a pass, and checks the returned
// value with the state that outlives the pass: the hot control, the active scroller's ID and the
// next repeat time. A gesture is therefore a press pass, then repaints or drags, then a release
// pass, in that order. The controls keep no value of their own between passes here, so the test
// hands the current one in each time. Delays are tested by moving the stored deadline back, or by
// counting ticks on the virtual link.
constexpr int64_t kMs = tollan::kTicksPerMillisecond;

class GUIScrollbarApi : public EngineApiTests::GUIPassFixture
{
protected:
    // The scroller ID and the display-link mode are shared by the whole process, so both are put
    // back before the base fixture goes down. A scroller ID left at 9 would make the next test's
    // bar 9 look like one already repeating, and a mode left virtual would stop the wall clock
    // from driving its repeats.
    void TearDown() override
    {
        QE::GUI::Statics()->s_ActiveScrollerId = 0;
        SetDisplayLinkMode(DisplayLinkMode::kPaced);
        GUIPassFixture::TearDown();
    }
    /// One pass of `type` at (x, y) around `body`.
    template <class Body> auto Pass(int64_t type, float x, float y, Body body)
    {
        // The result is kept until End has run, so the pass is closed before the caller's
        // expectation is judged. The body must return a value, because a void result cannot be
        // stored.
        Begin(type, x, y);
        auto result = body();
        End();
        return result;
    }
    // Now and NextRepeat both give ticks, so they can be compared directly with multiples of kMs.
    static int64_t Now() { return tollan::GetDateTimeNow().GetTicks(); }
    static int64_t NextRepeat() { return QE::GUI::get_nextRepeatTime().GetTicks(); }
    // The fixed 10 by 10 size is what puts the arrows of the 200 wide bar below at 0 to 10 and 190
    // to 200, under pointers at 5 and 195.
    static tollan::Ref<QE::GUIStyle> Arrow()
    {
        tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
        style->set_fixedWidth(10.0f);
        style->set_fixedHeight(10.0f);
        return style;
    }
};

TEST_F(GUIScrollbarApi, AHeldButtonIsTrueOnRepaintsOnlyWhileThePointerStaysInside)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    // The button covers x 10 to 50 and y 10 to 30, so (15, 15) and (20, 25) are inside and (80,
    // 15) is outside.
    const QE::Rect button{10, 10, 40, 20};
    const auto hold = [&]
    { return QE::GUI::HoldButton(button, QE::GUIContent::Statics()->none, style, QE::FocusType::Passive); };
    EXPECT_FALSE(Pass(kInputEventMouseDown, 15, 15, hold)) << "the press only makes it hot";
    // The ID is handed out during the pass, so the test relies only on its being non-zero and
    // keeps it to show that leaving the rectangle does not release the button.
    const int32_t hot = QE::GUIUtility::get_hotControl();
    EXPECT_NE(hot, 0);
    EXPECT_TRUE(Pass(kInputEventRepaint, 15, 15, hold));
    EXPECT_TRUE(Pass(kInputEventRepaint, 20, 25, hold));
    EXPECT_FALSE(Pass(kInputEventRepaint, 80, 15, hold)) << "outside, though still hot";
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), hot);
    EXPECT_TRUE(Pass(kInputEventMouseUp, 15, 15, hold)) << "the release inside";
    // The release clears the hot control, which is why the next two passes give false with the
    // pointer at the same place.
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), 0);
    EXPECT_FALSE(Pass(kInputEventRepaint, 15, 15, hold)) << "no longer held";
    EXPECT_FALSE(Pass(kInputEventMouseUp, 15, 15, hold)) << "a release it did not hold";
}

TEST_F(GUIScrollbarApi, AnArrowFiresAtOnceThen250MsLaterThenEvery30MsAndAnotherBarRestartsTheDelay)
{
    tollan::Ref<QE::GUIStyle> style = Arrow();
    const QE::Rect arrow{0, 0, 10, 10};
    const auto fire = [&](int32_t bar) { return [&, bar] { return QE::GUI::BarArrowButton(bar, arrow, style); }; };
    // The press pass only makes the arrow hot; its first step is expected from the repaint that
    // follows.
    Pass(kInputEventMouseDown, 5, 5, fire(7));
    // The deadline is set from a time read inside the pass. Reading the clock before the pass and
    // again after it brackets that time, so the two comparisons need no tolerance.
    const int64_t before = Now();
    EXPECT_TRUE(Pass(kInputEventRepaint, 5, 5, fire(7))) << "the first step at once";
    EXPECT_GE(NextRepeat(), before + 250 * kMs);
    EXPECT_LE(NextRepeat(), Now() + 250 * kMs);
    EXPECT_FALSE(Pass(kInputEventRepaint, 5, 5, fire(7))) << "not again before 250 ms";
    // The wall clock reaches the next step.
    QE::GUI::set_nextRepeatTime(tollan::MakeDateTime(Now() - 1, tollan::kDateTimeLocal));
    // With the deadline one tick in the past, the next repaint is due without a sleep. Bar 7 is
    // still the active scroller, so the wait that follows is 30 ms and not 250 ms.
    const int64_t second = Now();
    EXPECT_TRUE(Pass(kInputEventRepaint, 5, 5, fire(7)));
    EXPECT_GE(NextRepeat(), second + 30 * kMs);
    EXPECT_LE(NextRepeat(), Now() + 30 * kMs);
    EXPECT_FALSE(Pass(kInputEventRepaint, 5, 5, fire(7)));
    // Another bar's arrow (held the same way) fires at once and waits 250 ms again.
    const int64_t other = Now();
    // No new press is sent, and the 30 ms of bar 7 need not have passed: the changed bar ID alone
    // makes this a first step.
    EXPECT_TRUE(Pass(kInputEventRepaint, 5, 5, fire(9)));
    EXPECT_GE(NextRepeat(), other + 250 * kMs);
    EXPECT_EQ(QE::GUI::Statics()->s_ActiveScrollerId, 9);
}

TEST_F(GUIScrollbarApi, AReversedBarsArrowsMoveTheOtherWayAndItsValueClampsFromRightToLeftLessTheSize)
{
    tollan::Ref<QE::GUIStyle> slider = QE::New<QE::GUIStyle>();
    tollan::Ref<QE::GUIStyle> thumb = Arrow();
    tollan::Ref<QE::GUIStyle> arrows = Arrow();
    const QE::Rect bar{0, 0, 200, 10};
    // The bar has size 20 and an arrow moves the value by 10 toward its own end. From 50, the left
    // arrow gives 40 when left is 0 and 60 when left is 100. On the reversed bar, 5 - 10 = -5 is
    // held at 0, and 85 + 10 = 95 is held at 100 - 20 = 80.
    const struct
    {
        const char* what;
        float left, right, value;
        float x;
        float expected;
    } cases[] = {
        {"left arrow of an upright bar", 0, 100, 50, 5, 40},
        {"right arrow of an upright bar", 0, 100, 50, 195, 60},
        {"left arrow of a reversed bar", 100, 0, 50, 5, 60},
        {"right arrow of a reversed bar", 100, 0, 50, 195, 40},
        {"a reversed bar clamps to its right value", 100, 0, 5, 195, 0},
        {"and to its left value less the size", 100, 0, 85, 5, 80},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An arrow that matches the active scroller waits for its deadline, so without this reset
        // a case could be held back by the step fired in the case before it.
        QE::GUI::Statics()->s_ActiveScrollerId = 0;
        list = ControlIDList{};
        const auto core = [&]
        { return QE::GUI::ScrollBarCore(bar, c.value, 20.0f, c.left, c.right, slider, thumb, arrows, arrows, true); };
        // Both passes get the same c.value, so the repaint shows exactly one step. The release
        // leaves nothing hot for the next case.
        Pass(kInputEventMouseDown, c.x, 5, core);
        EXPECT_EQ(Pass(kInputEventRepaint, c.x, 5, core), c.expected);
        Pass(kInputEventMouseUp, c.x, 5, core);
    }
}

TEST_F(GUIScrollbarApi, ADraggedThumbFollowsThePointerAndAPressOnTheTroughPagesTowardIt)
{
    tollan::Ref<QE::GUIStyle> slider = QE::New<QE::GUIStyle>();
    tollan::Ref<QE::GUIStyle> thumb = QE::New<QE::GUIStyle>();
    thumb->set_fixedWidth(10.0f);
    const QE::Rect track{0, 0, 110, 10};
    // 100 units over 110 - 10 pixels: one pixel a unit; the thumb of size 10 is 20 pixels long.
    const auto slide = [&](float value, float size)
    {
        // The value and size are copied because they are parameters of the outer lambda, which has
        // returned by the time Pass runs the inner one. The track and styles live as long as the
        // test and can be captured by reference.
        return [&, value, size]
        { return QE::GUI::ThumbSlider(track, value, size, 0.0f, 100.0f, slider, thumb, true, 42); };
    };
    EXPECT_EQ(Pass(kInputEventMouseDown, 35, 5, slide(30, 10)), 30.0f) << "a press on the thumb starts a drag";
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), 42);
    // The pointer has travelled 60 - 35 = 25 pixels, which is 25 units, so 30 becomes 55. At 500
    // the travel would give 495, held at 100 - 10 = 90.
    EXPECT_EQ(Pass(kInputEventMouseDrag, 60, 5, slide(30, 10)), 55.0f);
    EXPECT_EQ(Pass(kInputEventMouseDrag, 500, 5, slide(30, 10)), 90.0f) << "clamped to the end less the size";
    Pass(kInputEventMouseUp, 60, 5, slide(55, 10));
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), 0);
    // A press on the trough right of the thumb pages 0.9 of the size toward the pointer.
    EXPECT_FLOAT_EQ(Pass(kInputEventMouseDown, 100, 5, slide(30, 10)), 39.0f);
    EXPECT_EQ(QE::GUI::get_troughSide(), 1);
    Pass(kInputEventMouseUp, 100, 5, slide(39, 10));
    // The thumb starts at pixel 30, so 2 lies before it and the page goes back: 30 - 0.9 x 10 =
    // 21. The comparison allows for rounding because 0.9 has no exact float.
    EXPECT_FLOAT_EQ(Pass(kInputEventMouseDown, 2, 5, slide(30, 10)), 21.0f) << "left of the thumb: back";
    Pass(kInputEventMouseUp, 2, 5, slide(21, 10));
    // Start equal to end: a press does nothing.
    const auto flat = [&] { return QE::GUI::ThumbSlider(track, 5.0f, 0.0f, 5.0f, 5.0f, slider, thumb, true, 43); };
    // An empty range has no scale between pixels and units. The value comes back as given and 43
    // never becomes hot.
    EXPECT_EQ(Pass(kInputEventMouseDown, 50, 5, flat), 5.0f);
    EXPECT_EQ(QE::GUIUtility::get_hotControl(), 0);
}

TEST_F(GUIScrollbarApi, OnTheVirtualDisplayLinkATroughPressAndAHeldArrowRepeatAfter15TicksWhateverTheWallClock)
{
    SetDisplayLinkMode(DisplayLinkMode::kVirtual);
    DisplayLink link([](DisplayLink&) {});
    const auto ticks = [&](int count)
    {
        // The same time is passed on each tick, so only the number of ticks can move the repeats
        // on.
        for (int i = 0; i < count; ++i)
            link.Tick(0.0);
    };
    tollan::Ref<QE::GUIStyle> slider = QE::New<QE::GUIStyle>();
    tollan::Ref<QE::GUIStyle> thumb = QE::New<QE::GUIStyle>();
    thumb->set_fixedWidth(10.0f);
    // One pixel a unit, as above: a press at 100 pages 30 to 39, and each step 9 more.
    const auto slide = [&](float value)
    {
        return [&, value] {
            return QE::GUI::ThumbSlider(QE::Rect{0, 0, 110, 10}, value, 10.0f, 0.0f, 100.0f, slider, thumb, true, 42);
        };
    };
    // Unlike an arrow, the trough takes its first step on the press itself, and the longer delay
    // runs from there.
    EXPECT_FLOAT_EQ(Pass(kInputEventMouseDown, 100, 5, slide(30)), 39.0f);
    // The sleep is longer than the 250 ms delay, so a repeat driven by the wall clock would show
    // up in the next repaint.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FLOAT_EQ(Pass(kInputEventRepaint, 100, 5, slide(39)), 39.0f) << "300 ms of the wall clock, no tick";
    ticks(14);
    EXPECT_FLOAT_EQ(Pass(kInputEventRepaint, 100, 5, slide(39)), 39.0f) << "14 ticks are under 250 ms";
    ticks(1);
    // Each result is fed back as the next value: 39, 48, 57. At 57 the thumb spans pixels 57 to
    // 77, still short of the pointer at 100, so paging is never stopped by the thumb arriving.
    EXPECT_FLOAT_EQ(Pass(kInputEventRepaint, 100, 5, slide(39)), 48.0f) << "the 15th reaches them";
    ticks(1);
    EXPECT_FLOAT_EQ(Pass(kInputEventRepaint, 100, 5, slide(48)), 48.0f) << "one tick is under 30 ms";
    ticks(1);
    EXPECT_FLOAT_EQ(Pass(kInputEventRepaint, 100, 5, slide(48)), 57.0f) << "two are over";
    // The slider must let go of the hot control before the arrow is pressed.
    Pass(kInputEventMouseUp, 100, 5, slide(57));

    tollan::Ref<QE::GUIStyle> style = Arrow();
    const auto fire = [&] { return QE::GUI::BarArrowButton(9, QE::Rect{0, 0, 10, 10}, style); };
    Pass(kInputEventMouseDown, 5, 5, fire);
    EXPECT_TRUE(Pass(kInputEventRepaint, 5, 5, fire)) << "the arrow's first step at once";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Pass(kInputEventRepaint, 5, 5, fire)) << "300 ms of the wall clock, no tick";
    ticks(14);
    EXPECT_FALSE(Pass(kInputEventRepaint, 5, 5, fire));
    ticks(1);
    EXPECT_TRUE(Pass(kInputEventRepaint, 5, 5, fire));
    Pass(kInputEventMouseUp, 5, 5, fire);
}

TEST_F(GUIScrollbarApi, AGroupPushesItsRectangleAsTheClipAndMarksThePointerOnlyWithALook)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    // The pointer (30, 40) lies inside the group's rectangle, x 20 to 120 and y 30 to 80. Begin
    // and End are called directly because the checks fall between opening and closing the groups.
    Begin(kInputEventMouseDown, 30, 40);
    QE::GUI::OpenClipGroup(QE::Rect{20, 30, 100, 50}, QE::GUIContent::Statics()->none, QE::GUIStyle::get_noneStyle());
    EXPECT_EQ(State().mouseUsed, 0) << "a group with no look leaves the pointer";
    // Unclipping the clip's own origin gives its place outside the group, which is the rectangle's
    // corner.
    const QE::Vector2 origin = QE::GUIClip::Unclip(QE::Vector2{0, 0});
    EXPECT_EQ(origin.x, 20.0f);
    EXPECT_EQ(origin.y, 30.0f);
    QE::GUI::CloseClipGroup();
    QE::GUI::OpenClipGroup(QE::Rect{20, 30, 100, 50}, QE::GUIContent::Statics()->none, style);
    EXPECT_EQ(State().mouseUsed, 1) << "a styled group under the pointer marks it";
    QE::GUI::CloseClipGroup();
    // Both groups are closed, so the origin maps to itself again before the pass ends.
    const QE::Vector2 back = QE::GUIClip::Unclip(QE::Vector2{0, 0});
    EXPECT_EQ(back.x, 0.0f);
    End();
}
} // namespace GUIScrollbarApiCases
