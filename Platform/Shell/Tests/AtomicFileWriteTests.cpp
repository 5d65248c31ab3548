// Atomic replace of a file: a link planted at the temporary's name is never written through, temporaries of
// saves that a crash cut short are removed when the defaults file is opened again (those of running
// processes are kept), and the vendor identifier is written the same way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Shell/AtomicFileWrite.h"
#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/UserDefaults.h"

namespace
{
// Gives an empty string when the file can't be opened, since the stream iterators then meet their
// end at once. A missing file and an empty one therefore look alike to the tests.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// lstat looks at the name itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool IsLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The process ID in the name keeps test runs going on at the same time apart. Anything left by an
// earlier process with the same ID is deleted first, so each test starts from an empty folder.
std::string FreshFolder(const char* name)
{
    const std::string folder = testing::TempDir() + name + std::to_string(getpid());
    EXPECT_EQ(std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str()), 0);
    return folder;
}

/// The ID of a process that has ended.
pid_t EndedProcess()
{
    // The child leaves through _exit, which skips the exit handlers and stream flushing inherited
    // from the test program.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Until it is waited for, an ended child stays in the process table and its ID still looks
    // like that of a running process.
    waitpid(child, &status, 0);
    return child;
}

TEST(AtomicFileWrite, ALinkAtTheTemporaryNameIsReplacedNotWrittenThrough)
{
    const std::string folder = FreshFolder("atomic-link-");
    const std::string path = folder + "/user.defaults";
    const std::string victim = folder + "/victim";
    std::ofstream(victim) << "keep me";
    // The store saves from this same process, so the name built from getpid() is the one its save
    // will want to use.
    ASSERT_EQ(symlink(victim.c_str(), AtomicWriteTemporaryName(path, getpid()).c_str()), 0);

    UserDefaultsStore store(path);
    store.SetInteger("level", 3, 'i');
    ASSERT_TRUE(store.Synchronize());
    EXPECT_EQ(ReadFile(victim), "keep me");
    // A second store has to load the value from disk; asking the first would merely show what it
    // holds in memory.
    UserDefaultsStore fresh(path);
    UserDefaultValue value;
    ASSERT_TRUE(fresh.Get("level", value));
    EXPECT_EQ(value.integer, 3);
    EXPECT_FALSE(Exists(AtomicWriteTemporaryName(path, getpid())));
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(AtomicFileWrite, OpeningTheDefaultsRemovesTemporariesOfEndedProcessesOnly)
{
    const std::string folder = FreshFolder("atomic-stale-");
    const std::string path = folder + "/user.defaults";
    const std::string ended = AtomicWriteTemporaryName(path, EndedProcess());
    // The parent process stands for another program that is still running and may be in the middle
    // of its own save.
    const std::string running = AtomicWriteTemporaryName(path, getppid());
    // Ends like a temporary but belongs to a different defaults file, so a clean-up that looked at
    // the suffix alone would delete it wrongly.
    const std::string other = folder + "/other.defaults.tmp1";
    for (const std::string& file : {ended, running, other})
        std::ofstream(file) << "half";

    // Constructing the store is what triggers the clean-up; no load or save is asked for here.
    UserDefaultsStore store(path);
    EXPECT_FALSE(Exists(ended)) << "a crashed save's temporary stays for ever";
    EXPECT_TRUE(Exists(running)) << "a running process may still rename it";
    EXPECT_TRUE(Exists(other)) << "another file's temporary is not ours";
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(AtomicFileWrite, TheVendorIdentifierReplacesALinkInsteadOfWritingThroughIt)
{
    const std::string folder = FreshFolder("atomic-vendor-");
    const std::string victim = folder + "/victim";
    std::ofstream(victim) << "keep me";
    const std::string path = folder + "/vendor-identifier";
    // Here the link sits at the final name, not at the temporary's as in the first test.
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    QuarnSetLibraryPath(folder.c_str());
    // Without this, an identifier cached by an earlier test could be returned and the folder would
    // not be touched.
    QuarnResetVendorIdentifierCache();

    const char* made = QuarnGetVendorIdentifier();
    ASSERT_NE(made, nullptr);
    // Copied into a string because the cache behind the returned pointer is reset below.
    const std::string identifier = made;
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(IsLink(path));
    EXPECT_EQ(ReadFile(path), identifier + "\n");
    QuarnResetVendorIdentifierCache();
    EXPECT_EQ(std::string(QuarnGetVendorIdentifier()), identifier) << "the identity survives the run";

    QuarnResetVendorIdentifierCache();
    QuarnSetLibraryPath(nullptr);
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}
} // namespace
