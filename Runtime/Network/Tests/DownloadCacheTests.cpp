/*
 * Runs the download cache against real folders on disk, mostly through the manager's cache and
 * once through a cache opened locally. The fixture creates the file system and sets the caches
 * path before each test, then undoes both in reverse order. The manager is created once per
 * process, so its recorded entries and maximum size outlive a single test, while folder paths are
 * worked out again from the current caches path on each call. The checks cover both the values
 * returned and what is left on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <sys/stat.h>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/DirectoryHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Network/DownloadCache.h"

namespace
{
// GoogleTest builds a new fixture object for each test, so `caches` is also a new object each
// time.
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
        // The path is cleared while `caches` is still alive, since members are destroyed only
        // after TearDown.
        QuarnSetCachesPath(nullptr);
        DestroyFileSystem();
    }

    static bool IsDirectory(const std::string& path)
    {
        struct stat info;
        // A path that cannot be examined, such as a missing one, counts as no directory, and
        // `info` is then not read.
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    TemporaryFolder caches;
};

bool IsLowerHex40(const std::string& name)
{
    // A SHA-1 digest has 20 bytes, so 40 digits; capitals are refused too.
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
    // The first byte stays 0, so this also shows that a non-zero byte further on is enough for the
    // hash to count.
    for (int i = 0; i < 16; ++i)
        counting.bytes[i] = uint8_t(i);
    struct Case
    {
        const char* url;
        const Hash128* hash;
        const char* digest;
    };
    // The digests are written out rather than computed. Entry names are folder names on disk, so a
    // change in how they are formed would leave stored entries unfound.
    const Case cases[] = {
        // SHA-1 of "heroes.bundle": the query and the folders do not count.
        {"http://example.invalid/path/heroes.bundle", &zero, "b0a48aafcadeca15787c3d759805347046231f0d"},
        {"http://example.invalid/other/heroes.bundle?v=3&x=y", &zero, "b0a48aafcadeca15787c3d759805347046231f0d"},
        // A non-zero hash adds its 32 hexadecimal digits.
        {"http://example.invalid/heroes.bundle?v=3", &counting, "aeae76c78f1b9038e89bbcf25ae28a21a70004f5"},
        // The last "/" decides the component even inside the query.
        {"http://example.invalid/b.bundle?path=a/2", &zero, "da4b9237bacccdf19c0760cab7aec4a8359010b0"},
        {"", &zero, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(std::string(cache->GetEntryName(c.url, *c.hash).c_str()), c.digest);
    }
    // Null is checked apart from the table and must give the same name as the empty URL in its
    // last row.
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
    // With `create` false only path text is produced, so this test makes no entry folders.
    const std::string folder = cache->GetFolderPath("", false).c_str();
    ASSERT_FALSE(folder.empty());
    for (const char* url : urls)
    {
        SCOPED_TRACE(url);
        const std::string name = cache->GetEntryName(url, Hash128()).c_str();
        EXPECT_TRUE(IsLowerHex40(name)) << name;
        // The joined path must be exactly the cache folder, one separator and the digest, so no
        // part of the URL reaches the path.
        EXPECT_EQ(std::string(cache->GetFolderPath(name.c_str(), false).c_str()), folder + "/" + name);
    }
}

TEST_F(DownloadCacheTest, FoldersLieUnderTheCachesPathAndTempFoldersAreUniqueInsideTemp)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    EXPECT_EQ(std::string(GetDownloadCacheFolder().c_str()), caches / "QuarnCache");
    const std::string shared = caches / "QuarnCache/Shared";
    EXPECT_EQ(std::string(cache->GetFolderPath("", false).c_str()), shared);
    // Asking for the path without `create` has left the disk untouched. The next call must
    // therefore make "Shared" as well as "entry".
    EXPECT_FALSE(IsDirectory(shared));
    EXPECT_EQ(std::string(cache->GetFolderPath("entry", true).c_str()), shared + "/entry");
    EXPECT_TRUE(IsDirectory(shared + "/entry"));

    const std::string first = cache->GetTempFolderPath().c_str();
    const std::string second = cache->GetTempFolderPath().c_str();
    const std::string temp = caches / "QuarnCache/Temp/";
    // An assertion, because the length check below only means something when the folder starts
    // with the "Temp" path.
    ASSERT_EQ(first.compare(0, temp.size(), temp), 0) << first;
    // The unique part is 32 characters long and follows the "Temp/" prefix directly.
    EXPECT_EQ(first.size(), temp.size() + 32);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsDirectory(first));
    EXPECT_TRUE(IsDirectory(second));

    // Without a caches folder there is no cache folder either.
    QuarnSetCachesPath("");
    EXPECT_TRUE(GetDownloadCacheFolder().empty());
    // The cache stores its name, not a full path, so the same object answers empty as soon as the
    // caches path is gone.
    EXPECT_TRUE(cache->GetFolderPath("entry", true).empty());
}

TEST_F(DownloadCacheTest, MoveFolderRefusesAnExistingDestination)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    const std::string from = cache->GetTempFolderPath().c_str();
    ASSERT_FALSE(from.empty());
    // WriteFile takes a path relative to the temporary folder: the substr drops the root and the
    // "/" after it, leaving "QuarnCache/Temp/...".
    caches.WriteFile(from.substr(caches.Path().size() + 1) + "/__data", "bundle bytes");
    const std::string to = cache->GetFolderPath("entry", false).c_str();
    // The destination's parent must exist but the destination itself must not. GetTempFolderPath
    // has already made "QuarnCache", so only "Shared" is created.
    ASSERT_TRUE(CreateDirectoryAtPath(cache->GetFolderPath("", false).c_str()));

    ASSERT_TRUE(cache->MoveFolder(from.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to + "/__data"), "bundle bytes");
    // The source is gone afterwards: the folder was moved, not copied.
    EXPECT_FALSE(IsDirectory(from));

    const std::string again = cache->GetTempFolderPath().c_str();
    caches.WriteFile(again.substr(caches.Path().size() + 1) + "/__data", "newer bytes");
    // The refused move must leave both sides alone: the old bytes at the destination and the newer
    // folder in "Temp".
    EXPECT_FALSE(cache->MoveFolder(again.c_str(), to.c_str()));
    EXPECT_EQ(TemporaryFolder::ReadFile(to + "/__data"), "bundle bytes");
    EXPECT_TRUE(IsDirectory(again));
}

TEST_F(DownloadCacheTest, EntriesAreRecordedWithTheirHeadersAndFreedUnlessInUseOrLocked)
{
    DownloadCache* cache = GetDownloadCacheManager().GetCurrentCache();
    cache->SetMaximumSize(1000);
    // This expects nothing to be recorded yet, which holds because no other test here calls
    // AddEntry on the manager's cache.
    EXPECT_EQ(cache->GetFreeSpace(), 1000u);
    // Three committed entries: the header says when each was written.
    std::vector<std::string> folders;
    for (const char* name : {"old@3", "used", "locked"})
    {
        const std::string folder = cache->GetFolderPath(name, true).c_str();
        ASSERT_FALSE(folder.empty());
        const char* const files[] = {"__data", "__extra"};
        const uint64_t written = cache->WriteEntryInfo(folder.c_str(), files, 2);
        const std::string info = TemporaryFolder::ReadFile(folder + "/__info");
        EXPECT_EQ(written, info.size());
        // With position 0, rfind matches only at the very start of the text. The time on the
        // second line varies, so it is not compared.
        EXPECT_EQ(info.rfind("-1\n", 0), 0u);
        EXPECT_NE(info.find("\n2\n__data\n__extra\n"), std::string::npos) << info;
        // The size is the caller's figure and is not measured from the folder: three entries of
        // 300 make 900 used and leave 100 of 1000.
        cache->AddEntry(folder.c_str(), 300);
        folders.push_back(folder);
    }
    EXPECT_EQ(cache->GetEntryCount(), 3u);
    EXPECT_EQ(cache->GetUsedSize(), 900u);
    EXPECT_EQ(cache->GetFreeSpace(), 100u);
    // Recording a folder again replaces its size.
    cache->AddEntry(folders[0].c_str(), 350);
    // 900 - 300 + 350 = 950; adding without replacing would give 1250.
    EXPECT_EQ(cache->GetUsedSize(), 950u);
    EXPECT_EQ(cache->GetFreeSpace(), 50u);

    cache->MarkInUse(folders[1].c_str());
    EXPECT_TRUE(cache->IsInUse(folders[1].c_str()));
    caches.WriteFile(folders[2].substr(caches.Path().size() + 1) + "/__lock", "");
    // Only the entry neither in use nor locked can go.
    EXPECT_TRUE(cache->FreeSpace(300));
    // 50 bytes were free; deleting this entry of 350 makes 400, which covers the 300 asked for.
    EXPECT_FALSE(IsDirectory(folders[0]));
    EXPECT_TRUE(IsDirectory(folders[1]));
    EXPECT_TRUE(IsDirectory(folders[2]));
    EXPECT_EQ(cache->GetUsedSize(), 600u);
    // 400 are free and both remaining entries are protected, one by its mark and one by its lock
    // file, so 700 is out of reach.
    EXPECT_FALSE(cache->FreeSpace(700));
    cache->ReleaseEntry(folders[1].c_str());
    EXPECT_FALSE(cache->IsInUse(folders[1].c_str()));
    // With the mark gone, the 300 of "used" are freed: 400 + 300 meets the request exactly. The
    // locked entry still stays.
    EXPECT_TRUE(cache->FreeSpace(700));
    EXPECT_FALSE(IsDirectory(folders[1]));
    EXPECT_EQ(cache->GetFreeSpace(), 700u);
    // Used beyond the maximum leaves no free space rather than a wrapped-around figure.
    cache->SetMaximumSize(100);
    EXPECT_EQ(cache->GetFreeSpace(), 0u);

    // An entry whose header is older than the expiration period is deleted instead of recorded.
    const std::string stale = cache->GetFolderPath("stale", true).c_str();
    // The second line sets the entry's time to 1000 seconds after the epoch, far more than 150
    // days ago.
    caches.WriteFile(stale.substr(caches.Path().size() + 1) + "/__info", "-1\n1000\n1\n__data\n");
    cache->AddEntry(stale.c_str(), 10);
    EXPECT_FALSE(IsDirectory(stale));
    // The one entry left is "locked"; the expired folder was not added to the list.
    EXPECT_EQ(cache->GetEntryCount(), 1u);
}

TEST_F(DownloadCacheTest, OpeningACacheSweepsWhatAnEarlierRunLeftInTemp)
{
    const std::string temp = caches.Path() + "/QuarnCache/Temp";
    ASSERT_TRUE(CreateDirectoryRecursive((temp + "/left-over").c_str()));
    ASSERT_TRUE(IsDirectory(temp + "/left-over"));
    // A cache is built here because the manager constructs its own only once per process. The name
    // "Swept" plays no part in which folder is cleared.
    DownloadCache opened("Swept");
    EXPECT_FALSE(IsDirectory(temp + "/left-over"));
    // New temporary folders are still made.
    EXPECT_FALSE(std::string(opened.GetTempFolderPath().c_str()).empty());
}
