// The shared progress helpers over the engine's preferences, objects and scene manager.
#include "Game/Progress/ProgressStore.h"

#include <climits>
#include <string>

#include "Game/Progress/ProgressData.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game::Store
{
namespace QE = QuarnEngine;

QE::String* Text(const char* text)
{
    return QE::NewString(text);
}

QE::String* CollectibleKey(int32_t n)
{
    // No padding: n = 7 gives "collectible7". The temporary std::string lives until the end of the
    // full expression, so the pointer stays valid while Text runs.
    return Text((std::string(Data::kCollectiblePrefix) + std::to_string(n)).c_str());
}

int32_t GetInt(const char* key)
{
    return QE::PlayerPrefs::GetInt(Text(key), 0);
}

void SetInt(const char* key, int32_t value)
{
    QE::PlayerPrefs::SetInt(Text(key), value);
}

int32_t Saturate(int64_t value)
{
    // The cast is reached only by values that fit: 3000000000 returns 2147483647 instead of
    // wrapping to a negative number.
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

int32_t CollectibleSum()
{
    // Two stored values of 2000000000 would already overflow an int32_t; 26 values of any int size
    // fit easily in 64 bits.
    int64_t sum = 0;
    for (int32_t i = 1; i <= Data::kCollectibleCount; ++i)
        sum += QE::PlayerPrefs::GetInt(CollectibleKey(i), 0);
    return Saturate(sum);
}


bool NameIs(QE::Ref<QE::Object> object, const char* name)
{
    QE::String* own = object->get_name();
    // An object without a name string matches nothing, and the test comes first so that TextEquals
    // never gets a null.
    return own != nullptr && QE::TextEquals(own, name);
}


QE::Ref<QE::GameObject> ObjectOf(QE::Ref<QE::Component> component)
{
    return component->get_gameObject();
}

void SetActive(QE::Ref<QE::GameObject> object, bool active)
{
    object->SetActive(active);
}

void SetActive(QE::Component* component, bool active)
{
    SetActive(ObjectOf(component), active);
}

void PlayOwnSound(QE::Component* self)
{
    // For objects where sound is optional; PlayRequiredSound omits this test.
    if (QE::AudioSource* source = (QE::GetComponentOf<QE::AudioSource>(self)).Get(); QE::Exists(source))
        source->PlayNow();
}

void PlayRequiredSound(QE::Component* self)
{
    QE::GetComponentOf<QE::AudioSource>(self)->PlayNow();
}

void LoadScene(QE::String* name)
{
    // Single mode unloads the current scene, so only objects marked with DontDestroyOnLoad live
    // on.
    QE::SceneManager::LoadSceneByName(name, QE::LoadSceneMode::Single);
}

QE::String* ActiveSceneName()
{
    QE::Scene active = QE::SceneManager::GetActiveScene();
    return active.get_name();
}

OnlineCenterAchievements* FindAchievements(const char* missingText)
{
    QE::Ref<QE::GameObject> holder = QE::GameObject::Find(QE::ManagedText<Data::kAchievementsName>());
    // The operator-> call is what raises on a missing holder, so the error below is logged only
    // when the object exists without the component. Callers then get null.
    OnlineCenterAchievements* found = (QE::GetComponentOf<OnlineCenterAchievements>(holder.operator->())).Get();
    if (found == nullptr)
        QE::Debug::LogError(Text(missingText));
    return found;
}
} // namespace Game::Store
