// The fader's and the camera shake's OnGUI under the immediate-mode GUI module: the frame's queued pointer
// events go front to back, then the repaint, as the player loop sends them.
#include <gtest/gtest.h>

#include <string>

#include "Game/Tests/GameTestScene.h"
#include "Runtime/IMGUI/Module/GUIEventHooks.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/Player/Input/GUIEventManager.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace screen_gui_tests
{
class ScreenGUIScene : public GameTestScene
{
protected:
    void SetUp() override
    {
        GameTestScene::SetUp();
        // Before any behaviour is added, so those with OnGUI join the dispatcher.
        CreateIMGUIModule();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        DestroyIMGUIModule();
        GameTestScene::TearDown();
    }
    /// Queues a pointer press and release at (x, y) (GUI coordinates) for the next frame's GUI.
    static void Click(float x, float y)
    {
        for (InputEventType type : {kInputEventMouseDown, kInputEventMouseUp})
        {
            InputEvent event(0);
            event.type = type;
            event.mousePosition[0] = x;
            event.mousePosition[1] = y;
            GetGUIEventManager().QueueEvent(event);
        }
    }
    /// One frame with its GUI: the queued events, the repaint, then the queue is emptied.
    void RunFrameWithGUI()
    {
        RunFrame();
        ProcessQueuedGUIEvents();
        RepaintGUI(0);
        GetGUIEventManager().Clear();
    }
    static int CountDraws(const std::vector<std::string>& lines)
    {
        int draws = 0;
        for (const std::string& line : lines)
            draws += line == "GUI.DrawImage: the texture is null" ? 1 : 0;
        return draws;
    }
};

TEST_F(ScreenGUIScene, AFadeInLastsOneOverItsSpeedWithOrWithoutInputAndDrawsOnceAFrame)
{
    // 1 / 0.8 s is 62.5 frames of 0.02 s: still showing after 62, clear after 63, however many events a
    // frame brings (each sends OnGUI a layout pass and the event itself).
    for (int clicksPerFrame : {0, 3})
    {
        SCOPED_TRACE(clicksPerFrame);
        // No texture: the image draw warns of it at each draw it is asked for.
        auto* fader = AddBehaviour<Game::ScreenFader>("Screen Fader");
        ClearLog();
        for (int frame = 1; frame <= 63; ++frame)
        {
            for (int i = 0; i < clicksPerFrame; ++i)
                Click(5.0f, 5.0f);
            RunFrameWithGUI();
            if (frame == 62)
            {
                EXPECT_GT(fader->alpha, 0.0f);
                EXPECT_NEAR(fader->alpha, 1.0f - 62.0f * 0.8f * 0.02f, 1e-4f);
            }
        }
        EXPECT_EQ(fader->alpha, 0.0f);
        EXPECT_EQ(fader->direction, -1);
        EXPECT_EQ(CountDraws(LogLines()), 63) << "one draw a frame";
        // Toward opaque it stops at 1 (0.48 a frame at 30).
        fader->SetDirection(30);
        for (int frame = 0; frame < 3; ++frame)
            RunFrameWithGUI();
        EXPECT_EQ(fader->alpha, 1.0f);
        EXPECT_TRUE(Exceptions().empty());
        fader->set_enabled(false);
    }
}

TEST_F(ScreenGUIScene, TheShakeTestButtonShakesOnAClickInsideItOnlyWhenShownAndTheFaderInFrontLetsItThrough)
{
    auto* fader = AddBehaviour<Game::ScreenFader>("Screen Fader");
    fader->alpha = 0.0f;
    auto* shake = AddBehaviour<Game::CameraShake>("Main Camera");
    shake->testDuration = 0.5f;
    shake->testAmount = 0.2f;
    shake->testDecrease = 0.01f;
    const struct
    {
        bool shown;
        float x, y;
        bool shakes;
    } cases[] = {
        {false, 50.0f, 50.0f, false}, // off by default: no button
        {true, 50.0f, 50.0f, true},   // inside (20, 40, 80, 20)
        {true, 20.0f, 40.0f, true},   // the top left corner is inside
        {true, 100.0f, 50.0f, false}, // the right edge is outside
        {true, 50.0f, 60.0f, false},  // the bottom edge is outside
    };
    EXPECT_FALSE(shake->showTestButton);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.shown ? " shown" : " hidden"));
        shake->amount = 0.0f;
        shake->showTestButton = c.shown;
        Click(c.x, c.y);
        RunFrame();
        ProcessQueuedGUIEvents();
        // A click the button took leaves the queue; any other stays for the scripts.
        EXPECT_EQ(GetGUIEventManager().GetEventCount(), c.shakes ? 0 : 2);
        RepaintGUI(0);
        GetGUIEventManager().Clear();
        EXPECT_EQ(shake->amount, c.shakes ? 0.2f : 0.0f);
        if (c.shakes)
        {
            EXPECT_EQ(shake->duration, 0.5f);
        }
    }
    // A press on the button and a release away from it is no click.
    shake->amount = 0.0f;
    Click(50.0f, 50.0f);
    GetGUIEventManager().RemoveEventAt(1);
    Click(300.0f, 300.0f);
    GetGUIEventManager().RemoveEventAt(1);
    RunFrameWithGUI();
    EXPECT_EQ(shake->amount, 0.0f);
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(ScreenGUIScene, GUIControlsAndDrawsOutsideOnGUIRaiseAnArgumentError)
{
    EXPECT_EQ(RaisedBy([] { QE::GUI::PushButton(QE::Rect{0.0f, 0.0f, 10.0f, 10.0f}, nullptr); }),
              "System.ArgumentException");
    EXPECT_EQ(RaisedBy([] { QE::GUI::DrawImageStretched(QE::Rect{0.0f, 0.0f, 10.0f, 10.0f}, nullptr); }),
              "System.ArgumentException");
    // The tint is plain state: read and written anywhere.
    EXPECT_EQ(RaisedBy([] { QE::GUI::set_color(QE::GUI::get_color()); }), "");
}
} // namespace screen_gui_tests
