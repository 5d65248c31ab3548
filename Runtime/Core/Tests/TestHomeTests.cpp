// The test programs' own home folders: a forked child leaves its parent's folder alone, and a folder whose
// owner is gone is removed by the next program that starts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
bool Exists(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0;
}

// Builds a home folder for a given owner; 0 leaves out the owner file. The inner folder means that
// removal has to be recursive. The function returns void because a failing ASSERT returns from it.
void MakeHome(const std::string& folder, long owner)
{
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
    ASSERT_EQ(mkdir((folder + "/scratch").c_str(), 0700), 0);
    if (owner == 0)
        return;
    FILE* file = std::fopen((folder + "/owner.pid").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "%ld\n", owner);
    std::fclose(file);
}

/// A process that has ended and been waited for.
long EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    // Collecting the child matters: until then it remains a zombie, and its process id would still
    // look alive to an owner check.
    waitpid(child, &status, 0);
    return long(child);
}

// Starts this same executable again with root as its temporary folder and returns its exit code,
// or -1 if a signal ended it.
int RunThisProgramIn(const std::string& root)
{
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("TMPDIR", root.c_str(), 1);
        char self[] = "/proc/self/exe";
        // Matches no test, so the child goes through startup and exit without running these tests
        // again.
        char filter[] = "--gtest_filter=NoTestHasThisName";
        char* arguments[] = {self, filter, nullptr};
        execv(self, arguments);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(TestHome, AForkedChildThatExitsLeavesItsParentsHome)
{
    const std::string home = std::getenv("HOME");
    ASSERT_TRUE(Exists(home + "/owner.pid"));
    // The child leaves through std::exit, which runs the exit handlers inherited from the parent,
    // while the helpers above use _exit to skip them.
    const pid_t child = fork();
    if (child == 0)
        std::exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(Exists(home)) << "the child's exit removed the parent's home";
}

TEST(TestHome, AFolderWhoseOwnerEndedGoesWhenTheNextProgramStarts)
{
    const std::string root = std::string(std::getenv("TEST_TMPDIR")) + "homes";
    ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
    MakeHome(root + "/quarn-home-ended", EndedProcess());
    MakeHome(root + "/quarn-home-running", long(getpid()));
    MakeHome(root + "/quarn-home-unnamed", 0);
    MakeHome(root + "/other-ended", EndedProcess());
    // Of the four folders, just the one with both the expected name prefix and an ended owner may
    // disappear.
    ASSERT_EQ(RunThisProgramIn(root), 0);
    EXPECT_FALSE(Exists(root + "/quarn-home-ended"));
    EXPECT_TRUE(Exists(root + "/quarn-home-running"));
    EXPECT_TRUE(Exists(root + "/quarn-home-unnamed"));
    EXPECT_TRUE(Exists(root + "/other-ended"));
}
