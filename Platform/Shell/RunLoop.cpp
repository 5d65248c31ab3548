/*
 * Runs a turn in a fixed order: queued work, a wait no longer than the next deadline, ready input
 * sources, due timers, then display links. Callbacks may add or cancel entries while a phase runs,
 * because phases walk copies or id lists and look entries up again before use. Queued work, timers
 * and sources draw ids from one counter, so an id names one entry across the three containers.
 * Nothing here locks, so a loop and its callbacks belong to one thread.
 */
#include "Platform/Shell/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <ctime>

#include <poll.h>

#include "Platform/Shell/DisplayLink.h"

namespace
{
constexpr double kMinimumTimerInterval = 0.001;

/// Milliseconds for poll: rounded up so a wait never ends before its deadline, capped at INT_MAX.
int PollTimeout(double seconds)
{
    if (seconds <= 0.0)
        return 0;
    // 0.0152 s is 15.2 ms and becomes 16; rounding down would wake the loop early and make it spin
    // until the deadline.
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}
} // namespace

RunLoop& RunLoop::Main()
{
    static RunLoop s_Main;
    return s_Main;
}

RunLoop::RunLoop() = default;

RunLoop::~RunLoop()
{
    // Links outlive no loop: they forget it, so their destruction does not reach a dead one.
    for (DisplayLink* link : std::vector<DisplayLink*>(m_DisplayLinks))
        link->Invalidate();
}

double RunLoop::Now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

uint64_t RunLoop::PerformAfterDelay(double delay, Callback callback)
{
    const uint64_t id = m_NextId++;
    // Written as a negation so that a NaN delay also lands in the next turn instead of becoming a
    // deadline that never compares as due.
    if (!(delay > 0.0))
        m_NextTurn.emplace_back(id, std::move(callback));
    else
        m_Timers[id] = Timer{Now() + delay, 0.0, false, std::move(callback)};
    return id;
}

uint64_t RunLoop::AddTimer(double interval, bool repeats, Callback callback)
{
    if (!(interval >= kMinimumTimerInterval))
        interval = kMinimumTimerInterval;
    const uint64_t id = m_NextId++;
    m_Timers[id] = Timer{Now() + interval, interval, repeats, std::move(callback)};
    return id;
}

uint64_t RunLoop::AddInputSource(int fd, Callback onReadable)
{
    const uint64_t id = m_NextId++;
    m_Sources[id] = Source{fd, std::move(onReadable)};
    return id;
}

void RunLoop::Cancel(uint64_t id)
{
    m_Timers.erase(id);
    m_Sources.erase(id);
    m_NextTurn.erase(std::remove_if(m_NextTurn.begin(), m_NextTurn.end(),
                                    [id](const std::pair<uint64_t, Callback>& entry) { return entry.first == id; }),
                     m_NextTurn.end());
}

void RunLoop::AddDisplayLink(DisplayLink* link)
{
    if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
        m_DisplayLinks.push_back(link);
}

void RunLoop::RemoveDisplayLink(DisplayLink* link)
{
    m_DisplayLinks.erase(std::remove(m_DisplayLinks.begin(), m_DisplayLinks.end(), link), m_DisplayLinks.end());
}

double RunLoop::NextDue(double now)
{
    // Queued work makes the turn due at once; with nothing pending, infinity leaves maxWait as the
    // only limit.
    double due = m_NextTurn.empty() ? INFINITY : now;
    for (const auto& entry : m_Timers)
        due = std::min(due, entry.second.due);
    for (DisplayLink* link : m_DisplayLinks)
    {
        if (link->IsPaused())
            link->NoteIdle();
        else
            due = std::min(due, link->NextDeadline(now));
    }
    return due;
}

bool RunLoop::ReadSources(double maxWait)
{
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    for (const auto& entry : m_Sources)
    {
        fds.push_back(pollfd{entry.second.fd, POLLIN, 0});
        ids.push_back(entry.first);
    }
    if (fds.empty())
    {
        // Nothing to read: wait out the time alone.
        if (maxWait > 0.0)
        {
            // The cap keeps an infinite wait convertible to time_t. A wait of 2.25 s splits into 2
            // s and 250000000 ns.
            const double seconds = std::min(maxWait, 3600.0);
            timespec span{time_t(seconds), long((seconds - std::floor(seconds)) * 1e9)};
            // An interrupted nanosleep stores the time left in span, so the retry sleeps only the
            // remainder.
            while (nanosleep(&span, &span) != 0 && errno == EINTR)
            {
            }
        }
        return false;
    }
    int ready = -1;
    do
        ready = poll(fds.data(), fds.size(), PollTimeout(maxWait));
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    bool read = false;
    for (size_t i = 0; i < fds.size(); ++i)
    {
        // A hang-up or error also runs the callback, which can then learn of it from its own read.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        auto found = m_Sources.find(ids[i]);
        if (found == m_Sources.end())
            continue; // removed by an earlier callback of this turn
        // Runs a copy: the callback may cancel its own source, which destroys the stored function.
        Callback callback = found->second.callback;
        callback();
        read = true;
    }
    return read;
}

void RunLoop::FireTimers(double now)
{
    // Due ids are collected first, so a timer added by a callback waits for a later turn. They
    // fire in order of id, not of deadline.
    std::vector<uint64_t> due;
    for (const auto& entry : m_Timers)
        if (entry.second.due <= now)
            due.push_back(entry.first);
    for (uint64_t id : due)
    {
        auto found = m_Timers.find(id);
        if (found == m_Timers.end())
            continue;
        Callback callback = found->second.callback;
        if (found->second.repeats)
        {
            Timer& timer = found->second;
            // Steps from the old deadline, not from now, so lateness does not add up. With due
            // 10.0 and interval 0.5, now 10.2 gives 10.5; now 11.3 would leave 10.5 in the past,
            // so the next is 11.8.
            timer.due += timer.interval;
            if (timer.due <= now)
                timer.due = now + timer.interval; // fell behind: skip the missed firings
        }
        else
            m_Timers.erase(found);
        callback();
    }
}

void RunLoop::FireDisplayLinks(double now)
{
    // A tick may add or remove links, so the walk uses a copy and checks the live list before
    // touching each pointer.
    for (DisplayLink* link : std::vector<DisplayLink*>(m_DisplayLinks))
    {
        if (std::find(m_DisplayLinks.begin(), m_DisplayLinks.end(), link) == m_DisplayLinks.end())
            continue; // removed by an earlier tick of this turn
        if (!link->IsPaused() && link->NextDeadline(now) <= now)
        {
            ++m_DisplayLinkTicks;
            link->Tick(now);
        }
    }
}

void RunLoop::RunOnce(double maxWait)
{
    // Work performed for this turn; what it performs in turn waits for the next one.
    std::vector<std::pair<uint64_t, Callback>> turn;
    turn.swap(m_NextTurn);
    for (auto& entry : turn)
        entry.second();

    double now = Now();
    const double due = NextDue(now);
    const double wait = std::max(0.0, std::min(maxWait, due - now));
    ReadSources(wait);
    // Reads the time again, since the wait and the source callbacks have moved it on; the old
    // value would miss timers that came due meanwhile.
    now = Now();
    FireTimers(now);
    FireDisplayLinks(now);
}

void RunLoop::Run()
{
    m_Stopped = false;
    while (!m_Stopped)
        RunOnce(3600.0);
}

void RunLoop::Stop()
{
    m_Stopped = true;
}

bool RunLoop::AcceptInputBeforeDeadline(double deadline)
{
    // Serves input sources alone: timers, display links and queued work stay pending until a turn
    // runs.
    return ReadSources(std::max(0.0, deadline - Now()));
}
