// Online Center bindings: thin adapters over the glue. The glue's answers wait in its queue and reach the
// platform class one per frame from the player loop; the answers this side gives at once (already signed in,
// friends while not signed in) go through InvokeOnlineCenterCallback inside the call.
#include "Runtime/Scripting/Bindings/Social/SocialBindings.h"

#include <cstdint>

#include "Platform/OnlineCenter/OnlineCenterPlatformGlue.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace OnlineCenterCalls
{
/// An achievement's progress as the managed record holds it.
struct ManagedAchievementData
{
    // The fields are written straight into the managed array's memory, so their order, types and
    // padding must match the managed record.
    ScriptingStringPtr identifier;
    double percentCompleted;
    // 1 or 0, held as a full int32_t rather than a one-byte bool; `hidden` is stored the same way.
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

/// The glue, configured with the defaults on first use.
OnlineCenterPlatformGlue& Glue()
{
    // Configuring happens once. If ConfigureOnlineCenter ran earlier, its folder and achievement
    // list stay; otherwise the library path and an empty list are used. The calls in this
    // namespace go through here so that none meets an unconfigured glue.
    OnlineCenterPlatformGlue& glue = GetOnlineCenterPlatformGlue();
    if (!glue.IsConfigured())
        glue.Configure(QuarnGetLibraryPath(), {});
    return glue;
}

std::string Text(ScriptingStringPtr text)
{
    // A null managed string becomes empty text, so the glue's calls always get a real string.
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

// A null array gives an empty list. A null element becomes an empty string and is not skipped, so
// positions match those of the managed array.
std::vector<std::string> Texts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    const int32_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(Text(reinterpret_cast<ScriptingStringPtr>(GetScriptingArrayElement(array, i))));
    return texts;
}

/// The kept progress as a managed record array; null when the record class is missing.
ScriptingArrayPtr AchievementArray()
{
    ScriptingClassPtr klass = GetCommonScriptingClasses().ocAchievementData;
    if (klass == nullptr)
        return nullptr;
    const std::vector<AchievementProgressRecord> kept = Glue().GetAchievements();
    // The stride of the array is this struct's size, used both to create the array and to address
    // its elements; the two uses must agree.
    constexpr int32_t kSize = int32_t(sizeof(ManagedAchievementData));
    ScriptingArrayPtr array = NewScriptingArray(klass, kSize, int64_t(kept.size()));
    // The null test sits in the loop condition, so a failed array skips the filling and is
    // returned as null. `completed` is derived from the percentage: 100.0 gives 1, 99.9 gives 0.
    // The last two fields are always written as 0.
    for (size_t i = 0; array != nullptr && i < kept.size(); ++i)
        *static_cast<ManagedAchievementData*>(GetScriptingArrayElementAddress(array, int64_t(i), kSize)) = {
            CreateScriptingString(kept[i].identifier.c_str()), kept[i].percentCompleted,
            kept[i].percentCompleted >= 100.0 ? 1 : 0, 0, 0};
    return array;
}

/// Hands one queued answer to the platform class: the records of an achievement or score load, else the
/// value (none for the no-argument marker).
void DeliverToPlatform(const char* method, int32_t value)
{
    // Without the platform class nobody can receive the answer, and it is dropped without a
    // message.
    ScriptingClassPtr platform = GetCommonScriptingClasses().onlineCenterPlatform;
    if (platform == nullptr)
        return;
    ScriptingInvocation invocation(platform, method);
    // A missing method is logged here, unlike in InvokeOnlineCenterCallback, since an answer that
    // had been queued would otherwise vanish without a trace.
    if (invocation.method == nullptr)
    {
        ErrorString(std::string("Online Center: the platform class has no method ") + method + ".");
        return;
    }
    // Copied into a string so that the comparisons below compare text and not pointers. The
    // method's name alone decides the argument: the achievement load gets the records and ignores
    // `value`, the score load gets an array of length 0, and others get the number unless it is
    // the marker.
    const std::string name = method;
    if (name == "AchievementCallbackWrapper")
        invocation.Arguments().AddArray(AchievementArray());
    else if (name == "ScoreLoaderCallbackWrapper")
        invocation.Arguments().AddArray(
            NewScriptingArray(GetCommonScriptingClasses().ocScoreData,
                              GetScriptingArrayElementSize(GetCommonScriptingClasses().ocScoreData), 0));
    else if (value != kOnlineCenterNoArgument)
        invocation.Arguments().AddInt(value);
    // An exception from the managed callback ends up in this local and is not raised again here,
    // so it does not travel into the player loop that delivers the answer.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

void Internal_Authenticate()
{
    OnlineCenterPlatformGlue& glue = Glue();
    // Two of the three cases are answered inside this call: false when the service is unavailable,
    // true when the player is already signed in. Only a real sign-in goes to the glue, whose
    // answer comes later through DeliverToPlatform.
    if (!glue.IsAvailable())
        InvokeOnlineCenterCallback("AuthenticateCallbackWrapper", false);
    else if (glue.IsAuthenticated())
        InvokeOnlineCenterCallback("AuthenticateCallbackWrapper", true);
    else
        glue.Authenticate();
}

ScriptingBool Internal_Authenticated()
{
    // Both conditions must hold; a sign-in state without an available service counts as not signed
    // in.
    return Glue().IsAvailable() && Glue().IsAuthenticated() ? 1 : 0;
}

ScriptingStringPtr Internal_UserName()
{
    return CreateScriptingString(Glue().GetUserName().c_str());
}

ScriptingStringPtr Internal_UserID()
{
    return CreateScriptingString(Glue().GetUserID().c_str());
}

ScriptingBool Internal_Underage()
{
    return Glue().IsUnderage() ? 1 : 0;
}

ScriptingObjectPtr Internal_UserImage()
{
    // The local player has no photo.
    return nullptr;
}

void Internal_LoadFriends()
{
    // While signed out the glue is not asked, and the script gets its false before this call
    // returns; callers must be ready for a callback that runs that early.
    if (Glue().IsAuthenticated())
        Glue().LoadFriends();
    else
        InvokeOnlineCenterCallback("TriggerFriendsCallbackWrapper", false);
}

void Internal_LoadAchievementDescriptions()
{
    // Returns at once with no result; the answer arrives through DeliverToPlatform in a later
    // frame.
    Glue().LoadAchievementDescriptions();
}

void Internal_LoadAchievements()
{
    // The records themselves are not queued: AchievementArray reads them from the glue at
    // delivery, so the script sees the progress as it is then.
    Glue().LoadAchievements();
}

void Internal_ReportProgress(ScriptingStringPtr identifier, double progress)
{
    // The progress is passed as a percentage, the scale on which AchievementArray treats 100 as
    // completed.
    Glue().ReportProgress(Text(identifier), progress);
}

void Internal_ReportScore(int64_t score, ScriptingStringPtr leaderboard)
{
    Glue().ReportScore(score, Text(leaderboard));
}

void Internal_LoadScores(ScriptingStringPtr leaderboard)
{
    Glue().LoadScores(Text(leaderboard));
}

// Registered under two names, for the achievements and the leaderboard display; both calls return
// without doing anything.
void Internal_ShowUI() {}

void Internal_ShowSpecificLeaderboardUI(ScriptingStringPtr, int32_t) {}

void Internal_LoadUsers(ScriptingArrayPtr players)
{
    Glue().LoadUsers(Texts(players));
}

void Internal_ResetAllAchievements()
{
    Glue().ResetAllAchievements();
}

void Internal_ShowDefaultAchievementBanner(ScriptingBool show)
{
    Glue().SetShowDefaultAchievementBanner(show != 0);
}

/// Frees the leaderboard's loader, if any, and stores 0.
void ReleaseLoaderOf(ScriptingObjectPtr self)
{
    // The record of a leaderboard handle is a loader, not an AsyncOperation, so the helpers for
    // async operations must not be used on it.
    auto* loader = static_cast<OnlineCenterLeaderboardLoader*>(GetHandleRecord(self));
    // Cleared before the loader is freed, so the managed object never holds a pointer to a freed
    // loader, and a repeated release finds null.
    SetHandleRecord(self, nullptr);
    // A handle that held no loader passes null on, so the glue's release has to accept it.
    Glue().ReleaseLeaderboardLoader(loader);
}

/// A new loader stored in the handle; the one it held before is released first, so that it neither leaks
/// nor answers a query that was replaced.
OnlineCenterLeaderboardLoader& NewLoaderOf(ScriptingObjectPtr self)
{
    // Tested first, because the steps below read and write the handle's record.
    if (self == nullptr)
        RaiseNullException("(null)");
    ReleaseLoaderOf(self);
    OnlineCenterLeaderboardLoader* loader = Glue().CreateLeaderboardLoader();
    SetHandleRecord(self, loader);
    // The reference lasts only until the next load or Dispose on the same managed object, which
    // frees this loader; it must not be kept.
    return *loader;
}

void OcLeaderboard_Internal_LoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboard, int32_t from,
                                       int32_t count, int32_t playerScope, int32_t timeScope)
{
    // Each load gets a fresh loader, so no field of an earlier query carries over; the player
    // list, not set here, stays as the glue created it.
    OnlineCenterLeaderboardLoader& loader = NewLoaderOf(self);
    loader.identifier = Text(leaderboard);
    loader.rangeStart = from;
    loader.rangeLength = count;
    loader.playerScope = playerScope;
    loader.timeScope = timeScope;
    // Must come last: the query is described entirely by the loader's fields, which have to be
    // filled before the glue reads them.
    Glue().LoadLeaderboard(loader);
}

void OcLeaderboard_Internal_LoadScoresWithUsers(ScriptingObjectPtr self, ScriptingStringPtr leaderboard,
                                                int32_t timeScope, ScriptingArrayPtr players)
{
    OnlineCenterLeaderboardLoader& loader = NewLoaderOf(self);
    loader.identifier = Text(leaderboard);
    // The script gives no range for a query by players, so a fixed one is used: start 1 and length
    // 10, which covers 1 to 10.
    loader.rangeStart = 1;
    loader.rangeLength = 10;
    loader.playerScope = 0;
    loader.timeScope = timeScope;
    // The managed names are copied into the loader, so the query does not depend on the script's
    // array staying alive or unchanged.
    loader.players = Texts(players);
    Glue().LoadLeaderboard(loader);
}

ScriptingBool OcLeaderboard_Loading(ScriptingObjectPtr self)
{
    const auto* loader = static_cast<const OnlineCenterLeaderboardLoader*>(GetHandleRecord(self));
    // Without a loader, before the first load or after Dispose, the answer is 0 and not an
    // exception, so scripts can poll freely.
    return loader != nullptr && loader->loading ? 1 : 0;
}

void OcLeaderboard_Dispose(ScriptingObjectPtr self)
{
    // May be called repeatedly; after the first time the handle holds null.
    ReleaseLoaderOf(self);
}

void LogOnlineCenterError(const char* message)
{
    ErrorString(message);
}
} // namespace OnlineCenterCalls

void InvokeOnlineCenterCallback(const char* method, bool value)
{
    ScriptingClassPtr platform = GetCommonScriptingClasses().onlineCenterPlatform;
    if (platform == nullptr)
        return;
    // Runs the callback inside the caller's own call, past the glue's queue, and with one boolean.
    // A missing class or method is passed over silently.
    ScriptingInvocation invocation(platform, method);
    if (invocation.method == nullptr)
        return;
    invocation.Arguments().AddBoolean(value);
    // As in DeliverToPlatform, what the callback throws stops here and does not reach the script
    // that made the request.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

void ConfigureOnlineCenter(const std::string& libraryFolder, const std::vector<std::string>& listedAchievements)
{
    // Takes the glue directly and not through Glue(), which would first configure it with the
    // defaults.
    GetOnlineCenterPlatformGlue().Configure(libraryFolder, listedAchievements);
}

void RegisterSocialBindings()
{
    using namespace OnlineCenterCalls;
    // These three lines connect the glue to this side: its errors go to the log, its answers to
    // DeliverToPlatform, and the player loop gets the function that takes answers from the queue.
    SetOnlineCenterErrorHandler(&LogOnlineCenterError);
    SetOnlineCenterCallbackInvoker(&DeliverToPlatform);
    GetPlayerLoopHooks().onlineCenterDeliverQueuedResult = &OnlineCenterDeliverQueuedResult;
// Joins the class prefix and the method name as adjacent string literals at compile time, so
// `name` must itself be a literal.
#define QUARN_ONLINE_CENTER(name) "QuarnEngine.SocialPlatforms.OnlineCenter.OnlineCenterPlatform::" name
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_Authenticate"), &Internal_Authenticate);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_Authenticated"), &Internal_Authenticated);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_UserName"), &Internal_UserName);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_UserID"), &Internal_UserID);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_Underage"), &Internal_Underage);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_UserImage"), &Internal_UserImage);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_LoadFriends"), &Internal_LoadFriends);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_LoadAchievementDescriptions"), &Internal_LoadAchievementDescriptions);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_LoadAchievements"), &Internal_LoadAchievements);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ReportProgress"), &Internal_ReportProgress);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ReportScore"), &Internal_ReportScore);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_LoadScores"), &Internal_LoadScores);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ShowAchievementsUI"), &Internal_ShowUI);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ShowLeaderboardUI"), &Internal_ShowUI);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ShowSpecificLeaderboardUI"), &Internal_ShowSpecificLeaderboardUI);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_LoadUsers"), &Internal_LoadUsers);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ResetAllAchievements"), &Internal_ResetAllAchievements);
    RegisterBinding(QUARN_ONLINE_CENTER("Internal_ShowDefaultAchievementBanner"), &Internal_ShowDefaultAchievementBanner);
#undef QUARN_ONLINE_CENTER
    // The leaderboard calls belong to another managed class, so their names are written out
    // without the macro.
    RegisterBinding("QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Internal_LoadScores",
                    &OcLeaderboard_Internal_LoadScores);
    RegisterBinding("QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Internal_LoadScoresWithUsers",
                    &OcLeaderboard_Internal_LoadScoresWithUsers);
    RegisterBinding("QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Loading", &OcLeaderboard_Loading);
    RegisterBinding("QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Dispose", &OcLeaderboard_Dispose);
}
