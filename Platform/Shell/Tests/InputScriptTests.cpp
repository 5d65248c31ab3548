// The input script: a good script's events, wait lines and the count after them, bad lines reported by number
// and skipped, and the stand-in touches a touch source makes of finger reports.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Platform/Shell/InputScript.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/Touches.h"

namespace
{
// One script covers the touch, key, rotation and application lines, together with an empty line
// and a Windows line ending.
TEST(InputScript, EveryKindOfEventIsRead)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("0 touch 7 began 10.5 20 2\n"
                                         "\n"
                                         "1 key down left shift\r\n"
                                         "1 touch 7 ended 11 21\n"
                                         "3 rotate 4\n"
                                         "3 app resign\n"
                                         "4 app background\n"
                                         "5 app foreground\n",
                                         errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].kind, InputScriptKind::kTouch);
    EXPECT_EQ(events[0].touchId, 7);
    EXPECT_EQ(events[0].phase, 0);
    EXPECT_EQ(events[0].x, 10.5f);
    EXPECT_EQ(events[0].y, 20.0f);
    // The number after the location is the tap count. The line that ends the touch leaves it out,
    // which is stored as 0 and not as 1.
    EXPECT_EQ(events[0].taps, 2);
    EXPECT_EQ(events[1].kind, InputScriptKind::kKey);
    EXPECT_TRUE(events[1].keyDown);
    // A key name may contain spaces, and the carriage return at the end of the line is not part of
    // it.
    EXPECT_EQ(events[1].keyName, "left shift");
    EXPECT_EQ(events[1].line, 3);
    // Phases are stored as numbers: began is 0 and ended is 3, and a later test shows cancelled as
    // 4.
    EXPECT_EQ(events[2].phase, 3);
    EXPECT_EQ(events[2].taps, 0);
    EXPECT_EQ(events[3].orientation, 4);
    EXPECT_EQ(events[3].tick, 3);
    EXPECT_EQ(events[4].app, InputScriptAppEvent::kResign);
    EXPECT_EQ(events[5].app, InputScriptAppEvent::kBackground);
    EXPECT_EQ(events[6].app, InputScriptAppEvent::kForeground);
}

TEST(InputScript, BadLinesAreReportedWithTheirNumberAndSkipped)
{
    // The prefix alone is 11 characters, so the line is over the limit by that much.
    const std::string longLine = "0 key down " + std::string(kInputScriptMaxLine, 'a');
    struct Case
    {
        std::string line;
        // A part of the expected message, not the whole of it.
        const char* reason;
    };
    // Several rows sit right at a limit. Rotations 0 and 5 are refused while 4 is read in the test
    // above, and pads 0 and 12 are refused while 1 and 11 are read in the test below. The moved
    // and ended rows are well formed; they fail because the script has no touch 1 down at that
    // point.
    const Case cases[] = {
        {"0 jump 1", "unknown event"},
        {"x touch 1 began 0 0", "tick"},
        {"-1 app active", "tick"},
        {"0 touch 1 began nan 0", "location"},
        {"0 touch 1 began inf 0", "location"},
        {"0 touch 1 began 2e6 0", "location"},
        {"0 touch 1 began 0", "location"},
        {"0 touch 1 hovered 0 0", "phase"},
        {"0 touch 1 began 0 0 0", "tap count"},
        {"0 touch 1 began 0 0 1 extra", "unexpected"},
        {"0 touch 1 moved 0 0", "not down"},
        {"0 touch 1 ended 0 0", "not down"},
        {"0 touch 99999999 began 0 0", "touch id"},
        {"0 key sideways a", "neither down nor up"},
        {"0 key down", "without a key name"},
        {"0 rotate 5", "rotation"},
        {"0 rotate 0", "rotation"},
        {"0 app sleep", "application event"},
        {"0 app background now", "unexpected"},
        {longLine, "too long"},
        {"0 pad 0 stick left 0 0", "pad is not"},
        {"0 pad 12 button a down", "pad is not"},
        {"0 pad one button a down", "pad is not"},
        {"0 pad 1 stick middle 0 0", "neither left nor right"},
        {"0 pad 1 stick left 1.5 0", "from -1 to 1"},
        {"0 pad 1 stick left 0 nan", "from -1 to 1"},
        {"0 pad 1 stick left 0", "from -1 to 1"},
        {"0 pad 1 button start down", "unknown pad button"},
        {"0 pad 1 button a held", "neither down nor up"},
        {"0 pad 1 button a down now", "unexpected"},
        {"0 pad 1 wave", "neither stick nor button"},
        {"0 wait", "wait without the text"},
        {"0 wait \t ", "wait without the text"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> errors;
        // The bad line is line 2: the good lines around it still come through.
        const auto events = ParseInputScript("0 app active\n" + c.line + "\n5 app resign\n", errors);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        // Searching backwards from position 0 can match at the very start only, so this checks
        // that the message begins with the line number.
        EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // The two good lines give one event each, so the bad line added nothing and did not stop
        // the parsing.
        EXPECT_EQ(events.size(), 2u) << c.line;
    }
}

// The stick's range includes its ends, as y is exactly 1 here. Pad 11 is the highest number shown
// to be accepted.
TEST(InputScript, PadLinesGiveTheStickAndTheButtonOfTheirPad)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("0 pad 1 stick right -0.25 1\n"
                                         "2 pad 11 button r2 down\n"
                                         "3 pad 2 button pause up\n",
                                         errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputScriptKind::kPadStick);
    EXPECT_EQ(events[0].pad, 1);
    EXPECT_TRUE(events[0].rightStick);
    // -0.25 and 1 have exact float values, so comparing for equality is sound.
    EXPECT_EQ(events[0].x, -0.25f);
    EXPECT_EQ(events[0].y, 1.0f);
    EXPECT_EQ(events[1].kind, InputScriptKind::kPadButton);
    EXPECT_EQ(events[1].pad, 11);
    EXPECT_EQ(events[1].padButton, InputScriptPadButton::kR2);
    EXPECT_TRUE(events[1].padDown);
    EXPECT_EQ(events[2].padButton, InputScriptPadButton::kPause);
    EXPECT_FALSE(events[2].padDown);
}

TEST(InputScript, TicksNeverGoBackAndTouchesFollowTheirOwnState)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("5 touch 1 began 0 0\n"
                                         "4 touch 1 ended 0 0\n" // refused: the touch stays down
                                         "6 touch 1 began 1 1\n" // refused: already down
                                         "6 touch 1 cancelled 1 1\n"
                                         "7 touch 1 began 2 2\n",
                                         errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("line 2: tick before"), std::string::npos);
    EXPECT_NE(errors[1].find("line 3: touch begins while it is down"), std::string::npos);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].phase, 4);
    EXPECT_EQ(events[2].phase, 0);
}

// A plus sign adds to the tick of the last accepted event, and an absolute tick moves that base.
// The ticks become 0+3=3, 3+0=3, 10 and 10+5=15. The four refused lines leave the base at 15, so
// the final +2 gives 17.
TEST(InputScript, ARelativeTickCountsFromTheLastEventsTick)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("+3 key down right\n" // from 0
                                         "+0 key down space\n"
                                         "10 key up space\n"
                                         "+5 key up right\n"
                                         "+x key down a\n"          // refused
                                         "++1 key down a\n"         // refused
                                         "+-1 key down a\n"         // refused: would go back
                                         "+1000000000 key down a\n" // refused: past the last tick
                                         "+2 key down left\n",
                                         errors);
    ASSERT_EQ(errors.size(), 4u);
    for (size_t i = 0; i < errors.size(); ++i)
    {
        EXPECT_NE(errors[i].find("line " + std::to_string(i + 5) + ": tick"), std::string::npos) << errors[i];
    }
    ASSERT_EQ(events.size(), 5u);
    const int64_t ticks[] = {3, 3, 10, 15, 17};
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].tick, ticks[i]) << "event " << i;
}

// The wait itself is still timed by the old count, 20+5=25, and then the count starts again from
// 0. The next keys land on 0 and 12, and the second wait on 12+3=15. After that wait the count
// restarts once more, which puts the space key's press on 2.
TEST(InputScript, AWaitLineRestartsTheCountOfTheLinesAfterIt)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("20 key down left\n"
                                         "+5 wait deaths: 1\n"
                                         "+0 key up left\n"
                                         "+12 key down right\n"
                                         "40 key up right\n" // refused: no absolute tick after a wait
                                         "+3 wait  game probe: frame 7 player lands on Near Platform \n"
                                         "+2 key down space\n"
                                         "+1 wait\n"        // refused: nothing to wait for
                                         "+1 key up space\n",
                                         errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("line 5: tick after a wait line"), std::string::npos) << errors[0];
    // A refused wait changes nothing: the last line still counts from tick 2, giving 3, and its
    // number of waits stays at 2.
    EXPECT_NE(errors[1].find("line 8: wait without the text"), std::string::npos) << errors[1];
    struct Expected
    {
        InputScriptKind kind;
        int64_t tick;
        // How many wait lines come before this event. A wait line doesn't count itself, so the
        // first one has 0 and the second has 1.
        int32_t waits;
        const char* text;
    };
    // The awaited text loses the spaces around it but keeps those inside, as the second wait
    // shows.
    const Expected expected[] = {
        {InputScriptKind::kKey, 20, 0, ""},
        {InputScriptKind::kWait, 25, 0, "deaths: 1"},
        {InputScriptKind::kKey, 0, 1, ""},
        {InputScriptKind::kKey, 12, 1, ""},
        {InputScriptKind::kWait, 15, 1, "game probe: frame 7 player lands on Near Platform"},
        {InputScriptKind::kKey, 2, 2, ""},
        {InputScriptKind::kKey, 3, 2, ""},
    };
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].kind, expected[i].kind) << "event " << i;
        EXPECT_EQ(events[i].tick, expected[i].tick) << "event " << i;
        EXPECT_EQ(events[i].waits, expected[i].waits) << "event " << i;
        EXPECT_EQ(events[i].text, expected[i].text) << "event " << i;
    }
}

// Keyboard text is taken more literally than a wait's text: a space at its end is kept, because it
// is part of what the user typed. The word text or compose with nothing after it is valid and
// gives an empty string, whereas done refuses any extra word.
TEST(InputScript, KeyboardLinesEditFinishOrCancelTheOnScreenKeyboard)
{
    std::vector<std::string> errors;
    const auto events = ParseInputScript("0 keyboard text jOHN  SMITH \n"
                                         "1 keyboard text\n"
                                         "2 keyboard done\n"
                                         "3 keyboard cancel\n"
                                         "4 keyboard done now\n"
                                         "5 keyboard type x\n"
                                         "6 keyboard\n"
                                         "7 keyboard compose \xE3\x81\x8B\xE3\x82\x93 \n"
                                         "8 keyboard compose\n",
                                         errors);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, InputScriptKind::kKeyboard);
    EXPECT_EQ(events[0].keyboard, InputScriptKeyboardAction::kText);
    EXPECT_EQ(events[0].text, "jOHN  SMITH ") << "the text as written, spaces inside and at the end kept";
    EXPECT_EQ(events[1].text, "") << "an edit may empty the text";
    EXPECT_EQ(events[2].keyboard, InputScriptKeyboardAction::kDone);
    EXPECT_EQ(events[3].keyboard, InputScriptKeyboardAction::kCancel);
    EXPECT_EQ(events[4].keyboard, InputScriptKeyboardAction::kCompose);
    EXPECT_EQ(events[4].text, "\xE3\x81\x8B\xE3\x82\x93 ") << "the composition as written";
    EXPECT_EQ(events[5].keyboard, InputScriptKeyboardAction::kCompose);
    EXPECT_EQ(events[5].text, "") << "an empty composition ends it";
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("line 5"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("neither text, compose, done nor cancel"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("line 7"), std::string::npos) << errors[2];
}

TEST(InputScript, AMissingFileIsAnError)
{
    std::vector<InputScriptEvent> events;
    std::vector<std::string> errors;
    // Failure is told twice, by the false result and by one message in the error list.
    EXPECT_FALSE(ReadInputScript("/nonexistent/input.txt", events, errors));
    ASSERT_EQ(errors.size(), 1u);
}

// The time the test clock shows. It lives outside the test so that a lambda without captures can
// read it.
double gNow = 0.0;

// Two fingers, 3 and 4, overlap so that the changed touches can be told from all those that are
// down. Each accepted report makes one call with both sets.
TEST(TouchSource, ATouchKeepsItsIdentityWhileDownAndIsForgottenWhenItEnds)
{
    SetMonotonicClockSource([] { return gNow; });
    // Just the address matters: it stands for the view and must come back unchanged in the touch.
    int view = 0;
    TouchSource source(&view, 568.0f, 320.0f);
    std::vector<std::pair<ShellTouchSet, ShellTouchSet>> calls;
    // Stores copies of both sets, so they can be looked at after later reports.
    const auto record = [&](const ShellTouchSet& changed, const ShellTouchSet& all) { calls.push_back({changed, all}); };

    gNow = 1.0;
    ASSERT_TRUE(source.Report(3, kShellTouchBegan, 10, 20, 0, record));
    gNow = 1.5;
    ASSERT_TRUE(source.Report(4, kShellTouchBegan, 50, 60, 2, record));
    ASSERT_TRUE(source.Report(3, kShellTouchMoved, 12, 25, 0, record));
    // Beginning a finger that is down, or moving one that isn't, returns false and makes no call,
    // which is why three calls are recorded and not five.
    EXPECT_FALSE(source.Report(3, kShellTouchBegan, 0, 0, 0, record));
    EXPECT_FALSE(source.Report(9, kShellTouchMoved, 0, 0, 0, record));
    ASSERT_EQ(calls.size(), 3u);

    // Taken from the first call, yet it shows the state after the move: the sets refer to shared
    // touch objects that later reports update in place. A receiver that needs the old values has
    // to copy them.
    const ShellTouchRef first = calls[0].first[0];
    EXPECT_EQ(calls[2].first[0], first); // the same object while down
    EXPECT_EQ(first->view, &view);
    EXPECT_EQ(first->viewWidth, 568.0f);
    EXPECT_EQ(first->phase, kShellTouchMoved);
    // The previous location is the one from the report before, here where the finger began, at 10,
    // 20.
    EXPECT_EQ(first->previousX, 10.0f);
    EXPECT_EQ(first->previousY, 20.0f);
    EXPECT_EQ(first->x, 12.0f);
    // The clock stood at 1.5 when the move was reported, so the timestamp is that of the latest
    // change and not of the beginning at 1.0.
    EXPECT_EQ(first->timestamp, 1.5);
    // Reported with a tap count of 0, which is what a script line without one gives, and turned
    // into a single tap. Finger 4's count of 2 is passed on as it is.
    EXPECT_EQ(first->tapCount, 1);
    EXPECT_EQ(first->type, 0);
    EXPECT_EQ(first->force, 0.0f);
    EXPECT_EQ(calls[1].first[0]->tapCount, 2);
    EXPECT_EQ(calls[2].second.size(), 2u);

    ASSERT_TRUE(source.Report(3, kShellTouchEnded, 12, 25, 0, record));
    EXPECT_EQ(calls.back().second.size(), 2u); // the ending touch is still among all touches
    EXPECT_FALSE(source.IsDown(3));
    // Finger 4 is the one still down, so it is the touch in the last call's changed set.
    source.CancelAll(record);
    EXPECT_EQ(calls.back().first[0]->phase, kShellTouchCancelled);
    EXPECT_EQ(source.GetDownCount(), 0u);
    // Takes the test clock away again, as the source is shared by the whole process.
    SetMonotonicClockSource(nullptr);
}
} // namespace
