// Sequential read throughput of a file already in the page cache: the cached reader (large runs and
// small reads through its blocks) side by side with a plain loop of 1 MiB read calls.
//
// The file is created in a fresh temporary folder, written back to disk and read once before any
// measurement, so that every benchmark reads the same fully cached, clean file; it is removed at exit.
// Its size is 1 GiB unless "--file-mib=N" or the environment variable QUARN_BENCH_FILE_MIB says otherwise.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/Cache/FileCacherRead.h"

namespace
{
constexpr uint64_t kMiB = 1024 * 1024;
/// The block size the persistent manager reads serialized files with.
constexpr uint64_t kSerializedFileBlockSize = 7168;

std::string g_Folder;
std::string g_Path;
uint64_t g_FileSize = 1024 * kMiB;

int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

/// Reads the whole file once so that every benchmark starts from the same, fully cached file.
bool WarmPageCache()
{
    const int fd = open(g_Path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<uint8_t> buffer(kMiB);
    uint64_t total = 0;
    ssize_t got;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0)
        total += uint64_t(got);
    close(fd);
    return total == g_FileSize;
}

bool CreateTestFile()
{
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    g_Folder = pattern;
    g_Path = g_Folder + "/sequential.bin";
    const int fd = open(g_Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::vector<uint8_t> chunk(kMiB);
    bool ok = true;
    for (uint64_t written = 0; written < g_FileSize && ok;)
    {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = uint8_t((written + i) * 2654435761u >> 24);
        const size_t count = size_t(std::min<uint64_t>(chunk.size(), g_FileSize - written));
        ok = write(fd, chunk.data(), count) == ssize_t(count);
        written += count;
    }
    // Write the file back now: otherwise the kernel flushes its dirty pages in the middle of whichever
    // benchmark happens to run 30 seconds later, and that one pays for it.
    ok = ok && fsync(fd) == 0;
    close(fd);
    return ok && WarmPageCache();
}

void RemoveTestFile()
{
    if (!g_Folder.empty())
        nftw(g_Folder.c_str(), &RemoveOne, 8, FTW_DEPTH | FTW_PHYS);
}

void PlainReadLoop(benchmark::State& state)
{
    std::vector<uint8_t> buffer(kMiB);
    for (auto _ : state)
    {
        const int fd = open(g_Path.c_str(), O_RDONLY);
        uint64_t total = 0;
        ssize_t got;
        while ((got = read(fd, buffer.data(), buffer.size())) > 0)
            total += uint64_t(got);
        close(fd);
        benchmark::DoNotOptimize(buffer.data());
        if (total != g_FileSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * g_FileSize));
}

/// The cached reader over the file in runs of `state.range(0)` bytes; block size `state.range(1)`.
void CachedReaderLoop(benchmark::State& state)
{
    const uint64_t run = uint64_t(state.range(0));
    const uint64_t blockSize = uint64_t(state.range(1));
    std::vector<uint8_t> buffer(run);
    for (auto _ : state)
    {
        FileCacherRead cacher(g_Path.c_str(), blockSize);
        CachedReader reader;
        reader.InitRead(cacher, 0, g_FileSize);
        for (uint64_t position = 0; position < g_FileSize; position += run)
        {
            const uint64_t count = std::min(run, g_FileSize - position);
            if (run <= 64)
                reader.Read(buffer.data(), count);
            else
                reader.ReadLarge(buffer.data(), count);
        }
        benchmark::DoNotOptimize(buffer.data());
        if (reader.End() != g_FileSize || reader.HasFailed())
            state.SkipWithError("cached read failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * g_FileSize));
}

BENCHMARK(PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CachedReaderLoop)
    ->ArgNames({"run", "block"})
    ->Args({int64_t(kMiB), int64_t(kSerializedFileBlockSize)})
    ->Args({4096, int64_t(kSerializedFileBlockSize)})
    ->Args({16, int64_t(kSerializedFileBlockSize)})
    ->Args({16, int64_t(kMiB)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    if (const char* mib = getenv("QUARN_BENCH_FILE_MIB"))
        g_FileSize = strtoull(mib, nullptr, 10) * kMiB;
    // Take our own option out before the benchmark library parses the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strncmp(argv[i], "--file-mib=", 11) == 0)
            g_FileSize = strtoull(argv[i] + 11, nullptr, 10) * kMiB;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (g_FileSize == 0)
    {
        std::fprintf(stderr, "The file size must be at least 1 MiB\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!CreateTestFile())
    {
        std::fprintf(stderr, "Could not create the test file in %s\n", g_Folder.c_str());
        RemoveTestFile();
        return 1;
    }
    CreateFileSystem();
    CreateAsyncReadManager();
    benchmark::RunSpecifiedBenchmarks();
    DestroyAsyncReadManager();
    DestroyFileSystem();
    benchmark::Shutdown();
    RemoveTestFile();
    return 0;
}
