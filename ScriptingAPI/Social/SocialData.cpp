// The social data objects: their defaults, setters and text forms. Dates are written in the invariant form
// "MM/dd/yyyy HH:mm:ss".
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Social/SocialDefaults.h"

namespace QuarnEngine
{
namespace
{
/// The texts the objects' defaults and text forms use.
constexpr char kSeparator[] = " - ";
constexpr char kDefaultAchievementId[] = "unknown";
constexpr char kPlaceholderLeaderboardId[] = "Invalid";

tollan::String* Str(const char* text)
{
    return tollan::NewString(text);
}

// Null reads as empty text, so the text forms work on objects whose strings were never set.
std::string Utf8(tollan::String* text)
{
    return text != nullptr ? tollan::StringToUTF8(text) : std::string();
}

// Spelled as words because std::to_string would give 1 or 0.
std::string BoolText(bool value)
{
    return value ? "True" : "False";
}

// Boxes the number and lets the runtime format it, so the text agrees with the managed form, where
// std::to_string would write six fixed decimals.
std::string DoubleText(double value)
{
    return Utf8(tollan::ObjectToString(tollan::Box(tollan::GetCoreClasses().doubleClass, &value)));
}

/// "MM/dd/yyyy HH:mm:ss" of the date's ticks (the proleptic Gregorian calendar from 0001-01-01).
std::string DateText(const tollan::DateTimeValue& date)
{
    // Works on whole seconds: a fraction of a second is dropped, and the date's kind has no effect
    // on the text.
    const int64_t ticks = date.GetTicks();
    int64_t days = ticks / tollan::kTicksPerDay;
    const int64_t seconds = (ticks % tollan::kTicksPerDay) / tollan::kTicksPerSecond;
    // Days since 0001-01-01 to a civil date, by 400-, 100-, 4- and 1-year periods.
    const int64_t n400 = days / 146097;
    // 400 years hold 146097 days, that is 400 times 365 plus 97 leap days, after which the
    // calendar repeats.
    days %= 146097;
    // The first three centuries of a period have 36524 days and the fourth has one more. The
    // period's last day, 146096, therefore divides to 4 and is held at 3, or December 31 of year
    // 400 would come out in year 401.
    int64_t n100 = days / 36524;
    if (n100 == 4)
        n100 = 3;
    days -= n100 * 36524;
    // Four years with one leap day make 1461 days. No limit is needed here, because the largest
    // remainder, 36524, divides to 24.
    const int64_t n4 = days / 1461;
    days %= 1461;
    // The fourth year of a cycle has 366 days, so its last day, 1460, divides to 4 and has to be
    // held at 3 in the same way.
    int64_t n1 = days / 365;
    if (n1 == 4)
        n1 = 3;
    days -= n1 * 365;
    // The counts are of full years gone by and the calendar begins at year 1, hence the added one:
    // day 0 falls in year 1.
    const int64_t year = n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    // Takes off whole months and leaves a day counted from zero. Day 59 of a common year loses 31
    // and 28, leaving 0 in month index 2, which prints as 03/01. The bound of 11 keeps the index
    // within the table.
    while (month < 11 && days >= monthDays[month])
        days -= monthDays[month++];
    char text[40];
    // Month and day are counted from zero up to here and get their one added now. Zero ticks print
    // as 01/01/0001 00:00:00, and 3661 seconds into a day print as 01:01:01.
    std::snprintf(text, sizeof text, "%02d/%02d/%04" PRId64 " %02d:%02d:%02d", month + 1, int(days) + 1, year,
                  int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

// Puts the separator before each part but the first, which is recognised by its address as well as
// by the empty text. An empty first part thus keeps its place: an empty part and "a" give " - a".
tollan::String* Joined(std::initializer_list<std::string> parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() && &part == parts.begin() ? "" : kSeparator) + part;
    return Str(text.c_str());
}

tollan::Array* EmptyArray(tollan::Class* element)
{
    return tollan::NewArray(element, 0);
}
} // namespace

// ----- RankRange -----

void RankRange::ConstructRange(int32_t fromRank, int32_t valuesCount)
{
    from = fromRank;
    count = valuesCount;
}

// ----- AchievementProgress -----

void AchievementProgress::ConstructDefault() { ConstructProgress(Str(kDefaultAchievementId), 0.0); }

// A new record starts neither completed nor hidden, with zero ticks as its date, which the text
// form shows as the first day of year 1.
void AchievementProgress::ConstructProgress(tollan::String* id, double percentCompleted)
{
    ConstructFull(id, percentCompleted, false, false, tollan::MakeDateTime(0, tollan::kDateTimeUnspecified));
}

// The percentage and the completed flag are stored as given and not checked against each other, so
// the caller has to keep them consistent.
void AchievementProgress::ConstructFull(tollan::String* id, double percentCompleted, bool completed, bool hidden,
                                        tollan::DateTimeValue lastReportedDate)
{
    m_Id = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

tollan::String* AchievementProgress::get_id() { return m_Id; }
void AchievementProgress::set_id(tollan::String* value) { m_Id = value; }
double AchievementProgress::get_percentCompleted() { return m_PercentCompleted; }
// Leaves the completed flag alone: setting 100 here does not make get_completed return true.
void AchievementProgress::set_percentCompleted(double value) { m_PercentCompleted = value; }
bool AchievementProgress::get_completed() { return m_Completed; }
bool AchievementProgress::get_hidden() { return m_Hidden; }
tollan::DateTimeValue AchievementProgress::get_lastReportedDate() { return m_LastReportedDate; }

// Five parts in fixed order. A default object's text ends in "False - False - 01/01/0001
// 00:00:00".
tollan::String* AchievementProgress::ToString()
{
    return Joined({Utf8(m_Id), DoubleText(m_PercentCompleted), BoolText(m_Completed), BoolText(m_Hidden),
                   DateText(m_LastReportedDate)});
}

// ----- AchievementInfo -----

void AchievementInfo::Construct(tollan::String* id, tollan::String* title, tollan::Ref<Texture2D> image,
                                tollan::String* achievedDescription, tollan::String* unachievedDescription, bool hidden,
                                int32_t points)
{
    m_Id = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

void AchievementInfo::SetImage(tollan::Ref<Texture2D> image) { m_Image = image; }
tollan::Ref<Texture2D> AchievementInfo::get_image() { return m_Image; }
tollan::String* AchievementInfo::get_id() { return m_Id; }
void AchievementInfo::set_id(tollan::String* value) { m_Id = value; }
tollan::String* AchievementInfo::get_title() { return m_Title; }
tollan::String* AchievementInfo::get_achievedDescription() { return m_AchievedDescription; }
tollan::String* AchievementInfo::get_unachievedDescription() { return m_UnachievedDescription; }
bool AchievementInfo::get_hidden() { return m_Hidden; }
int32_t AchievementInfo::get_points() { return m_Points; }

// Writes the points before the hidden flag, the reverse of Construct's parameter order, and leaves
// the image out. A null text gives an empty part between its separators, so there are six parts in
// each case.
tollan::String* AchievementInfo::ToString()
{
    return Joined({Utf8(m_Id), Utf8(m_Title), Utf8(m_AchievedDescription), Utf8(m_UnachievedDescription),
                   std::to_string(m_Points), BoolText(m_Hidden)});
}

// ----- ScoreEntry -----

void ScoreEntry::ConstructLocal(tollan::String* leaderboardID, int64_t value)
{
    // Takes just the board and the value from the caller. The user gets the shared default id, the
    // date is the clock at this moment, the formatted text is empty and the rank is -1.
    ConstructFull(leaderboardID, value, Str(kDefaultSocialUserId), tollan::GetDateTimeNow(), Str(""), -1);
}

// The leaderboard id is kept in m_Category, which is why the text form prints it under Category
// while the accessors call it leaderboardID.
void ScoreEntry::ConstructFull(tollan::String* leaderboardID, int64_t value, tollan::String* userID,
                               tollan::DateTimeValue date, tollan::String* formattedValue, int32_t rank)
{
    m_Category = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

tollan::DateTimeValue ScoreEntry::get_date() { return m_Date; }
tollan::String* ScoreEntry::get_formattedValue() { return m_FormattedValue; }
tollan::String* ScoreEntry::get_userID() { return m_UserID; }
int32_t ScoreEntry::get_rank() { return m_Rank; }
tollan::String* ScoreEntry::get_leaderboardID() { return m_Category; }
void ScoreEntry::set_leaderboardID(tollan::String* value) { m_Category = value; }
int64_t ScoreEntry::get_value() { return m_Value; }
// Changes the number alone. The formatted text is stored separately and is not rebuilt, so a
// caller that shows it has to deal with both.
void ScoreEntry::set_value(int64_t value) { m_Value = value; }

// Uses the raw value, not the formatted text. Each value stands in quotes after its label, so an
// empty id shows as a pair of quotes.
tollan::String* ScoreEntry::ToString()
{
    const std::string text = "Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" +
                             Utf8(m_Category) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" + DateText(m_Date) + "'";
    return Str(text.c_str());
}

// ----- LeaderboardData -----

void LeaderboardData::Construct()
{
    m_Id = Str(kPlaceholderLeaderboardId);
    // A first rank and a count, so this covers ranks 1 to 10. The second number is not the last
    // rank: ranks 11 to 20 would be 11 and 10.
    m_Range = RankRange{1, 10};
    m_PlayerScope = PlayerScope::Global;
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    // NewObject is followed by an explicit construct call, and the score is stored once its fields
    // are set.
    auto* local = static_cast<ScoreEntry*>(tollan::NewObject(ScoreEntry::ManagedClass()));
    local->ConstructLocal(Str(kPlaceholderLeaderboardId), 0);
    m_LocalUserScore = local;
    m_MaxRange = 0;
    // Empty arrays stand in for null here and for the user filter, so a reader can take the length
    // of either on a new object. The element class passed in has to match the reference's element
    // type.
    m_Scores = tollan::ArrayRef<ScoreEntry*>(EmptyArray(ScoreEntry::ManagedClass()));
    m_Title = Str(kPlaceholderLeaderboardId);
    m_UserIDs = tollan::ArrayRef<tollan::String*>(EmptyArray(tollan::GetCoreClasses().string));
}

// Keeps the caller's array itself, so later changes to its elements show through GetUserFilter as
// well. Null is accepted and replaces the empty default.
void LeaderboardData::SetUserFilter(tollan::ArrayRef<tollan::String*> userIDs) { m_UserIDs = userIDs; }
tollan::ArrayRef<tollan::String*> LeaderboardData::GetUserFilter() { return m_UserIDs; }
void LeaderboardData::SetLocalUserScore(tollan::Ref<ScoreEntry> score) { m_LocalUserScore = score; }
void LeaderboardData::SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
void LeaderboardData::SetScores(tollan::ArrayRef<ScoreEntry*> scores) { m_Scores = scores; }
void LeaderboardData::SetTitle(tollan::String* title) { m_Title = title; }
bool LeaderboardData::get_loading() { return m_Loading; }
tollan::Ref<ScoreEntry> LeaderboardData::get_localUserScore() { return m_LocalUserScore; }
uint32_t LeaderboardData::get_maxRange() { return m_MaxRange; }
tollan::ArrayRef<ScoreEntry*> LeaderboardData::get_scores() { return m_Scores; }
tollan::String* LeaderboardData::get_title() { return m_Title; }
tollan::String* LeaderboardData::get_id() { return m_Id; }
PlayerScope LeaderboardData::get_playerScope() { return m_PlayerScope; }
RankRange LeaderboardData::get_range() { return m_Range; }
TimeScope LeaderboardData::get_timeScope() { return m_TimeScope; }
void LeaderboardData::set_id(tollan::String* value) { m_Id = value; }
void LeaderboardData::set_playerScope(PlayerScope value) { m_PlayerScope = value; }
void LeaderboardData::set_range(RankRange value) { m_Range = value; }
void LeaderboardData::set_timeScope(TimeScope value) { m_TimeScope = value; }

// Writes the lengths of the score and filter arrays rather than their contents, and both scopes as
// numbers. The range appears as first rank and count, so a new object shows [1,10].
tollan::String* LeaderboardData::ToString()
{
    // A null array, which the setters accept, counts as length 0.
    const auto length = [](tollan::Array* array) { return std::to_string(array != nullptr ? tollan::GetArrayLength(array) : 0); };
    const std::string text = "ID: '" + Utf8(m_Id) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + BoolText(m_Loading) +
                             "' Range: [" + std::to_string(m_Range.from) + "," + std::to_string(m_Range.count) +
                             "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" + length(m_Scores.Get()) +
                             "' UserScope: '" + std::to_string(int32_t(m_PlayerScope)) + "' TimeScope: '" +
                             std::to_string(int32_t(m_TimeScope)) + "' UserFilter: '" + length(m_UserIDs.Get()) + "'";
    return Str(text.c_str());
}

// ----- PlayerProfile -----

void PlayerProfile::ConstructDefault()
{
    // The default id does more than fill a gap: OnlineCenterPlatform::GetLocalPlayer compares
    // against it to see whether a profile still needs the signed-in player's data. Changing it in
    // one place would break that test.
    m_UserName = Str(kDefaultSocialUserName);
    m_ID = Str(kDefaultSocialUserId);
    m_IsFriend = false;
    m_State = PresenceState::Offline;
    auto* image = static_cast<Texture2D*>(tollan::NewObject(Texture2D::ManagedClass()));
    // Gives the profile an image of its own to return before a real one is loaded. The size is set
    // before the texture is stored in the field.
    image->ConstructWithSize(32, 32);
    m_Image = image;
}

// Stores what it is given without running ConstructDefault, so no placeholder texture is created,
// and a null name, id or image stays null.
void PlayerProfile::ConstructFull(tollan::String* name, tollan::String* id, bool isFriend, PresenceState state,
                                  tollan::Ref<Texture2D> image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

void PlayerProfile::SetUserName(tollan::String* name) { m_UserName = name; }
// On the local player, replacing the default id also ends the refilling that GetLocalPlayer does
// while that id is present.
void PlayerProfile::SetUserID(tollan::String* id) { m_ID = id; }
void PlayerProfile::SetImage(tollan::Ref<Texture2D> image) { m_Image = image; }
tollan::Ref<Texture2D> PlayerProfile::get_image() { return m_Image; }
tollan::String* PlayerProfile::get_userName() { return m_UserName; }
tollan::String* PlayerProfile::get_id() { return m_ID; }
bool PlayerProfile::get_isFriend() { return m_IsFriend; }
PresenceState PlayerProfile::get_state() { return m_State; }

// Puts the id before the name, the reverse of ConstructFull, and writes the presence state as its
// number. The image is left out.
tollan::String* PlayerProfile::ToString()
{
    return Joined({Utf8(m_ID), Utf8(m_UserName), BoolText(m_IsFriend), std::to_string(int32_t(m_State))});
}
} // namespace QuarnEngine
