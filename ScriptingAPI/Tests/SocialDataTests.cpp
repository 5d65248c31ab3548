// The social data objects: a new leaderboard asks for ranks 1 to 10 of all players over all time with empty
// scores and filter, a local score has rank -1 and no formatted value, large scores and dates keep every digit
// in the text forms, a default profile carries a 32 x 32 image, and the native side's records convert exactly.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace
{
namespace QE = QuarnEngine;
using EngineApiTests::ObjectApiFixture;

tollan::String* S(const char* text)
{
    return tollan::NewString(text);
}

// A null string gets a text of its own, so a test that expects an empty string fails on null
// instead of passing or crashing.
std::string Text(tollan::String* text)
{
    return text != nullptr ? tollan::StringToUTF8(text) : "(null)";
}

// Only allocates the object; the tests call the fitting Construct method themselves, since several
// types have more than one.
template <class T>
T* Make()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}

using SocialData = ObjectApiFixture;

TEST_F(SocialData, ANewLeaderboardAsksRanksOneToTenOfAllPlayersOverAllTime)
{
    auto* board = Make<QE::LeaderboardData>();
    board->Construct();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    // The enums are compared by number, because those numbers are also what ToString prints for
    // the scopes further down.
    EXPECT_EQ(int32_t(board->get_playerScope()), 0);
    EXPECT_EQ(int32_t(board->get_timeScope()), 2);
    EXPECT_FALSE(board->get_loading());
    EXPECT_EQ(board->get_maxRange(), 0u);
    EXPECT_EQ(tollan::GetArrayLength(board->get_scores().Get()), 0);
    EXPECT_EQ(tollan::GetArrayLength(board->GetUserFilter().Get()), 0);
    // An assertion that ends the test, as the next lines call through this pointer.
    ASSERT_NE(board->get_localUserScore().Get(), nullptr);
    EXPECT_EQ(board->get_localUserScore()->get_rank(), -1);
    // The local score belongs to the board from the start: both carry the same ID, though no load
    // has taken place.
    EXPECT_EQ(Text(board->get_localUserScore()->get_leaderboardID()), Text(board->get_id()));
    EXPECT_EQ(Text(board->ToString()),
              "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' Scores: '0' UserScope: '0' "
              "TimeScope: '2' UserFilter: '0'");

    // What the platform sets after a load.
    auto* score = Make<QE::ScoreEntry>();
    score->ConstructLocal(S("board"), 7);
    tollan::Array* scores = tollan::NewArray(QE::ScoreEntry::ManagedClass(), 1);
    // The array holds object pointers side by side, so its data is written through a pointer to
    // pointers.
    static_cast<QE::ScoreEntry**>(tollan::GetArrayData(scores))[0] = score;
    board->SetScores(tollan::ArrayRef<QE::ScoreEntry*>(scores));
    // Above the int32 limit of 2147483647: if it were handled as signed, the text would show
    // -294967296.
    board->SetMaxRange(4000000000u);
    board->SetTitle(S("Fastest"));
    // The two numbers are the first rank and a count, so this asks for ranks 5 to 24, not 5 to 20.
    board->set_range(QE::RankRange{5, 20});
    // Only the middle of the text is searched for, the part that the four setters above have
    // changed.
    EXPECT_NE(Text(board->ToString()).find("Title: 'Fastest' Loading: 'False' Range: [5,20] MaxRange: '4000000000' Scores: '1'"),
              std::string::npos)
        << Text(board->ToString());
}

TEST_F(SocialData, ScoresAndProgressKeepEveryDigitAndDateInTheirTexts)
{
    auto* local = Make<QE::ScoreEntry>();
    // Too large for 32 bits, so a value narrowed anywhere on the way would come back different.
    local->ConstructLocal(S("board"), 3000000000);
    EXPECT_EQ(local->get_rank(), -1);
    EXPECT_EQ(Text(local->get_formattedValue()), "");
    EXPECT_EQ(Text(local->get_userID()), "0");
    EXPECT_EQ(local->get_value(), 3000000000);

    // The dates run from tick 0 to the largest tick count. Day 19782 after 1970-01-01 is 19723
    // days to the start of 2024, plus 31 for January and 28 for February; the time adds 47109
    // seconds. The last row must stay at second 59 and not be rounded up into a year that does not
    // exist.
    const struct
    {
        int64_t ticks;
        const char* text;
    } dates[] = {
        {0, "01/01/0001 00:00:00"},
        {tollan::kUnixEpochTicks, "01/01/1970 00:00:00"},
        // 2024-02-29 13:05:09, a leap day.
        {tollan::kUnixEpochTicks + (int64_t(19782) * 86400 + 13 * 3600 + 5 * 60 + 9) * tollan::kTicksPerSecond,
         "02/29/2024 13:05:09"},
        {tollan::kMaxDateTimeTicks, "12/31/9999 23:59:59"},
    };
    for (const auto& date : dates)
    {
        auto* score = Make<QE::ScoreEntry>();
        // The formatted value "5B" does not appear in the expected text, which prints the raw
        // number instead.
        score->ConstructFull(S("board"), 5000000000, S("p1"), tollan::MakeDateTime(date.ticks, tollan::kDateTimeUtc), S("5B"), 3);
        EXPECT_EQ(Text(score->ToString()), std::string("Rank: '3' Value: '5000000000' Category: 'board' PlayerID: 'p1' Date: '") +
                                               date.text + "'");
    }

    auto* progress = Make<QE::AchievementProgress>();
    progress->ConstructDefault();
    // A default progress has its date at tick 0, which prints as year 1 and not as 1970.
    EXPECT_EQ(Text(progress->ToString()), "unknown - 0 - False - False - 01/01/0001 00:00:00");
    progress->ConstructFull(S("deaths.hundred"), 37.5, true, false, tollan::MakeDateTime(tollan::kUnixEpochTicks, tollan::kDateTimeUtc));
    EXPECT_EQ(Text(progress->ToString()), "deaths.hundred - 37.5 - True - False - 01/01/1970 00:00:00");

    auto* info = Make<QE::AchievementInfo>();
    // The image may be null. The text prints the points before the hidden flag, the other way
    // round from the arguments here.
    info->Construct(S("deaths.hundred"), S("Hundred"), nullptr, S("Done"), S("Die 100 times"), true, 50);
    EXPECT_EQ(info->get_image().Get(), nullptr);
    EXPECT_EQ(Text(info->ToString()), "deaths.hundred - Hundred - Done - Die 100 times - 50 - True");
}

TEST_F(SocialData, ADefaultProfileCarriesAThirtyTwoSquareImage)
{
    auto* profile = Make<QE::PlayerProfile>();
    profile->ConstructDefault();
    ASSERT_NE(profile->get_image().Get(), nullptr);
    EXPECT_EQ(profile->get_image()->get_width(), 32);
    EXPECT_EQ(profile->get_image()->get_height(), 32);
    EXPECT_EQ(int32_t(profile->get_state()), 3);
    EXPECT_FALSE(profile->get_isFriend());
    // The text gives ID, name, friend flag and state in that order; the state is printed as its
    // number.
    EXPECT_EQ(Text(profile->ToString()), "0 - Uninitialized - False - 3");
    profile->SetUserName(S("Ada"));
    profile->SetUserID(S("G:1"));
    // Setting the name and the ID leaves the friend flag and the state as they were.
    EXPECT_EQ(Text(profile->ToString()), "G:1 - Ada - False - 3");
}

TEST_F(SocialData, TheNativeRecordsConvertExactly)
{
    // The braces zero the whole record, so a field that a test does not set is null or 0.
    QE::OcScoreData score{};
    score.m_Category = S("board");
    score.m_Value = 3000000000;
    // The native date counts seconds from 1970, so 0 becomes kUnixEpochTicks and not tick 0, which
    // would be year 1.
    score.m_Date = 0;
    score.m_FormattedValue = S("3,000,000,000");
    score.m_PlayerID = S("G:7");
    score.m_Rank = 2;
    QE::ScoreEntry* entry = score.ToScoreEntry().Get();
    EXPECT_EQ(entry->get_value(), 3000000000);
    EXPECT_EQ(entry->get_date().GetTicks(), tollan::kUnixEpochTicks);
    EXPECT_EQ(Text(entry->ToString()), "Rank: '2' Value: '3000000000' Category: 'board' PlayerID: 'G:7' Date: '01/01/1970 00:00:00'");
    EXPECT_EQ(Text(entry->get_formattedValue()), "3,000,000,000");

    QE::OcAchievementData achievement{};
    achievement.m_Identifier = S("deaths.hundred");
    achievement.m_PercentCompleted = 100.0;
    // Neither 0 nor 1, to show that completion is not a comparison with 1, unlike the friend flag
    // further down.
    achievement.m_Completed = 2;
    achievement.m_Hidden = 0;
    // One day and 61 seconds after the epoch, hence the second of January at 00:01:01.
    achievement.m_LastReportedDate = 86400 + 61;
    QE::AchievementProgress* progress = achievement.ToAchievementProgress().Get();
    EXPECT_TRUE(progress->get_completed());
    EXPECT_FALSE(progress->get_hidden());
    EXPECT_EQ(Text(progress->ToString()), "deaths.hundred - 100 - True - False - 01/02/1970 00:01:01");

    QE::OcAchievementDescriptionData description{};
    description.m_Identifier = S("deaths.hundred");
    description.m_Title = S("Hundred");
    // A negative number also counts as hidden.
    description.m_Hidden = -1;
    description.m_Points = 50;
    QE::AchievementInfo* info = description.ToAchievementInfo().Get();
    EXPECT_TRUE(info->get_hidden());
    EXPECT_EQ(info->get_points(), 50);

    // Only exactly 1 is a friend; a profile lands in its array only at an index the array has.
    const struct
    {
        int32_t isFriend;
        int32_t index;
        bool friendly;
        bool stored;
    } profiles[] = {{1, 0, true, true}, {2, 1, false, true}, {1, 2, true, false}, {1, -1, true, false}};
    // Two elements, so index 2 is the first one past the end and -1 lies before the start; both
    // must be ignored without an exception, which would end the test.
    tollan::Array* array = tollan::NewArray(QE::PlayerProfile::ManagedClass(), 2);
    for (const auto& c : profiles)
    {
        QE::OcUserProfileData user{};
        user.m_UserName = S("Ada");
        user.m_UserID = S("G:1");
        user.m_IsFriend = c.isFriend;
        EXPECT_EQ(user.ToPlayerProfile()->get_isFriend(), c.friendly) << c.isFriend;
        EXPECT_EQ(int32_t(user.ToPlayerProfile()->get_state()), 3);
        user.AddToArray(tollan::ArrayRef<QE::PlayerProfile*>(array), c.index);
        // Only rows with a valid index read the array back; for the others the element address
        // would lie outside it.
        if (c.stored)
        {
            QE::PlayerProfile* stored = static_cast<QE::PlayerProfile**>(tollan::GetArrayData(array))[c.index];
            ASSERT_NE(stored, nullptr) << c.index;
            EXPECT_EQ(stored->get_isFriend(), c.friendly);
        }
    }
}
} // namespace
