#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "Platform/Shell/MonotonicClock.h"
#include "Platform/Shell/NoBackupFlag.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Platform/Shell/Semaphore.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
void SleepMilliseconds(int milliseconds)
{
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
}

/// The scheduler state letter of a thread of this process ('R' running, 'S' sleeping, ...), 0 once it is gone.
char ThreadState(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')'); // the name may hold spaces and parentheses
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : 0;
}

/// A thread that waits on a semaphore: it publishes its ID, waits once and records that it got through.
struct Waiter
{
    Semaphore& semaphore;
    std::atomic<pid_t> id{0};
    std::atomic<bool> through{false};
    std::thread thread;

    Waiter(Semaphore& waitedOn, std::atomic<int>& passed)
        : semaphore(waitedOn), thread([this, &passed] {
              id.store(gettid());
              semaphore.WaitForSignal();
              through.store(true);
              passed.fetch_add(1);
          })
    {
    }
    /// Signals until the thread got through, so that a failed check never leaves the test waiting for it.
    ~Waiter()
    {
        while (!through.load())
        {
            semaphore.Signal();
            std::this_thread::yield();
        }
        thread.join();
    }

    /// Waits (ten seconds at most) until the thread blocks in the kernel or has got through; false when it
    /// does neither.
    bool BlocksOrGetsThrough() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline)
        {
            const pid_t thread = id.load();
            if (through.load() || (thread != 0 && ThreadState(thread) == 'S'))
                return true;
            std::this_thread::yield();
        }
        return false;
    }
};

/// A fresh temporary folder, removed with its files afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const char* root = getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-shell-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~TemporaryFolder()
    {
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

/// Makes every folder query work its default out again.
void ForgetShellFolders()
{
    for (void (*forget)(const char*) : {QuarnSetDocumentsPath, QuarnSetBundlePath, QuarnSetCachesPath, QuarnSetLibraryPath})
        forget(nullptr);
}

/// The backup attribute's byte, -1 when absent.
int ReadBackupAttribute(const std::string& path)
{
    unsigned char value[8];
    ssize_t length = getxattr(path.c_str(), kNoBackupAttributeName, value, sizeof(value));
    if (length != 1)
        return -1;
    return value[0];
}
} // namespace

TEST(Semaphore, CountsSignalsAndWakesOneWaiterPerSignal)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.WaitForSignal();
    semaphore.WaitForSignal(); // two signals banked: neither wait blocks

    // Each check waits until the waiters are blocked in the wait (or through it), not for a set time.
    std::atomic<int> passed{0};
    {
        Waiter waiters[2] = {{semaphore, passed}, {semaphore, passed}};
        for (const Waiter& waiter : waiters)
            ASSERT_TRUE(waiter.BlocksOrGetsThrough());
        EXPECT_EQ(passed.load(), 0) << "no signal is left";
        semaphore.Signal();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (passed.load() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(passed.load(), 1) << "a signal wakes a waiter";
        for (const Waiter& waiter : waiters)
            ASSERT_TRUE(waiter.BlocksOrGetsThrough());
        EXPECT_EQ(passed.load(), 1) << "one signal wakes one waiter";
        semaphore.Signal();
    }
    EXPECT_EQ(passed.load(), 2);
}

TEST(Semaphore, ResetDropsBankedSignals)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    semaphore.Reset();
    std::atomic<int> passed{0};
    {
        Waiter waiter(semaphore, passed);
        ASSERT_TRUE(waiter.BlocksOrGetsThrough());
        EXPECT_EQ(passed.load(), 0) << "the reset dropped both signals";
        semaphore.Signal();
    }
    EXPECT_EQ(passed.load(), 1);
}

TEST(ProcessorCount, OverrideReplacesTheSystemCountUntilCleared)
{
    const int system = GetProcessorCount();
    EXPECT_GE(system, 1);
    EXPECT_EQ(system, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    for (int count : {0, 1, 64})
    {
        SetProcessorCountOverride(count);
        EXPECT_EQ(GetProcessorCount(), count);
    }
    ClearProcessorCountOverride();
    EXPECT_EQ(GetProcessorCount(), system);
}

TEST(MonotonicClock, StartsAtTheFirstCallAndNeverGoesBack)
{
    const double first = GetMonotonicSeconds();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.5);
    double previous = first;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = GetMonotonicSeconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
    SleepMilliseconds(20);
    EXPECT_GE(GetMonotonicSeconds() - first, 0.019);
}

TEST(ShellPaths, DefaultsFollowTheHomeFolderAndTheEnvironment)
{
    ForgetShellFolders();
    setenv("HOME", "/home/quarn-test", 1);
    unsetenv("XDG_CACHE_HOME");
    setenv("XDG_DATA_HOME", "/var/quarn-data", 1);
    // The bundle is the executable's folder until the player gives its data folder; without an information
    // dictionary the application's folders are named after it.
    char executable[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof(executable) - 1), 0);
    std::string folder(executable);
    folder.resize(folder.rfind('/'));
    EXPECT_EQ(std::string(QuarnGetBundlePath()), folder);
    const std::string app = folder.substr(folder.rfind('/') + 1);
    EXPECT_EQ(std::string(QuarnGetDocumentsPath()), "/home/quarn-test/Documents/" + app);
    EXPECT_EQ(std::string(QuarnGetCachesPath()), "/home/quarn-test/.cache/" + app);
    EXPECT_EQ(std::string(QuarnGetLibraryPath()), "/var/quarn-data/" + app);

    // Cached once: a later change of the environment does not move the folders.
    setenv("HOME", "/elsewhere", 1);
    EXPECT_EQ(std::string(QuarnGetDocumentsPath()), "/home/quarn-test/Documents/" + app);
    ForgetShellFolders();
}

TEST(ShellPaths, EachApplicationHasFoldersOfItsOwnOrTheDataRootsGiven)
{
    TemporaryFolder folder;
    setenv("HOME", "/home/quarn-test", 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_DATA_HOME");
    struct Case
    {
        const char* identifier; // null: no information dictionary
        std::string folder;
    };
    const Case cases[] = {
        {"com.example.puzzle", "com.example.puzzle"},
        {nullptr, "Game.app"},
        {"../escape", "Game.app"},
        {"a/b", "Game.app"},
    };
    const std::string bundle = folder.Path() + "/Game.app";
    ASSERT_EQ(mkdir(bundle.c_str(), 0755), 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier != nullptr ? c.identifier : "none");
        ForgetShellFolders();
        std::remove((bundle + "/Info.plist").c_str());
        if (c.identifier != nullptr)
            std::ofstream(bundle + "/Info.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                     "<key>CFBundleIdentifier</key><string>"
                                                  << c.identifier << "</string></dict></plist>";
        QuarnSetBundlePath(bundle.c_str());
        EXPECT_EQ(QuarnGetApplicationFolderName(), c.folder);
        EXPECT_EQ(std::string(QuarnGetLibraryPath()), "/home/quarn-test/.local/share/" + c.folder);
        EXPECT_EQ(std::string(QuarnGetCachesPath()), "/home/quarn-test/.cache/" + c.folder);
        EXPECT_EQ(std::string(QuarnGetDocumentsPath()), "/home/quarn-test/Documents/" + c.folder);
    }
    QuarnSetDataRoot("/srv/run");
    EXPECT_STREQ(QuarnGetLibraryPath(), "/srv/run/Library");
    EXPECT_STREQ(QuarnGetCachesPath(), "/srv/run/Caches");
    EXPECT_STREQ(QuarnGetDocumentsPath(), "/srv/run/Documents");
    std::remove((bundle + "/Info.plist").c_str());
    rmdir(bundle.c_str());
    ForgetShellFolders();
}

TEST(ShellPaths, SettersReplaceTheCachedFolderAndKeepOldTextsReadable)
{
    struct Folder
    {
        const char* (*get)();
        void (*set)(const char*);
    };
    const Folder folders[] = {
        {QuarnGetDocumentsPath, QuarnSetDocumentsPath},
        {QuarnGetBundlePath, QuarnSetBundlePath},
        {QuarnGetCachesPath, QuarnSetCachesPath},
        {QuarnGetLibraryPath, QuarnSetLibraryPath},
    };
    setenv("HOME", "/home/quarn-test", 1);
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_DATA_HOME");
    ForgetShellFolders();
    for (const Folder& f : folders)
    {
        const char* before = f.get();
        ASSERT_NE(before, nullptr);
        const std::string beforeText = before;
        f.set("/tmp/quarn-root");
        EXPECT_STREQ(f.get(), "/tmp/quarn-root");
        EXPECT_EQ(std::string(before), beforeText) << "a text handed out earlier stays valid";
        f.set(nullptr);
        EXPECT_EQ(std::string(f.get()), beforeText) << "null works the default out again";
    }
}

TEST(ShellPaths, DocumentsIsNullOnlyWithoutAnyHomeFolder)
{
    // With $HOME unset the password database still knows the user's home folder.
    unsetenv("HOME");
    QuarnSetDocumentsPath(nullptr);
    const char* documents = QuarnGetDocumentsPath();
    ASSERT_NE(documents, nullptr);
    EXPECT_NE(std::string(documents).find("/Documents"), std::string::npos);
}

TEST(NoBackupFlag, SetAndClearTheAttributeThroughPlatformFileFlags)
{
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string file = folder.Path() + "/save.dat";
    FILE* handle = fopen(file.c_str(), "wb");
    ASSERT_NE(handle, nullptr);
    fclose(handle);

    if (QuarnSetNoBackupFlag(file.c_str(), true) == 0)
    {
        if (errno == ENOTSUP)
            GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
        FAIL() << "setting the attribute failed: errno " << errno;
    }
    EXPECT_EQ(ReadBackupAttribute(file), 1);
    EXPECT_EQ(QuarnSetNoBackupFlag(file.c_str(), false), 1);
    EXPECT_EQ(ReadBackupAttribute(file), -1);
    EXPECT_EQ(QuarnSetNoBackupFlag(file.c_str(), false), 0) << "removing an absent attribute fails";

    struct Case
    {
        uint32_t mask, values;
        bool result;
        int attributeAfter;
    };
    const Case cases[] = {
        {0x1, 0x1, true, 1},
        {0x2, 0x0, true, 1},   // no backup bit in the mask: nothing happens
        {0x0, 0x9, true, 1},
        {0x8, 0x0, true, -1},  // either bit clears it
        {0x8, 0x8, true, 1},
        {0x9, 0x1, true, 1},
        {0x1, 0x2, true, -1},  // values without a backup bit clear it
        {0x1, 0x0, false, -1}, // clearing what is not there fails
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SetPlatformFileFlags(file.c_str(), c.mask, c.values), c.result) << c.mask << "/" << c.values;
        EXPECT_EQ(ReadBackupAttribute(file), c.attributeAfter) << c.mask << "/" << c.values;
    }

    const std::string missing = folder.Path() + "/missing";
    EXPECT_EQ(QuarnSetNoBackupFlag(missing.c_str(), true), 0);
    EXPECT_FALSE(SetPlatformFileFlags(missing.c_str(), 0x1, 0x1));
    EXPECT_EQ(QuarnSetNoBackupFlag(nullptr, true), 0);
    EXPECT_TRUE(SetPlatformFileFlags(missing.c_str(), 0x4, 0x4));
}
