// RunLoop: the main thread's event loop. Each turn runs the work performed for it, fires due timers and
// display links and reads ready input sources, sleeping (in poll) until the next of them is due. Its times are
// the system's real monotonic time, never the process's injectable clock (MonotonicClock.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DisplayLink;

class RunLoop
{
public:
    using Callback = std::function<void()>;

    /// The main thread's loop.
    static RunLoop& Main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// Runs `callback` once on a later turn: a delay of 0 (or less) on the next turn, else on the first turn
    /// `delay` seconds from now or later. Answers an id for Cancel.
    uint64_t PerformAfterDelay(double delay, Callback callback);
    /// Runs `callback` every `interval` seconds (once when `repeats` is false). Intervals below 1 ms are
    /// taken as 1 ms.
    uint64_t AddTimer(double interval, bool repeats, Callback callback);
    /// Calls `onReadable` on every turn that finds `fd` readable; the callback must read what is there.
    uint64_t AddInputSource(int fd, Callback onReadable);
    /// Removes a performed call, timer or input source; unknown ids are ignored.
    void Cancel(uint64_t id);

    /// Display links are added and removed by DisplayLink itself.
    void AddDisplayLink(DisplayLink* link);
    void RemoveDisplayLink(DisplayLink* link);

    /// One turn, waiting at most `maxWait` seconds for something to become due (0: no wait).
    void RunOnce(double maxWait);
    /// Turns until Stop.
    void Run();
    /// Makes Run return after the current turn.
    void Stop();
    bool IsStopped() const { return m_Stopped; }

    /// Handles the input sources that are ready now, waiting for one until `deadline` (real monotonic
    /// seconds, see Now) when none is; a deadline already past does not wait. True when a source was read.
    bool AcceptInputBeforeDeadline(double deadline);

    /// Real monotonic seconds, the loop's own time base.
    static double Now();
    /// Display-link ticks this loop has run.
    uint64_t GetDisplayLinkTicks() const { return m_DisplayLinkTicks; }

private:
    struct Timer
    {
        double due = 0.0;
        double interval = 0.0;
        bool repeats = false;
        Callback callback;
    };
    struct Source
    {
        int fd = -1;
        Callback callback;
    };

    double NextDue(double now);
    bool ReadSources(double maxWait);
    void FireTimers(double now);
    void FireDisplayLinks(double now);

    uint64_t m_NextId = 1;
    std::vector<std::pair<uint64_t, Callback>> m_NextTurn;
    std::map<uint64_t, Timer> m_Timers;
    std::map<uint64_t, Source> m_Sources;
    std::vector<DisplayLink*> m_DisplayLinks;
    uint64_t m_DisplayLinkTicks = 0;
    bool m_Stopped = false;
};
