// What the cloud service tests share: a hand-driven steady clock and wall clock, a temporary file system
// root, a wait for the worker to finish what is queued, and readers of the archive folder.
#pragma once

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Services/Cloud/CloudJobScheduler.h"
#include "Runtime/Services/Cloud/DataBlock.h"

namespace CloudTest
{
inline std::atomic<double> gSteadySeconds{0};
inline std::atomic<uint32_t> gWallSeconds{1700000000};

inline double SteadySeconds()
{
    return gSteadySeconds.load();
}
inline uint32_t WallSeconds()
{
    return gWallSeconds.load();
}

/// Installs the clocks and the file system for the test's life.
struct Clocks
{
    Clocks()
    {
        gSteadySeconds = 0;
        gWallSeconds = 1700000000;
        SetMonotonicClockSource(&SteadySeconds);
        QuarnEngine::CloudWebService::DataBlock::SetTimeSource(&WallSeconds);
        CreateFileSystem();
    }
    ~Clocks()
    {
        DestroyFileSystem();
        QuarnEngine::CloudWebService::DataBlock::SetTimeSource(nullptr);
        SetMonotonicClockSource(nullptr);
    }
};

/// Returns once the worker has run every job queued before the call.
inline bool Drain(QuarnEngine::CloudWebService::ICloudJobScheduler& scheduler)
{
    std::atomic<bool> reached{false};
    scheduler.ScheduleJob([](void* data) { static_cast<std::atomic<bool>*>(data)->store(true); }, &reached);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reached.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

/// The names of the folders directly inside `path`, sorted.
inline std::vector<std::string> Folders(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str()))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace CloudTest
