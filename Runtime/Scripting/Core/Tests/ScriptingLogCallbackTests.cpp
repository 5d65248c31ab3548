// The engine's log messages handed to scripts' Application.CallLogCallback: on the logging thread, attached
// to the runtime for the call, with the main-thread flag; one call at a time; a message a callback logs is
// not handed back.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Scripting/Core/ScriptingLogCallback.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestImage.h"

namespace
{
// A recorder stands in for the script side: when a log message is handed over, Record appends a
// Received to gReceived under gMutex, and the tests read that list once their workers have joined.
// Two atomic counters track how many Record calls overlap, and gEcho makes Record log a message of
// its own from inside the callback. The fixture clears the list, the maximum and the echo flag,
// sets the recorder and installs the callback on top of the base fixture, then undoes these steps
// in reverse order.
struct Received
{
    std::string text;
    int32_t type;
    bool mainThread;
    bool attached;
};

std::mutex gMutex;
std::vector<Received> gReceived;
std::atomic<int> gInside{0};
std::atomic<int> gMostInside{0};
std::atomic<bool> gEcho{false};

void Record(const std::string& text, const std::string&, int32_t type, bool mainThread)
{
    const int inside = gInside.fetch_add(1) + 1;
    int most = gMostInside.load();
    // Raises the recorded maximum without a lock. A failed exchange reloads `most`, so the loop
    // ends as soon as another thread has stored a value at least as large as `inside`.
    while (inside > most && !gMostInside.compare_exchange_weak(most, inside))
    {
    }
    {
        // The inner scope releases gMutex before the echo is logged. The mutex is not recursive,
        // so a nested Record on this thread could not lock it again.
        std::lock_guard<std::mutex> lock(gMutex);
        gReceived.push_back({text, type, mainThread, GetCurrentScriptingThread() != nullptr});
    }
    // A script that logs from its callback: the sink keeps that message from the callbacks.
    if (gEcho.load())
        LogString("echo of " + text);
    // Counted down only after the echo, so a callback nested in this one would show as two calls
    // inside.
    gInside.fetch_sub(1);
}

class ScriptingLogCallbackTest : public ScriptingTests::ScriptingFixture
{
protected:
    void SetUp() override
    {
        ScriptingTests::ScriptingFixture::SetUp();
        SetMainThreadID();
        gReceived.clear();
        gMostInside = 0;
        gEcho = false;
        ScriptingTests::SetLogCallbackRecorder(&Record);
        InstallScriptingLogCallback();
    }
    void TearDown() override
    {
        // The callback goes first, so that no message is handed over while the recorder and the
        // base fixture are taken down.
        RemoveScriptingLogCallback();
        ScriptingTests::SetLogCallbackRecorder(nullptr);
        ScriptingTests::ScriptingFixture::TearDown();
    }
};

TEST_F(ScriptingLogCallbackTest, WorkersMessagesReachScriptsOnTheirOwnThreadsOneCallAtATime)
{
    constexpr int kWorkers = 4;
    constexpr int kMessages = 25;
    // Logged before a worker exists, which makes it entry 0 of the list.
    ErrorString("from the main thread");
    std::atomic<int> leftAttached{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([w, &leftAttached] {
            for (int i = 0; i < kMessages; ++i)
                LogString("worker " + std::to_string(w) + " message " + std::to_string(i));
            // Attachment belongs to a thread, so each worker has to ask for itself, after its last
            // message.
            if (GetCurrentScriptingThread() != nullptr)
                ++leftAttached;
        });
    for (std::thread& worker : workers)
        worker.join();

    std::lock_guard<std::mutex> lock(gMutex);
    ASSERT_EQ(gReceived.size(), size_t(1 + kWorkers * kMessages));
    EXPECT_EQ(gReceived[0].text, "from the main thread");
    EXPECT_EQ(gReceived[0].type, kLogTypeError);
    EXPECT_TRUE(gReceived[0].mainThread);
    std::vector<std::string> texts;
    for (size_t i = 1; i < gReceived.size(); ++i)
    {
        EXPECT_FALSE(gReceived[i].mainThread) << gReceived[i].text;
        EXPECT_EQ(gReceived[i].type, kLogTypeLog);
        texts.push_back(gReceived[i].text);
    }
    for (const Received& received : gReceived)
        EXPECT_TRUE(received.attached) << received.text;
    std::sort(texts.begin(), texts.end());
    // Sorting puts equal texts side by side. With 1 + 4 * 25 = 101 entries received, no duplicate
    // among the workers' 100 means that none was lost or delivered twice.
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
    EXPECT_EQ(gMostInside.load(), 1);
    // The workers were attached only for the calls.
    EXPECT_EQ(leftAttached.load(), 0);
}

TEST_F(ScriptingLogCallbackTest, AMessageACallbackLogsIsNotHandedBackAndAnAttachedThreadStaysAttached)
{
    gEcho = true;
    LogString("first");
    bool stillAttached = false;
    std::thread worker([&] {
        ScriptingThreadPtr thread = AttachScriptingThread(GetScriptingDomain());
        LogString("from an attached worker");
        // Read before the detach. The pointer is compared as well, so a detach and a fresh attach
        // during the log call could not pass for the worker's own attachment.
        stillAttached = thread != nullptr && GetCurrentScriptingThread() == thread;
        DetachScriptingThread(thread);
    });
    worker.join();
    EXPECT_TRUE(stillAttached);
    std::lock_guard<std::mutex> lock(gMutex);
    // Both messages were echoed from the callback, so handing the echoes back would give more than
    // two entries.
    ASSERT_EQ(gReceived.size(), 2u);
    EXPECT_EQ(gReceived[0].text, "first");
    EXPECT_EQ(gReceived[1].text, "from an attached worker");

    // Once removed, messages stay with the engine.
    RemoveScriptingLogCallback();
    LogString("after removal");
    EXPECT_EQ(gReceived.size(), 2u);
}
} // namespace
