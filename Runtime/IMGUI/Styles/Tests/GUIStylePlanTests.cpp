// What a style draws: the state shown for each set of flags and backgrounds, the disabled half alpha, culling
// above and beside the visible area, the image-left text gap, the cursor at the right edge, and a text field's
// selection quads and composition underline.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/Interface/GUIStyle.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/IMGUI/Styles/GUIStylePlan.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Folds state numbers into a mask with bit s set for state s, so Bits({0, 2, 3}) is 1 + 4 + 8 =
// 13: backgrounds for plain, pressed and focus.
constexpr uint32_t Bits(std::initializer_list<int> states)
{
    uint32_t bits = 0;
    for (int s : states)
        bits |= 1u << s;
    return bits;
}

// Compares with GoogleTest's float tolerance and carries on after a mismatch, so one run reports
// each wrong field. A failure is reported at these lines, not the caller's, which is why looping
// callers set a SCOPED_TRACE first.
void ExpectRect(const Rectf& got, const Rectf& want)
{
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

// One row of the table below. The four values in `flags` stand for hover, active, on and keyboard
// focus, in that order, and `want` is the number of the state to show.
struct StateCase
{
    const char* name;
    uint32_t withBackground;
    GUIStyleFlags flags;
    bool enabled;
    int32_t want;
};

// States 0 to 3 are plain, hover, pressed and focus, and adding 4 gives the "on" form, so on with
// hover is 1 + 4 = 5. Pressed is preferred to focus. A state without a background falls back:
// focus goes to hover even with the hover flag unset, and on hover goes to on plain. With no on
// plain background either, the answer is 0, even if the ordinary hover has one.
TEST(GUIStylePlan, ChoosesOnlyStatesWithABackground)
{
    // Bits 0 to 7 set: each of the eight states has a background, so only the flags decide.
    const uint32_t all = 0xFF;
    const StateCase cases[] = {
        {"hover without its background draws plain", Bits({0, 2, 3}), {true, false, false, false}, true, 0},
        {"hover with its background", all, {true, false, false, false}, true, 1},
        {"pressed needs hover and active", all, {true, true, false, false}, true, 2},
        {"active alone is not pressed", all, {false, true, false, false}, true, 0},
        {"focus", all, {false, false, false, true}, true, 3},
        {"focus without its background falls to hover", Bits({0, 1}), {false, false, false, true}, true, 1},
        {"pressed wins over focus", all, {true, true, false, true}, true, 2},
        {"disabled never pressed or focused", all, {true, true, false, true}, false, 0},
        {"on plain", all, {false, false, true, false}, true, 4},
        {"on hover", all, {true, false, true, false}, true, 5},
        {"on pressed", all, {true, true, true, false}, true, 6},
        {"on focus", all, {false, false, true, true}, true, 7},
        {"on and disabled shows on plain", all, {true, true, true, true}, false, 4},
        {"on hover without its background shows on plain", Bits({0, 4}), {true, false, true, false}, true, 4},
        {"on without on plain shows plain", Bits({0, 1}), {true, false, true, false}, true, 0},
        {"no background at all is plain", 0, {true, true, true, true}, true, 0},
    };
    // The case name is streamed into the failure message, since the line number is the same for
    // each row.
    for (const StateCase& c : cases)
        EXPECT_EQ(ChooseGUIStyleState(c.withBackground, c.flags, c.enabled), c.want) << c.name;
}

// GoogleTest builds a new fixture for each test, so changes to the style or state cannot leak from
// one test to another. Within a test they persist, which is why some tests put a field back before
// their next check.
class GUIStyleDrawing : public ::testing::Test
{
protected:
    GUIStyleDrawing()
    {
        // The display state points at the fixture's own shared state, so a test can change
        // `shared` and the planner sees it through `state`.
        state.shared = &shared;
        state.clip.visibleArea = Rectf{0, 0, 200, 100};
        // Each state gets its own text colour, so the planned colour shows which state's look was
        // really used, apart from the state number.
        style.m_Normal.m_TextColor = ColorRGBA{0.2f, 0.4f, 0.6f, 1.0f};
        style.m_Hover.m_TextColor = ColorRGBA{1.0f, 0.0f, 0.0f, 1.0f};
        style.m_Active.m_TextColor = ColorRGBA{0.0f, 1.0f, 0.0f, 1.0f};
        style.m_Focused.m_TextColor = ColorRGBA{0.0f, 0.0f, 1.0f, 1.0f};
        // The order is left, right, top, bottom. The rectangle (10, 10, 80, 20) used in most tests
        // therefore leaves a content rectangle of (14, 12, 72, 16).
        style.m_Padding = RectOffset{4, 4, 2, 2};
        // Same order, but growing outwards: (10, 10, 80, 20) gives a background at 10 - 1 = 9 and
        // 10 - 3 = 7, sized 80 + 1 + 2 = 83 by 20 + 3 + 4 = 27.
        style.m_Overflow = RectOffset{1, 2, 3, 4};
        text.hasText = true;
        text.textSize = Vector2f{30, 10};
    }
    GUISharedState shared;
    GUIDisplayState state;
    GUIStyle style;
    GUIStyleContentSizes text;
};

TEST_F(GUIStyleDrawing, HoverWithoutBackgroundKeepsThePlainLookAndColour)
{
    // Only bit 0 is set, so the hover flag finds no background. The text colour has to fall back
    // together with the state: red 0.2 and blue 0.6 are the plain colour, while the hover colour
    // would give 1 and 0.
    const GUIStyleDrawPlan plan =
        PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {true, false, false, false}, Bits({0}));
    EXPECT_EQ(plan.state, kGUIStatePlain);
    EXPECT_TRUE(plan.drawBackground);
    EXPECT_FLOAT_EQ(plan.textColor.r, 0.2f);
    EXPECT_FLOAT_EQ(plan.textColor.b, 0.6f);
    // The background carries the overhang on each side.
    ExpectRect(plan.background, Rectf{9, 7, 83, 27});
}

TEST_F(GUIStyleDrawing, HoverIsIgnoredWhileTheGUIDisallowsIt)
{
    // The mask passed below is 0xFF, so the hover background exists and only this setting can keep
    // the state plain.
    shared.hoverAllowed = 0;
    EXPECT_EQ(PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {true, false, false, false}, 0xFF).state,
              kGUIStatePlain);
}

TEST_F(GUIStyleDrawing, DisabledDrawsAtHalfAlphaAndNeverPressedOrFocused)
{
    // The GUI colour's alpha multiplies each planned colour and being disabled halves it: 1.0 x
    // 0.8 x 0.5 = 0.4. As a byte that is 0.4 x 255 = 102.
    state.color = ColorRGBA{1.0f, 1.0f, 1.0f, 0.8f};
    state.enabled = 0;
    const GUIStyleDrawPlan plan =
        PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {true, true, false, true}, 0xFF);
    EXPECT_EQ(plan.state, kGUIStatePlain);
    EXPECT_FLOAT_EQ(plan.backgroundColor.a, 0.4f);
    EXPECT_FLOAT_EQ(plan.textColor.a, 0.4f);
    EXPECT_FLOAT_EQ(plan.imageColor.a, 0.4f);
    EXPECT_EQ(ToGUIVertexColor(plan.textColor).a, 102);
    // This 0.4 is the plain text colour's own green, not a halved value: disabling changes alpha
    // and leaves the colour channels alone. The pressed colour would give 1.0.
    EXPECT_FLOAT_EQ(plan.textColor.g, 0.4f);

    state.enabled = 1;
    // The same flags once enabled: pressed is chosen over focus, alpha stays at 0.8, and green 1.0
    // comes from the active colour.
    const GUIStyleDrawPlan enabled =
        PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {true, true, false, true}, 0xFF);
    EXPECT_EQ(enabled.state, kGUIStatePressed);
    EXPECT_FLOAT_EQ(enabled.textColor.a, 0.8f);
    EXPECT_FLOAT_EQ(enabled.textColor.g, 1.0f);
}

// The visible area spans y 0 to 100. A bottom edge at -20 + 20 = 0 just touches it and is kept, so
// the comparison is strict. Rectangles far to the left or right are still planned. In the last
// case y and height lie inside the area, so the NaN in x must be caught by itself, as ordinary
// comparisons with NaN are false.
TEST_F(GUIStyleDrawing, CullsOnlyAboveAndBelowTheVisibleArea)
{
    struct Case
    {
        const char* name;
        Rectf rect;
        bool culled;
    } cases[] = {
        {"wholly above", Rectf{10, -40, 50, 20}, true},
        {"bottom on the top edge", Rectf{10, -20, 50, 20}, false},
        {"wholly below", Rectf{10, 120, 50, 20}, true},
        {"wholly to the left", Rectf{-300, 10, 50, 20}, false},
        {"wholly to the right", Rectf{400, 10, 50, 20}, false},
        {"a sliver snapped above", Rectf{10, -20.6f, 50, 0.2f}, true},
        {"not a number", Rectf{std::numeric_limits<float>::quiet_NaN(), 10, 50, 20}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlanGUIStyleDraw(style, state, c.rect, text, {}, 0xFF).culled, c.culled) << c.name;
}

TEST_F(GUIStyleDrawing, SnapsToWholePointsWithFixedSizes)
{
    // Edges are rounded, not sizes: the right edge 10.4 + 20.3 = 30.7 becomes 31, and 31 - 10
    // gives width 21. The bottom 15.8 becomes 16, so the height is 16 - 11 = 5.
    ExpectRect(SnapGUIStyleRect(style, Rectf{10.4f, 10.6f, 20.3f, 5.2f}), Rectf{10, 11, 21, 5});
    // Fixed sizes replace the snapped width and height, while the origin is still rounded as
    // before.
    style.m_FixedWidth = 40;
    style.m_FixedHeight = 12;
    ExpectRect(SnapGUIStyleRect(style, Rectf{10.4f, 10.6f, 20.3f, 5.2f}), Rectf{10, 11, 40, 12});
}

// Centred, the image, gap and text take 16 + 1 + 30 = 47 of 72 points; half the remaining 25 is
// 12.5, and 14 + 12.5 = 26.5 rounds to 27. Beside an image the text is centred in height, 12 + (16
// - 10) / 2 = 15, even for upper left. With the image above, the narrower image is centred over
// the text: 14 + (30 - 10) / 2 = 24. An unknown alignment code acts as upper left.
TEST_F(GUIStyleDrawing, PlacesImageAndTextByImagePositionAndAlignment)
{
    // A rectangle is compared only if its `placed` flag is true, so the zero rectangles in the
    // table are fillers.
    struct Case
    {
        const char* name;
        int32_t imagePosition;
        int32_t alignment;
        Vector2f image;
        Rectf wantImage;
        Rectf wantText;
        bool imagePlaced, textPlaced;
    } cases[] = {
        // Content rectangle (14, 12, 72, 16): the 16x16 image scales to 16x16 (factor 1), the text starts a point
        // after it.
        {"image left, upper left", kGUIImageLeft, 0, {16, 16}, Rectf{14, 12, 16, 16}, Rectf{31, 15, 30, 10}, true, true},
        {"image left, middle centre", kGUIImageLeft, 4, {16, 16}, Rectf{27, 12, 16, 16}, Rectf{44, 15, 30, 10}, true, true},
        {"image left without an image", kGUIImageLeft, 0, {0, 0}, Rectf{14, 12, 0, 0}, Rectf{14, 12, 30, 10}, false, true},
        // A 32x32 image is scaled by 16/32 to fit the content height.
        {"image left, scaled", kGUIImageLeft, 0, {32, 32}, Rectf{14, 12, 16, 16}, Rectf{31, 15, 30, 10}, true, true},
        {"image above", kGUIImageAbove, 0, {10, 6}, Rectf{24, 12, 10, 6}, Rectf{14, 18, 30, 10}, true, true},
        {"image only", kGUIImageOnly, 0, {16, 16}, Rectf{14, 12, 16, 16}, Rectf{0, 0, 0, 0}, true, false},
        {"text only, lower right", kGUITextOnly, 8, {16, 16}, Rectf{0, 0, 0, 0}, Rectf{56, 18, 30, 10}, false, true},
        {"alignment outside its codes", kGUITextOnly, 42, {0, 0}, Rectf{0, 0, 0, 0}, Rectf{14, 12, 30, 10}, false, true},
    };
    for (const Case& c : cases)
    {
        style.m_ImagePosition = c.imagePosition;
        style.m_Alignment = c.alignment;
        // A copy, so the image size of one case does not stay in the fixture's `text`.
        GUIStyleContentSizes content = text;
        content.imageSize = c.image;
        const GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, content, {}, 0xFF);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan.placement.imagePlaced, c.imagePlaced);
        EXPECT_EQ(plan.placement.textPlaced, c.textPlaced);
        if (c.imagePlaced)
            ExpectRect(plan.placement.image, c.wantImage);
        if (c.textPlaced)
            ExpectRect(plan.placement.text, c.wantText);
    }
}

// A stored style's content offset may hold anything: one that is not a number or infinite places neither image
// nor text, so no such vertex reaches the device; the background stays.
TEST_F(GUIStyleDrawing, AnOffsetNotFinitePlacesNoContent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    GUIStyleContentSizes content = text;
    // With a real image size, a missing image can only be put down to the offset.
    content.imageSize = Vector2f{16, 16};
    for (const Vector2f offset : {Vector2f{nan, 0}, Vector2f{0, nan}, Vector2f{inf, 0}, Vector2f{0, -inf}})
    {
        style.m_ContentOffset = offset;
        const GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, content, {}, 0xFF);
        SCOPED_TRACE(testing::Message() << offset.x << ", " << offset.y);
        // The control's own rectangle is finite and visible, so culling is not what removes the
        // content.
        EXPECT_FALSE(plan.culled);
        EXPECT_TRUE(plan.drawBackground);
        EXPECT_FALSE(plan.placement.imagePlaced);
        EXPECT_FALSE(plan.placement.textPlaced);
    }
}

TEST_F(GUIStyleDrawing, ClipsOverflowingContentOfAClippingStyle)
{
    // 300 points is far wider than the 72 the padding leaves, so the content overflows its
    // rectangle.
    text.textSize = Vector2f{300, 10};
    GUIStyleDrawPlan plan = PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {}, 0xFF);
    EXPECT_FALSE(plan.contentClipNarrowed);
    ExpectRect(plan.contentClip, state.clip.visibleArea);

    style.m_TextClipping = 1;
    // The clip rectangle is the content rectangle moved by this offset: 14 - 5 = 9, with its size
    // unchanged because it still lies inside the visible area.
    style.m_ClipOffset = Vector2f{-5, 0};
    plan = PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {}, 0xFF);
    EXPECT_TRUE(plan.contentClipNarrowed);
    ExpectRect(plan.contentClip, Rectf{9, 12, 72, 16});
    EXPECT_FALSE(plan.contentHidden);

    // Moved wholly out of the visible area: the content is not drawn at all.
    style.m_ClipOffset = Vector2f{-500, 0};
    // The clip now runs from 14 - 500 = -486 to -414, so nothing of it meets the visible area.
    EXPECT_TRUE(PlanGUIStyleDraw(style, state, Rectf{10, 10, 80, 20}, text, {}, 0xFF).contentHidden);
}

// The control's ID is 5 and its rectangle spans x 10 to 90. Hover needs the mouse inside both
// rectangle and clip, and no other control hot; active needs the control hot and the mouse in the
// rectangle, but not in the clip. Disabling removes active and focus and leaves hover.
TEST_F(GUIStyleDrawing, DerivesHoverActiveAndFocusFromTheDisplayState)
{
    InputEvent event;
    state.currentEvent = &event;
    // The event lives in this function's frame, so the state must not treat it as its own.
    state.ownsCurrentEvent = false;
    struct Case
    {
        const char* name;
        float x;
        bool mouseInside;
        int32_t hot, keyboard, enabled;
        bool hover, active, focus;
    } cases[] = {
        {"over, nothing hot", 20, true, 0, 0, 1, true, false, false},
        {"over, another control hot", 20, true, 9, 0, 1, false, false, false},
        {"over and hot", 20, true, 5, 0, 1, true, true, false},
        {"over but outside the clip", 20, false, 5, 0, 1, false, true, false},
        {"outside, hot", 200, true, 5, 0, 1, false, false, false},
        {"keyboard control", 200, true, 0, 5, 1, false, false, true},
        {"disabled", 20, true, 5, 5, 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        event.mousePosition[0] = c.x;
        event.mousePosition[1] = 15;
        state.clip.mouseInside = c.mouseInside;
        shared.hotControl = c.hot;
        state.keyboardControl = c.keyboard;
        state.enabled = c.enabled;
        // Cleared for each case, because the call reports through it; a value left by an earlier
        // case would spoil the comparison with `overInClip` below.
        state.mouseUsed = 0;
        bool overInClip = false;
        const GUIStyleFlags flags = GUIStyleFlagsForControl(state, Rectf{10, 10, 80, 20}, 5, false, &overInClip);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flags.hover, c.hover);
        EXPECT_EQ(flags.active, c.active);
        EXPECT_EQ(flags.keyboardFocus, c.focus);
        EXPECT_EQ(state.mouseUsed != 0, overInClip);
    }
    // The event is destroyed when this function returns, before the fixture's state, so no pointer
    // to it is left behind.
    state.currentEvent = nullptr;
}

// The rectangle's right edge is 90. The one-point shift needs both conditions: the cursor after
// the last of the 5 characters, and x at or past that edge. It is a shift and not a clamp, so 95
// becomes 94, not 89.
TEST(GUIStyleCursor, AfterTheLastCharacterAtTheRightEdgeMovesOnePointLeft)
{
    const Rectf rect = Rectf{10, 10, 80, 20};
    ExpectRect(GUIStyleCursorQuad(Vector2f{90, 12}, 14, 5, 5, rect), Rectf{89, 12, 1, 14});
    ExpectRect(GUIStyleCursorQuad(Vector2f{95, 12}, 14, 5, 5, rect), Rectf{94, 12, 1, 14});
    ExpectRect(GUIStyleCursorQuad(Vector2f{90, 12}, 14, 4, 5, rect), Rectf{90, 12, 1, 14});
    ExpectRect(GUIStyleCursorQuad(Vector2f{60, 12}, 14, 5, 5, rect), Rectf{60, 12, 1, 14});
}

TEST_F(GUIStyleDrawing, ASelectionDrawHonoursHoverEvenWhereTheGUIDisallowsIt)
{
    shared.hoverAllowed = 0;
    const Rectf rect{10, 10, 80, 20};
    const GUIStyleFlags hover{true, false, false, false};
    EXPECT_EQ(PlanGUIStyleDraw(style, state, rect, text, hover, Bits({0, 1})).state, kGUIStatePlain);
    // The final argument marks a selection draw; all else matches the call above, so it alone lets
    // hover through.
    EXPECT_EQ(PlanGUIStyleDraw(style, state, rect, text, hover, Bits({0, 1}), true).state, kGUIStateHover);
}

TEST_F(GUIStyleDrawing, ASelectionRoundsItsSizesOnTheirOwnAndClipsItsContentToTheVisibleArea)
{
    // The control draw rounds the right edge (10.4 + 20.4 -> 31); the selection rounds the width itself.
    ExpectRect(SnapGUISelectionRect(style, Rectf{10.4f, 5.6f, 20.4f, 9.5f}), Rectf{10, 6, 20, 10});
    // A fixed width is rounded too: 50.2 becomes 50.
    style.m_FixedWidth = 50.2f;
    ExpectRect(SnapGUISelectionRect(style, Rectf{10.4f, 5.6f, 20.4f, 9.5f}), Rectf{10, 6, 50, 10});
    style.m_FixedWidth = 0;
    style.m_ContentOffset = Vector2f{3, 1};
    style.m_ClipOffset = Vector2f{-2, 0};
    // Padding 4, 4, 2, 2: the content of (150, 10, 80, 20) is (154, 12, 72, 16).
    style.m_TextClipping = 0;
    ExpectRect(GUISelectionContentRect(style, Rectf{150, 10, 80, 20}, state.clip.visibleArea), Rectf{154, 12, 72, 16});
    style.m_TextClipping = 1;
    // The width is cut before the offsets apply: 200 - 154 = 46, then the rectangle moves by (3 -
    // 2, 1 + 0) to (155, 13). Moving first would leave 45. Without clipping, the check above shows
    // that neither offset counts.
    ExpectRect(GUISelectionContentRect(style, Rectf{150, 10, 80, 20}, state.clip.visibleArea), Rectf{155, 13, 46, 16});
}

// The right edge is 10 + 100 = 110, so a first line from x 30 is 80 wide. The last line runs one
// point past its end: 50 - 10 + 1 = 41. Two adjacent lines still yield a middle quad, of height 0,
// and a selection ending at the left edge drops the last quad.
TEST(GUITextSelection, SelectionQuadsCoverOneLineOrTheFirstTheMiddleAndTheLastLine)
{
    const Rectf c{10, 20, 100, 60};
    struct Case
    {
        const char* name;
        Vector2f p1, p2;
        int count;
        Rectf quads[3];
    } cases[] = {
        {"one line", {30, 20}, {50, 20}, 1, {{30, 20, 21, 12}}},
        {"two lines", {30, 20}, {50, 32}, 3, {{30, 20, 80, 12}, {10, 32, 100, 0}, {10, 32, 41, 12}}},
        {"three lines", {30, 20}, {50, 44}, 3, {{30, 20, 80, 12}, {10, 32, 100, 12}, {10, 44, 41, 12}}},
        {"ends at a line start", {30, 20}, {10, 44}, 2, {{30, 20, 80, 12}, {10, 32, 100, 12}}},
    };
    for (const Case& k : cases)
    {
        Rectf quads[3];
        // Fatal on a mismatch, since the loop below reads `count` entries and a shorter result
        // would leave some unwritten.
        ASSERT_EQ(GUIStyleSelectionQuads(k.p1, k.p2, 12, c, quads), k.count) << k.name;
        for (int i = 0; i < k.count; ++i)
        {
            SCOPED_TRACE(std::string(k.name) + " quad " + std::to_string(i));
            ExpectRect(quads[i], k.quads[i]);
        }
    }
}

TEST(GUITextSelection, TheUnderlineRunsLineByLineToTheEndAndAnUnsteppingLineHeightUnderlinesOneLine)
{
    const Rectf c{10, 20, 100, 60};
    const auto walk = [&](Vector2f p1, Vector2f p2, float lineHeight) {
        std::vector<Rectf> quads;
        GUIUnderlineWalk underline(p1, p2, lineHeight, c);
        // The cap of 100 turns a walk that never ends into a failed size check instead of a hung
        // test.
        for (Rectf quad; underline.Next(quad) && quads.size() < 100;)
            quads.push_back(quad);
        return quads;
    };
    // Line height 12: 1 thick (3 % is 0.36), its top at 0.95 x 12 - 1 = 10.4 below the line's.
    std::vector<Rectf> one = walk({30, 20}, {50, 20}, 12);
    ASSERT_EQ(one.size(), 1u);
    ExpectRect(one[0], Rectf{30, 30.4f, 21, 1});
    // Unlike the selection quads, full lines also get the extra point: 110 - 30 + 1 = 81 and 110 -
    // 10 + 1 = 101. Tops are 12 apart.
    std::vector<Rectf> three = walk({30, 20}, {50, 44}, 12);
    ASSERT_EQ(three.size(), 3u);
    ExpectRect(three[0], Rectf{30, 30.4f, 81, 1});
    ExpectRect(three[1], Rectf{10, 42.4f, 101, 1});
    ExpectRect(three[2], Rectf{10, 54.4f, 41, 1});
    // Line height 50: 1.5 thick; a fractional height steps by its ceiling.
    std::vector<Rectf> tall = walk({30, 20}, {50, 70}, 49.5f);
    ASSERT_EQ(tall.size(), 2u);
    EXPECT_FLOAT_EQ(tall[0].height, 1.485f);
    EXPECT_FLOAT_EQ(tall[1].y, 70.0f + 0.95f * 49.5f - 1.485f);
    // No font (line height 0), a negative, endless or not-a-number height: one quad on the last line, never an
    // endless walk nor a quad the device could not draw.
    for (float lineHeight : {0.0f, -3.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        std::vector<Rectf> last = walk({30, 20}, {50, 44}, lineHeight);
        ASSERT_EQ(last.size(), 1u) << lineHeight;
        // The single quad starts at the first point's x, as for a one-line underline, although the
        // second point is two lines lower.
        EXPECT_FLOAT_EQ(last[0].x, 30);
        EXPECT_FLOAT_EQ(last[0].height, 1);
        EXPECT_TRUE(std::isfinite(last[0].y)) << lineHeight;
    }
}
} // namespace
