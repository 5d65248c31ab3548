// OnlineCenterPlatformGlue: Online Center as this platform gives it, a local stand-in for the online service.
// It is available; one local player is signed in at the first authentication; achievement progress is kept
// in "online-center-achievements" of the library folder, written by atomic replace and read back as untrusted
// input; leaderboards are empty and the system views do nothing. Only the achievements the game lists can
// be reported: another identifier is answered false and never stored.
//
// Every answer is queued (the managed platform class's static method to call and its argument) and handed
// on one per frame by OnlineCenterDeliverQueuedResult on the main thread, never inside the call that asked.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/OnlineCenter/AchievementFile.h"

/// The argument of a queued answer whose method takes none.
constexpr int32_t kOnlineCenterNoArgument = -1000;

/// One answer waiting for delivery.
struct OnlineCenterQueuedResult
{
    std::string method;
    int32_t value = kOnlineCenterNoArgument;
};

/// A leaderboard query of a managed leaderboard.
struct OnlineCenterLeaderboardLoader
{
    std::string identifier;
    int32_t rangeStart = 1;
    int32_t rangeLength = 10;
    int32_t playerScope = 0;
    int32_t timeScope = 2;
    std::vector<std::string> players;
    bool loading = false;
};

class OnlineCenterPlatformGlue
{
public:
    /// The file of the library folder the progress is kept in.
    static constexpr const char* kAchievementFileName = "online-center-achievements";

    /// The library folder to keep the progress in (empty: nothing is kept) and the achievements the game
    /// lists; reads the kept progress.
    void Configure(const std::string& libraryFolder, const std::vector<std::string>& listedAchievements);

    /// Whether Configure ran.
    bool IsConfigured() const;
    bool IsAvailable() const { return true; }
    /// Signs the local player in; the answer "AuthenticateCallbackWrapper" (1) is queued.
    void Authenticate();
    bool IsAuthenticated() const;
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool IsUnderage() const { return false; }

    /// Queues "TriggerFriendsCallbackWrapper": the local player has no friends.
    void LoadFriends();
    /// Queues the (empty) description list's answer.
    void LoadAchievementDescriptions();
    /// Queues "AchievementCallbackWrapper"; the records are read when it is delivered.
    void LoadAchievements();
    /// Keeps the progress of a listed achievement and queues "ProgressCallbackWrapper" with whether it was
    /// kept: an identifier the game does not list, a progress that is not a number or a failed write is 0.
    void ReportProgress(const std::string& identifier, double progress);
    /// Queues "ScoreCallbackWrapper" (0): there is no leaderboard to report to.
    void ReportScore(int64_t score, const std::string& leaderboard);
    /// Queues "ScoreLoaderCallbackWrapper": no scores.
    void LoadScores(const std::string& leaderboard);
    /// Queues "TriggerUsersCallbackWrapper": no such players.
    void LoadUsers(const std::vector<std::string>& players);
    /// Empties the kept progress and queues "TriggerResetAchievementCallback" with whether it was written.
    void ResetAllAchievements();
    void SetShowDefaultAchievementBanner(bool show) { m_ShowBanner = show; }
    bool GetShowDefaultAchievementBanner() const { return m_ShowBanner; }

    /// A leaderboard query; the caller releases it. Empty leaderboards load at once.
    OnlineCenterLeaderboardLoader* CreateLeaderboardLoader();
    void LoadLeaderboard(OnlineCenterLeaderboardLoader& loader);
    void ReleaseLeaderboardLoader(OnlineCenterLeaderboardLoader* loader);
    /// Loaders created and not released (for the leak checks of the bindings).
    int32_t GetLiveLeaderboardLoaderCount() const;

    /// The kept progress.
    std::vector<AchievementProgressRecord> GetAchievements() const;
    /// Takes the oldest queued answer; false when none waits.
    bool TakeQueuedResult(OnlineCenterQueuedResult& result);
    /// Drops every queued answer and signs the player out (a new session).
    void Reset();

private:
    void Queue(const char* method, int32_t value);
    bool Save();

    mutable std::mutex m_Lock;
    std::deque<OnlineCenterQueuedResult> m_Queue;
    std::vector<AchievementProgressRecord> m_Achievements;
    std::vector<std::string> m_Listed;
    std::string m_File;
    bool m_Configured = false;
    bool m_Authenticated = false;
    bool m_ShowBanner = true;
    int32_t m_LiveLoaders = 0;
};

/// The process's glue.
OnlineCenterPlatformGlue& GetOnlineCenterPlatformGlue();

/// Calls the managed platform class's static method with the argument (none for kOnlineCenterNoArgument);
/// installed by the scripting side.
using OnlineCenterCallbackInvoker = void (*)(const char* method, int32_t value);
void SetOnlineCenterCallbackInvoker(OnlineCenterCallbackInvoker invoker);
/// Where the glue's errors go (stderr until set).
void SetOnlineCenterErrorHandler(void (*handler)(const char* message));
/// Delivers at most one queued answer through the invoker; nothing when the queue is empty. Once per frame,
/// on the main thread.
void OnlineCenterDeliverQueuedResult();
