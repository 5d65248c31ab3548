// Application's managed members: the portable platform family, and the engine's log messages handed to the
// main-thread callback (only for messages of the main thread, and first) and to the any-thread callback.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"
#include "ScriptingAPI/Application/PlatformFamily.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
using QuarnEngine::Application;
using ApiLogType = QuarnEngine::LogType;

namespace
{
// Filled by recorders with ids other than 2. The vector has no lock, so those recorders may be
// called only from the test's own thread.
std::vector<std::string> g_Calls;
// Counts the messages handed to recorders with id 2, which run on a worker thread, so it is
// atomic.
std::atomic<int32_t> g_Counted{0};

/// A script object that records each message it is handed as "<name>:<text>|<trace>|<type>".
struct LogRecorder : tollan::Object
{
    // Chooses the behaviour: 0 records under "main", 2 only counts, and any other value records
    // under "any".
    int32_t id;
    void Record(tollan::String* text, tollan::String* trace, ApiLogType type)
    {
        // Id 2 only counts: it is called from a worker thread.
        if (id == 2)
        {
            // Relaxed order is enough for a plain count, because joining the worker makes its
            // increments visible before the final read.
            g_Counted.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        g_Calls.push_back(std::string(id == 0 ? "main" : "any") + ":" + tollan::StringToUTF8(text) + "|" +
                          tollan::StringToUTF8(trace) + "|" + std::to_string(int32_t(type)));
    }
};

// Returns a delegate bound to a new recorder with the given id. The script class is registered on
// the first call and kept in statics, so later calls create only the recorder and the delegate.
// The engine API must have been started before.
QuarnEngine::LogMessageCallback* NewCallback(int32_t id)
{
    static tollan::Class* recorderClass = nullptr;
    static tollan::Method* record = nullptr;
    if (recorderClass == nullptr)
    {
        tollan::Image* image = tollan::RegisterImage("ApplicationTestScripts.dll");
        recorderClass = tollan::ClassBuilder(image, "", "LogRecorder").Parent(tollan::GetCoreClasses().object)
                            .Field("id", &LogRecorder::id);
        tollan::Class* text = tollan::GetCoreClasses().string;
        record = tollan::MethodBuilder(recorderClass, "Record").Invoker(&LogRecorder::Record)
                     .Params({text, text, QuarnEngine::generated_QuarnEngine::QuarnEngine_LogType}).Get();
        tollan::SealImage(image);
    }
    auto* recorder = static_cast<LogRecorder*>(tollan::NewObject(recorderClass));
    recorder->id = id;
    return static_cast<QuarnEngine::LogMessageCallback*>(
        tollan::NewDelegate(QuarnEngine::LogMessageCallback::ManagedClass(), recorder, record));
}

TEST(ApplicationApiTest, PortablePlatformsAreEightElevenAndEighteenToTwentyThree)
{
    // The cases sit on both sides of each edge: 7 and 9 around 8, 17 against 18, and 23 against
    // 24.
    StartEngineApi();
    const struct
    {
        int32_t platform;
        bool portable;
    } cases[] = {{7, false}, {8, true}, {9, false}, {11, true}, {17, false}, {18, true}, {23, true}, {24, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(QuarnEngine::IsPortablePlatformValue(c.platform), c.portable) << c.platform;
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_TRUE(Application::get_isPortablePlatform());
}

TEST(ApplicationApiTest, LogMessagesReachTheMainThreadCallbackFirstAndOnlyForTheMainThread)
{
    StartEngineApi();
    auto* statics = Application::Statics();
    tollan::String* text = tollan::NewString("hello");
    tollan::String* trace = tollan::NewString("at Update");

    // Neither set: nothing happens.
    g_Calls.clear();
    Application::CallLogCallback(text, trace, ApiLogType::Warning, true);
    EXPECT_TRUE(g_Calls.empty());

    statics->mainThreadLogCallback = NewCallback(0);
    statics->anyThreadLogCallback = NewCallback(1);
    Application::CallLogCallback(text, trace, ApiLogType::Warning, true);
    Application::CallLogCallback(text, trace, ApiLogType::Error, false);
    // The warning was sent as a main-thread message, so both callbacks got it, the main one first.
    // The error was not, so it reached only the any-thread callback. The last number in each entry
    // is the log type, 2 for Warning and 0 for Error.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"main:hello|at Update|2", "any:hello|at Update|2", "any:hello|at Update|0"}));

    // Only the main-thread one set: a worker's message reaches nobody.
    g_Calls.clear();
    statics->anyThreadLogCallback = nullptr;
    Application::CallLogCallback(text, trace, ApiLogType::Log, false);
    Application::CallLogCallback(text, trace, ApiLogType::Log, true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"main:hello|at Update|3"}));
    // The statics outlive this test, so both callbacks are cleared before it ends.
    statics->mainThreadLogCallback = nullptr;
}
TEST(ApplicationApiTest, AWorkerLogsWhileTheMainThreadReplacesTheCallback)
{
    StartEngineApi();
    auto* statics = Application::Statics();
    // Both are made before the worker starts, since making them fills unguarded statics. Id 2
    // keeps the worker away from the shared vector.
    QuarnEngine::LogMessageCallback* callbacks[] = {NewCallback(2), NewCallback(2)};
    tollan::String* text = tollan::NewString("from a worker");
    g_Counted = 0;
    std::atomic<bool> done{false};
    constexpr int kMessages = 2000;
    std::thread worker([&] {
        // The worker has to be attached to the domain before it runs managed code, and it detaches
        // before it ends.
        tollan::Thread* thread = tollan::AttachThread(tollan::GetCurrentDomain());
        for (int i = 0; i < kMessages; ++i)
            Application::CallLogCallback(text, text, ApiLogType::Log, false);
        tollan::DetachThread(thread);
        // Set last, so the main thread keeps replacing the callback for as long as the worker is
        // sending.
        done = true;
    });
    for (int i = 0; !done; ++i)
    {
        // Cycles through first callback, second callback, none. The remainder 2 is caught before
        // the lookup, so the two-element array is read only at 0 and 1.
        tollan::Ref<QuarnEngine::LogMessageCallback> next = i % 3 == 2 ? nullptr : callbacks[i % 3];
        // The reference is swapped in one atomic step, so a reader loading it atomically finds the
        // old callback, the new one or null, but no mixture.
        __atomic_store(&statics->anyThreadLogCallback, &next, __ATOMIC_RELEASE);
    }
    worker.join();
    tollan::Ref<QuarnEngine::LogMessageCallback> none;
    __atomic_store(&statics->anyThreadLogCallback, &none, __ATOMIC_RELEASE);
    // Only an upper limit can be checked: messages sent while no callback was set are not counted,
    // and how many those are depends on thread timing. What matters most is that the run gets
    // here.
    EXPECT_LE(g_Counted.load(), kMessages);
}
} // namespace
