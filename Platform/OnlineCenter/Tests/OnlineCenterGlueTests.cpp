// The local Online Center: the achievement file's round trip and its refusal of cut, oversized or hostile
// content, and the glue's answers (queued, never given inside the call), kept progress across runs, the
// refusal of achievements the game does not list, and the reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/OnlineCenter/AchievementFile.h"
#include "Platform/OnlineCenter/OnlineCenterPlatformGlue.h"

namespace
{
// An empty return means the text was accepted. A refusal that gave no message would look the same,
// so the checks for a non-empty result also demand that an error text was set.
std::string ReadBack(const std::string& text, std::vector<AchievementProgressRecord>& records)
{
    std::string error;
    return ReadAchievementFile(text.data(), text.size(), records, error) ? "" : error;
}

// Kept outside the fixture because the handler lambda captures nothing and can reach only static
// storage.
std::vector<std::string> gGlueErrors;

// Gives a test its own folder and an empty error log, and removes both the file and the folder
// afterwards.
class OnlineCenterGlue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of one another's folder.
        m_Folder = "OnlineCenterGlueTests-" + std::to_string(getpid());
        // A file left by an earlier run under the same process id would be read by Configure as
        // kept progress.
        std::remove((m_Folder + "/" + OnlineCenterPlatformGlue::kAchievementFileName).c_str());
        gGlueErrors.clear();
        SetOnlineCenterErrorHandler([](const char* message) { gGlueErrors.emplace_back(message); });
    }
    void TearDown() override
    {
        SetOnlineCenterErrorHandler(nullptr);
        // The file goes first, since rmdir removes only an empty directory.
        std::remove(File().c_str());
        ::rmdir(m_Folder.c_str());
    }
    std::string File() const { return m_Folder + "/" + OnlineCenterPlatformGlue::kAchievementFileName; }

    // Takes answers in queue order until TakeQueuedResult returns false. The queue is empty
    // afterwards, so a later Drain on the same glue sees only newer answers.
    static std::vector<OnlineCenterQueuedResult> Drain(OnlineCenterPlatformGlue& glue)
    {
        std::vector<OnlineCenterQueuedResult> results;
        OnlineCenterQueuedResult result;
        while (glue.TakeQueuedResult(result))
            results.push_back(result);
        return results;
    }

    std::string m_Folder;
};
} // namespace

TEST(AchievementFile, RecordsComeBackExactlyAndEveryCutOfTheFileIsRefused)
{
    // As a double, 0.1 + 0.2 is 0.30000000000000004. A writer that printed too few digits would
    // bring back 0.3 and fail the exact comparison below.
    const std::vector<AchievementProgressRecord> records = {
        {"first.level", 100.0}, {"halfway", 0.1 + 0.2}, {"none", 0.0}};
    const std::string text = WriteAchievementFile(records);
    std::vector<AchievementProgressRecord> read;
    ASSERT_EQ(ReadBack(text, read), "");
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(read[i].identifier, records[i].identifier);
        EXPECT_EQ(read[i].percentCompleted, records[i].percentCompleted);
    }
    // The cuts run from the empty text up to the text that lacks just its last character.
    for (size_t cut = 0; cut < text.size(); ++cut)
    {
        // At the first cut, read still holds the three records from the good read, so the
        // emptiness check proves that a refusal clears the caller's vector.
        EXPECT_NE(ReadBack(text.substr(0, cut), read), "") << cut;
        EXPECT_TRUE(read.empty());
    }
    // No records at all is a valid file, unlike the empty text refused at cut 0.
    EXPECT_EQ(ReadBack(WriteAchievementFile({}), read), "");
    EXPECT_TRUE(read.empty());
}

TEST(AchievementFile, HostileContentIsRefusedWhole)
{
    const std::string head = "quarn-achievements 1\n";
    // Most cases break one rule of the layout: header, record count, then a line per record with
    // percent, one space and identifier. The count 4000000000 fits 32 unsigned bits but has one
    // record behind it, while the 23-digit count overflows even 64 bits. The NUL case passes its
    // length of 9 explicitly, because a plain literal would end at the NUL and test a missing
    // newline instead.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"other header", "quarn-achievements 2\n0\n"},
        {"count not a number", head + "x\n"},
        {"negative count", head + "-1\n"},
        {"count beyond the file", head + "4000000000\n50 a\n"},
        {"count beyond size_t", head + "99999999999999999999999\n"},
        {"fewer records", head + "2\n50 a\n"},
        {"more records", head + "1\n50 a\n60 b\n"},
        {"no identifier", head + "1\n50\n"},
        {"empty identifier", head + "1\n50 \n"},
        {"space in identifier", head + "1\n50 a b\n"},
        {"control character", head + "1\n50 a\tb\n"},
        {"identifier too long", head + "1\n50 " + std::string(257, 'a') + "\n"},
        {"NaN progress", head + "1\nnan a\n"},
        {"infinite progress", head + "1\ninf a\n"},
        {"progress above 100", head + "1\n100.5 a\n"},
        {"negative progress", head + "1\n-1 a\n"},
        {"repeated identifier", head + "2\n10 a\n20 a\n"},
        {"no final newline", head + "1\n50 a"},
        {"nul byte", head + std::string("1\n50 a\0b\n", 9)},
        {"larger than 1 MiB", head + "0\n" + std::string(kAchievementFileMaxBytes, '\n')},
    };
    for (const auto& c : cases)
    {
        std::vector<AchievementProgressRecord> read;
        EXPECT_NE(ReadBack(c.text, read), "") << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
    }
    // The accepting side of the length limit: 256 characters pass where 257 were refused above.
    // The insert puts the percent and its space in front of the identifier.
    std::vector<AchievementProgressRecord> read;
    EXPECT_EQ(ReadBack(head + "1\n" + std::string(256, 'a').insert(0, "50 ") + "\n", read), "");
}

TEST_F(OnlineCenterGlue, AnswersWaitInTheQueueAndProgressOfListedAchievementsIsKeptForTheNextRun)
{
    {
        OnlineCenterPlatformGlue glue;
        glue.Configure(m_Folder, {"first.level"});
        EXPECT_FALSE(glue.IsAuthenticated());
        glue.Authenticate();
        EXPECT_TRUE(glue.IsAuthenticated());
        glue.ReportProgress("first.level", 100.0);
        glue.ReportProgress("not.listed", 100.0);
        // A report that isn't a number must not disturb the 100 already kept, which is checked
        // again after the reload.
        glue.ReportProgress("first.level", std::numeric_limits<double>::quiet_NaN());
        const std::vector<OnlineCenterQueuedResult> answers = Drain(glue);
        // One answer for Authenticate and one for each of the three reports. Refused reports are
        // answered too, with value 0, so a caller waiting for a reply gets one.
        ASSERT_EQ(answers.size(), 4u);
        EXPECT_EQ(answers[0].method, "AuthenticateCallbackWrapper");
        EXPECT_EQ(answers[0].value, 1);
        EXPECT_EQ(answers[1].method, "ProgressCallbackWrapper");
        EXPECT_EQ(answers[1].value, 1);
        EXPECT_EQ(answers[2].value, 0);
        EXPECT_EQ(answers[3].value, 0);
        ASSERT_EQ(glue.GetAchievements().size(), 1u);
    }
    // The next run reads what the last one kept; no temporary was left beside it.
    OnlineCenterPlatformGlue next;
    next.Configure(m_Folder, {"first.level"});
    const std::vector<AchievementProgressRecord> kept = next.GetAchievements();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].identifier, "first.level");
    EXPECT_EQ(kept[0].percentCompleted, 100.0);
    DIR* folder = ::opendir(m_Folder.c_str());
    ASSERT_NE(folder, nullptr);
    int entries = 0;
    // Names that start with a dot are skipped, which leaves out the folder's own "." and ".."
    // entries.
    while (dirent* entry = ::readdir(folder))
        entries += entry->d_name[0] != '.' ? 1 : 0;
    ::closedir(folder);
    EXPECT_EQ(entries, 1);

    next.ResetAllAchievements();
    const std::vector<OnlineCenterQueuedResult> answers = Drain(next);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].method, "TriggerResetAchievementCallback");
    EXPECT_EQ(answers[0].value, 1);
    // A third glue reads the folder afresh, which shows that the reset reached the disk and not
    // just the memory of the second one.
    OnlineCenterPlatformGlue after;
    after.Configure(m_Folder, {"first.level"});
    EXPECT_TRUE(after.GetAchievements().empty());
    // The first Configure found no file, so a missing file must not count as an error.
    EXPECT_TRUE(gGlueErrors.empty());
}

TEST_F(OnlineCenterGlue, ADamagedFileIsLoggedAndReadAsNoAchievements)
{
    OnlineCenterPlatformGlue glue;
    glue.Configure(m_Folder, {"a"});
    glue.ReportProgress("a", 40.0);
    // The value 1 confirms that the report was accepted before the file is damaged.
    ASSERT_EQ(Drain(glue).back().value, 1);
    // The temporary stream closes at the end of this statement, so the junk is in the file before
    // the next Configure reads it.
    std::ofstream(File(), std::ios::binary | std::ios::app) << "junk";
    OnlineCenterPlatformGlue next;
    next.Configure(m_Folder, {"a"});
    EXPECT_TRUE(next.GetAchievements().empty());
    ASSERT_EQ(gGlueErrors.size(), 1u);
    EXPECT_NE(gGlueErrors[0].find("damaged"), std::string::npos);
}

TEST_F(OnlineCenterGlue, DeliveryHandsOnOneAnswerPerCallThroughTheInvoker)
{
    // Static, so that the lambda can use it without a capture. It outlives a single run of the
    // test and is therefore cleared first.
    static std::vector<std::string> delivered;
    delivered.clear();
    SetOnlineCenterCallbackInvoker(
        [](const char* method, int32_t value) { delivered.push_back(std::string(method) + " " + std::to_string(value)); });
    OnlineCenterPlatformGlue& glue = GetOnlineCenterPlatformGlue();
    // This glue is shared by the whole process, so answers queued by other code are dropped before
    // counting starts.
    glue.Reset();
    glue.LoadFriends();
    EXPECT_TRUE(delivered.empty());
    OnlineCenterDeliverQueuedResult();
    EXPECT_EQ(delivered, (std::vector<std::string>{"ClearFriends 0"}));
    // LoadFriends queued two answers. The first of these calls delivers the second one, and the
    // other call finds the queue empty and must deliver nothing.
    OnlineCenterDeliverQueuedResult();
    OnlineCenterDeliverQueuedResult();
    EXPECT_EQ(delivered, (std::vector<std::string>{"ClearFriends 0", "TriggerFriendsCallbackWrapper 1"}));
    SetOnlineCenterCallbackInvoker(nullptr);
    glue.Reset();

    // Loaders are counted until released.
    OnlineCenterLeaderboardLoader* loader = glue.CreateLeaderboardLoader();
    EXPECT_EQ(glue.GetLiveLeaderboardLoaderCount(), 1);
    glue.LoadLeaderboard(*loader);
    EXPECT_FALSE(loader->loading);
    glue.ReleaseLeaderboardLoader(loader);
    EXPECT_EQ(glue.GetLiveLeaderboardLoaderCount(), 0);
}
