#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Loading/AssetBundles/AssetBundleDownloadStream.h"
#include "Runtime/Loading/AssetBundles/AssetBundleLoadFromStreamAsyncOperation.h"
#include "Runtime/Loading/Preload/PreloadManager.h"
#include "Runtime/Loading/Tests/StreamedBundleTestSupport.h"
#include "Runtime/Network/DownloadCache.h"
#include "Runtime/Network/WebRequest/WWW.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
const char* const kUrl = "http://example.invalid/bundles/world.bundle?token=1";

/// Runs `work` on an engine thread, as a request's data thread is one; joined at the latest when destroyed.
class FeedingThread
{
public:
    explicit FeedingThread(std::function<void()> work) : m_Work(std::move(work))
    {
        m_Thread.SetName("DownloadFeeder");
        m_Started = m_Thread.Run(&Entry, this);
    }
    ~FeedingThread() { Join(); }
    FeedingThread(const FeedingThread&) = delete;
    FeedingThread& operator=(const FeedingThread&) = delete;

    bool IsStarted() const { return m_Started; }
    void Join()
    {
        if (m_Started)
            m_Thread.WaitForExit(0);
        m_Started = false;
    }

private:
    static void* Entry(void* self)
    {
        static_cast<FeedingThread*>(self)->m_Work();
        return nullptr;
    }

    std::function<void()> m_Work;
    Thread m_Thread;
    bool m_Started = false;
};

class AssetBundleDownloadStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallDownloadCacheHooks();
        CreateAssetBundleDownloadStreamList();
        bundle = WriteStreamedBundle(environment.work / "bundle", TypicalBundleFiles());
        ASSERT_TRUE(bundle.ok);
    }
    void TearDown() override
    {
        DestroyAssetBundleDownloadStreamList();
        // Finished downloads queued their bundle's completion; it is not made here.
        ReleasePreloadManager();
    }

    /// A stream as its request makes it: labelled memory, retained once.
    static AssetBundleDownloadStream* MakeStream(bool useCache, uint32_t crc = 0, const char* url = kUrl)
    {
        AssetBundleDownloadStream* stream = QUARN_NEW(AssetBundleDownloadStream, kMemFile)(url, Hash128(), crc, useCache);
        stream->Retain();
        return stream;
    }
    /// Feeds `bytes` in `piece`-sized pieces, the last with the done flag.
    static void FeedAll(AssetBundleDownloadStream& stream, const std::vector<uint8_t>& bytes, size_t piece)
    {
        for (size_t at = 0; at < bytes.size(); at += piece)
        {
            const size_t size = std::min(piece, bytes.size() - at);
            stream.Feed(bytes.data() + at, int32_t(size), at + size == bytes.size());
        }
    }
    /// Waits for `condition`, set by another thread that offers no event to wait on; false when it is not
    /// reached within a minute (a hang, not a timing decision).
    template <class Condition> static bool WaitFor(Condition condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    StreamedBundleEnvironment environment;
    StreamedBundle bundle;
};
} // namespace

TEST_F(AssetBundleDownloadStreamTest, FinalPieceIsDoneOnlyAfterTheFrameWalkCachedOrInMemory)
{
    for (bool useCache : {true, false})
    {
        SCOPED_TRACE(useCache ? "cached" : "in memory");
        AssetBundleDownloadStream* stream = MakeStream(useCache, bundle.crc);
        AssetBundleLoadFromStreamAsyncOperation* operation = stream->GetOperation();
        ASSERT_NE(operation, nullptr);
        // The creator's settings: the entry name only with caching, always a conversion thread.
        EXPECT_EQ(operation->GetCacheEntryName().empty(), !useCache);
        EXPECT_TRUE(operation->GetConvertInBackground());
        EXPECT_EQ(operation->GetCRC(), bundle.crc);
        EXPECT_TRUE(stream->IsListed());

        FeedAll(*stream, bundle.bytes, 97);
        EXPECT_FALSE(stream->IsFailed()) << stream->GetErrorText().c_str();
        EXPECT_EQ(stream->IsCached(), useCache);
        // Everything is in, but only the main thread's walk marks the stream finished.
        EXPECT_FALSE(stream->IsDone());
        EXPECT_TRUE(stream->IsListed());
        CompleteFinishedAssetBundleDownloads();
        EXPECT_TRUE(stream->IsDone());
        EXPECT_FALSE(stream->IsListed());
        EXPECT_TRUE(stream->GetErrorText().empty());

        const std::string folder = operation->GetArchiveFilePath().c_str();
        if (useCache)
            EXPECT_EQ(folder, environment.SharedFolder() + "/" +
                                  GetDownloadCacheManager().GetCurrentCache()->GetEntryName(kUrl, Hash128()).c_str());
        else
            EXPECT_EQ(folder.rfind("mem:/", 0), 0u) << folder;
        std::map<std::string, std::string> back = ReadBackArchive(folder + "/__data", bundle.Names());
        for (const ArchiveTestFile& file : bundle.files)
            EXPECT_TRUE(back[file.path] == file.data) << file.path;
        stream->Release();
    }
}

TEST_F(AssetBundleDownloadStreamTest, FailureOnTheFirstPieceIsDoneAtOnceAndStaysListed)
{
    // A download that begins like an archive and then is garbage, delivered as one final piece.
    const std::string garbage = std::string("QuarnFS", 8) + std::string(200, '\x7f');
    AssetBundleDownloadStream* stream = MakeStream(true);
    stream->Feed(garbage.data(), int32_t(garbage.size()), true);
    EXPECT_TRUE(stream->IsFailed());
    EXPECT_TRUE(stream->IsDone());
    EXPECT_FALSE(stream->IsCached());
    const std::string expected = std::string("Failed to decompress data for the AssetBundle '") + kUrl + "'.";
    EXPECT_EQ(std::string(stream->GetErrorText().c_str()), expected);
    // A failed stream is never marked finished: it stays listed until released.
    CompleteFinishedAssetBundleDownloads();
    EXPECT_TRUE(stream->IsListed());
    stream->WaitForCompletion();
    EXPECT_TRUE(stream->IsListed());
    stream->Release();
}

TEST_F(AssetBundleDownloadStreamTest, RefusedPieceFailsTheStreamAndLaterPiecesKeepTheFirstText)
{
    // An archive without any serialized file is refused as soon as its directory is known.
    std::vector<ArchiveTestFile> files = TypicalBundleFiles();
    for (ArchiveTestFile& file : files)
        file.flags = 0;
    const StreamedBundle noSerializedFile = WriteStreamedBundle(environment.work / "plain", files);
    ASSERT_TRUE(noSerializedFile.ok);
    AssetBundleDownloadStream* stream = MakeStream(false);
    const std::vector<uint8_t>& bytes = noSerializedFile.bytes;
    size_t at = 0;
    // The conversion runs on the load's own thread: the load refuses the archive once its directory is in,
    // and the stream fails at the first piece fed after that.
    for (; at + 64 < bytes.size() && stream->GetOperation()->GetResult() == 0; at += 64)
        stream->Feed(bytes.data() + at, 64, false);
    ASSERT_TRUE(WaitFor([&] { return stream->GetOperation()->GetResult() != 0; }));
    const size_t piece = std::min<size_t>(64, bytes.size() - at - 1); // the final piece stays for below
    stream->Feed(bytes.data() + at, int32_t(piece), false);
    at += piece;
    ASSERT_TRUE(stream->IsFailed());
    EXPECT_TRUE(stream->IsDone());
    const std::string expected = std::string("The '") + kUrl + "' file is not a valid AssetBundle.";
    EXPECT_EQ(std::string(stream->GetErrorText().c_str()), expected);
    // The rest is still passed on and refused; the final piece sets all data received.
    stream->Feed(noSerializedFile.bytes.data() + at, int32_t(noSerializedFile.bytes.size() - at), true);
    EXPECT_EQ(std::string(stream->GetErrorText().c_str()), expected);
    EXPECT_FALSE(stream->IsCached());
    stream->WaitForCompletion();
    EXPECT_TRUE(stream->IsListed());
    stream->Release();
}

TEST_F(AssetBundleDownloadStreamTest, WrongCrcAndNegativeLengthFailTheStream)
{
    AssetBundleDownloadStream* stream = MakeStream(true, bundle.crc + 1);
    FeedAll(*stream, bundle.bytes, 4096);
    EXPECT_TRUE(stream->IsFailed());
    EXPECT_EQ(std::string(stream->GetErrorText().c_str()).rfind("CRC Mismatch. Provided ", 0), 0u);
    EXPECT_FALSE(stream->IsCached());
    stream->Release();

    stream = MakeStream(false);
    stream->Feed(bundle.bytes.data(), -5, false);
    EXPECT_TRUE(stream->IsFailed());
    EXPECT_FALSE(stream->GetErrorText().empty());
    stream->Release();
}

TEST_F(AssetBundleDownloadStreamTest, ExpectedSizeIsZeroUntilTheTablesAreParsed)
{
    AssetBundleDownloadStream* stream = MakeStream(false);
    // Converted on the feeding thread, so each piece has been handled when Feed returns (the other tests
    // convert on the load's own thread).
    stream->GetOperation()->SetConvertInBackground(false);
    // No piece yet: no converter.
    EXPECT_EQ(stream->GetExpectedSize(), 0u);
    stream->Feed(nullptr, 0, false);
    EXPECT_EQ(stream->GetExpectedSize(), 0u);
    // The header alone is not enough; the tables follow it.
    stream->Feed(bundle.bytes.data(), 40, false);
    EXPECT_EQ(stream->GetExpectedSize(), 0u);

    // The size the archive's header states: the whole archive's bytes.
    const uint64_t total = bundle.bytes.size();
    // Header and tables come first in this archive: the size is known long before the data is in.
    const size_t half = bundle.bytes.size() / 2;
    stream->Feed(bundle.bytes.data() + 40, int32_t(half - 40), false);
    EXPECT_EQ(stream->GetExpectedSize(), total);
    stream->Feed(bundle.bytes.data() + half, int32_t(bundle.bytes.size() - half), true);
    EXPECT_FALSE(stream->IsFailed()) << stream->GetErrorText().c_str();
    stream->Release();
}

TEST_F(AssetBundleDownloadStreamTest, ReleasingAListedUnfinishedStreamUnlinksItBeforeTheWalk)
{
    AssetBundleDownloadStream* first = MakeStream(false);
    AssetBundleDownloadStream* middle = MakeStream(false);
    AssetBundleDownloadStream* last = MakeStream(false);
    middle->Feed(bundle.bytes.data(), 100, false);
    middle->Release();

    FeedAll(*first, bundle.bytes, 5000);
    FeedAll(*last, bundle.bytes, 5000);
    // The walk visits the neighbours only (a visit of the freed stream would be a use after free).
    CompleteFinishedAssetBundleDownloads();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(last->IsDone());
    EXPECT_FALSE(first->IsListed());
    EXPECT_FALSE(last->IsListed());
    first->Release();
    last->Release();
}

TEST_F(AssetBundleDownloadStreamTest, ListTeardownUnlinksTheStreamsAndLeavesTheirHoldersTheirReferences)
{
    // The list holds no reference of its own: the teardown only unlinks, and each holder's release is the
    // one that frees (a release by the teardown too would free a stream its creator still holds).
    AssetBundleDownloadStream* held = MakeStream(false);
    held->Retain();
    AssetBundleDownloadStream* single = MakeStream(false);
    single->Feed(bundle.bytes.data(), 100, false);
    DestroyAssetBundleDownloadStreamList();
    EXPECT_FALSE(held->IsListed());
    EXPECT_FALSE(single->IsListed());
    // The walk has nothing left to visit.
    CompleteFinishedAssetBundleDownloads();
    held->Release();
    EXPECT_FALSE(held->IsListed());
    held->Release();
    single->Release();

    // Streams made while no list exists are not listed; waiting still completes them.
    AssetBundleDownloadStream* orphan = MakeStream(false);
    EXPECT_FALSE(orphan->IsListed());
    FeedAll(*orphan, bundle.bytes, 3000);
    orphan->WaitForCompletion();
    EXPECT_TRUE(orphan->IsDone());
    orphan->Release();
    CreateAssetBundleDownloadStreamList();
}

TEST_F(AssetBundleDownloadStreamTest, WaitForCompletionReturnsOnceTheFeedingThreadIsDone)
{
    AssetBundleDownloadStream* stream = MakeStream(true, bundle.crc);
    FeedingThread feeder([&] {
        for (size_t at = 0; at < bundle.bytes.size(); at += 512)
        {
            const size_t size = std::min<size_t>(512, bundle.bytes.size() - at);
            stream->Feed(bundle.bytes.data() + at, int32_t(size), at + size == bundle.bytes.size());
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    ASSERT_TRUE(feeder.IsStarted());
    stream->WaitForCompletion();
    EXPECT_TRUE(stream->IsDone());
    EXPECT_TRUE(stream->IsCached());
    EXPECT_FALSE(stream->IsListed());
    feeder.Join();
    stream->Release();
}

// Downloads fed on their own threads while the main thread walks the list every "frame", asks the request's
// questions and releases streams: run under ThreadSanitizer too.
TEST_F(AssetBundleDownloadStreamTest, DownloadStreamsFedFromOtherThreadsWhileTheMainThreadWalks)
{
    constexpr int kStreams = 4;
    const std::string garbage = std::string("QuarnFS", 8) + std::string(3000, '\x11');
    AssetBundleDownloadStream* streams[kStreams];
    for (int i = 0; i < kStreams; ++i)
    {
        // Different URLs: each cached stream has an entry of its own.
        const std::string url = std::string("http://example.invalid/stream") + std::to_string(i) + ".bundle";
        streams[i] = MakeStream(i % 2 == 0, 0, url.c_str());
        // The request's own reference, given back by its thread when it is done feeding.
        streams[i]->Retain();
        streams[i]->SetPriority(i % 5);
    }
    std::atomic<int> running{kStreams};
    std::vector<std::unique_ptr<FeedingThread>> feeders;
    for (int i = 0; i < kStreams; ++i)
    {
        feeders.push_back(std::make_unique<FeedingThread>([&, i] {
            AssetBundleDownloadStream* stream = streams[i];
            const bool bad = i == kStreams - 1;
            const uint8_t* bytes = bad ? reinterpret_cast<const uint8_t*>(garbage.data()) : bundle.bytes.data();
            const size_t size = bad ? garbage.size() : bundle.bytes.size();
            for (size_t at = 0; at < size; at += 211)
            {
                const size_t piece = std::min<size_t>(211, size - at);
                stream->Feed(bytes + at, int32_t(piece), at + piece == size);
            }
            stream->Release();
            running.fetch_sub(1);
        }));
        ASSERT_TRUE(feeders.back()->IsStarted());
    }

    // Frames while the feeders run: each walks the list and asks every stream its questions.
    while (running.load() != 0)
    {
        CompleteFinishedAssetBundleDownloads();
        for (AssetBundleDownloadStream* stream : streams)
        {
            (void)stream->IsDone();
            (void)stream->IsCached();
            (void)stream->GetExpectedSize();
            (void)stream->GetErrorText().size();
            stream->SetPriority(2);
        }
        std::this_thread::yield();
    }
    for (std::unique_ptr<FeedingThread>& feeder : feeders)
        feeder->Join();
    // Every final piece has been handled; the last walk finishes the streams that have not failed.
    CompleteFinishedAssetBundleDownloads();
    for (AssetBundleDownloadStream* stream : streams)
        EXPECT_TRUE(stream->IsDone());
    for (int i = 0; i < kStreams; ++i)
    {
        SCOPED_TRACE(i);
        const bool bad = i == kStreams - 1;
        EXPECT_EQ(streams[i]->IsFailed(), bad) << streams[i]->GetErrorText().c_str();
        EXPECT_EQ(streams[i]->IsCached(), !bad && i % 2 == 0);
        EXPECT_EQ(streams[i]->IsListed(), bad);
        streams[i]->Release();
    }
}

// Downloads through web requests from a server of the test's own: a bundle archive is recognised by its
// first data and streamed; the frame's walk finishes it, and a cancelled one still ends.
TEST_F(AssetBundleDownloadStreamTest, ABundleDownloadedByARequestStreamsAndACancelledOneEnds)
{
    TestHttpServer server;
    TestHttpResponse whole;
    whole.body.assign(bundle.bytes.begin(), bundle.bytes.end());
    whole.chunkBytes = 4096;
    TestHttpResponse slow = whole;
    slow.chunkBytes = 64;
    slow.chunkPauseMs = 30;
    TestHttpResponse plain;
    plain.body = "not an archive";
    server.Route("/whole", whole);
    server.Route("/slow", slow);
    server.Route("/plain", plain);

    WWW* request = WWW::Create(server.Url("/whole").c_str(), nullptr, 0, {});
    ASSERT_TRUE(WaitFor([&] { return request->IsContentComplete(); }));
    ASSERT_NE(request->GetBundleStream(), nullptr);
    EXPECT_FALSE(request->GetBundleStream()->IsFailed()) << request->GetBundleStream()->GetErrorText().c_str();
    // Finished only by the frame's walk.
    EXPECT_TRUE(WaitFor([&] {
        CompleteFinishedAssetBundleDownloads();
        return request->IsDone();
    }));
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(request->GetBundleExpectedSize(), bundle.bytes.size());
    WWW::Release(request);

    WWW* cancelled = WWW::Create(server.Url("/slow").c_str(), nullptr, 0, {});
    ASSERT_TRUE(WaitFor([&] { return cancelled->GetBundleStream() != nullptr; }));
    cancelled->Cancel();
    CompleteFinishedAssetBundleDownloads();
    EXPECT_TRUE(cancelled->IsDone());
    // The cut archive fails the stream; the request itself reports only transfer errors.
    EXPECT_TRUE(cancelled->GetBundleStream()->IsFailed());
    EXPECT_EQ(cancelled->GetError(), nullptr);
    WWW::Release(cancelled);

    WWW* other = WWW::Create(server.Url("/plain").c_str(), nullptr, 0, {});
    ASSERT_TRUE(WaitFor([&] { return other->IsDone(); }));
    EXPECT_EQ(other->GetBundleStream(), nullptr);
    WWW::Release(other);
}
