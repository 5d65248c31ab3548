// The analytics session over a real cloud service: a first run makes the install id, the session and its
// start, device and level events; a run within the resume timeout keeps the session and sends neither; the
// public calls check their arguments in order and count custom events against the hourly budget; the remote
// configuration changes only what it holds well, a number outside 32 bits keeping its field; its tag goes back
// with the next request, and a configuration that leaves this platform out switches the next run off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>

#include "Platform/Shell/ShellPaths.h"
#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Services/Cloud/CloudWebServicesManager.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"
#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
namespace QE = QuarnEngine;
using EngineApiTests::ObjectApiFixture;
using Result = QE::AnalyticsCallResult;
using Values = tollan::Dictionary<tollan::String*, tollan::Object*>;

// Runs analytics sessions against real files in a temporary documents folder and, for the
// downloaded configuration, a local HTTP server. Start builds the platform information, session
// and channel and starts them; Finish stops the session and returns only the events archived since
// the previous Finish. Runs within one test share the folder, so the values one run stores shape
// the next, and the order of runs is part of what is tested. The tests call the cloud manager's
// UpdateHandlers themselves to move its work along.
tollan::String* S(const std::string& text)
{
    return tollan::NewString(text.c_str());
}

// A file that cannot be opened reads as empty text, so a caller may poll for one that has not been
// written yet.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wall-clock time, because it is compared with the stored last_active value, and one test writes
// it back into the values file.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each test gets a new fixture object, and with it its own folder, an empty session list and an
// archive count of zero.
class AnalyticsSessionTest : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        // Set before any session starts, so that the files of every run land in the temporary
        // folder.
        QuarnSetDocumentsPath(documents.Path().c_str());
        manager = ::Object::Produce(CloudWebServicesManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        ASSERT_NE(manager, nullptr);
        // The same manager is kept in the fixture, because Finish and the download loop call
        // UpdateHandlers on it by hand.
        SetManagerInSlot(kCloudWebServicesManagerSlot, manager);
        CreateRuntimeSceneManager()->CreateInitialScene();
    }
    void TearDown() override
    {
        // Finish takes its session off the list, so only those a test left behind are stopped
        // here, while the documents path is still set.
        for (QE::AnalyticsSession* session : sessions)
        {
            session->Stop();
            session->get_channel()->Dispose();
        }
        DestroyRuntimeSceneManager();
        QuarnSetDocumentsPath(nullptr);
        ObjectApiFixture::TearDown();
    }

    /// A new session started over a new channel; its start-up's result in `result`.
    QE::AnalyticsSession* Start(const std::string& projectId, Result* result = nullptr, const std::string& configUrl = "")
    {
        // The information, the session and the channel are each constructed before StartUp
        // receives them; a managed allocation alone does not run Construct.
        auto* info = static_cast<QE::AnalyticsPlatformInfo*>(tollan::NewObject(QE::AnalyticsPlatformInfo::ManagedClass()));
        info->Construct();
        auto* session = static_cast<QE::AnalyticsSession*>(tollan::NewObject(QE::AnalyticsSession::ManagedClass()));
        session->Construct(info);
        auto* channel = static_cast<QE::AnalyticsCloudChannel*>(tollan::NewObject(QE::AnalyticsCloudChannel::ManagedClass()));
        channel->Construct();
        // An empty URL is passed as null rather than as an empty string, which is how a test asks
        // for a run without a configuration address.
        const Result started = session->StartUp(S(projectId), channel, configUrl.empty() ? nullptr : S(configUrl), nullptr);
        if (result != nullptr)
            *result = started;
        // Listed whatever StartUp answered, so a refused session is also stopped in TearDown.
        sessions.push_back(session);
        return session;
    }
    /// Stops the session and lets it go; the events the run archived.
    std::vector<std::string> Finish(QE::AnalyticsSession* session)
    {
        // The same order as in TearDown: the session stops first, then its channel is disposed,
        // and only then are the archived files read.
        session->Stop();
        session->get_channel()->Dispose();
        // The session must still be on the list, since erasing the end iterator is undefined. A
        // session can therefore be finished only once, and not after a test has cleared the list.
        sessions.erase(std::find(sessions.begin(), sessions.end(), session));
        std::vector<std::string> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // No real count equals this value, so at least two reads are made even when the run
        // archived nothing.
        size_t seen = size_t(-1);
        // The blocks are written on the service's worker: read until two reads agree.
        while (std::chrono::steady_clock::now() < deadline)
        {
            static_cast<CloudWebServicesManager*>(manager)->UpdateHandlers();
            // The pause gives the worker time between reads, so two equal counts mean that nothing
            // arrived for about 50 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            events = ArchivedEvents();
            if (events.size() == seen)
                break;
            seen = events.size();
        }
        // Skips what earlier runs archived: with 3 events already returned and 4 now on disk, only
        // the last is fresh. The minimum keeps the start iterator within the list should fewer
        // events be found than before.
        std::vector<std::string> fresh(events.begin() + std::min(events.size(), archived), events.end());
        archived = events.size();
        return fresh;
    }
    // The project id is part of the path, so only runs of "test-project" leave files that these
    // helpers read.
    std::string Folder() const { return documents.Path() + "/Quarn/test-project/Analytics"; }
    // Each block is a directory holding a file "e" with one event per line. The result lists all
    // events of the folder, block by block, whichever run wrote them.
    std::vector<std::string> ArchivedEvents() const
    {
        std::vector<std::string> blocks;
        // A folder that does not exist yet gives no blocks and so an empty list, not a failure.
        if (DIR* dir = opendir((Folder() + "/ArchivedEvents").c_str()))
        {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    blocks.push_back(entry->d_name);
            closedir(dir);
        }
        // readdir promises no order, so the blocks are sorted by the number their names begin
        // with. Comparing the text would put "10" before "9" and mix up the events.
        std::sort(blocks.begin(), blocks.end(),
                  [](const std::string& a, const std::string& b) { return std::atoll(a.c_str()) < std::atoll(b.c_str()); });
        std::vector<std::string> events;
        for (const std::string& block : blocks)
        {
            const std::string lines = ReadAll(Folder() + "/ArchivedEvents/" + block + "/e");
            size_t start = 0;
            // Only text ended by a newline counts as an event; a last line still being written is
            // left for the next read.
            for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
            {
                std::string line = lines.substr(start, end - start);
                // Drops a leading group in parentheses, so "(12){...}" becomes "{...}". Without a
                // closing parenthesis, npos + 1 wraps to 0 and the line stays whole.
                if (!line.empty() && line[0] == '(')
                    line = line.substr(line.find(')') + 1);
                events.push_back(line);
            }
        }
        return events;
    }
    /// The event's type member.
    static std::string Type(const std::string& event)
    {
        // Finds the first type member. In {"type":"custom"} the match is at 1, the value starts 8
        // characters later at 9 and the closing quote is at 15, giving a length of 15 - 1 - 8 = 6.
        const size_t at = event.find("\"type\":\"");
        return at == std::string::npos ? "" : event.substr(at + 8, event.find('"', at + 8) - at - 8);
    }
    static std::vector<std::string> Types(const std::vector<std::string>& events)
    {
        std::vector<std::string> types;
        for (const std::string& event : events)
            types.push_back(Type(event));
        return types;
    }
    std::string ValuesText() const { return ReadAll(Folder() + "/values"); }

    TemporaryFolder documents;
    ::Object* manager = nullptr;
    // The sessions started and not yet finished, in the order of their start.
    std::vector<QE::AnalyticsSession*> sessions;
    // How many archived events have already been returned by Finish; the next call starts after
    // them.
    size_t archived = 0;
};

// Four runs over one folder. Each one reads what the previous run stored, so every run but the
// last is finished before the next begins.
TEST_F(AnalyticsSessionTest, AFirstRunStartsASessionARunWithinTheTimeoutResumesItAndALaterOneStartsAnew)
{
    // Begins with a value the test does not expect, so the check passes only if Start really wrote
    // the result.
    Result result = Result::PlatformUnsupported;
    QE::AnalyticsSession* first = Start("test-project", &result);
    EXPECT_EQ(result, Result::Accepted);
    EXPECT_EQ(first->get_state(), 1);
    QE::JsonValueStore* values = first->get_values().Get();
    const std::string installId = tollan::StringToUTF8(values->GetString(S("install_id"), nullptr));
    const int64_t sessionId = values->GetLong(S("session_id"), 0);
    EXPECT_EQ(installId.size(), 36u);
    EXPECT_GT(sessionId, 0);
    // Allows a minute between the stored time and this check, so a slow machine does not fail the
    // test.
    EXPECT_GE(values->GetLong(S("last_active"), 0), NowMs() - 60000);
    const std::vector<std::string> events = Finish(first);
    ASSERT_EQ(Types(events), (std::vector<std::string>{"appStart", "deviceInfo", "custom"})) << ::testing::PrintToString(events);
    // Every watched value counts as changed on the first run.
    EXPECT_NE(events[1].find("\"changed\":[\"app_ver\",\"os_ver\",\"sdk_ver\"]"), std::string::npos) << events[1];
    EXPECT_NE(events[2].find("\"name\":\"levelLoaded\",\"custom_params\":{\"level\":"), std::string::npos) << events[2];

    // Within the resume timeout: the same install and session, only the level event.
    QE::AnalyticsSession* second = Start("test-project");
    // The id and session number were copied out of the first run; equal values here show that they
    // were read back from the folder rather than made again.
    EXPECT_EQ(tollan::StringToUTF8(second->get_values()->GetString(S("install_id"), nullptr)), installId);
    EXPECT_EQ(second->get_values()->GetLong(S("session_id"), 0), sessionId);
    EXPECT_EQ(Types(Finish(second)), (std::vector<std::string>{"custom"}));

    // Last active 31 minutes ago: a new session with its start event, the device unchanged.
    const std::string text = ValuesText();
    const size_t at = text.find("\"last_active\":");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find_first_of(",}", at);
    // Replaces only the number: the text before the member and everything from the following comma
    // or brace on are kept. 31 * 60000 is 1860000 ms, just over the resume timeout of 1800000 ms
    // that the configuration test reads as the default.
    const std::string old = text.substr(0, at) + "\"last_active\":" + std::to_string(NowMs() - 31 * 60000) + text.substr(end);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next run opens the file.
    std::ofstream(Folder() + "/values", std::ios::binary) << old;
    QE::AnalyticsSession* third = Start("test-project");
    EXPECT_NE(third->get_values()->GetLong(S("session_id"), 0), sessionId);
    EXPECT_EQ(Types(Finish(third)), (std::vector<std::string>{"appStart", "custom"}));
    // A new session keeps the install id. This fourth session is not finished here; TearDown stops
    // it.
    EXPECT_EQ(tollan::StringToUTF8(Start("test-project")->get_values()->GetString(S("install_id"), nullptr)), installId);
}

// Follows one session through pause and resume without leaving the process, so the state is
// checked after each step and the events at the end.
TEST_F(AnalyticsSessionTest, PausesAccountTheRunningTimeLevelLoadsStillReportAndResumeKeepsTheSession)
{
    QE::AnalyticsSession* session = Start("test-project");
    const int64_t sessionId = session->get_values()->GetLong(S("session_id"), 0);
    session->OnUserInteraction();
    session->Pause();
    EXPECT_EQ(session->get_state(), 2);
    // A paused session refuses user calls with the same answer as one that never ran, while the
    // level load below is still recorded.
    EXPECT_EQ(session->SetUserId(S("who")), Result::SessionNotRunning);
    session->OnLevelLoaded(3);
    session->Resume();
    EXPECT_EQ(session->get_state(), 1);
    EXPECT_EQ(session->get_values()->GetLong(S("session_id"), 0), sessionId);
    // The default of -1 sets a missing counter apart from one that is stored as 0.
    EXPECT_EQ(session->get_values()->GetLong(S("interaction_count"), -1), 1);
    const std::vector<std::string> events = Finish(session);
    // The first custom event is the level loaded at the start, the second the level reported
    // during the pause.
    ASSERT_EQ(Types(events), (std::vector<std::string>{"appStart", "deviceInfo", "custom", "custom"}));
    EXPECT_NE(events[3].find("\"level\":3"), std::string::npos) << events[3];
}

// One session receives every call of the table in turn, then custom events until the budget is
// used up; the archived events show which accepted calls really wrote something.
TEST_F(AnalyticsSessionTest, ThePublicCallsCheckTheirArgumentsInOrderAndCountTheHourlyBudget)
{
    // An empty project id leaves the session not running, so even valid arguments are answered
    // with the session's state.
    QE::AnalyticsSession* stopped = Start("");
    EXPECT_EQ(stopped->SetUserId(S("early")), Result::SessionNotRunning);
    EXPECT_EQ(stopped->CustomEvent(S("early"), nullptr), Result::SessionNotRunning);
    // Takes the session that never ran off the list, so TearDown does not stop it.
    sessions.clear();

    QE::AnalyticsSession* session = Start("test-project");
    // Builds keys "k0", "k1" and so on, each with a value of the given length. Ten parameters of
    // length 1 come to 10 * (2 + 1) = 30 characters, so only the number of parameters is tested
    // there, not the size.
    const auto parameters = [](int count, int valueLength) {
        Values* values = Values::New();
        for (int i = 0; i < count; ++i)
            values->SetItem(S("k" + std::to_string(i)), S(std::string(size_t(valueLength), 'v')));
        return values;
    };
    Values* nested = Values::New();
    nested->SetItem(S("inner"), Values::New());
    Values* dated = Values::New();
    const tollan::DateTimeValue date = tollan::MakeDateTime(0, 0);
    dated->SetItem(S("when"), tollan::Box(tollan::DateTimeValue::ManagedClass(), &date));
    Values* numbers = Values::New();
    const double real = 2.5;
    // 199 with a scale of 2 is 1.99, the amount expected in the events below.
    const tollan::DecimalValue price = tollan::MakeDecimal(199, 2);
    numbers->SetItem(S("real"), tollan::Box(tollan::GetCoreClasses().doubleClass, &real));
    numbers->SetItem(S("price"), tollan::Box(tollan::DecimalValue::ManagedClass(), &price));
    numbers->SetItem(S("none"), nullptr);
    // The order of the rows matters: the repeated birth year, user id and gender rely on the row
    // before them, and the accepted custom events are counted later. The calls capture the locals
    // by reference, so they must run within this test.
    const struct
    {
        const char* what;
        std::function<Result()> call;
        Result expected;
    } cases[] = {
        {"ten parameters", [&] { return session->CustomEvent(S("ten"), parameters(10, 1)); }, Result::Accepted},
        {"eleven parameters", [&] { return session->CustomEvent(S("eleven"), parameters(11, 1)); }, Result::TooManyParameters},
        // One key of two characters and a value of 498: 500 in all.
        {"500 characters", [&] { return session->CustomEvent(S("size"), parameters(1, 498)); }, Result::Accepted},
        {"501 characters", [&] { return session->CustomEvent(S("size"), parameters(1, 499)); }, Result::TooLarge},
        {"a nested dictionary", [&] { return session->CustomEvent(S("nested"), nested); }, Result::InvalidValue},
        {"a date", [&] { return session->CustomEvent(S("dated"), dated); }, Result::InvalidValue},
        {"numbers and null", [&] { return session->CustomEvent(S("numbers"), numbers); }, Result::Accepted},
        {"an empty name", [&] { return session->CustomEvent(S(""), nullptr); }, Result::InvalidValue},
        {"a name of 101", [&] { return session->CustomEvent(S(std::string(101, 'n')), nullptr); }, Result::TooLarge},
        {"birth year -1 on a fresh install", [&] { return session->SetUserBirthYear(-1); }, Result::Accepted},
        {"birth year", [&] { return session->SetUserBirthYear(1990); }, Result::Accepted},
        {"the same birth year", [&] { return session->SetUserBirthYear(1990); }, Result::Accepted},
        {"user id", [&] { return session->SetUserId(S("player-1")); }, Result::Accepted},
        {"the same user id", [&] { return session->SetUserId(S("player-1")); }, Result::Accepted},
        {"an empty user id", [&] { return session->SetUserId(S("")); }, Result::InvalidValue},
        {"a user id of 101", [&] { return session->SetUserId(S(std::string(101, 'u'))); }, Result::TooLarge},
        {"gender 2", [&] { return session->SetUserGender(2); }, Result::Accepted},
        {"gender 7, the same text", [&] { return session->SetUserGender(7); }, Result::Accepted},
        {"an empty currency", [&] { return session->Transaction(S("gem"), price, S(""), nullptr, nullptr); }, Result::InvalidValue},
        {"a currency of 21", [&] { return session->Transaction(S("gem"), price, S(std::string(21, 'c')), nullptr, nullptr); },
         Result::TooLarge},
        {"a transaction", [&] { return session->Transaction(S("gem"), price, S("EUR"), S("r"), nullptr); }, Result::Accepted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    // Two of the three transactions are refused for their currency, and a refused one must not
    // raise the counter.
    EXPECT_EQ(session->get_values()->GetLong(S("transaction_count"), 0), 1);

    // Three custom events were accepted: 97 more fill the hour's budget, the 101st is refused.
    for (int i = 0; i < 97; ++i)
        ASSERT_EQ(session->CustomEvent(S("fill"), nullptr), Result::Accepted) << i;
    // The custom events refused in the table used none of the budget; otherwise the loop above
    // would have reached the limit before its 97th event.
    EXPECT_EQ(session->CustomEvent(S("over"), nullptr), Result::HourlyLimitReached);

    std::vector<std::string> events = Finish(session);
    // Checked before the erase, which would run past the end of a shorter list.
    ASSERT_GE(events.size(), 3u);
    events.erase(events.begin(), events.begin() + 3); // the start, the device and the level
    // Three custom events, three user events, one transaction and the 97 fillers. An accepted call
    // need not write an event: birth year -1 on a fresh install, the repeated values and gender 7,
    // which gives the same text as 2, add none.
    ASSERT_EQ(events.size(), 3u + 3u + 1u + 97u);
    // The remaining events keep the order of the calls: 0 to 2 are the custom events, 3 the birth
    // year, 4 the user id, 5 the gender and 6 the transaction.
    EXPECT_NE(events[2].find("\"custom_params\":{\"real\":2.5,\"price\":1.99,\"none\":null}"), std::string::npos) << events[2];
    EXPECT_NE(events[3].find("\"birth_year\":1990"), std::string::npos) << events[3];
    EXPECT_NE(events[4].find("\"custom_userid\":\"player-1\""), std::string::npos) << events[4];
    EXPECT_NE(events[5].find("\"sex\":\"U\""), std::string::npos) << events[5];
    EXPECT_NE(events[6].find("\"receipt\":{\"data\":\"r\"},\"productid\":\"gem\",\"amount\":1.99,\"currency\":\"EUR\",\"transactions\":1"),
              std::string::npos)
        << events[6];
}

// Applies each text to a new configuration object and checks the fields through its getters.
TEST_F(AnalyticsSessionTest, TheRemoteConfigurationSetsWhatItHoldsWellAndANumberOutside32BitsKeepsItsField)
{
    QE::AnalyticsSession* session = Start("test-project");
    // A new object for each case, so a field set by one text cannot make a later case pass.
    const auto config = [&] {
        auto* info = static_cast<QE::AnalyticsPlatformInfo*>(tollan::NewObject(QE::AnalyticsPlatformInfo::ManagedClass()));
        info->Construct();
        auto* made = static_cast<QE::AnalyticsSessionConfig*>(tollan::NewObject(QE::AnalyticsSessionConfig::ManagedClass()));
        made->Construct(info, nullptr, nullptr);
        return made;
    };
    using Config = QE::AnalyticsSessionConfig;
    // The resume timeout is given in seconds and kept in milliseconds: 60 becomes 60000. 3000000
    // would become 3000000000, beyond a signed 32-bit number, so the default 1800000 stays, as it
    // does for 0. A platform list switches analytics off only when it names platforms and this one
    // is not among them; an empty list or one holding a number leaves it on.
    const struct
    {
        const char* text;
        std::function<bool(Config*)> holds;
    } cases[] = {
        {"", [](Config* c) { return c->get_analyticsEnabled() && c->get_maxUserIdLength() == 100; }},
        {"{not json", [](Config* c) { return c->get_analyticsEnabled() && c->get_sessionResumeTimeoutMs() == 1800000; }},
        {"{\"analytics\":{\"platforms\":[\"Other\"]}}", [](Config* c) { return !c->get_analyticsEnabled(); }},
        {"{\"analytics\":{\"platforms\":[\"Other\",\"HandheldPlayer\"]}}", [](Config* c) { return c->get_analyticsEnabled(); }},
        {"{\"analytics\":{\"platforms\":[]}}", [](Config* c) { return c->get_analyticsEnabled(); }},
        {"{\"analytics\":{\"enabled\":false,\"events_url\":\"http://127.0.0.1:9/e\"}}",
         [](Config* c) { return !c->get_analyticsEnabled() && tollan::StringToUTF8(c->get_eventUrl()) == "http://127.0.0.1:9/e"; }},
        {"{\"analytics\":{\"session\":{\"resume_timeout\":0}}}", [](Config* c) { return c->get_sessionResumeTimeoutMs() == 1800000; }},
        {"{\"analytics\":{\"session\":{\"resume_timeout\":60}}}", [](Config* c) { return c->get_sessionResumeTimeoutMs() == 60000; }},
        {"{\"analytics\":{\"session\":{\"resume_timeout\":3000000}}}",
         [](Config* c) { return c->get_sessionResumeTimeoutMs() == 1800000; }},
        // One number outside 32 bits keeps its field; the limits after it and the other objects still apply.
        {"{\"analytics\":{\"limits\":{\"appid_length\":5000000000,\"userid_length\":7},\"session\":{\"retry_intervals\":[1,2],"
         "\"dispatcher\":{\"events_per_block\":-3000000000,\"seconds_per_block\":9}},\"events\":{\"custom_event\":{\"per_hour\":4}}}}",
         [](Config* c) {
             // 5000000000 lies above 2147483647 and -3000000000 below -2147483648, so the project
             // id length stays 100 and the events per block stay 300. The neighbouring values 7, 9
             // and 4 are taken. The retry list is replaced as a whole; in the next case one number
             // out of range keeps all six default entries.
             return c->get_maxProjectIdLength() == 100 && c->get_maxUserIdLength() == 7 && c->get_eventsPerBlock() == 300 &&
                    c->get_secondsPerBlock() == 9 && c->get_maxCustomEventsPerHour() == 4 && c->get_retryIntervals().Get() != nullptr &&
                    tollan::GetArrayLength(c->get_retryIntervals().Get()) == 2;
         }},
        {"{\"analytics\":{\"session\":{\"retry_intervals\":[1,9999999999]}}}",
         [](Config* c) { return tollan::GetArrayLength(c->get_retryIntervals().Get()) == 6; }},
        {"{\"analytics\":{\"limits\":{\"userid_length\":\"7\",\"currency_length\":2.5},\"platforms\":[1]}}",
         [](Config* c) { return c->get_maxUserIdLength() == 100 && c->get_maxCurrencyLength() == 20 && c->get_analyticsEnabled(); }},
    };
    for (const auto& c : cases)
    {
        Config* made = config();
        // Applying an empty text or one that is not JSON must leave the object at its defaults,
        // which the first two cases check.
        made->Apply(S(c.text));
        EXPECT_TRUE(c.holds(made)) << c.text;
    }
    Finish(session);
}

// Two runs against a local server: the first downloads and stores the configuration, the second
// starts under it and sends its tag back.
TEST_F(AnalyticsSessionTest, TheConfigurationTagGoesBackAndAConfigurationWithoutThisPlatformSwitchesTheNextRunOff)
{
    TestHttpServer server;
    TestHttpResponse config;
    // The quotes belong to the tag. They are stored with it and must come back unchanged in
    // If-None-Match.
    config.headers = {{"ETag", "\"c1\""}};
    config.body = "{\"analytics\":{\"platforms\":[\"Other\"]}}";
    // Start is given only "/config"; the session adds the project id and a final "/config" to form
    // the address it requests.
    server.Route("/config/test-project/config", config);
    TestHttpResponse events;
    server.Route("/events", events);
    // Updates the manager until the server has seen the given number of requests and the values
    // file holds the tag. In the second run the tag is already there, so the request count alone
    // decides. After ten seconds the wait ends and the assertions that follow report what is
    // missing.
    const auto download = [&](size_t requests) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((server.Requests().size() < requests || ReadAll(Folder() + "/values").find("c1") == std::string::npos) &&
               std::chrono::steady_clock::now() < deadline)
        {
            static_cast<CloudWebServicesManager*>(manager)->UpdateHandlers();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // At least another 100 ms of updates, so that an unwanted extra request would show up
        // before the exact counts are checked.
        for (int i = 0; i < 50; ++i)
        {
            static_cast<CloudWebServicesManager*>(manager)->UpdateHandlers();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    QE::AnalyticsSession* first = Start("test-project", nullptr, server.Url("/config"));
    download(1);
    ASSERT_EQ(server.Requests().size(), 1u);
    // Nothing was stored before the first run, so its request has no tag to offer.
    EXPECT_EQ(server.Requests()[0].Header("If-None-Match"), "");
    EXPECT_EQ(tollan::StringToUTF8(first->get_values()->GetString(S("config_tag"), nullptr)), "\"c1\"");
    EXPECT_EQ(Types(Finish(first)), (std::vector<std::string>{"appStart", "deviceInfo", "custom"}));

    // The stored configuration leaves this platform out: the next run starts without events or dispatcher.
    Result result = Result::PlatformUnsupported;
    // The platform list stored by the first run is already in force when this session starts,
    // before its own download. StartUp still answers Accepted: being switched off is not a failed
    // start.
    QE::AnalyticsSession* second = Start("test-project", &result, server.Url("/config"));
    EXPECT_EQ(result, Result::Accepted);
    EXPECT_FALSE(second->get_config()->get_analyticsEnabled());
    EXPECT_EQ(second->SetUserId(S("off")), Result::AnalyticsOff);
    // A session that is switched off still asks for the configuration, so a later change on the
    // server can reach it.
    download(2);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].Header("If-None-Match"), "\"c1\"");
    EXPECT_TRUE(Finish(second).empty());
    // Stopping the session must not cause a request either.
    EXPECT_EQ(server.Requests().size(), 2u);
}

// Covers the answers given when no session runs: a refused project id, a client without a session
// and an unsupported platform.
TEST_F(AnalyticsSessionTest, AProjectIdOverTheLimitInitialisesTheServiceButNeverRunsAndTheClientAnswersWithoutASession)
{
    Result result = Result::Accepted;
    // One character over the default limit of 100, so only the length can be the reason for the
    // refusal.
    QE::AnalyticsSession* session = Start(std::string(101, 'p'), &result);
    EXPECT_EQ(result, Result::TooLarge);
    EXPECT_EQ(session->get_state(), 0);
    // The session stays in state 0, yet its value store exists and already holds an install id.
    EXPECT_NE(session->get_values()->GetString(S("install_id"), nullptr), nullptr);

    // The settings are off and test mode too: the start-up creates nothing and the calls find no session.
    QE::AnalyticsClient::StartUp();
    EXPECT_EQ(QE::AnalyticsClient::SetUserId(S("who")), Result::SessionNotRunning);
    EXPECT_EQ(QE::AnalyticsClient::CustomEvent(S("what"), nullptr), Result::SessionNotRunning);
    EXPECT_EQ(tollan::StringToUTF8(QE::AnalyticsClient::GetServiceFolder()), "");

    auto* unsupported =
        static_cast<QE::UnsupportedAnalyticsSession*>(tollan::NewObject(QE::UnsupportedAnalyticsSession::ManagedClass()));
    EXPECT_EQ(unsupported->Unsupported(), Result::PlatformUnsupported);
}
} // namespace
