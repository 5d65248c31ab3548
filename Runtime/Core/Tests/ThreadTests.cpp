/*
 * Checks the Thread record, its priority mapping and sleep interval, and the recursive Mutex. A
 * test fills a Thread, passes an entry function and a data pointer to Run, and reads the results
 * after WaitForExit, which joins the thread; the data lives on the test's stack, so the join has
 * to come before it goes away. WaitForExit(1) also asks a running thread to quit, WaitForExit(0)
 * just waits. The fixture hooks into logging and collects errors in a list under a mutex, since
 * they may come from other threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
std::mutex g_LogMutex;
std::vector<std::string> g_Errors;

// Keeps messages whose mode has the error bit and drops the others. The recording flag is per
// thread, so an error raised by another thread at the same moment is still recorded.
void CaptureErrors(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                   int32_t)
{
    // Recording allocates, and the allocator may itself log: ignore messages raised while recording.
    static thread_local bool s_Recording = false;
    if ((mode & kLogModeError) == 0 || s_Recording)
        return;
    // Set before the lock is taken: std::mutex is not recursive, so a message logged while this
    // thread is recording would otherwise lock it a second time.
    s_Recording = true;
    {
        std::lock_guard<std::mutex> lock(g_LogMutex);
        g_Errors.push_back(message);
    }
    s_Recording = false;
}

/// Collects the errors logged while a test runs.
class ThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Errors.clear();
        SetLogPreprocessHook(CaptureErrors);
    }
    void TearDown() override { SetLogPreprocessHook(nullptr); }

    // Returns a copy made under the lock, so a test can inspect it while other threads may still
    // log.
    static std::vector<std::string> Errors()
    {
        std::lock_guard<std::mutex> lock(g_LogMutex);
        return g_Errors;
    }
};

// Shared by a test and the thread it starts. The thread pointer has to be set before Run, because
// the entry function reads it at once.
struct PollingLoop
{
    Thread* thread = nullptr;
    std::atomic<int> iterations{0};
    std::atomic<bool> started{false};
};

void* RunUntilQuit(void* data)
{
    PollingLoop& loop = *static_cast<PollingLoop*>(data);
    // Raised before the first look at the quit flag, so the owner can wait until the entry
    // function is known to run.
    loop.started = true;
    while (!loop.thread->IsQuitSignaled())
    {
        loop.iterations.fetch_add(1);
        Thread::Sleep(0.0005);
    }
    return nullptr;
}

void WaitUntil(const std::atomic<bool>& flag)
{
    while (!flag.load())
        Thread::Sleep(0.0005);
}
} // namespace

TEST_F(ThreadTest, RecordThatNeverRanJoinsNothingAndKeepsNoQuitRequest)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetName(), nullptr);
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
    EXPECT_EQ(thread.GetPlatformThread().GetCreationPriority(), 0);

    // Asking for a quit on a record that never ran must not leave the request behind, where it
    // would look as if a thread had been told to stop.
    thread.WaitForExit(1);
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ThreadTest, OwnerStopsPollingLoopAndMayRunTheRecordAgain)
{
    Thread thread;
    thread.SetName("Worker Thread");
    // The second pass is the real check of reuse: the first leaves the quit flag set, and Run has
    // to clear it or the new loop would end at once.
    for (int run = 0; run < 2; ++run)
    {
        PollingLoop loop;
        loop.thread = &thread;
        // The third argument is the stack size, the fourth the processor that GetProcessor reports
        // below.
        ASSERT_TRUE(thread.Run(RunUntilQuit, &loop, 0, 3));
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.GetPlatformThread().GetProcessor(), 3);
        WaitUntil(loop.started);
        EXPECT_FALSE(thread.IsQuitSignaled()) << "Run clears an earlier quit request";

        // Must come before loop goes out of scope, since the thread reads it until it sees the
        // quit request.
        thread.WaitForExit(1);
        EXPECT_TRUE(thread.IsQuitSignaled());
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
        EXPECT_GT(loop.iterations.load(), 0);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ThreadTest, ThreadEndingByItselfClearsRunningAndJoinWithoutQuitRequest)
{
    struct Work
    {
        std::atomic<void*> received{nullptr};
    } work;
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            static_cast<Work*>(data)->received = data;
            return data;
        },
        &work));
    // The trampoline clears the running flag itself once the entry function returns.
    const double start = GetMonotonicSeconds();
    // The limit of 10 seconds turns a running flag that is never cleared into a failed check
    // instead of a test that hangs.
    while (thread.IsRunning() && GetMonotonicSeconds() - start < 10.0)
        Thread::Sleep(0.001);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(work.received.load(), &work);

    // The thread has ended, but the handle still has to be joined. With 0 no quit is requested, so
    // the flag stays clear.
    thread.WaitForExit(0);
    EXPECT_FALSE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.GetPlatformThread().HasHandle());
}

TEST_F(ThreadTest, NameIsAppliedAndCutToWhatTheSystemTakes)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // Linux takes 16 bytes for a thread name including the terminator, so 15 characters remain:
    // AsyncReadManager has 16 and loses its last letter, while a shorter name passes unchanged.
    const Case cases[] = {
        {"AsyncReadManager", "AsyncReadManage"},
        {"BatchDeleteObjects", "BatchDeleteObje"},
        {"Worker Thread", "Worker Thread"},
    };
    for (const Case& c : cases)
    {
        struct Seen
        {
            char name[64] = {};
        } seen;
        Thread thread;
        thread.SetName(c.name);
        ASSERT_TRUE(thread.Run(
            [](void* data) -> void* {
                Seen& seen = *static_cast<Seen*>(data);
                // The thread asks for its own name as its first step, so the name has to be in
                // place before the entry function runs.
                pthread_getname_np(pthread_self(), seen.name, sizeof(seen.name));
                return nullptr;
            },
            &seen));
        thread.WaitForExit(0);
        EXPECT_STREQ(seen.name, c.expected) << c.name;
    }
}

TEST_F(ThreadTest, EntryRunsWithItsOwnTemporaryAllocatorReleasedAfterwards)
{
    struct Seen
    {
        StackAllocator* allocator = nullptr;
        size_t regionSize = 0;
    } seen;
    // Threads get their own temporary allocators once the main thread has set the manager up.
    SetMainThreadID();
    GetMemoryManager().AttachCurrentThread(0);
    TLSAllocator<StackAllocator>* temp = GetMemoryManager().GetThreadTempAllocator();
    ASSERT_NE(temp, nullptr);
    // Other threads may be registered already, so the check after the join compares with this
    // count.
    const int registeredBefore = temp->GetRegisteredCount();
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void* {
            Seen& seen = *static_cast<Seen*>(data);
            seen.allocator = TLSAllocator<StackAllocator>::GetCurrentAllocator();
            // The region size is read inside the thread because the allocator is gone once the
            // thread has detached; afterwards the stored pointer is merely compared with null.
            if (seen.allocator != nullptr)
                seen.regionSize = seen.allocator->GetRegionSize();
            return nullptr;
        },
        &seen));
    thread.WaitForExit(0);
    ASSERT_NE(seen.allocator, nullptr);
    EXPECT_EQ(seen.regionSize, MemoryManager::kDefaultThreadStackSize);
    EXPECT_EQ(temp->GetRegisteredCount(), registeredBefore) << "the thread detached when its entry returned";
}

// Creation failure used to leave the running flag set and a handle a later join would use.
TEST_F(ThreadTest, RefusedCreationIsReportedAndLeavesTheThreadNotRunning)
{
    const size_t refusedStackSizes[] = {
        1,                        // below the system's minimum stack
        size_t(1) << 60,          // more address space than the process can map
    };
    for (size_t stackSize : refusedStackSizes)
    {
        // Cleared for each size, because exactly one error is expected per refused creation.
        g_Errors.clear();
        Thread thread;
        thread.SetName("Refused");
        std::atomic<bool> entered{false};
        EXPECT_FALSE(thread.Run(
            [](void* data) -> void* {
                static_cast<std::atomic<bool>*>(data)->store(true);
                return nullptr;
            },
            &entered, stackSize))
            << stackSize;
        EXPECT_FALSE(thread.IsRunning()) << stackSize;
        EXPECT_FALSE(thread.GetPlatformThread().HasHandle()) << stackSize;
        std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << stackSize;
        EXPECT_NE(errors[0].find("Could not create thread 'Refused'"), std::string::npos) << errors[0];

        // With no handle recorded there is nothing to join, so the call has to return without
        // touching a stale one.
        thread.WaitForExit(1);
        EXPECT_EQ(Errors().size(), 1u) << "joining a thread that never started logs nothing";
        EXPECT_FALSE(entered.load());

        // The record still works with a stack the system accepts.
        ASSERT_TRUE(thread.Run(
            [](void* data) -> void* {
                static_cast<std::atomic<bool>*>(data)->store(true);
                return nullptr;
            },
            &entered, 256 * 1024));
        thread.WaitForExit(0);
        EXPECT_TRUE(entered.load());
    }
}

// The thread calls WaitForExit on its own record. The two flags hold it back until the main thread
// has copied the handle, then tell the main thread that the failed join is over.
TEST_F(ThreadTest, JoiningItselfLogsBothErrorsAndTheJoinFails)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's join interceptor cannot take a self-join";
#endif
    struct SelfJoin
    {
        Thread thread;
        std::atomic<bool> go{false};
        std::atomic<bool> done{false};
    } self;
    self.thread.SetName("SelfJoiner");
    ASSERT_TRUE(self.thread.Run(
        [](void* data) -> void* {
            SelfJoin& self = *static_cast<SelfJoin*>(data);
            WaitUntil(self.go);
            self.thread.WaitForExit(0);
            self.done = true;
            return nullptr;
        },
        &self));
    // Copied before go is set, because the self-join clears the handle in the record, and without
    // a copy nobody could join the thread any more.
    const pthread_t handle = self.thread.GetPlatformThread().GetHandle();
    self.go = true;
    // Shows that the entry function got past its join, not that the thread has ended. The real
    // join that follows keeps self alive until it has.
    WaitUntil(self.done);
    // The failed self-join dropped the handle; join the real thread here.
    ASSERT_EQ(pthread_join(handle, nullptr), 0);

    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "***Thread 'SelfJoiner' tried to join itself!***");
    // EDEADLK is what pthread_join returns when a thread tries to join itself; it is logged as a
    // number.
    EXPECT_EQ(errors[1], "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_FALSE(self.thread.GetPlatformThread().HasHandle());
}

// Step 4 gives the maximum, 2 the creation priority, 1 the midpoint between minimum and creation
// priority, and the other steps listed the minimum. The midpoint is not clamped to the range: with
// a creation priority of 5 in [10, 20] it is 8.
TEST(ThreadPriority, EnginePrioritiesMapOntoThePolicyRange)
{
    struct Case
    {
        int32_t engine, minimum, maximum, creation, expected;
    };
    const Case cases[] = {
        {4, 1, 99, 50, 99},   // highest: the maximum
        {3, 1, 99, 50, 1},    // an unnamed step falls to the minimum
        {2, 1, 99, 50, 50},   // normal: the creation priority
        {1, 1, 99, 50, 25},   // halfway: 1 + 49 / 2
        {1, 1, 99, 1, 1},
        {1, 10, 20, 5, 8},    // truncates toward zero: 10 + (-5) / 2
        {0, 1, 99, 50, 1},
        {-3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapEnginePriority(c.engine, c.minimum, c.maximum, c.creation), c.expected)
            << c.engine << " in [" << c.minimum << ", " << c.maximum << "] from " << c.creation;
}

TEST_F(ThreadTest, PriorityIsStoredBeforeRunAndChangedOnARunningThread)
{
    Thread thread;
    // No system thread exists yet, so the value is just stored; Run has to apply it, which the
    // first check of the scheduling parameters confirms.
    thread.SetPriority(kBelowNormalPriority);
    EXPECT_EQ(thread.GetPriority(), kBelowNormalPriority);

    PollingLoop loop;
    loop.thread = &thread;
    ASSERT_TRUE(thread.Run(RunUntilQuit, &loop));
    WaitUntil(loop.started);
    int policy;
    sched_param parameters;
    ASSERT_EQ(pthread_getschedparam(thread.GetPlatformThread().GetHandle(), &policy, &parameters), 0);
    // The expected value comes from the same mapping and the range of the policy actually in
    // force, so the test does not depend on which policy the system uses.
    EXPECT_EQ(parameters.sched_priority,
              MapEnginePriority(kBelowNormalPriority, sched_get_priority_min(policy), sched_get_priority_max(policy),
                                thread.GetPlatformThread().GetCreationPriority()));

    // The first entry repeats the priority already set, which must be harmless, and the last
    // returns the thread to normal.
    for (int32_t priority : {kBelowNormalPriority, kLowestPriority, kHighestPriority, kNormalPriority})
    {
        thread.SetPriority(priority);
        EXPECT_EQ(thread.GetPriority(), priority);
        ASSERT_EQ(pthread_getschedparam(thread.GetPlatformThread().GetHandle(), &policy, &parameters), 0);
        EXPECT_EQ(parameters.sched_priority,
                  MapEnginePriority(priority, sched_get_priority_min(policy), sched_get_priority_max(policy),
                                    thread.GetPlatformThread().GetCreationPriority()));
    }
    thread.WaitForExit(1);
    EXPECT_TRUE(Errors().empty());
}

namespace
{
// Written by the thread and read after the join, so plain fields are enough. A priority of -1
// means that it could not be read.
struct SelfPrioritised
{
    Thread* thread = nullptr;
    bool hadHandle = false;
    int32_t priority = -1;
};

void* SetOwnPriority(void* data)
{
    auto& state = *static_cast<SelfPrioritised*>(data);
    state.hadHandle = state.thread->GetPlatformThread().HasHandle();
    state.thread->SetPriority(kBelowNormalPriority);
    int policy;
    sched_param parameters;
    if (pthread_getschedparam(pthread_self(), &policy, &parameters) == 0)
        state.priority = parameters.sched_priority;
    return nullptr;
}
} // namespace

TEST_F(ThreadTest, AThreadMayUseItsOwnRecordFromItsFirstInstruction)
{
    // The entry reads the handle and changes the priority through it at once: the creator must have
    // recorded both before the entry runs (the thread sanitizer reports the unordered writes otherwise).
    for (int round = 0; round < 20; ++round)
    {
        Thread thread;
        SelfPrioritised state;
        state.thread = &thread;
        // Repeated for 20 rounds because a wrong order between creator and new thread would show
        // up just now and then.
        ASSERT_TRUE(thread.Run(SetOwnPriority, &state));
        thread.WaitForExit(0);
        EXPECT_TRUE(state.hadHandle) << "round " << round;
        int policy;
        sched_param parameters;
        ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &parameters), 0);
        // The new thread inherits its scheduling from its creator, so this thread's own policy and
        // priority serve as the creation values in the mapping.
        EXPECT_EQ(state.priority, MapEnginePriority(kBelowNormalPriority, sched_get_priority_min(policy),
                                                    sched_get_priority_max(policy), parameters.sched_priority))
            << "round " << round;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST(ThreadSleep, IntervalKeepsWholeMicrosecondsAndRoundsNegativeSecondsDown)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // Fractions below a microsecond are dropped: 0.0000015 seconds becomes 1 microsecond, or 1000
    // nanoseconds. Negative values round the seconds down so that the nanoseconds stay positive:
    // -0.5 is -1 second plus 500000000. NaN gives a zero interval.
    const Case cases[] = {
        {0.0, 0, 0},
        {0.0000005, 0, 0},
        {0.0000015, 0, 1000},
        {1.25, 1, 250000000},
        {2.0, 2, 0},
        {-0.5, -1, 500000000},
        {-1.0, -1, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases)
    {
        timespec interval = GetSleepInterval(c.seconds);
        EXPECT_EQ(interval.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(interval.tv_nsec, c.nanoseconds) << c.seconds;
    }
    // Out-of-range values stay defined (bounded) instead of overflowing the conversion.
    for (double huge : {1e300, -1e300, std::numeric_limits<double>::infinity()})
    {
        timespec interval = GetSleepInterval(huge);
        EXPECT_GE(interval.tv_nsec, 0);
        EXPECT_LT(interval.tv_nsec, 1000000000);
        // The bound keeps the sign: huge positive values give positive seconds, the negative one
        // does not.
        EXPECT_EQ(interval.tv_sec > 0, huge > 0);
    }

    const double start = GetMonotonicSeconds();
    Thread::Sleep(0.02);
    // One millisecond less than requested, to allow for the difference between the sleeping clock
    // and the measuring one.
    EXPECT_GE(GetMonotonicSeconds() - start, 0.019);
}

TEST(Mutex, RecursiveLockNeedsAsManyUnlocksBeforeAnotherThreadGetsIt)
{
    Mutex mutex;
    // Tries the lock from a fresh thread, because the owner would succeed at once on a recursive
    // mutex. TryLock does not wait, so a held lock gives false instead of a hang, and a lock that
    // was taken is released by the thread that took it.
    auto tryFromOtherThread = [&mutex] {
        struct Attempt
        {
            Mutex* mutex;
            bool taken = false;
        } attempt{&mutex};
        Thread other;
        EXPECT_TRUE(other.Run(
            [](void* data) -> void* {
                Attempt& attempt = *static_cast<Attempt*>(data);
                attempt.taken = attempt.mutex->TryLock();
                if (attempt.taken)
                    attempt.mutex->Unlock();
                return nullptr;
            },
            &attempt));
        other.WaitForExit(0);
        return attempt.taken;
    };

    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()) << "the owner may take it again";
    EXPECT_FALSE(tryFromOtherThread());
    // Two levels are held, from Lock and TryLock, so the first Unlock leaves one and other threads
    // are still refused.
    mutex.Unlock();
    EXPECT_FALSE(tryFromOtherThread());
    mutex.Unlock();
    EXPECT_TRUE(tryFromOtherThread());
}

TEST(Mutex, NestedLocksOfManyThreadsStayExclusiveAndOnlyTheOwnerReleases)
{
    // Each thread takes the lock three deep and checks that nobody else is inside; a stray unlock from a
    // thread that does not hold the lock must leave the holder's lock in place.
    Mutex mutex;
    // These two counters are plain integers on purpose: the mutex alone protects them, so a gap in
    // it would show as a wrong total or an overlap.
    int inside = 0;
    int64_t total = 0;
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 4000; ++i)
            {
                // Another thread often holds the lock at this moment; if the call released it, two
                // threads could be inside together and be counted below.
                mutex.Unlock(); // not held by this thread: ignored
                AutoLock outer(mutex);
                AutoLock middle(mutex);
                {
                    AutoLock inner(mutex);
                    if (++inside != 1)
                        ++overlaps;
                }
                // The inner lock is gone here, but two levels remain, so the counters are still
                // protected. If one release opened the mutex, another thread could enter before
                // inside drops back to 0.
                ++total;
                --inside;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(total, 6 * 4000);
    // Succeeds only if the locks of the joined threads were fully released, down to the last
    // level.
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}
