// Menus and scene changes: the in-game menu's pause key and action, the door table, the level select's
// cursor and items over a stored unlocked count (their numbers shown only on open items), and the level exit's
// load and messages.
#include <gtest/gtest.h>

#include "Game/GameData.h"
#include "Game/Menus/MenuData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Tests/LevelTestScene.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"

using namespace GameTests;
namespace QE = QuarnEngine;
namespace Data = Game::Data;

namespace
{
constexpr int32_t kEscape = 27;
constexpr int32_t kReturn = 13;

// MakeLevelSelect appends to m_Items, so a test that builds several menus clears the list before
// each one whose items it reads by index; otherwise the indices would still reach the earlier
// menu's items.
class MenuLevel : public LevelTestScene
{
protected:
    /// One frame with the key held down from its start (pressed in this frame).
    void PressKey(int32_t code)
    {
        // The frame after the release separates this press from the next one.
        SetKey(code, true);
        RunFrame();
        SetKey(code, false);
        RunFrame();
    }

    /// A level select over `levels` items at x = 0, 1, 2, ... with `stored` levels unlocked, each item numbered
    /// by a text of its own when `numbered`.
    Game::LevelSelectMenu* MakeLevelSelect(int levels, int stored, bool numbered = false)
    {
        SetPrefInt(Data::kLevelsUnlockedKey, stored);
        auto* menu = AddBehaviour<Game::LevelSelectMenu>("LevelSelect");
        AddAudioSource(menu);
        // Left of the first item, so a cursor found on an item was put there by the menu.
        menu->cursor = MakePoint("Cursor", -1.0f, 0.0f)->get_transform();
        QE::ArrayRef<QE::Transform*> items = QE::ArrayRef<QE::Transform*>::New(levels);
        for (int i = 0; i < levels; ++i)
        {
            const std::string name = "Item" + std::to_string(i + 1);
            auto* item = AddBehaviour<Game::LevelItem>(name.c_str());
            item->levelNumber = i + 1;
            item->get_gameObject()->AddComponent(
                tollan::GetTypeObject(tollan::GetClassType(QE::SpriteRenderer::ManagedClass())));
            // Item i stands at x = i and has level number i + 1, so the cursor's x is an item
            // index: x = 2 means level 3.
            item->get_transform()->set_localPosition(QE::Vector3{float(i), 0.0f, 0.0f});
            items[i] = item->get_transform();
            if (numbered)
                item->numberLabel = AddBehaviour<QE::Text>(("Number" + std::to_string(i + 1)).c_str());
            m_Items.push_back(item);
        }
        menu->items = items;
        // Run once the count, cursor and items are in place, so that callers get a menu that has
        // already placed its cursor.
        RunFrame();
        return menu;
    }
    float CursorX(Game::LevelSelectMenu* menu) const { return menu->cursor->get_localPosition().x; }

    std::vector<Game::LevelItem*> m_Items;
};
} // namespace

TEST_F(MenuLevel, EscapeTogglesTheMenuAndThePauseOncePerPressAndTheActionNeedsAnOpenMenu)
{
    auto* music = AddBehaviour<QE::UIText>(Data::kMusicName);
    AddAudioSource(music);
    auto* menu = AddBehaviour<Game::InGameMenu>("Pause");
    AddAudioSource(menu);
    // Added by the managed call instead of the fixture's helper, so the test calls Start itself,
    // after assigning the panel.
    auto* pause = static_cast<Game::PauseMenu*>(static_cast<void*>(menu->get_gameObject()->AddComponent(
        tollan::GetTypeObject(tollan::GetClassType(Game::PauseMenu::ManagedClass()))).Get()));
    pause->pausePanel = MakePoint("PausePanel", 0.0f, 0.0f);
    pause->Start();
    menu->panelA = MakePoint("PanelA", 0.0f, 0.0f);
    menu->panelB = MakePoint("PanelB", 0.0f, 0.0f);
    menu->panelA->SetActive(false);
    menu->panelB->SetActive(false);
    RunFrame();
    // ASSERT, since later lines read through pauseController. The test never assigns it: the menu
    // has to find it.
    ASSERT_NE(menu->pauseController, nullptr);
    PressKey(kEscape);
    EXPECT_TRUE(menu->menuOpen);
    EXPECT_TRUE(menu->panelB->get_activeSelf());
    EXPECT_TRUE(menu->pauseController->paused);
    PressKey(kEscape);
    EXPECT_FALSE(menu->menuOpen);
    EXPECT_FALSE(menu->panelA->get_activeSelf());
    EXPECT_FALSE(menu->pauseController->paused) << "two presses pause and resume once each";
    PressKey(kReturn);
    // A scene request is seen as a log line with this prefix, so the count covers requests for
    // whichever scene.
    EXPECT_EQ(LoggedCount("Scene '"), 0) << "the action does nothing while the menu is closed";
    PressKey(kEscape);
    PressKey(kReturn);
    EXPECT_TRUE(Logged(SceneRequest(Data::kMenuScene)));
    EXPECT_FALSE(menu->pauseController->paused) << "leaving for the menu resumes";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// The door's object name picks the table entry: Door1 loads entry 0 and Door21 entry 20. Gate is
// not in the table and falls back to the door's own sceneName, which is the same for each door
// here.
TEST_F(MenuLevel, ADoorInTheTableLoadsTheTablesSceneWhateverItsOwnSays)
{
    for (const auto& [name, scene] : std::vector<std::pair<std::string, std::string>>{
             {"Door1", Data::kLevelScenes[0]}, {"Door21", Data::kLevelScenes[20]}, {Data::kMenuDoorName, Data::kMenuScene},
             {Data::kTitleDoorName, Data::kTitleScene}, {"Gate", "OwnScene"}})
    {
        ClearLog();
        auto* door = AddBehaviour<Game::SceneDoor>(name.c_str());
        door->sceneName = tollan::NewString("OwnScene");
        RunFrame();
        door->LoadLevel();
        EXPECT_TRUE(Logged(SceneRequest(scene))) << name;
        EXPECT_EQ(LoggedCount("Scene '"), 1);
    }
}

TEST_F(MenuLevel, TheCursorWrapsOverTheUnlockedItemsOnceEachPause)
{
    struct Case
    {
        int levels, stored;
        std::vector<int> moves;
        // The final x, which is an item index. With 5 of 5 unlocked the cursor starts at 4, and
        // two moves left give 3, then 2; with 3 of 5 it starts at 2 and one move left gives 1.
        float endX;
    };
    // One unlocked level: no move either way; five: right from the fifth wraps to the first.
    for (const Case& c : std::vector<Case>{{3, 1, {1, -1}, 0.0f}, {5, 5, {1}, 0.0f}, {5, 5, {-1, -1}, 2.0f}, {5, 3, {-1}, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(c.stored) + " of " + std::to_string(c.levels) + " unlocked");
        m_Items.clear();
        Game::LevelSelectMenu* menu = MakeLevelSelect(c.levels, c.stored);
        EXPECT_EQ(CursorX(menu), float(c.stored - 1)) << "the cursor starts on the furthest level";
        for (int move : c.moves)
        {
            menu->MoveCursor(move);
            // Longer than the 0.2 s pause, or the next move would be dropped.
            RunSeconds(0.3);
        }
        EXPECT_EQ(CursorX(menu), c.endX);
    }

    m_Items.clear();
    Game::LevelSelectMenu* menu = MakeLevelSelect(5, 5);
    // Wraps from the fifth item to the first. Unlike the cursor's x, selected counts from 1: it is
    // 1 for the item at x = 0.
    menu->MoveCursor(1);
    RunSeconds(0.1);
    menu->MoveCursor(1);
    EXPECT_EQ(menu->selected, 1) << "the second move within 0.2 s is ignored";
    RunSeconds(0.15);
    // This is 0.25 s after the accepted move but only 0.15 s after the ignored one, so it also
    // shows that an ignored move does not restart the pause.
    menu->MoveCursor(1);
    EXPECT_EQ(menu->selected, 2);
}

// Each pair holds the stored count and how many of the 4 items must open: 0 and -5 are raised to
// 1, 99 is cut to 4, and 2 stays. The first level is thus open even when none is stored.
TEST_F(MenuLevel, LockedItemsRefuseAndAStoredCountOutsideTheItemsIsClamped)
{
    for (const auto& [stored, open] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 1}, {99, 4}, {2, 2}})
    {
        SCOPED_TRACE("stored " + std::to_string(stored));
        m_Items.clear();
        ClearLog();
        Game::LevelSelectMenu* menu = MakeLevelSelect(4, stored);
        EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
        EXPECT_EQ(menu->unlockedCount, open);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(m_Items[size_t(i)]->unlocked, i < open);
            const QE::Color colour = QE::GetComponentOf<QE::SpriteRenderer>(m_Items[size_t(i)])->get_color();
            EXPECT_EQ(colour.a, i < open ? 1.0f : 0.0f);
        }
        if (open < 4)
        {
            m_Items[3]->Choose();
            RunSeconds(0.5);
            // This finds a load that is still waiting; the log count below finds one that ran
            // during the half second.
            EXPECT_FALSE(m_Items[3]->IsInvoking(tollan::NewString(Data::kStepLoadLevel)));
            EXPECT_EQ(LoggedCount("Scene '"), 0) << "a locked item loads nothing";
        }
    }
}

TEST_F(MenuLevel, AnItemsNumberShowsOnlyWhileTheItemIsOpen)
{
    MakeLevelSelect(4, 2, true);
    EXPECT_TRUE(Exceptions().empty());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Items[size_t(i)]->numberLabel->get_enabled(), i < 2) << "item " << i + 1;
}

TEST_F(MenuLevel, AnExitWithoutANextSceneReloadsAndMismatchedArraysSendNothing)
{
    MakePlayer();
    auto* music = AddBehaviour<QE::UIText>(Data::kMusicName);
    AddAudioSource(music);
    MakeFader();
    auto* exit = AddBehaviour<Game::LevelExit>("Exit");
    auto* receiver = AddBehaviour<Game::HazardTrigger>("Receiver");
    // Three targets against two messages: the exit must then send none at all, not even the first
    // two that could be paired.
    QE::ArrayRef<QE::GameObject*> targets = QE::ArrayRef<QE::GameObject*>::New(3);
    QE::ArrayRef<tollan::String*> messages = QE::ArrayRef<tollan::String*>::New(2);
    for (int i = 0; i < 3; ++i)
        targets[i] = receiver->get_gameObject();
    messages[0] = messages[1] = tollan::NewString(Data::kStepRearmFirstTouch);
    exit->targets = targets;
    exit->messages = messages;
    RunFrame();
    exit->OnTriggerEnter2D(m_PlayerCollider);
    EXPECT_FALSE(receiver->firstTouchArmed) << "nothing sent";
    EXPECT_TRUE(Logged(std::string(Data::kExitMismatchPrefix) + "Exit"));
    // Enters again with no frame since the first entry. The second entry must not add a load, so
    // the count after 1.6 s is still 1.
    exit->OnTriggerEnter2D(m_PlayerCollider);
    RunSeconds(1.6);
    EXPECT_EQ(LoggedCount(SceneRequest("")), 1) << "the active scene again, once";
    EXPECT_TRUE(exit->fadingMusic);
}

TEST_F(MenuLevel, ATimedLoadHidesTwoOfItsGroupThenLoads)
{
    auto* group = AddBehaviour<Game::ObjectGroup>("Boot");
    // The test never assigns object1 and object2: the group finds them by these names, so both
    // become its children before the first frame. Only object3 is set directly.
    QE::GameObject* first = MakePoint(Data::kGroupObject1Name, 0.0f, 0.0f);
    QE::GameObject* second = MakePoint(Data::kGroupObject2Name, 0.0f, 0.0f);
    SetParent(first, group->get_gameObject().Get());
    SetParent(second, group->get_gameObject().Get());
    group->object3 = MakePoint("Third", 0.0f, 0.0f);
    auto* load = static_cast<Game::TimedSceneLoad*>(static_cast<void*>(group->get_gameObject()->AddComponent(
        tollan::GetTypeObject(tollan::GetClassType(Game::TimedSceneLoad::ManagedClass()))).Get()));
    load->sceneName = tollan::NewString(Data::kLevelScenes[0]);
    // The delay runs from this call, so the frame below counts towards it: that frame plus 1.9 s
    // must stay short of the load, and a further 0.2 s must pass it.
    load->Start();
    RunFrame();
    EXPECT_EQ(group->object1, first);
    EXPECT_EQ(group->object2, second);
    RunSeconds(1.9);
    EXPECT_TRUE(second->get_activeSelf());
    RunSeconds(0.2);
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_FALSE(second->get_activeSelf());
    EXPECT_FALSE(group->object3->get_activeSelf());
    EXPECT_TRUE(Logged(SceneRequest(Data::kLevelScenes[0])));
}

TEST_F(MenuLevel, AChosenItemAndAnEnteredDoorRaiseTheirAnimatorsTriggers)
{
    MakeLevelSelect(2, 1);
    Game::LevelItem* open = m_Items[0];
    Game::LevelItem* locked = m_Items[1];
    for (Game::LevelItem* item : {open, locked})
    {
        // The items had their first frame in MakeLevelSelect, so their animators are assigned by
        // hand. The door's is added before its first frame, for the door to find.
        item->animator = AddPropAnimator(item->get_gameObject().Get());
        AddAudioSource(item);
    }
    locked->Choose();
    open->Choose();
    // Read with no frame in between, before a transition could use the trigger up.
    EXPECT_TRUE(CharacterAnimator::Bool(open->animator.Get(), Data::kChooseTrigger));
    EXPECT_FALSE(CharacterAnimator::Bool(locked->animator.Get(), Data::kChooseTrigger)) << "a locked item is not chosen";

    auto* door = AddBehaviour<Game::SceneDoor>("Gate");
    AddAudioSource(door);
    QE::Animator* doorAnimator = AddPropAnimator(door->get_gameObject().Get());
    RunFrame();
    EXPECT_EQ(door->animator, doorAnimator) << "its own, at start";
    door->Enter();
    EXPECT_TRUE(CharacterAnimator::Bool(doorAnimator, Data::kDoorOpenTrigger));
    // Enter schedules the load under this step name instead of running it at once; with no frame
    // since, it is still waiting.
    EXPECT_TRUE(door->IsInvoking(tollan::NewString(Data::kStepLoadLevel)));
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}
