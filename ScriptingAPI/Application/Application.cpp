// Application's managed members: the platform family, the level views over the scene manager, and the log
// callbacks the engine calls on the thread that logged (their fields read atomically, as any thread may log
// while the main thread sets them).
#include "ScriptingAPI/Application/PlatformFamily.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
/// A callback field as the logging thread reads it: the main thread's scripts set the fields while any thread
/// may be logging, so both sides go through atomics.
tollan::Ref<LogMessageCallback> LoadCallback(const tollan::Ref<LogMessageCallback>* field)
{
    tollan::Ref<LogMessageCallback> callback;
    __atomic_load(field, &callback, __ATOMIC_ACQUIRE);
    return callback;
}
} // namespace

bool Application::get_isPortablePlatform() { return IsPortablePlatformValue(get_platform()); }

int32_t Application::get_loadedLevel() { return SceneManager::GetActiveScene().get_buildIndex(); }

tollan::String* Application::get_loadedLevelName() { return SceneManager::GetActiveScene().get_name(); }

void Application::LoadLevelByIndex(int32_t index)
{
    SceneManager::LoadSceneByIndex(index, LoadSceneMode::Single);
}

void Application::LoadLevelByName(tollan::String* name)
{
    SceneManager::LoadSceneByName(name, LoadSceneMode::Single);
}

void Application::CallLogCallback(tollan::String* logString, tollan::String* stackTrace, LogType type, bool invokedOnMainThread)
{
    // Read once each: a callback may replace either field while it runs.
    if (tollan::Ref<LogMessageCallback> mainThread = LoadCallback(&Statics()->mainThreadLogCallback); invokedOnMainThread && mainThread)
        mainThread->Call(logString, stackTrace, type);
    if (tollan::Ref<LogMessageCallback> anyThread = LoadCallback(&Statics()->anyThreadLogCallback); anyThread)
        anyThread->Call(logString, stackTrace, type);
}
} // namespace QuarnEngine
