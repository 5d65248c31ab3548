// Coroutines on script behaviours, driven by the delayed-call passes in the player loop's order: what each
// yield waits for, nested and awaited coroutines, asynchronous operations, the stops, the failures and the
// release of the records.
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/Tests/CoroutineTestFixture.h"

namespace CoroutineTests
{
using Steps_t = std::vector<std::string>;

TEST_F(CoroutineFixture, EachYieldResumesInThePassItWaitsFor)
{
    const struct
    {
        const char* name;
        std::function<YieldMaker(CoroutineFixture&)> yield;
        Steps_t steps;
    } cases[] = {
        {"null: the next frame, after Update", [](CoroutineFixture&) { return Null(); }, {"a1 call", "a2 f1.update"}},
        {"WaitForSeconds(0) still waits a frame", [](CoroutineFixture&) { return [] { return NewWaitForSeconds(0.0f); }; },
         {"a1 call", "a2 f1.update"}},
        {"WaitForSeconds(0.05): the first frame at or after 0.05 s",
         [](CoroutineFixture&) { return [] { return NewWaitForSeconds(0.05f); }; }, {"a1 call", "a2 f3.update"}},
        {"WaitForFixedUpdate: the next fixed step", [](CoroutineFixture&) { return [] { return NewWaitForFixedUpdate(); }; },
         {"a1 call", "a2 f1.fixed"}},
        {"WaitForEndOfFrame: the end of this frame",
         [](CoroutineFixture&) { return [] { return NewWaitForEndOfFrame(); }; }, {"a1 call", "a2 f1.end"}},
        {"any other value: the next frame", [](CoroutineFixture&) { return [] { return CreateScriptingString("x"); }; },
         {"a1 call", "a2 f1.update"}},
        {"a nested enumerator that ends at once: the next frame, not at once",
         [](CoroutineFixture&) { return [] { return NewScriptedEnumerator("n", {}); }; }, {"a1 call", "n1 call", "a2 f1.update"}},
        {"a nested enumerator that waits: when it ends, in the same pass",
         [](CoroutineFixture&) { return [] { return NewScriptedEnumerator("n", {Null(), Null()}); }; },
         {"a1 call", "n1 call", "n2 f1.update", "n3 f2.update", "a2 f2.update"}},
        {"a Coroutine that is done: within the call",
         [](CoroutineFixture& f) {
             // Its managed object keeps the finished record for the yield to read.
             Coroutine* record = f.Start("d", {Null()});
             ScriptingObjectPtr done = CreateManagedCoroutine(record);
             f.managedClaims.push_back(record);
             f.RunFrame();
             const ScriptingGCHandle handle = NewScriptingGCHandle(done);
             return YieldMaker([handle] { return GetScriptingGCHandleTarget(handle); });
         },
         {"d1 call", "d2 f1.update", "a1 call", "a2 call"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Steps().clear();
        RestartFrameNames();
        const size_t before = LiveRecords();
        YieldMaker yield = c.yield(*this);
        Start("a", {yield});
        RunFrames(4);
        EXPECT_EQ(Steps(), c.steps);
        EXPECT_TRUE(runner->GetCoroutineList().IsEmpty());
        // Only the managed object's claim on the done coroutine's record remains.
        EXPECT_LE(LiveRecords(), before + 1);
    }
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine continue failure"), 0);
}

TEST_F(CoroutineFixture, YieldingADoneCoroutineOverAndOverResumesWithoutGrowingTheStack)
{
    // Each yield resumes within the call; as calls nested in one another they would overflow the stack.
    Coroutine* record = Start("d", {Null()});
    ScriptingObjectPtr done = CreateManagedCoroutine(record);
    managedClaims.push_back(record);
    RunFrame();
    const ScriptingGCHandle handle = NewScriptingGCHandle(done);
    constexpr size_t kYields = 200000;
    std::vector<YieldMaker> yields(kYields, YieldMaker([handle] { return GetScriptingGCHandleTarget(handle); }));
    Steps().clear();
    EXPECT_EQ(Start("a", std::move(yields)), nullptr);
    ASSERT_EQ(Steps().size(), kYields + 1);
    EXPECT_EQ(Steps().back(), "a" + std::to_string(kYields + 1) + " call");
    EXPECT_TRUE(runner->GetCoroutineList().IsEmpty());
    FreeScriptingGCHandle(handle);
}

TEST_F(CoroutineFixture, TheFirstStepRunsAtOnceAndAnEnumeratorThatEndsThereGivesNoRecord)
{
    EXPECT_EQ(Start("a", {}), nullptr);
    EXPECT_EQ(Steps(), Steps_t{"a1 call"});
    EXPECT_EQ(LiveRecords(), 0u);
    EXPECT_EQ(StartCoroutineFromEnumerator(*runner, NewScriptedEnumerator("b", {})), nullptr);

    Coroutine* running = Start("c", {Null()});
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(runner->GetCoroutineList().first, running);
    EXPECT_EQ(LiveRecords(), 1u);
    RunFrame();
    EXPECT_EQ(LiveRecords(), 0u);
}

TEST_F(CoroutineFixture, AWaitedCoroutineTakesOneWaiterAndAnOperationOneYield)
{
    // The second coroutine yielding the same running coroutine is refused and ends.
    ScriptingObjectPtr awaited = CreateManagedCoroutine(Start("t", {Null(), Null()}));
    const ScriptingGCHandle handle = NewScriptingGCHandle(awaited);
    auto yieldAwaited = [handle] { return GetScriptingGCHandleTarget(handle); };
    Start("w", {yieldAwaited});
    Start("x", {yieldAwaited});
    EXPECT_EQ(ScriptingTests::CountLogged("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                          "coroutine can wait for another coroutine!",
                                          kLogModeLog),
              1);
    RunFrames(3);
    EXPECT_EQ(Steps(), (Steps_t{"t1 call", "w1 call", "x1 call", "t2 f1.update", "t3 f2.update", "w2 f2.update"}));
    FreeScriptingGCHandle(handle);
    ReleaseCoroutineFromManaged(GetCoroutineFromManaged(awaited));
    EXPECT_EQ(LiveRecords(), 0u);

    // A load yielded as an operation resumes at its completion; a second yield of it is an error and
    // resumes next frame; a done operation resumes next frame too.
    Steps().clear();
    RestartFrameNames();
    HandOperation operation;
    HandOperation finished;
    finished.done = true;
    auto yieldOperation = [&operation] { return NewAsyncOperationHandle(&operation); };
    Start("o", {yieldOperation});
    Start("p", {yieldOperation});
    Start("q", {[&finished] { return NewAsyncOperationHandle(&finished); }});
    EXPECT_EQ(ScriptingTests::CountLogged("This asynchronous operation is already being yielded from another coroutine. "
                                          "An asynchronous operation can only be yielded once.",
                                          kLogModeError),
              1);
    EXPECT_EQ(operation.GetReferenceCount(), 2);
    RunFrames(2);
    SetPassName("completion");
    operation.Complete();
    EXPECT_EQ(Steps(), (Steps_t{"o1 call", "p1 call", "q1 call", "p2 f1.update", "q2 f1.update", "o2 completion"}));
    EXPECT_EQ(operation.GetReferenceCount(), 1);
    EXPECT_EQ(LiveRecords(), 0u);
}

TEST_F(CoroutineFixture, StopsEndOnlyWhatTheyName)
{
    MonoBehaviour* other = AddScript(NewGameObject("other"), GetCoroutineScriptsClasses().Runner);
    const struct
    {
        const char* name;
        std::function<void(CoroutineFixture&, ScriptingObjectPtr enumerator, Coroutine* record)> stop;
        /// Which of the three (walk 1, walk 2, the enumerator-started "e") still step.
        Steps_t steps;
    } cases[] = {
        {"by name: the oldest of that name only",
         [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine*) { StopCoroutineByName(*f.runner, "Walk"); },
         {"walk2 f1.update", "e2 f1.update"}},
        {"by a name that differs in case or that no coroutine has: nothing",
         [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine*) {
             StopCoroutineByName(*f.runner, "walk");
             StopCoroutineByName(*f.runner, nullptr);
         },
         {"walk2 f1.update", "walk2 f1.update", "e2 f1.update"}},
        {"by enumerator", [](CoroutineFixture& f, ScriptingObjectPtr e, Coroutine*) { StopCoroutineByEnumerator(*f.runner, e); },
         {"walk2 f1.update", "walk2 f1.update"}},
        {"by a null enumerator: nothing",
         [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine*) { StopCoroutineByEnumerator(*f.runner, nullptr); },
         {"walk2 f1.update", "walk2 f1.update", "e2 f1.update"}},
        {"by object", [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine* r) { StopCoroutineByObject(*f.runner, r); },
         {"walk2 f1.update", "walk2 f1.update"}},
        {"all", [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine*) { StopAllCoroutines(*f.runner); }, {}},
        {"deactivating the game object, then activating it again",
         [](CoroutineFixture& f, ScriptingObjectPtr, Coroutine*) {
             f.go->SetActive(false);
             f.go->SetActive(true);
         },
         {}},
    };
    SetWalkYields({Null()});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(StartCoroutineByName(*runner, "Walk", nullptr), nullptr);
        ASSERT_NE(StartCoroutineByName(*runner, "Walk", nullptr), nullptr);
        ScriptingObjectPtr enumerator = NewScriptedEnumerator("e", {Null()});
        Coroutine* record = CreateCoroutine(*runner, enumerator, nullptr);
        // A coroutine of another behaviour never stops with these.
        Start("z", {Null()}, other);
        Steps().clear();
        RestartFrameNames();
        c.stop(*this, enumerator, record);
        RunFrames(2);
        std::vector<std::string> seen = Steps();
        std::erase(seen, "z2 f1.update");
        EXPECT_EQ(seen, c.steps);
        EXPECT_TRUE(runner->GetCoroutineList().IsEmpty());
        EXPECT_EQ(LiveRecords(), 0u);
    }
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine continue failure"), 0);
}

TEST_F(CoroutineFixture, AStopFromInsideAStepAndADestroyedBehaviourEndQuietly)
{
    // Stopped by its own step: the step's yield schedules nothing more.
    Start("s", {[this] {
              StopAllCoroutines(*runner);
              return ScriptingObjectPtr(nullptr);
          },
          Null()});
    // Waiting on another coroutine when both stop.
    Start("w", {[] { return NewScriptedEnumerator("n", {Null(), Null()}); }});
    StopAllCoroutines(*runner);
    RunFrames(3);
    EXPECT_EQ(Steps(), (Steps_t{"s1 call", "w1 call", "n1 call"}));
    EXPECT_EQ(LiveRecords(), 0u);

    // The behaviour is destroyed while a continuation is queued: the coroutine never steps again.
    Steps().clear();
    Start("d", {Null(), Null()});
    DestroyObjectWithChecks(runner, false);
    RunFrames(2);
    EXPECT_EQ(Steps(), Steps_t{"d1 call"});
    EXPECT_EQ(LiveRecords(), 0u);
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine continue failure"), 0);
}

TEST_F(CoroutineFixture, RefusedStartsAndFailingStepsAreLogged)
{
    // Not an enumerator: no MoveNext.
    EXPECT_EQ(CreateCoroutine(*runner, CreateScriptingString("text"), nullptr), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine couldn't be started!", kLogModeLog), 1);
    EXPECT_EQ(StartCoroutineByName(*runner, "Missing", nullptr), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine 'Missing' couldn't be started!", kLogModeError), 1);

    go->SetActive(false);
    EXPECT_EQ(StartCoroutineByName(*runner, "Walk", nullptr), nullptr);
    EXPECT_EQ(StartCoroutineFromEnumerator(*runner, NewScriptedEnumerator("e", {Null()})), nullptr);
    EXPECT_EQ(ScriptingTests::CountLogged(
                  "Coroutine 'Walk' couldn't be started because the the game object 'runner' is inactive!", kLogModeError),
              1);
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine couldn't be started because the the game object 'runner' is inactive!",
                                          kLogModeError),
              1);
    go->SetActive(true);

    // A step that raises ends the coroutine; the invocation logs the exception.
    Start("r", {Null(), [] () -> ScriptingObjectPtr { RaiseInvalidOperationException("step failed"); }, Null()});
    RunFrames(3);
    EXPECT_EQ(Steps(), (Steps_t{"r1 call", "r2 f1.update"}));
    EXPECT_EQ(ScriptingTests::CountLogged("step failed"), 1);
    EXPECT_EQ(LiveRecords(), 0u);

    // A continuation run for a behaviour that is no longer the coroutine's.
    Coroutine* running = Start("c", {Null()});
    ContinueCoroutine(go, running);
    EXPECT_EQ(ScriptingTests::CountLogged("Coroutine continue failure", kLogModeError), 1);
    RunFrame();
}

TEST_F(CoroutineFixture, ARecordIsFreedOnceWhicheverReleaseComesLast)
{
    // The managed object lets go first: the last continuation frees the record.
    ScriptingObjectPtr early = StartCoroutineByNameManaged(*runner, "Count", nullptr);
    EXPECT_EQ(early, nullptr) << "Count takes an argument";
    const int32_t two = 2;
    ScriptingObjectPtr boxed = BoxScriptingValue(tollan::GetCoreClasses().int32, &two);
    early = StartCoroutineByNameManaged(*runner, "Count", boxed);
    ASSERT_NE(early, nullptr);
    ReleaseCoroutineFromManaged(GetCoroutineFromManaged(early));
    EXPECT_EQ(LiveRecords(), 1u);
    RunFrames(3);
    EXPECT_EQ(LiveRecords(), 0u);

    // The coroutine finishes first: the record waits, done, for the managed release.
    ScriptingObjectPtr late = StartCoroutineByNameManaged(*runner, "Count", boxed);
    Coroutine* record = GetCoroutineFromManaged(late);
    RunFrames(3);
    EXPECT_TRUE(record->done);
    EXPECT_FALSE(record->IsInList());
    EXPECT_EQ(LiveRecords(), 1u);
    ReleaseCoroutineFromManaged(record);
    EXPECT_EQ(LiveRecords(), 0u);
    EXPECT_EQ(Steps(), (Steps_t{"count1 call", "count2 f1.update", "count3 f2.update", "count1 call", "count2 f4.update",
                                "count3 f5.update"}));
}

TEST_F(CoroutineFixture, ReleasingAFinishedRecordStillListedUnlinksItFirst)
{
    // A finished record (no references) that is still in its behaviour's list, as a fault elsewhere could
    // leave it: the release must not leave the list pointing at freed memory.
    Coroutine* record = NewCoroutineRecord();
    record->refCount = 0;
    record->referencedByManaged = 1;
    record->behaviour = runner;
    runner->GetCoroutineList().Append(*record);
    ReleaseCoroutineFromManaged(record);
    EXPECT_EQ(ScriptingTests::CountLogged("coroutine->IsInList()", kLogModeError), 1);
    EXPECT_TRUE(runner->GetCoroutineList().IsEmpty());
    EXPECT_EQ(runner->GetCoroutineList().last, nullptr);
    EXPECT_EQ(LiveRecords(), 0u);
    // New coroutines link into the list as usual.
    ASSERT_NE(Start("a", {Null()}), nullptr);
    RunFrame();
    EXPECT_EQ(LiveRecords(), 0u);
}
} // namespace CoroutineTests
