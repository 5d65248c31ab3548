// The rotating tiles and their board: the quarter turns, the upright count, the panel's opening and closing
// and the single solve, on a level with the player.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Game/Interactables/InteractableData.h"
#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Tests/StagedLevelScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace tile_tests
{
class TileScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        MakePlayer();
        QE::Transform* sprite = m_Player->get_transform()->Find(tollan::NewString(Game::Data::kAnimatedChildName)).Get();
        AddTo<QE::AudioSource>(sprite->get_gameObject().Get());
    }

    /// A board with `count` tiles, its panel child, its sound and a door behind it that the solve toggles.
    Game::TilePuzzleBoard* MakeBoard(int count)
    {
        QE::GameObject* doorRoot = MakePoint("Way On", 0.0f, 0.0f);
        SetParent(MakePoint(Game::Data::kDoorChild, 0.0f, 0.0f), doorRoot);
        m_Door = AddRun<Game::SlidingDoor>(doorRoot);
        m_Door->markerA = MakePoint("Door A", 0.0f, 0.0f);
        m_Door->markerB = MakePoint("Door B", 0.0f, -2.0f);
        m_Door->soundBusy = true;

        m_Board = AddBehaviour<Game::TilePuzzleBoard>("Tile Board");
        AddTo<QE::AudioSource>(m_Board->get_gameObject().Get());
        SetParent(MakePoint(Game::Data::kTilePanelChild, 0.0f, 20.0f), m_Board->get_gameObject().Get());
        m_Board->notifyTarget = doorRoot;
        m_Board->hiddenObjects = QE::ArrayRef<QE::GameObject*>::New(1);
        m_Hidden = MakePoint("Board Frame", 0.0f, 0.0f);
        QE::ArrayRef<QE::GameObject*>(m_Board->hiddenObjects)[0] = m_Hidden;
        QE::ArrayRef<QE::GameObject*> objects = QE::ArrayRef<QE::GameObject*>::New(count);
        for (int i = 0; i < count; ++i)
        {
            QE::GameObject* object = MakePoint("Tile", float(i % 5), float(i / 5));
            AddTo<QE::AudioSource>(object);
            AddTo<QE::SpriteRenderer>(object);
            AddPropAnimator(object);
            auto* tile = AddRun<Game::RotatingTile>(object);
            tile->board = m_Board;
            objects[i] = object;
            m_Tiles.push_back(tile);
        }
        m_Board->tiles = objects;
        return m_Board;
    }

    /// Turns a tile (waiting out its turn) until it stands at `state`.
    void TurnTo(Game::RotatingTile* tile, int32_t state)
    {
        while (tile->state != state)
        {
            tile->Press();
            RunSeconds(0.32);
        }
    }

    QE::Vector3 DoorTarget() const { return m_Door->target; }

    /// The turn triggers set on the tile's animator (orientations 1 to 4 as bits 0 to 3), cleared for the next look.
    static int TurnsTaken(Game::RotatingTile* tile)
    {
        const char* const triggers[4] = {Game::Data::kTileTurn1Trigger, Game::Data::kTileTurn2Trigger,
                                         Game::Data::kTileTurn3Trigger, Game::Data::kTileTurn4Trigger};
        int taken = 0;
        for (int i = 0; i < 4; ++i)
        {
            taken |= CharacterAnimator::Bool(tile->animator.Get(), triggers[i]) ? 1 << i : 0;
            CharacterAnimator::Reset(tile->animator.Get(), triggers[i]);
        }
        return taken;
    }

    Game::TilePuzzleBoard* m_Board = nullptr;
    Game::SlidingDoor* m_Door = nullptr;
    QE::GameObject* m_Hidden = nullptr;
    std::vector<Game::RotatingTile*> m_Tiles;
};
} // namespace tile_tests

using namespace tile_tests;

TEST_F(TileScene, TilesStartTurnedAndFourPressesBringThemBack)
{
    MakeBoard(25);
    RunFrame();
    std::set<int32_t> starts;
    for (Game::RotatingTile* tile : m_Tiles)
    {
        EXPECT_GE(tile->state, 2) << "one to three quarters turned at start";
        EXPECT_LE(tile->state, 4);
        starts.insert(tile->state);
    }
    EXPECT_GT(starts.size(), 1u) << "the start turns are drawn per tile";
    for (Game::RotatingTile* tile : m_Tiles)
        EXPECT_EQ(TurnsTaken(tile), (1 << (tile->state - 1)) - 1) << "each start turn from the orientation before it";

    Game::RotatingTile* tile = m_Tiles.front();
    auto renderer = QE::GetComponentOf<QE::Renderer>(tile);
    const int32_t start = tile->state;
    tile->Press();
    EXPECT_TRUE(tile->busy);
    EXPECT_EQ(renderer->get_sortingOrder(), 2) << "drawn below its neighbours while it turns";
    const int32_t after = tile->state;
    EXPECT_EQ(after, start == 4 ? 1 : start + 1);
    EXPECT_EQ(TurnsTaken(tile), 1 << (start - 1)) << "the turn from the orientation it showed";
    tile->Press();
    EXPECT_EQ(tile->state, after) << "a press while it turns is refused";
    RunSeconds(0.32);
    EXPECT_FALSE(tile->busy);
    EXPECT_EQ(renderer->get_sortingOrder(), 3);
    for (int i = 0; i < 3; ++i)
    {
        tile->Press();
        RunSeconds(0.32);
    }
    EXPECT_EQ(tile->state, start) << "four quarter turns";
    TurnsTaken(tile);
    tile->state = 7;
    tile->Press();
    EXPECT_EQ(TurnsTaken(tile), 1) << "an orientation outside 1 to 4 turns as the first";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TileScene, TheBoardIsSolvedOnlyWithExactlyTwentyFiveUpright)
{
    MakeBoard(26);
    RunFrame();
    for (size_t i = 0; i < 25; ++i)
        TurnTo(m_Tiles[i], 1);
    RunSeconds(1.1);
    EXPECT_TRUE(m_Board->solved) << "25 of 26 upright";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();

    ClearLog();
    for (Game::RotatingTile* tile : m_Tiles)
        tile->state = 1;
    m_Board->solved = false;
    m_Board->CheckSolved();
    RunSeconds(1.1);
    EXPECT_FALSE(m_Board->solved) << "26 upright is not the count the board waits for";
}

TEST_F(TileScene, OpenAndCloseMoveThePanelAndTakeTheControlAwayAndBack)
{
    MakeBoard(25);
    RunFrame();
    QE::Transform* panel = m_Board->view->get_transform().Get();
    m_Board->Open();
    EXPECT_TRUE(m_Board->open);
    EXPECT_EQ(panel->get_localPosition().y, 0.0f);
    EXPECT_FALSE(m_Controller->get_enabled());
    EXPECT_FALSE(m_Board->playerAudio->get_enabled());
    EXPECT_FALSE(m_Hidden->get_activeSelf()) << "hidden while the panel is open";
    m_Board->Close();
    EXPECT_FALSE(m_Board->open);
    EXPECT_EQ(panel->get_localPosition().y, 20.0f);
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_TRUE(m_Board->playerAudio->get_enabled());
    EXPECT_TRUE(m_Hidden->get_activeSelf());
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TileScene, PressesBeforeTheSolveStepSolveOnceAndTheWayOnStaysOpen)
{
    MakeBoard(25);
    RunFrame();
    m_Board->Open();
    for (size_t i = 0; i + 1 < m_Tiles.size(); ++i)
        TurnTo(m_Tiles[i], 1);
    Game::RotatingTile* last = m_Tiles.back();
    TurnTo(last, 1);
    // Within the second before the solve: turn another tile round in full, each press judged upright again.
    Game::RotatingTile* other = m_Tiles.front();
    for (int i = 0; i < 4; ++i)
    {
        other->busy = false;
        other->Press();
    }
    EXPECT_EQ(other->state, 1);
    RunSeconds(1.2);
    ASSERT_TRUE(m_Board->solved);
    EXPECT_FALSE(m_Board->view->get_activeSelf()) << "the panel closes for good";
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_EQ(LoggedCount(Game::Data::kTileBoardSolvedLog), 1);
    EXPECT_EQ(DoorTarget().y, -2.0f) << "the door is toggled once and stays open";
    m_Board->Open();
    EXPECT_FALSE(m_Board->open) << "a solved board does not reopen";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(TileScene, MissingPiecesRaiseInTheMessageThatNeedsThem)
{
    MakeBoard(25);
    RunFrame();
    QE::ArrayRef<QE::GameObject*>(m_Board->tiles)[3] = MakePoint("Not A Tile", 0.0f, 0.0f);
    EXPECT_EQ(RaisedBy([&] { m_Board->CheckSolved(); }), "System.NullReferenceException");
    auto* bare = AddBehaviour<Game::RotatingTile>("Bare Tile");
    EXPECT_EQ(RaisedBy([&] { bare->Press(); }), "System.NullReferenceException") << "no audio source";
    EXPECT_FALSE(bare->busy);
}

namespace tile_tests
{
constexpr int32_t kCursorJumpKey = 32;
constexpr int32_t kCursorInteractKey = 101;
constexpr int32_t kCursorRightKey = 275;
constexpr int32_t kCursorLeftKey = 276;

class CursorScene : public TileScene
{
protected:
    void SetUp() override
    {
        TileScene::SetUp();
        m_WasMobile = Game::GameFlags::Statics()->isMobile;
        Game::GameFlags::Statics()->isMobile = false;
    }
    void TearDown() override
    {
        Game::GameFlags::Statics()->isMobile = m_WasMobile;
        TileScene::TearDown();
    }
    bool m_WasMobile = false;
    /// A cursor over the first `count` tiles of a board of 25, its marker with a sprite, the board open.
    Game::TileCursor* MakeCursor(int count)
    {
        MakeBoard(25);
        QE::GameObject* object = MakePoint("Tile Cursor", 0.0f, 0.0f);
        AddTo<QE::AudioSource>(object);
        auto* cursor = AddRun<Game::TileCursor>(object);
        cursor->owner = m_Board;
        cursor->controlLock = AddTo<Game::ControlLock>(MakePoint("Cursor Lock", 0.0f, 0.0f));
        m_Mark = MakePoint("Cursor Mark", 0.0f, 0.0f);
        AddTo<QE::SpriteRenderer>(m_Mark);
        cursor->cursorMark = m_Mark->get_transform();
        QE::ArrayRef<Game::RotatingTile*> items = QE::ArrayRef<Game::RotatingTile*>::New(count);
        for (int i = 0; i < count; ++i)
            items[i] = m_Tiles[size_t(i)];
        cursor->items = items;
        RunFrame();
        m_Board->Open();
        return cursor;
    }
    void Tap(int32_t key)
    {
        SetKey(key, true);
        RunFrame();
        SetKey(key, false);
        RunFrame();
    }
    QE::GameObject* m_Mark = nullptr;
};
} // namespace tile_tests

TEST_F(CursorScene, TheCursorStepsWrapsActsAndClosesTheBoard)
{
    struct Case
    {
        const char* what;
        int items;
        int32_t key;
        int32_t expected;
    } cases[] = {
        {"right from the first of three", 3, kCursorRightKey, 2},
        {"left from the first wraps to the last", 3, kCursorLeftKey, 3},
        {"one item: right keeps 1", 1, kCursorRightKey, 1},
        {"one item: left keeps 1", 1, kCursorLeftKey, 1},
    };
    for (const Case& c : cases)
    {
        Game::TileCursor* cursor = MakeCursor(c.items);
        Tap(c.key);
        EXPECT_EQ(cursor->index, 1) << "the first second ignores the axis: " << c.what;
        RunSeconds(1.0);
        Tap(c.key);
        EXPECT_EQ(cursor->index, c.expected) << c.what;
        const QE::Vector3 mark = m_Mark->get_transform()->get_position();
        const QE::Vector3 tile = m_Tiles[size_t(c.expected - 1)]->get_transform()->get_position();
        EXPECT_EQ(mark.x, tile.x) << "the marker follows: " << c.what;
        EXPECT_EQ(mark.y, tile.y);
        EXPECT_TRUE(RendererEnabled(m_Mark));
        m_Board->Close();
        m_Tiles.clear();
    }
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(CursorScene, InteractTurnsTheSelectedTileAndJumpClosesTheBoard)
{
    MakeCursor(3);
    const int32_t before = m_Tiles[0]->state;
    Tap(kCursorInteractKey);
    EXPECT_EQ(m_Tiles[0]->state, before == 4 ? 1 : before + 1);
    Tap(kCursorJumpKey);
    EXPECT_FALSE(m_Board->open);
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_TRUE(Logged(Game::Data::kTileCursorBackLog));
    const int32_t after = m_Tiles[0]->state;
    RunSeconds(0.4);
    Tap(kCursorInteractKey);
    EXPECT_EQ(m_Tiles[0]->state, after) << "a closed board's cursor reads nothing";
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(CursorScene, ALockedCursorIgnoresEverythingAndAMobileMarkerIsHiddenButFollows)
{
    Game::TileCursor* cursor = MakeCursor(3);
    RunSeconds(1.0);
    cursor->controlLock->locked = true;
    const int32_t state = m_Tiles[0]->state;
    for (int32_t key : {kCursorRightKey, kCursorInteractKey, kCursorJumpKey})
        Tap(key);
    EXPECT_EQ(cursor->index, 1);
    EXPECT_EQ(m_Tiles[0]->state, state);
    EXPECT_TRUE(m_Board->open);
    m_Board->Close();

    m_Tiles.clear();
    Game::GameFlags::Statics()->isMobile = true;
    Game::TileCursor* mobile = MakeCursor(3);
    Game::GameFlags::Statics()->isMobile = false;
    EXPECT_FALSE(RendererEnabled(m_Mark)) << "hidden on mobile";
    RunSeconds(1.0);
    Tap(kCursorLeftKey);
    EXPECT_EQ(mobile->index, 3);
    EXPECT_EQ(m_Mark->get_transform()->get_position().x, m_Tiles[2]->get_transform()->get_position().x);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(CursorScene, AnIndexOutsideTheItemsRaisesWhenTheMarkerIsPlaced)
{
    for (int32_t index : {0, 4, -2147483647 - 1, 2147483647})
    {
        Game::TileCursor* cursor = MakeCursor(3);
        ClearLog();
        cursor->index = index;
        RunFrame();
        ASSERT_EQ(Exceptions().size(), 1u) << index;
        EXPECT_NE(Exceptions().front().find("IndexOutOfRangeException"), std::string::npos) << Exceptions().front();
        EXPECT_EQ(RaisedBy([&] { cursor->Activate(); }), "System.IndexOutOfRangeException") << index;
        m_Board->Close();
        m_Tiles.clear();
    }
}
