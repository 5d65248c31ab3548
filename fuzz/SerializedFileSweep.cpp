// Truncation and bit-flip sweep over the serialized-file seed corpus: every seed in the folder given as the
// first argument is loaded through the persistent manager cut at each position, and with one bit of the byte
// there flipped (bit i % 8 of byte i). Positions go from coarse to fine until every byte is done or the time
// bound given as the second argument (seconds, default 60) is reached; the sweep reports how far it got; a crash or sanitizer report fails it, and so does an intact seed
// that loads no objects (the sweep would then test nothing).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/SerializedFileHarness.h"

namespace
{
std::vector<std::string> ListSeeds(const std::string& folder)
{
    std::vector<std::string> paths;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                paths.push_back(folder + "/" + entry->d_name);
        closedir(dir);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder> [seconds]\n", argv[0]);
        return 2;
    }
    const double bound = argc > 2 ? std::atof(argv[2]) : 60.0;
    const std::vector<std::string> seeds = ListSeeds(argv[1]);
    if (seeds.empty())
    {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 1;
    }
    // Workers share the positions (each takes every n-th one) and run as processes of their own, each with its
    // own runtime; most of a load's time is spent waiting for the file reads.
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    unsigned worker = 0;
    std::vector<pid_t> children;
    for (unsigned i = 1; i < workers; ++i)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            worker = i;
            children.clear();
            break;
        }
        if (child < 0)
        {
            std::perror("sweep: fork");
            return 1;
        }
        children.push_back(child);
    }
    const unsigned workerCount = workers;

    StartSerializedFileHarness();
    std::vector<std::vector<uint8_t>> contents;
    for (const std::string& path : seeds)
    {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(path, bytes))
        {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 1;
        }
        if (LoadSerializedFileThroughManager(bytes.data(), bytes.size()) == 0)
        {
            std::fprintf(stderr, "the intact seed %s loads no objects\n", path.c_str());
            return 1;
        }
        contents.push_back(std::move(bytes));
    }

    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    // Positions are visited coarse to fine (every 256th byte of every seed, then every 64th, ...), so a sweep
    // cut short by the bound still covers every seed evenly.
    constexpr size_t kSteps[] = {256, 64, 16, 4, 1};
    size_t inputs = 0;
    size_t position = 0;
    size_t finestStep = 0;
    bool timedOut = false;
    for (size_t s = 0; s < std::size(kSteps) && !timedOut; ++s)
    {
        const size_t step = kSteps[s];
        for (size_t seed = 0; seed < contents.size() && !timedOut; ++seed)
        {
            const std::vector<uint8_t>& bytes = contents[seed];
            for (size_t at = 0; at < bytes.size() && !timedOut; at += step)
            {
                if (s != 0 && at % kSteps[s - 1] == 0)
                    continue;
                if (position++ % workerCount != worker)
                    continue;
                LoadSerializedFileThroughManager(bytes.data(), at);
                std::vector<uint8_t> flipped = bytes;
                flipped[at] ^= uint8_t(1u << (at % 8));
                LoadSerializedFileThroughManager(flipped.data(), flipped.size());
                inputs += 2;
                timedOut = elapsed() > bound;
            }
        }
        if (!timedOut)
            finestStep = step;
    }
    if (worker != 0)
        return 0;
    bool failed = false;
    for (const pid_t child : children)
    {
        int status = 0;
        failed = waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || failed;
    }
    if (finestStep != 0)
        std::printf("sweep: %zu inputs per worker, %u workers, %zu seeds in %.1f s, each seed covered at positions "
                    "%zu bytes apart\n",
                    inputs, workerCount, seeds.size(), elapsed(), finestStep);
    else
        std::printf("sweep: %zu inputs per worker, %u workers, %zu seeds in %.1f s, stopped at the time bound in the "
                    "first pass\n",
                    inputs, workerCount, seeds.size(), elapsed());
    if (failed)
    {
        std::fprintf(stderr, "sweep: a worker failed\n");
        return 1;
    }
    return 0;
}
