// Linked into every test program: before anything runs, the process gets a home folder of its own (a fresh
// temporary folder, with the data, cache and configuration folders below it), so no test reads or writes the
// user's preferences, library, documents or caches, and tests running side by side never share them; the
// tests' scratch folder (GoogleTest's temporary folder) lies below it too. The folder is removed when the process
// ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
char gHome[4096] = {};

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

void RemoveHome()
{
    if (gHome[0] != '\0')
        nftw(gHome, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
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
        const char* root = getenv("TMPDIR");
        std::snprintf(gHome, sizeof(gHome), "%s/quarn-home-XXXXXX", root != nullptr && root[0] == '/' ? root : "/tmp");
        if (mkdtemp(gHome) == nullptr)
        {
            std::fprintf(stderr, "tests: no temporary home folder could be made\n");
            gHome[0] = '\0';
            return;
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
