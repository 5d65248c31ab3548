// A coroutine that yields a web download waits for it frame by frame and resumes in the frame after it is
// done; a stop cancels the wait. The downloads come from a server of the test's own on the loopback.
#include <string>
#include <vector>

#include "Runtime/Network/WebRequest/WWW.h"
#include "Runtime/Scripting/Core/Tests/CoroutineTestFixture.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace CoroutineTests
{
using Steps_t = std::vector<std::string>;

class CoroutineDownloadFixture : public CoroutineFixture
{
protected:
    void SetUp() override
    {
        CoroutineFixture::SetUp();
        TestHttpResponse slow;
        slow.body = "abc";
        slow.chunkBytes = 1;
        slow.chunkPauseMs = 100;
        server.Route("/slow", slow);
        server.Route("/quick", TestHttpResponse{});
    }

    static YieldMaker Download(WWW* request)
    {
        return [request] { return NewWWWHandle(request); };
    }

    TestHttpServer server;
};

TEST_F(CoroutineDownloadFixture, AYieldedDownloadResumesInTheFrameAfterItIsDone)
{
    WWW* slow = WWW::Create(server.Url("/slow").c_str(), nullptr, 0, {});
    WWW* quick = WWW::Create(server.Url("/quick").c_str(), nullptr, 0, {});
    quick->BlockUntilDone();
    ASSERT_TRUE(quick->IsDone());

    Start("s", {Download(slow), Null()});
    // Already done: the wait still lasts until the next frame, and resumes once.
    Start("q", {Download(quick)});
    // A WWW without a download ends its coroutine.
    Start("n", {Download(nullptr), Null()});
    RunFrames(2);
    EXPECT_FALSE(slow->IsDone());
    EXPECT_EQ(Steps(), (Steps_t{"s1 call", "q1 call", "n1 call", "q2 f1.update"}));

    slow->BlockUntilDone();
    Steps().clear();
    RestartFrameNames();
    RunFrames(3);
    EXPECT_EQ(Steps(), (Steps_t{"s2 f1.update", "s3 f2.update"}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slow->GetData()), slow->GetSize()), "abc");
    WWW::Release(slow);
    WWW::Release(quick);
    EXPECT_EQ(LiveRecords(), 0u);
}

TEST_F(CoroutineDownloadFixture, StoppingTheCoroutinesCancelsTheirWaits)
{
    WWW* slow = WWW::Create(server.Url("/slow").c_str(), nullptr, 0, {});
    Start("a", {Download(slow), Null()});
    Start("b", {Download(slow), Null()});
    RunFrame();
    EXPECT_EQ(delayed->GetQueuedCallCount(), 2u);
    StopAllCoroutines(*runner);
    EXPECT_EQ(delayed->GetQueuedCallCount(), 0u);
    EXPECT_EQ(LiveRecords(), 0u);
    slow->BlockUntilDone();
    RunFrames(2);
    EXPECT_EQ(Steps(), (Steps_t{"a1 call", "b1 call"}));
    WWW::Release(slow);
}
} // namespace CoroutineTests
