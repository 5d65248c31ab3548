// The GUI's label, box, push button and toggle over styles: the box takes a passive control ID in every event
// and draws on a repaint only (the pointer over it marks the pointer used and shows its tooltip), the label
// takes no ID, the toggle flips on a click, the push button draws with the active skin's style or none, a null
// content is warned of and drawn empty, and a null style raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/GUIPassFixture.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace GUIControlsApiCases
{
namespace QE = QuarnEngine;
using QuarnEngine::operator""_ms;

std::vector<std::string> gContentLogged;

void RecordContentLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                      int32_t)
{
    if (message != nullptr && std::string(message).find("GUIContent") != std::string::npos)
        gContentLogged.emplace_back(message);
}

class GUIControlsApi : public EngineApiTests::GUIPassFixture
{
protected:
    static tollan::Ref<QE::GUIContent> Tipped(const char* text, const char* tip)
    {
        tollan::Ref<QE::GUIContent> content = QE::New<QE::GUIContent>(tollan::NewString(text));
        content->contentTooltip = tollan::NewString(tip);
        return content;
    }
};

TEST_F(GUIControlsApi, TheBoxTakesAPassiveIDInEveryEventAndDrawsOnARepaintOnly)
{
    const struct
    {
        const char* what;
        int64_t type;
        float x, y;
        bool drawn;
        bool over;
    } cases[] = {
        {"a repaint with the pointer over it", kInputEventRepaint, 15, 15, true, true},
        {"a repaint with the pointer beside it", kInputEventRepaint, 150, 15, true, false},
        {"a layout with the pointer over it", kInputEventLayout, 15, 15, false, true},
        {"a press over it", kInputEventMouseDown, 15, 15, false, true},
    };
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        list = ControlIDList{};
        Begin(c.type, c.x, c.y);
        State().mouseUsed = 0;
        State().hoverTooltip.clear();
        QE::GUI::ShowBox(QE::Rect{10, 10, 50, 20}, Tipped("Box", "box tip"), style);
        QE::GUIUtility::GetControlID(0, QE::FocusType::Passive);
        // The box took the pass's first ID, so the next request gets the second.
        ASSERT_EQ(list.entries.size(), 2u);
        EXPECT_NE(list.entries[0].hint, 0);
        EXPECT_EQ(list.entries[1].hint, 0);
        EXPECT_EQ(State().mouseUsed, c.drawn && c.over ? 1 : 0);
        EXPECT_EQ(State().hoverTooltip, c.drawn && c.over ? u"box tip" : u"");
        End();
    }
}

TEST_F(GUIControlsApi, TheLabelTakesNoIDAndTheToggleFlipsOnAClick)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    Begin(kInputEventRepaint, 15, 15);
    QE::GUI::ShowLabel(QE::Rect{10, 10, 50, 20}, Tipped("Label", "label tip"), style);
    EXPECT_EQ(list.entries.size(), 0u) << "a label takes no control ID";
    EXPECT_EQ(State().hoverTooltip, u"label tip");
    EXPECT_EQ(State().mouseUsed, 0) << "a label never marks the pointer used";
    End();

    const QE::Rect toggle{10, 40, 20, 20};
    bool value = false;
    list = ControlIDList{};
    for (int64_t type : {kInputEventMouseDown, kInputEventMouseUp})
    {
        Begin(type, 15, 45);
        value = QE::GUI::ToggleSwitch(toggle, value, QE::GUIContent::TempText("on"_ms), style);
        End();
    }
    EXPECT_TRUE(value) << "a press and a release inside flip it";
    Begin(kInputEventMouseDown, 150, 45);
    EXPECT_TRUE(QE::GUI::ToggleSwitch(toggle, true, QE::GUIContent::TempText("on"_ms), style))
        << "a press outside leaves it";
    End();
}

TEST_F(GUIControlsApi, ANullContentIsWarnedOfAndANullStyleRaises)
{
    tollan::Ref<QE::GUIStyle> style = QE::New<QE::GUIStyle>();
    Begin(kInputEventRepaint, 0, 0);
    gContentLogged.clear();
    SetLogPreprocessHook(&RecordContentLog);
    QE::GUI::ShowLabel(QE::Rect{10, 10, 50, 20}, nullptr, style);
    SetLogPreprocessHook(nullptr);
    ASSERT_EQ(gContentLogged.size(), 1u);
    EXPECT_EQ(gContentLogged[0], "GUIContent is null. Use GUIContent.none.");
    EXPECT_EQ(EngineApiTests::RaisedClass(
                  [&] {
                      QE::GUI::PushButtonStyled(QE::Rect{0, 0, 10, 10}, QE::GUIContent::TempText("x"_ms), nullptr);
                  }),
              "System.NullReferenceException");
    // Without a skin in force the text form still draws (in the style of nothing) and clicks.
    EXPECT_EQ(EngineApiTests::RaisedClass([&] { QE::GUI::PushButton(QE::Rect{0, 0, 10, 10}, "x"_ms); }), "");
    End();
    EXPECT_EQ(EngineApiTests::RaisedClass(
                  [&] {
                      QE::GUI::ShowLabel(QE::Rect{0, 0, 10, 10}, nullptr, style);
                  }),
              "System.ArgumentException")
        << "outside a pass";
}
} // namespace GUIControlsApiCases
