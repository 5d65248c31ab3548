// The Online Center platform's managed logic: requests store their callback and call the engine, or answer
// at once while the local player is not signed in; the entry points the native side calls by name hand each
// answer to the callback of its kind. A request through the social service interface and one through the
// platform's statics share a kind: the later one's callback takes the answer. The local player keeps no
// player or description lists.
#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Social/SocialDefaults.h"

namespace QuarnEngine
{
namespace OnlineCenterAnswers
{
/// The callback, which an immediate answer needs: the runtime's null reference for none.
template <class Callback>
tollan::Ref<Callback> Required(tollan::Ref<Callback> callback)
{
    // A signed-out request without a callback therefore ends in the runtime's null reference,
    // while the same request made signed in stores the null and Answer later skips it.
    if (!callback)
        RaiseRuntimeNullReference();
    return callback;
}

// Accepts a missing callback, unlike Required, because a stored request may have been made with
// none. The static slot the callback came from is left as it was.
void Answer(tollan::Ref<OnlineCenterResultCallback> callback, bool success)
{
    if (callback != nullptr)
        callback->Call(success);
}
} // namespace OnlineCenterAnswers

using OnlineCenterAnswers::Answer;
using OnlineCenterAnswers::Required;

namespace
{
/// Logged when a request that needs the local player signed in answers at once.
constexpr char kNotSignedInMessage[] = "The local player is not signed in to Online Center.";

// Overload for the social interface's callback type. The using declarations above keep both
// versions visible, so the type of the slot passed in picks the right one.
void Answer(tollan::Ref<SocialResultCallback> callback, bool success)
{
    if (callback != nullptr)
        callback->Call(success);
}

/// The records as the social API's achievement objects.
tollan::ArrayRef<::QuarnEngine::AchievementProgress*> ToProgress(tollan::ArrayRef<::QuarnEngine::OcAchievementData> records)
{
    // Null records count as zero, so the caller gets an empty array and never a null one.
    const int64_t count = records != nullptr ? int64_t(tollan::GetArrayLength(records.Get())) : 0;
    tollan::Array* result = tollan::NewArray(AchievementProgress::ManagedClass(), count);
    for (int64_t i = 0; i < count; ++i)
    {
        // Records lie inline in their array, so the element address is the record itself. The
        // result array holds references, so its element address is a slot that takes a pointer.
        auto* record = static_cast<OcAchievementData*>(tollan::GetArrayElementAddress(records.Get(), i));
        *static_cast<AchievementProgress**>(tollan::GetArrayElementAddress(result, i)) = record->ToAchievementProgress().Get();
    }
    return tollan::ArrayRef<::QuarnEngine::AchievementProgress*>(result);
}
} // namespace

void OnlineCenterPlatform::Construct() {}

// Creates the profile on first use and returns that same object on later calls. ConstructLocal
// runs before the static is set, so the static never points at a profile without its defaults.
tollan::Object* OnlineCenterPlatform::GetLocalPlayer()
{
    if (Statics()->s_LocalPlayer == nullptr)
    {
        auto* player = static_cast<LocalPlayerProfile*>(tollan::NewObject(LocalPlayerProfile::ManagedClass()));
        player->ConstructLocal();
        // Must be stored before the fill below, because PopulateLocalUser copies into the profile
        // only when this static is set.
        Statics()->s_LocalPlayer = player;
    }
    // The default id marks a profile that has not been filled. This covers a sign-in that finished
    // before the profile existed, when PopulateLocalUser had nothing to copy into. Once a real id
    // is in place the test fails and later calls skip the work.
    if (Internal_Authenticated() && tollan::StringToUTF8(Statics()->s_LocalPlayer->get_id()) == kDefaultSocialUserId)
        PopulateLocalUser();
    return Statics()->s_LocalPlayer.Get();
}

// Reads the flag kept on the profile, which is as recent as the last PopulateLocalUser, whereas
// the static requests ask the engine through Internal_Authenticated. A refusal is logged here, and
// the caller still has to answer its callback.
bool OnlineCenterPlatform::RequireAuthentication()
{
    if (ILocalPlayer::get_authenticated(GetLocalPlayer()))
        return true;
    Debug::Log(tollan::NewString(kNotSignedInMessage));
    return false;
}

// Interface form. Signed out, it answers false before returning and leaves both progress slots
// untouched, so a request already under way keeps its callback.
void OnlineCenterPlatform::ReportProgress(tollan::String* id, double progress, tollan::Ref<SocialResultCallback> callback)
{
    if (!RequireAuthentication())
    {
        Required(callback)->Call(false);
        return;
    }
    // Emptying the static form's slot leaves one progress callback at most, so
    // ProgressCallbackWrapper cannot also answer an older request of the other form. Both slots
    // are set before the engine call, so an answer that arrives during that call finds the right
    // one.
    Statics()->s_ProgressCallback = nullptr;
    Statics()->s_SocialProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

// Signed out, the callback gets an empty array rather than null, so it can loop over the result
// without a test.
void OnlineCenterPlatform::LoadAchievements(tollan::Ref<SocialAchievementsCallback> callback)
{
    if (!RequireAuthentication())
    {
        Required(callback)->Call(tollan::ArrayRef<::QuarnEngine::AchievementProgress*>(tollan::NewArray(AchievementProgress::ManagedClass(), 0)));
        return;
    }
    Statics()->s_AchievementCallback = nullptr;
    Statics()->s_SocialAchievementCallback = callback;
    Internal_LoadAchievements();
}

// The user object is ignored: PopulateLocalUser fills the platform's own profile whichever object
// was passed. There is no signed-in test, since this is the request that signs the player in.
void OnlineCenterPlatform::Authenticate(tollan::Object*, tollan::Ref<SocialResultCallback> callback)
{
    Statics()->s_AuthenticateCallback = nullptr;
    Statics()->s_SocialAuthenticateCallback = callback;
    Internal_Authenticate();
}

// Creates the user on first use without filling it. The fields get their values from
// PopulateLocalUser, which itself comes here for the object, so calling that from here would
// recurse.
tollan::Ref<OnlineCenterLocalUser> OnlineCenterPlatform::GetLocalUser()
{
    if (Statics()->s_LocalUser == nullptr)
        Statics()->s_LocalUser = static_cast<OnlineCenterLocalUser*>(tollan::NewObject(OnlineCenterLocalUser::ManagedClass()));
    return Statics()->s_LocalUser;
}

// Mirror of the interface form with the two slots swapped, so the answer goes to this callback
// alone.
void OnlineCenterPlatform::Authenticate(tollan::Ref<OnlineCenterResultCallback> callback)
{
    Statics()->s_SocialAuthenticateCallback = nullptr;
    Statics()->s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Static form. It asks the engine directly whether the player is signed in and answers false
// without writing the log line that RequireAuthentication writes.
void OnlineCenterPlatform::ReportProgress(tollan::String* id, double progress, tollan::Ref<OnlineCenterResultCallback> callback)
{
    if (!Internal_Authenticated())
    {
        Required(callback)->Call(false);
        return;
    }
    Statics()->s_SocialProgressCallback = nullptr;
    Statics()->s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

// The callback of this form takes the engine's records as they are, so the signed-out answer is an
// empty array of records, not of AchievementProgress objects.
void OnlineCenterPlatform::LoadAchievements(tollan::Ref<OnlineCenterAchievementsCallback> callback)
{
    if (!Internal_Authenticated())
    {
        Required(callback)->Call(tollan::ArrayRef<::QuarnEngine::OcAchievementData>(tollan::NewArray(OcAchievementData::ManagedClass(), 0)));
        return;
    }
    Statics()->s_SocialAchievementCallback = nullptr;
    Statics()->s_AchievementCallback = callback;
    Internal_LoadAchievements();
}

// Score reports use a single callback slot, so there is no twin to clear before the engine call.
void OnlineCenterPlatform::ReportScore(int64_t score, tollan::String* board, tollan::Ref<OnlineCenterResultCallback> callback)
{
    if (!Internal_Authenticated())
    {
        Required(callback)->Call(false);
        return;
    }
    Statics()->s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

// Makes no signed-in test: the engine is asked in either state and TriggerFriendsCallbackWrapper
// brings the answer. A null callback is accepted, because nothing is answered at once.
void OnlineCenterPlatform::LoadFriends(tollan::Ref<OnlineCenterResultCallback> callback)
{
    Statics()->s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void OnlineCenterPlatform::ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
void OnlineCenterPlatform::ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }

void OnlineCenterPlatform::ShowSpecificLeaderboardUI(tollan::String* leaderboardID, int32_t timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}

// Like LoadFriends, this goes to the engine without a signed-in test, and
// TriggerResetAchievementCallback delivers the outcome.
void OnlineCenterPlatform::ResetAllAchievements(tollan::Ref<OnlineCenterResultCallback> callback)
{
    Statics()->s_ResetCallback = callback;
    Internal_ResetAllAchievements();
}

void OnlineCenterPlatform::ShowDefaultAchievementBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }

// Gives the records unchanged to a static request, or converts them for an interface request, so
// the conversion costs nothing when no interface callback is stored. The slots are not emptied
// here and keep their callback until the next achievement request that reaches the engine.
void OnlineCenterPlatform::AchievementCallbackWrapper(tollan::ArrayRef<::QuarnEngine::OcAchievementData> result)
{
    if (OnlineCenterAchievementsCallback* callback = Statics()->s_AchievementCallback.Get())
        callback->Call(result);
    if (SocialAchievementsCallback* callback = Statics()->s_SocialAchievementCallback.Get())
        callback->Call(ToProgress(result));
}

void OnlineCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Runs before the callbacks so that they already see the new name, id and signed-in flag. It
    // also runs when the result is a failure, which refreshes the flag in that case too.
    PopulateLocalUser();
    if (OnlineCenterResultCallback* callback = Statics()->s_AuthenticateCallback.Get())
    {
        // The slot is emptied before the call. A callback that starts another sign-in stores a new
        // callback in it, and clearing afterwards would wipe that one out.
        Statics()->s_AuthenticateCallback = nullptr;
        callback->Call(result == 1);
    }
    if (SocialResultCallback* callback = Statics()->s_SocialAuthenticateCallback.Get())
    {
        Statics()->s_SocialAuthenticateCallback = nullptr;
        callback->Call(result == 1);
    }
}

void OnlineCenterPlatform::ClearAchievementDescriptions(int32_t) {}
void OnlineCenterPlatform::ClearFriends(int32_t) {}
void OnlineCenterPlatform::ClearUsers(int32_t) {}
void OnlineCenterPlatform::LeaderboardCallbackWrapper(bool success) { Answer(Statics()->s_LeaderboardCallback, success); }

// Reads the engine's state once into the OnlineCenterLocalUser and copies from there to the
// profile, so the two objects agree after each run.
void OnlineCenterPlatform::PopulateLocalUser()
{
    OnlineCenterLocalUser* user = GetLocalUser().Get();
    user->m_Authenticated = Internal_Authenticated();
    user->m_UserName = Internal_UserName();
    user->m_UserID = Internal_UserID();
    user->m_Underage = Internal_Underage();
    user->m_Image = Internal_UserImage();
    // Looks at the static directly instead of calling GetLocalPlayer, which would come back here
    // while the profile still has its default id. A profile that does not exist yet is skipped and
    // filled when GetLocalPlayer creates it.
    if (LocalPlayerProfile* player = Statics()->s_LocalPlayer.Get())
    {
        player->SetAuthenticated(user->m_Authenticated);
        player->SetUserName(user->m_UserName);
        player->SetUserID(user->m_UserID);
        player->SetUnderage(user->m_Underage);
        player->SetImage(user->m_Image);
    }
}

// At most one of the two slots is set, because each progress request empties the other, so both
// can be tried in turn.
void OnlineCenterPlatform::ProgressCallbackWrapper(bool success)
{
    Answer(Statics()->s_ProgressCallback, success);
    Answer(Statics()->s_SocialProgressCallback, success);
}

// Ignores a null array, an index out of range and an empty slot. With an array of 3, indexes 0 to
// 2 are accepted, while -1 and 3 return without effect.
void OnlineCenterPlatform::SafeSetUserImage(tollan::ArrayRef<::QuarnEngine::OnlineCenterLocalUser*> array, tollan::Ref<Texture2D> texture, int32_t number)
{
    if (array == nullptr || number < 0 || int64_t(number) >= int64_t(tollan::GetArrayLength(array.Get())))
        return;
    if (auto* user = *static_cast<OnlineCenterLocalUser**>(tollan::GetArrayElementAddress(array.Get(), number)))
        user->m_Image = texture;
}

void OnlineCenterPlatform::ScoreCallbackWrapper(bool success) { Answer(Statics()->s_ScoreCallback, success); }
void OnlineCenterPlatform::ScoreLoaderCallbackWrapper(tollan::ArrayRef<::QuarnEngine::OcScoreData>) {}
void OnlineCenterPlatform::SetAchievementDescription(OcAchievementDescriptionData, int32_t) {}
void OnlineCenterPlatform::SetAchievementDescriptionImage(tollan::Ref<Texture2D> , int32_t) {}
void OnlineCenterPlatform::SetFriendImage(tollan::Ref<Texture2D> , int32_t) {}
void OnlineCenterPlatform::SetFriends(OcUserProfileData, int32_t) {}
void OnlineCenterPlatform::SetUser(OcUserProfileData, int32_t) {}
void OnlineCenterPlatform::SetUserImage(tollan::Ref<Texture2D> , int32_t) {}
void OnlineCenterPlatform::TriggerAchievementDescriptionCallback() {}
// The result comes as an integer, and 1 alone counts as success, as in
// AuthenticateCallbackWrapper.
void OnlineCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result) { Answer(Statics()->s_FriendsCallback, result == 1); }
void OnlineCenterPlatform::TriggerResetAchievementCallback(bool result) { Answer(Statics()->s_ResetCallback, result); }
void OnlineCenterPlatform::TriggerUsersCallbackWrapper() {}

bool OnlineCenterLocalUser::get_authenticated() { return m_Authenticated; }
tollan::String* OnlineCenterLocalUser::get_userName() { return m_UserName; }
tollan::String* OnlineCenterLocalUser::get_id() { return m_UserID; }
bool OnlineCenterLocalUser::get_underage() { return m_Underage; }
// Uses the static form of the request, so the answer comes through s_AuthenticateCallback.
void OnlineCenterLocalUser::Authenticate(tollan::Ref<OnlineCenterResultCallback> callback) { OnlineCenterPlatform::Authenticate(callback); }

tollan::String* OcAchievementData::get_identifier() { return m_Identifier; }
double OcAchievementData::get_percentCompleted() { return m_PercentCompleted; }
// The flag is stored as a number, and any value other than zero means completed.
bool OcAchievementData::get_completed() { return m_Completed != 0; }

void OcLeaderboard::LoadScores(tollan::String* category, int32_t from, int32_t count, int32_t playerScope,
                               int32_t timeScope)
{
    Internal_LoadScores(category, from, count, playerScope, timeScope);
}

void OcLeaderboard::LoadScoresOfUsers(tollan::String* category, int32_t timeScope, tollan::ArrayRef<tollan::String*> userIDs)
{
    Internal_LoadScoresWithUsers(category, timeScope, userIDs);
}

bool OcLeaderboard::IsLoading() { return Loading(); }
// Release and Finalize both end in Dispose, so an object released by hand reaches it again if its
// finalizer still runs. Dispose has to accept that second call.
void OcLeaderboard::Release() { Dispose(); }
void OcLeaderboard::Finalize() { Dispose(); }

// Returns the OnlineCenterLocalUser, not the LocalPlayerProfile that the social interface uses.
// They are separate objects which PopulateLocalUser keeps in step.
tollan::Ref<OnlineCenterLocalUser> Social::get_localUser() { return OnlineCenterPlatform::GetLocalUser(); }

// The callback type selects the static form, so a signed-out call answers false without a log
// line.
void Social::ReportProgress(tollan::String* achievementID, double progress, tollan::Ref<OnlineCenterResultCallback> callback)
{
    OnlineCenterPlatform::ReportProgress(achievementID, progress, callback);
}

void Social::LoadAchievements(tollan::Ref<OnlineCenterAchievementsCallback> callback) { OnlineCenterPlatform::LoadAchievements(callback); }
void Social::ShowAchievementsUI() { OnlineCenterPlatform::ShowAchievementsUI(); }
} // namespace QuarnEngine
