// 10,000 analytics events through a cloud event handler into archived blocks of 300 (queued on the main
// thread, appended and stored on the service's worker, the last block closed by the stop), beside a hand loop
// writing the same block folders, event lines and session headers with plain file calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <sys/stat.h>

#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Services/Cloud/CloudEventHandler.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"
#include "Runtime/Services/Cloud/DataBlock.h"

namespace
{
using namespace QuarnEngine::CloudWebService;

// Both benchmarks write each iteration into a new numbered folder under a TemporaryFolder, so no
// pass meets the files of an earlier one. With 300 events a block, 10,000 events make 33 full
// blocks and a last one of 100. The handler's route depends on its order of calls, with the
// scheduler started before the handler uses it and stopped after the handler is shut down. Both
// report events as items, so their rates compare directly.
constexpr int kEvents = 10000;
constexpr int kPerBlock = 300;
const char kSession[] = "{\"sessionid\":1234567890,\"platform\":\"bench\"}";

std::string EventText(int n)
{
    return "{\"type\":\"custom\",\"name\":\"bench\",\"n\":" + std::to_string(n) + "}";
}

void BM_CloudEventHandlerArchive(benchmark::State& state)
{
    CreateFileSystem();
    TemporaryFolder root;
    int run = 0;
    for (auto _ : state)
    {
        const std::string folder = root.Path() + "/" + std::to_string(run++);
        mkdir(folder.c_str(), 0755);
        // Declared before the handler so that it is destroyed after it; the handler is given a
        // pointer to it.
        CloudJobScheduler scheduler;
        CloudEventHandler handler;
        scheduler.Start();
        handler.Initialize(folder, &scheduler);
        handler.Start(kSession, kPerBlock, 3600);
        for (int n = 0; n < kEvents; ++n)
        {
            EventRecord* event = EventRecord::Create(EventText(n), 0);
            handler.QueueEvent(event);
            // Gives up this loop's hold on the event, which must not be touched afterwards.
            event->Release();
        }
        handler.Stop();
        handler.Shutdown();
        scheduler.Stop();
    }
    DestroyFileSystem();
    state.SetItemsProcessed(state.iterations() * kEvents);
}
// Wall time is used because the worker thread's share would not show in the main thread's CPU
// time.
BENCHMARK(BM_CloudEventHandlerArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; a failure while
    // closing also counts as a failed write.
    return std::fclose(file) == 0 && written;
}

void BM_HandLoopArchive(benchmark::State& state)
{
    TemporaryFolder root;
    int run = 0;
    for (auto _ : state)
    {
        const std::string folder = root.Path() + "/" + std::to_string(run++);
        mkdir(folder.c_str(), 0755);
        std::string lines;
        for (int n = 0, block = 0; n < kEvents; ++n)
        {
            lines += EventText(n);
            lines += '\n';
            // Keeps gathering until a block is full or the events run out: n = 299 closes the
            // first block, n = 9999 the short last one.
            if ((n + 1) % kPerBlock != 0 && n + 1 != kEvents)
                continue;
            const std::string path = folder + "/" + DataBlock::MakeBlockId(uint64_t(block++) + 1, kSession);
            mkdir(path.c_str(), 0755);
            if (!WriteFile(path + "/e", lines) || !WriteFile(path + "/s", kSession))
                state.SkipWithError("a block could not be written");
            lines.clear();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_HandLoopArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
