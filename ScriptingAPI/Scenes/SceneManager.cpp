// Scene and SceneManager: the handle's queries by value, and loads that start through the engine and drop the
// operation it hands back (a scene it cannot resolve starts nothing and reports nothing here).
#include "ScriptingAPI/QuarnEngine.h"

#include "Platform/Tollan/Object.h"

namespace QuarnEngine
{
namespace
{
constexpr int32_t kAdditive = 1;
} // namespace

int32_t Scene::get_handle() { return m_Handle; }
tollan::String* Scene::get_name() { return GetNameInternal(m_Handle); }
int32_t Scene::get_buildIndex() { return GetBuildIndexInternal(m_Handle); }
int32_t Scene::GetHashCode() { return m_Handle; }

bool Scene::Equals(tollan::Object* other)
{
    if (other == nullptr || tollan::GetObjectClass(other) != ManagedClass())
        return false;
    return static_cast<const Scene*>(tollan::Unbox(other))->m_Handle == m_Handle;
}

Scene SceneManager::GetActiveScene()
{
    Scene scene{};
    INTERNAL_CALL_GetActiveScene(&scene);
    return scene;
}

Scene SceneManager::GetSceneAt(int32_t index)
{
    Scene scene{};
    INTERNAL_CALL_GetSceneAt(index, &scene);
    return scene;
}

void SceneManager::LoadSceneByName(tollan::String* sceneName, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(sceneName, -1, int32_t(mode) == kAdditive, true);
}

void SceneManager::LoadSceneByIndex(int32_t sceneBuildIndex, LoadSceneMode mode)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, int32_t(mode) == kAdditive, true);
}
} // namespace QuarnEngine
