// The remembered source path of an unloaded asset bundle is deleted only when the engine made it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

TEST(BundleSourcePath, OnlyFoldersTheEngineMadeUnderTheCachesAreDeleted)
{
    InstallPlayerDrivers();
    PlayerInitRuntime();
    // Every text below comes from the engine's heap, so it goes out of scope before the runtime stops.
    {
        const std::string root = testing::TempDir() + "BundleSourcePath";
        const std::string caches = root + "/Caches";
        const std::string outside = root + "/Documents/saves";
        ASSERT_EQ(
            std::system(("rm -rf '" + root + "' && mkdir -p '" + caches + "/bundle/inner' '" + outside + "'").c_str()),
            0);
        QuarnSetCachesPath(caches.c_str());

        struct Case
        {
            std::string path;
            bool fromCache;
            bool deleted;
        };
        const Case cases[] = {
            {outside, false, false},           {caches + "/../Documents", false, false}, {caches, false, false},
            {caches + "/bundle", true, false}, {caches + "/bundle", false, true},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            EXPECT_EQ(ReleaseAssetBundleSourcePath(c.path.c_str(), c.fromCache), c.deleted);
        }
        EXPECT_TRUE(Exists(outside)) << "a path the engine did not make is kept";
        EXPECT_TRUE(Exists(caches));
        EXPECT_FALSE(Exists(caches + "/bundle"));
        QuarnSetCachesPath(nullptr);
    }
    PlayerCleanupRuntime();
}
} // namespace
