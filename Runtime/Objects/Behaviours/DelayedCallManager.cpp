// DelayedCallManager: scheduling, cancellation, queries, clearing and class registration.
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Services/EngineClocks.h"


// Stores delayed calls in a multimap keyed by due time and hands each entry's user data back
// through its cleanup. ScheduleCall inserts; the cancel functions first move matches into a local
// queue and then run the cleanups; ClearAll swaps the whole queue out. These may all be called
// from inside a running pass, so whatever removes entries also keeps m_NextEntry, the pass cursor,
// off them. Nodes of finished one-shot calls come back through KeepSpareNode for ScheduleCall to
// reuse.
DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NextEntry(m_Queue.end())
{
}

DelayedCallManager::~DelayedCallManager()
{
    // After a normal release the queue is already empty and this does nothing.
    if (!m_Queue.empty())
        ClearAll();
}

void DelayedCallManager::ReleaseBeforeDestroy()
{
    // Runs before the base release, which empties the manager's context slots, so callbacks run
    // here can still find the manager through GetDelayedCallManager.
    ClearAll();
    GlobalGameManager::ReleaseBeforeDestroy();
}

// Takes over userData on every path: a refused or dropped call runs the cleanup at once, a queued
// one when its entry leaves the queue.
void DelayedCallManager::ScheduleCall(DelayedCallFunction call, InstanceID object, void* userData,
                                      DelayedCallCleanupFunction cleanup, int32_t mode, float delay,
                                      float repeatInterval)
{
    // A time that is not a number has no place in a time-ordered queue; the caller's data still goes back.
    if (call == nullptr || std::isnan(delay) || std::isnan(repeatInterval))
    {
        ErrorStringObject(FormatString("DelayedCallManager: refused a call with %s (delay %f, interval %f)",
                                       call == nullptr ? "no function" : "a time that is not a number",
                                       double(delay), double(repeatInterval)),
                          object);
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }

    const EngineClocks clocks = ReadEngineClocks();
    // DBL_MAX lets fmin pick the frame clock when the fixed-step bit is absent. With both bits the
    // earlier clock wins: fixed time 10.0 and frame time 10.25 give 10.0, so a delay of 0.5 is due
    // at 10.5.
    double base = DBL_MAX;
    if (mode & kDelayedCallFixedStep)
        base = clocks.fixedTime;
    if (mode & kDelayedCallUpdate)
        base = std::fmin(clocks.frameTime, base);
    if ((mode & (kDelayedCallFixedStep | kDelayedCallUpdate)) == 0)
        base = clocks.currentTime;

    DelayedCallEntry entry;
    // Scheduled in frame 120 with the wait bit, the entry may run from frame 121; -1 passes the
    // frame test in any frame.
    entry.earliestFrame = (mode & kDelayedCallWaitForNextFrame) ? clocks.frameCount + 1 : -1;
    entry.repeatInterval = repeatInterval;
    entry.repeating = repeatInterval != 0.0f;
    entry.userData = userData;
    entry.call = call;
    entry.cleanup = cleanup;
    entry.object = object;
    entry.mode = mode;
    // During a pass this equals the pass's own number, which makes the pass skip the entry;
    // outside one, the next pass has already counted past it.
    entry.passStamp = m_PassCounter;

    try
    {
        // Goes after every entry of the same time; new entries mostly come last, which the hint makes cheap.
        const double due = base + double(delay);
        if (m_SpareNodeCount > 0)
        {
            // A key can be changed only while its node is outside the map. The whole old entry is
            // overwritten, so nothing of the finished call survives.
            Queue::node_type node = std::move(m_SpareNodes[--m_SpareNodeCount]);
            node.key() = due;
            node.mapped() = entry;
            m_Queue.insert(m_Queue.end(), std::move(node));
        }
        else
            m_Queue.emplace_hint(m_Queue.end(), due, entry);
    }
    catch (const std::bad_alloc&)
    {
        ErrorStringObject("DelayedCallManager: out of memory queueing a call; the call is dropped", object);
        if (cleanup != nullptr)
            cleanup(userData);
    }
}

void DelayedCallManager::MoveOut(Queue::iterator entry, Queue& removed)
{
    // Without this step a running pass would follow its cursor into the other map.
    if (m_NextEntry == entry)
        ++m_NextEntry;
    // Moving the node allocates nothing, and entries with equal times keep their order.
    removed.insert(m_Queue.extract(entry));
}

void DelayedCallManager::KeepSpareNode(Queue::node_type&& node)
{
    // When all 16 places are taken the node is not moved from, so it is freed with the caller's
    // handle.
    if (m_SpareNodeCount < kSpareNodeCount)
        m_SpareNodes[m_SpareNodeCount++] = std::move(node);
}

void DelayedCallManager::RunCleanups(Queue& removed)
{
    for (auto& [time, entry] : removed)
    {
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
    removed.clear();
}

// A one-shot call cancelling itself finds no match, because the pass has already extracted its
// entry and runs the cleanup itself; a repeating call is back in the queue and can be cancelled.
void DelayedCallManager::CancelCalls(InstanceID object, DelayedCallFunction call, DelayedCallPredicate predicate,
                                     void* argument)
{
    // Cleanups run once the walk is over, so one that re-enters the manager cannot pull an entry out from
    // under the walk.
    Queue removed;
    for (Queue::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        // Taken first, because MoveOut makes the current iterator part of the other map.
        Queue::iterator next = std::next(it);
        const DelayedCallEntry& entry = it->second;
        if (entry.object == object && entry.call == call &&
            (predicate == nullptr || predicate(entry.userData, argument)))
            MoveOut(it, removed);
        it = next;
    }
    RunCleanups(removed);
}

void DelayedCallManager::CancelCallsOfEither(InstanceID object, DelayedCallFunction callA, DelayedCallFunction callB)
{
    Queue removed;
    for (Queue::iterator it = m_Queue.begin(); it != m_Queue.end();)
    {
        Queue::iterator next = std::next(it);
        const DelayedCallEntry& entry = it->second;
        // Queued entries never have a null function, so a null callA or callB matches nothing.
        if (entry.object == object && (entry.call == callA || entry.call == callB))
            MoveOut(it, removed);
        it = next;
    }
    RunCleanups(removed);
}

bool DelayedCallManager::HasDelayedCall(InstanceID object, DelayedCallFunction call, DelayedCallPredicate predicate,
                                        void* argument) const
{
    // The queue is ordered by time, not by object, so this walks it until the first match.
    for (const auto& [time, entry] : m_Queue)
    {
        if (entry.object == object && entry.call == call &&
            (predicate == nullptr || predicate(entry.userData, argument)))
            return true;
    }
    return false;
}

void DelayedCallManager::ClearAll()
{
    // The queue is emptied before anything runs; calls queued by what runs here are cleared in turn.
    while (!m_Queue.empty())
    {
        Queue pending;
        pending.swap(m_Queue);
        // A pass that is running when its callback clears the queue then stops, instead of
        // continuing into the swapped-out entries.
        m_NextEntry = m_Queue.end();
        for (auto& [time, entry] : pending)
        {
            if ((entry.mode & kDelayedCallRunOnClear) != 0)
            {
                // The object may have been destroyed since scheduling; then the call is skipped
                // but the cleanup below still runs.
                if (Object* target = Object::FindInstanceIDInMap(entry.object))
                    entry.call(target, entry.userData);
            }
            if (entry.cleanup != nullptr)
                entry.cleanup(entry.userData);
        }
    }
    m_NextEntry = m_Queue.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(
        GetManagerOfClassBySlot(kDelayedCallManagerSlot, DelayedCallManager::kClassID));
}


QUARN_REGISTER_CLASS(DelayedCallManager, DelayedCallManager, nullptr, nullptr, nullptr)
