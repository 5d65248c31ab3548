// Asset bundles loaded end to end: bundle archives written by the engine's archive writer, loaded from a file
// or from a download fed in pieces, stored in the download cache or in memory, checked, mounted under the name
// of their first file and registered; and the refusals: wrong CRC, files already loaded, no bundle object,
// names that would leave the mount folder, truncated downloads.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Loading/Operations/LoadSceneOperation.h"
#include "Runtime/Loading/Tests/BundleTestSupport.h"
#include "Runtime/Network/DownloadCache.h"
#include "Runtime/Player/SceneHousekeeping.h"

using namespace LoadingTests;

namespace
{
// The tests feed the bytes themselves, so the address is never fetched. It only gives the cache
// its entry name and the error texts their subject.
const char* const kAssetBundleLoadUrl = "http://example.invalid/bundles/heroes.bundle";
// The first file's name appears twice: once as the mount folder and once as the file inside it.
const char* const kHeroFile = "archive:/CAB-0f1e2d3c/CAB-0f1e2d3c";
// A variable, because LoadAsset is given its address together with the class filter.
ClassIDType gPreloadDataClass = PreloadData::kClassID;

// Runs bundle loads against a download cache in a temporary folder and unloads whatever bundles a
// test leaves behind, so tests may end with a bundle still loaded.
class AssetBundleLoadTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        QuarnSetCachesPath(m_Caches.Path().c_str());
        // The size has to be put back for each test: the last case of the download test leaves the
        // limit at 100, which would push later cached downloads into memory.
        GetDownloadCacheManager().GetCurrentCache()->SetMaximumSize(DownloadCache::kDefaultMaximumSize);
    }
    void TearDown() override
    {
        // Loading ends before the leftover bundles are searched for, so no queued operation can
        // add another one during the clean-up.
        ReleasePreloadManager();
        // The bundles are collected first and unloaded afterwards, so that the search is over
        // before objects start to disappear.
        dynamic_array<Object*> bundles;
        Object::FindObjectsOfClass(AssetBundle::kClassID, bundles, false);
        for (Object* bundle : bundles)
            UnloadAssetBundle(static_cast<AssetBundle*>(bundle), true);
        // The path points into m_Caches, which is destroyed only after TearDown, so the setting is
        // withdrawn while the folder object still exists.
        QuarnSetCachesPath(nullptr);
        LoadingFixture::TearDown();
    }

    // Asks through FileEntry and not stat, because the tests pass "mem:" folders here as well as
    // paths on disk.
    static bool Exists(const std::string& path)
    {
        FileEntry entry(path.c_str());
        return entry.Exists();
    }
    /// Nothing of a bundle is left: no bundle object, no registration, nothing mounted.
    static void ExpectNothingLoaded(const char* file = kHeroFile)
    {
        EXPECT_EQ(CountObjects(AssetBundle::kClassID), 0);
        EXPECT_EQ(AssetBundleManager::Get().GetNamedBundleCount(), 0u);
        EXPECT_FALSE(GetPersistentManager().IsFileLoaded(file));
        // The file system may not have been created at all, which counts as nothing mounted just
        // like one that is not registered.
        AssetBundleFileSystem* fileSystem = GetAssetBundleFileSystem();
        EXPECT_TRUE(fileSystem == nullptr || !fileSystem->IsRegistered());
    }
    /// Feeds the bytes in pieces, then finishes; false at the first refusal.
    static bool Download(AssetBundleLoadFromStreamAsyncOperation& operation, const std::vector<uint8_t>& bytes,
                         size_t piece)
    {
        // The last piece is cut to what remains: 10 bytes in pieces of 4 go in as 4, 4 and 2. With
        // no bytes the loop is skipped and FinishData alone gives the answer. The piece size must
        // not be zero, or the loop would never advance.
        for (size_t at = 0; at < bytes.size(); at += piece)
            if (!operation.FeedData(bytes.data() + at, std::min(piece, bytes.size() - at)))
                return false;
        return operation.FinishData();
    }
    // A failed ASSERT returns from this helper only, not from the test that called it. A caller
    // that goes on to use the bundle has to check the pointer itself.
    static void ExpectHeroLoaded(AssetBundle* bundle)
    {
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(AssetBundleManager::Get().FindAssetBundleByName("heroes"), bundle);
        EXPECT_TRUE(GetPersistentManager().IsFileLoaded(kHeroFile));
        Object* hero = bundle->LoadAsset("hero", &AssetBundleClassIDFilter, &gPreloadDataClass);
        ASSERT_NE(hero, nullptr);
        EXPECT_STREQ(hero->GetName(), "hero");
        // The preload object came with it.
        const InstanceID texture = bundle->m_PreloadTable[0].GetInstanceID();
        EXPECT_NE(Object::FindInstanceIDInMap(texture), nullptr);
        // The lookup by name and the main asset entry must lead to the same object, so their
        // instance IDs are compared.
        EXPECT_EQ(bundle->m_MainAsset.asset.GetInstanceID(), hero->GetInstanceID());
    }

    // Constructed with the fixture, before SetUp takes its path, and destroyed after TearDown has
    // withdrawn that path.
    TemporaryFolder m_Caches;
};

// Takes one file through a refused load, a good load, a refused second copy and a reload. The
// order matters: each later step succeeds only if the one before left the right state behind.
TEST_F(AssetBundleLoadTest, FileBundleMountsUnderItsFirstFileAndRefusesASecondCopy)
{
    const std::string path = Path("heroes.bundle");
    const StreamedBundle written = WriteTestBundle(path, HeroBundleFiles());
    ASSERT_TRUE(written.ok);

    // A wrong CRC refuses the bundle with the mismatch text.
    AssetBundleLoadFromAsyncOperation* wrong = LoadAssetBundleFromFileAsync(path.c_str(), written.crc ^ 1u);
    // Runs the queued load to its end, so the result can be read on the next line without waiting
    // for frames.
    GetPreloadManager()->CompleteAllOperations();
    EXPECT_TRUE(wrong->IsDone());
    EXPECT_EQ(wrong->GetResult(), kAssetBundleLoadInvalidCRC);
    char expected[512];
    // Both numbers are printed in hexadecimal without leading zeros. Flipping the lowest bit
    // guarantees a different value: a CRC of 0x10 would be offered as 0x11.
    std::snprintf(expected, sizeof(expected),
                  "CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'", written.crc ^ 1u,
                  written.crc, path.c_str());
    EXPECT_STREQ(wrong->GetErrorMessage(), expected);
    // Two releases, because the caller has two references to give up. The error text is compared
    // before them, since it is read through the operation.
    wrong->Release();
    wrong->Release();
    ExpectNothingLoaded();

    // The same path loads straight after the refusal, so the failed attempt cannot have left a
    // mount or a registration in the way.
    AssetBundle* bundle = LoadAssetBundleFromFile(path.c_str(), written.crc);
    ExpectHeroLoaded(bundle);
    EXPECT_TRUE(bundle->m_ArchiveFilePath.empty()) << "a local file is not the bundle's to delete";

    // The same files once more: refused, the first bundle untouched.
    AssetBundleLoadFromAsyncOperation* again = LoadAssetBundleFromFileAsync(path.c_str(), 0);
    GetPreloadManager()->CompleteAllOperations();
    // The second load gave no CRC to check (0), so the refusal comes from the files being loaded
    // already.
    EXPECT_EQ(again->GetResult(), kAssetBundleLoadAlreadyLoaded);
    EXPECT_EQ(std::string(again->GetErrorMessage()),
              "The AssetBundle '" + path + "' can't be loaded because another AssetBundle with the same files is already loaded.");
    EXPECT_EQ(again->GetAssetBundle(), nullptr);
    again->Release();
    again->Release();
    // Still one bundle object: the refused load must not leave a second one beside the first.
    EXPECT_EQ(CountObjects(AssetBundle::kClassID), 1);
    EXPECT_TRUE(GetPersistentManager().IsFileLoaded(kHeroFile));

    // Unloaded with its objects, the bundle can load again; the local file stays.
    UnloadAssetBundle(bundle, true);
    ExpectNothingLoaded();
    EXPECT_TRUE(Exists(path));
    // This bundle is not unloaded here; TearDown finds it by class and does that.
    ExpectHeroLoaded(LoadAssetBundleFromFile(path.c_str(), 0));
}

// The same file is loaded twice, first with the compatibility check and then without it, so the
// check alone makes the difference.
TEST_F(AssetBundleLoadTest, FileWithoutABundleObjectIsRefusedUnlessTheChecksAreOff)
{
    const std::string path = Path("plain.bundle");
    // Passing false leaves the bundle object out of the files.
    ASSERT_TRUE(WriteTestBundle(path, HeroBundleFiles(false)).ok);
    AssetBundleLoadFromAsyncOperation* checked = LoadAssetBundleFromFileAsync(path.c_str(), 0);
    GetPreloadManager()->CompleteAllOperations();
    EXPECT_EQ(checked->GetResult(), kAssetBundleLoadIncompatible);
    EXPECT_EQ(std::string(checked->GetErrorMessage()),
              "The AssetBundle '" + path + "' could not be loaded because it is not compatible with this newer version of "
              "the Quarn runtime. Rebuild the AssetBundle to fix this error.");
    checked->Release();
    checked->Release();
    ExpectNothingLoaded();

    AssetBundleLoadFromAsyncOperation* unchecked = LoadAssetBundleFromFileAsync(path.c_str(), 0);
    // The check has to be switched off before the operation is completed, because that is when the
    // load is judged.
    unchecked->SetCheckCompatibility(false);
    GetPreloadManager()->CompleteAllOperations();
    EXPECT_EQ(unchecked->GetResult(), 0);
    AssetBundle* bundle = unchecked->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    // The file held no bundle object to read, so the one returned has no compatibility value and
    // no container entries, yet carries the usual hide flags.
    EXPECT_EQ(bundle->m_RuntimeCompatibility, 0u);
    EXPECT_TRUE(bundle->m_Container.empty());
    EXPECT_EQ(bundle->GetHideFlags(), AssetBundle::kHideFlags);
    EXPECT_TRUE(GetPersistentManager().IsFileLoaded(kHeroFile));
    // Only the operation is given up here. The bundle lives on without it and is unloaded in
    // TearDown.
    unchecked->Release();
    unchecked->Release();
}

// Runs the same archive through different piece sizes and storage places and follows it from the
// first byte to the unloaded bundle. The CRC is given in each case, so success also means that the
// data was checked.
TEST_F(AssetBundleLoadTest, DownloadsFedInPiecesLoadFromTheCacheOrFromMemory)
{
    const StreamedBundle written = WriteTestBundle(Path("download.bundle"), HeroBundleFiles());
    ASSERT_TRUE(written.ok);
    DownloadCache& cache = *GetDownloadCacheManager().GetCurrentCache();
    // Derived from the address and a default hash, the same way for all cases, so the cached ones
    // write to the same entry one after another.
    const std::string entry = cache.GetEntryName(kAssetBundleLoadUrl, Hash128()).c_str();
    const std::string entryFolder = m_Caches / ("QuarnCache/Shared/" + entry);
    struct Case
    {
        size_t piece;
        bool cached;
        bool roomInCache;
    };
    // Pieces of 1 and 7 bytes split the values in the archive's header across calls. The last case
    // asks for the cache but finds no room, and must end in memory without failing.
    const Case cases[] = {{1, true, true}, {7, false, true}, {1000, true, true}, {65536, false, true}, {4096, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.piece) + (c.cached ? " cached" : " in memory") + (c.roomInCache ? "" : " no room"));
        // The warnings are counted per case below, so those of the previous case must be gone.
        ClearLogged();
        cache.SetMaximumSize(c.roomInCache ? DownloadCache::kDefaultMaximumSize : 100);
        auto* operation = new AssetBundleLoadFromStreamAsyncOperation(kAssetBundleLoadUrl);
        // An empty entry name asks for no caching, which sends the data to memory.
        operation->SetCacheEntryName(c.cached ? entry.c_str() : "");
        operation->SetCRC(written.crc);
        operation->SetConvertInBackground(true);
        ASSERT_TRUE(Download(*operation, written.bytes, c.piece)) << operation->GetErrorMessage();
        EXPECT_EQ(operation->GetArchiveSize(), written.bytes.size());
        // The finished download queued the bundle's completion.
        GetPreloadManager()->CompleteAllOperations();
        EXPECT_TRUE(operation->IsDone());
        AssetBundle* bundle = operation->GetAssetBundle();
        ExpectHeroLoaded(bundle);
        // Checked again because a failed ASSERT inside ExpectHeroLoaded does not stop this test,
        // and the next lines use the pointer.
        ASSERT_NE(bundle, nullptr);
        // Copied out of the bundle, because the folder is looked at again after the bundle has
        // been unloaded.
        const std::string folder = bundle->m_ArchiveFilePath.c_str();
        const bool inCache = c.cached && c.roomInCache;
        EXPECT_EQ(bundle->m_ArchiveFileInCache, inCache);
        // An operation that falls back to memory clears its entry name, so the name is empty both
        // when no cache was asked for and when there was no room.
        EXPECT_EQ(operation->GetCacheEntryName().empty(), !inCache);
        if (inCache)
        {
            EXPECT_EQ(folder, entryFolder);
            EXPECT_TRUE(Exists(folder + "/__data"));
            // The entry header: "-1", the time it was written, one file, "__data".
            const std::string info = TemporaryFolder::ReadFile(folder + "/__info");
            // With position 0, rfind can match only at the very start, which makes this a test for
            // a prefix.
            EXPECT_EQ(info.rfind("-1\n", 0), 0u) << info;
            EXPECT_NE(info.find("\n1\n__data\n"), std::string::npos) << info;
            EXPECT_FALSE(Exists(folder + "/__lock"));
            // The entry is held for as long as the bundle is loaded; the check at the end of the
            // loop expects it to be free again.
            EXPECT_TRUE(cache.IsInUse(folder.c_str()));
        }
        else
        {
            EXPECT_EQ(folder.rfind("mem:/CAB-0f1e2d3c", 0), 0u) << folder;
            // Only the case that wanted the cache may warn. A load that never asked for it stays
            // silent.
            EXPECT_EQ(CountLogged("Not enough space in cache to write file.", kLogModeScriptingWarning),
                      c.cached ? 1 : 0);
        }
        // The operation is let go before the bundle is unloaded, so the checks that follow show
        // what the bundle itself does with its folder.
        operation->Release();
        operation->Release();
        // Unloading hands a cache entry back (it stays) and deletes a memory folder.
        UnloadAssetBundle(bundle, true);
        ExpectNothingLoaded();
        EXPECT_EQ(Exists(folder), inCache);
        EXPECT_FALSE(cache.IsInUse(folder.c_str()));
    }
}

// Covers the path from a scene's short name through the mounted bundle to an active scene with its
// objects.
TEST_F(AssetBundleLoadTest, StreamedSceneBundleNamesItsSceneAndLoadsIt)
{
    AssetBundle* bundle = NewBundleObject("levels");
    bundle->m_IsStreamedSceneAssetBundle = true;
    // Only the key matters for a scene: it names the scene, and the asset entry behind it stays
    // empty.
    bundle->m_Container.emplace("Assets/Scenes/Level1.scene", AssetInfo{});
    Quarn::GameObject* root = NewGameObject("BundleRoot", 40);
    const std::string path = Path("levels.bundle");
    // The shared assets file comes first and gives the mount folder its name, less the extension:
    // "BuildPlayer-Level1.sharedAssets" is mounted in "archive:/BuildPlayer-Level1".
    ASSERT_TRUE(WriteTestBundle(path, {BundleFileSpec{"BuildPlayer-Level1.sharedAssets", {bundle}, ""},
                                       BundleFileSpec{"BuildPlayer-Level1", {root}, ""}})
                    .ok);
    ASSERT_NE(LoadAssetBundleFromFile(path.c_str(), 0), nullptr);
    RuntimeSceneManager& scenes = *GetRuntimeSceneManager();
    EXPECT_EQ(std::string(AssetBundleManager::Get().GetScenePathInBundle("Level1").c_str()),
              "archive:/BuildPlayer-Level1/BuildPlayer-Level1");
    SceneLoadRequest request;
    // The index -1 means that the scene is looked up by name alone. It stays -1 in the request and
    // later in the scene, as the scene comes from a bundle and not from the build's list.
    ASSERT_TRUE(scenes.ResolveSceneToLoad("Level1", -1, request));
    EXPECT_EQ(request.buildIndex, -1);
    EXPECT_EQ(std::string(request.sceneFile.c_str()), "archive:/BuildPlayer-Level1/BuildPlayer-Level1");
    EXPECT_EQ(std::string(request.sharedAssetsFile.c_str()), "archive:/BuildPlayer-Level1/BuildPlayer-Level1.sharedAssets");

    // An additive load into a game without an active scene makes the new scene active.
    const SceneLoadStart start = scenes.LoadSceneAsync(request.scenePath.c_str(), request.sceneFile.c_str(),
                                                       request.sharedAssetsFile.c_str(), Hash128(), request.buildIndex,
                                                       kSceneLoadAdditive, false);
    // The load is spread over frames, so frames are run until it reports that it is done. The
    // assertion after it stops the test if it never did.
    RunFrames([&] { return start.operation->IsDone(); });
    ASSERT_TRUE(start.operation->IsDone());
    EXPECT_EQ(scenes.GetActiveScene(), start.scene);
    EXPECT_EQ(start.scene->GetBuildIndex(), -1);
    // The scene is named after its file in the archive, not after the "Level1" key it was asked
    // for by.
    EXPECT_EQ(std::string(start.scene->GetName().c_str()), "BuildPlayer-Level1");
    EXPECT_NE(FindGameObject("BundleRoot"), nullptr);
    // Files of a loaded bundle stay open after the scene load.
    EXPECT_TRUE(GetPersistentManager().IsFileLoaded("archive:/BuildPlayer-Level1/BuildPlayer-Level1"));
    start.operation->Release();
}

// Tries each bad name through both ways of loading, from a file and as a download, and expects the
// same result code from both.
TEST_F(AssetBundleLoadTest, NamesThatWouldLeaveTheMountFolderAreRefused)
{
    struct Case
    {
        const char* label;
        std::string first;
        std::string second;
        std::string sceneKey;
    };
    // "sub/../../escape" goes one folder down and two up, which ends beside the mount folder.
    // "./file" would stay inside and is refused all the same: names must be plain, not merely
    // harmless once resolved.
    const std::vector<Case> cases = {
        {"parent folder first", "../CAB-evil", "CAB-evil.resS", ""},
        {"parent folder inside", "CAB-0f1e2d3c", "sub/../../escape", ""},
        {"absolute entry", "CAB-0f1e2d3c", "/etc/escape", ""},
        {"drive letter", "C:CAB", "CAB.resS", ""},
        {"backslash", "CAB-0f1e2d3c", "sub\\file", ""},
        {"current folder", "CAB-0f1e2d3c", "./file", ""},
        {"scene key", "CAB-0f1e2d3c", "CAB-0f1e2d3c.resS", "Assets/Scenes/back\\slash.scene"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Built anew for each case, so that changed names and container entries do not carry over
        // into the next.
        std::vector<BundleFileSpec> files = HeroBundleFiles();
        files[0].path = c.first;
        files[1].path = c.second;
        if (!c.sceneKey.empty())
        {
            // The cast relies on the bundle object being the first object of the first file.
            auto* bundle = static_cast<AssetBundle*>(files[0].objects[0]);
            bundle->m_IsStreamedSceneAssetBundle = true;
            bundle->m_Container.emplace(c.sceneKey.c_str(), AssetInfo{});
        }
        const std::string path = Path("unsafe.bundle");
        const StreamedBundle written = WriteTestBundle(path, files);
        ASSERT_TRUE(written.ok);
        const std::string expected = "The '" + path + "' file is not a valid AssetBundle.";

        AssetBundleLoadFromAsyncOperation* fromFile = LoadAssetBundleFromFileAsync(path.c_str(), 0);
        GetPreloadManager()->CompleteAllOperations();
        EXPECT_EQ(fromFile->GetResult(), kAssetBundleLoadNotValid);
        EXPECT_EQ(std::string(fromFile->GetErrorMessage() != nullptr ? fromFile->GetErrorMessage() : ""), expected);
        fromFile->Release();
        fromFile->Release();
        ExpectNothingLoaded();

        // A download refuses the entry names as soon as the directory is known; the scene key at completion.
        auto* download = new AssetBundleLoadFromStreamAsyncOperation(kAssetBundleLoadUrl);
        const bool finished = Download(*download, written.bytes, 500);
        // Completion is queued only by a finished download; after a refused piece there is nothing
        // to run.
        if (finished)
            GetPreloadManager()->CompleteAllOperations();
        // Entry names stand in the archive's directory and stop the feeding. The scene key is
        // inside the bundle object, which is not read until completion, so that download still
        // finishes.
        EXPECT_EQ(finished, !c.sceneKey.empty());
        EXPECT_EQ(download->GetResult(), kAssetBundleLoadNotValid);
        download->Release();
        download->Release();
        ExpectNothingLoaded();
    }
}

// Cuts the download at many lengths, so that the end of data falls in different parts of the
// archive.
TEST_F(AssetBundleLoadTest, TruncatedDownloadsEndWithOneResultAndLeaveNothingBehind)
{
    StreamedBundleLayout layout;
    // Small chunks give more chunk boundaries for the cuts to fall on or between.
    layout.chunkSize = 1024;
    const StreamedBundle written = WriteTestBundle(Path("download.bundle"), HeroBundleFiles(), layout);
    ASSERT_TRUE(written.ok);
    std::vector<size_t> cuts;
    // Close steps at the start, 0, 3, 6 up to 198, where the header is read field by field.
    for (size_t cut = 0; cut < 200; cut += 3)
        cuts.push_back(cut);
    // Wider steps over the rest, at most 61 of them. Adding 1 keeps the step above zero: 6100
    // bytes would give a step of 101 and cuts at 200, 301, 402 and so on.
    for (size_t cut = 200; cut < written.bytes.size(); cut += written.bytes.size() / 61 + 1)
        cuts.push_back(cut);
    // The hardest cut to notice, with only the last byte missing.
    cuts.push_back(written.bytes.size() - 1);
    for (size_t cut : cuts)
    {
        SCOPED_TRACE(cut);
        auto* operation = new AssetBundleLoadFromStreamAsyncOperation(kAssetBundleLoadUrl);
        // Odd lengths go to the cache and even ones to memory. As the first steps are 3 apart, the
        // two take turns: 0 in memory, 3 cached, 6 in memory.
        operation->SetCacheEntryName((cut % 2) != 0 ? "truncated" : "");
        const std::vector<uint8_t> head(written.bytes.begin(), written.bytes.begin() + ptrdiff_t(cut));
        // Either a piece or the finish may be the one refused. With a cut of 0 no piece is fed at
        // all and FinishData has to fail by itself.
        EXPECT_FALSE(Download(*operation, head, 257));
        GetPreloadManager()->CompleteAllOperations();
        const int32_t result = operation->GetResult();
        // Which of the two codes appears depends on how far the data got, so both are accepted,
        // but the text must be the standard one for the code that was set.
        EXPECT_TRUE(result == kAssetBundleLoadNotValid || result == kAssetBundleLoadDecompressFailed) << result;
        EXPECT_EQ(std::string(operation->GetErrorMessage() != nullptr ? operation->GetErrorMessage() : ""),
                  std::string(AssetBundleLoadFromAsyncOperation::FormatErrorMessage(result, kAssetBundleLoadUrl).c_str()));
        EXPECT_EQ(operation->GetArchiveStorage(), nullptr);
        operation->Release();
        operation->Release();
        ExpectNothingLoaded();
    }
}
} // namespace
