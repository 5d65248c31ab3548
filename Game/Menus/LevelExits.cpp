// Level exits, scene triggers, timed loads and the object group they hide.
#include "Game/GameData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
/// How fast the exit's music falls, in volume per second.
constexpr float kMusicFadeRate = 0.15f;
constexpr int32_t kExitToBlack = 30;
constexpr int32_t kExitBackIn = -1;
/// The load comes just before the exit's second step.
constexpr float kLoadLead = 0.01f;
} // namespace

void LevelExit::Construct()
{
    exitDelay = 1.5f;
    fadingMusic = false;
    used = false;
}

void LevelExit::Start()
{
    player = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
    fader = QE::GameObject::Find(QE::ManagedText<Data::kFaderName>());
    auxObject = QE::GameObject::Find(QE::ManagedText<Data::kAuxObjectName>());
    // An exit without a scene name reloads the scene it stands in.
    if (QE::IsNullOrEmpty(nextScene))
        nextScene = Store::ActiveSceneName();
    // An assigned source wins; the search by name is only the fallback.
    if (!QE::Exists(musicSource))
        musicSource = QE::GetComponentOf<QE::AudioSource>(QE::GameObject::Find(QE::ManagedText<Data::kMusicName>()));
}

void LevelExit::Update()
{
    // No method here clears fadingMusic, so once begun the fade runs on each frame, also after
    // Rearm.
    if (fadingMusic)
        FadeMusicStep();
}

void LevelExit::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    // The used flag keeps a second entry from scheduling another load while the first is pending.
    if (used || !Store::NameIs(other, Data::kPlayerName))
        return;
    used = true;
    // With the default delay of 1.5 s the load is due at 1.49 s and Rearm at 1.5 s. In the other
    // order the exit could be entered again before the load.
    Invoke(QE::ManagedText<Data::kStepLoadNextScene>(), exitDelay - kLoadLead);
    BeginExit();
    QE::ArrayRef<QE::GameObject*> receivers(targets);
    QE::ArrayRef<QE::String*> names(messages);
    // Tested after the load is scheduled and the fade begun, so lists of unequal length cost only
    // the messages, not the exit.
    if (receivers.Length() != names.Length())
    {
        QE::Debug::Log(QE::Concat(Data::kExitMismatchPrefix, Store::ObjectOf(this)->get_name()));
        return;
    }
    // Asks for a receiver, unlike UseZone::Send, so each name is expected to match a method on its
    // object.
    for (int32_t i = 0; i < receivers.Length(); ++i)
        receivers[i]->SendMessage(names[i].Get(), nullptr, QE::SendMessageOptions::RequireReceiver);
}

// Starts the fades and schedules the rearming but not the load, which OnTriggerEnter2D schedules
// itself.
void LevelExit::BeginExit()
{
    if (clearSavedSlot)
        Store::SetInt(Data::kSlotAFlagKey, 0);
    FadeToBlack();
    fadingMusic = true;
    Invoke(QE::ManagedText<Data::kStepRearm>(), exitDelay);
}

void LevelExit::FadeMusicStep()
{
    QE::Ref<QE::AudioSource> music = musicSource;
    const float volume = music->get_volume();
    const float step = QE::Time::get_deltaTime() * kMusicFadeRate;
    // Stops at zero. At 0.15 per second, full volume falls only to about 0.78 within the default
    // 1.5 s; silence would take nearly 7 s.
    music->set_volume(volume - step > 0.0f ? volume - step : 0.0f);
}

void LevelExit::FadeToBlack() { QE::GetComponentOf<ScreenFader>(fader)->SetDirection(kExitToBlack); }
void LevelExit::FadeFromBlack() { QE::GetComponentOf<ScreenFader>(fader)->SetDirection(kExitBackIn); }
void LevelExit::LoadNextScene() { Store::LoadScene(nextScene); }
void LevelExit::Rearm() { used = false; }

void SceneTrigger::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    if (Store::NameIs(other, Data::kPlayerName))
        LoadScene();
}

void SceneTrigger::LoadScene()
{
    QE::Debug::Log(QE::ManagedText<Data::kSceneTriggerText>());
    Store::LoadScene(sceneName);
}

void TimedSceneLoad::Construct()
{
    loadDelay = 2.0f;
}

void TimedSceneLoad::Start()
{
    // The name must match LoadNow, since the step is found by its text.
    Invoke(QE::ManagedText<Data::kStepLoadNow>(), loadDelay);
    if (!QE::Exists(group))
        group = QE::GetComponentOf<ObjectGroup>(this);
}

void TimedSceneLoad::LoadNow()
{
    // Hiding comes first so the two objects are gone before the load is asked for; object1 stays
    // as it was.
    group->HideTwo();
    Store::LoadScene(sceneName);
}

void ObjectGroup::Start()
{
    QE::Ref<QE::Transform> own = get_transform();
    // Only object1 and object2 are searched for among the children; object3 has no fallback and is
    // used as assigned.
    if (!QE::Exists(object1))
        object1 = own->Find(QE::ManagedText<Data::kGroupObject1Name>())->get_gameObject();
    if (!QE::Exists(object2))
        object2 = own->Find(QE::ManagedText<Data::kGroupObject2Name>())->get_gameObject();
}

void ObjectGroup::ShowAll()
{
    Store::SetActive(object1, true);
    Store::SetActive(object2, true);
    Store::SetActive(object3, true);
}

void ObjectGroup::HideTwo()
{
    Store::SetActive(object2, false);
    Store::SetActive(object3, false);
}
} // namespace Game
