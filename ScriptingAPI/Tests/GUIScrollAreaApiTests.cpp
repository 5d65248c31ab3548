// The GUI's scroll areas: the bars the content needs and the scroll position each gives, the clip pushed, the
// mouse wheel's offset taken at the next open, and the stack of open areas, which a pass left through the
// exit-GUI exception does not leave behind.
#include <gtest/gtest.h>

#include <utility>

#include "Platform/Tollan/Exception.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/GUIPassFixture.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIScrollAreaApiCases
{
namespace QE = QuarnEngine;

class GUIScrollAreaApi : public EngineApiTests::GUIPassFixture
{
protected:
    void TearDown() override
    {
        QE::GUI::ForgetScrollAreas();
        GUIPassFixture::TearDown();
    }
    /// Ends the pass through the handler the module calls when OnGUI raised `exception`.
    bool EndFromException(tollan::Object* exception)
    {
        const bool handled = QE::GUIUtility::EndGUIFromException(static_cast<tollan::ExceptionObject*>(exception));
        GUIClipReset(State().clip);
        EndBehaviourGUI(State());
        return handled;
    }
    tollan::Ref<QE::GUIStyle> Bar()
    {
        tollan::Ref<QE::GUIStyle> bar = QE::New<QE::GUIStyle>();
        bar->set_fixedWidth(15.0f);
        bar->set_fixedHeight(15.0f);
        return bar;
    }
    QE::Vector2 Open(QE::Rect view, QE::Vector2 scroll, bool alwaysH, bool alwaysV, tollan::Ref<QE::GUIStyle> bars)
    {
        return QE::GUI::OpenScrollArea(QE::Rect{0, 0, 100, 100}, scroll, view, alwaysH, alwaysV, bars, bars,
                                       QE::GUIStyle::get_noneStyle());
    }
};

TEST_F(GUIScrollAreaApi, TheBarsTheContentNeedsSetTheScrollPositionAndTheClip)
{
    tollan::Ref<QE::GUIStyle> styled = Bar();
    tollan::Ref<QE::GUIStyle> none = QE::GUIStyle::get_noneStyle();
    const struct
    {
        const char* what;
        QE::Rect view;
        QE::Vector2 scroll;
        bool alwaysH;
        tollan::Ref<QE::GUIStyle> bars;
        QE::Vector2 want;
        float clipWidth, clipHeight, shownWidth, shownHeight;
        float clipScrollX;
    } cases[] = {
        {"content that fits: no bars, position 0", {0, 0, 80, 80}, {5, 5}, false, styled, {0, 0}, 100, 100, 100, 100, 0},
        {"no bar styles: the position is kept within the overflow", {0, 0, 150, 80}, {70, 5}, false, none, {50, 0}, 100,
         100, 100, 100, -50},
        {"wide content: the horizontal bar makes the height too small for a vertical one", {0, 0, 150, 90}, {70, 10},
         false, styled, {65, 5}, 85, 85, 85, 85, -65},
        {"wide content, the height still enough", {0, 0, 150, 80}, {70, 10}, false, styled, {50, 0}, 100, 85, 100, 85,
         -50},
        {"tall content: the vertical bar makes the width too small", {0, 0, 90, 150}, {10, 10}, false, styled, {5, 10},
         85, 85, 85, 85, -5},
        {"a horizontal bar always", {0, 0, 50, 50}, {10, 10}, true, styled, {0, 0}, 100, 85, 100, 85, 0},
        {"the view's origin joins the clip's scroll", {10, 20, 80, 80}, {0, 0}, false, styled, {0, 0}, 100, 100, 100, 100,
         -10},
        {"halves of the clip's scroll go to the even neighbour", {0, 0, 150, 80}, {2.5f, 0}, false, none, {2.5f, 0},
         100, 100, 100, 100, -2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Begin(kInputEventRepaint);
        const QE::Vector2 got = Open(c.view, c.scroll, c.alwaysH, false, c.bars);
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.y, c.want.y);
        ASSERT_EQ(State().clip.entries.size(), 2u);
        const GUIClipEntry& top = State().clip.entries.back();
        EXPECT_EQ(top.pushedRect.width, c.clipWidth);
        EXPECT_EQ(top.pushedRect.height, c.clipHeight);
        EXPECT_EQ(top.scroll.x, c.clipScrollX);
        ASSERT_EQ(QE::GUI::OpenScrollAreaCount(), 1);
        auto* open = static_cast<QE::ScrollAreaState*>(QE::GUI::Statics()->s_ScrollAreaStack->Peek());
        EXPECT_EQ(open->shownRect.width, c.shownWidth);
        EXPECT_EQ(open->shownRect.height, c.shownHeight);
        QE::GUI::CloseScrollArea(false);
        EXPECT_EQ(QE::GUI::OpenScrollAreaCount(), 0);
        End();
    }
}

TEST_F(GUIScrollAreaApi, TheWheelOverTheFrameScrolls20UnitsPerDeltaSeenAtTheNextOpen)
{
    tollan::Ref<QE::GUIStyle> styled = Bar();
    const QE::Rect view{0, 0, 300, 300};
    const auto pass = [&](int64_t type, float x, float y, float dy) {
        State().currentEvent->delta[1] = dy;
        Begin(type, x, y);
        const QE::Vector2 got = Open(view, QE::Vector2{0, 0}, false, false, styled);
        QE::GUI::CloseScrollArea(true);
        const int64_t after = State().currentEvent->type;
        End();
        return std::pair<float, int64_t>(got.y, after);
    };
    EXPECT_EQ(pass(kInputEventRepaint, 50, 50, 0).first, 0.0f);
    // Outside the frame: nothing moves and the event stays.
    EXPECT_EQ(pass(kInputEventScrollWheel, 150, 50, 3).second, kInputEventScrollWheel);
    EXPECT_EQ(pass(kInputEventRepaint, 50, 50, 0).first, 0.0f);
    // Over the frame: used, and the next open gives 3 x 20 whatever its caller passes.
    const auto wheel = pass(kInputEventScrollWheel, 50, 50, 3);
    EXPECT_EQ(wheel.first, 0.0f);
    EXPECT_EQ(wheel.second, kInputEventUsed);
    EXPECT_EQ(pass(kInputEventRepaint, 50, 50, 0).first, 60.0f);
    EXPECT_EQ(pass(kInputEventRepaint, 50, 50, 0).first, 0.0f) << "taken once";
    // Far down: held at the content height less the part shown (300 - 85).
    pass(kInputEventScrollWheel, 50, 50, 100);
    EXPECT_EQ(pass(kInputEventRepaint, 50, 50, 0).first, 215.0f);
}

TEST_F(GUIScrollAreaApi, AnExitGUIInsideAnOpenScrollAreaLeavesNothingOpenOver100Frames)
{
    tollan::Ref<QE::GUIStyle> styled = Bar();
    const int64_t types[] = {kInputEventLayout, kInputEventMouseDown, kInputEventRepaint};
    for (int frame = 0; frame < 100; ++frame)
    {
        for (int64_t type : types)
        {
            Begin(type, 50, 50);
            Open(QE::Rect{0, 0, 300, 300}, QE::Vector2{0, 0}, false, false, styled);
            tollan::Object* raised = nullptr;
            try
            {
                // A button inside the area that leaves the GUI when pressed.
                QE::GUIUtility::ExitGUI();
            }
            catch (const tollan::ManagedException& exception)
            {
                raised = exception.GetObject();
            }
            ASSERT_TRUE(EndFromException(raised));
            ASSERT_EQ(QE::GUI::OpenScrollAreaCount(), 0) << "frame " << frame;
        }
    }
    // A balanced pass afterwards opens and closes as ever, and a close with nothing open is refused.
    Begin(kInputEventRepaint);
    Open(QE::Rect{0, 0, 300, 300}, QE::Vector2{0, 0}, false, false, styled);
    QE::GUI::CloseScrollArea(false);
    EXPECT_EQ(EngineApiTests::RaisedClass([] { QE::GUI::CloseScrollArea(false); }),
              "System.InvalidOperationException");
    End();
}

TEST_F(GUIScrollAreaApi, AnOutermostPassForgetsAreasLeftOpenWhileAnInnerPassKeepsThem)
{
    tollan::Ref<QE::GUIStyle> styled = Bar();
    // A pass that returns without closing its area (no exception reaches the handler).
    Begin(kInputEventRepaint);
    Open(QE::Rect{0, 0, 300, 300}, QE::Vector2{0, 0}, false, false, styled);
    EXPECT_EQ(QE::GUI::OpenScrollAreaCount(), 1);
    // A pass begun inside it keeps the outer pass's area.
    BeginBehaviourGUI(State(), list);
    QE::GUIUtility::BeginGUI(0, 0, 0);
    EXPECT_EQ(QE::GUI::OpenScrollAreaCount(), 1);
    EndBehaviourGUI(State());
    EndBehaviourGUI(State());
    GUIClipReset(State().clip);

    Begin(kInputEventRepaint);
    EXPECT_EQ(QE::GUI::OpenScrollAreaCount(), 0);
    EXPECT_EQ(EngineApiTests::RaisedClass([] { QE::GUI::CloseScrollArea(false); }),
              "System.InvalidOperationException");
    End();
}
} // namespace GUIScrollAreaApiCases
