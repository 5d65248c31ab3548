// The managed cloud service and analytics faces: arguments are checked before the handler and each raises its
// own message; an object of a kind without a handler logs once and then raises the destroyed message; two
// objects of one kind share the handler; the event and the files go through to it; the analytics settings and
// identifiers answer without raising.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "ScriptingAPI/Tests/SdkScripts/SdkScripts.h"
#include "Tools/TestSupport/TestHttpServer.h"

using namespace EngineApiTests;
namespace QE = QuarnEngine;

namespace
{
// Runs the managed cloud service and analytics classes against a real manager, a temporary
// documents folder and a local HTTP server. The fixture puts the manager in its slot before a
// service is constructed, and a log hook gathers the messages that mention the cloud service.
// Network work advances only while a test pumps the manager, so the tests loop over UpdateHandlers
// with a limit on the wait. Files are written and read back through the service itself, and
// requests are inspected on the server.
std::vector<std::string>& CloudLogged()
{
    static std::vector<std::string> lines;
    return lines;
}

// Keeps only messages containing "CloudService", so log lines from elsewhere do not upset the
// exact counts the tests expect.
void RecordCloudLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    if (std::string(message).find("CloudService") != std::string::npos)
        CloudLogged().push_back(message);
}

class CloudServiceApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // Points the documents path at the temporary folder, so the files that the services save
        // stay inside the test.
        QuarnSetDocumentsPath(documents.Path().c_str());
        manager = ::Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(manager, nullptr);
        // Must precede any NewService call. The tests pump this same manager later to move events
        // and downloads along.
        SetManagerInSlot(kCloudWebServicesManagerSlot, manager);
        // The list is static and still holds lines of an earlier test, so it is emptied before the
        // hook starts adding to it.
        CloudLogged().clear();
        SetLogPreprocessHook(&RecordCloudLog);
    }
    void TearDown() override
    {
        // The hook goes first, so messages logged during the rest of the teardown are not
        // recorded.
        SetLogPreprocessHook(nullptr);
        // Withdrawn while the folder still exists: `documents` is a member and is destroyed only
        // after TearDown has returned.
        QuarnSetDocumentsPath(nullptr);
        ObjectApiFixture::TearDown();
    }
    static QE::CloudService* NewService(QE::CloudServiceType type)
    {
        auto* service = static_cast<QE::CloudService*>(tollan::NewObject(QE::CloudService::ManagedClass()));
        // NewObject only allocates the managed object; the constructor has to be called explicitly
        // and is where a kind without a handler logs its message.
        service->Construct(type);
        return service;
    }
    // Static, so the lambdas in the tables below can use it without capturing the fixture.
    static tollan::String* S(const char* text) { return tollan::NewString(text); }

    TemporaryFolder documents;
    ::Object* manager = nullptr;
};

TEST_F(CloudServiceApi, ArgumentsAreCheckedBeforeTheHandlerAndAKindWithoutOneRaisesTheDestroyedMessage)
{
    QE::CloudService* unknown = NewService(QE::CloudServiceType::UnknownType);
    // The line appears at construction, before any method has been called.
    EXPECT_EQ(CloudLogged(), (std::vector<std::string>{"Unable to initialize CloudServiceHandler"}));
    QE::CloudService* live = NewService(QE::CloudServiceType::Analytics);
    auto* config = static_cast<QE::CloudServiceConfig*>(tollan::NewObject(QE::CloudServiceConfig::ManagedClass()));
    const std::string destroyed = "NullReferenceException: CloudServiceHandler has already been destroyed";
    // Each row pairs a call with the message for the argument it must complain about. Some rows
    // pass further nulls, such as the headers, and the message still names only the required
    // argument.
    const struct
    {
        const char* name;
        std::function<void(QE::CloudService*)> call;
        std::string nullArgument;
    } calls[] = {
        {"Initialize", [](QE::CloudService* s) { s->Initialize(nullptr); }, "NullReferenceException: ProjectId is null"},
        {"StartEventHandler", [](QE::CloudService* s) { s->StartEventHandler(nullptr, 1, 1); },
         "NullReferenceException: sessionInfo is null"},
        {"InternalStartEventDispatcher", [](QE::CloudService* s) { s->InternalStartEventDispatcher(nullptr, nullptr); },
         "NullReferenceException: serviceConfig is null"},
        {"QueueEvent", [](QE::CloudService* s) { s->QueueEvent(nullptr, QE::CloudEventFlags::None); },
         "NullReferenceException: eventData is null"},
        {"InternalSaveFileFromServer file",
         [](QE::CloudService* s) { s->InternalSaveFileFromServer(nullptr, S("u"), nullptr, nullptr, S("")); },
         "NullReferenceException: fileName is null"},
        {"InternalSaveFileFromServer url",
         [](QE::CloudService* s) { s->InternalSaveFileFromServer(S("f"), nullptr, nullptr, nullptr, S("")); },
         "NullReferenceException: url is null"},
        {"SaveFile file", [](QE::CloudService* s) { s->SaveFile(nullptr, S("d")); }, "NullReferenceException: fileName is null"},
        {"SaveFile data", [](QE::CloudService* s) { s->SaveFile(S("f"), nullptr); }, "NullReferenceException: data is null"},
        {"RestoreFile", [](QE::CloudService* s) { s->RestoreFile(nullptr); }, "NullReferenceException: fileName is null"},
    };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.name);
        // The argument first, on a live object and on one without a handler alike.
        EXPECT_EQ(RaisedText([&] { c.call(live); }), c.nullArgument);
        EXPECT_EQ(RaisedText([&] { c.call(unknown); }), c.nullArgument);
    }
    // The same methods with acceptable arguments, so the argument checks pass and the missing
    // handler is what raises. The null headers given to the dispatcher count as acceptable.
    const std::function<void()> handlerCalls[] = {
        [&] { unknown->Initialize(S("p")); },
        [&] { unknown->StartEventHandler(S("{}"), 1, 1); },
        [&] { unknown->PauseEventHandler(true); },
        [&] { unknown->StopEventHandler(); },
        [&] { unknown->InternalStartEventDispatcher(config, nullptr); },
        [&] { unknown->PauseEventDispatcher(); },
        [&] { unknown->StopEventDispatcher(); },
        [&] { unknown->ResetNetworkRetryIndex(); },
        [&] { unknown->QueueEvent(S("{}"), QE::CloudEventFlags::None); },
        [&] { unknown->InternalSaveFileFromServer(S("f"), S("u"), nullptr, nullptr, S("")); },
        [&] { unknown->SaveFile(S("f"), S("d")); },
        [&] { unknown->RestoreFile(S("f")); },
        [&] { unknown->get_serviceFolderName(); },
    };
    for (const auto& call : handlerCalls)
        EXPECT_EQ(RaisedText(call), destroyed);
    // Disposing twice does nothing more; the disposed object raises the destroyed message too.
    unknown->Dispose();
    unknown->Dispose();
    live->Dispose();
    live->Dispose();
    // This object did have a handler until Dispose, and it now answers exactly like the one that
    // never had any.
    EXPECT_EQ(RaisedText([&] { live->StopEventHandler(); }), destroyed);
    // Even after disposal the argument check comes first, so the message is about the project ID
    // and not about the handler.
    EXPECT_EQ(RaisedText([&] { live->Initialize(nullptr); }), "NullReferenceException: ProjectId is null");
    // None of the failed calls logged anything; the single line is still the one from the
    // constructor.
    EXPECT_EQ(CloudLogged().size(), 1u);
}

TEST_F(CloudServiceApi, TwoObjectsOfOneKindShareTheHandlerAndEventsAndFilesReachIt)
{
    TestHttpServer server;
    TestHttpResponse ok;
    server.Route("/events", ok);
    QE::CloudService* first = NewService(QE::CloudServiceType::Analytics);
    QE::CloudService* second = NewService(QE::CloudServiceType::Analytics);
    ASSERT_TRUE(first->Initialize(S("api-project")));
    // The handler is initialized once, whichever object asks.
    EXPECT_FALSE(second->Initialize(S("api-project")));
    // Only the first object's Initialize succeeded, yet the second one reports the folder, which
    // is made of the documents path, "Quarn", the project and the kind.
    EXPECT_EQ(tollan::StringToUTF8(second->get_serviceFolderName()), documents.Path() + "/Quarn/api-project/Analytics");
    // Stopped, the event handler takes no event.
    EXPECT_FALSE(first->QueueEvent(S("{\"n\":0}"), QE::CloudEventFlags::None));
    // From here on all work goes through the second object, which shows that disposing one sharer
    // leaves the handler working for the other.
    first->Dispose();

    EXPECT_TRUE(second->SaveFile(S("values.json"), S("{\"v\":1}")));
    EXPECT_EQ(tollan::StringToUTF8(second->RestoreFile(S("values.json"))), "{\"v\":1}");
    // A file that does not exist gives null and does not raise.
    EXPECT_EQ(second->RestoreFile(S("missing.json")), nullptr);
    // A name that climbs out of the service folder is refused with false, again without raising.
    EXPECT_FALSE(second->SaveFile(S("../outside.json"), S("x")));

    ASSERT_TRUE(second->StartEventHandler(S("{\"sid\":3}"), 2, 300));
    auto* config = static_cast<QE::CloudServiceConfig*>(tollan::NewObject(QE::CloudServiceConfig::ManagedClass()));
    // Two events are queued below, fewer than the limit of five, so both fit into one request.
    config->set_maxEventsPerRequest(5);
    // The two keys become the member names in the request body: the session info goes under the
    // first and the event array under the second.
    config->set_headerKey(S("header"));
    config->set_eventsKey(S("events"));
    config->set_eventUrl(tollan::NewString(server.Url("/events").c_str()));
    auto* headers = tollan::Dictionary<tollan::String*, tollan::String*>::New();
    headers->Add(S("X-Build"), S("check"));
    headers->Add(S("X-Unpaired-Later"), S("two"));
    ASSERT_TRUE(second->StartEventDispatcher(config, headers));
    // Both events are queued before the first UpdateHandlers call, and the test expects them to
    // travel together.
    EXPECT_TRUE(second->QueueEvent(S("{\"n\":1}"), QE::CloudEventFlags::None));
    EXPECT_TRUE(second->QueueEvent(S("{\"n\":2}"), QE::CloudEventFlags::None));
    auto* cloud = static_cast<CloudWebServicesManager*>(manager);
    // Ten seconds is only a ceiling: the loop ends as soon as a request arrives, and a stalled
    // dispatch fails the assertion below instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Requests().empty() && std::chrono::steady_clock::now() < deadline)
    {
        cloud->UpdateHandlers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    const TestHttpRequest request = server.Requests()[0];
    // Session info and events are inserted as JSON, not as quoted strings, and the events keep the
    // order in which they were queued.
    EXPECT_EQ(request.body, "{\"header\":{\"sid\":3},\"events\":[{\"n\":1},{\"n\":2}]}");
    EXPECT_EQ(request.Header("X-Build"), "check");
    EXPECT_EQ(request.Header("X-Unpaired-Later"), "two");
    // The test never sets this header; it arrives in addition to the two from the dictionary and
    // matches the number of events in the body.
    EXPECT_EQ(request.Header("event_count"), "2");
    second->Dispose();
}

TEST_F(CloudServiceApi, AFinishedDownloadCallsTheScriptMethodWithItsFileTagChangeAndCode)
{
    // Called for its effect: the script classes have to exist before a DownloadReceiver can be
    // created.
    SdkScripts::GetSdkScriptsClasses();
    TestHttpServer server;
    TestHttpResponse config;
    config.body = "{\"remote\":true}";
    // The inner quotes are part of an HTTP entity tag, so they also appear in the request header
    // and in the expected value.
    config.headers = {{"ETag", "\"r1\""}};
    server.Route("/config", config);
    QE::CloudService* service = NewService(QE::CloudServiceType::Analytics);
    ASSERT_TRUE(service->Initialize(S("api-project")));
    auto* receiver = static_cast<SdkScripts::DownloadReceiver*>(tollan::NewObject(SdkScripts::DownloadReceiver::ManagedClass()));
    auto* headers = tollan::Dictionary<tollan::String*, tollan::String*>::New();
    headers->Add(S("If-None-Match"), S("\"r1\""));
    // The receiver's method is given by name. The route answers with the full body and code 200
    // even though the matching tag is sent along.
    ASSERT_TRUE(service->SaveFileFromServer(S("config.json"), tollan::NewString(server.Url("/config").c_str()), headers,
                                            receiver, S("OnFileDownloaded")));
    // A null method name is taken as none: the download runs and nothing is called.
    ASSERT_TRUE(service->SaveFileFromServer(S("again.json"), tollan::NewString(server.Url("/config").c_str()), nullptr,
                                            receiver, nullptr));
    auto* cloud = static_cast<CloudWebServicesManager*>(manager);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until both requests have reached the server. That says nothing yet about the files,
    // which the next loop waits for.
    while (server.Requests().size() < 2 && std::chrono::steady_clock::now() < deadline)
    {
        cloud->UpdateHandlers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // RestoreFile gives null until the second file has been saved. The frame limit ends the wait
    // after 2000 tries of at least a millisecond each.
    for (int frame = 0; frame < 2000 && service->RestoreFile(S("again.json")) == nullptr; ++frame)
    {
        cloud->UpdateHandlers();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Two downloads ran but only the first named a method, hence a single call.
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(tollan::StringToUTF8(receiver->fileName), "config.json");
    EXPECT_EQ(tollan::StringToUTF8(receiver->entityTag), "\"r1\"");
    // The server's tag is the one sent back: the file did not change.
    EXPECT_FALSE(receiver->changed);
    EXPECT_EQ(receiver->responseCode, 200);
    // The body was saved although the change flag is false: the flag reflects the comparison of
    // tags, not whether a file was written.
    EXPECT_EQ(tollan::StringToUTF8(service->RestoreFile(S("config.json"))), "{\"remote\":true}");
    service->Dispose();
}

TEST_F(CloudServiceApi, TheAnalyticsSettingsAndIdentifiersAnswerWithoutRaising)
{
    // Without the settings: off and empty strings, never null.
    EXPECT_FALSE(QE::QuarnAnalyticsSettings::get_enabled());
    // Asserted before the text is converted, so a null string stops the test instead of being
    // passed on.
    ASSERT_NE(QE::QuarnAnalyticsSettings::get_testEventUrl(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(QE::QuarnAnalyticsSettings::get_testEventUrl()), "");
    auto* settings = static_cast<QuarnConnectSettings*>(
        ::Object::Produce(QuarnConnectSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->m_AnalyticsSettings.m_Enabled = true;
    settings->m_AnalyticsSettings.m_TestMode = true;
    settings->m_AnalyticsSettings.m_TestConfigUrl = "http://127.0.0.1:1/config";
    // The getters find the settings through this slot, so the values above count only from here
    // on.
    SetManagerInSlot(kQuarnConnectSettingsSlot, settings);
    EXPECT_TRUE(QE::QuarnAnalyticsSettings::get_enabled());
    EXPECT_TRUE(QE::QuarnAnalyticsSettings::get_testMode());
    EXPECT_EQ(tollan::StringToUTF8(QE::QuarnAnalyticsSettings::get_testConfigUrl()), "http://127.0.0.1:1/config");
    ASSERT_NE(QE::QuarnAnalyticsSettings::get_testEventUrl(), nullptr);
    // This address was never set, so it stays empty even with the settings in place, unlike the
    // config address.
    EXPECT_EQ(tollan::StringToUTF8(QE::QuarnAnalyticsSettings::get_testEventUrl()), "");
    // Empties the slot again, so later code finds no settings, as at the start of this test.
    SetManagerInSlot(kQuarnConnectSettingsSlot, nullptr);
    // No class fills the ads settings' slot: no advertising identifier and no tracking.
    ASSERT_NE(QE::QuarnAnalyticsManager::get_quarnAdsId(), nullptr);
    EXPECT_EQ(tollan::StringToUTF8(QE::QuarnAnalyticsManager::get_quarnAdsId()), "");
    EXPECT_FALSE(QE::QuarnAnalyticsManager::get_quarnAdsTrackingEnabled());
    // Only its presence is checked, because the value depends on the machine running the test.
    EXPECT_NE(QE::QuarnAnalyticsManager::get_deviceUniqueIdentifier(), nullptr);
}
} // namespace
