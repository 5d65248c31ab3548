// The scroll view's behaviour: drags held by each movement kind (the rubber band's displayed overshoot), the
// wheel turned onto a single axis, the glide's decay, the hard stop at the edge and the spring back, frames
// without time, the normalised position and its tolerance, and the bars: sized, valued, listened to, hidden
// when not needed and given room by shrinking the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Drives a scroll view without a running player: pointer events are sent to its handlers directly
// and time passes only through StepFrame, fifty of these frames to a second. The fixture nests a
// content in a view in a root, and the tests read the result from the content's anchored position,
// 0 when centred and 250 either way at an edge. Drags and the wheel place the content at once,
// while springing, gliding, measuring speed and updating the bars wait for a frame. Most tests end
// by checking that no script exception was raised on the way.
constexpr float kFrame = 0.02f;

/// A 500 x 500 view over a 1000 x 1000 content centred in it: 250 units of slack on each side.
class UIScrollViews : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        // Fetches the test script classes before any test adds a component of one of them, such as
        // the position listener.
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        m_System = AddUIComponent<QE::EventSystem>("EventSystem");
        m_Root = AddRect("Scroll View");
        m_Root->set_sizeDelta({500, 500});
        // Keeps the view away from the origin, so that mixing up local and screen positions would
        // show in the results.
        m_Root->set_anchoredPosition({300, 300});
        m_View = AddRect("Viewport", m_Root);
        m_View->set_sizeDelta({500, 500});
        m_Content = AddRect("Content", m_View);
        m_Content->set_sizeDelta({1000, 1000});
        m_Scroll = AddTo<QE::ScrollRect>(m_Root);
        ASSERT_NE(m_Scroll, nullptr);
        m_Scroll->set_viewArea(m_View);
        m_Scroll->set_contentRect(m_Content);
    }
    void TearDown() override
    {
        // The active system is static and would otherwise still name this test's event system
        // after its object is gone.
        QE::EventSystem::set_activeSystem(nullptr);
        UIToolkitFixture::TearDown();
    }
    /// A pointer at a point of the view's local space.
    tollan::Ref<QE::PointerData> PointerAt(float x, float y, QE::PointerButton button = QE::PointerButton::Primary)
    {
        tollan::Ref<QE::PointerData> data = QE::New<QE::PointerData>(tollan::Ref<QE::EventSystem>(m_System));
        data->pressedButton = button;
        // Offsets count from the view's position, which is its centre here, so (0, 0) is a pointer
        // in the middle of the view.
        const QE::Vector3 origin = m_View->get_position();
        data->currentPosition = QE::Vector2{origin.x + x, origin.y + y};
        return data;
    }
    // Sends the press, the start and one move, in the order a real drag produces them, and leaves
    // the drag open. A test may send further moves, which are measured from the same start at (0,
    // 0), and ends the drag with Release.
    void DragBy(float dx, float dy, QE::PointerButton button = QE::PointerButton::Primary)
    {
        m_Scroll->VirtualOnPotentialDrag(PointerAt(0, 0, button));
        m_Scroll->VirtualOnDragBegan(PointerAt(0, 0, button));
        m_Scroll->VirtualOnDragged(PointerAt(dx, dy, button));
    }
    void Release() { m_Scroll->VirtualOnDragEnded(PointerAt(0, 0)); }
    QE::Vector2 At() { return m_Content->get_anchoredPosition(); }
    // Builds a bar under the scroll view's root, not under the view, so that resizing the view
    // leaves the bar alone. The handle sits inside a sliding area within the bar.
    QE::Scrollbar* AddBar(const char* name, QE::ScrollbarDirection direction, QE::Vector2 size)
    {
        QE::RectTransform* rect = AddRect(name, m_Root);
        rect->set_sizeDelta(size);
        QE::RectTransform* area = AddRect("Sliding Area", rect);
        QE::RectTransform* handle = AddRect("Handle", area);
        QE::Scrollbar* bar = AddTo<QE::Scrollbar>(rect);
        bar->set_handle(handle);
        bar->set_direction(direction);
        return bar;
    }

    QE::EventSystem* m_System = nullptr;
    QE::RectTransform* m_Root = nullptr;
    QE::RectTransform* m_View = nullptr;
    QE::RectTransform* m_Content = nullptr;
    QE::ScrollRect* m_Scroll = nullptr;
};
} // namespace

TEST_F(UIScrollViews, ADragPastTheEdgeIsFollowedFreelyStoppedAtTheEdgeOrRubberBandedAndSprungBack)
{
    // 350 to the right is 100 past the left edge of a 500-unit view.
    const float band = (1.0f - 1.0f / (100.0f * 0.55f / 500.0f + 1.0f)) * 500.0f;
    // For 100 units of overshoot, 100 x 0.55 / 500 is 0.11, and 1 - 1 / 1.11 is about 0.099, which
    // is 49.5 of the view's 500 units. The fraction stays below 1 however large the overshoot, so
    // the band stays shorter than the view.
    EXPECT_NEAR(band, 49.5f, 0.1f);
    // `dragged` is the position while the pointer is held at 350, and `settled` the one after
    // release. The slack is (1000 - 500) / 2 = 250, so the hard stop ends there, the unbounded
    // view keeps all 350, and the spring shows 250 plus the band and then returns.
    const struct
    {
        QE::ScrollMovement movement;
        float dragged, settled;
    } cases[] = {
        {QE::ScrollMovement::Unbounded, 350, 350},
        {QE::ScrollMovement::HardStop, 250, 250},
        {QE::ScrollMovement::SpringBack, 250 + band, 250},
    };
    for (const auto& c : cases)
    {
        const int m = static_cast<int>(c.movement);
        m_Content->set_anchoredPosition({0, 0});
        m_Scroll->set_movement(c.movement);
        DragBy(350, 0);
        EXPECT_NEAR(At().x, c.dragged, 0.01f) << m;
        EXPECT_FLOAT_EQ(At().y, 0) << m;
        // A second step further out: the band still never reaches a view size.
        m_Scroll->VirtualOnDragged(PointerAt(5000, 0));
        if (c.movement == QE::ScrollMovement::SpringBack)
        {
            EXPECT_LT(At().x, 250 + 500) << m;
        }
        // Moves are measured from the start of the drag and don't add up, so bringing the pointer
        // back from 5000 to 350 restores the earlier position.
        m_Scroll->VirtualOnDragged(PointerAt(350, 0));
        Release();
        // Without momentum the released content can't glide, so whatever moves it in the next 100
        // frames (two seconds) is the spring alone.
        m_Scroll->set_keepsMomentum(false);
        for (int frame = 0; frame < 100; ++frame)
            m_Scroll->StepFrame(kFrame);
        m_Scroll->set_keepsMomentum(true);
        EXPECT_NEAR(At().x, c.settled, 0.5f) << m;
        // Clears any speed left over from the spring, so that the next case starts at rest.
        m_Scroll->Halt();
    }

    // Other buttons drag nothing; a press stops a glide.
    m_Content->set_anchoredPosition({0, 0});
    DragBy(100, 100, QE::PointerButton::Secondary);
    EXPECT_FLOAT_EQ(At().x, 0);
    // The secondary button must not even start a drag; otherwise later moves would be followed and
    // the frames would treat the content as held.
    EXPECT_FALSE(m_Scroll->m_Dragging);
    m_Scroll->set_velocity({300, 0});
    // The press alone stops the glide, before any drag has begun.
    m_Scroll->VirtualOnPotentialDrag(PointerAt(0, 0));
    EXPECT_FLOAT_EQ(m_Scroll->get_velocity().x, 0);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, TheWheelMovesByItsScaleAndASingleAxisViewTakesTheStrongerWheelAxisAsItsOwn)
{
    // The wheel's vertical amount is negated first. On a single-axis view the stronger amount then
    // becomes the movement of the open axis: {0, 2} on a horizontal view becomes -2 along x, while
    // {3, 0} on a vertical one becomes 3 along y, not negated. With a hard stop 400 is cut to 250;
    // with a spring the full 400 is taken, without the rubber band that a drag would get.
    const struct
    {
        const char* what;
        bool horizontal, vertical;
        QE::ScrollMovement movement;
        float scale;
        QE::Vector2 wheel, moved;
    } cases[] = {
        {"both axes: the wheel's down is the view's up", true, true, QE::ScrollMovement::SpringBack, 1, {1, 2}, {1, -2}},
        {"vertical only, horizontal wheel", false, true, QE::ScrollMovement::SpringBack, 1, {3, 0}, {0, 3}},
        {"vertical only, the vertical axis stronger", false, true, QE::ScrollMovement::SpringBack, 1, {1, 2}, {0, -2}},
        {"horizontal only, vertical wheel flipped", true, false, QE::ScrollMovement::SpringBack, 1, {0, 2}, {-2, 0}},
        {"horizontal only, the horizontal axis stronger", true, false, QE::ScrollMovement::SpringBack, 1, {2, 1}, {2, 0}},
        {"scaled", true, true, QE::ScrollMovement::SpringBack, 10, {0, 1}, {0, -10}},
        {"past the edge with a hard stop", true, true, QE::ScrollMovement::HardStop, 1, {400, 0}, {250, 0}},
        {"past the edge with a spring", true, true, QE::ScrollMovement::SpringBack, 1, {400, 0}, {400, 0}},
    };
    for (const auto& c : cases)
    {
        m_Content->set_anchoredPosition({0, 0});
        m_Scroll->set_scrollsHorizontally(c.horizontal);
        m_Scroll->set_scrollsVertically(c.vertical);
        m_Scroll->set_movement(c.movement);
        m_Scroll->set_wheelScale(c.scale);
        // Arbitrary non-zero speeds, so that a scroll that reset or replaced the velocity would be
        // noticed.
        m_Scroll->set_velocity({5, 7});
        tollan::Ref<QE::PointerData> data = PointerAt(0, 0);
        data->scrollAmount = c.wheel;
        m_Scroll->VirtualOnScrolled(data);
        EXPECT_FLOAT_EQ(At().x, c.moved.x) << c.what;
        EXPECT_FLOAT_EQ(At().y, c.moved.y) << c.what;
        EXPECT_FLOAT_EQ(m_Scroll->get_velocity().x, 5) << c.what << ": scrolling leaves the velocity";
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, AReleasedGlideDecaysByTheRetentionEachSecondAndStopsAtTheEdgeOnlyWithAHardStop)
{
    // 300 units a second keeping 0.135 of it a second: 40.5 after one second, then at rest below 1.
    m_Scroll->set_velocity({300, 0});
    // Fifty frames of 0.02 s make up the one second; the decay has to depend on elapsed time, not
    // on the number of frames.
    for (int frame = 0; frame < 50; ++frame)
        m_Scroll->StepFrame(kFrame);
    EXPECT_NEAR(m_Scroll->get_velocity().x, 40.5f, 0.05f);
    // The glide covers about 130 units in this first second and about 150 before it rests, so it
    // stays short of the edge at 250 and neither the stop nor the spring takes part.
    EXPECT_GT(At().x, 100);
    // The count limits the loop, so a velocity that never reached zero would fail the check below
    // and not hang the test.
    int frames = 0;
    while (m_Scroll->get_velocity().x != 0 && frames < 1000)
    {
        // The speed goes from at least 1 straight to exactly 0; no slower crawl is ever seen
        // between frames.
        EXPECT_GE(std::fabs(m_Scroll->get_velocity().x), 1.0f);
        m_Scroll->StepFrame(kFrame);
        ++frames;
    }
    EXPECT_EQ(m_Scroll->get_velocity().x, 0) << "at rest within " << frames << " frames";
    const float rest = At().x;
    m_Scroll->StepFrame(kFrame);
    EXPECT_EQ(At().x, rest);
    EXPECT_LT(rest, 250) << "inside the view all the way";

    // A fast glide towards the edge: only the hard stop never passes it.
    const struct
    {
        // At 3000 units a second the content covers nearly 60 units in the first frame, so it
        // reaches the edge at 250 within a few frames, still moving fast.
        QE::ScrollMovement movement;
        bool passes;
        float settled;
    } cases[] = {
        {QE::ScrollMovement::HardStop, false, 250},
        {QE::ScrollMovement::SpringBack, true, 250},
    };
    for (const auto& c : cases)
    {
        const int m = static_cast<int>(c.movement);
        m_Content->set_anchoredPosition({0, 0});
        m_Scroll->set_movement(c.movement);
        m_Scroll->set_velocity({3000, 0});
        // Records the furthest point over all the frames, because the resting place alone can't
        // tell a glide that overshot and sprang back from one that stopped at the edge.
        float furthest = 0;
        for (int frame = 0; frame < 200; ++frame)
        {
            m_Scroll->StepFrame(kFrame);
            furthest = std::max(furthest, At().x);
        }
        // The hard stop is compared exactly, not within a tolerance: the content is placed on the
        // edge itself and not merely near it.
        if (c.passes)
            EXPECT_GT(furthest, 250) << m;
        else
            EXPECT_EQ(furthest, 250) << m << ": exactly at the edge";
        EXPECT_NEAR(At().x, c.settled, 0.5f) << m;
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, AFrameWithoutTimeMeasuresNoSpeedAndRunsNoSpringOrGlide)
{
    // Dragging: the speed is measured from the frames that had time.
    DragBy(0, 0);
    // A frame with time while the content is still, so that the speed starts from zero and the
    // last position is known.
    m_Scroll->StepFrame(kFrame);
    m_Scroll->VirtualOnDragged(PointerAt(10, 0));
    // The content has moved 10 units in no time; dividing by that time would give an endless
    // speed, so the velocity has to stay as it was.
    m_Scroll->StepFrame(0.0f);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0) << "no speed from a frame without time";
    m_Scroll->VirtualOnDragged(PointerAt(20, 0));
    // The speed of this step is 10 / 0.02 = 500, and blending it in from 0 by 0.2 gives 100. The
    // frame without time still noted the content's position at 10; otherwise the step would count
    // as 20 units and give 200.
    m_Scroll->StepFrame(kFrame);
    // 10 units in 0.02 s, blended in by 10 x 0.02.
    EXPECT_NEAR(m_Scroll->get_velocity().x, 10 / kFrame * kFrame * 10, 0.01f);

    // Released past the edge: a frame of no time leaves both position and velocity.
    m_Scroll->VirtualOnDragged(PointerAt(400, 0));
    Release();
    // The pointer went to 400, which is 150 past the edge, so a spring is due from here and any
    // movement in the empty frame would show.
    const QE::Vector2 out = At();
    const QE::Vector2 speed = m_Scroll->get_velocity();
    m_Scroll->StepFrame(0.0f);
    EXPECT_EQ(At().x, out.x);
    EXPECT_EQ(m_Scroll->get_velocity().x, speed.x);
    // A spring that divided by the frame's time would leave a position that is not a number, so
    // this is checked as well as equality.
    EXPECT_TRUE(std::isfinite(At().x));
    m_Scroll->StepFrame(kFrame);
    EXPECT_LT(At().x, out.x) << "the next frame with time springs";
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, TheNormalisedPositionPlacesTheContentsEdgeAndIgnoresMovesOfAHundredthOrLess)
{
    // 500 of the content's 1000 units are hidden, and centred means half of them on each side. A
    // fraction f puts the content at 250 - 500 f on either axis: 0 gives 250 and 1 gives -250.
    EXPECT_FLOAT_EQ(m_Scroll->get_horizontalFraction(), 0.5f);
    EXPECT_FLOAT_EQ(m_Scroll->get_verticalFraction(), 0.5f);
    m_Scroll->SetHorizontalFraction(0);
    m_Scroll->SetVerticalFraction(1);
    EXPECT_NEAR(At().x, 250, 1e-3f) << "the left edge at the view's";
    EXPECT_NEAR(At().y, -250, 1e-3f) << "the top edge at the view's";
    m_Scroll->set_scrollFraction({0.75f, 0.25f});
    EXPECT_NEAR(m_Scroll->get_scrollFraction().x, 0.75f, 1e-5f);
    EXPECT_NEAR(m_Scroll->get_scrollFraction().y, 0.25f, 1e-5f);

    // Within a hundredth of a unit: nothing moves and the velocity stays.
    m_Scroll->set_velocity({30, 40});
    const QE::Vector2 before = At();
    // The hidden length is 500 units, so adding 0.005 / 500 to the fraction asks for a move of
    // 0.005 units, half of the tolerance.
    m_Scroll->SetHorizontalFraction(0.75f + 0.005f / 500);
    EXPECT_EQ(At().x, before.x);
    EXPECT_EQ(m_Scroll->get_velocity().x, 30);
    // Moves the content from -125 to 0, far beyond the tolerance. Only the axis that is moved
    // loses its speed; the vertical 40 stays.
    m_Scroll->SetHorizontalFraction(0.5f);
    EXPECT_EQ(m_Scroll->get_velocity().x, 0) << "a move stops its axis";
    EXPECT_EQ(m_Scroll->get_velocity().y, 40);

    // A content smaller than the view reads 0 or 1, never between.
    m_Content->set_sizeDelta({200, 200});
    // With nothing hidden there is no length to divide by, so the side of the centre decides: -50,
    // to the left, reads 1, while the centre itself and 50 to the right read 0.
    const struct
    {
        float x;
        float fraction;
    } cases[] = {{0, 0}, {50, 0}, {-50, 1}};
    for (const auto& c : cases)
    {
        m_Content->set_anchoredPosition({c.x, 0});
        EXPECT_EQ(m_Scroll->get_horizontalFraction(), c.fraction) << c.x;
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, TheBarsFollowTheContentMoveItThroughTheirValueAndHideWhenNotNeeded)
{
    auto* listener = AddUIComponent<UIToolkitScripts::PositionListener>("Listener");
    // The method is bound by its name as a string, so renaming OnPosition in the listener breaks
    // this line without a compile error.
    m_Scroll->get_positionChanged()->AddListener(
        QE::BindMethod<QE::EventAction1<QE::Vector2>>(listener, "OnPosition"));
    QE::Scrollbar* bar = AddBar("Vertical", QE::ScrollbarDirection::IncreasesUp, {20, 500});
    m_Scroll->set_verticalBar(bar);
    // The bar gets its size and value during a frame, not when it is assigned. The view shows 500
    // of 1000 units, which gives a size of 0.5.
    m_Scroll->StepFrame(kFrame);
    EXPECT_FLOAT_EQ(bar->get_size(), 0.5f);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);

    // The bar moves the content; the next frame's echo moves nothing more.
    bar->set_value(1);
    // The content follows the bar at once, without a frame in between.
    EXPECT_NEAR(At().y, -250, 1e-3f);
    // Drops the calls from the frames so far, so that the count covers only what the bar's move
    // causes.
    listener->calls = 0;
    m_Scroll->StepFrame(kFrame);
    EXPECT_NEAR(At().y, -250, 1e-3f);
    // The move is reported once, in the frame after it. Writing the position back to the bar must
    // not come round as a second move or a second call.
    EXPECT_EQ(listener->calls, 1);
    EXPECT_FLOAT_EQ(listener->last.x, 0.5f);
    EXPECT_NEAR(listener->last.y, 1, 1e-5f);
    m_Scroll->StepFrame(kFrame);
    EXPECT_EQ(listener->calls, 1) << "nothing changed";

    // Out past the edge the bar shrinks by the overshoot.
    m_Content->set_anchoredPosition({0, -350});
    m_Scroll->StepFrame(kFrame);
    // The content's top edge is at the view's at -250, so -350 is an overshoot of 100 units.
    EXPECT_LT(bar->get_size(), 0.5f);

    // A replaced bar no longer moves the content.
    QE::Scrollbar* other = AddBar("Other", QE::ScrollbarDirection::IncreasesUp, {20, 500});
    // Assigning a new bar must also take the listener off the old one, or both would go on moving
    // the content.
    m_Scroll->set_verticalBar(other);
    const float y = At().y;
    bar->set_value(0);
    EXPECT_EQ(At().y, y);

    // Shown only while its axis needs scrolling.
    m_Scroll->set_verticalBarMode(QE::ScrollbarShowMode::WhenNeeded);
    // The visibility follows the bounds of the frame before (the layout's own rebuild in a running player).
    m_Content->set_sizeDelta({1000, 300});
    // Two frames are needed: the first still decides by the old bounds and takes in the new ones,
    // and the second switches the bar. One frame alone would see the old state.
    m_Scroll->StepFrame(kFrame);
    m_Scroll->StepFrame(kFrame);
    EXPECT_FALSE(other->get_gameObject()->get_activeSelf());
    m_Content->set_sizeDelta({1000, 1000});
    m_Scroll->StepFrame(kFrame);
    m_Scroll->StepFrame(kFrame);
    EXPECT_TRUE(other->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, BarsThatResizeTheViewMakeRoomOnTheAxesThatOverflow)
{
    QE::Scrollbar* vertical = AddBar("Vertical", QE::ScrollbarDirection::IncreasesUp, {20, 500});
    QE::Scrollbar* horizontal = AddBar("Horizontal", QE::ScrollbarDirection::IncreasesRight, {500, 15});
    m_Scroll->set_verticalBar(vertical);
    m_Scroll->set_horizontalBar(horizontal);
    m_Scroll->set_verticalBarMode(QE::ScrollbarShowMode::WhenNeededAndResizeView);
    m_Scroll->set_horizontalBarMode(QE::ScrollbarShowMode::WhenNeededAndResizeView);
    // The gap is added to the bar's thickness: the vertical bar takes 20 + 5 = 25 units of width
    // and the horizontal one 15 + 5 = 20 of height. These are the deltas expected below.
    m_Scroll->set_verticalBarGap(5);
    m_Scroll->set_horizontalBarGap(5);
    // A content 490 wide fits the full 500. Once the vertical bar has taken its 25, only 475 are
    // left and the horizontal bar is needed too, so the axes can't be decided independently. The
    // view's delta is relative to the root here, and 0 means that it fills the root.
    const struct
    {
        const char* what;
        QE::Vector2 content, viewDelta;
        bool verticalShown, horizontalShown;
    } cases[] = {
        {"overflowing only vertically", {400, 1000}, {-25, 0}, true, false},
        {"the narrower view overflows horizontally too", {490, 1000}, {-25, -20}, true, true},
        {"fitting", {400, 400}, {0, 0}, false, false},
    };
    for (const auto& c : cases)
    {
        m_Content->set_sizeDelta(c.content);
        // Does by hand what a layout pass would do, in the same order: refresh the cached state,
        // then lay out horizontally, then vertically. The frame after that shows or hides the
        // bars.
        m_Scroll->Rebuild(QE::CanvasUpdate::Prelayout);
        m_Scroll->SetLayoutHorizontal();
        m_Scroll->SetLayoutVertical();
        m_Scroll->StepFrame(kFrame);
        EXPECT_FLOAT_EQ(m_View->get_sizeDelta().x, c.viewDelta.x) << c.what;
        EXPECT_FLOAT_EQ(m_View->get_sizeDelta().y, c.viewDelta.y) << c.what;
        EXPECT_EQ(vertical->get_gameObject()->get_activeSelf(), c.verticalShown) << c.what;
        EXPECT_EQ(horizontal->get_gameObject()->get_activeSelf(), c.horizontalShown) << c.what;
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, WithoutContentNothingMovesAndTheLastFrameIsTheOrigin)
{
    m_Scroll->set_contentRect(nullptr);
    // Without a content the view counts as not in effect, and the drag below is then refused at
    // its start.
    EXPECT_FALSE(m_Scroll->VirtualIsInEffect());
    DragBy(100, 0);
    EXPECT_FALSE(m_Scroll->m_Dragging);
    tollan::Ref<QE::PointerData> data = PointerAt(0, 0);
    data->scrollAmount = {0, 5};
    m_Scroll->VirtualOnScrolled(data);
    m_Scroll->StepFrame(kFrame);
    m_Scroll->SetHorizontalFraction(0.3f);
    // At still reads the old content, which the scroll view no longer knows, so 0 shows that none
    // of the calls above reached it.
    EXPECT_FLOAT_EQ(At().x, 0);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(UIScrollViews, StoredFieldsOutOfRangeNeverMoveTheContentToANonFinitePlace)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one value and gives it something to act on. The spring rows start at 400,
    // past the edge; the retention rows start with a speed; the wheel rows depend on the scroll
    // that every case sends. A negative retention matters because raising it to a fraction of a
    // second has no real result.
    const struct
    {
        const char* what;
        float springTime, retention, wheelScale;
        QE::Vector2 velocity, start;
    } cases[] = {
        {"a spring of no time past the edge", 0, 0.135f, 1, {0, 0}, {400, 0}},
        {"a NaN spring time past the edge", nan, 0.135f, 1, {0, 0}, {400, 0}},
        {"a NaN retention gliding", 0.1f, nan, 1, {300, 300}, {0, 0}},
        {"a negative retention gliding", 0.1f, -0.5f, 1, {300, 300}, {0, 0}},
        {"an infinite wheel scale", 0.1f, 0.135f, inf, {0, 0}, {0, 0}},
        {"a NaN wheel scale", 0.1f, 0.135f, nan, {0, 0}, {0, 0}},
        {"an infinite velocity", 0.1f, 0.135f, 1, {inf, -inf}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        m_Content->set_anchoredPosition(c.start);
        m_Scroll->set_springTime(c.springTime);
        m_Scroll->set_momentumRetention(c.retention);
        m_Scroll->set_wheelScale(c.wheelScale);
        m_Scroll->set_velocity(c.velocity);
        tollan::Ref<QE::PointerData> data = PointerAt(0, 0);
        // Both axes scroll by one, so a scale that is not finite would reach x and y alike.
        data->scrollAmount = {1, 1};
        m_Scroll->VirtualOnScrolled(data);
        for (int frame = 0; frame < 20; ++frame)
        {
            m_Scroll->StepFrame(kFrame);
            // Checked after every frame, so the message names the first frame that went wrong; the
            // fatal assertion stops there, before the bad position can spread into later cases.
            ASSERT_TRUE(std::isfinite(At().x) && std::isfinite(At().y)) << c.what << " at frame " << frame;
        }
        // Removes the speed, which may be infinite in the last row, so that no case passes it on.
        m_Scroll->Halt();
    }
    EXPECT_TRUE(Exceptions().empty());
}
