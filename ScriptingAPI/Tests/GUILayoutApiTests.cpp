// The automatic layout engine: a group's ranges and the room it shares out over its children, rounding on the
// stacking axis, outer margins between children and passed up through an unstyled group, gaps and space
// markers, the scroll group's bar and view, word-wrapped heights, options (a wrong boxed type raising after
// the earlier ones applied), and passes recorded on the layout event and replayed after it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/IMGUI/Module/GUIWindowBindings.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Boxing.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/GUIPassFixture.h"

namespace GUILayoutApiCases
{
namespace QE = QuarnEngine;
using EngineApiTests::RaisedClass;
using EngineApiTests::RaisedText;
using QuarnEngine::operator""_ms;

/// The rectangles the test window's body got, in request order.
std::vector<QE::Rect> gBodyRects;

// Each run appends two rectangles to the global list, so its size tells how often the body ran as
// well as what it got. The requests stack to 80 wide and 40 high, the size the window test expects
// the window to grow to.
void WindowBody(int32_t)
{
    // Stretching is turned off so that the 60 wide request keeps its width inside a window 80
    // wide.
    tollan::Ref<QE::GUIStyle> plain = QE::New<QE::GUIStyle>();
    plain->set_stretchWidth(false);
    gBodyRects.push_back(QE::GUILayoutUtility::ReserveSizeRect(80.0f, 20.0f, plain, nullptr));
    gBodyRects.push_back(QE::GUILayoutUtility::ReserveSizeRect(60.0f, 20.0f, plain, nullptr));
}

/// A window function over WindowBody.
tollan::Ref<QE::WindowFunction> BodyFunction()
{
    // The static's initialiser runs once per process, so the image and its class are registered on
    // the first call and later calls only bind. The class can be kept in a static because nothing
    // here unregisters it.
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("GUIWindowBodyScripts.dll");
        tollan::Class* made = tollan::ClassBuilder(image, "", "WindowBodies");
        tollan::MethodBuilder(made, "Body").Invoker(&WindowBody);
        tollan::SealImage(image);
        return made;
    }();
    // The null target goes with WindowBody being a free function. The name must match the one
    // given to the method builder above, since the method is found by it.
    return QE::delegates_detail::Bind<QE::WindowFunction>(klass, nullptr, "Body");
}

// Each test gets a 400 x 300 screen and drives the engine in one of two ways. Some build entries
// and groups by hand and call the Virtual steps directly. Others run whole passes with
// BeginLayoutPass and EndLayoutPass, where a layout event records the requests and a later event
// replays them. The GUI state and the control ID list come from the base fixture.
class GUILayoutApi : public EngineApiTests::GUIPassFixture
{
protected:
    void SetUp() override
    {
        GUIPassFixture::SetUp();
        // A manager left from before is released first, so that the resolution set below goes to a
        // newly created one. The 400 x 300 size is what an EndGUI of kind 2 lays out to.
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        CreateScreenManager();
        GetScreenManager().SetResolutionImmediate(400, 300, 0, 60);
    }
    void TearDown() override
    {
        // The teardown runs against the order of SetUp: this fixture's screen manager and event
        // record go while the base fixture is still set up, and the base is torn down last.
        ReleaseScreenManager();
        // The master event's record goes now, not whenever the collector finalises its event.
        ReleaseMasterEventRecord();
        GUIPassFixture::TearDown();
    }
    /// A style that neither stretches nor has a fixed size, with outer margins (left, right, top, bottom).
    static tollan::Ref<QE::GUIStyle> Style(int32_t left = 0, int32_t right = 0, int32_t top = 0, int32_t bottom = 0)
    {
        tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
        style->set_stretchWidth(false);
        style->set_stretchHeight(false);
        // The margin object writes through to its style: it is changed in place and not assigned
        // back, and the layouts below see the new values.
        tollan::Ref<QE::RectOffset> margin = style->get_outerMargin();
        margin->set_left(left);
        margin->set_right(right);
        margin->set_top(top);
        margin->set_bottom(bottom);
        return style;
    }
    // Makes an entry of a given width range that is 10 high. The default style is made anew on
    // each call, so two entries share a style only if a test passes the same one.
    static tollan::Ref<QE::LayoutEntry> Entry(float widthMin, float widthMax, int32_t stretch,
                                              tollan::Ref<QE::GUIStyle> style = Style())
    {
        tollan::Ref<QE::LayoutEntry> entry = QE::New<QE::LayoutEntry>(widthMin, widthMax, 10.0f, 10.0f, style);
        // The factor is written after construction, so the test's value replaces whatever the
        // constructor took from the style.
        entry->widthStretch = stretch;
        return entry;
    }
    static tollan::Ref<QE::GUILayoutGroup> Row()
    {
        // A new group stacks its children downwards, so a row has to switch that off before it is
        // measured or placed.
        tollan::Ref<QE::GUILayoutGroup> row = QE::New<QE::GUILayoutGroup>();
        row->stacksVertically = false;
        return row;
    }
    static tollan::Ref<QE::LayoutOption> Option(QE::LayoutOptionKind kind, float value)
    {
        // Boxing keeps the C++ type, so this overload boxes a float and the next one an int32. The
        // difference matters because taking an option unboxes one exact type: 3.0f and int32_t(3)
        // are not interchangeable.
        return QE::New<QE::LayoutOption>(kind, QE::Box(value));
    }
    static tollan::Ref<QE::LayoutOption> Option(QE::LayoutOptionKind kind, int32_t value)
    {
        return QE::New<QE::LayoutOption>(kind, QE::Box(value));
    }
    static tollan::ArrayRef<QE::LayoutOption*> Options(std::vector<tollan::Ref<QE::LayoutOption>> options)
    {
        auto array = tollan::ArrayRef<QE::LayoutOption*>::New(int32_t(options.size()));
        for (size_t i = 0; i < options.size(); ++i)
            array[int64_t(i)] = options[i];
        return array;
    }
    /// A pass with the automatic layout of owner 7, as the module runs one for a behaviour using layout.
    void BeginLayoutPass(int64_t type)
    {
        // The type is set first because the clip pass is begun with this event and the requests
        // that follow act on it: a layout event records, others replay. EndLayoutPass closes the
        // three levels opened here in the opposite order.
        InputEvent& event = *State().currentEvent;
        event.type = type;
        GUIClipBeginPass(State().clip, event);
        BeginBehaviourGUI(State(), list);
        QE::GUIUtility::BeginGUI(0, kOwner, 1);
    }
    void EndLayoutPass(int32_t layoutKind)
    {
        // The kind decides how the top group is placed after a layout event. Kind 1 sizes it from
        // its content, kind 2 gives it the whole 400 x 300 screen, and an unknown one such as 3
        // leaves the entries unplaced.
        QE::GUIUtility::EndGUI(layoutKind);
        EndBehaviourGUI(State());
        GUIClipEndPass(State().clip, *State().currentEvent);
    }
    static QE::Rect Reserve(float width, float height)
    {
        // The fresh style has no margins and no stretch, so the numbers tests expect follow from
        // the requested sizes alone. The result depends on the event: a 1 wide placeholder while
        // recording, the next placed rectangle on replay.
        return QE::GUILayoutUtility::ReserveSizeRect(width, height, Style(), nullptr);
    }
    // The ID under which the layout record of these passes is stored. A test that selects another
    // record must use a different number, as the one using 99 does.
    static constexpr int32_t kOwner = 7;
};

TEST_F(GUILayoutApi, ARowSharesItsRoomByRangeAndStretchAndOverflowsBelowItsMinimum)
{
    // The ranges are 50 to 50 and 20 to 100, so the sums are 70 and 150. With room 110 the share
    // is (110 - 70) / (150 - 70) = 0.5, giving b 20 + 0.5 x 80 = 60. With room 300 the 150 left
    // over goes to b, the one child with a factor: 100 + 150 = 250. With room 60 b still starts at
    // 50 and ends at 70, past the room.
    const struct
    {
        float room;
        float bX, bWidth;
    } cases[] = {
        {300.0f, 50.0f, 250.0f}, // past the maxima: the extra goes to the stretching child
        {110.0f, 50.0f, 60.0f},  // half way between the sums of minima and maxima
        {60.0f, 50.0f, 20.0f},   // below the minima: every child at its minimum
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.room);
        // The tree is rebuilt for each room, so no case starts from the rectangles of the one
        // before.
        tollan::Ref<QE::GUILayoutGroup> row = Row();
        tollan::Ref<QE::LayoutEntry> a = Entry(50.0f, 50.0f, 0), b = Entry(20.0f, 100.0f, 1);
        row->AddEntry(a);
        row->AddEntry(b);
        // Measuring has to come before placing: the placing step works from the sums of minima,
        // maxima and factors that this call stores in the group.
        row->VirtualComputeWidthRange();
        EXPECT_EQ(row->innerMinWidth, 70.0f);
        EXPECT_EQ(row->innerMaxWidth, 150.0f);
        EXPECT_EQ(row->widthMin, 70.0f);
        EXPECT_EQ(row->widthMax, 150.0f);
        row->VirtualPlaceHorizontally(0.0f, c.room);
        EXPECT_EQ(a->placedRect.x, 0.0f);
        EXPECT_EQ(a->placedRect.width, 50.0f);
        EXPECT_EQ(b->placedRect.x, c.bX);
        EXPECT_EQ(b->placedRect.width, c.bWidth);
    }
    // A factor of 2 takes twice the share of a factor of 1.
    tollan::Ref<QE::GUILayoutGroup> row = Row();
    // With ranges of zero the whole room of 90 is left over. The factors sum to 3, so one unit is
    // 30 and the children get 30 and 60.
    tollan::Ref<QE::LayoutEntry> one = Entry(0.0f, 0.0f, 1), two = Entry(0.0f, 0.0f, 2);
    row->AddEntry(one);
    row->AddEntry(two);
    row->VirtualComputeWidthRange();
    row->VirtualPlaceHorizontally(0.0f, 90.0f);
    EXPECT_EQ(one->placedRect.width, 30.0f);
    EXPECT_EQ(two->placedRect.x, 30.0f);
    EXPECT_EQ(two->placedRect.width, 60.0f);
    // Factors a script makes as large as it likes add up to at most the int range.
    tollan::Ref<QE::GUILayoutGroup> huge = Row();
    // A plain sum of these two factors would overflow a signed 32-bit int, which is undefined in
    // C++ and could come out negative. The total has to stop at INT32_MAX, and the group's own
    // factor takes that same capped total.
    huge->AddEntry(Entry(0.0f, 0.0f, INT32_MAX));
    huge->AddEntry(Entry(0.0f, 0.0f, INT32_MAX));
    huge->VirtualComputeWidthRange();
    EXPECT_EQ(huge->widthStretchTotal, INT32_MAX);
    EXPECT_EQ(huge->widthStretch, INT32_MAX);
}

TEST_F(GUILayoutApi, StackingPositionsAndSizesRoundHalvesToEvenAndTheCrossAxisIsNotRounded)
{
    tollan::Ref<QE::GUILayoutGroup> row = Row();
    // These widths are exact in binary, so the halves are true ties and the results can be
    // compared for equality.
    const float widths[] = {10.5f, 1.0f, 1.0f, 2.5f};
    std::vector<tollan::Ref<QE::LayoutEntry>> entries;
    for (float width : widths)
    {
        entries.push_back(Entry(width, width, 0));
        // The helper's fixed height of 10 would win over the room of 7.75 below. A range of 0 to
        // 100 lets the children take the room they are given.
        entries.back()->heightMin = 0.0f;
        entries.back()->heightMax = 100.0f;
        row->AddEntry(entries.back());
    }
    row->VirtualComputeWidthRange();
    // The room equals the sum of the widths, 10.5 + 1 + 1 + 2.5 = 15, so nothing is stretched or
    // squeezed and rounding alone changes the numbers.
    row->VirtualPlaceHorizontally(0.0f, 15.0f);
    // Heights are measured after the widths are placed, the order used throughout, because a
    // height can depend on the width: wrapped text does, and so does a scroll group's horizontal
    // bar.
    row->VirtualComputeHeightRange();
    row->VirtualPlaceVertically(0.25f, 7.75f);
    // Unrounded positions 0, 10.5, 11.5, 12.5; sizes 10.5, 1, 1, 2.5.
    const float wantX[] = {0.0f, 10.0f, 12.0f, 12.0f};
    // Positions add up unrounded and each is rounded by itself. The third child shows it: 11.5
    // rounds to 12, while adding the rounded sizes 10 and 1 would give 11. Rounding can therefore
    // put two children at the same place, as 12.5 also goes to 12.
    const float wantWidth[] = {10.0f, 1.0f, 1.0f, 2.0f};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->placedRect.x, wantX[i]);
        EXPECT_EQ(entries[i]->placedRect.width, wantWidth[i]);
        EXPECT_EQ(entries[i]->placedRect.y, 0.25f);
        EXPECT_EQ(entries[i]->placedRect.height, 7.75f);
    }
}

TEST_F(GUILayoutApi, MarginsBetweenChildrenTakeTheLargerSideAndAnUnstyledGroupPassesItsOuterOnesUp)
{
    tollan::Ref<QE::GUILayoutGroup> row = Row();
    // Between two children the larger of the facing margins counts, not their sum: max(4, 10) = 10
    // between a and b, and max(2, 4) = 4 between b and c.
    tollan::Ref<QE::LayoutEntry> a = Entry(20, 20, 0, Style(4, 4, 1, 3)), b = Entry(20, 20, 0, Style(10, 2, 2, 2)),
                                 c = Entry(20, 20, 0, Style(4, 4, 5, 1));
    row->AddEntry(a);
    row->AddEntry(b);
    row->AddEntry(c);
    tollan::Ref<QE::GUILayoutGroup> column = QE::New<QE::GUILayoutGroup>();
    // The column needs a style of its own, since an unstyled group would hand the margins further
    // up instead of adding them to its width.
    column->set_entryStyle(Style());
    column->get_entryStyle()->get_contentInset()->set_left(1);
    column->AddEntry(row);
    column->VirtualComputeWidthRange();
    // The outer margins are not part of the row's own width. They are kept in its collapsed margin
    // for the parent to deal with.
    EXPECT_EQ(row->widthMin, 74.0f); // 3 x 20, gaps 10 and 4
    EXPECT_EQ(row->collapsedMargin->get_left(), 4);
    EXPECT_EQ(row->collapsedMargin->get_right(), 4);
    // The styled column keeps the larger of the passed-up margin and its inset on each side.
    EXPECT_EQ(column->widthMin, 82.0f);
    // The left side takes max(4, 1) = 4 and the right side max(4, 0) = 4, so the width is 74 + 8 =
    // 82. Placed at 100, the row starts at 104, b at 104 + 20 + 10 = 134 and c at 134 + 20 + 4 =
    // 158.
    column->VirtualPlaceHorizontally(100.0f, 82.0f);
    EXPECT_EQ(row->placedRect.x, 104.0f);
    EXPECT_EQ(row->placedRect.width, 74.0f);
    EXPECT_EQ(a->placedRect.x, 104.0f);
    EXPECT_EQ(b->placedRect.x, 134.0f);
    EXPECT_EQ(c->placedRect.x, 158.0f);
    // Heights across a row take the children's heights alone and pass the smallest top and bottom up.
    column->VirtualComputeHeightRange();
    EXPECT_EQ(row->heightMin, 10.0f);
    // The tops are 1, 2 and 5 and the bottoms 3, 2 and 1, so 1 is the smallest on both sides. The
    // row stays as high as its 10 high children, however their margins differ.
    EXPECT_EQ(row->collapsedMargin->get_top(), 1);
    EXPECT_EQ(row->collapsedMargin->get_bottom(), 1);
    // A styled group keeps its children's margins inside its inset instead.
    tollan::Ref<QE::GUILayoutGroup> styled = Row();
    // The group's own margin of 7 differs from the child's 4, so the two checks below can tell
    // them apart. The child's margins count inside the width, 20 + 4 + 4 = 28, and the group shows
    // its parent the 7 of its style.
    styled->set_entryStyle(Style(7, 7, 0, 0));
    styled->AddEntry(Entry(20, 20, 0, Style(4, 4)));
    styled->VirtualComputeWidthRange();
    EXPECT_EQ(styled->widthMin, 28.0f);
    EXPECT_EQ(styled->collapsedMargin->get_left(), 7);
}

TEST_F(GUILayoutApi, GapsFallBetweenRealChildrenOnlyAndSpaceMarkersTakeNoMargins)
{
    tollan::Ref<QE::GUILayoutGroup> row = Row();
    // The gap option carries a boxed int although the group stores its gap as a float.
    row->VirtualTakeOptions(Options({Option(QE::LayoutOptionKind::GapBetween, int32_t(5))}));
    EXPECT_EQ(row->gap, 5.0f);
    tollan::Ref<QE::LayoutEntry> a = Entry(10, 10, 0, Style(3, 3)), b = Entry(10, 10, 0, Style(3, 3));
    // What makes an entry a space marker is the shared marker style it is built with, not its
    // size.
    tollan::Ref<QE::LayoutEntry> space =
        QE::New<QE::LayoutEntry>(8.0f, 8.0f, 0.0f, 0.0f, QE::GUILayoutUtility::get_spaceMarkerStyle());
    EXPECT_TRUE(space->IsSpaceMarker());
    row->AddEntry(a);
    row->AddEntry(space);
    row->AddEntry(b);
    row->VirtualComputeWidthRange();
    EXPECT_EQ(row->widthMin, 36.0f); // 10 + 8 + 10, one gap, the margin 3 between a and b
    // Placing takes two gaps off the room and advances by one after every child, the marker's included.
    row->VirtualPlaceHorizontally(0.0f, 36.0f);
    // The first child ends at 10 and a gap of 5 puts the marker at 15. The marker ends at 23, and
    // another gap of 5 plus the margin of 3 puts b at 31. The marker does not reset the margin
    // remembered from a, so the 3 still applies across it.
    EXPECT_EQ(space->placedRect.x, 15.0f);
    EXPECT_EQ(b->placedRect.x, 31.0f);
    // An empty group takes its inset sums with its stretch factors unchanged.
    tollan::Ref<QE::GUILayoutGroup> empty = Row();
    tollan::Ref<QE::GUIStyle> inset = Style();
    inset->get_contentInset()->set_left(3);
    inset->get_contentInset()->set_right(4);
    inset->get_contentInset()->set_top(5);
    empty->set_entryStyle(inset);
    // Measuring a group with children replaces its factor with their total. An empty group has no
    // total to take, so the 3 set here must survive.
    empty->widthStretch = 3;
    empty->VirtualComputeWidthRange();
    empty->VirtualComputeHeightRange();
    // The sums are 3 + 4 = 7 across and 5 + 0 = 5 down, for the minimum and the maximum alike.
    EXPECT_EQ(empty->widthMin, 7.0f);
    EXPECT_EQ(empty->widthMax, 7.0f);
    EXPECT_EQ(empty->heightMax, 5.0f);
    EXPECT_EQ(empty->widthStretch, 3);
}

TEST_F(GUILayoutApi, AScrollGroupNeedingMoreThanItsRoomShowsItsBarAndKeepsItsOwnWidth)
{
    tollan::Ref<QE::ScrollLayoutGroup> scroll = QE::New<QE::ScrollLayoutGroup>();
    tollan::Ref<QE::GUIStyle> bar = Style();
    bar->set_fixedWidth(15.0f);
    bar->set_fixedHeight(15.0f);
    scroll->horizontalBarStyle = bar;
    scroll->verticalBarStyle = bar;
    // With the position reset, children are placed from the group's own origin. The content is
    // therefore expected at 0 although the group stands at 20.
    scroll->resetPosition = true;
    tollan::Ref<QE::LayoutEntry> content = Entry(500.0f, 500.0f, 0);
    scroll->AddEntry(content);
    scroll->VirtualComputeWidthRange();
    // The content's need is kept apart from the group's own minimum. A parent can shrink the
    // scroll group to 32, while the 500 is still known when the bar is decided.
    EXPECT_EQ(scroll->contentMinWidth, 500.0f);
    EXPECT_EQ(scroll->widthMin, 32.0f);
    // The room of 300 is below the 500 the content needs, so the children are laid out over 500
    // and the bar shows. The group's own rectangle must come back to 300 afterwards.
    scroll->VirtualPlaceHorizontally(20.0f, 300.0f);
    EXPECT_TRUE(scroll->showsHorizontalBar);
    EXPECT_EQ(scroll->placedRect.x, 20.0f);
    EXPECT_EQ(scroll->placedRect.width, 300.0f);
    EXPECT_EQ(scroll->viewWidth, 500.0f);
    EXPECT_EQ(content->placedRect.x, 0.0f);
    EXPECT_EQ(content->placedRect.width, 500.0f);
    // The bar's height joins the group's heights; room for the content shows no vertical bar.
    scroll->VirtualComputeHeightRange();
    // Here 10 for the content and 15 for the bar give 25. This works only after the horizontal
    // placing above, because that step decides whether the bar shows.
    EXPECT_EQ(scroll->heightMin, 25.0f);
    scroll->VirtualPlaceVertically(0.0f, 100.0f);
    // The bar takes 15 of the 100 high room and leaves 85 for the view, more than the 10 the
    // content needs.
    EXPECT_EQ(scroll->viewHeight, 85.0f);
    EXPECT_FALSE(scroll->showsVerticalBar);
    // A size option holds the minimum instead of 32, and room enough shows no bar.
    tollan::Ref<QE::ScrollLayoutGroup> sized = QE::New<QE::ScrollLayoutGroup>();
    sized->horizontalBarStyle = bar;
    sized->verticalBarStyle = bar;
    // The option is applied before measuring, so the group already knows that a width was given
    // when it picks its minimum.
    sized->VirtualTakeOptions(Options({Option(QE::LayoutOptionKind::AtLeastWidth, 40.0f)}));
    sized->AddEntry(Entry(100.0f, 100.0f, 0));
    sized->VirtualComputeWidthRange();
    EXPECT_EQ(sized->widthMin, 40.0f);
    sized->VirtualPlaceHorizontally(0.0f, 120.0f);
    EXPECT_FALSE(sized->showsHorizontalBar);
    // The content needs 100 and the room is 120, so the view is as wide as the room and not as the
    // content.
    EXPECT_EQ(sized->viewWidth, 120.0f);
}

TEST_F(GUILayoutApi, OptionsApplyInOrderAndAWrongBoxedTypeRaisesWithTheEarlierOnesApplied)
{
    // Both ranges start as 10 to 20. A maximum of 5 pulls the minimum down with it, and a minimum
    // of 30 pushes the maximum up, so a range does not end up with its minimum above its maximum.
    tollan::Ref<QE::LayoutEntry> entry = QE::New<QE::LayoutEntry>(10.0f, 20.0f, 10.0f, 20.0f, Style());
    entry->VirtualTakeOptions(Options({Option(QE::LayoutOptionKind::AtMostWidth, 5.0f),
                                       Option(QE::LayoutOptionKind::AtLeastHeight, 30.0f),
                                       Option(QE::LayoutOptionKind::GrowHeight, int32_t(3)),
                                       Option(QE::LayoutOptionKind(9), 1.0f)}));
    // The last option, of kind 9, leaves the checked fields of a plain entry as the three before
    // it set them.
    EXPECT_EQ(entry->widthMin, 5.0f);
    EXPECT_EQ(entry->widthMax, 5.0f);
    EXPECT_EQ(entry->heightMin, 30.0f);
    EXPECT_EQ(entry->heightMax, 30.0f);
    EXPECT_EQ(entry->heightStretch, 3);

    tollan::Ref<QE::LayoutEntry> bad = QE::New<QE::LayoutEntry>(0.0f, 0.0f, 0.0f, 0.0f, Style());
    // The bad option stands between two good ones. The width of 12 shows that the options before
    // it stay applied, and not seeing 99 shows that the ones after it are not reached.
    auto wrong = Options({Option(QE::LayoutOptionKind::ExactWidth, 12.0f),
                          Option(QE::LayoutOptionKind::ExactHeight, int32_t(3)),
                          Option(QE::LayoutOptionKind::ExactWidth, 99.0f)});
    EXPECT_EQ(RaisedClass([&] { bad->VirtualTakeOptions(wrong); }), "System.InvalidCastException");
    EXPECT_EQ(bad->widthMin, 12.0f);
    EXPECT_EQ(bad->heightMin, 0.0f);
    // The rule holds the other way round too: a stretch factor must be a boxed int, and 1.0f is
    // not converted.
    auto wrongStretch = Options({Option(QE::LayoutOptionKind::GrowWidth, 1.0f)});
    EXPECT_EQ(RaisedClass([&] { bad->VirtualTakeOptions(wrongStretch); }), "System.InvalidCastException");
    auto missing = Options({Option(QE::LayoutOptionKind::ExactWidth, 1.0f)});
    // The helper boxes whatever value it gets, so the missing value has to be put in afterwards.
    missing[0]->value = nullptr;
    EXPECT_EQ(RaisedClass([&] { bad->VirtualTakeOptions(missing); }), "System.NullReferenceException");
    // A group's options also mark which sizes were given and set the gap.
    tollan::Ref<QE::GUILayoutGroup> group = Row();
    // The height mark alone is expected: a size given on one axis must leave the other free to
    // come from the children.
    group->VirtualTakeOptions(Options({Option(QE::LayoutOptionKind::AtMostHeight, 4.0f)}));
    EXPECT_TRUE(group->heightOptionGiven);
    EXPECT_FALSE(group->widthOptionGiven);
}

TEST_F(GUILayoutApi, ALayoutPassRecordsLaterEventsReplayAndOneRequestTooManyRaisesThePositionError)
{
    BeginLayoutPass(kInputEventLayout);
    EXPECT_EQ(Reserve(50, 20).width, 1.0f); // the placeholder while recording
    // The direction is set while recording, right after the group is opened and before its
    // children are measured at the end of the pass.
    QE::GUILayoutUtility::OpenGroup(Style(), nullptr, QE::TypeOf<QE::GUILayoutGroup>())->stacksVertically = false;
    Reserve(30, 10);
    Reserve(40, 10);
    QE::GUILayoutUtility::CloseGroup();
    // Nothing has a place until this call measures and places the recorded tree. The row needs 30
    // + 40 = 70, which makes the column 70 wide.
    EndLayoutPass(1);

    BeginLayoutPass(kInputEventRepaint);
    const QE::Rect first = Reserve(50, 20);
    EXPECT_EQ(first.x, 0.0f);
    EXPECT_EQ(first.y, 0.0f);
    EXPECT_EQ(first.width, 50.0f); // across the 70-wide column, within its own range
    // On replay this hands back the recorded group, with its direction and placed children. The
    // result is not set up again, yet the third rectangle still lies beside the second at x 30.
    QE::GUILayoutUtility::OpenGroup(Style(), nullptr, QE::TypeOf<QE::GUILayoutGroup>());
    const QE::Rect second = Reserve(30, 10), third = Reserve(40, 10);
    EXPECT_EQ(second.y, 20.0f);
    EXPECT_EQ(third.x, 30.0f);
    EXPECT_EQ(third.width, 40.0f);
    // The recorded row has two children and both have been handed out, so the third request asks
    // for index 2, counted from zero. The row can still be closed after the error.
    EXPECT_EQ(RaisedText([] { Reserve(1, 1); }),
              "ArgumentException: Getting control 2's position in a group with only 2 controls when doing 7");
    QE::GUILayoutUtility::CloseGroup();
    EndLayoutPass(1);

    // The used event records nothing and hands out the placeholder.
    BeginLayoutPass(kInputEventUsed);
    const QE::Rect used = Reserve(50, 20);
    EXPECT_EQ(used.width, 1.0f);
    EXPECT_EQ(used.height, 1.0f);
    // The two children are the first rectangle and the row from the layout event. The request made
    // under the used event added no third.
    EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->topGroup->children->GetCount(), 2);
    EndLayoutPass(1);
}

// A later layout event starts the same record's tree again: the top and windows groups are the last ones,
// holding exactly what new groups hold, and the second pass lays out as the first did, allocating nothing for
// its groups.
TEST_F(GUILayoutApi, ALaterLayoutPassStartsTheLastGroupsAgainAsNewOnesAndLaysOutAlike)
{
    // One function makes both passes, so any difference between their results comes from the
    // groups and not from the requests.
    auto pass = [this] {
        BeginLayoutPass(kInputEventLayout);
        Reserve(50, 20);
        QE::GUILayoutUtility::OpenGroup(Style(), nullptr, QE::TypeOf<QE::GUILayoutGroup>())->stacksVertically = false;
        Reserve(30, 10);
        QE::GUILayoutUtility::CloseGroup();
        EndLayoutPass(1);
    };
    pass();
    // Holding the references keeps both groups alive, so an equal pointer later means the same
    // object and not a new one at a reused address.
    tollan::Ref<QE::GUILayoutGroup> top = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    tollan::Ref<QE::GUILayoutGroup> windows = QE::GUILayoutUtility::get_activeLayout()->windowsGroup;
    // Copied out now, because the next layout event resets the group this rectangle lives in.
    const QE::Rect placed = top->placedRect;
    // What the first pass left in the groups, and more, all of which a new tree must not keep.
    for (QE::GUILayoutGroup* group : {top.Get(), windows.Get()})
    {
        // These values are chosen to differ from what a new group holds. A field the restart
        // forgets then shows up as a mismatch with the fresh group below.
        group->gap = 3.0f;
        group->resetPosition = group->windowTop = group->widthOptionGiven = group->heightOptionGiven = true;
        group->ownerWindowId = 9;
        group->replayIndex = 4;
        group->widthStretch = group->heightStretch = 2;
        group->widthStretchTotal = 7;
        group->innerMinWidth = group->innerMaxHeight = 1.0f;
        group->collapsedMargin->set_left(5);
        group->collapsedMargin->set_bottom(6);
        group->set_entryStyle(Style());
        group->widthMax = 11.0f;
    }

    // The groups are checked right after the pass begins and before any request, so their state is
    // what the restart alone left behind.
    BeginLayoutPass(kInputEventLayout);
    // A fresh group supplies the expected values, so a changed default does not break the test as
    // long as the restart follows it.
    tollan::Ref<QE::GUILayoutGroup> fresh = QE::New<QE::GUILayoutGroup>();
    for (tollan::Ref<QE::GUILayoutGroup> group : {QE::GUILayoutUtility::get_activeLayout()->topGroup,
                                                  QE::GUILayoutUtility::get_activeLayout()->windowsGroup})
    {
        SCOPED_TRACE(group == top ? "top" : "windows");
        EXPECT_TRUE(group == top || group == windows);
        EXPECT_EQ(group->children->GetCount(), 0);
        EXPECT_EQ(group->stacksVertically, fresh->stacksVertically);
        EXPECT_EQ(group->resetPosition, fresh->resetPosition);
        EXPECT_EQ(group->windowTop, fresh->windowTop);
        EXPECT_EQ(group->widthOptionGiven, fresh->widthOptionGiven);
        EXPECT_EQ(group->heightOptionGiven, fresh->heightOptionGiven);
        EXPECT_EQ(group->gap, fresh->gap);
        EXPECT_EQ(group->ownerWindowId, fresh->ownerWindowId);
        EXPECT_EQ(group->replayIndex, fresh->replayIndex);
        EXPECT_EQ(group->widthStretch, fresh->widthStretch);
        EXPECT_EQ(group->heightStretch, fresh->heightStretch);
        EXPECT_EQ(group->widthStretchTotal, fresh->widthStretchTotal);
        EXPECT_EQ(group->heightStretchTotal, fresh->heightStretchTotal);
        EXPECT_EQ(group->innerMinWidth, fresh->innerMinWidth);
        EXPECT_EQ(group->innerMaxHeight, fresh->innerMaxHeight);
        EXPECT_EQ(group->widthMax, fresh->widthMax);
        EXPECT_EQ(group->collapsedMargin->get_left(), fresh->collapsedMargin->get_left());
        EXPECT_EQ(group->collapsedMargin->get_bottom(), fresh->collapsedMargin->get_bottom());
        // Compared by pointer: a group started again must hold the very style object that a new
        // one starts with.
        EXPECT_EQ(group->get_entryStyle().Get(), fresh->get_entryStyle().Get());
    }
    EndLayoutPass(1);

    pass();
    EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->topGroup, top);
    const QE::Rect again = top->placedRect;
    EXPECT_EQ(again.x, placed.x);
    EXPECT_EQ(again.y, placed.y);
    EXPECT_EQ(again.width, placed.width);
    EXPECT_EQ(again.height, placed.height);
    // Two children and not four: the pass records into an emptied list and does not append to the
    // earlier one.
    EXPECT_EQ(top->children->GetCount(), 2);
}

TEST_F(GUILayoutApi, EndGUIWithAnUnknownKindLaysOutNothingButSelectsTheOwnersRecord)
{
    BeginLayoutPass(kInputEventLayout);
    Reserve(50, 20);
    tollan::Ref<QE::GUILayoutGroup> top = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    // Another record selected inside the pass (as a window's does) is replaced by the owner's at the end.
    QE::GUILayoutUtility::SelectStoredLayout(99, true);
    // This proves that the selection really changed. Without it, the check after the pass would
    // hold even if EndGUI selected nothing.
    EXPECT_NE(QE::GUILayoutUtility::get_activeLayout()->topGroup.Get(), top.Get());
    EndLayoutPass(3);
    EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->topGroup.Get(), top.Get());
    tollan::Ref<QE::LayoutEntry> entry = top->children->GetItem(0);
    // The request was 50 wide, so a width of 0 means that the entry was recorded but not placed.
    EXPECT_EQ(entry->placedRect.width, 0.0f);

    // Kind 2 lays out to exactly the screen: the top group is 400 wide whatever its children need.
    BeginLayoutPass(kInputEventLayout);
    Reserve(50, 20);
    top = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    EndLayoutPass(2);
    EXPECT_EQ(top->placedRect.width, 400.0f);
    EXPECT_EQ(top->placedRect.height, 300.0f);

    // An error while laying out still leaves the pass, and reaches the caller after.
    BeginLayoutPass(kInputEventLayout);
    // Laying out expects groups in the windows group and casts its children to that class. A plain
    // entry there makes the cast fail in the middle of the layout.
    QE::GUILayoutUtility::get_activeLayout()->windowsGroup->AddEntry(Entry(1.0f, 1.0f, 0));
    // EndGUI is called directly so that its error can be caught here. The rest of the pass is then
    // closed by hand, with the clip stack reset where EndLayoutPass would end it.
    EXPECT_EQ(RaisedClass([] { QE::GUIUtility::EndGUI(1); }), "System.InvalidCastException");
    EndBehaviourGUI(State());
    GUIClipReset(State().clip);
}

TEST_F(GUILayoutApi, GroupsAreMadeOnlyOfGroupClassesAndReplayOntoAnEntryIsAMismatch)
{
    BeginLayoutPass(kInputEventLayout);
    // The entry class is the base of the groups but not a group itself, so it must be refused.
    EXPECT_EQ(RaisedClass([] { QE::GUILayoutUtility::CreateGroup(QE::TypeOf<QE::LayoutEntry>()); }),
              "System.ArgumentException");
    EXPECT_NE(QE::AsType<QE::ScrollLayoutGroup>(
                  QE::GUILayoutUtility::CreateGroup(QE::TypeOf<QE::ScrollLayoutGroup>()).Get()),
              nullptr);
    // Making a group does not add it to the tree, so this entry is the first child of the top
    // group. The replay below then meets it where it asks for a group.
    Reserve(5, 5);
    EndLayoutPass(1);
    BeginLayoutPass(kInputEventRepaint);
    EXPECT_EQ(RaisedClass([] { QE::GUILayoutUtility::OpenGroup(Style(), nullptr, QE::TypeOf<QE::GUILayoutGroup>()); }),
              "System.ArgumentException");
    // The failed replay must leave the pass in a state that can still be ended normally.
    EndLayoutPass(1);
    // Closing the top group leaves an empty stack, whose own error a further close raises.
    BeginLayoutPass(kInputEventRepaint);
    EXPECT_EQ(RaisedClass([] { QE::GUILayoutUtility::CloseGroup(); }), "System.InvalidOperationException");
    EndLayoutPass(1);
}
TEST_F(GUILayoutApi, TwoStretchSpacesCentreAButtonInAWiderRowAndFixedSpacesFollowTheGroupsDirection)
{
    tollan::Ref<QE::GUIStyle> button = Style();
    button->set_fixedWidth(60.0f);
    button->set_fixedHeight(20.0f);
    BeginLayoutPass(kInputEventLayout);
    // The width of 400 is larger than the 70 the button and the fixed space need, and so leaves
    // 330 for the two stretching spaces.
    QE::GUIAutoLayout::OpenPlainRow(Options({QE::GUIAutoLayout::ExactWidthOption(400.0f)}));
    QE::GUIAutoLayout::AutoStretchSpace();
    QE::GUIAutoLayout::AutoButton(QE::GUIContent::Statics()->none, button, nullptr);
    QE::GUIAutoLayout::AutoStretchSpace();
    QE::GUIAutoLayout::AutoSpace(10.0f);
    QE::GUIAutoLayout::CloseRow();
    QE::GUIAutoLayout::AutoSpace(10.0f);
    tollan::Ref<QE::GUILayoutGroup> top = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    EndLayoutPass(1);

    tollan::Ref<QE::GUILayoutGroup> row = QE::StrictCast<QE::GUILayoutGroup>(top->children->GetItem(0));
    // An assertion and not an expectation, because the lines below index four children.
    ASSERT_EQ(row->children->GetCount(), 4);
    EXPECT_EQ(row->placedRect.width, 400.0f);
    const tollan::Ref<QE::LayoutEntry> left = row->children->GetItem(0), centre = row->children->GetItem(1),
                                       right = row->children->GetItem(2), rowSpace = row->children->GetItem(3),
                                       columnSpace = top->children->GetItem(1);
    // Both stretching spaces carry the same large factor, so what is left is halved between them
    // and the button and the fixed space keep their sizes.
    EXPECT_EQ(left->widthStretch, 10000);
    EXPECT_EQ(centre->placedRect.x, 165.0f); // (400 - 60 - 10) / 2 on either side
    EXPECT_EQ(centre->placedRect.width, 60.0f);
    EXPECT_EQ(right->placedRect.x, 225.0f);
    EXPECT_EQ(right->placedRect.width, 165.0f);
    // A fixed space is 10 wide in a row and 10 high in a column, a marker either way.
    const struct
    {
        const char* where;
        tollan::Ref<QE::LayoutEntry> space;
        float width, height;
    } spaces[] = {{"row", rowSpace, 10.0f, 0.0f}, {"column", columnSpace, 0.0f, 10.0f}};
    for (const auto& c : spaces)
    {
        SCOPED_TRACE(c.where);
        EXPECT_TRUE(c.space->IsSpaceMarker());
        EXPECT_EQ(c.space->widthMin, c.width);
        EXPECT_EQ(c.space->widthMax, c.width);
        EXPECT_EQ(c.space->heightMin, c.height);
        EXPECT_EQ(c.space->heightMax, c.height);
    }
    // The fixed space follows the second stretching one: 225 + 165 = 390, and its 10 ends the row
    // at 400.
    EXPECT_EQ(rowSpace->placedRect.x, 390.0f);
    EXPECT_EQ(columnSpace->placedRect.height, 10.0f);

    // A later event replays the same calls onto the placed rectangles.
    BeginLayoutPass(kInputEventKeyDown);
    // The options can be left out here, since the replay uses the recorded group and no longer
    // measures.
    QE::GUIAutoLayout::OpenPlainRow(nullptr);
    QE::GUIAutoLayout::AutoStretchSpace();
    QE::GUIAutoLayout::AutoButton(QE::GUIContent::Statics()->none, button, nullptr);
    QE::GUIAutoLayout::AutoStretchSpace();
    QE::GUIAutoLayout::AutoSpace(10.0f);
    QE::GUIAutoLayout::CloseRow();
    QE::GUIAutoLayout::AutoSpace(10.0f);
    // The replay index moves on by one for each child asked for, so 4 means that the row's four
    // children were met in order. Closing the row takes no step, and the top group counts the row
    // and its own space.
    EXPECT_EQ(row->replayIndex, 4);
    EXPECT_EQ(top->replayIndex, 2);
    EndLayoutPass(1);
}

TEST_F(GUILayoutApi, AColumnWithoutAStyleDrawsNoBoxWhereARowWithContentDoes)
{
    tollan::Ref<QE::GUIContent> content = QE::New<QE::GUIContent>("Title"_ms);
    // The first and third cases differ only in direction, and so do their results. Content alone
    // is enough for a box around a row, while a column needs a style.
    const struct
    {
        const char* what;
        bool row;
        bool withContent;
        bool styled;
        size_t boxIDs;
    } cases[] = {
        {"an unstyled column with content", false, true, false, 0},
        {"a styled column", false, false, true, 1},
        {"an unstyled row with content", true, true, false, 1},
        {"an unstyled row without content", true, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The list is emptied before the pass begins, because the pass is handed this list and the
        // count must cover the current case alone.
        list = ControlIDList{};
        BeginLayoutPass(kInputEventLayout);
        tollan::Ref<QE::GUIContent> shown = c.withContent ? content : QE::GUIContent::Statics()->none;
        // Being unstyled means using the shared none style. A plain Style() looks as empty but
        // counts as styled.
        tollan::Ref<QE::GUIStyle> style = c.styled ? Style() : QE::GUIStyle::get_noneStyle();
        if (c.row)
            QE::GUIAutoLayout::OpenRow(shown, style, nullptr);
        else
            QE::GUIAutoLayout::OpenColumn(shown, style, nullptr);
        // The box is the only control: each one drawn takes a control ID.
        EXPECT_EQ(list.entries.size(), c.boxIDs);
        EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->topGroup->stacksVertically, !c.row);
        QE::GUILayoutUtility::CloseGroup();
        EndLayoutPass(1);
    }
}

TEST_F(GUILayoutApi, AFixedAreaIsLaidOutOnItsOwnAndClosingItOnAUsedEventLeavesBothStacks)
{
    BeginLayoutPass(kInputEventLayout);
    QE::GUIAutoLayout::OpenPlainFixedArea(QE::Rect{10, 20, 100, 50});
    // While the area is open it is the active layout's top group, so its reference has to be taken
    // before the area is closed.
    tollan::Ref<QE::GUILayoutGroup> area = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    Reserve(30, 10);
    QE::GUIAutoLayout::CloseFixedArea();
    // One group left is the pass's own top group: closing the area took off exactly what opening
    // it had put on.
    EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->groupStack->GetCount(), 1);
    EndLayoutPass(1);
    // The area keeps the rectangle it was given instead of a place in the column's flow, and its
    // size does not shrink to the 30 x 10 child.
    EXPECT_EQ(area->placedRect.x, 10.0f);
    EXPECT_EQ(area->placedRect.y, 20.0f);
    EXPECT_EQ(area->placedRect.width, 100.0f);
    EXPECT_EQ(area->placedRect.height, 50.0f);
    tollan::Ref<QE::LayoutEntry> inside = area->children->GetItem(0);
    EXPECT_EQ(inside->placedRect.x, 0.0f); // from the area's own origin
    EXPECT_EQ(inside->placedRect.width, 30.0f);

    BeginLayoutPass(kInputEventUsed);
    QE::GUIAutoLayout::OpenPlainFixedArea(QE::Rect{10, 20, 100, 50});
    // Both sizes are read after opening and before closing, so the equal counts below show that
    // the close popped neither stack.
    const int32_t groups = QE::GUILayoutUtility::get_activeLayout()->groupStack->GetCount();
    const size_t clips = State().clip.entries.size();
    QE::GUIAutoLayout::CloseFixedArea();
    EXPECT_EQ(QE::GUILayoutUtility::get_activeLayout()->groupStack->GetCount(), groups);
    EXPECT_EQ(State().clip.entries.size(), clips);
    // The close popped nothing here, so the pass is ended by hand, and the clip stack is reset and
    // not ended as in EndLayoutPass.
    QE::GUIUtility::EndGUI(1);
    EndBehaviourGUI(State());
    GUIClipReset(State().clip);
}

TEST_F(GUILayoutApi, AnAutomaticScrollAreaShowsItsContentOverItsViewAndTheOptionMakersBoxTheirKinds)
{
    tollan::Ref<QE::GUIStyle> bar = Style();
    bar->set_fixedWidth(15.0f);
    bar->set_fixedHeight(15.0f);
    // Recording and replay share this function, since a replay fits only if it makes the same
    // requests in the same order.
    auto scrollArea = [&] {
        QE::GUIAutoLayout::OpenAutoScrollArea(QE::Vector2{0, 0}, false, false, bar, bar, QE::GUIStyle::get_noneStyle(),
                                              Options({QE::GUIAutoLayout::ExactHeightOption(100.0f)}));
        for (int i = 0; i < 30; ++i)
            Reserve(50, 10);
        QE::GUIAutoLayout::CloseAutoScrollArea(true);
    };
    BeginLayoutPass(kInputEventLayout);
    scrollArea();
    tollan::Ref<QE::GUILayoutGroup> top = QE::GUILayoutUtility::get_activeLayout()->topGroup;
    EndLayoutPass(1);
    tollan::Ref<QE::ScrollLayoutGroup> scroll = QE::StrictCast<QE::ScrollLayoutGroup>(top->children->GetItem(0));
    EXPECT_EQ(scroll->placedRect.height, 100.0f);
    // The thirty requests of 10 need 300, which is more than the fixed height of 100. The view
    // grows to the content while the group stays at 100, and the last child lies at 29 x 10 = 290.
    EXPECT_EQ(scroll->viewHeight, 300.0f);
    EXPECT_EQ(scroll->viewWidth, 50.0f);
    EXPECT_EQ(scroll->children->GetItem(29)->placedRect.y, 290.0f);
    BeginLayoutPass(kInputEventKeyDown);
    scrollArea();
    EXPECT_EQ(scroll->replayIndex, 30);
    EndLayoutPass(1);

    // Size options must box a float and stretch options an int, false as 0 and true as 1. These
    // are the exact types that taking the options unboxes; another type would raise there.
    const struct
    {
        tollan::Ref<QE::LayoutOption> option;
        QE::LayoutOptionKind kind;
        bool isFloat;
        float value;
    } options[] = {
        {QE::GUIAutoLayout::ExactWidthOption(3.5f), QE::LayoutOptionKind::ExactWidth, true, 3.5f},
        {QE::GUIAutoLayout::ExactHeightOption(4.0f), QE::LayoutOptionKind::ExactHeight, true, 4.0f},
        {QE::GUIAutoLayout::AtLeastWidthOption(5.0f), QE::LayoutOptionKind::AtLeastWidth, true, 5.0f},
        {QE::GUIAutoLayout::GrowWidthOption(false), QE::LayoutOptionKind::GrowWidth, false, 0.0f},
        {QE::GUIAutoLayout::GrowWidthOption(true), QE::LayoutOptionKind::GrowWidth, false, 1.0f},
        {QE::GUIAutoLayout::GrowHeightOption(true), QE::LayoutOptionKind::GrowHeight, false, 1.0f},
    };
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    for (const auto& c : options)
    {
        SCOPED_TRACE(int32_t(c.kind));
        EXPECT_EQ(c.option->kind, c.kind);
        // Asserted before the value is read: Unbox yields an untyped pointer, and reading an int
        // as a float would turn its bits into a meaningless number.
        ASSERT_EQ(tollan::GetObjectClass(c.option->value), c.isFloat ? core.single : core.int32);
        const float value = c.isFloat ? *static_cast<const float*>(tollan::Unbox(c.option->value))
                                      : float(*static_cast<const int32_t*>(tollan::Unbox(c.option->value)));
        EXPECT_EQ(value, c.value);
    }
}
/// Whether every rectangle placed in the tree below `entry` is finite.
bool AllFinite(QE::LayoutEntry& entry)
{
    // The entry's own rectangle is checked first, then its children by recursion. The walk stops
    // at the first value that is NaN or infinite.
    const QE::Rect& r = entry.placedRect;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return false;
    // The cast yields null for a plain entry, which ends the recursion there. A group without
    // children passes on its own rectangle alone.
    if (auto* group = QE::AsType<QE::GUILayoutGroup>(&entry))
        for (int32_t i = 0; i < group->children->GetCount(); ++i)
            if (!AllFinite(*group->children->GetItem(i)))
                return false;
    return true;
}

TEST_F(GUILayoutApi, SizesAndAreasThatAreNotFiniteLayOutWithoutNaNReachingARectangleOrTheClip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    tollan::Ref<QE::GUIStyle> bar = Style();
    bar->set_fixedWidth(15.0f);
    bar->set_fixedHeight(15.0f);
    // The flag gathers the clip checks of both passes. Once false it stays false, so a bad clip in
    // the recording pass is not hidden by a good replay.
    bool clipFinite = true;
    // The bad values come in by each route: a plain request, a space, a group's options, a range
    // request, a scroll area's height and a fixed area's rectangle.
    auto requests = [&] {
        Reserve(nan, 10);
        QE::GUIAutoLayout::AutoSpace(inf);
        QE::GUIAutoLayout::OpenPlainRow(Options({QE::GUIAutoLayout::ExactWidthOption(nan),
                                                 Option(QE::LayoutOptionKind::AtLeastHeight, -inf),
                                                 Option(QE::LayoutOptionKind::AtMostWidth, inf)}));
        QE::GUILayoutUtility::ReserveRectRange(nan, inf, -inf, nan, Style(), nullptr);
        QE::GUIAutoLayout::CloseRow();
        QE::GUIAutoLayout::OpenAutoScrollArea(QE::Vector2{0, 0}, false, false, bar, bar, QE::GUIStyle::get_noneStyle(),
                                              Options({QE::GUIAutoLayout::ExactHeightOption(inf)}));
        Reserve(20, inf);
        QE::GUIAutoLayout::CloseAutoScrollArea(false);
        QE::GUIAutoLayout::OpenPlainFixedArea(QE::Rect{nan, 5, inf, 10});
        // Checked while the area is open, as closing it takes its clip off again. The x and the
        // width are looked at because they are what the area gets as NaN and infinity.
        for (const GUIClipEntry& entry : State().clip.entries)
            clipFinite = clipFinite && std::isfinite(entry.absoluteRect.x) && std::isfinite(entry.absoluteRect.width);
        Reserve(5, 5);
        QE::GUIAutoLayout::CloseFixedArea();
    };
    BeginLayoutPass(kInputEventLayout);
    requests();
    tollan::Ref<QE::StoredLayout> active = QE::GUILayoutUtility::get_activeLayout();
    // Both groups are fetched inside the pass, and their trees are walked after EndLayoutPass has
    // placed them.
    tollan::Ref<QE::GUILayoutGroup> top = active->topGroup, detached = active->windowsGroup;
    EndLayoutPass(1);
    EXPECT_TRUE(AllFinite(*top.Get()));
    EXPECT_TRUE(AllFinite(*detached.Get()));
    BeginLayoutPass(kInputEventKeyDown);
    // The replay hands the placed rectangles to the same calls, so a bad value that survived the
    // layout could still reach the clip here.
    requests();
    EndLayoutPass(1);
    EXPECT_TRUE(clipFinite);
}

TEST_F(GUILayoutApi, AnAutomaticWindowLaysItsBodyOutAndTheNativeWindowTakesThePlacedRectangle)
{
    InstallGUIWindowCalls(true);
    GUIDisplayState& state = State();
    // The declared rectangle is narrower than the body's 80 but exactly as high as its 40, so
    // growth can be seen in the width alone.
    const QE::Rect declared{20, 30, 50, 40};
    // Plays one frame. A layout event declares the window in a behaviour's pass, and closing the
    // windows runs its body to record and place it. The real event then goes through the windows
    // on its own. The result is the rectangle AutoWindow returned, which the first frame's move
    // can reach only in the frame after.
    auto frame = [&](int64_t type, float x, float y) {
        InputEvent& event = *state.currentEvent;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        event.type = kInputEventLayout;
        BeginGUIWindows(state, true, true);
        BeginLayoutPass(kInputEventLayout);
        const QE::Rect got =
            QE::GUIAutoLayout::AutoWindow(5, declared, BodyFunction(), QE::GUIContent::Statics()->none, Style(), nullptr);
        EndLayoutPass(1);
        // The type is set again because the windows are closed under a clip pass of their own,
        // after the behaviour's pass has ended.
        event.type = kInputEventLayout;
        GUIClipBeginPass(state.clip, event);
        EndGUIWindows(state, true);
        GUIClipEndPass(state.clip, event);
        event.type = type;
        BeginGUIWindows(state, true, true);
        EndGUIWindows(state, true);
        return got;
    };
    // The list is global and could hold rectangles from an earlier run, so it is emptied before
    // its size is relied on.
    gBodyRects.clear();
    frame(kInputEventMouseMove, -1, -1);
    // The body needs 80 x 40: the window, forced to 50 x 40, grows to its minimum and is moved there.
    ASSERT_NE(state.windows, nullptr);
    // The width goes from 50 to the 80 the body needs, and the height stays at 20 + 20 = 40.
    EXPECT_TRUE(GetGUIWindowRect(state, 5) == (Rectf{20, 30, 80, 40}));
    // One run of the body: the layout event needs it, while the mouse move at (-1, -1) is outside
    // the window and does not run it.
    EXPECT_EQ(gBodyRects.size(), 2u);
    gBodyRects.clear();
    // The point (25, 55) lies inside the moved window, which spans 20 to 100 across and 30 to 70
    // down.
    const QE::Rect next = frame(kInputEventMouseDown, 25, 55);
    EXPECT_EQ(next.width, 80.0f) << "the next declaration gets the moved rectangle";
    // The press on the window runs its body again, replaying the rectangles within the window.
    ASSERT_EQ(gBodyRects.size(), 4u);
    // Entries 0 and 1 are the placeholders of this frame's layout event. Entries 2 and 3 come from
    // the press and hold the placed rectangles, measured from the window's own corner.
    EXPECT_EQ(gBodyRects[2].x, 0.0f);
    EXPECT_EQ(gBodyRects[2].y, 0.0f);
    EXPECT_EQ(gBodyRects[2].width, 80.0f);
    EXPECT_EQ(gBodyRects[3].y, 20.0f);
    EXPECT_EQ(gBodyRects[3].width, 60.0f);
    EXPECT_EQ(state.windows->focusedWindow, 5);
    // The window state made during the frames is freed here, and the pointer is cleared so that
    // nothing later follows it. The window calls are uninstalled after that.
    delete state.windows;
    state.windows = nullptr;
    InstallGUIWindowCalls(false);
}
} // namespace GUILayoutApiCases
