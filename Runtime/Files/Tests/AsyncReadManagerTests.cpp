#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/AsyncRead/StreamedResource.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
/// A running manager over a fresh file system and scratch folder.
class AsyncReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        CreateFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }

    /// Reads `size` bytes at `offset` of `path` and returns the final status.
    static int32_t ReadNow(const std::string& path, uint64_t offset, uint64_t size, void* buffer)
    {
        AsyncReadCommand command;
        command.path = path.c_str();
        command.buffer = buffer;
        command.size = size;
        command.offset = offset;
        AsyncReadManager::Request(command);
        AsyncReadManager::WaitDone(command);
        return command.GetStatus();
    }
    static int32_t ReadByte(const std::string& path)
    {
        uint8_t byte;
        return ReadNow(path, 0, 1, &byte);
    }
    static std::string OpenFailure(const std::string& path) { return "Could not open file " + path + " for read"; }

    ScratchFolder folder;
    LogCapture log;
};

/// This process's threads as {kernel task id, name}.
std::vector<std::pair<std::string, std::string>> Tasks()
{
    std::vector<std::pair<std::string, std::string>> tasks;
    if (DIR* folder = opendir("/proc/self/task"))
    {
        while (dirent* task = readdir(folder))
        {
            if (task->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            tasks.emplace_back(task->d_name, name);
        }
        closedir(folder);
    }
    return tasks;
}

std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    for (const auto& task : Tasks())
        names.push_back(task.second);
    return names;
}

/// The kernel's task id of this process's thread named `name`, or empty.
std::string TaskOf(const std::string& name)
{
    for (const auto& task : Tasks())
        if (task.second == name)
            return task.first;
    return {};
}

/// The scheduler state letter of a task ('R' running, 'S' sleeping, ...), or 0 when it cannot be read.
char TaskState(const std::string& task)
{
    std::ifstream stat("/proc/self/task/" + task + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')'); // the name may hold spaces and parentheses
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : 0;
}

/// Waits (up to ten seconds) until the task blocks in the kernel; false when it never does.
bool WaitUntilBlocked(const std::string& task)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (TaskState(task) != 'S')
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

/// Processor time the thread has used so far, in microseconds.
double ThreadProcessorMicroseconds(pthread_t thread)
{
    clockid_t clock;
    timespec now{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return 0.0;
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}
} // namespace

TEST_F(AsyncReadTest, ReadsExactRangesAndFailsAShortReadKeepingWhatWasRead)
{
    const std::vector<uint8_t> bytes = PatternBytes(200);
    const std::string path = folder.Write("data.bin", bytes);

    struct Case
    {
        uint64_t offset;
        uint64_t size;
        int32_t status;
        uint64_t delivered;
    } cases[] = {
        {0, 200, kAsyncReadDone, 200}, {50, 100, kAsyncReadDone, 100}, {199, 1, kAsyncReadDone, 1},
        {150, 100, kAsyncReadFailed, 50}, // 100 bytes starting 50 before the end
        {200, 10, kAsyncReadFailed, 0},   {0, 0, kAsyncReadDone, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer(c.size + 1, 0xEE);
        EXPECT_EQ(ReadNow(path, c.offset, c.size, buffer.data()), c.status) << "offset " << c.offset;
        EXPECT_EQ(std::memcmp(buffer.data(), bytes.data() + c.offset, c.delivered), 0) << "offset " << c.offset;
    }
    EXPECT_EQ(log.Count(OpenFailure(path)), 0u);
}

// The thread reads on without seeking when a read starts where the last one of that file ended; every
// other start (a rewind, a repeat, anything after a short read) must still deliver the bytes at its offset.
TEST_F(AsyncReadTest, ConsecutiveAndScatteredReadsOfOneOpenFileDeliverTheirOwnOffsets)
{
    const std::vector<uint8_t> bytes = PatternBytes(10000, 11);
    const std::string path = folder.Write("data.bin", bytes);
    const std::string other = folder.Write("other.bin", PatternBytes(64, 3));

    struct Case
    {
        uint64_t offset;
        uint64_t size;
        int32_t status;
        uint64_t delivered;
    } cases[] = {
        {0, 4096, kAsyncReadDone, 4096},      {4096, 4096, kAsyncReadDone, 4096}, // onward
        {8192, 2000, kAsyncReadFailed, 1808}, // short: the end of the file
        {8192, 1808, kAsyncReadDone, 1808},   // same start again after the short read
        {0, 100, kAsyncReadDone, 100},        {100, 100, kAsyncReadDone, 100}, // rewind, then onward
        {100, 100, kAsyncReadDone, 100},      // a repeat is not onward
        {7, 5000, kAsyncReadDone, 5000},      {5007, 4993, kAsyncReadDone, 4993}, // onward to the very end
        {9999, 1, kAsyncReadDone, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer(c.size, 0xEE);
        EXPECT_EQ(ReadNow(path, c.offset, c.size, buffer.data()), c.status) << "offset " << c.offset;
        EXPECT_EQ(std::memcmp(buffer.data(), bytes.data() + c.offset, c.delivered), 0) << "offset " << c.offset;
        // Reads of another file in between leave this file's position alone.
        uint8_t byte = 0;
        EXPECT_EQ(ReadNow(other, 63, 1, &byte), kAsyncReadDone);
    }
    // Closing forgets the position: the reopened file starts at 0, not where the old handle stood.
    std::vector<uint8_t> buffer(100, 0xEE);
    ASSERT_EQ(ReadNow(path, 0, 100, buffer.data()), kAsyncReadDone);
    AsyncReadManager::CloseCachedFile(path.c_str());
    ASSERT_EQ(ReadNow(path, 100, 100, buffer.data()), kAsyncReadDone);
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data() + 100, 100), 0);
}

// Once the thread has gone to sleep on its semaphore, a request must wake it. The status is polled with a
// deadline so that a lost wake-up fails instead of hanging.
TEST_F(AsyncReadTest, RequestsWakeTheThreadAfterItWentToSleep)
{
    const std::vector<uint8_t> bytes = PatternBytes(256);
    const std::string path = folder.Write("data.bin", bytes);
    ASSERT_EQ(ReadByte(path), kAsyncReadDone); // the thread has named itself by then
    const std::string task = TaskOf("AsyncReadManage");
    ASSERT_FALSE(task.empty());
    for (int round = 0; round < 4; ++round)
    {
        ASSERT_TRUE(WaitUntilBlocked(task)) << "round " << round;
        AsyncReadCommand commands[2];
        uint8_t buffers[2][128];
        for (int i = 0; i < 2; ++i) // two at once: the second finds the thread awake or waking
        {
            commands[i].path = path.c_str();
            commands[i].buffer = buffers[i];
            commands[i].size = 128;
            commands[i].offset = uint64_t(i) * 128;
            AsyncReadManager::Request(commands[i]);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (AsyncReadCommand& command : commands)
            while (command.GetStatus() == kAsyncReadQueued && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        if (commands[0].GetStatus() == kAsyncReadQueued || commands[1].GetStatus() == kAsyncReadQueued)
        {
            DestroyAsyncReadManager(); // wakes the thread for good before the commands go out of scope
            FAIL() << "a request was never performed, round " << round;
        }
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_EQ(commands[i].GetStatus(), kAsyncReadDone) << "round " << round;
            EXPECT_EQ(std::memcmp(buffers[i], bytes.data() + i * 128, 128), 0);
        }
    }
}

TEST_F(AsyncReadTest, TheThreadWaitsWithoutUsingTheProcessorWhenIdle)
{
    // Between a command's completion and the thread blocking on its semaphore only a few instructions
    // belong: polling the pending list for a while instead burns the processor every time the reader
    // pauses between two blocks.
    const std::string path = folder.Write("data.bin", PatternBytes(64));
    ASSERT_EQ(ReadByte(path), kAsyncReadDone); // the thread has named itself by then
    const std::string task = TaskOf("AsyncReadManage");
    ASSERT_FALSE(task.empty());
    const pthread_t thread = GetAsyncReadManager()->GetThread().GetPlatformThread().GetHandle();
    std::vector<double> idle;
    for (int round = 0; round < 40; ++round)
    {
        ASSERT_EQ(ReadByte(path), kAsyncReadDone);
        const double done = ThreadProcessorMicroseconds(thread);
        ASSERT_TRUE(WaitUntilBlocked(task));
        idle.push_back(ThreadProcessorMicroseconds(thread) - done);
    }
    std::sort(idle.begin(), idle.end());
    EXPECT_LT(idle[idle.size() / 2], 25.0) << "median processor time from completion to sleep, microseconds";
}

TEST_F(AsyncReadTest, TheWorkerThreadIsNamedAsTheLinuxLimitAllows)
{
    EXPECT_STREQ(GetAsyncReadManager()->GetThread().GetName(), "AsyncReadManager");
    EXPECT_TRUE(GetAsyncReadManager()->GetThread().IsRunning());
    // One round trip: the thread has named itself before it takes commands.
    const std::string path = folder.Write("data.bin", PatternBytes(4));
    ASSERT_EQ(ReadByte(path), kAsyncReadDone);
    // The kernel keeps 15 characters of a thread name.
    const std::vector<std::string> names = ThreadNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "AsyncReadManage"), names.end());
}

TEST_F(AsyncReadTest, WaitDoneReturnsAtOnceForCommandsThatAreNotQueued)
{
    const std::string path = folder.Write("data.bin", PatternBytes(8));
    AsyncReadCommand command;
    EXPECT_EQ(command.GetStatus(), kAsyncReadNotQueued);
    AsyncReadManager::WaitDone(command); // never queued
    command.path = path.c_str();
    uint8_t buffer[8];
    command.buffer = buffer;
    command.size = sizeof(buffer);
    for (int round = 0; round < 3; ++round) // a finished command may be requested again
    {
        AsyncReadManager::Request(command);
        AsyncReadManager::WaitDone(command);
        ASSERT_EQ(command.GetStatus(), kAsyncReadDone);
        AsyncReadManager::WaitDone(command); // already finished
    }
}

// An open file stays readable after its name is removed, so a read that still succeeds after the unlink
// came from a file the manager kept open, and one that fails had to open the path again.
TEST_F(AsyncReadTest, KeepsFiveFilesOpenAndReopensTheLeastRecentlyUsed)
{
    std::string paths[6];
    for (int i = 0; i < 6; ++i)
        paths[i] = folder.Write("file" + std::to_string(i), PatternBytes(16, i));
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ReadByte(paths[i]), kAsyncReadDone);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(unlink(paths[i].c_str()), 0);

    for (int i = 0; i < 5; ++i) // every one of them is still open: two reads of a path share one file
        EXPECT_EQ(ReadByte(paths[i]), kAsyncReadDone) << i;
    // The sixth file takes the place of the least recently used, file0.
    EXPECT_EQ(ReadByte(paths[5]), kAsyncReadDone);
    EXPECT_EQ(ReadByte(paths[2]), kAsyncReadDone);
    EXPECT_EQ(log.Count(OpenFailure(paths[0])), 0u);
    EXPECT_EQ(ReadByte(paths[0]), kAsyncReadFailed);
    EXPECT_EQ(log.Count(OpenFailure(paths[0])), 1u);
    // The failed open used file1's place: file1 is gone too, file3 and file4 are still open.
    EXPECT_EQ(ReadByte(paths[1]), kAsyncReadFailed);
    EXPECT_EQ(ReadByte(paths[3]), kAsyncReadDone);
    EXPECT_EQ(ReadByte(paths[4]), kAsyncReadDone);
}

TEST_F(AsyncReadTest, CloseCachedFileMakesTheNextReadOpenThePathAgain)
{
    const std::string kept = folder.Write("kept", PatternBytes(4));
    const std::string closed = folder.Write("closed", PatternBytes(4));
    ASSERT_EQ(ReadByte(kept), kAsyncReadDone);
    ASSERT_EQ(ReadByte(closed), kAsyncReadDone);
    ASSERT_EQ(unlink(kept.c_str()), 0);
    ASSERT_EQ(unlink(closed.c_str()), 0);

    AsyncReadManager::CloseCachedFile(closed.c_str());
    EXPECT_EQ(ReadByte(closed), kAsyncReadFailed);
    EXPECT_EQ(log.Count(OpenFailure(closed)), 1u);
    EXPECT_EQ(ReadByte(kept), kAsyncReadDone);

    // The next command for a path that failed to open tries again.
    folder.Write("closed", PatternBytes(4));
    EXPECT_EQ(ReadByte(closed), kAsyncReadDone);
}

TEST_F(AsyncReadTest, BadCommandsFailWithoutTouchingMemory)
{
    AsyncReadCommand missing;
    missing.path = (folder / "missing").c_str();
    uint8_t buffer[4];
    missing.buffer = buffer;
    missing.size = 4;
    AsyncReadManager::Request(missing);
    AsyncReadManager::WaitDone(missing);
    EXPECT_EQ(missing.GetStatus(), kAsyncReadFailed);
    EXPECT_EQ(log.Count(OpenFailure(folder / "missing")), 1u);

    AsyncReadCommand noBuffer;
    noBuffer.path = folder.Write("data", PatternBytes(4)).c_str();
    noBuffer.size = 4;
    AsyncReadManager::Request(noBuffer);
    AsyncReadManager::WaitDone(noBuffer);
    EXPECT_EQ(noBuffer.GetStatus(), kAsyncReadFailed);

    AsyncReadCommand unknownKind;
    unknownKind.kind = 7;
    AsyncReadManager::Request(unknownKind);
    AsyncReadManager::WaitDone(unknownKind);
    EXPECT_EQ(unknownKind.GetStatus(), kAsyncReadFailed);
}

TEST(AsyncReadWithoutManager, RequestsFailWithAnErrorInsteadOfBlocking)
{
    LogCapture log;
    AsyncReadCommand command;
    command.path = "/nonexistent";
    AsyncReadManager::Request(command);
    AsyncReadManager::WaitDone(command);
    EXPECT_EQ(command.GetStatus(), kAsyncReadFailed);
    EXPECT_EQ(log.Count("No asynchronous read manager exists to read '/nonexistent'"), 1u);
    AsyncReadManager::CloseCachedFile("/nonexistent"); // returns

    EXPECT_TRUE(CreateAsyncReadManager());
    EXPECT_FALSE(CreateAsyncReadManager());
    DestroyAsyncReadManager();
    DestroyAsyncReadManager();
    EXPECT_EQ(GetAsyncReadManager(), nullptr);
}

TEST_F(AsyncReadTest, ConcurrentRequestersEachGetTheirOwnBytes)
{
    const std::vector<uint8_t> bytes = PatternBytes(4096);
    std::string paths[8];
    for (int i = 0; i < 8; ++i)
        paths[i] = folder.Write("f" + std::to_string(i), bytes);

    constexpr int kThreads = 6;
    constexpr int kReads = 150;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i)
            {
                const uint64_t offset = uint64_t((i * 97 + t * 13) % 4000);
                uint8_t buffer[64];
                const int32_t status = ReadNow(paths[(i + t) % 8], offset, sizeof(buffer), buffer);
                if (status != kAsyncReadDone || std::memcmp(buffer, bytes.data() + offset, sizeof(buffer)) != 0)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(StreamedResource, EqualWhenPathOffsetAndSizeAreEqual)
{
    StreamedResource a;
    a.m_Source = "audio.resS";
    a.m_Offset = 64;
    a.m_Size = 1024;
    StreamedResource b = a;
    EXPECT_EQ(a, b);
    b.m_Size = 1025;
    EXPECT_NE(a, b);
    b = a;
    b.m_Offset = 0;
    EXPECT_NE(a, b);
    b = a;
    b.m_Source = "audio.ress";
    EXPECT_NE(a, b);
}
