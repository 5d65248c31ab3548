#include "Platform/Shell/DisplayLink.h"

#include <atomic>

#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/RunLoop.h"

namespace
{
std::atomic<DisplayLinkMode> gMode{DisplayLinkMode::kPaced};
std::atomic<double> gVirtualSeconds{0.0};
std::atomic<double> gFrameRate{0.0};

double VirtualClock()
{
    return gVirtualSeconds.load(std::memory_order_relaxed);
}
} // namespace

void SetDisplayLinkMode(DisplayLinkMode mode)
{
    gMode.store(mode);
    if (mode == DisplayLinkMode::kVirtual)
    {
        gVirtualSeconds.store(0.0);
        SetMonotonicClockSource(&VirtualClock);
    }
    else if (mode != DisplayLinkMode::kVirtual)
        SetMonotonicClockSource(nullptr);
}

DisplayLinkMode GetDisplayLinkMode()
{
    return gMode.load();
}

void SetDisplayLinkFrameRate(double framesPerSecond)
{
    gFrameRate.store(framesPerSecond > 0.0 ? framesPerSecond : 0.0);
}

double GetDisplayLinkFrameRate()
{
    return gFrameRate.load();
}

double GetVirtualClockSeconds()
{
    return VirtualClock();
}

DisplayLink::DisplayLink(std::function<void(DisplayLink&)> target) : m_Target(std::move(target)) {}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

double DisplayLink::GetTickPeriod() const
{
    const double rate = gFrameRate.load(std::memory_order_relaxed);
    return rate > 0.0 ? 1.0 / rate : m_FrameInterval / kRefreshRate;
}

void DisplayLink::SetFrameInterval(int interval)
{
    if (interval >= 1)
        m_FrameInterval = interval;
}

void DisplayLink::SetPaused(bool paused)
{
    // Pausing and resuming within one tick (as the frame driver does) keeps the deadlines; the run loop
    // re-anchors a link it finds paused between turns.
    m_Paused = paused;
}

void DisplayLink::AddToRunLoop(RunLoop& loop)
{
    if (m_Loop == &loop)
        return;
    Invalidate();
    m_Loop = &loop;
    m_Anchored = false;
    loop.AddDisplayLink(this);
}

void DisplayLink::Invalidate()
{
    if (m_Loop != nullptr)
        m_Loop->RemoveDisplayLink(this);
    m_Loop = nullptr;
}

double DisplayLink::NextDeadline(double now)
{
    if (GetDisplayLinkMode() != DisplayLinkMode::kPaced)
        return now;
    if (!m_Anchored)
    {
        m_NextDeadline = now + GetTickPeriod();
        m_Anchored = true;
    }
    return m_NextDeadline;
}

void DisplayLink::Tick(double now)
{
    const double period = GetTickPeriod();
    const DisplayLinkMode mode = GetDisplayLinkMode();
    if (mode == DisplayLinkMode::kVirtual)
        gVirtualSeconds.store(gVirtualSeconds.load() + period);
    else if (mode == DisplayLinkMode::kPaced)
    {
        // Absolute deadlines: the next is one period after this one's, not after now, so the time the tick
        // takes does not add up; a link that fell a whole period behind starts again from now.
        m_NextDeadline += period;
        if (m_NextDeadline < now)
            m_NextDeadline = now + period;
    }
    m_Timestamp = GetMonotonicSeconds();
    if (m_Target)
        m_Target(*this);
}
