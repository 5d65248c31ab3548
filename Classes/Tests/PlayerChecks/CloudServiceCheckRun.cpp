// The cloud service check through the player: a server of this test on the loopback takes the analytics
// events the check queues, in requests of two events from blocks of three; with the server gone the blocks
// stay archived, and a later run delivers them and empties the archive. The game's bundle starts the analytics
// client with its first scene: the configuration request and the session's first event reach the server, and a
// second run within the resume timeout keeps the session, sending the first run's device and level events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <dirent.h>

#include "Tools/TestSupport/TestHttpServer.h"

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountFolders(const std::string& path)
{
    size_t count = 0;
    if (DIR* dir = opendir(path.c_str()))
    {
        while (dirent* entry = readdir(dir))
            count += entry->d_type == DT_DIR && entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

class CloudServiceCheckRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    }
    /// Builds the check's bundle posting to `url` and runs it for 120 frames over the test's data folder; the
    /// player's log.
    std::string Run(const std::string& url, const std::string& name,
                    const std::string& content = "--level0 showcase --script PlayerChecks.dll:PlayerChecks.CloudServiceCheck",
                    const std::string& play = "--frames 120")
    {
        const std::string bundle = dir + "/Bundle";
        const std::string build = "'" QUARN_DATA_BUILDER "' '" + bundle + "' " + content + " --analytics-test-url '" +
                                  url + "' > '" + dir + "/" + name + "-builder.log' 2>&1";
        EXPECT_EQ(std::system(("rm -rf '" + bundle + "'").c_str()), 0);
        EXPECT_EQ(std::system(build.c_str()), 0) << ReadAll(dir + "/" + name + "-builder.log");
        const std::string log = dir + "/" + name + ".log";
        const std::string run = "'" QUARN_PLAYER "' --bundle '" + bundle + "' " + play + " --data '" + dir +
                                "/Data' > '" + log + "' 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << ReadAll(log);
        return ReadAll(log);
    }
    std::string Archive() const { return dir + "/Data/Documents/Quarn/check-project/Analytics/ArchivedEvents"; }

    /// The test's folder: its bundle, logs and the player's data folder.
    std::string dir = ::testing::TempDir() + "/CloudServiceCheckRun";
};

TEST_F(CloudServiceCheckRun, EventsReachTheServerInRequestsOfTwoAndStayArchivedWhileItIsGone)
{
    TestHttpServer server;
    TestHttpResponse ok;
    server.Route("/events", ok);
    const std::string log = Run(server.Url("/events"), "first");
    for (const char* line : {"cloud check: Initialize true", "cloud check: StartEventHandler true",
                             "cloud check: StartEventDispatcher true", "cloud check: QueueEvent 6 true",
                             "cloud check: SaveFile true", "cloud check: RestoreFile {\"saved\":true}"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    ASSERT_TRUE(server.WaitForRequests(4)) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    std::string events;
    for (size_t i = 0; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].Header("event_count"), i % 2 == 0 ? "2" : "1") << i;
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(requests[i].body, parts,
                                     std::regex("\\{\"header\":\\{\"sessionid\":7\\},\"events\":\\[(.*)\\]\\}")))
            << requests[i].body;
        events += (events.empty() ? "" : ",") + parts[1].str();
    }
    std::string expected;
    for (int n = 1; n <= 6; ++n)
        expected += (n == 1 ? "" : ",") + std::string("{\"type\":\"check\",\"n\":") + std::to_string(n) + "}";
    EXPECT_EQ(events, expected);
    EXPECT_EQ(CountFolders(Archive()), 0u);

    // No server: both blocks stay in the archive.
    std::string gone;
    {
        TestHttpServer stopped;
        gone = stopped.Url("/events");
    }
    Run(gone, "second");
    EXPECT_EQ(CountFolders(Archive()), 2u);

    // The next run delivers them beside its own six events, and the archive empties.
    TestHttpServer again;
    again.Route("/events", ok);
    Run(again.Url("/events"), "third");
    const std::vector<TestHttpRequest> delivered = again.Requests();
    int count = 0;
    for (const TestHttpRequest& request : delivered)
        count += std::atoi(request.Header("event_count").c_str());
    EXPECT_EQ(count, 12);
    EXPECT_EQ(delivered.size(), 8u);
    EXPECT_EQ(CountFolders(Archive()), 0u);
}

TEST_F(CloudServiceCheckRun, TheGameStartsAnalyticsWithItsFirstSceneAndItsSessionReachesTheServer)
{
    TestHttpServer server;
    TestHttpResponse ok;
    server.Route("/analytics", ok);
    TestHttpResponse config;
    config.headers = {{"ETag", "\"c1\""}};
    config.body = "{}";
    server.Route("/analytics/quarn-puzzle-platformer/config", config);
    const std::string log = Run(server.Url("/analytics"), "game", "--level0 game --start-level 0");
    ASSERT_TRUE(server.WaitForRequests(2)) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);

    // The configuration is asked first, with the platform, the version and the install id, and no tag yet.
    const TestHttpRequest& asked = requests[0];
    EXPECT_EQ(asked.method, "GET");
    EXPECT_EQ(asked.target, "/analytics/quarn-puzzle-platformer/config");
    EXPECT_EQ(asked.Header("If-None-Match"), "");
    const std::string installId = asked.Header("X-Analytics-Install");
    EXPECT_TRUE(std::regex_match(installId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << installId;
    EXPECT_EQ(asked.Header("X-Analytics-Platform"), "HandheldPlayer");
    EXPECT_EQ(asked.Header("X-Analytics-Sdk").rfind("qa:", 0), 0u) << asked.Header("X-Analytics-Sdk");

    // Its end starts the dispatcher, which posts the app-start event in a block of its own under the session
    // header's five members, in order.
    const TestHttpRequest& posted = requests[1];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.Header("event_count"), "1");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(
        posted.body, parts,
        std::regex("\\{\"header\":\\{\"appid\":\"quarn-puzzle-platformer\",\"userid\":\"([^\"]+)\",\"sessionid\":([0-9]+),"
                   "\"platform\":\"HandheldPlayer\",\"sdk_ver\":\"qa:[^\"]+\"\\},\"events\":\\[\\{\"type\":\"appStart\",\"ts\":([0-9]+)\\}\\]\\}")))
        << posted.body;
    EXPECT_EQ(parts[1].str(), installId);
    EXPECT_GT(std::stoll(parts[2].str()), 0);
    EXPECT_GT(std::stoll(parts[3].str()), 1700000000000LL);
    EXPECT_EQ(log.find("Exception: "), std::string::npos) << log;
}

/// The game's analytics over two runs of level 0 under the walk input.
class Player : public CloudServiceCheckRun
{
protected:
    // A folder of its own: ctest runs this test beside the program's others.
    Player() { dir = ::testing::TempDir() + "/GameAnalyticsRun"; }

    static std::vector<std::string> Events(const std::string& body)
    {
        std::vector<std::string> events;
        const std::regex event("\\{\"type\":\"([A-Za-z]+)\"");
        for (std::sregex_iterator it(body.begin(), body.end(), event), end; it != end; ++it)
            events.push_back((*it)[1].str());
        return events;
    }
    static std::string SessionId(const std::string& body)
    {
        std::smatch parts;
        return std::regex_search(body, parts, std::regex("\"sessionid\":([0-9]+)")) ? parts[1].str() : "";
    }
};

TEST_F(Player, GameAnalyticsPostsItsSessionToTheTestServer)
{
    TestHttpServer server;
    TestHttpResponse ok;
    server.Route("/analytics", ok);
    TestHttpResponse config;
    config.headers = {{"ETag", "\"g1\""}};
    config.body = "{\"analytics\":{\"enabled\":true}}";
    server.Route("/analytics/quarn-puzzle-platformer/config", config);
    const std::string play = "--frames 300 --input '" QUARN_INPUT_DIR "/level0-walk.input'";
    const std::string first = Run(server.Url("/analytics"), "first", "--level0 game --start-level 0", play);
    ASSERT_TRUE(server.WaitForRequests(2)) << first.substr(first.size() > 6000 ? first.size() - 6000 : 0);
    std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("If-None-Match"), "");
    EXPECT_EQ(requests[0].Header("X-Analytics-Platform"), "HandheldPlayer");
    EXPECT_FALSE(requests[0].Header("X-Analytics-Install").empty());
    // The app-start event closes its block at once: it is posted alone, under the five-member header.
    EXPECT_EQ(requests[1].method, "POST");
    EXPECT_TRUE(std::regex_search(requests[1].body,
                                  std::regex("^\\{\"header\":\\{\"appid\":\"quarn-puzzle-platformer\",\"userid\":\"[-0-9a-f]{36}\","
                                             "\"sessionid\":[0-9]+,\"platform\":\"HandheldPlayer\",\"sdk_ver\":\"qa:[^\"]+\"\\},")))
        << requests[1].body;
    EXPECT_EQ(Events(requests[1].body), (std::vector<std::string>{"appStart"}));
    const std::string sessionId = SessionId(requests[1].body);
    const std::string folder = dir + "/Data/Documents/Quarn/quarn-puzzle-platformer/Analytics";
    const std::string values = ReadAll(folder + "/values");
    EXPECT_NE(values.find("\"session_id\":" + sessionId), std::string::npos) << values;
    EXPECT_NE(values.find("\"config_tag\":\"\\\"g1\\\"\""), std::string::npos) << values;
    // The device information and the level event wait in the archived block the quit closed.
    EXPECT_GE(CountFolders(folder + "/ArchivedEvents"), 1u);
    EXPECT_EQ(first.find("Exception: "), std::string::npos) << first;

    // Within the resume timeout: the stored tag goes with the request, the session id stays, and the posts
    // carry the first run's archived block, neither a new start nor new device information.
    const std::string second = Run(server.Url("/analytics"), "second", "--level0 game --start-level 0", play);
    ASSERT_TRUE(server.WaitForRequests(4)) << second.substr(second.size() > 6000 ? second.size() - 6000 : 0);
    requests = server.Requests();
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].Header("If-None-Match"), "\"g1\"");
    std::vector<std::string> posted;
    for (size_t i = 3; i < requests.size(); ++i)
    {
        EXPECT_EQ(SessionId(requests[i].body), sessionId) << requests[i].body;
        for (const std::string& event : Events(requests[i].body))
            posted.push_back(event);
        if (i == 3)
        {
            EXPECT_TRUE(std::regex_search(requests[i].body, std::regex("\"name\":\"levelLoaded\",\"custom_params\":\\{\"level\":[0-9]+,"
                                                                       "\"scene_count\":[0-9]+,\"scene_name\":\"[^\"]*\"\\}")))
                << requests[i].body;
        }
    }
    std::string bodies;
    for (size_t i = 3; i < requests.size(); ++i)
        bodies += requests[i].body + "\n";
    // The first run's level 0 once (its load starts the client) and its running time, accounted at the quit.
    EXPECT_EQ(posted, (std::vector<std::string>{"deviceInfo", "custom", "appRunning"})) << bodies;
    EXPECT_NE(ReadAll(folder + "/values").find("\"session_id\":" + sessionId), std::string::npos);
    EXPECT_EQ(second.find("Exception: "), std::string::npos) << second;
}
} // namespace
