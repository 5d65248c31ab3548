// Plug-in messages pushed from other threads while the main thread delivers: none is lost, none delivered
// twice, and the queue is empty after the last delivery.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <thread>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/ShellGlue/PluginMessages.h"

namespace
{
std::atomic<int> gNotFound{0};
int CountNotFound(int, const char* format, va_list)
{
    if (std::strncmp(format, "SendMessage: object %s not found", 32) == 0)
        gNotFound.fetch_add(1);
    return 0;
}

TEST(PluginMessageThreads, ProducersOnOtherThreadsLoseNothing)
{
    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();
    SetConsolePrintHook(&CountNotFound);
    PluginMessageQueue& queue = GetPluginMessageQueue();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<bool> done{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&queue] {
            for (int i = 0; i < kEach; ++i)
                queue.Push(PluginMessage{"Missing", "OnPluginEvent", {}});
        });
    std::thread joiner([&] {
        for (std::thread& producer : producers)
            producer.join();
        done.store(true);
    });
    // The main thread delivers, frame after frame, while the producers push.
    while (!done.load())
        DeliverPluginMessages(queue);
    joiner.join();
    // The threads' storage came from the engine's heap: it goes back before the runtime stops.
    std::vector<std::thread>().swap(producers);
    DeliverPluginMessages(queue);
    SetConsolePrintHook(nullptr);
    CleanupEngine();
    PlayerCleanupRuntime();
    EXPECT_EQ(gNotFound.load(), kThreads * kEach);
    EXPECT_TRUE(queue.entries.empty());
}
} // namespace
