// The native side's result records turned into the social data objects: flags of non-zero (a friend of exactly
// 1) become booleans, dates in whole seconds since 1970-01-01 00:00:00 become dates, scores keep all 64 bits.
#include <cstdint>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Library/DateTime.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Turns the native side's records into managed social objects. Each converter allocates an object
// of its class through Make, then passes the record's fields to that object's construct method in
// one call. AddToArray goes through the profile converter and stores the result at a checked
// index. SinceEpoch counts seconds from the epoch, so 86400 becomes 1970-01-02 00:00:00 with an
// unspecified kind.
tollan::DateTimeValue SinceEpoch(int32_t seconds)
{
    // The seconds are widened first, so the product is computed in 64 bits.
    return tollan::MakeDateTime(tollan::kUnixEpochTicks + int64_t(seconds) * tollan::kTicksPerSecond, tollan::kDateTimeUnspecified);
}

// Only allocates: every caller runs the construct method before it hands the object on.
template <class T>
T* Make()
{
    return static_cast<T*>(tollan::NewObject(T::ManagedClass()));
}
} // namespace

tollan::Ref<AchievementProgress> OcAchievementData::ToAchievementProgress()
{
    auto* progress = Make<AchievementProgress>();
    progress->ConstructFull(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, SinceEpoch(m_LastReportedDate));
    return progress;
}

tollan::Ref<AchievementInfo> OcAchievementDescriptionData::ToAchievementInfo()
{
    auto* info = Make<AchievementInfo>();
    info->Construct(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
    return info;
}

tollan::Ref<ScoreEntry> OcScoreData::ToScoreEntry()
{
    auto* score = Make<ScoreEntry>();
    score->ConstructFull(m_Category, m_Value, m_PlayerID, SinceEpoch(m_Date), m_FormattedValue, m_Rank);
    return score;
}

tollan::Ref<PlayerProfile> OcUserProfileData::ToPlayerProfile()
{
    auto* profile = Make<PlayerProfile>();
    profile->ConstructFull(m_UserName, m_UserID, m_IsFriend == 1, PresenceState::Offline, m_Image);
    return profile;
}

void OcUserProfileData::AddToArray(tollan::ArrayRef<PlayerProfile*> array, int32_t index)
{
    tollan::Array* profiles = array.Get();
    // The null test comes first, so the length is read only from an existing array. Index 3 of a
    // three-element array is logged and changes nothing.
    if (profiles == nullptr || index < 0 || int64_t(index) >= tollan::GetArrayLength(profiles))
    {
        const std::string message = "Failed to add a user profile at index " + std::to_string(index) + " of " +
                                    std::to_string(profiles != nullptr ? tollan::GetArrayLength(profiles) : 0);
        Debug::Log(tollan::NewString(message.c_str()));
        return;
    }
    static_cast<PlayerProfile**>(tollan::GetArrayData(profiles))[index] = ToPlayerProfile().Get();
}
} // namespace QuarnEngine
