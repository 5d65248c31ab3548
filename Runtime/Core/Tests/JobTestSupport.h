// Fixture for the job-system tests: a job system sized by a processor-count override, and error capture.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Log.h"

namespace jobtest
{
inline std::mutex g_ErrorMutex;
inline std::vector<std::string> g_Errors;

inline void CaptureErrors(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&,
                          int32_t mode, int32_t)
{
    // Recording allocates, and the allocator may itself log: ignore messages raised while recording.
    static thread_local bool s_Recording = false;
    if ((mode & kLogModeError) == 0 || s_Recording)
        return;
    s_Recording = true;
    {
        std::lock_guard<std::mutex> lock(g_ErrorMutex);
        g_Errors.push_back(message);
    }
    s_Recording = false;
}

/// Creates the job system as if the machine had `processors` processors; destroys it after the test.
class JobSystemTest : public ::testing::Test
{
protected:
    void StartJobSystem(int processors)
    {
        SetProcessorCountOverride(processors);
        CreateJobSystem();
        ASSERT_NE(GetJobQueue(), nullptr);
    }
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> lock(g_ErrorMutex);
            g_Errors.clear();
        }
        SetLogPreprocessHook(CaptureErrors);
    }
    void TearDown() override
    {
        DestroyJobSystem();
        ClearProcessorCountOverride();
        SetLogPreprocessHook(nullptr);
    }
    /// Errors logged so far whose text contains `part` (other subsystems may log unrelated errors).
    static size_t ErrorCount(const char* part)
    {
        std::lock_guard<std::mutex> lock(g_ErrorMutex);
        size_t count = 0;
        for (const std::string& error : g_Errors)
            count += error.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

/// Holds the jobs that enter it (counted) until it opens.
struct Gate
{
    std::atomic<int> entered{0};
    std::atomic<bool> open{false};
};

/// A job function that waits at the Gate passed as its data.
inline void WaitAtGate(void* data)
{
    Gate& gate = *static_cast<Gate*>(data);
    gate.entered.fetch_add(1);
    while (!gate.open.load())
        std::this_thread::yield();
}

/// Polls `done` for up to ten seconds without running jobs; true when it became true.
template <typename Predicate> bool WaitFor(Predicate done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}
} // namespace jobtest
