// Delayed calls: ordering, pass masks, the next-frame bit, repeats, cancellation during a pass, objects that
// disappear, queries and clearing at the manager's destruction.

#include <cmath>
#include <limits>

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/TimeManager.h"

using namespace ObjectTests;

namespace
{
/// What ran, in order: +tag for a call, -tag for a cleanup; the tag is the int the user data points at.
std::vector<int>& Events()
{
    // Static storage is shared by every test in the process, so SetUp has to empty it before a
    // test compares the whole sequence.
    static std::vector<int> events;
    return events;
}

int CountOf(int event)
{
    int count = 0;
    for (int e : Events())
        count += e == event ? 1 : 0;
    return count;
}

void RecordCall(Object*, void* userData)
{
    Events().push_back(*static_cast<int*>(userData));
}

// The body matches RecordCall's on purpose: queries and cancellation match on the function
// pointer, so the tests need a second function to tell entries apart.
void OtherCall(Object*, void* userData)
{
    Events().push_back(*static_cast<int*>(userData));
}

// Negating the tag keeps calls and cleanups apart in one list, which works only while no tag is
// zero.
void RecordCleanup(void* userData)
{
    Events().push_back(-*static_cast<int*>(userData));
}

// Compares the ints behind the pointers, not the addresses, so a local holding 2 matches the entry
// whose user data is &m_Tags[1].
bool TagIs(void* userData, void* argument)
{
    return *static_cast<int*>(userData) == *static_cast<int*>(argument);
}

class DelayedCallTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Events().clear();
        // A fatal failure inside the helper returns only from the helper; this wrapper also stops
        // SetUp, so the lines below do not run on null managers.
        ASSERT_NO_FATAL_FAILURE(InstallDelayedCallManagers(m_Time, m_Manager));
        m_Target = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(m_Target, nullptr);
        // Tag t is stored at index t - 1, giving 1 to 8. Zero is left out because its cleanup, -0,
        // would look like its call.
        for (int i = 0; i < int(std::size(m_Tags)); ++i)
            m_Tags[i] = i + 1;
    }

    /// Queues RecordCall for the target with tag `tag` (1-based) and RecordCleanup.
    void Schedule(int tag, int32_t mode, float delay, float interval = 0.0f)
    {
        // The entry gets a pointer into the fixture's array, not a copy of the tag, so the value
        // is read when the call or cleanup runs. The tag must lie in 1 to 8.
        m_Manager->ScheduleCall(&RecordCall, m_Target->GetInstanceID(), &m_Tags[tag - 1], &RecordCleanup, mode, delay,
                                interval);
    }

    void SetFrame(int32_t frameCount, double frameTime)
    {
        m_Time->SetFrameCount(frameCount);
        m_Time->SetFrameTime(frameTime);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Manager = nullptr;
    Object* m_Target = nullptr;
    int m_Tags[8] = {};
};

TEST_F(DelayedCallTest, DueCallsRunInTimeThenSchedulingOrderAndCleanUpAfterwards)
{
    // Tag 3 is queued first but due later than 1 and 2, so running in queueing order would fail.
    // Tags 1 and 2 share a due time and show that ties keep their scheduling order.
    Schedule(3, kDelayedCallUpdate, 0.2f);
    Schedule(1, kDelayedCallUpdate, 0.1f);
    Schedule(2, kDelayedCallUpdate, 0.1f);
    Schedule(4, kDelayedCallUpdate, 0.5f);

    SetFrame(0, 0.3);
    m_Manager->Update(kDelayedCallUpdate);
    // Each cleanup directly follows its own call instead of waiting for the end of the pass. At
    // time 0.3 the call due at 0.5 stays queued.
    EXPECT_EQ(Events(), (std::vector<int>{1, -1, 2, -2, 3, -3}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 1u);
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RecordCall));
}

TEST_F(DelayedCallTest, EachModeRunsOnlyInThePassesItsBitsSelect)
{
    struct Case
    {
        int32_t mode;
        int32_t firstPass;
    };
    // The player loop's passes, in frame order; a mode runs in the first pass sharing one of its bits.
    const int32_t passes[] = {4, 1, 2, 32, 16};
    // Mode 3 holds bits 1 and 2, and pass 1 comes first; 67 is 64 + 2 + 1 and also runs in 1; 48
    // is 32 + 16 and runs in 32. Mode 8 shares no bit with any pass, so 0 is expected.
    const Case cases[] = {{4, 4}, {1, 1}, {2, 2}, {32, 32}, {16, 16}, {3, 1}, {7, 4}, {67, 1}, {48, 32}, {8, 0}};
    for (const Case& c : cases)
    {
        Events().clear();
        Schedule(1, c.mode, 0.0f);
        int32_t ranIn = 0;
        for (int32_t mask : passes)
        {
            m_Manager->Update(mask);
            if (ranIn == 0 && CountOf(1) == 1)
                ranIn = mask;
        }
        EXPECT_EQ(ranIn, c.firstPass) << "mode " << c.mode;
        EXPECT_EQ(CountOf(1), c.firstPass != 0 ? 1 : 0) << "mode " << c.mode;
        // For mode 8 the entry is still queued, and this cancellation produces its cleanup. For
        // the other modes the cleanup already followed the call and nothing is left to cancel, so
        // the count below is 1 either way.
        m_Manager->CancelCalls(m_Target->GetInstanceID(), &RecordCall);
        EXPECT_EQ(CountOf(-1), 1) << "mode " << c.mode;
    }
}

TEST_F(DelayedCallTest, FixedStepCallsReadTheFixedClockAndOthersTheFrameClock)
{
    // The fixed clock lags the frame clock; a fixed-step call of delay 0.25 is due at fixed time 1.25.
    m_Time->SetFixedTime(1.0);
    SetFrame(0, 5.0);
    // Both calls use the same delay but start from different clocks: 1.0 + 0.25 against 5.0 +
    // 0.25. Quarters are exact in binary, so the checks at exactly the due time involve no
    // rounding.
    Schedule(1, kDelayedCallFixedStep, 0.25f);
    Schedule(2, kDelayedCallUpdate, 0.25f);

    m_Time->SetInsideFixedStep(true);
    m_Time->SetFixedTime(1.25);
    m_Manager->Update(kDelayedCallFixedStep);
    m_Time->SetInsideFixedStep(false);
    EXPECT_EQ(CountOf(1), 1);

    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(CountOf(2), 0) << "due at frame time 5.25";
    SetFrame(1, 5.25);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(CountOf(2), 1);
}

namespace
{
// The callbacks are plain function pointers and cannot capture the fixture, so a test must store
// its manager here before a pass or a clear reaches them.
DelayedCallManager* gReentrantManager = nullptr;
int gLateTag = 99;

void ScheduleAnotherCall(Object* object, void* userData)
{
    RecordCall(object, userData);
    gReentrantManager->ScheduleCall(&RecordCall, object->GetInstanceID(), &gLateTag, nullptr, kDelayedCallUpdate,
                                    0.0f, 0.0f);
}
} // namespace

TEST_F(DelayedCallTest, CallQueuedByACallbackWaitsForTheNextMatchingPass)
{
    gReentrantManager = m_Manager;
    m_Manager->ScheduleCall(&ScheduleAnotherCall, m_Target->GetInstanceID(), &m_Tags[0], nullptr, kDelayedCallUpdate,
                            0.0f, 0.0f);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(Events(), (std::vector<int>{1})) << "due, but queued during this pass";
    // A pass with a different mask does not release the late call. The next update pass does, with
    // the clock unchanged, so it is the new pass and not elapsed time that lets it run.
    m_Manager->Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(CountOf(99), 0);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(Events(), (std::vector<int>{1, 99}));
}

TEST_F(DelayedCallTest, NextFrameCallQueuedDuringUpdateRunsInTheNextFramesUpdatePass)
{
    // A coroutine yielding null during Update: mode 10, delay 0.
    SetFrame(5, 1.0);
    Schedule(1, kDelayedCallUpdate | kDelayedCallWaitForNextFrame, 0.0f);
    m_Manager->Update(kDelayedCallUpdate); // after LateUpdate of frame 5
    m_Manager->Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(CountOf(1), 0);

    SetFrame(6, 1.02);
    // The frame count has advanced and the call is due, but this pass does not share its update
    // bit, so it keeps waiting.
    m_Manager->Update(kDelayedCallFrameStart);
    EXPECT_EQ(CountOf(1), 0);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(CountOf(1), 1);
}

TEST_F(DelayedCallTest, EndOfFrameWaitResumesInTheSameFrame)
{
    SetFrame(3, 2.0);
    // A delay of -1 puts the due time at 1.0, already behind the frame time of 2.0, so only the
    // pass mask holds the call back.
    Schedule(1, kDelayedCallEndOfFrame, -1.0f);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(CountOf(1), 0);
    m_Manager->Update(kDelayedCallEndOfFrame);
    EXPECT_EQ(Events(), (std::vector<int>{1, -1}));
}

TEST_F(DelayedCallTest, OverdueRepeatingCallRunsOncePerPassUntilItCatchesUp)
{
    // InvokeRepeating(0, 0.1) at time 0, then a long frame: due at 0, 0.1, 0.2 and 0.3 by time 0.35.
    Schedule(1, kDelayedCallFixedStep | kDelayedCallUpdate, 0.0f, 0.1f);
    m_Time->SetFixedTime(0.35);
    SetFrame(1, 0.35);

    const int32_t passes[] = {kDelayedCallFixedStep, kDelayedCallUpdate, kDelayedCallUpdate, kDelayedCallFixedStep,
                              kDelayedCallUpdate};
    // Running totals, not runs per pass. The four due times 0 to 0.3 use up one pass each; the
    // next, 0.4, is past 0.35, so the fifth pass adds nothing.
    const int expectedRuns[] = {1, 2, 3, 4, 4};
    for (size_t i = 0; i < std::size(passes); ++i)
    {
        m_Time->SetInsideFixedStep(passes[i] == kDelayedCallFixedStep);
        m_Manager->Update(passes[i]);
        EXPECT_EQ(CountOf(1), expectedRuns[i]) << "pass " << i;
    }
    EXPECT_EQ(CountOf(-1), 0) << "a repeat keeps its user data";
}

TEST_F(DelayedCallTest, OverdueRepeatingCallRequeuedBehindAnotherDueCallStillRunsOnce)
{
    // The repeat lands at 0.1, after the due call at 0.05 the pass visits next.
    Schedule(1, kDelayedCallUpdate, 0.0f, 0.1f);
    Schedule(2, kDelayedCallUpdate, 0.05f);
    SetFrame(1, 0.35);
    // After its first run the repeat is due again at 0.1, still before 0.35 and now behind tag 2.
    // The pass must not run it a second time when it gets there.
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(Events(), (std::vector<int>{1, 2, -2}));
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(CountOf(1), 2);
}

TEST_F(DelayedCallTest, NextFrameRepeatWithNegativeIntervalRunsOncePerFrame)
{
    // A coroutine polling an object: mode 10, interval -1.
    SetFrame(0, 1.0);
    // With a negative interval the next due time is already past after each run, so the clock
    // never holds the call back. Only the next-frame bit keeps the second update of a frame from
    // running it again.
    Schedule(1, kDelayedCallUpdate | kDelayedCallWaitForNextFrame, 0.0f, -1.0f);
    for (int32_t frame = 1; frame <= 3; ++frame)
    {
        SetFrame(frame, 1.0 + frame * 0.02);
        m_Manager->Update(kDelayedCallUpdate);
        m_Manager->Update(kDelayedCallUpdate);
        EXPECT_EQ(CountOf(1), frame) << "frame " << frame;
    }
}

namespace
{
DelayedCallManager* gCancellingManager = nullptr;
InstanceID gCancelTarget = 0;
int gCancelTag = 2;

void CancelTagTwo(Object* object, void* userData)
{
    RecordCall(object, userData);
    gCancellingManager->CancelCalls(gCancelTarget, &RecordCall, &TagIs, &gCancelTag);
}

// Records its own tag before cancelling, which puts -1 ahead of the cleanups it triggers. Those
// entries use RecordCleanup, which cancels nothing, so the nesting ends there.
void CleanupCancellingOthers(void* userData)
{
    RecordCleanup(userData);
    gCancellingManager->CancelCalls(gCancelTarget, &RecordCall);
}
} // namespace

TEST_F(DelayedCallTest, CancellingTheEntryThePassVisitsNextKeepsThePassGoing)
{
    gCancellingManager = m_Manager;
    gCancelTarget = m_Target->GetInstanceID();
    // This entry is registered under CancelTagTwo, so the cancellation it makes for RecordCall
    // cannot match itself. Tag 2 is removed while the pass is running, and the pass must still
    // reach tag 3.
    m_Manager->ScheduleCall(&CancelTagTwo, gCancelTarget, &m_Tags[0], nullptr, kDelayedCallUpdate, 0.0f, 0.0f);
    Schedule(2, kDelayedCallUpdate, 0.0f);
    Schedule(3, kDelayedCallUpdate, 0.0f);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(Events(), (std::vector<int>{1, -2, 3, -3}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, CleanupThatCancelsTheFollowingEntriesDuringACancellation)
{
    // The first cancelled entry's cleanup cancels the rest: each cleanup still runs exactly once.
    gCancellingManager = m_Manager;
    gCancelTarget = m_Target->GetInstanceID();
    m_Manager->ScheduleCall(&OtherCall, gCancelTarget, &m_Tags[0], &CleanupCancellingOthers, kDelayedCallUpdate, 0.0f,
                            0.0f);
    Schedule(2, kDelayedCallUpdate, 0.0f);
    Schedule(3, kDelayedCallUpdate, 0.0f);
    // The outer cancellation matches all three entries, but the first one's cleanup removes the
    // other two from inside it. The outer walk must not then visit those entries or clean them up
    // again.
    m_Manager->CancelCallsOfEither(gCancelTarget, &OtherCall, &RecordCall);
    EXPECT_EQ(Events(), (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

namespace
{
int gFreedUserData = 0;

// Frees the heap int the entry owns. A second cleanup of the same entry would delete it twice, so
// the counter checks for exactly one per entry.
void FreeUserData(void* userData)
{
    ++gFreedUserData;
    delete static_cast<int*>(userData);
}
} // namespace

TEST_F(DelayedCallTest, CallOfADestroyedObjectIsSkippedAndItsCleanupRunsOnce)
{
    gFreedUserData = 0;
    Object* doomed = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    // The ID is read while the object exists; after DeleteObject the pointer must not be used, and
    // the entries refer to the object by ID alone.
    const InstanceID doomedID = doomed->GetInstanceID();
    m_Manager->ScheduleCall(&RecordCall, doomedID, new int(7), &FreeUserData, kDelayedCallUpdate, 0.5f, 0.0f);
    m_Manager->ScheduleCall(&RecordCall, doomedID, new int(8), &FreeUserData, kDelayedCallUpdate, 0.0f, 0.25f);
    Object::DeleteObject(doomed);

    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(gFreedUserData, 1) << "the repeating entry was due, the other not yet";
    SetFrame(1, 1.0);
    m_Manager->Update(kDelayedCallUpdate);
    // Another pass after both entries are gone shows that neither the repeat nor its cleanup comes
    // back.
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(gFreedUserData, 2);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, QueriesAndCancellationMatchObjectCallAndPredicate)
{
    Object* other = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    const InstanceID target = m_Target->GetInstanceID();
    Schedule(1, kDelayedCallUpdate, 1.0f);
    Schedule(2, kDelayedCallUpdate, 1.0f);
    m_Manager->ScheduleCall(&OtherCall, target, &m_Tags[2], &RecordCleanup, kDelayedCallUpdate, 1.0f, 0.0f);
    m_Manager->ScheduleCall(&RecordCall, other->GetInstanceID(), &m_Tags[3], &RecordCleanup, kDelayedCallUpdate, 1.0f,
                            0.0f);

    int two = 2, five = 5;
    EXPECT_TRUE(m_Manager->HasDelayedCall(target, &RecordCall, &TagIs, &two));
    EXPECT_FALSE(m_Manager->HasDelayedCall(target, &RecordCall, &TagIs, &five));
    EXPECT_TRUE(m_Manager->HasDelayedCall(target, &OtherCall));
    EXPECT_FALSE(m_Manager->HasDelayedCall(other->GetInstanceID(), &OtherCall));

    // The predicate narrows the match to tag 2. The next cancellation has none and takes the
    // remaining RecordCall entry of this target, leaving the OtherCall entry and the other
    // object's call.
    m_Manager->CancelCalls(target, &RecordCall, &TagIs, &two);
    EXPECT_EQ(Events(), (std::vector<int>{-2}));
    m_Manager->CancelCalls(target, &RecordCall);
    EXPECT_EQ(Events(), (std::vector<int>{-2, -1}));
    EXPECT_TRUE(m_Manager->HasDelayedCall(target, &OtherCall));
    EXPECT_TRUE(m_Manager->HasDelayedCall(other->GetInstanceID(), &RecordCall));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 2u);
}

namespace
{
int gClearTagAlive = 10;
int gClearTagGone = 20;
int gClearTagPlain = 30;

void ScheduleDuringClear(Object* object, void* userData)
{
    RecordCall(object, userData);
    // Queued while the queue is cleared: cleared in turn, its cleanup runs too.
    gReentrantManager->ScheduleCall(&RecordCall, object->GetInstanceID(), &gClearTagPlain, &RecordCleanup,
                                    kDelayedCallUpdate, 5.0f, 0.0f);
}
} // namespace

TEST_F(DelayedCallTest, DestroyingTheManagerRunsPendingDestroysOfLiveObjectsAndEveryCleanup)
{
    gReentrantManager = m_Manager;
    Object* gone = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t destroyMode = kDelayedCallRunOnClear | kDelayedCallUpdate | kDelayedCallFixedStep;
    m_Manager->ScheduleCall(&ScheduleDuringClear, m_Target->GetInstanceID(), &gClearTagAlive, &RecordCleanup,
                            destroyMode, 3.0f, 0.0f);
    m_Manager->ScheduleCall(&RecordCall, gone->GetInstanceID(), &gClearTagGone, &RecordCleanup, destroyMode, 2.0f,
                            0.0f);
    Schedule(1, kDelayedCallUpdate, 1.0f);
    Object::DeleteObject(gone);

    Object::DeleteObject(m_Manager);
    // Entries are cleared in due order: tag 1 lacks the run-on-clear bit and is only cleaned up;
    // 20 has the bit but its object is gone; 10 runs although not yet due, then is cleaned up. The
    // call it queued lacks the bit, so it gives only -30.
    EXPECT_EQ(Events(), (std::vector<int>{-1, -20, 10, -10, -30}));
    EXPECT_EQ(GetDelayedCallManager(), nullptr);
}

TEST_F(DelayedCallTest, TimesThatAreNotNumbersAreRefusedAndTheirDataReturned)
{
    // Comparisons with NaN are false, so such a due time would have no place in a queue ordered by
    // time.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Schedule(1, kDelayedCallUpdate, nan);
    // The delay is valid here, so this entry is refused for its interval alone. Both cleanups run
    // within ScheduleCall, with no pass needed.
    Schedule(2, kDelayedCallUpdate, 0.0f, nan);
    EXPECT_EQ(Events(), (std::vector<int>{-1, -2}));
    EXPECT_EQ(m_Manager->GetQueuedCallCount(), 0u);
    EXPECT_EQ(CountCaptured("not a number"), 2);
}

TEST_F(DelayedCallTest, ManagerIsFoundThroughItsSlot)
{
    EXPECT_EQ(GetDelayedCallManager(), m_Manager);
    EXPECT_EQ(GetTimeManager(), m_Time);
    EXPECT_STREQ(Object::ClassIDToClassName(98), "DelayedCallManager");
    EXPECT_EQ(Object::GetSuperClassID(98), 6);
    // The slot now holds a live manager of the wrong class, so the lookup has to check the class
    // and give null instead of returning a mistyped pointer.
    SetManagerInSlot(kDelayedCallManagerSlot, m_Time);
    EXPECT_EQ(GetDelayedCallManager(), nullptr) << "a manager of another class in the slot";
}
} // namespace
