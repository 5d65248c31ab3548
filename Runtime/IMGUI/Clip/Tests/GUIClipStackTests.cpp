// The clip stack: cutting to the parent, scroll, the pointer in local coordinates, the matrix and misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// The log hook is a plain function with no context argument, so what it collects has to live in a
// global.
std::vector<std::string> gLogged;
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    gLogged.push_back(message);
}

/// Collects the messages logged while it lives.
struct LogCapture
{
    // Clears the shared list, so one capture at a time: a second one would wipe the first's
    // messages, and the destructor sets the hook to null instead of bringing an earlier one back.
    LogCapture()
    {
        gLogged.clear();
        SetLogPreprocessHook(&CaptureLog);
    }
    ~LogCapture() { SetLogPreprocessHook(nullptr); }
    int Count(const std::string& text) const
    {
        int n = 0;
        // Compares whole messages, so an expected text must match the logged one letter for
        // letter.
        for (const std::string& line : gLogged)
            n += line == text ? 1 : 0;
        return n;
    }
    bool Contains(const std::string& text) const { return Count(text) > 0; }
};

// A stack with its pass already begun for an event at (x, y). The default type is a mouse press
// because only a repaint makes ApplyTop set up the device, so these tests run without one.
struct Pass
{
    GUIClipStack stack;
    InputEvent event{0};
    explicit Pass(float x = 0.0f, float y = 0.0f, int64_t type = kInputEventMouseDown)
    {
        event.type = type;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        GUIClipBeginPass(stack, event);
    }
};

TEST(GUIClipStack, AChildPushedLeftOfItsParentIsCutAndScrolled)
{
    Pass pass;
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 100, 100}, Vector2f{}, Vector2f{}, false);
    GUIClipPush(pass.stack, pass.event, Rectf{-5, 0, 20, 10}, Vector2f{}, Vector2f{}, false);
    // Refers into the entries vector, which the later push may reallocate, so it is read only
    // before that push.
    const GUIClipEntry& child = pass.stack.entries.back();
    EXPECT_EQ(child.absoluteRect.x, 0.0f);
    // The uncut right edge is -5 + 20 = 15, and the left edge was moved to 0.
    EXPECT_EQ(child.absoluteRect.width, 15.0f);
    EXPECT_EQ(child.scroll.x, -5.0f);
    // The cut moved the rectangle but not the content: 0 + scroll -5 + origin 0.
    EXPECT_EQ(GUIClipUnclipPoint(pass.stack, Vector2f{0, 0}).x, -5.0f);
    // Pushed wholly outside the parent: no area.
    GUIClipPush(pass.stack, pass.event, Rectf{500, 500, 20, 20}, Vector2f{}, Vector2f{}, false);
    // The parent here is the cut child, 15 wide with scroll -5. The left edge falls at 495, the
    // right edge is limited to 15 and then raised to 495, which leaves no width.
    EXPECT_EQ(pass.stack.entries.back().absoluteRect.width, 0.0f);
    EXPECT_EQ(pass.stack.entries.back().absoluteRect.height, 0.0f);
}

TEST(GUIClipStack, ValuesThatAreNotFiniteCountAsZeroAndNeverReachANestedEntry)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Pass pass;
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 100, 100}, Vector2f{}, Vector2f{}, false);
    // The y, the infinite width and both scroll values count as 0, and the draw offset becomes (0,
    // 2).
    GUIClipPush(pass.stack, pass.event, Rectf{10, nan, inf, 40}, Vector2f{nan, -inf}, Vector2f{inf, 2}, false);
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 0, 0}, Vector2f{}, Vector2f{}, false);
    // Scroll offsets near the float range's end, nested, add up past it.
    const float huge = std::numeric_limits<float>::max() * 0.6f;
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 10, 10}, Vector2f{huge, -huge}, Vector2f{huge, huge}, false);
    // The second such push takes the sums to 1.2 times the float maximum, which would be infinite
    // without the clamp at the end of GUIClipPush.
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 10, 10}, Vector2f{huge, -huge}, Vector2f{huge, huge}, false);
    GUIClipPush(pass.stack, pass.event, Rectf{huge, huge, huge, huge}, Vector2f{}, Vector2f{}, false);
    for (const GUIClipEntry& entry : pass.stack.entries)
    {
        const Rectf& r = entry.absoluteRect;
        for (const float value : {r.x, r.y, r.width, r.height, entry.scroll.x, entry.scroll.y, entry.totalScroll.x,
                                  entry.totalScroll.y, entry.drawOffset.x, entry.drawOffset.y})
            EXPECT_TRUE(std::isfinite(value));
    }
    // Index 0 is the root and index 1 the 100 x 100 parent, so this is the entry pushed with the
    // NaN and infinite values.
    const GUIClipEntry& area = pass.stack.entries[2];
    EXPECT_EQ(area.absoluteRect.x, 10.0f);
    EXPECT_EQ(area.absoluteRect.width, 0.0f);
    EXPECT_EQ(area.drawOffset.y, 2.0f);
    EXPECT_TRUE(std::isfinite(pass.event.mousePosition[0]));
}

TEST(GUIClipStack, ThePointerFollowsTheTopEntryAndIsRestoredAtPassEnd)
{
    Pass pass(30, 40);
    pass.event.delta[0] = 2;
    // The pass is begun again so that the delta set above is saved with the pointer. The first
    // begin left the position at (30, 40), because under the root and the identity matrix local
    // equals absolute.
    GUIClipBeginPass(pass.stack, pass.event);
    GUIClipPush(pass.stack, pass.event, Rectf{10, 20, 50, 50}, Vector2f{}, Vector2f{}, false);
    // 30 - 10 = 20, and below it 40 - 20 = 20.
    EXPECT_EQ(pass.event.mousePosition[0], 20.0f);
    EXPECT_EQ(pass.event.mousePosition[1], 20.0f);
    EXPECT_TRUE(pass.stack.mouseInside);
    // Local x = 30 in a parent at 10 is absolute 40, so the child covers x 40 to 45 and y 20 to
    // 25, and the pointer at (30, 40) lies outside.
    GUIClipPush(pass.stack, pass.event, Rectf{30, 0, 5, 5}, Vector2f{}, Vector2f{}, false);
    EXPECT_FALSE(pass.stack.mouseInside) << "the right edge is open";
    GUIClipPop(pass.stack, pass.event);
    GUIClipPop(pass.stack, pass.event);
    GUIClipEndPass(pass.stack, pass.event);
    EXPECT_EQ(pass.event.mousePosition[0], 30.0f);
    // The saved positions are 30 and 28, whatever the pushes wrote into the event in between.
    EXPECT_EQ(pass.event.delta[0], 2.0f);
    EXPECT_TRUE(pass.stack.entries.empty());
    // A scroll event keeps its delta (the scroll amount).
    Pass scroll(30, 40, kInputEventScrollWheel);
    // Set after the pass began, so the saved positions know nothing of it: the value survives only
    // if the push leaves delta alone.
    scroll.event.delta[1] = 3;
    GUIClipPush(scroll.stack, scroll.event, Rectf{10, 20, 50, 50}, Vector2f{}, Vector2f{}, false);
    EXPECT_EQ(scroll.event.delta[1], 3.0f);
}

TEST(GUIClipStack, MisuseIsLoggedAndRefused)
{
    LogCapture log;
    Pass pass;
    Matrix4x4f flat;
    // A z scale of 0 makes the determinant zero, so no inverse exists, although x and y alone
    // could be inverted.
    flat.SetScale(Vector3f{2, 2, 0});
    const Matrix4x4f before = pass.stack.matrix;
    GUIClipSetMatrix(pass.stack, pass.event, flat);
    EXPECT_TRUE(log.Contains("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did "
                             "you scale by 0 on Z-axis?"));
    EXPECT_EQ(pass.stack.matrix, before);
    GUIClipPop(pass.stack, pass.event);
    EXPECT_TRUE(log.Contains("Invalid GUIClip stack popping"));
    // The root survives the refused pop.
    EXPECT_EQ(pass.stack.entries.size(), 1u);
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 10, 10}, Vector2f{}, Vector2f{}, false);
    // Two entries are left, so the imbalance is logged once and only the top one is removed; the
    // reset below empties the stack for the next two checks.
    GUIClipEndPass(pass.stack, pass.event);
    EXPECT_EQ(log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"), 1);
    GUIClipReset(pass.stack);
    GUIClipPush(pass.stack, pass.event, Rectf{0, 0, 10, 10}, Vector2f{}, Vector2f{}, false);
    EXPECT_TRUE(log.Contains("GUIClip pushing empty stack not allowed."));
    // With no entry at all the opposite message is logged.
    GUIClipEndPass(pass.stack, pass.event);
    EXPECT_TRUE(log.Contains("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)"));
    // A used event is not checked.
    Pass used(0, 0, kInputEventUsed);
    GUIClipPush(used.stack, used.event, Rectf{0, 0, 10, 10}, Vector2f{}, Vector2f{}, false);
    // The capture already holds this message from the unbalanced pass above, so the count is
    // compared before and after instead of with zero.
    const int before2 = log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    GUIClipEndPass(used.stack, used.event);
    EXPECT_EQ(log.Count("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"), before2);
}

TEST(GUIClipStack, AScaledMatrixMapsLocalPointsAndTheClipRectLandsInsideTheTexture)
{
    Pass pass(40, 40);
    Matrix4x4f scale;
    scale.SetScale(Vector3f{2, 2, 1});
    GUIClipSetMatrix(pass.stack, pass.event, scale);
    // The inverse halves the pointer, 40 / 2 = 20, at once and without a push, since setting the
    // matrix re-applies the top entry.
    EXPECT_EQ(pass.event.mousePosition[0], 20.0f);
    // The root's origin and scroll cancel, so just the scale remains: 5 * 2 = 10.
    EXPECT_EQ(GUIClipUnclipPoint(pass.stack, Vector2f{5, 5}).x, 10.0f);
    EXPECT_EQ(GUIClipClipPoint(pass.stack, Vector2f{10, 10}).x, 5.0f);

    SetGUIClipRect(Rectf{10, 20, 100, 50});
    // Refers to the global matrix, so the next SetGUIClipRect changes what it shows.
    const Matrix4x4f& m = GetGUIClipTextureMatrix();
    EXPECT_FLOAT_EQ(m.Get(0, 0) * 10 + m.Get(0, 3), 0.0625f);
    // The right edge is 10 + 100 = 110 and the bottom edge 20 + 50 = 70; both must land on 0.9375.
    EXPECT_FLOAT_EQ(m.Get(0, 0) * 110 + m.Get(0, 3), 0.9375f);
    EXPECT_FLOAT_EQ(m.Get(1, 1) * 70 + m.Get(1, 3), 0.9375f);
    // An empty area maps everything outside the opaque interior, with no NaN.
    SetGUIClipRect(Rectf{0, 0, 0, 10});
    for (float element : GetGUIClipTextureMatrix().m_Data)
        EXPECT_FALSE(std::isnan(element));
    // The scale is 0 and the offset -1, so x = 5 lands on -1, left of the interior that starts at
    // 0.0625.
    EXPECT_LT(GetGUIClipTextureMatrix().Get(0, 0) * 5 + GetGUIClipTextureMatrix().Get(0, 3), 0.0625f);

    // A stack on which no pass was begun has no root, so there is no entry to convert with.
    const GUIClipStack empty;
    EXPECT_EQ(GUIClipUnclipPoint(empty, Vector2f{3, 3}).x, 0.0f);
}
} // namespace
