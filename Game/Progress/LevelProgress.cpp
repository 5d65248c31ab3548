// Level progress, collectibles, the progress menu and the saved-slot clearer, over the progress keys.
#include "Game/GameData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Delegates.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
/// Seconds from a collectible's touch to its sparkle.
constexpr float kSparkleDelay = 0.5f;
/// Seconds from the progress menu's button to its continue step.
constexpr float kPressDelay = 0.5f;

// A null entry raises an exception part way, with the objects before it already switched.
void SetAllActive(std::initializer_list<QE::GameObject*> objects, bool active)
{
    for (QE::GameObject* object : objects)
        Store::SetActive(object, active);
}
} // namespace

void LevelProgress::Start()
{
    // Only the summary depends on this flag; the unlock record further down is updated in either
    // case.
    if (showSummary)
    {
        const std::initializer_list<QE::GameObject*> stats = {stat1.Get(), stat2.Get(), stat3.Get(), stat4.Get(), stat5.Get(),
                                                              stat6.Get(), stat7.Get(), stat8.Get(), stat9.Get()};
        if (Store::GetInt(Data::kGameCompletedKey) != 0)
        {
            QE::Debug::Log(QE::ManagedText<Data::kSummaryText>());
            SetAllActive(stats, true);
            Store::SetActive(hideWhenComplete, false);
            placedA->set_position(anchorA->get_position());
            placedB->set_position(anchorB->get_position());
            placedC->set_position(anchorB->get_position());
            deathsText->set_text(QE::Concat(Store::GetInt(Data::kDeathCountKey)));
            const int32_t found = Store::CollectibleSum();
            QE::Debug::Log(QE::Concat(Data::kCollectiblesPrefix, found));
            collectiblesText->set_text(QE::Concat(found));
        }
        else
        {
            QE::Debug::Log(QE::ManagedText<Data::kNoSummaryText>());
            SetAllActive(stats, false);
        }
    }
    // The stored level only rises: at level 3, a stored 2 becomes 3 while a stored 5 stays, so
    // replaying an early level loses no progress.
    if (Store::GetInt(Data::kLevelsUnlockedKey) < levelNumber)
        Store::SetInt(Data::kLevelsUnlockedKey, levelNumber);
    // Read back after the possible write, so it is the larger of the stored level and levelNumber.
    unlockedNow = Store::GetInt(Data::kLevelsUnlockedKey);
}

void Collectible::Start()
{
    // Collected in an earlier visit, so the object is switched off. Start does not return here,
    // and the lookups below still run.
    if (QE::PlayerPrefs::GetInt(Store::CollectibleKey(collectibleId), 0) == 1)
        Store::SetActive(Store::ObjectOf(this), false);
    animator = QE::GetComponentOf<QE::Animator>(this);
    if (!QE::Exists(player))
        player = QE::GameObject::Find(QE::ManagedText<Data::kPlayerName>());
    if (!QE::Exists(sparkle))
    {
        // The sparkle is sought under the grandparent, so a collectible without an assigned one
        // must sit two levels below the object that holds it.
        QE::Ref<QE::Transform> grandparent = get_transform()->get_parent()->get_parent();
        sparkle = QE::GetComponentOf<QE::ParticleSystem>(grandparent->Find(QE::ManagedText<Data::kSparkleChildName>()));
    }
    counterDisplay = QE::GetComponentOf<CollectibleCounter>(QE::GameObject::Find(QE::ManagedText<Data::kCollectibleCounterName>()));
}

void Collectible::OnTriggerEnter2D(QE::Ref<QE::Collider2D> other)
{
    // Compares names, not identity: any collider whose object bears the player's name collects the
    // item.
    if (!QE::TextEquals(other->get_name(), player->get_name()))
        return;
    animator->SetTrigger(QE::ManagedText<Data::kCollectTrigger>());
    Invoke(QE::ManagedText<Data::kStepPlaySparkle>(), kSparkleDelay);
    // Vanish destroys this script's object, so vanishDelay has to be longer than the 0.5 seconds
    // before PlaySparkle for the sparkle to start.
    Invoke(QE::ManagedText<Data::kStepVanish>(), vanishDelay);
    // Stored at the touch, not in Vanish, so leaving the scene during the animation keeps the
    // item. It also has to precede Show, which sums the keys again: with 25 found before, only
    // this write makes the sum 26.
    QE::PlayerPrefs::SetInt(Store::CollectibleKey(collectibleId), 1);
    if (QE::Exists(counterDisplay))
        counterDisplay->Show();
}

void Collectible::PlaySparkle() { sparkle->PlayWithChildren(); }
void Collectible::Vanish() { QE::Object::DestroyNow(Store::ObjectOf(this)); }

// The flag is never cleared here, so each collectible sounds at most once however often this is
// called.
void Collectible::PlaySoundOnce()
{
    if (soundPlayed)
        return;
    soundPlayed = true;
    Store::PlayRequiredSound(this);
}

void ProgressMenu::Start()
{
    clickSource = QE::GetComponentOf<QE::AudioSource>(this);
}

void ProgressMenu::Update() {}

// Without askFirst, Continue follows by name after half a second, leaving the click time to sound
// before the scene changes. With it, only the panels are swapped and nothing is loaded or reset.
void ProgressMenu::PressButton()
{
    clickSource->PlayNow();
    if (!askFirst)
    {
        Invoke(QE::ManagedText<Data::kStepContinue>(), kPressDelay);
        return;
    }
    Store::SetActive(confirmPanel, true);
    Store::SetActive(menuPanel, false);
}

// Clears the unlocked level and the collectibles but, unlike ProgressReset::StartNewGame, keeps
// the death count and the completion flag, and goes to the first level instead of the menu.
void ProgressMenu::ResetProgress()
{
    clickSource->PlayNow();
    Store::SetInt(Data::kLevelsUnlockedKey, 0);
    for (int32_t i = 1; i <= Data::kCollectibleCount; ++i)
        QE::PlayerPrefs::SetInt(Store::CollectibleKey(i), 0);
    ResetAchievements();
    Store::LoadScene(Text(Data::kLevelScenes[0]));
}

// The answer may arrive after ResetProgress has loaded another scene and this menu is gone. A
// static handler, cached on first use, needs no living instance.
void ProgressMenu::ResetAchievements()
{
    StaticFields* statics = Statics();
    if (statics->s_ResetCallback == nullptr)
        statics->s_ResetCallback = QE::BindStatic<QE::OnlineCenterResultCallback, ProgressMenu>("OnAchievementsReset");
    QE::OnlineCenterPlatform::ResetAllAchievements(statics->s_ResetCallback);
}

void ProgressMenu::OnAchievementsReset(bool success)
{
    QE::Debug::Log(Text(success ? Data::kResetAchievementsDone : Data::kResetAchievementsFailed));
}

void ProgressMenu::Continue()
{
    clickSource->PlayNow();
    const int32_t reached = Store::GetInt(Data::kLevelsUnlockedKey);
    // Levels count from 1 and the scene table from 0: reached 3 loads kLevelScenes[2]. Values 0
    // and 1 both mean the first level. A negative value or one above kLevelCount matches neither
    // branch, so fallbackScene keeps its earlier value and no index leaves the table.
    if (reached >= 2 && reached <= Data::kLevelCount)
        fallbackScene = Text(Data::kLevelScenes[reached - 1]);
    else if (reached == 0 || reached == 1)
        fallbackScene = Text(Data::kLevelScenes[0]);
    Store::LoadScene(fallbackScene);
}

// Only slot A's flag is cleared; its stored coordinates and all of slot B remain.
void SavedSlotClearer::ClearSavedSlot()
{
    QE::Debug::Log(QE::ManagedText<Data::kClearSlotText>());
    Store::SetInt(Data::kSlotAFlagKey, 0);
}
} // namespace Game
