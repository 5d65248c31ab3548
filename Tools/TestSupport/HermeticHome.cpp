// Linked into every test program: before anything runs, the process gets a home folder of its own (a fresh
// temporary folder, with the data, cache and configuration folders below it), so no test reads or writes the
// user's preferences, library, documents or caches, and tests running side by side never share them; the
// tests' scratch folder (GoogleTest's temporary folder) lies below it too. The folder is removed when the process
// ends; a folder left by a process that was killed or aborted is removed by the next test program that starts
// (each folder names its owner's process in "owner.pid"). A forked child never removes its parent's folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cerrno>

#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
char gHome[4096] = {};
pid_t gOwner = 0;
constexpr char kPrefix[] = "quarn-home-";
constexpr char kOwnerFile[] = "/owner.pid";

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

void RemoveTree(const char* path)
{
    nftw(path, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void RemoveHome()
{
    if (gHome[0] != '\0' && getpid() == gOwner)
        RemoveTree(gHome);
}

/// The process that made a home folder, or 0 when the folder names none (it is being made, or is not ours).
long OwnerOf(const char* folder)
{
    char path[4096 + sizeof(kOwnerFile)];
    std::snprintf(path, sizeof(path), "%s%s", folder, kOwnerFile);
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return 0;
    long owner = 0;
    if (std::fscanf(file, "%ld", &owner) != 1)
        owner = 0;
    std::fclose(file);
    return owner;
}

/// Removes the home folders below `root` whose owner no longer runs.
void RemoveAbandonedHomes(const char* root)
{
    DIR* folder = opendir(root);
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder))
    {
        if (std::strncmp(entry->d_name, kPrefix, sizeof(kPrefix) - 1) != 0)
            continue;
        char path[4096];
        std::snprintf(path, sizeof(path), "%s/%s", root, entry->d_name);
        const long owner = OwnerOf(path);
        if (owner > 0 && kill(pid_t(owner), 0) != 0 && errno == ESRCH)
            RemoveTree(path);
    }
    closedir(folder);
}

void SetBelowHome(const char* variable, const char* below)
{
    char path[sizeof(gHome) + 64];
    std::snprintf(path, sizeof(path), "%s%s", gHome, below);
    setenv(variable, path, 1);
}

struct HermeticHome
{
    HermeticHome()
    {
        const char* variable = getenv("TMPDIR");
        const char* root = variable != nullptr && variable[0] == '/' ? variable : "/tmp";
        RemoveAbandonedHomes(root);
        std::snprintf(gHome, sizeof(gHome), "%s/%sXXXXXX", root, kPrefix);
        if (mkdtemp(gHome) == nullptr)
        {
            std::fprintf(stderr, "tests: no temporary home folder could be made\n");
            gHome[0] = '\0';
            return;
        }
        gOwner = getpid();
        char ownerPath[sizeof(gHome) + sizeof(kOwnerFile)];
        std::snprintf(ownerPath, sizeof(ownerPath), "%s%s", gHome, kOwnerFile);
        if (FILE* file = std::fopen(ownerPath, "w"))
        {
            std::fprintf(file, "%ld\n", long(gOwner));
            std::fclose(file);
        }
        setenv("HOME", gHome, 1);
        SetBelowHome("XDG_DATA_HOME", "/.local/share");
        SetBelowHome("XDG_CACHE_HOME", "/.cache");
        SetBelowHome("XDG_CONFIG_HOME", "/.config");
        SetBelowHome("TEST_TMPDIR", "/scratch/");
        mkdir(getenv("TEST_TMPDIR"), 0700);
        std::atexit(&RemoveHome);
    }
};

const HermeticHome gHermeticHome;
} // namespace
