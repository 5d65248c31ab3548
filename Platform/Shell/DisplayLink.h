// DisplayLink: a timer tied to the screen's refresh (60 Hz) that calls its target every `frameInterval`
// refreshes while it is in a run loop and not paused. How it waits between ticks is the process's display-link
// mode (ShellOptions.h): paced to absolute deadlines, fast, or virtual (each tick advances the process's
// monotonic clock by one interval instead of waiting).
#pragma once

#include <functional>

#include "Platform/Shell/ShellOptions.h"

class RunLoop;

class DisplayLink
{
public:
    static constexpr double kRefreshRate = 60.0;

    explicit DisplayLink(std::function<void(DisplayLink&)> target);
    /// Leaves its run loop.
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    /// Refreshes per tick; values below 1 are ignored (the interval stays).
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    /// A paused link does not tick; resuming it ticks at the next deadline.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }

    void AddToRunLoop(RunLoop& loop);
    /// Leaves the run loop for good.
    void Invalidate();

    /// Time of the last tick (process monotonic seconds) and of one refresh.
    double GetTimestamp() const { return m_Timestamp; }
    double GetDuration() const { return 1.0 / kRefreshRate; }
    /// Seconds between ticks: frame interval / 60, or 1 / the process's tick rate when one is set.
    double GetTickPeriod() const;

    /// Called by the run loop: the real time of the next tick (now when the mode does not pace), anchoring
    /// the deadlines one period after `now` when the link was not running.
    double NextDeadline(double now);
    /// Called by the run loop for a link it finds paused at the start of a turn: its deadlines start again
    /// when it resumes.
    void NoteIdle() { m_Anchored = false; }
    void Tick(double now);

private:
    std::function<void(DisplayLink&)> m_Target;
    RunLoop* m_Loop = nullptr;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    bool m_Anchored = false;
    double m_NextDeadline = 0.0;
    double m_Timestamp = 0.0;
};

/// The process's display-link mode; kVirtual also installs the virtual monotonic clock.
void SetDisplayLinkMode(DisplayLinkMode mode);
DisplayLinkMode GetDisplayLinkMode();
/// The process's tick rate ("--frame-rate"): above 0, a paced or virtual tick lasts 1 / rate seconds whatever
/// the link's frame interval; 0 (the default) keeps frame interval / 60.
void SetDisplayLinkFrameRate(double framesPerSecond);
double GetDisplayLinkFrameRate();
/// Virtual mode's clock: seconds advanced by the ticks so far.
double GetVirtualClockSeconds();
