// The level select: its cursor over the unlocked items, the items, their lock icons, the developer
// shortcuts and the title loader.
#include "Game/GameData.h"
#include "Game/Input/InputData.h"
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
/// Seconds the cursor ignores input after a move, and from a choice to its level's load.
constexpr float kCursorPause = 0.2f;
constexpr float kChooseDelay = 0.3f;
/// The steering axis' dead zone.
constexpr float kAxisThreshold = 0.5f;

QE::Vector3 LocalPositionOfItem(QE::ArrayRef<QE::Transform*> items, int32_t selected)
{
    return items[int64_t(selected) - 1]->get_localPosition();
}
} // namespace

void LevelSelectMenu::Construct()
{
    selected = 1;
    ready = true;
}

void LevelSelectMenu::Start()
{
    inputPlayer = InputKit::Players()->PlayerById(inputPlayerId);
    QE::ArrayRef<QE::Transform*> levels(items);
    // The stored count is outside data, and a new game stores 0: the first level is always open, and no
    // more levels are than items.
    const int32_t stored = Store::GetInt(Data::kLevelsUnlockedKey);
    const int32_t count = levels.Length();
    unlockedCount = stored < 1 ? 1 : stored > count ? count : stored;
    selected = unlockedCount;
    cursor->set_localPosition(LocalPositionOfItem(levels, selected));
    for (int32_t i = 0; i < count; ++i)
    {
        const bool open = i < unlockedCount;
        QE::Ref<QE::Transform> item = levels[i];
        QE::GetComponentOf<QE::SpriteRenderer>(item.operator->())
            ->set_color(QE::Color{1.0f, 1.0f, 1.0f, open ? 1.0f : 0.0f});
        QE::Ref<LevelItem> choice = QE::GetComponentOf<LevelItem>(item.operator->());
        choice->unlocked = open;
        if (QE::Exists(choice->numberLabel))
            choice->numberLabel->set_enabled(open);
    }
}

void LevelSelectMenu::Update()
{
    QE::Ref<InputKitPlayer> kit = inputPlayer;
    // The keys, the pad and the on-screen button choose the cursor's item; a pointer chooses the item it taps
    // through that item's button (so the action button's mouse press is not read here).
    if (kit->ActionPressed(QE::ManagedText<Data::kInteractAction>()) ||
        VirtualInputRegistry::GetButtonDown(QE::ManagedText<Data::kActionButton>()))
    {
        QE::ArrayRef<QE::Transform*> levels(items);
        QE::GetComponentOf<LevelItem>(levels[int64_t(selected) - 1])->Choose();
    }
    if (kit->ActionPressed(QE::ManagedText<Data::kPauseAction>()) || QE::Input::GetButtonDown(QE::ManagedText<Data::kPauseButton>()))
        Store::LoadScene(QE::ManagedText<Data::kLevelSelectBackScene>());
    const float steer = kit->ActionAxis(QE::ManagedText<Data::kHorizontalAction>());
    if (steer < -kAxisThreshold)
        MoveCursor(-1);
    else if (steer > kAxisThreshold)
        MoveCursor(1);
    else
    {
        const float raw = QE::Input::GetAxisRaw(QE::ManagedText<Data::kHorizontalAxis>());
        if (raw < -kAxisThreshold)
            MoveCursor(-1);
        else if (raw > kAxisThreshold)
            MoveCursor(1);
    }
}

void LevelSelectMenu::MoveCursor(int32_t direction)
{
    if (!ready)
        return;
    ready = false;
    Invoke(QE::ManagedText<Data::kStepEnableInput>(), kCursorPause);
    if (unlockedCount >= 2)
        Store::PlayRequiredSound(this);
    if (direction == -1)
        selected = selected == 1 ? unlockedCount : selected - 1;
    else if (direction == 1)
        selected = selected == unlockedCount ? 1 : selected + 1;
    else
        return;
    cursor->set_localPosition(LocalPositionOfItem(QE::ArrayRef<QE::Transform*>(items), selected));
}

void LevelSelectMenu::EnableInput() { ready = true; }
void LevelSelectMenu::Idle() {}

void LevelItem::Start()
{
    animator = QE::GetComponentOf<QE::Animator>(this);
}

void LevelItem::Choose()
{
    if (!unlocked)
        return;
    animator->SetTrigger(QE::ManagedText<Data::kChooseTrigger>());
    Store::PlayRequiredSound(this);
    Invoke(QE::ManagedText<Data::kStepLoadLevel>(), kChooseDelay);
}

void LevelItem::ChooseThis() { Choose(); }

void LevelItem::LoadLevel()
{
    if (unlocked)
        QE::SceneManager::LoadSceneByIndex(levelNumber + 1, QE::LoadSceneMode::Single);
}

void LevelLockIcon::Start()
{
    levelItem = QE::GetComponentOf<LevelItem>(get_transform()->get_parent());
    icon = QE::GetComponentOf<QE::SpriteRenderer>(this);
    QE::Ref<QE::Transform> detail = get_transform()->Find(QE::ManagedText<Data::kLockIconDetailName>());
    iconDetail = QE::GetComponentOf<QE::SpriteRenderer>(detail.operator->());
    const bool shown = levelItem->unlocked;
    icon->set_enabled(shown);
    iconDetail->set_enabled(shown);
}

void ProgressShortcuts::Start()
{
    const bool shown = GameFlags::Statics()->flag10;
    Store::SetActive(buttonAll, shown);
    Store::SetActive(buttonFirst, shown);
}

void ProgressShortcuts::UnlockAll()
{
    Store::SetInt(Data::kLevelsUnlockedKey, Data::kLevelCount);
    Store::LoadScene(QE::ManagedText<Data::kLevelSelectScene>());
}

void ProgressShortcuts::UnlockFirst()
{
    Store::SetInt(Data::kLevelsUnlockedKey, 1);
    Store::LoadScene(QE::ManagedText<Data::kLevelSelectScene>());
}

void TitleLoader::LoadTitle()
{
    Store::LoadScene(QE::ManagedText<Data::kTitleScene>());
}
} // namespace Game
