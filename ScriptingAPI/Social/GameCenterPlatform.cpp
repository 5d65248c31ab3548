// The Game Center platform's managed logic: requests store their callback and call the engine, or answer
// at once while the local player is not signed in; the entry points the native side calls by name hand each
// answer to the callback of its kind. The local player keeps no friend, player or description lists.
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace GameCenterAnswers
{
/// The callback, which an immediate answer needs: the runtime's null reference for none.
template <class Callback>
tollan::Ref<Callback> Required(tollan::Ref<Callback> callback)
{
    if (!callback)
        RaiseRuntimeNullReference();
    return callback;
}

// Drops the answer when no callback was given. The static field it came from is left as it is,
// unlike the sign-in callback, which is cleared before its call.
void Answer(tollan::Ref<GameCenterResultCallback> callback, bool success)
{
    if (callback != nullptr)
        callback->Call(success);
}
} // namespace GameCenterAnswers

using GameCenterAnswers::Answer;
using GameCenterAnswers::Required;

tollan::Ref<GameCenterLocalUser> GameCenterPlatform::GetLocalUser()
{
    // Made on the first request and then shared: PopulateLocalUser updates this same object in
    // place, so references handed out earlier see the new values.
    if (Statics()->s_LocalUser == nullptr)
        Statics()->s_LocalUser = static_cast<GameCenterLocalUser*>(tollan::NewObject(GameCenterLocalUser::ManagedClass()));
    return Statics()->s_LocalUser;
}

void GameCenterPlatform::Authenticate(tollan::Ref<GameCenterResultCallback> callback)
{
    // Stored before the engine is called, so an answer that comes during the call already finds
    // it. There is one slot, so a second request before the answer replaces the first callback.
    Statics()->s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

void GameCenterPlatform::ReportProgress(tollan::String* id, double progress, tollan::Ref<GameCenterResultCallback> callback)
{
    // Without a signed-in player the engine is not asked and s_ProgressCallback stays untouched,
    // so a request still waiting keeps its callback.
    if (!Internal_Authenticated())
    {
        // A null callback raises here, whereas on the signed-in path it is stored and the answer
        // is later dropped.
        Required(callback)->Call(false);
        return;
    }
    Statics()->s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(tollan::Ref<GameCenterAchievementsCallback> callback)
{
    if (!Internal_Authenticated())
    {
        // The callback gets an empty array rather than null, so it can read the length without a
        // test of its own.
        Required(callback)->Call(tollan::ArrayRef<::QuarnEngine::GcAchievementData>(tollan::NewArray(GcAchievementData::ManagedClass(), 0)));
        return;
    }
    Statics()->s_AchievementCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, tollan::String* board, tollan::Ref<GameCenterResultCallback> callback)
{
    // Same gate as in ReportProgress: the immediate false leaves the stored score callback alone.
    if (!Internal_Authenticated())
    {
        Required(callback)->Call(false);
        return;
    }
    Statics()->s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadFriends(tollan::Ref<GameCenterResultCallback> callback)
{
    // There is no sign-in test here, so a null callback is accepted in either state. The answer
    // comes back through TriggerFriendsCallbackWrapper.
    Statics()->s_FriendsCallback = callback;
    Internal_LoadFriends();
}

void GameCenterPlatform::ShowAchievementsUI() { Internal_ShowAchievementsUI(); }
void GameCenterPlatform::ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }

void GameCenterPlatform::ShowSpecificLeaderboardUI(tollan::String* leaderboardID, int32_t timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}

void GameCenterPlatform::ResetAllAchievements(tollan::Ref<GameCenterResultCallback> callback)
{
    // Also sent without a sign-in test; TriggerResetAchievementCallback delivers the answer.
    Statics()->s_ResetCallback = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }

void GameCenterPlatform::AchievementCallbackWrapper(tollan::ArrayRef<::QuarnEngine::GcAchievementData> result)
{
    if (GameCenterAchievementsCallback* callback = Statics()->s_AchievementCallback.Get())
        callback->Call(result);
}

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // Refreshed before the callback runs, so a callback that reads the local user sees the state
    // after this answer. It happens even when no callback is stored.
    PopulateLocalUser();
    if (GameCenterResultCallback* callback = Statics()->s_AuthenticateCallback.Get())
    {
        // Cleared before the call, because the callback may call Authenticate again; clearing
        // afterwards would wipe out the callback that this new request had stored.
        Statics()->s_AuthenticateCallback = nullptr;
        // Only 1 means success; 0, 2 or -1 all reach the callback as false.
        callback->Call(result == 1);
    }
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t) {}
void GameCenterPlatform::ClearFriends(int32_t) {}
void GameCenterPlatform::ClearUsers(int32_t) {}
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success) { Answer(Statics()->s_LeaderboardCallback, success); }

void GameCenterPlatform::PopulateLocalUser()
{
    // GetLocalUser creates the object if nobody has asked for it yet, so an answer may come before
    // the first use.
    GameCenterLocalUser* user = GetLocalUser().Get();
    // Every answer overwrites all five fields, a failed one too, so nothing of an earlier player
    // is carried over.
    user->m_Authenticated = Internal_Authenticated();
    user->m_UserName = Internal_UserName();
    user->m_UserID = Internal_UserID();
    user->m_Underage = Internal_Underage();
    user->m_Image = Internal_UserImage();
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success) { Answer(Statics()->s_ProgressCallback, success); }

void GameCenterPlatform::SafeSetUserImage(tollan::ArrayRef<::QuarnEngine::GameCenterLocalUser*> array, tollan::Ref<Texture2D> texture, int32_t number)
{
    // A bad position is ignored instead of raising: with three elements, 0 to 2 pass while -1 and
    // 3 return. The comparison is made in 64 bits so that both sides have the same signed type.
    if (array == nullptr || number < 0 || int64_t(number) >= int64_t(tollan::GetArrayLength(array.Get())))
        return;
    // The element address points at the slot holding the reference, hence the double pointer. An
    // empty slot is skipped.
    if (auto* user = *static_cast<GameCenterLocalUser**>(tollan::GetArrayElementAddress(array.Get(), number)))
        user->m_Image = texture;
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success) { Answer(Statics()->s_ScoreCallback, success); }
void GameCenterPlatform::ScoreLoaderCallbackWrapper(tollan::ArrayRef<::QuarnEngine::GcScoreData>) {}
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData, int32_t) {}
void GameCenterPlatform::SetAchievementDescriptionImage(tollan::Ref<Texture2D> , int32_t) {}
void GameCenterPlatform::SetFriendImage(tollan::Ref<Texture2D> , int32_t) {}
void GameCenterPlatform::SetFriends(GcUserProfileData, int32_t) {}
void GameCenterPlatform::SetUser(GcUserProfileData, int32_t) {}
void GameCenterPlatform::SetUserImage(tollan::Ref<Texture2D> , int32_t) {}
void GameCenterPlatform::TriggerAchievementDescriptionCallback() {}
// The result is a number here, and as with the sign-in only 1 counts as success.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result) { Answer(Statics()->s_FriendsCallback, result == 1); }
void GameCenterPlatform::TriggerResetAchievementCallback(bool result) { Answer(Statics()->s_ResetCallback, result); }
void GameCenterPlatform::TriggerUsersCallbackWrapper() {}

// This getter and the ones below return what PopulateLocalUser last copied and do not ask the
// engine, so they change only with a sign-in answer.
bool GameCenterLocalUser::get_authenticated() { return m_Authenticated; }
tollan::String* GameCenterLocalUser::get_userName() { return m_UserName; }
tollan::String* GameCenterLocalUser::get_id() { return m_UserID; }
bool GameCenterLocalUser::get_underage() { return m_Underage; }
// Uses the platform's single sign-in slot, so it replaces a callback still waiting from a direct
// GameCenterPlatform::Authenticate call.
void GameCenterLocalUser::Authenticate(tollan::Ref<GameCenterResultCallback> callback) { GameCenterPlatform::Authenticate(callback); }

tollan::String* GcAchievementData::get_identifier() { return m_Identifier; }
double GcAchievementData::get_percentCompleted() { return m_PercentCompleted; }
// The flag is stored as a number, and any value but 0 means completed.
bool GcAchievementData::get_completed() { return m_Completed != 0; }

void GcLeaderboard::LoadScores(tollan::String* category, int32_t from, int32_t count, int32_t playerScope,
                               int32_t timeScope)
{
    Internal_LoadScores(category, from, count, playerScope, timeScope);
}

void GcLeaderboard::LoadScoresOfUsers(tollan::String* category, int32_t timeScope, tollan::ArrayRef<tollan::String*> userIDs)
{
    Internal_LoadScoresWithUsers(category, timeScope, userIDs);
}

bool GcLeaderboard::IsLoading() { return Loading(); }
void GcLeaderboard::Release() { Dispose(); }
// Shares Dispose with Release, so a leaderboard released by hand can come through Dispose again
// when it is finalized; Dispose has to accept that.
void GcLeaderboard::Finalize() { Dispose(); }

tollan::Ref<GameCenterLocalUser> Social::get_localUser() { return GameCenterPlatform::GetLocalUser(); }

void Social::ReportProgress(tollan::String* achievementID, double progress, tollan::Ref<GameCenterResultCallback> callback)
{
    // The platform's rules carry over: while signed out, the callback is answered false before
    // this returns, and a null one raises.
    GameCenterPlatform::ReportProgress(achievementID, progress, callback);
}

void Social::LoadAchievements(tollan::Ref<GameCenterAchievementsCallback> callback) { GameCenterPlatform::LoadAchievements(callback); }
void Social::ShowAchievementsUI() { GameCenterPlatform::ShowAchievementsUI(); }
} // namespace QuarnEngine
