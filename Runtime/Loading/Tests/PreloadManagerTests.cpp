// The preload manager: the loading thread's order of work, completion in performed order within the per-frame
// budget, scene activation held back, forced draining, completion callbacks, the rendezvous of operations
// that hold the loading thread, and stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Preload/PreloadManagerOperation.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"

using namespace LoadingTests;

namespace
{
/// Events of the operations, from both threads.
class OperationLog
{
public:
    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Events.push_back(event);
    }
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Events;
    }
    /// The events that begin with `prefix`, in order, without it.
    std::vector<std::string> With(const std::string& prefix)
    {
        std::vector<std::string> result;
        for (const std::string& event : Events())
            if (event.rfind(prefix, 0) == 0)
                result.push_back(event.substr(prefix.size()));
        return result;
    }
    bool Has(const std::string& event)
    {
        for (const std::string& recorded : Events())
            if (recorded == event)
                return true;
        return false;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Events;
};

/// A gate the loading thread waits at inside Perform until the main thread opens it.
class Gate
{
public:
    explicit Gate(bool open) : m_Open(open) {}
    void Set(bool open)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Open = open;
        }
        m_Changed.notify_all();
    }
    /// Gives up after a minute, so that a failed test cannot leave the loading thread blocked at stop.
    void WaitUntilOpen()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open;
};

class ProbeOperation : public PreloadManagerOperation
{
public:
    ProbeOperation(const char* name, OperationLog& log, int32_t priority = 0) : m_Name(name), m_Log(log)
    {
        SetPriority(priority);
    }
    ~ProbeOperation() override { m_Log.Add("destroy " + m_Name); }

    void Perform() override
    {
        m_Log.Add("perform " + m_Name);
        open.WaitUntilOpen();
    }
    bool CanIntegrate(int32_t budgetMs) override
    {
        lastBudget.store(budgetMs);
        return canIntegrate.load();
    }
    void CompleteOnMainThread() override { m_Log.Add("complete " + m_Name); }
    bool ForcesSynchronousCompletion() const override { return forces; }
    bool LoadingThreadMayContinue() const override { return mayContinue; }
    bool GetAllowSceneActivation() const override { return allowActivation.load(); }
    void SetAllowSceneActivation(bool allow) override { allowActivation.store(allow); }

    Gate open{true};
    std::atomic<bool> canIntegrate{true};
    std::atomic<bool> allowActivation{true};
    std::atomic<int32_t> lastBudget{-1};
    bool forces = false;
    bool mayContinue = true;

private:
    std::string m_Name;
    OperationLog& m_Log;
};

std::atomic<int> gWakeCalls{0};
void CountWake()
{
    gWakeCalls.fetch_add(1);
}

class PreloadManagerTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        m_Manager = GetPreloadManager();
    }

    /// Per-frame steps, a millisecond apart, until `done`; false when it has not happened within a minute.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            m_Manager->UpdateWithBudget();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    OperationLog log;
    PreloadManager* m_Manager = nullptr;
};

TEST_F(PreloadManagerTest, LoadingThreadTakesTheHighestPriorityFirstThenQueueOrder)
{
    GetEngineEventCallbacks().loadingThreadWake.Register(&CountWake);
    ProbeOperation* blocker = new ProbeOperation("blocker", log);
    blocker->open.Set(false);
    m_Manager->QueueOperation(blocker);
    ASSERT_TRUE(StepUntil([&] { return log.Has("perform blocker"); }));
    // Queued while the loading thread is busy.
    std::vector<ProbeOperation*> waiting = {new ProbeOperation("a", log, 0), new ProbeOperation("b", log, 5),
                                            new ProbeOperation("c", log, 5), new ProbeOperation("d", log, 0)};
    for (ProbeOperation* operation : waiting)
        m_Manager->QueueOperation(operation);
    blocker->open.Set(true);
    m_Manager->CompleteAllOperations();
    EXPECT_EQ(log.With("perform "), (std::vector<std::string>{"blocker", "b", "c", "a", "d"}));
    EXPECT_EQ(log.With("complete "), (std::vector<std::string>{"blocker", "b", "c", "a", "d"}));
    EXPECT_FALSE(m_Manager->HasPendingOperations());
    EXPECT_GE(gWakeCalls.load(), 5);
    GetEngineEventCallbacks().loadingThreadWake.Unregister(&CountWake);
    // The queue gave its references back: the creators' go last.
    EXPECT_TRUE(blocker->IsDone());
    EXPECT_EQ(blocker->GetReferenceCount(), 1);
    blocker->Release();
    for (ProbeOperation* operation : waiting)
        operation->Release();
    EXPECT_EQ(log.With("destroy ").size(), 5u);
}

TEST_F(PreloadManagerTest, FrameBudgetFollowsTheLoadingThreadPriority)
{
    struct Case
    {
        int32_t priority;
        int32_t budget;
    };
    const Case cases[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PreloadManager::GetBudgetForPriority(c.priority), c.budget) << c.priority;

    // The manager starts at priority 1: 4 ms frames.
    EXPECT_EQ(m_Manager->GetThread().GetPriority(), 1);
    ProbeOperation* operation = new ProbeOperation("held", log);
    operation->canIntegrate.store(false);
    m_Manager->QueueOperation(operation);
    ASSERT_TRUE(StepUntil([&] { return operation->GetState() == PreloadManagerOperation::kPerformed; }));
    for (const Case& c : cases)
    {
        m_Manager->GetThread().SetPriority(c.priority);
        operation->lastBudget.store(-1);
        m_Manager->UpdateWithBudget();
        EXPECT_EQ(operation->lastBudget.load(), c.budget) << c.priority;
    }
    m_Manager->GetThread().SetPriority(1);
    EXPECT_FALSE(operation->IsDone());
    operation->canIntegrate.store(true);
    m_Manager->UpdateWithBudget();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(PreloadManagerTest, RefusedActivationWaitsUntilAllowedOrDrained)
{
    ProbeOperation* first = new ProbeOperation("first", log);
    ProbeOperation* second = new ProbeOperation("second", log);
    first->allowActivation.store(false);
    second->allowActivation.store(false);
    m_Manager->QueueOperation(first);
    m_Manager->QueueOperation(second);
    ASSERT_TRUE(StepUntil([&] { return second->GetState() == PreloadManagerOperation::kPerformed; }));
    for (int i = 0; i < 20; ++i)
        m_Manager->UpdateWithBudget();
    // Completion is strictly in performed order: the second waits behind the first.
    EXPECT_EQ(first->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(first->IsDone());
    EXPECT_TRUE(log.With("complete ").empty());

    first->SetAllowSceneActivation(true);
    m_Manager->UpdateWithBudget();
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    // Draining completes what activation still refuses.
    m_Manager->CompleteAllOperations();
    EXPECT_TRUE(second->IsDone());
    EXPECT_GE(m_Manager->GetDrainStepCount(), 1u);
    first->Release();
    second->Release();
}

TEST_F(PreloadManagerTest, ForcedCompletionDrainsEveryQueuedOperationAtTheNextFrame)
{
    ProbeOperation* forcing = new ProbeOperation("forcing", log);
    forcing->forces = true;
    ProbeOperation* later = new ProbeOperation("later", log);
    later->allowActivation.store(false);
    m_Manager->QueueOperation(forcing);
    m_Manager->QueueOperation(later);
    m_Manager->UpdateWithBudget();
    EXPECT_TRUE(forcing->IsDone());
    EXPECT_TRUE(later->IsDone());
    EXPECT_FALSE(m_Manager->HasPendingOperations());
    forcing->Release();
    later->Release();
}

struct CallbackCounts
{
    int completions = 0;
    int cleanups = 0;
    Object* owner = nullptr;
};

TEST_F(PreloadManagerTest, CompletionCallbackNeedsItsOwnerAndTheCleanUpRunsOnce)
{
    Object* alive = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* doomed = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    CallbackCounts aliveCounts;
    CallbackCounts doomedCounts;
    auto complete = [](Object* owner, void* data) {
        auto* counts = static_cast<CallbackCounts*>(data);
        ++counts->completions;
        counts->owner = owner;
    };
    auto cleanup = [](void* data) { ++static_cast<CallbackCounts*>(data)->cleanups; };
    ProbeOperation* first = new ProbeOperation("first", log);
    ProbeOperation* second = new ProbeOperation("second", log);
    first->SetCompletionCallback(complete, alive, &aliveCounts, cleanup);
    second->SetCompletionCallback(complete, doomed, &doomedCounts, cleanup);
    Object::DeleteObject(doomed);
    m_Manager->QueueOperation(first);
    m_Manager->QueueOperation(second);
    m_Manager->CompleteAllOperations();
    EXPECT_EQ(aliveCounts.completions, 1);
    EXPECT_EQ(aliveCounts.owner, alive);
    EXPECT_EQ(aliveCounts.cleanups, 1);
    EXPECT_EQ(doomedCounts.completions, 0);
    EXPECT_EQ(doomedCounts.cleanups, 1);
    EXPECT_FALSE(first->HasCompletionCallback());
    first->Release();
    second->Release();
}

TEST_F(PreloadManagerTest, StopDiscardsWhatWasNeverPerformedAndCompletesWhatWas)
{
    // Performed, its activation refused: stop completes it anyway.
    ProbeOperation* performed = new ProbeOperation("performed", log);
    performed->allowActivation.store(false);
    m_Manager->QueueOperation(performed);
    ASSERT_TRUE(StepUntil([&] { return performed->GetState() == PreloadManagerOperation::kPerformed; }));
    m_Manager->Stop();
    EXPECT_TRUE(performed->IsDone());
    performed->Release();

    // Queued after the stop and never started: discarded.
    CallbackCounts counts;
    Object* owner = Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    ProbeOperation* queued = new ProbeOperation("queued", log);
    queued->SetCompletionCallback([](Object*, void* data) { ++static_cast<CallbackCounts*>(data)->completions; },
                                  owner, &counts,
                                  [](void* data) { ++static_cast<CallbackCounts*>(data)->cleanups; });
    m_Manager->QueueOperation(queued);
    EXPECT_EQ(queued->GetReferenceCount(), 2);
    m_Manager->Stop();
    EXPECT_EQ(counts.completions, 0);
    EXPECT_EQ(counts.cleanups, 1);
    EXPECT_FALSE(queued->IsDone());
    EXPECT_FALSE(log.Has("perform queued"));
    EXPECT_EQ(queued->GetReferenceCount(), 1);
    queued->Release();
    EXPECT_TRUE(log.Has("destroy queued"));
    EXPECT_FALSE(m_Manager->HasPendingOperations());
}

TEST_F(PreloadManagerTest, AnOperationThatHoldsTheLoadingThreadKeepsLaterOnesWaiting)
{
    ProbeOperation* holding = new ProbeOperation("holding", log);
    holding->mayContinue = false;
    holding->canIntegrate.store(false);
    ProbeOperation* later = new ProbeOperation("later", log);
    m_Manager->QueueOperation(holding);
    m_Manager->QueueOperation(later);
    ASSERT_TRUE(StepUntil([&] { return holding->GetState() == PreloadManagerOperation::kPerformed; }));
    // Frames in which a loading thread that did not wait would take the later operation; one that waits never
    // does, so these frames can only expose the fault, never fail a sound manager.
    for (int i = 0; i < 30; ++i)
    {
        m_Manager->UpdateWithBudget();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(log.Has("perform later"));
    holding->canIntegrate.store(true);
    ASSERT_TRUE(StepUntil([&] { return later->IsDone(); }));
    EXPECT_EQ(log.With("perform "), (std::vector<std::string>{"holding", "later"}));
    EXPECT_EQ(log.With("complete "), (std::vector<std::string>{"holding", "later"}));
    holding->Release();
    later->Release();
}

struct ServiceCalls
{
    int uploads = 0;
    int32_t timeSlice = 0;
    int32_t bufferSize = 0;
    int proceduralUpdates = 0;
    bool forced = false;
};
ServiceCalls gCalls;

TEST_F(PreloadManagerTest, StepsWithNothingQueuedStillRunUploadsAndProceduralWork)
{
    gCalls = ServiceCalls();
    Services().getAsyncUploadSettings = [](int32_t& slice, int32_t& size) {
        slice = 7;
        size = 9;
    };
    Services().processAsyncUploads = [](int32_t slice, int32_t size) {
        ++gCalls.uploads;
        gCalls.timeSlice = slice;
        gCalls.bufferSize = size;
    };
    Services().hasPendingProceduralWork = [] { return true; };
    Services().updateProceduralMaterials = [](bool forced) {
        ++gCalls.proceduralUpdates;
        gCalls.forced = forced;
    };
    m_Manager->UpdateWithBudget();
    EXPECT_EQ(gCalls.uploads, 1);
    EXPECT_EQ(gCalls.timeSlice, 7);
    EXPECT_EQ(gCalls.bufferSize, 9);
    EXPECT_EQ(gCalls.proceduralUpdates, 1);
    EXPECT_FALSE(gCalls.forced);
    // A forced step (stop) runs both as well, the procedural update forced.
    m_Manager->IntegrateNextOperation(kPreloadIntegrateForced, 5);
    EXPECT_EQ(gCalls.uploads, 2);
    EXPECT_EQ(gCalls.proceduralUpdates, 2);
    EXPECT_TRUE(gCalls.forced);
    // Without the services nothing is called and nothing fails.
    Services() = LoadingServices{};
    m_Manager->UpdateWithBudget();
    EXPECT_EQ(gCalls.uploads, 2);
}
} // namespace
