#include "Platform/OnlineCenter/OnlineCenterPlatformGlue.h"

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
std::atomic<OnlineCenterCallbackInvoker> gOnlineCenterInvoker{nullptr};
std::atomic<void (*)(const char*)> gOnlineCenterErrors{nullptr};

void ReportOnlineCenterError(const std::string& message)
{
    if (void (*handler)(const char*) = gOnlineCenterErrors.load())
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
    if (!S_ISREG(info.st_mode) || size_t(info.st_size) > kAchievementFileMaxBytes)
    {
        ReportOnlineCenterError("Online Center: the achievement file '" + path +
                              "' is not a file of at most 1 MiB; no achievements are read.");
        return records;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes(size_t(info.st_size), '\0');
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
    {
        ReportOnlineCenterError("Online Center: the achievement file '" + path + "' cannot be read; no achievements are read.");
        return records;
    }
    std::string error;
    if (!ReadAchievementFile(bytes.data(), bytes.size(), records, error))
        ReportOnlineCenterError("Online Center: the achievement file '" + path + "' is damaged (" + error +
                              "); no achievements are read.");
    return records;
}
} // namespace

void OnlineCenterPlatformGlue::Configure(const std::string& libraryFolder, const std::vector<std::string>& listed)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_File = libraryFolder.empty() ? std::string() : libraryFolder + "/" + kAchievementFileName;
    m_Listed = listed;
    if (!m_File.empty())
        RemoveStaleAtomicWriteTemporaries(m_File);
    m_Achievements = ReadKeptAchievements(m_File);
    m_Configured = true;
}

bool OnlineCenterPlatformGlue::IsConfigured() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Configured;
}

void OnlineCenterPlatformGlue::Authenticate()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Authenticated = true;
    Queue("AuthenticateCallbackWrapper", 1);
}

bool OnlineCenterPlatformGlue::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated;
}

std::string OnlineCenterPlatformGlue::GetUserName() const
{
    return IsAuthenticated() ? "Player" : "";
}

std::string OnlineCenterPlatformGlue::GetUserID() const
{
    return IsAuthenticated() ? "G:local" : "";
}

void OnlineCenterPlatformGlue::LoadFriends()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ClearFriends", 0);
    Queue("TriggerFriendsCallbackWrapper", 1);
}

void OnlineCenterPlatformGlue::LoadAchievementDescriptions()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ClearAchievementDescriptions", 0);
    Queue("TriggerAchievementDescriptionCallback", kOnlineCenterNoArgument);
}

void OnlineCenterPlatformGlue::LoadAchievements()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("AchievementCallbackWrapper", kOnlineCenterNoArgument);
}

void OnlineCenterPlatformGlue::ReportProgress(const std::string& identifier, double progress)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const bool listed = std::find(m_Listed.begin(), m_Listed.end(), identifier) != m_Listed.end();
    if (!listed || !IsValidAchievementIdentifier(identifier) || std::isnan(progress))
    {
        Queue("ProgressCallbackWrapper", 0);
        return;
    }
    const double clamped = std::clamp(progress, 0.0, 100.0);
    auto kept = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                             [&](const AchievementProgressRecord& r) { return r.identifier == identifier; });
    if (kept == m_Achievements.end())
        m_Achievements.push_back({identifier, clamped});
    else
        kept->percentCompleted = clamped;
    Queue("ProgressCallbackWrapper", Save() ? 1 : 0);
}

void OnlineCenterPlatformGlue::ReportScore(int64_t, const std::string&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ScoreCallbackWrapper", 0);
}

void OnlineCenterPlatformGlue::LoadScores(const std::string&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ScoreLoaderCallbackWrapper", kOnlineCenterNoArgument);
}

void OnlineCenterPlatformGlue::LoadUsers(const std::vector<std::string>&)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    Queue("ClearUsers", 0);
    Queue("TriggerUsersCallbackWrapper", kOnlineCenterNoArgument);
}

void OnlineCenterPlatformGlue::ResetAllAchievements()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Achievements.clear();
    Queue("TriggerResetAchievementCallback", Save() ? 1 : 0);
}

OnlineCenterLeaderboardLoader* OnlineCenterPlatformGlue::CreateLeaderboardLoader()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    ++m_LiveLoaders;
    return new OnlineCenterLeaderboardLoader();
}

void OnlineCenterPlatformGlue::LoadLeaderboard(OnlineCenterLeaderboardLoader& loader)
{
    // No leaderboard holds scores: the load is over as it starts.
    loader.loading = false;
}

void OnlineCenterPlatformGlue::ReleaseLeaderboardLoader(OnlineCenterLeaderboardLoader* loader)
{
    if (loader == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Lock);
    --m_LiveLoaders;
    delete loader;
}

int32_t OnlineCenterPlatformGlue::GetLiveLeaderboardLoaderCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_LiveLoaders;
}

std::vector<AchievementProgressRecord> OnlineCenterPlatformGlue::GetAchievements() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Achievements;
}

bool OnlineCenterPlatformGlue::TakeQueuedResult(OnlineCenterQueuedResult& result)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Queue.empty())
        return false;
    result = std::move(m_Queue.front());
    m_Queue.pop_front();
    return true;
}

void OnlineCenterPlatformGlue::Reset()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Queue.clear();
    m_Authenticated = false;
}

void OnlineCenterPlatformGlue::Queue(const char* method, int32_t value)
{
    m_Queue.push_back({method, value});
}

bool OnlineCenterPlatformGlue::Save()
{
    if (m_File.empty())
        return false;
    const size_t slash = m_File.rfind('/');
    if (slash != std::string::npos && !QuarnMakeFolderPath(m_File.substr(0, slash)))
    {
        ReportOnlineCenterError("Online Center: the library folder cannot be made; the achievements are not kept.");
        return false;
    }
    if (!WriteFileAtomically(m_File, WriteAchievementFile(m_Achievements)))
    {
        ReportOnlineCenterError("Online Center: the achievement file '" + m_File + "' cannot be written.");
        return false;
    }
    return true;
}

OnlineCenterPlatformGlue& GetOnlineCenterPlatformGlue()
{
    static OnlineCenterPlatformGlue glue;
    return glue;
}

void SetOnlineCenterCallbackInvoker(OnlineCenterCallbackInvoker invoker)
{
    gOnlineCenterInvoker.store(invoker);
}

void SetOnlineCenterErrorHandler(void (*handler)(const char* message))
{
    gOnlineCenterErrors.store(handler);
}

void OnlineCenterDeliverQueuedResult()
{
    OnlineCenterQueuedResult result;
    if (!GetOnlineCenterPlatformGlue().TakeQueuedResult(result))
        return;
    if (OnlineCenterCallbackInvoker invoker = gOnlineCenterInvoker.load())
        invoker(result.method.c_str(), result.value);
}
