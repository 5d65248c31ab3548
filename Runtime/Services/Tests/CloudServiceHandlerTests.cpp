/*
 * Runs the cloud service handler and its manager against a temporary documents folder and a local
 * HTTP server, checking stored files, downloads, event delivery and handler lifetime. A handler
 * refuses file work until it is initialized with a project name, and again after it is shut down.
 * Downloads and event sending move on while a test pumps `Update`, which the fixture's `RunFrames`
 * does until a condition holds; asynchronous restores arrive with no frame run. Results come back
 * through a recording listener as flat strings, or are read from the service folder and from the
 * requests the server logged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Services/Cloud/CloudServiceHandler.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"
#include "Runtime/Services/Tests/CloudTestSupport.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
using namespace QuarnEngine::CloudWebService;
using namespace CloudTest;

// Joins the arguments of each report with `|`, so one vector comparison checks content, order and
// count together. A restore of `..hidden` holding `x` becomes `..hidden|x|1`.
class RecordingServiceListener : public CloudServiceListener
{
public:
    void OnDownloadFinished(const std::string& fileName, const std::string& entityTag, bool changed,
                            uint32_t responseCode) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        downloads.push_back(fileName + "|" + entityTag + "|" + (changed ? "changed" : "same") + "|" +
                            std::to_string(responseCode));
    }
    void OnRestoreFinished(const std::string& fileName, const std::string& text, bool success) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        restores.push_back(fileName + "|" + text + "|" + (success ? "1" : "0"));
    }
    // Guards both lists: a restore can be reported while the test thread is polling for it.
    std::mutex mutex;
    std::vector<std::string> downloads;
    std::vector<std::string> restores;
};

class CloudServiceHandlerTest : public ::testing::Test
{
protected:
    // The documents path has to be set before a test calls `Initialize`, since the service folder
    // is made beneath it. Initializing is left to the tests, because some check what happens
    // before it.
    void SetUp() override
    {
        QuarnSetDocumentsPath(documents.Path().c_str());
        handler.SetServiceType(kCloudServiceAnalytics);
        handler.SetListener(&listener);
    }
    // The result of `Shutdown` is ignored: it is false when the test already shut the handler
    // down. The path is reset only afterwards, while the temporary folder still exists.
    void TearDown() override
    {
        handler.Shutdown();
        QuarnSetDocumentsPath(nullptr);
    }
    // Calls `Update` about once a millisecond until `done` returns true, and gives false after ten
    // seconds. `done` is asked first, so a condition that already holds runs no frame. The
    // deadline uses the real clock, as the hand-driven one of `Clocks` would not advance by
    // itself.
    template <typename Done> bool RunFrames(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            handler.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::string Service() const { return documents.Path() + "/Quarn/proj/Analytics"; }

    // Declared first so that the clocks and the file system exist before the other members and
    // outlive them. The handler comes last and is therefore destroyed before the listener it
    // points to.
    Clocks clocks;
    TemporaryFolder documents;
    RecordingServiceListener listener;
    CloudServiceHandler handler;
};

TEST_F(CloudServiceHandlerTest, InitializeMakesTheFoldersOnceAndMovesAnEarlierLayoutIntoPlace)
{
    // The earlier layout has an extra `Cloud` level between project and service. An archived
    // folder and a plain file are put there to see that both kinds of content move.
    const std::string earlier = documents.Path() + "/Quarn/proj/Cloud/Analytics";
    ASSERT_TRUE(QuarnMakeFolderPath(earlier + "/ArchivedEvents/1.0"));
    std::ofstream(earlier + "/settings.json") << "kept";
    std::string text;
    EXPECT_FALSE(handler.RestoreFile("settings.json", text));
    ASSERT_TRUE(handler.Initialize("proj"));
    // A second initialize is refused even with another project name, and the folders checked next
    // still belong to `proj`.
    EXPECT_FALSE(handler.Initialize("other"));
    EXPECT_EQ(handler.GetServiceFolder(), Service());
    EXPECT_EQ(handler.GetArchiveFolder(), Service() + "/ArchivedEvents");
    EXPECT_EQ(Folders(handler.GetArchiveFolder()), (std::vector<std::string>{"1.0"}));
    struct stat info;
    // A failing `stat` shows the old folder is gone, so its content was moved and not copied.
    EXPECT_NE(stat(earlier.c_str(), &info), 0);
    ASSERT_TRUE(handler.RestoreFile("settings.json", text));
    EXPECT_EQ(text, "kept");
    ASSERT_TRUE(handler.Shutdown());
    EXPECT_FALSE(handler.Shutdown());
    // Shut down, the files are out of reach until the next initialize.
    EXPECT_FALSE(handler.RestoreFile("settings.json", text));
    EXPECT_FALSE(handler.SaveFile("x", "y"));
    ASSERT_TRUE(handler.Initialize("proj"));
}

TEST_F(CloudServiceHandlerTest, SavedFilesRestoreAndNamesOutsideTheServiceFolderAreRefused)
{
    ASSERT_TRUE(handler.Initialize("proj"));
    std::string text = "untouched";
    ASSERT_TRUE(handler.SaveFile("values.json", "{\"a\":1}"));
    ASSERT_TRUE(handler.RestoreFile("values.json", text));
    EXPECT_EQ(text, "{\"a\":1}");
    // Zero bytes empty the file, which then does not restore.
    EXPECT_TRUE(handler.SaveFile("values.json", nullptr, 0));
    EXPECT_EQ(ReadFile(Service() + "/values.json"), "");
    EXPECT_FALSE(handler.RestoreFile("values.json", text));
    EXPECT_FALSE(handler.RestoreFile("missing.json", text));

    ASSERT_TRUE(QuarnMakeFolderPath(documents.Path() + "/outside"));
    std::ofstream(documents.Path() + "/outside/secret") << "secret";
    // The service folder lies three levels below the documents folder, so three `..` reach
    // `outside/secret`. `a/../../x` goes down one level and up two, ending outside; `sub/..` ends
    // at the service folder itself, which is no file name.
    for (const std::string name : {"", "../../../outside/secret", "/etc/passwd", "a/../../x", "..", "sub/.."})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(handler.SaveFile(name, "overwritten"));
        EXPECT_FALSE(handler.RestoreFile(name, text));
        // The name is refused before anything is queued, so the address is never contacted; the
        // queue count of 0 below confirms it.
        EXPECT_FALSE(handler.SaveFileFromServer(name, "http://127.0.0.1:9/", {}));
    }
    EXPECT_EQ(ReadFile(documents.Path() + "/outside/secret"), "secret");
    EXPECT_EQ(handler.GetQueuedDownloads(), 0u);
    // A name with dots that climbs nowhere is a file of the folder.
    EXPECT_TRUE(handler.SaveFile("..hidden", "x"));
    EXPECT_TRUE(handler.RestoreFile("..hidden", text));

    ASSERT_TRUE(handler.RestoreFileAsync("..hidden"));
    // True means only that the request was taken. The missing file is reported later, with empty
    // text and a failure flag.
    ASSERT_TRUE(handler.RestoreFileAsync("missing.json"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The lock lives only inside the lambda, so it is released before the sleep and the listener
    // can record in between.
    while (std::chrono::steady_clock::now() < deadline && [&] {
        std::lock_guard<std::mutex> lock(listener.mutex);
        return listener.restores.size() < 2;
    }())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard<std::mutex> lock(listener.mutex);
    EXPECT_EQ(listener.restores, (std::vector<std::string>{"..hidden|x|1", "missing.json||0"}));
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAfterTheOtherAndReportTheirTagAndWhetherTheFileChanged)
{
    TestHttpServer server;
    TestHttpResponse first;
    first.body = "first body";
    first.headers = {{"ETag", "\"same\""}};
    // Ten bytes in pieces of two make five pieces with 5 ms pauses, which stretches the first
    // answer.
    first.chunkBytes = 2;
    first.chunkPauseMs = 5;
    server.Route("/first", first);
    TestHttpResponse second;
    second.body = "second body";
    second.headers = {{"ETag", "\"new\""}};
    server.Route("/second", second);
    TestHttpResponse missing;
    missing.status = 404;
    server.Route("/missing", missing);

    ASSERT_TRUE(handler.Initialize("proj"));
    ASSERT_TRUE(handler.SaveFile("kept.json", "old"));
    // The server answers 200 with a body even though the tags match. "same" in the report
    // therefore comes from comparing the tags, not from a 304 status, and the body is still
    // written to the file.
    ASSERT_TRUE(handler.SaveFileFromServer("first.json", server.Url("/first"), {{"If-None-Match", "\"same\""}}));
    ASSERT_TRUE(handler.SaveFileFromServer("second.json", server.Url("/second"), {{"If-None-Match", "\"old\""}}));
    ASSERT_TRUE(handler.SaveFileFromServer("kept.json", server.Url("/missing"), {}));
    // The second starts only once the first has ended.
    ASSERT_TRUE(server.WaitForRequests(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(server.Requests().size(), 1u);
    ASSERT_TRUE(RunFrames([&] { return handler.GetQueuedDownloads() == 0; }));
    // The 404 is reported with response code 0 and no tag. It still reads "changed", the value a
    // downloader starts with.
    EXPECT_EQ(listener.downloads, (std::vector<std::string>{"first.json|\"same\"|same|200",
                                                            "second.json|\"new\"|changed|200",
                                                            "kept.json||changed|0"}));
    EXPECT_EQ(ReadFile(Service() + "/first.json"), "first body");
    EXPECT_EQ(ReadFile(Service() + "/second.json"), "second body");
    // A failed download leaves the file as it was.
    EXPECT_EQ(ReadFile(Service() + "/kept.json"), "old");
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/first");
    EXPECT_EQ(requests[1].target, "/second");
    EXPECT_EQ(requests[1].method, "GET");
}

TEST_F(CloudServiceHandlerTest, QueuedEventsReachTheServerInBlocksSplitIntoRequestsAndStayStoredWhileItIsDown)
{
    TestHttpServer server;
    TestHttpResponse ok;
    server.Route("/events", ok);
    ASSERT_TRUE(handler.Initialize("proj"));
    // Blocks close at three events, so six events fill two blocks. With at most two events per
    // request, each block goes out as 2 + 1, which gives the four requests expected below.
    ASSERT_TRUE(handler.StartEventHandler("{\"sid\":5}", 3, 300));
    CloudServiceConfig config;
    config.maxEventsPerRequest = 2;
    config.eventUrl = server.Url("/events");
    ASSERT_TRUE(handler.StartEventDispatcher(config, {{"X-Game", "platformer"}}));
    for (int i = 1; i <= 6; ++i)
    {
        EventRecord* event = EventRecord::Create("{\"n\":" + std::to_string(i) + "}", 0);
        ASSERT_TRUE(handler.QueueEvent(event));
        event->Release();
    }
    // Four logged requests are not enough to stop on: the server logs a request before the handler
    // has dealt with its answer. An idle dispatcher and an empty archive show that both blocks
    // were also removed.
    ASSERT_TRUE(RunFrames([&] {
        return server.Requests().size() >= 4 && handler.GetDispatcher().IsIdle() &&
               Folders(handler.GetArchiveFolder()).empty();
    }));
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::string events;
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(requests[i].Header("event_count"), i % 2 == 0 ? "2" : "1");
        EXPECT_EQ(requests[i].Header("X-Game"), "platformer");
        std::smatch parts;
        // Each body must be a complete envelope carrying the header text given to
        // `StartEventHandler`. Joining the captured event lists then exposes any lost, repeated or
        // reordered event across requests.
        ASSERT_TRUE(std::regex_match(requests[i].body, parts, std::regex("\\{\"header\":\\{\"sid\":5\\},\"events\":\\[(.*)\\]\\}")));
        events += (events.empty() ? "" : ",") + parts[1].str();
    }
    EXPECT_EQ(events, "{\"n\":1},{\"n\":2},{\"n\":3},{\"n\":4},{\"n\":5},{\"n\":6}");

    // With the server gone the blocks stay in the archive; a later run delivers them.
    server.Stop();
    config.retryIntervals = {1};
    ASSERT_TRUE(handler.StartEventDispatcher(config, {}));
    for (int i = 7; i <= 9; ++i)
    {
        EventRecord* event = EventRecord::Create("{\"n\":" + std::to_string(i) + "}", 0);
        ASSERT_TRUE(handler.QueueEvent(event));
        event->Release();
    }
    // A nonzero wait shows that a send has failed and the dispatcher is holding back before a
    // retry. Shutting down now leaves the one block of events 7 to 9 in the archive.
    ASSERT_TRUE(RunFrames([&] { return handler.GetDispatcher().GetWaitSeconds() != 0; }));
    ASSERT_TRUE(handler.Shutdown());
    EXPECT_EQ(Folders(handler.GetArchiveFolder()).size(), 1u);

    TestHttpServer again;
    again.Route("/events", ok);
    ASSERT_TRUE(handler.Initialize("proj"));
    config.eventUrl = again.Url("/events");
    // Only the dispatcher is started, without the event handler, so what arrives can come only
    // from the archive. The three stored events again split into 2 + 1.
    ASSERT_TRUE(handler.StartEventDispatcher(config, {}));
    ASSERT_TRUE(RunFrames([&] { return again.Requests().size() >= 2 && Folders(handler.GetArchiveFolder()).empty(); }));
    EXPECT_EQ(again.Requests()[0].Header("event_count"), "2");
    EXPECT_EQ(again.Requests()[1].Header("event_count"), "1");
}

TEST(CloudWebServicesManager, HandlersAreMadePerTypeUpdatedWhileInitializedAndShutDownOnTheEngineEvents)
{
    Clocks clocks;
    TemporaryFolder documents;
    QuarnSetDocumentsPath(documents.Path().c_str());
    SetMainThreadID();
    InitManagerContext();
    CloudServiceHandler* analytics = nullptr;
    {
        // The inner scope ends the manager's life before the checks that follow it.
        CloudWebServicesManager manager(kMemBaseObject, kCreateObjectDefault);
        SetManagerInSlot(kCloudWebServicesManagerSlot, &manager);
        ASSERT_NE(GetPlayerLoopHooks().cloudServicesUpdate, nullptr);
        // Types without a service give null instead of a handler.
        for (int32_t type : {0, 3, 40})
            EXPECT_EQ(manager.GetOrCreateHandler(type), nullptr) << type;
        analytics = manager.GetOrCreateHandler(kCloudServiceAnalytics);
        ASSERT_NE(analytics, nullptr);
        EXPECT_EQ(manager.GetOrCreateHandler(kCloudServiceAnalytics), analytics);
        EXPECT_EQ(analytics->GetServiceName(), "Analytics");
        CloudServiceHandler* editor = manager.GetOrCreateHandler(kCloudServiceEditorAnalytics);
        ASSERT_NE(editor, analytics);
        ASSERT_TRUE(analytics->Initialize("proj"));
        ASSERT_TRUE(editor->Initialize("proj"));
        // A script's reference keeps the handler past the manager's.
        analytics->AddRef();

        // The editor's service has no per-frame work and leaves the list at its first update.
        GetPlayerLoopHooks().cloudServicesUpdate();
        // Either event shuts down the analytics handler but leaves the editor's running. Analytics
        // is initialized again after each, so that the second event, and later the manager's
        // destruction, have something to shut down.
        for (const FixedCallbackList<>* event : {&GetEngineEventCallbacks().exitPlayMode, &GetEngineEventCallbacks().list1})
        {
            event->Invoke();
            EXPECT_FALSE(analytics->IsInitialized());
            EXPECT_TRUE(editor->IsInitialized());
            ASSERT_TRUE(analytics->Initialize("proj"));
        }
        GetPlayerLoopHooks().cloudServicesUpdate();
        // The slot holds a plain pointer to a local object, so it is cleared before the scope
        // destroys the manager.
        SetManagerInSlot(kCloudWebServicesManagerSlot, nullptr);
    }
    // Destroyed, the manager shut both down; the script's handler outlives it and the events reach nothing.
    EXPECT_FALSE(analytics->IsInitialized());
    EXPECT_EQ(analytics->GetServiceType(), kCloudServiceAnalytics);
    GetEngineEventCallbacks().exitPlayMode.Invoke();
    // Gives back the reference taken with `AddRef`. The manager's own is already gone, so
    // `analytics` must not be used after this.
    analytics->Release();
    // No manager: the hook does nothing.
    GetPlayerLoopHooks().cloudServicesUpdate();
    QuarnSetDocumentsPath(nullptr);
}
} // namespace
