// The input script played into the main view: a tap seen through the published touches, the emulated mouse
// button and the GUI queue in the frames it spans, keys, rotations and application events by tick, and the
// lines after a wait line held until its text is logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Input/GameControllerPoll.h"
#include "Classes/Input/ScriptedInput.h"
#include "Classes/Views/RenderingView.h"
#include "Platform/Shell/Keyboard.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/ShellGlue/Input/InputEntryPoints.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

namespace
{
// Takes error messages only, so the ordinary lines the wait test logs do not count as failures.
std::vector<std::string> gErrors;
void RecordErrors(const char* message, const char*, LogType type, bool)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}

// Puts up the global state the script plays into: screen, view, input manager, GUI queue and
// touches. TearDown must undo it, since the next test shares the same globals.
class ScriptedInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gErrors.clear();
        GetEngineEventCallbacks().logMessage.Register(&RecordErrors);
        InstallScreenManagerIPhone();
        CreateScreenManager();
        // The surface is 1136 by 640 pixels and the view 568 by 320 points, so a script's
        // coordinates double on the way to a touch record.
        QuarnUpdateSurfaceSize(1136, 640, 3);
        QuarnRenderingView::InitializeForAPI(0);
        view = new QuarnRenderingView(568.0f, 320.0f);
        QuarnSetTouchReferenceView(view, 568.0f, 320.0f);
        // The slot points at a member of the fixture, so TearDown has to clear it before the
        // fixture goes.
        SetManagerInSlot(kInputManagerSlot, &input);
        GetGUIEventManager().Clear();
        InitTouches();
    }
    void TearDown() override
    {
        // The touches shut down first, while the view they were set up with still exists.
        ShutdownTouches();
        delete view;
        GetGUIEventManager().Clear();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        GetEngineEventCallbacks().logMessage.Unregister(&RecordErrors);
    }
    // The callbacks hold the fixture's address, so the script must not outlive the test. Parsing
    // must succeed here; a key name nobody knows still parses and is reported when its line is
    // played.
    ScriptedInput Script(const char* text)
    {
        std::vector<std::string> errors;
        std::vector<InputScriptEvent> events = ParseInputScript(text, errors);
        EXPECT_TRUE(errors.empty());
        ScriptedInput::Targets targets;
        targets.view = [this]() { return view; };
        targets.rotate = [this](int32_t orientation) { rotations.push_back(orientation); };
        targets.app = [this](InputScriptAppEvent event) { appEvents.push_back(event); };
        return ScriptedInput(std::move(events), std::move(targets));
    }
    /// One display-link tick as the controller runs it: the tick's input, then the frame's input.
    void Tick(ScriptedInput& script)
    {
        // Last frame's down and up marks are cleared before the tick adds its own. In the other
        // order a press would lose its mark before the test could see it.
        input.InputEndFrame();
        script.ApplyNextTick();
        QuarnBeginFrameInput();
    }
    // Empties the queue, so a call reports just the events since the one before.
    std::vector<int64_t> TakeGUIEventTypes()
    {
        std::vector<int64_t> types;
        InputEvent event;
        // An event at a far-off position is marked by a negative number: type 1 becomes -101. The
        // extra 100 keeps type 0 apart as well, which negation alone would not.
        while (GetGUIEventManager().GetNextEvent(event))
            types.push_back(event.mousePosition[0] > 1e30f ? -int64_t(event.type) - 100 : event.type);
        return types;
    }

    InputManager input{kMemBaseObject, kCreateObjectDefault};
    QuarnRenderingView* view = nullptr;
    std::vector<int32_t> rotations;
    std::vector<InputScriptAppEvent> appEvents;
};

constexpr int64_t kFarAwayUp = -int64_t(kInputEventMouseUp) - 100;

TEST_F(ScriptedInputTest, OneTapIsSeenInTheFramesItSpans)
{
    // Both lines fall on one tick, the hardest case for a game that reads touches once a frame:
    // the end must not swallow the beginning.
    ScriptedInput script = Script("1 touch 4 began 284 160\n"
                                  "1 touch 4 ended 284 160\n");
    Tick(script); // tick 0: nothing yet
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_FALSE(input.GetKey(323));

    Tick(script); // tick 1: the tap begins and ends before this frame
    ASSERT_EQ(GetTouchCount(), 1);
    TouchRecord record{};
    ASSERT_TRUE(GetTouchRecord(0, &record));
    // Still the began phase, although the end has already been played; it is held back for the
    // next frame.
    EXPECT_EQ(record.phase, 0);
    // The script's touch number 4 is just its own label: the first finger down is published as 0.
    EXPECT_EQ(record.fingerId, 0);
    // 284 points times 2 is 568 pixels, and 160 times 2 is 320. The point is the centre of the
    // view, so these numbers are the same whichever way y grows.
    EXPECT_EQ(record.position[0], 568.0f);
    EXPECT_EQ(record.position[1], 320.0f);
    EXPECT_EQ(record.tapCount, 1);
    // Key 323 is the mouse button the touch emulates, so it goes down and up in step with the
    // touch.
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_TRUE(input.GetKeyDown(323));
    EXPECT_EQ(TakeGUIEventTypes(), (std::vector<int64_t>{kInputEventMouseMove, kInputEventMouseDown}));

    Tick(script); // the end, one frame later
    ASSERT_EQ(GetTouchCount(), 1);
    ASSERT_TRUE(GetTouchRecord(0, &record));
    EXPECT_EQ(record.phase, 3);
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_TRUE(input.GetKeyUp(323));
    // The end queues two releases, one where the finger was and one at the far-off position.
    EXPECT_EQ(TakeGUIEventTypes(), (std::vector<int64_t>{kInputEventMouseUp, kFarAwayUp}));

    Tick(script);
    EXPECT_EQ(GetTouchCount(), 0);
    EXPECT_TRUE(TakeGUIEventTypes().empty());
    EXPECT_TRUE(script.IsFinished());
}

TEST_F(ScriptedInputTest, KeysRotationsAndApplicationEventsArriveOnTheirTick)
{
    ScriptedInput script = Script("0 key down space\n"
                                  "0 key down no such key\n"
                                  "2 key up space\n"
                                  "2 rotate 1\n"
                                  "3 app resign\n"
                                  "3 app active\n");
    Tick(script);
    EXPECT_TRUE(input.GetKey(KeyNameToKeyCode("space")));
    // The unknown name is reported with its script line when it is played, and the lines after it
    // still run.
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_NE(gErrors[0].find("line 2"), std::string::npos);
    EXPECT_NE(gErrors[0].find("no such key"), std::string::npos);
    // Tick 1 has no lines, which shows that the rotation waits for its own tick and does not
    // follow straight on.
    Tick(script);
    EXPECT_TRUE(rotations.empty());
    Tick(script);
    EXPECT_FALSE(input.GetKey(KeyNameToKeyCode("space")));
    EXPECT_EQ(rotations, std::vector<int32_t>{1});
    EXPECT_TRUE(appEvents.empty());
    Tick(script);
    // Lines of the same tick are played in script order, so the resign comes before the
    // activation.
    EXPECT_EQ(appEvents, (std::vector<InputScriptAppEvent>{InputScriptAppEvent::kResign, InputScriptAppEvent::kActive}));
}

TEST_F(ScriptedInputTest, KeyboardLinesEditAndFinishTheOpenKeyboardOnTheirTick)
{
    // The keyboard's state is global and not part of the fixture, so the test resets it at both
    // ends.
    QuarnKeyboardReset();
    ScriptedInput script = Script("0 keyboard text early\n"
                                  "1 keyboard text jOHN SMITH\n"
                                  "2 keyboard compose ka\n"
                                  "3 keyboard done\n");
    Tick(script);
    EXPECT_FALSE(QuarnKeyboardIsActive()) << "no keyboard to edit yet";
    // This opens the keyboard. The text of tick 0 had nowhere to go and is dropped, not saved up:
    // the next check finds no "early".
    QuarnKeyboardSetParams(0, 0, 0, 0, 0, "", "");
    Tick(script);
    EXPECT_EQ(QuarnKeyboardGetText(), "jOHN SMITH");
    EXPECT_FALSE(QuarnKeyboardIsDone());
    Tick(script);
    EXPECT_EQ(QuarnKeyboardGetComposition(), "ka");
    EXPECT_EQ(QuarnKeyboardGetText(), "jOHN SMITH") << "a composition is not the text";
    Tick(script);
    EXPECT_TRUE(QuarnKeyboardIsDone());
    // Finishing also clears the unfinished composition "ka".
    EXPECT_EQ(QuarnKeyboardGetComposition(), "");
    QuarnKeyboardReset();
}

TEST_F(ScriptedInputTest, AWaitHoldsTheLinesAfterItUntilItsTextIsLoggedThenTheyCountFromThere)
{
    const int32_t space = KeyNameToKeyCode("space");
    // A number with a plus counts from the tick on which the wait is released, one without from
    // the start of the script.
    ScriptedInput script = Script("0 key down right\n"
                                  "2 wait player lands on Far Platform\n"
                                  "+0 key down space\n"
                                  "+2 key up space\n");
    // Logged before the wait's tick: not heard.
    LogString("game probe: frame 0 player lands on Far Platform");
    // The wait line is reached on tick 2, and from then on the script listens to the log.
    for (int tick = 0; tick <= 2; ++tick)
        Tick(script);
    EXPECT_TRUE(script.IsWaiting());
    // Differs from the awaited text in one word, so the hold must go on through ticks 3 to 5.
    LogString("game probe: frame 3 player lands on Near Platform");
    for (int tick = 3; tick <= 5; ++tick)
    {
        Tick(script);
        EXPECT_FALSE(input.GetKey(space)) << "tick " << tick;
    }
    LogString("game probe: frame 6 player lands on Far Platform");
    // The text has been heard, but the two lines after the wait are still to be played.
    EXPECT_FALSE(script.IsFinished());
    Tick(script); // tick 6 counts as the wait's "+0"
    EXPECT_TRUE(input.GetKeyDown(space));
    EXPECT_FALSE(script.IsWaiting());
    // Tick 7 is "+1" and has no line, so the key stays down until "+2" on tick 8.
    Tick(script);
    EXPECT_TRUE(input.GetKey(space));
    Tick(script);
    EXPECT_FALSE(input.GetKey(space));
    EXPECT_TRUE(script.IsFinished());
    EXPECT_TRUE(gErrors.empty());
}
} // namespace

TEST_F(ScriptedInputTest, APadConnectsAtItsFirstLineAndThePollReportsItsStickAndButtons)
{
    // The poll remembers controllers between calls, so it is reset before and after the test.
    ResetJoystickPoll();
    // One poll on a fresh frame of input, as the frame driver runs it.
    const auto Poll = [this] {
        // This clears the down and up marks that Tick has just left, which is why the button
        // checks below ask for the held state.
        input.InputEndFrame();
        QuarnUpdateJoysticks();
    };
    ASSERT_EQ(QuarnGetJoystickCount(), 0) << "no other controller is connected";
    {
        // The pads belong to the script, so the end of this block is what disconnects them before
        // the last count.
        ScriptedInput script = Script("0 pad 2 stick left 1 -0.5\n"
                                      "1 pad 2 button a down\n"
                                      "2 pad 2 button a up\n"
                                      "2 pad 2 button pause down\n");
        Tick(script);
        EXPECT_EQ(QuarnGetJoystickCount(), 2) << "pad 2 connects with the pad before it, so it is joystick 2";
        char name[64];
        // The index counts from 0 and the joystick number in the name from 1, so index 1 is
        // joystick 2.
        QuarnGetJoystickName(1, name, sizeof(name));
        EXPECT_NE(std::string(name).find("[extended,wireless] joystick 2 by Scripted pad 2"), std::string::npos) << name;
        Poll();
        EXPECT_EQ(input.GetJoystickPosition(2, 0), 1.0f);
        // The script's y of -0.5 comes out as 0.5: the sign is turned over, while x passes through
        // unchanged.
        EXPECT_EQ(input.GetJoystickPosition(2, 1), 0.5f) << "the poll's axis grows downwards";

        // The pad's button a is number 14 in the poll, and axis 14 carries the same press as a
        // value of 1.
        const int32_t buttonA = KeyNameToKeyCode("joystick 2 button 14");
        // The pause press reaches the pad's handler (the poll's own, which shows it as button 0, counted here).
        int pauses = 0;
        // Index 1 is pad 2. The handler must be in place before tick 2 plays the pause line, or
        // the press would go uncounted.
        GetGameControllers()[1]->pausedHandler = [&pauses](GameController&) { ++pauses; };
        Tick(script);
        Poll();
        EXPECT_TRUE(input.GetKey(buttonA));
        EXPECT_EQ(input.GetJoystickPosition(2, 14), 1.0f);
        Tick(script);
        Poll();
        EXPECT_FALSE(input.GetKey(buttonA));
        EXPECT_EQ(pauses, 1);
    }
    EXPECT_EQ(QuarnGetJoystickCount(), 0) << "the script's pads leave with it";
    ResetJoystickPoll();
}
