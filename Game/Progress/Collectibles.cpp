// The collectible count and the new-game reset: every count re-reads the preferences.
#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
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
    // Looked up once and kept; Show uses it only when the sum reaches the full count.
    achievements = Store::FindAchievements(Data::kCounterMissingText);
}

void CollectibleCounter::Show()
{
    panelPartA->set_enabled(true);
    panelPartB->set_enabled(true);
    panelPartC->set_enabled(true);
    panelPartD->set_enabled(true);
    countLabel->set_enabled(true);
    // Summed from the preferences at this moment, so a caller must store its own collectible's key
    // before it calls Show.
    const int32_t sum = Store::CollectibleSum();
    QE::Debug::Log(QE::Concat(Data::kCollectiblesPrefix, sum));
    countLabel->set_text(QE::Concat(sum));
    // Collected keys hold 1 and the others 0, so a sum of 26 means all were found. Each further
    // Show at 26 reports the achievement again.
    if (sum == Data::kCollectibleCount)
        achievements->Unlock(QE::ManagedText<Data::kCollectorAchievement>());
    Invoke(QE::ManagedText<Data::kStepHide>(), kCounterShownSeconds);
}

void CollectibleCounter::Hide()
{
    panelPartA->set_enabled(false);
    panelPartB->set_enabled(false);
    panelPartC->set_enabled(false);
    panelPartD->set_enabled(false);
    countLabel->set_enabled(false);
}

void ProgressReset::Start()
{
    clickSource = QE::GetComponentOf<QE::AudioSource>(this);
}

// All keys are cleared before the menu scene loads, so scripts starting there read zeros. Saved
// positions and Online Center achievements stay as they are.
void ProgressReset::StartNewGame()
{
    clickSource->PlayNow();
    Store::SetInt(Data::kLevelsUnlockedKey, 0);
    Store::SetInt(Data::kGameCompletedKey, 0);
    Store::SetInt(Data::kDeathCountKey, 0);
    // Collectibles are numbered from 1, hence the inclusive bound: collectible1 to collectible26.
    for (int32_t i = 1; i <= Data::kCollectibleCount; ++i)
        QE::PlayerPrefs::SetInt(Store::CollectibleKey(i), 0);
    Store::LoadScene(QE::ManagedText<Data::kMenuScene>());
}
} // namespace Game
