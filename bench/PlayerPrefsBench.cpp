// Saving the player preferences: the store's save of 1000 entries beside writing the same bytes by hand the
// same way (a temporary file, flushed to the disk, renamed over the file).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Platform/Shell/UserDefaults.h"

namespace
{
// Falls back to /tmp when TMPDIR is unset. The process ID at the end, as in /tmp/prefs-sync-4242,
// keeps two runs at the same time off each other's files.
std::string BenchPath(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

// Cycles through the three value types: entry 0 is the integer 0, entry 1 the float 0.5, entry 2 a
// string, giving 334 integers and 333 of each other type.
void Fill(UserDefaultsStore& store)
{
    for (int i = 0; i < 1000; ++i)
    {
        const std::string key = "progress/level" + std::to_string(i);
        if (i % 3 == 0)
            store.SetInteger(key, i * 7);
        else if (i % 3 == 1)
            store.SetFloat(key, float(i) * 0.5f);
        else
            store.SetString(key, "completed with " + std::to_string(i) + " stars");
    }
}

void PlayerPrefsSync(benchmark::State& state)
{
    const std::string path = BenchPath("prefs-sync");
    UserDefaultsStore store;
    store.Open(path);
    Fill(store);
    for (auto _ : state)
        if (!store.Synchronize())
            state.SkipWithError("synchronize failed");
    std::remove(path.c_str());
}
BENCHMARK(PlayerPrefsSync)->Unit(benchmark::kMicrosecond);

void HandWrittenSameBytes(benchmark::State& state)
{
    const std::string path = BenchPath("prefs-hand");
    const std::string temporary = path + ".tmp";
    // This store is never opened on a path; it only supplies the values to serialize.
    UserDefaultsStore store;
    Fill(store);
    UserDefaultsStore::Values values;
    // The keys must be spelled as in Fill, since they are what the values are looked up by.
    for (int i = 0; i < 1000; ++i)
    {
        const std::string key = "progress/level" + std::to_string(i);
        store.Get(key, values[key]);
    }
    // Serialized once, ahead of the loop, so the timed part is file work alone.
    const std::string bytes = UserDefaultsStore::Serialize(values);
    for (auto _ : state)
    {
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // The chain stops at the first step that fails, and a short write counts as a failure. The
        // flush precedes the rename so that the final name never refers to bytes that have not
        // been flushed.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0 ||
            close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0)
            state.SkipWithError("hand-written save failed");
    }
    std::remove(path.c_str());
}
BENCHMARK(HandWrittenSameBytes)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
