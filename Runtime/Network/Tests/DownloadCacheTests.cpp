#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Network/DownloadCache.h"

namespace
{
class DownloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        QuarnSetCachesPath(caches.Path().c_str());
    }
    void TearDown() override
    {
        QuarnSetCachesPath(nullptr);
        DestroyFileSystem();
    }

    static bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    TemporaryFolder caches;
};

bool IsLowerHex40(const std::string& name)
{
    if (name.size() != 40)
        return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace

TEST_F(DownloadCacheTest, EntryNameIsTheDigestOfTheLastComponentBeforeTheQueryAndTheHash)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    ASSERT_NE(cache, nullptr);
    Hash128 zero;
    Hash128 counting;
    for (int i = 0; i < 16; ++i)
        counting.bytes[i] = uint8_t(i);
    struct Case
    {
        const char* url;
        const Hash128* hash;
        const char* digest;
    };
    const Case cases[] = {
        // SHA-1 of "bundle.unity3d": the query and the folders do not count.
        {"http://example.invalid/path/bundle.unity3d", &zero, "2baae068b4071859ec2ad15f91889a5c8f08d672"},
        {"http://example.invalid/other/bundle.unity3d?v=3&x=y", &zero, "2baae068b4071859ec2ad15f91889a5c8f08d672"},
        // A non-zero hash adds its 32 hexadecimal digits.
        {"http://example.invalid/bundle.unity3d?v=3", &counting, "af22dfe447564d7184b3d4a4b76e7d2eec214c23"},
        // The last "/" decides the component even inside the query.
        {"http://example.invalid/b.unity3d?path=a/2", &zero, "da4b9237bacccdf19c0760cab7aec4a8359010b0"},
        {"", &zero, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(std::string(cache->GetEntryName(c.url, *c.hash).c_str()), c.digest);
    }
    EXPECT_EQ(std::string(cache->GetEntryName(nullptr, zero).c_str()), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST_F(DownloadCacheTest, HostileUrlsStillNameOneFolderInsideTheCache)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    const char* urls[] = {"http://example.invalid/..",
                          "http://example.invalid/a/../../../../etc/passwd",
                          "..",
                          "http://example.invalid/..%2f..%2fsecret",
                          "http://example.invalid/a\\..\\..\\b",
                          "http://example.invalid/name?/../../x",
                          "/absolute"};
    const std::string folder = cache->GetFolderPath("", false).c_str();
    ASSERT_FALSE(folder.empty());
    for (const char* url : urls)
    {
        SCOPED_TRACE(url);
        const std::string name = cache->GetEntryName(url, Hash128()).c_str();
        EXPECT_TRUE(IsLowerHex40(name)) << name;
        EXPECT_EQ(std::string(cache->GetFolderPath(name.c_str(), false).c_str()), folder + "/" + name);
    }
}

TEST_F(DownloadCacheTest, FoldersLieUnderTheCachesPathAndTempFoldersAreUniqueInsideTemp)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    EXPECT_EQ(std::string(GetDownloadCacheFolder().c_str()), caches / "QuarnCache");
    const std::string shared = caches / "QuarnCache/Shared";
    EXPECT_EQ(std::string(cache->GetFolderPath("", false).c_str()), shared);
    EXPECT_FALSE(IsDirectory(shared));
    EXPECT_EQ(std::string(cache->GetFolderPath("entry", true).c_str()), shared + "/entry");
    EXPECT_TRUE(IsDirectory(shared + "/entry"));

    const std::string first = cache->GetTempFolderPath().c_str();
    const std::string second = cache->GetTempFolderPath().c_str();
    const std::string temp = caches / "QuarnCache/Temp/";
    ASSERT_EQ(first.compare(0, temp.size(), temp), 0) << first;
    EXPECT_EQ(first.size(), temp.size() + 32);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsDirectory(first));
    EXPECT_TRUE(IsDirectory(second));

    // Without a caches folder there is no cache folder either.
    QuarnSetCachesPath("");
    EXPECT_TRUE(GetDownloadCacheFolder().empty());
    EXPECT_TRUE(cache->GetFolderPath("entry", true).empty());
}

TEST_F(DownloadCacheTest, MoveFolderRefusesAnExistingDestination)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    const std::string from = cache->GetTempFolderPath().c_str();
    ASSERT_FALSE(from.empty());
    caches.WriteFile(from.substr(caches.Path().size() + 1) + "/__data", "bundle bytes");
    const std::string to = cache->GetFolderPath("entry", false).c_str();
    ASSERT_TRUE(CreateDirectoryAtPath(cache->GetFolderPath("", false).c_str()));

    ASSERT_TRUE(cache->MoveFolder(from.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to + "/__data"), "bundle bytes");
    EXPECT_FALSE(IsDirectory(from));

    const std::string again = cache->GetTempFolderPath().c_str();
    caches.WriteFile(again.substr(caches.Path().size() + 1) + "/__data", "newer bytes");
    EXPECT_FALSE(cache->MoveFolder(again.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to + "/__data"), "bundle bytes");
    EXPECT_TRUE(IsDirectory(again));
}
