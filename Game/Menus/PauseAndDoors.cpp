// The in-game menu, doors, the fixed-scene loader and the restart key.
#include <string>

#include "Game/GameData.h"
#include "Game/Input/InputData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressStore.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

namespace Game
{
namespace QE = QuarnEngine;
using Store::Text;

namespace
{
/// The Escape key's code.
constexpr int32_t kEscapeKey = 27;

/// Whether the kit's action, the engine's button or (when `virtualButton`) the virtual-input registry's
/// button reports a press this frame, tested in that order.
/// The names are constant texts of the game's tables, whose managed strings are made once.
template <const auto& Action, const auto& Button>
bool ActionPressedAnywhere(QE::Ref<InputKitPlayer> player, bool virtualButton)
{
    if (player->ActionPressed(QE::ManagedText<Action>()))
        return true;
    if (QE::Input::GetButtonDown(QE::ManagedText<Button>()))
        return true;
    return virtualButton && VirtualInputRegistry::GetButtonDown(QE::ManagedText<Button>());
}

/// The scene of a door's object name in the door table: "Door1" ... "Door21" lead to the levels, then the
/// menu and title doors; null for a name not in the table.
QE::String* DoorScene(QE::String* objectName)
{
    if (objectName == nullptr)
        return nullptr;
    const std::string name = QE::ToUTF8(objectName);
    if (name == Data::kMenuDoorName)
        return QE::ManagedText<Data::kMenuScene>();
    if (name == Data::kTitleDoorName)
        return QE::ManagedText<Data::kTitleScene>();
    for (int32_t level = 1; level <= Data::kLevelCount; ++level)
        if (name == Data::kLevelDoorPrefix + std::to_string(level))
            return Text(Data::kLevelScenes[level - 1]);
    return nullptr;
}
} // namespace

void InGameMenu::Start()
{
    inputPlayer = InputKit::Players()->PlayerById(inputPlayerId);
    pauseController = QE::GetComponentOf<PauseMenu>(this);
}

void InGameMenu::Update()
{
    if (inputPlayer->ActionPressed(QE::ManagedText<Data::kPauseAction>()) || QE::Input::GetKeyDown(kEscapeKey) ||
        QE::Input::GetButtonDown(QE::ManagedText<Data::kPauseButton>()))
    {
        Store::PlayRequiredSound(this);
        ToggleMenu();
        pauseController->TogglePause();
    }
    if (ActionPressedAnywhere<Data::kInteractAction, Data::kActionButton>(inputPlayer, true) && menuOpen)
    {
        if (quitSelected)
            Quit();
        else
            ExitToMenu();
    }
}

void InGameMenu::ToggleMenu()
{
    const bool open = !panelB->get_activeSelf();
    menuOpen = open;
    Store::SetActive(panelA, open);
    Store::SetActive(panelB, open);
    Store::PlayRequiredSound(this);
}

void InGameMenu::ShowMenu()
{
    Store::PlayRequiredSound(this);
    menuOpen = true;
    Store::SetActive(panelA, true);
    Store::SetActive(panelB, true);
}

void InGameMenu::HideMenu()
{
    Store::PlayRequiredSound(this);
    menuOpen = false;
    Store::SetActive(panelA, false);
    Store::SetActive(panelB, false);
}

void InGameMenu::Quit()
{
    pauseController->Resume();
    Store::PlayRequiredSound(this);
    QE::Debug::Log(QE::ManagedText<Data::kQuitText>());
    QE::Application::Quit();
}

void InGameMenu::ExitToMenu()
{
    if (QE::Exists(pauseController))
        pauseController->Resume();
    Store::PlayRequiredSound(this);
    Store::LoadScene(QE::ManagedText<Data::kMenuScene>());
}

void InGameMenu::LogQuitOption()
{
    QE::Debug::Log(QE::Format(QE::ManagedText<Data::kQuitOptionFormat>(), quitSelected));
}

void SceneDoor::Construct()
{
    openDelay = 0.5f;
}

void SceneDoor::Start()
{
    animator = QE::GetComponentOf<QE::Animator>(this);
}

void SceneDoor::Enter()
{
    QE::Ref<QE::AudioSource> source = QE::GetComponentOf<QE::AudioSource>(this);
    if (QE::Exists(source->get_clip()))
        source->PlayNow();
    animator->SetTrigger(QE::ManagedText<Data::kDoorOpenTrigger>());
    Invoke(QE::ManagedText<Data::kStepLoadLevel>(), openDelay);
}

void SceneDoor::LoadLevel()
{
    objectName = Store::ObjectOf(this)->get_name();
    QE::Debug::Log(objectName);
    if (QE::String* tabled = DoorScene(objectName))
        sceneName = tabled;
    QE::Debug::Log(QE::Concat(Data::kDoorLoadPrefix, sceneName));
    Store::LoadScene(sceneName);
}

void SceneLoader::LoadScene()
{
    Store::LoadScene(QE::ManagedText<Data::kLoaderScene>());
}

void RestartKey::Update()
{
    if (QE::Input::GetKeyDownByName(QE::ManagedText<Data::kRestartKey>()))
        QE::SceneManager::LoadSceneByIndex(QE::SceneManager::GetActiveScene().get_buildIndex(), QE::LoadSceneMode::Single);
}
} // namespace Game
