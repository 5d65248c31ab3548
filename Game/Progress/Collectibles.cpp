// The collectible count and the new-game reset: every count re-reads the preferences.
#include "Game/GameData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
/// Seconds the count stays on screen.
constexpr float kCounterShownSeconds = 5.0f;
} // namespace

void CollectibleCounter::Start()
{
    achievements = Store::FindAchievements(Data::kCounterMissingText);
}

void CollectibleCounter::Show()
{
    QE::Ref(panelPartA)->set_enabled(true);
    QE::Ref(panelPartB)->set_enabled(true);
    QE::Ref(panelPartC)->set_enabled(true);
    QE::Ref(panelPartD)->set_enabled(true);
    QE::Ref<QE::Behaviour>(countLabel)->set_enabled(true);
    const int32_t sum = Store::CollectibleSum();
    QE::Debug::Log(QE::Concat(Data::kCollectiblesPrefix, sum));
    QE::Ref(countLabel)->SetText(QE::Concat(sum));
    if (sum == Data::kCollectibleCount)
        QE::Ref(achievements)->Unlock(QE::ManagedText<Data::kCollectorAchievement>());
    Invoke(QE::ManagedText<Data::kStepHide>(), kCounterShownSeconds);
}

void CollectibleCounter::Hide()
{
    QE::Ref(panelPartA)->set_enabled(false);
    QE::Ref(panelPartB)->set_enabled(false);
    QE::Ref(panelPartC)->set_enabled(false);
    QE::Ref(panelPartD)->set_enabled(false);
    QE::Ref<QE::Behaviour>(countLabel)->set_enabled(false);
}

void ProgressReset::Start()
{
    clickSource = QE::GetComponentOf<QE::AudioSource>(this);
}

void ProgressReset::StartNewGame()
{
    QE::Ref(clickSource)->PlayNow();
    Store::SetInt(Data::kLevelsUnlockedKey, 0);
    Store::SetInt(Data::kGameCompletedKey, 0);
    Store::SetInt(Data::kDeathCountKey, 0);
    for (int32_t i = 1; i <= Data::kCollectibleCount; ++i)
        QE::PlayerPrefs::SetInt(Store::CollectibleKey(i), 0);
    Store::LoadScene(QE::ManagedText<Data::kMenuScene>());
}
} // namespace Game
