/*
 * Drives a run loop turn by turn and checks what each turn runs: delayed work, timers, readable
 * descriptors and display link ticks. Each test has a loop of its own, so nothing pending carries
 * over, but the display link mode is shared by the whole process and each display link test sets
 * it before making its link. The mode decides whether ticks come on every turn, move a virtual
 * clock or wait for real deadlines. Callbacks capture the test's locals by reference and run
 * inside the turns, so those locals have to outlive them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "Platform/Shell/DisplayLink.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/RunLoop.h"

namespace
{
TEST(RunLoop, WorkPerformedWithNoDelayRunsOnTheNextTurnInOrder)
{
    RunLoop loop;
    std::vector<std::string> order;
    loop.PerformAfterDelay(0.0,
                           [&]()
                           {
                               order.push_back("a");
                               // Added while the first turn is running, so it waits for the
                               // second: the turns run a and b, then c. Without that rule, work
                               // that performs itself again would keep a turn from ending.
                               loop.PerformAfterDelay(0.0, [&]() { order.push_back("c"); });
                           });
    // A negative delay counts as none and does not jump the queue: b still runs after a.
    loop.PerformAfterDelay(-1.0, [&]() { order.push_back("b"); });
    const uint64_t cancelled = loop.PerformAfterDelay(0.0, [&]() { order.push_back("cancelled"); });
    loop.Cancel(cancelled);
    EXPECT_TRUE(order.empty()) << "nothing runs before a turn";
    loop.RunOnce(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"})) << "what a call performs waits for the next turn";
    loop.RunOnce(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RunLoop, TimersAndDelayedWorkFireWhenDue)
{
    RunLoop loop;
    int repeats = 0;
    int once = 0;
    bool delayed = false;
    const uint64_t timer = loop.AddTimer(0.01, true, [&]() { ++repeats; });
    loop.AddTimer(0.01, false, [&]() { ++once; });
    loop.PerformAfterDelay(0.02, [&]() { delayed = true; });
    const double start = RunLoop::Now();
    // One turn may serve only what is due first, so the loop turns until both conditions hold. The
    // limit of 2 seconds keeps a timer that never fires from hanging the test.
    while (RunLoop::Now() - start < 2.0 && (repeats < 3 || !delayed))
        loop.RunOnce(1.0);
    EXPECT_GE(repeats, 3);
    EXPECT_EQ(once, 1);
    EXPECT_TRUE(delayed);
    EXPECT_GE(RunLoop::Now() - start, 0.02) << "the turn waited for the delayed work instead of spinning";
    loop.Cancel(timer);
    const int before = repeats;
    // Long enough for about three more periods of 0.01 s, so a timer still alive would change the
    // count.
    loop.RunOnce(0.03);
    EXPECT_EQ(repeats, before);
}

TEST(RunLoop, InputSourcesAreReadWhenReadableAndAcceptInputDoesNotWaitForAPastDeadline)
{
    RunLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string received;
    // The callback has to read the bytes, since a pipe with data left in it stays readable and
    // would end every later wait at once.
    loop.AddInputSource(fds[0],
                        [&]()
                        {
                            char buffer[8];
                            const ssize_t n = read(fds[0], buffer, sizeof(buffer));
                            // read returns -1 on failure, which as a size_t would be a huge
                            // length, so anything not positive appends nothing.
                            received.append(buffer, size_t(n > 0 ? n : 0));
                        });
    double start = RunLoop::Now();
    EXPECT_FALSE(loop.AcceptInputBeforeDeadline(start - 1.0));
    EXPECT_LT(RunLoop::Now() - start, 0.05);
    ASSERT_EQ(write(fds[1], "hi", 2), 2);
    start = RunLoop::Now();
    loop.RunOnce(5.0);
    EXPECT_EQ(received, "hi");
    EXPECT_LT(RunLoop::Now() - start, 1.0) << "a readable source ends the wait";
    ASSERT_EQ(write(fds[1], "!", 1), 1);
    // The deadline is already a second past, yet the waiting byte is still read: the sources are
    // looked at once even when there is no time to wait.
    EXPECT_TRUE(loop.AcceptInputBeforeDeadline(RunLoop::Now() - 1.0));
    EXPECT_EQ(received, "hi!");
    close(fds[0]);
    close(fds[1]);
}

TEST(DisplayLink, FastLinksTickEveryTurnUnlessPaused)
{
    SetDisplayLinkMode(DisplayLinkMode::kFast);
    RunLoop loop;
    int ticks = 0;
    DisplayLink link(
        [&](DisplayLink& self)
        {
            ++ticks;
            // The frame driver pauses and resumes inside its tick; that must not stop the link.
            self.SetPaused(true);
            self.SetPaused(false);
        });
    EXPECT_EQ(link.GetFrameInterval(), 1);
    link.SetFrameInterval(2);
    link.SetFrameInterval(0);
    link.SetFrameInterval(-3);
    EXPECT_EQ(link.GetFrameInterval(), 2) << "intervals below 1 are ignored";
    loop.RunOnce(0.0);
    EXPECT_EQ(ticks, 0) << "not in a run loop yet";
    link.AddToRunLoop(loop);
    // Fast mode ticks once per turn whatever the interval: it is 2 here, and four turns still give
    // four ticks.
    for (int i = 0; i < 4; ++i)
        loop.RunOnce(1.0);
    EXPECT_EQ(ticks, 4);
    link.SetPaused(true);
    const double start = RunLoop::Now();
    // With its only link paused the loop has nothing to run, so the turn lasts its full 0.05 s;
    // the check allows 0.01 s less.
    loop.RunOnce(0.05);
    EXPECT_EQ(ticks, 4);
    EXPECT_GE(RunLoop::Now() - start, 0.04) << "a paused link leaves the loop waiting";
    link.SetPaused(false);
    loop.RunOnce(1.0);
    // The loop keeps its own count: four ticks before the pause, none during it and one after.
    EXPECT_EQ(loop.GetDisplayLinkTicks(), 5u);
    link.Invalidate();
    loop.RunOnce(0.0);
    EXPECT_EQ(ticks, 5);
}

TEST(DisplayLink, VirtualTicksAdvanceTheMonotonicClockWithoutSleeping)
{
    SetDisplayLinkMode(DisplayLinkMode::kVirtual);
    RunLoop loop;
    std::vector<double> seen;
    DisplayLink link([&](DisplayLink& self) { seen.push_back(GetMonotonicSeconds()); });
    link.SetFrameInterval(60); // one second per tick
    link.AddToRunLoop(loop);
    // RunLoop::Now() stays on real time in virtual mode, so it can show that the virtual seconds
    // cost almost none.
    const double start = RunLoop::Now();
    // The clock moves before the callback runs, so the first tick sees 1.0 and not 0.0, and the
    // hundredth sees 100.0.
    for (int i = 0; i < 100; ++i)
        loop.RunOnce(10.0);
    EXPECT_LT(RunLoop::Now() - start, 5.0) << "100 virtual seconds pass without waiting for them";
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_DOUBLE_EQ(seen[0], 1.0);
    EXPECT_DOUBLE_EQ(seen[99], 100.0);
    EXPECT_DOUBLE_EQ(GetVirtualClockSeconds(), 100.0);
    link.SetFrameInterval(2);
    loop.RunOnce(0.0);
    // Two frames at 60 per second are 2/60 s, so the clock goes from 100 to about 100.033.
    EXPECT_NEAR(GetMonotonicSeconds(), 100.0 + 2.0 / 60.0, 1e-9);
    SetDisplayLinkMode(DisplayLinkMode::kPaced);
    EXPECT_LT(GetMonotonicSeconds(), 99.0) << "leaving virtual mode gives the system clock back";
}

TEST(DisplayLink, PacedTicksKeepAbsoluteDeadlines)
{
    SetDisplayLinkMode(DisplayLinkMode::kPaced);
    RunLoop loop;
    std::vector<double> times;
    DisplayLink link(
        [&](DisplayLink&)
        {
            times.push_back(RunLoop::Now());
            usleep(50 * 1000); // work shorter than the period does not push the next tick back
        });
    // The interval counts frames of a 60 Hz display: 6 / 60 s = 0.1 s.
    link.SetFrameInterval(6); // 100 ms apart
    link.AddToRunLoop(loop);
    const double start = RunLoop::Now();
    while (times.size() < 5 && RunLoop::Now() - start < 3.0)
        loop.RunOnce(1.0);
    ASSERT_EQ(times.size(), 5u);
    // Tick k is due k + 1 periods after joining and never comes early; waits measured from the end of each
    // tick would put the fifth at 100 + 4 x 150 = 700 ms.
    EXPECT_GE(times[0] - start, 0.095) << "the first tick comes one period after joining";
    EXPECT_GE(times[4] - start, 0.495);
    // The fifth tick is due at 5 x 100 = 500 ms. The bound leaves 140 ms for a busy machine and
    // still lies below the 700 ms of drifting waits.
    EXPECT_LT(times[4] - start, 0.64);
}
} // namespace
