// DelayedCallManager: the global manager that runs functions later on behalf of an object (after a delay,
// repeatedly, at the next frame, after a fixed step, at the end of the frame or after a scene load), in
// passes the player loop runs with a mask of mode bits.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

/// The delayed call, made with the object it was scheduled for (which exists) and its user data.
using DelayedCallFunction = void (*)(Object* object, void* userData);
/// Runs once when an entry leaves the queue without being re-queued; owns the user data.
using DelayedCallCleanupFunction = void (*)(void* userData);
/// Selects entries for cancellation and queries by their user data.
using DelayedCallPredicate = bool (*)(void* userData, void* argument);

/// Mode bits of an entry; the same bits form the pass masks.
enum DelayedCallMode : int32_t
{
    /// Runs in the pass after each fixed step; time on the fixed-step clock.
    kDelayedCallFixedStep = 1 << 0,
    /// Runs in the passes after Update and after LateUpdate; time on the frame clock.
    kDelayedCallUpdate = 1 << 1,
    /// Runs in the pass at the start of the frame, before the time step.
    kDelayedCallFrameStart = 1 << 2,
    /// Not before the next frame (set at scheduling and again at every repeat).
    kDelayedCallWaitForNextFrame = 1 << 3,
    /// Runs in the pass after a scene load completes.
    kDelayedCallAfterSceneLoad = 1 << 4,
    /// Runs in the end-of-frame pass.
    kDelayedCallEndOfFrame = 1 << 5,
    /// Runs (when its object still exists) when the queue is cleared at the manager's destruction.
    kDelayedCallRunOnClear = 1 << 6,
};

/// One queued call; its due time is the queue key.
struct DelayedCallEntry
{
    /// -1 (any frame) or the frame count before which the entry must not run.
    int32_t earliestFrame;
    float repeatInterval;
    /// repeatInterval != 0 (negative intervals repeat too).
    bool repeating;
    void* userData;
    DelayedCallFunction call;
    DelayedCallCleanupFunction cleanup;
    InstanceID object;
    int32_t mode;
    /// The pass counter when the entry was queued; an entry never runs in the pass that queued it.
    int32_t passStamp;
};

class DelayedCallManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(DelayedCallManager, GlobalGameManager)

public:
    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    /// Clears what is still queued (running the cleanups) when destroyed without its release.
    ~DelayedCallManager() override;

    /// ClearAll, then the manager's own release.
    void ReleaseBeforeDestroy() override;

    /// Queues `call` for `object`, due `delay` seconds from the clock the mode selects; a non-zero interval
    /// repeats it. A delay or interval that is not a number is refused (logged; the cleanup runs).
    void ScheduleCall(DelayedCallFunction call, InstanceID object, void* userData, DelayedCallCleanupFunction cleanup,
                      int32_t mode, float delay, float repeatInterval);
    /// Removes every entry of `object` and `call` the predicate accepts (all when null), running cleanups.
    void CancelCalls(InstanceID object, DelayedCallFunction call, DelayedCallPredicate predicate = nullptr,
                     void* argument = nullptr);
    /// Removes every entry of `object` whose call is `callA` or `callB`, running cleanups.
    void CancelCallsOfEither(InstanceID object, DelayedCallFunction callA, DelayedCallFunction callB);
    /// Whether an entry of `object` and `call` exists that the predicate (when given) accepts.
    bool HasDelayedCall(InstanceID object, DelayedCallFunction call, DelayedCallPredicate predicate = nullptr,
                        void* argument = nullptr) const;
    /// One pass: runs the due entries whose mode shares a bit with `mask`.
    virtual void Update(int32_t mask);
    /// Runs the pending entries with the run-on-clear bit whose objects exist, every cleanup, and empties the queue.
    void ClearAll();

    size_t GetQueuedCallCount() const { return m_Queue.size(); }

private:
    using Queue = std::multimap<double, DelayedCallEntry, std::less<double>,
                                stl_allocator<std::pair<const double, DelayedCallEntry>, kMemManager>>;

    /// Takes the entry out of the queue (moving the pass cursor off it first) and into `removed`.
    void MoveOut(Queue::iterator entry, Queue& removed);
    /// Runs the cleanups of removed entries, in order, and frees them.
    static void RunCleanups(Queue& removed);
    /// Keeps the node of an entry that ran for the next ScheduleCall (freed when the spares are full).
    void KeepSpareNode(Queue::node_type&& node);

    /// Nodes of entries that ran, reused by ScheduleCall: a call that schedules its own continuation each
    /// frame then allocates nothing.
    static constexpr int kSpareNodeCount = 16;

    Queue m_Queue;
    Queue::node_type m_SpareNodes[kSpareNodeCount];
    int m_SpareNodeCount = 0;
    /// The entry the running pass looks at next; the queue's end outside a pass.
    Queue::iterator m_NextEntry;
    int32_t m_PassCounter = 0;
};

/// The delayed-call manager of its manager-context slot; null when none is loaded.
DelayedCallManager* GetDelayedCallManager();
