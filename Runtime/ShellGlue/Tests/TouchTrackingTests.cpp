// Touch tracking: the frames in which touches are published and with what phase, deltas and positions, the
// errors of a full table and of a stale touch, and the mouse the touches emulate with its GUI events.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/ShellGlue/Input/TouchTracking.h"
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"
#include "Runtime/ShellGlue/Services/InputSources.h"

namespace
{
// The time that the clock source installed in SetUp returns. It moves only when a test assigns it,
// so time deltas are exact.
double gNow = 0.0;
std::vector<std::string> gErrors;

// Keeps only messages of type error; warnings and plain logs are dropped, so a count in `gErrors`
// is a count of errors.
void RecordErrors(const char* message, const char*, LogType type, bool)
{
    if (type == kLogTypeError)
        gErrors.push_back(message);
}

// Serves by its address alone, as the identity of the main view; the value is not read.
int gView = 0;

// Every test drives the same chain: a report goes into the tracking at once, Frame() publishes
// what has gathered, and the records, the mouse state in `input` and the GUI queue are then
// compared.
class TouchTracking : public ::testing::Test
{
protected:
    // The factory must be installed before the screen manager is created. A surface of 1136 x 640
    // over a view of 568 x 320 makes one view unit two pixels, the factor behind the expected
    // positions.
    void SetUp() override
    {
        gNow = 0.0;
        gErrors.clear();
        SetMonotonicClockSource([] { return gNow; });
        GetEngineEventCallbacks().logMessage.Register(&RecordErrors);
        InstallScreenManagerIPhone();
        CreateScreenManager();
        QuarnUpdateSurfaceSize(1136, 640, 3);
        QuarnSetTouchReferenceView(&gView, 568.0f, 320.0f);
        SetManagerInSlot(kInputManagerSlot, &input);
        GetGUIEventManager().Clear();
        InitTouches();
    }
    // The tracking shuts down while the managers still exist. The slot is emptied because `input`
    // is a member of the fixture and dies with it.
    void TearDown() override
    {
        ShutdownTouches();
        GetGUIEventManager().Clear();
        SetManagerInSlot(kInputManagerSlot, nullptr);
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        GetEngineEventCallbacks().logMessage.Unregister(&RecordErrors);
        SetMonotonicClockSource(nullptr);
    }

    /// A finger report through the stand-in source, straight into the tracking.
    void Finger(int32_t id, int32_t phase, float x, float y, int32_t taps = 0)
    {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(source.Report(id, phase, x, y, taps, &QuarnProcessTouches));
    }
    /// One frame's publication; the touch records of the frame.
    std::vector<TouchRecord> Frame()
    {
        // The old input frame is closed before the touches are published, so the keys and position
        // read after Frame() are those the publication left.
        input.InputEndFrame();
        UpdateTouches();
        // The count is read after the update, since publishing can both add touches and free ended
        // ones.
        std::vector<TouchRecord> records(static_cast<size_t>(GetTouchCount()));
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_TRUE(GetTouchRecord(int32_t(i), &records[i]));
        return records;
    }
    // Empties the queue, so a later call returns only the events queued since this one.
    std::vector<InputEvent> TakeGUIEvents()
    {
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetGUIEventManager().GetNextEvent(event))
            events.push_back(event);
        return events;
    }

    InputManager input{kMemBaseObject, kCreateObjectDefault};
    TouchSource source{&gView, 568.0f, 320.0f};
};

TEST_F(TouchTracking, BeganAndEndedBetweenFramesArePublishedInTwoFramesThenTheIdIsFree)
{
    // Both reports arrive before a frame. The first record has the phase of the start but already
    // the last point: x is 568 * 2 = 1136, and y, counted from the bottom, is (320 - 320) * 2 = 0.
    gNow = 1.0;
    Finger(0, kShellTouchBegan, 0, 0);
    Finger(0, kShellTouchEnded, 568, 320);
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, 0);
    EXPECT_EQ(frame[0].fingerId, 0);
    EXPECT_EQ(frame[0].position[0], 1136.0f);
    EXPECT_EQ(frame[0].position[1], 0.0f);
    // The raw position stays in view units, without the factor of two.
    EXPECT_EQ(frame[0].rawPosition[0], 568.0f);
    EXPECT_EQ(frame[0].pressure, 1.0f);
    EXPECT_EQ(frame[0].maximumPossiblePressure, 1.0f);
    // The end was held back for this frame. Its movement already went into the first record, so
    // the delta is zero.
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].phase, 3);
    EXPECT_EQ(frame[0].positionDelta[0], 0.0f);
    EXPECT_EQ(frame[0].positionDelta[1], 0.0f);
    EXPECT_TRUE(Frame().empty());

    // The reported id 5 is not the published one: `fingerId` is the slot, and slot 0 is free again
    // after the empty frame.
    Finger(5, kShellTouchBegan, 0, 0);
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, 0); // the freed slot is taken again
    EXPECT_EQ(frame[0].position[0], 0.0f);
    EXPECT_EQ(frame[0].position[1], 640.0f);
}

TEST_F(TouchTracking, EventsOfOneFrameCombineIntoOnePhaseAndSummedDeltas)
{
    struct Step
    {
        int32_t phase;
        float x;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int32_t phase;
        float deltaX;
        float deltaTime;
    };
    // An end outranks a move, and a move outranks a stationary report in either order. Deltas add
    // up in pixels: from 10 to 20 to 50 gives 20 + 60 = 80. A touch without a report is
    // stationary, phase 2.
    const Case cases[] = {
        {"two moves", {{kShellTouchMoved, 20}, {kShellTouchMoved, 50}}, 1, 80.0f, 0.75f},
        {"stationary then moved", {{kShellTouchStationary, 10}, {kShellTouchMoved, 20}}, 1, 20.0f, 0.75f},
        {"moved then stationary", {{kShellTouchMoved, 20}, {kShellTouchStationary, 20}}, 1, 20.0f, 0.75f},
        {"moved then ended", {{kShellTouchMoved, 20}, {kShellTouchEnded, 20}}, 3, 20.0f, 0.75f},
        {"no event", {}, 2, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Each case restarts the tracking and uses its own source, because exactly one record is
        // expected and a touch left from the case before would add another.
        InitTouches();
        TouchSource fingers(&gView, 568.0f, 320.0f);
        gNow = 1.0;
        ASSERT_TRUE(fingers.Report(1, kShellTouchBegan, 10, 100, 0, &QuarnProcessTouches));
        // Publishes the start by itself, so the next frame holds the steps alone.
        Frame();
        gNow = 1.25;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            ASSERT_TRUE(fingers.Report(1, c.steps[i].phase, c.steps[i].x, 100, 0, &QuarnProcessTouches));
            // The clock also advances after the last step, yet that does not count: the steps come
            // at 1.25 and 1.75, the start at 1.0, so the delta is 0.25 + 0.5 = 0.75 and not the
            // 1.25 up to the frame.
            gNow += 0.5;
        }
        const auto frame = Frame();
        ASSERT_EQ(frame.size(), 1u) << c.name;
        EXPECT_EQ(frame[0].phase, c.phase) << c.name;
        EXPECT_FLOAT_EQ(frame[0].positionDelta[0], c.deltaX) << c.name;
        if (!c.steps.empty())
        {
            EXPECT_FLOAT_EQ(frame[0].timeDelta, c.deltaTime) << c.name;
        }
        fingers.CancelAll(&QuarnProcessTouches);
    }
}

TEST_F(TouchTracking, A129thFingerIsRefusedUntilASlotFrees)
{
    std::vector<ShellTouchRef> all;
    for (int32_t i = 0; i < kMaxTouchSlots; ++i)
        Finger(i, kShellTouchBegan, float(i), 0);
    EXPECT_TRUE(gErrors.empty());
    // All slots are taken, so this finger gets an error and no record; the next frame still has
    // just the full table.
    Finger(500, kShellTouchBegan, 1, 1);
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0], "Out of free touches!");
    EXPECT_EQ(Frame().size(), size_t(kMaxTouchSlots));

    // The slot is not free at the report of the end but after the frame that publishes it, hence
    // the Frame() before the refused finger reports again.
    Finger(3, kShellTouchEnded, 3, 0);
    Frame();
    // Its next event finds the freed slot.
    Finger(500, kShellTouchMoved, 2, 2);
    const auto frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kMaxTouchSlots));
    // Finger 500 now sits in slot 3 and shows up as moved, since its start was never taken in.
    EXPECT_EQ(frame[3].fingerId, 3);
    EXPECT_EQ(frame[3].phase, 1);
    EXPECT_EQ(frame[3].rawPosition[0], 2.0f);
}

TEST_F(TouchTracking, ATouchMissingFromTheEventIsCancelledOncePublishedAndFreed)
{
    // Built by hand and kept out of `source`, so the next report from `source` does not list it.
    // That absence is what makes it stale.
    ShellTouchRef lost = std::make_shared<ShellTouch>();
    lost->view = &gView;
    lost->viewWidth = 568.0f;
    lost->viewHeight = 320.0f;
    QuarnProcessTouches({lost}, {lost});
    Frame();
    Finger(1, kShellTouchBegan, 5, 5); // `lost` is not among the touches down
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0], "Stale touch detected!");
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 2u);
    // Phase 4 is a cancelled touch. It is published once beside the new finger, then its slot is
    // freed and the error is not repeated.
    EXPECT_EQ(frame[0].phase, 4);
    EXPECT_EQ(frame[1].phase, 0);
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].fingerId, 1);
    EXPECT_EQ(gErrors.size(), 1u);
}

TEST_F(TouchTracking, IgnoredViewsAreSkippedMainViewViewsMeasureInTheMainView)
{
    int toolbar = 0, banner = 0;
    // Handling 0 skips the view's touches, and 1 measures them in the main view. Reports from the
    // skipped view still succeed.
    QuarnSetViewTouchHandling(&toolbar, 0);
    QuarnSetViewTouchHandling(&banner, 1);
    TouchSource onToolbar(&toolbar, 100.0f, 10.0f);
    TouchSource onBanner(&banner, 100.0f, 10.0f);
    ASSERT_TRUE(onToolbar.Report(0, kShellTouchBegan, 50, 5, 0, &QuarnProcessTouches));
    ASSERT_TRUE(onBanner.Report(0, kShellTouchBegan, 284, 160, 0, &QuarnProcessTouches));
    auto frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    // 284 * 1136 / 568 = 568. Measured in the banner's own width of 100 it would be about 3226.
    EXPECT_EQ(frame[0].position[0], 568.0f);
    EXPECT_EQ(frame[0].position[1], 320.0f);

    // Without its entry the banner is measured by its own size: 50 / 100 * 1136 = 568 and (10 - 5)
    // / 10 * 640 = 320, the same pixel by another path.
    QuarnRemoveViewTouchHandling(&banner);
    ASSERT_TRUE(onBanner.Report(0, kShellTouchMoved, 50, 5, 0, &QuarnProcessTouches));
    frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].position[0], 568.0f); // now in the banner's own bounds
    EXPECT_EQ(frame[0].position[1], 320.0f);
    QuarnRemoveViewTouchHandling(&toolbar);
}

TEST_F(TouchTracking, OneFingerHoldsMouseZeroAndLiftingQueuesUpThenTheFarAwayUp)
{
    // Keys 323 and 324 stand for mouse buttons 0 and 1, held by one and by two fingers. Motion is
    // queued before the press, so the press happens at the new place.
    Finger(0, kShellTouchBegan, 284, 160, 1);
    Frame();
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_FALSE(input.GetKey(324));
    EXPECT_EQ(input.GetMousePosition()[0], 568.0f);
    EXPECT_EQ(input.GetMousePosition()[1], 320.0f);
    auto events = TakeGUIEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kInputEventMouseMove);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    EXPECT_EQ(events[1].mousePosition[1], 320.0f); // GUI coordinates: 640 - 320
    EXPECT_EQ(events[1].tapCount, 1);
    EXPECT_EQ(events[1].pressure, 1.0f);

    // The second finger is at pixel (0, 640), so the mouse moves to ((568 + 0) / 2, (320 + 640) /
    // 2) = (284, 480). With button 0 held, this motion is a drag.
    Finger(1, kShellTouchBegan, 0, 0, 2);
    Frame();
    EXPECT_TRUE(input.GetKey(323));
    EXPECT_TRUE(input.GetKey(324));
    EXPECT_EQ(input.GetMousePosition()[0], 284.0f); // the midpoint
    EXPECT_EQ(input.GetMousePosition()[1], 480.0f);
    events = TakeGUIEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kInputEventMouseDrag);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[1].tapCount, 2);

    // The fingers lift in the order 1, 0, but the events come by button: two ups for button 0,
    // then two for button 1. The second up of each pair lies at FLT_MAX, outside every control.
    Finger(1, kShellTouchEnded, 0, 0);
    Finger(0, kShellTouchEnded, 284, 160);
    Frame();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_FALSE(input.GetKey(324));
    // The ended touches are published where they were: the midpoint stays, so no motion.
    events = TakeGUIEvents();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, kInputEventMouseUp);
    EXPECT_EQ(events[0].button, 0);
    EXPECT_EQ(events[0].mousePosition[0], 284.0f);
    EXPECT_EQ(events[1].type, kInputEventMouseUp);
    EXPECT_EQ(events[1].mousePosition[0], FLT_MAX);
    EXPECT_EQ(events[1].mousePosition[1], FLT_MAX);
    EXPECT_EQ(events[1].button, 0);
    EXPECT_EQ(events[2].button, 1);
    EXPECT_EQ(events[3].mousePosition[0], FLT_MAX);
}

TEST_F(TouchTracking, WithoutMouseSimulationNoKeysChangeButPositionAndGUIEventsFollow)
{
    // The switch affects the keys alone; the press and the pair of events on lifting are queued as
    // before.
    input.SetSimulateMouseWithTouches(false);
    Finger(0, kShellTouchBegan, 284, 160);
    Frame();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_EQ(input.GetMousePosition()[0], 568.0f);
    auto events = TakeGUIEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, kInputEventMouseDown);
    Finger(0, kShellTouchEnded, 284, 160);
    Frame();
    EXPECT_FALSE(input.GetKey(323));
    EXPECT_EQ(TakeGUIEvents().size(), 2u);
}

TEST_F(TouchTracking, OnlyIndirectTouchesKeepTheMousePosition)
{
    Finger(0, kShellTouchBegan, 284, 160);
    Frame();
    // One frame publishes the end and the next is empty, so the pointer below is the only touch
    // left.
    Finger(0, kShellTouchEnded, 284, 160);
    Frame();
    Frame();
    ShellTouchRef pointer = std::make_shared<ShellTouch>();
    pointer->view = &gView;
    pointer->viewWidth = 568.0f;
    pointer->viewHeight = 320.0f;
    pointer->type = 1;
    // If the pointer moved the mouse, x would become 10 * 2 = 20; the 568 left by the finger shows
    // that it does not.
    pointer->x = 10.0f;
    QuarnProcessTouches({pointer}, {pointer});
    const auto frame = Frame();
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].type, 1);
    EXPECT_EQ(input.GetMousePosition()[0], 568.0f);
    EXPECT_EQ(input.GetMousePosition()[1], 320.0f);
    EXPECT_FALSE(input.GetKey(323)); // an indirect touch is no active touch
}
} // namespace
