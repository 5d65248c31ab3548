// Fixture of the coroutine and behaviour-binding tests: a script behaviour "runner" (class Runner of the
// coroutine test scripts) on an active game object, the delayed-call and time managers, and a driver that
// runs one frame's delayed-call passes in the player loop's order, naming each pass in the recorded steps.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Loading/AsyncOperation.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Scripting/Core/Coroutines/Coroutine.h"
#include "Runtime/Scripting/Core/Coroutines/CoroutineRecords.h"
#include "Runtime/Scripting/Core/Tests/ScriptedObjectsTestSupport.h"
#include "Runtime/Scripting/Core/Tests/Support/CoroutineScripts.h"

namespace CoroutineTests
{
using namespace CoroutineScripts;
using Quarn::GameObject;

/// An operation the test completes by hand, as the preload manager completes its loads.
class HandOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    /// What the preload manager does when the load finishes.
    void Complete()
    {
        done = true;
        InvokeCompletionCallback();
    }
    bool done = false;
};

class CoroutineFixture : public ScriptedObjectsTests::ScriptedObjectsFixture
{
protected:
    void SetUp() override
    {
        ScriptedObjectsFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(time, delayed));
        ResetCoroutineScripts();
        records = GetCoroutineRecordCount();
        go = NewGameObject("runner");
        runner = AddScript(go, GetCoroutineScriptsClasses().Runner);
    }
    void TearDown() override
    {
        // What the finalizers of the managed objects would have done.
        for (Coroutine* record : managedClaims)
            ReleaseCoroutineFromManaged(record);
        ResetCoroutineScripts();
        ScriptedObjectsFixture::TearDown();
    }

public:
    /// One frame's delayed-call passes in the player loop's order: frame start (4), each fixed step (1),
    /// after Update (2), after LateUpdate (2) and end of frame (32). Steps record "f<frame>.<pass>".
    void RunFrame(int fixedSteps = 1)
    {
        ++frame;
        time->SetFrameCount(frame);
        time->SetFrameTime(0.02 * frame);
        Pass(4, "start");
        for (int i = 0; i < fixedSteps; ++i)
        {
            fixedTime += 0.02;
            time->SetFixedTime(fixedTime);
            time->SetInsideFixedStep(true);
            Pass(1, "fixed");
            time->SetInsideFixedStep(false);
        }
        Pass(2, "update");
        Pass(2, "late");
        Pass(32, "end");
        SetPassName("call");
    }

public:
    // The cases' lambdas drive the fixture too.
    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }
    /// Pass names count frames from here on.
    void RestartFrameNames() { frameBase = frame; }
    void Pass(int32_t mask, const char* name)
    {
        SetPassName("f" + std::to_string(frame - frameBase) + "." + name);
        delayed->Update(mask);
    }

    Coroutine* Start(const std::string& label, std::vector<YieldMaker> yields, MonoBehaviour* on = nullptr)
    {
        return CreateCoroutine(on != nullptr ? *on : *runner, NewScriptedEnumerator(label, std::move(yields)), nullptr);
    }
    /// Live records beyond those that existed before the test.
    size_t LiveRecords() const { return GetCoroutineRecordCount() - records; }

    TimeManager* time = nullptr;
    DelayedCallManager* delayed = nullptr;
    GameObject* go = nullptr;
    MonoBehaviour* runner = nullptr;
    int32_t frame = 0;
    int32_t frameBase = 0;
    double fixedTime = 0.0;
    size_t records = 0;
    /// Records that a test's managed Coroutine objects still hold.
    std::vector<Coroutine*> managedClaims;
};

/// `yield return null`.
inline YieldMaker Null()
{
    return nullptr;
}
} // namespace CoroutineTests
