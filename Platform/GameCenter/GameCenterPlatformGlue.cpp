/*
 * Answers Game Center requests on the spot: each call changes local state under m_Lock and appends
 * named results to m_Queue instead of calling back. GameCenterDeliverQueuedResult later hands
 * those results, oldest first and one per call, to the installed invoker. Achievement progress is
 * read from the file by Configure, held in m_Achievements and written back whole by Save. Queue
 * and Save take no lock themselves, so they may run only while the caller holds m_Lock.
 */
#include "Platform/GameCenter/GameCenterPlatformGlue.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "Platform/Shell/AtomicFileWrite.h"
#include "Platform/Shell/ShellPaths.h"

namespace
{
// Atomic because the setters take no lock. Readers load the pointer once into a local, so the null
// test and the call see the same handler.
std::atomic<GameCenterCallbackInvoker> gGameCenterInvoker{nullptr};
std::atomic<void (*)(const char*)> gGameCenterErrors{nullptr};

// Configure and Save reach this with m_Lock held, so a handler must not call the glue's locking
// methods: std::mutex is not recursive.
void ReportGameCenterError(const std::string& message)
{
    if (void (*handler)(const char*) = gGameCenterErrors.load())
        handler(message.c_str());
    else
        std::fprintf(stderr, "%s\n", message.c_str());
}

/// The kept progress of `path`; none (logged) for a file that cannot be trusted, none quietly for no file.
std::vector<AchievementProgressRecord> ReadKeptAchievements(const std::string& path)
{
    std::vector<AchievementProgressRecord> records;
    struct stat info{};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return records;
    // The size is checked before the buffer below is allocated, so the file's length cannot force
    // an allocation above the limit.
    if (!S_ISREG(info.st_mode) || size_t(info.st_size) > kAchievementFileMaxBytes)
    {
        ReportGameCenterError("Game Center: the achievement file '" + path +
                              "' is not a file of at most 1 MiB; no achievements are read.");
        return records;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes(size_t(info.st_size), '\0');
    // A short read counts as a failure too, for example when the file shrank after the stat. An
    // empty file passes here and is left to ReadAchievementFile to judge.
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
    {
        ReportGameCenterError("Game Center: the achievement file '" + path + "' cannot be read; no achievements are read.");
        return records;
    }
    std::string error;
    if (!ReadAchievementFile(bytes.data(), bytes.size(), records, error))
        ReportGameCenterError("Game Center: the achievement file '" + path + "' is damaged (" + error +
                              "); no achievements are read.");
    return records;
}
} // namespace

void GameCenterPlatformGlue::Configure(const std::string& libraryFolder, const std::vector<std::string>& listed)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // An empty folder leaves m_File empty: nothing is read, and Save then answers false.
    m_File = libraryFolder.empty() ? std::string() : libraryFolder + "/" + kAchievementFileName;
    m_Listed = listed;
    if (!m_File.empty())
        RemoveStaleAtomicWriteTemporaries(m_File);
    // Replaces the progress in memory, so configuring again drops whatever was not saved.
    m_Achievements = ReadKeptAchievements(m_File);
    m_Configured = true;
}

bool GameCenterPlatformGlue::IsConfigured() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Configured;
}

void GameCenterPlatformGlue::Authenticate()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Authenticated = true;
    Queue("AuthenticateCallbackWrapper", 1);
}

bool GameCenterPlatformGlue::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated;
}

std::string GameCenterPlatformGlue::GetUserName() const
{
    // IsAuthenticated takes m_Lock itself, so this method must not hold it.
    return IsAuthenticated() ? "Player" : "";
}

std::string GameCenterPlatformGlue::GetUserID() const
{
    return IsAuthenticated() ? "G:local" : "";
}

void GameCenterPlatformGlue::LoadFriends()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The queue is first in, first out, so the receiver clears its list before it hears that the
    // load ended. No friend is queued between the two.
    Queue("ClearFriends", 0);
    Queue("TriggerFriendsCallbackWrapper", 1);
}

void GameCenterPlatformGlue::LoadAchievementDescriptions()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ClearAchievementDescriptions", 0);
    Queue("TriggerAchievementDescriptionCallback", kGameCenterNoArgument);
}

void GameCenterPlatformGlue::LoadAchievements()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("AchievementCallbackWrapper", kGameCenterNoArgument);
}

void GameCenterPlatformGlue::ReportProgress(const std::string& identifier, double progress)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const bool listed = std::find(m_Listed.begin(), m_Listed.end(), identifier) != m_Listed.end();
    // NaN has to be refused here because std::clamp would pass it through: its comparisons with
    // NaN are all false.
    if (!listed || !IsValidAchievementIdentifier(identifier) || std::isnan(progress))
    {
        Queue("ProgressCallbackWrapper", 0);
        return;
    }
    // Infinities end at the bounds as well: 140 becomes 100 and -5 becomes 0.
    const double clamped = std::clamp(progress, 0.0, 100.0);
    auto kept = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                             [&](const AchievementProgressRecord& r) { return r.identifier == identifier; });
    // The latest report wins, even a lower one: 30 after 80 keeps 30. One record is held per
    // identifier.
    if (kept == m_Achievements.end())
        m_Achievements.push_back({identifier, clamped});
    else
        kept->percentCompleted = clamped;
    // When saving fails the new value stays in memory while the callback gets 0; the next
    // successful Save writes it, since the whole list is written each time.
    Queue("ProgressCallbackWrapper", Save() ? 1 : 0);
}

void GameCenterPlatformGlue::ReportScore(int64_t, const std::string&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Scores are not kept, so the report is answered with 0 whatever its arguments.
    Queue("ScoreCallbackWrapper", 0);
}

void GameCenterPlatformGlue::LoadScores(const std::string&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ScoreLoaderCallbackWrapper", kGameCenterNoArgument);
}

void GameCenterPlatformGlue::LoadUsers(const std::vector<std::string>&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ClearUsers", 0);
    Queue("TriggerUsersCallbackWrapper", kGameCenterNoArgument);
}

void GameCenterPlatformGlue::ResetAllAchievements()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // The list is emptied even if the save then fails, in which case the file still holds the old
    // progress.
    m_Achievements.clear();
    Queue("TriggerResetAchievementCallback", Save() ? 1 : 0);
}

GameCenterLeaderboardLoader* GameCenterPlatformGlue::CreateLeaderboardLoader()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Counts loaders handed out and not yet given back. The caller owns the loader until
    // ReleaseLeaderboardLoader, which lowers the count and deletes it.
    ++m_LiveLoaders;
    return new GameCenterLeaderboardLoader();
}

void GameCenterPlatformGlue::LoadLeaderboard(GameCenterLeaderboardLoader& loader)
{
    // No leaderboard holds scores: the load is over as it starts.
    loader.loading = false;
}

void GameCenterPlatformGlue::ReleaseLeaderboardLoader(GameCenterLeaderboardLoader* loader)
{
    if (loader == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    --m_LiveLoaders;
    delete loader;
}

int32_t GameCenterPlatformGlue::GetLiveLeaderboardLoaderCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_LiveLoaders;
}

std::vector<AchievementProgressRecord> GameCenterPlatformGlue::GetAchievements() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Achievements;
}

// Leaves `result` untouched when the queue is empty.
bool GameCenterPlatformGlue::TakeQueuedResult(GameCenterQueuedResult& result)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Queue.empty())
        return false;
    result = std::move(m_Queue.front());
    m_Queue.pop_front();
    return true;
}

void GameCenterPlatformGlue::Reset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    // Results not yet delivered are dropped. The achievements, the listed identifiers and the file
    // path stay, so no new Configure is needed.
    m_Queue.clear();
    m_Authenticated = false;
}

void GameCenterPlatformGlue::Queue(const char* method, int32_t value)
{
    m_Queue.push_back({method, value});
}

bool GameCenterPlatformGlue::Save()
{
    if (m_File.empty())
        return false;
    const size_t slash = m_File.rfind('/');
    // The folder is the path up to the last slash, made if needed before the file is written into
    // it.
    if (slash != std::string::npos && !QuarnMakeFolderPath(m_File.substr(0, slash)))
    {
        ReportGameCenterError("Game Center: the library folder cannot be made; the achievements are not kept.");
        return false;
    }
    if (!WriteFileAtomically(m_File, WriteAchievementFile(m_Achievements)))
    {
        ReportGameCenterError("Game Center: the achievement file '" + m_File + "' cannot be written.");
        return false;
    }
    return true;
}

GameCenterPlatformGlue& GetGameCenterPlatformGlue()
{
    // Built on the first call; C++ guarantees that this happens once even when threads race to it.
    static GameCenterPlatformGlue glue;
    return glue;
}

void SetGameCenterCallbackInvoker(GameCenterCallbackInvoker invoker)
{
    gGameCenterInvoker.store(invoker);
}

void SetGameCenterErrorHandler(void (*handler)(const char* message))
{
    gGameCenterErrors.store(handler);
}

void GameCenterDeliverQueuedResult()
{
    GameCenterQueuedResult result;
    // The lock is released when TakeQueuedResult returns, so the invoked callback may call the
    // glue again and queue further results.
    if (!GetGameCenterPlatformGlue().TakeQueuedResult(result))
        return;
    // Without an invoker the result is already off the queue and goes no further.
    if (GameCenterCallbackInvoker invoker = gGameCenterInvoker.load())
        invoker(result.method.c_str(), result.value);
}
