// 1000 analytics custom events of five parameters through a running session (checked, counted against the
// hourly budget, written as JSON and queued to the cloud event handler), beside building the same ordered
// object with the system's JSON library and dumping it, and beside the queueing alone. Items are events.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/ObjectBenchRuntime.h"

// Defined empty, so these three registrations do nothing in this program.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;
using Values = tollan::Dictionary<tollan::String*, tollan::Object*>;

// Events in one iteration. The per_hour value of 2000000000 set below equals 2000000 iterations.
constexpr int kEvents = 1000;

// What the two session benchmarks share: the session and the arguments handed to every CustomEvent
// call.
struct Running
{
    QE::AnalyticsSession* session = nullptr;
    Values* parameters = nullptr;
    tollan::String* name = nullptr;
};

// Builds the runtime and the session on the first call and returns the same ones afterwards.
// Callers fetch it before their timed loop, which keeps the setup out of the figures.
Running& TheSession()
{
    // Declared before `running`, whose initializer reads its path, and static so that the folder
    // object outlives that initializer.
    static TemporaryFolder documents;
    static Running running = [] {
        StartObjectBenchRuntime();
        EngineApiTests::StartEngineApi();
        if (ScriptingDomainPtr domain = GetScriptingDomain())
            AttachScriptingThread(domain);
        CreateFileSystem();
        QuarnSetDocumentsPath(documents.Path().c_str());
        SetManagerInSlot(kCloudWebServicesManagerSlot,
                         ::Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        CreateRuntimeSceneManager()->CreateInitialScene();
        Running made;
        // NewObject and Construct are separate steps; each object here is constructed before it is
        // passed on.
        auto* info = static_cast<QE::AnalyticsPlatformInfo*>(tollan::NewObject(QE::AnalyticsPlatformInfo::ManagedClass()));
        info->Construct();
        made.session = static_cast<QE::AnalyticsSession*>(tollan::NewObject(QE::AnalyticsSession::ManagedClass()));
        made.session->Construct(info);
        auto* channel = static_cast<QE::AnalyticsCloudChannel*>(tollan::NewObject(QE::AnalyticsCloudChannel::ManagedClass()));
        channel->Construct();
        made.session->StartUp(tollan::NewString("bench-project"), channel, nullptr, nullptr);
        // No hourly limit in the way of the runs.
        made.session->get_config()->Apply(tollan::NewString("{\"analytics\":{\"events\":{\"custom_event\":{\"per_hour\":2000000000}}}}"));
        const tollan::CoreClasses& core = tollan::GetCoreClasses();
        // Box takes an address, so each value needs a variable, and its C++ type has to match the
        // class given with it, such as int32_t with core.int32.
        const int32_t level = 3;
        const double seconds = 12.5;
        const bool won = true;
        const int64_t score = 123456789;
        made.parameters = Values::New();
        // The same five names and values, in the same order, appear in the other two benchmarks.
        // Change them together, or the figures no longer compare like with like.
        made.parameters->SetItem(tollan::NewString("level"), tollan::Box(core.int32, &level));
        made.parameters->SetItem(tollan::NewString("mode"), tollan::NewString("hard"));
        made.parameters->SetItem(tollan::NewString("seconds"), tollan::Box(core.doubleClass, &seconds));
        made.parameters->SetItem(tollan::NewString("won"), tollan::Box(core.boolean, &won));
        made.parameters->SetItem(tollan::NewString("score"), tollan::Box(core.int64, &score));
        made.name = tollan::NewString("level_end");
        return made;
    }();
    return running;
}

void BM_AnalyticsCustomEvent(benchmark::State& state)
{
    Running& running = TheSession();
    int64_t refused = 0;
    // Each comparison adds 0 or 1, so `refused` ends as the number of events not accepted.
    for (auto _ : state)
        for (int i = 0; i < kEvents; ++i)
            refused += running.session->CustomEvent(running.name, running.parameters) != QE::AnalyticsCallResult::Accepted;
    // One refusal is enough to mark the run as failed, since a refused event may skip work that
    // the timing is meant to include.
    if (refused != 0)
        state.SkipWithError("an event was refused");
    state.SetItemsProcessed(state.iterations() * kEvents);
    // kIsRate divides the count by the run time and kInvert turns that over, giving seconds per
    // event: 1000 events in 0.002 s are 500000 a second, or 0.000002 s each.
    state.counters["us_per_call"] =
        benchmark::Counter(double(state.iterations() * kEvents), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The time column covers a whole iteration, so 2000 us there means 2 us an event.
BENCHMARK(BM_AnalyticsCustomEvent)->Unit(benchmark::kMicrosecond);

// The queueing alone: the same event's text handed to the session's channel, the share of the first run that
// is the event handler's.
void BM_AnalyticsQueueEventOnly(benchmark::State& state)
{
    Running& running = TheSession();
    // Made once before the loop with a fixed "ts", so neither creating the string nor writing the
    // JSON is timed.
    tollan::String* text = tollan::NewString("{\"type\":\"custom\",\"ts\":1798559301841,\"name\":\"level_end\",\"custom_params\":"
                                             "{\"level\":3,\"mode\":\"hard\",\"seconds\":12.5,\"won\":true,\"score\":123456789}}");
    for (auto _ : state)
        for (int i = 0; i < kEvents; ++i)
            running.session->get_channel()->QueueEvent(text, QE::CloudEventFlags::None);
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["us_per_call"] =
        benchmark::Counter(double(state.iterations() * kEvents), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyticsQueueEventOnly)->Unit(benchmark::kMicrosecond);

// Needs no session. Every pass builds a fresh object, so its allocations, the clock read, the dump
// and the freeing are all timed.
void BM_OrderedJsonDump(benchmark::State& state)
{
    size_t bytes = 0;
    for (auto _ : state)
        for (int i = 0; i < kEvents; ++i)
        {
            // ordered_json keeps keys in insertion order, so the output starts with "type" and
            // "ts"; the library's default type would sort them.
            nlohmann::ordered_json event;
            event["type"] = "custom";
            event["ts"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
            event["name"] = "level_end";
            // Taken after the last key of `event` is in place: ordered_json stores its members in
            // a vector, so adding another key could move them and leave this reference dangling.
            nlohmann::ordered_json& parameters = event["custom_params"];
            parameters["level"] = 3;
            parameters["mode"] = "hard";
            parameters["seconds"] = 12.5;
            parameters["won"] = true;
            parameters["score"] = int64_t(123456789);
            const std::string text = event.dump();
            bytes += text.size();
            // Makes the compiler treat the text as used, so that it cannot drop the work that
            // produced it.
            benchmark::DoNotOptimize(text.data());
        }
    state.SetItemsProcessed(state.iterations() * kEvents);
    state.counters["us_per_call"] =
        benchmark::Counter(double(state.iterations() * kEvents), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_OrderedJsonDump)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
