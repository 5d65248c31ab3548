// The numbered tiles: the one order raising the blocks and widening the reachable tiles, the reset 0.3 s after
// a wrong number, the solve and its finish and removal, a name that is no tile; the selector's steps, wrap and
// back action; and the close-up zone in front of a lock or of these tiles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace sequence_tests
{
constexpr int32_t kTileKeyRight = 275;
constexpr int32_t kTileKeyLeft = 276;
constexpr int32_t kTileKeyE = 101;
constexpr int32_t kTileKeyP = 112;
// Tiles are numbered from 1 while the arrays start at 0, so tile n is entry n - 1 in the tiles,
// their lit flags and the selector's slots.
constexpr int kTileCount = 25;

// Wires a player, a close-up zone, a tile selector and the sequence puzzle into one another. The
// objects refer to each other, so SetUp creates and links them first and starts the puzzle last.
class SequenceScene : public PuzzleScene
{
protected:
    void TearDown() override
    {
        // The flag is static and outlives the scene, so it is set back for the tests that follow.
        Game::GameFlags::Statics()->isMobile = true;
        PuzzleScene::TearDown();
    }
    void SetUp() override
    {
        PuzzleScene::SetUp();
        Game::GameFlags::Statics()->isMobile = false;
        m_Shake = AddComponentTo<Game::CameraShake>(AddMainCamera());
        QE::GameObject* player = NewNamedObject("Player");
        // The player stays inactive until its lock, sprite and audio source are in place, so the
        // controller first becomes active with its fields set.
        player->SetActive(false);
        m_Player = AddComponentTo<Game::KitCharacterController>(player);
        QE::GameObject* lock = NewNamedObject("Player Lock");
        AddComponentTo<Game::ControlLock>(lock);
        m_Player->controlLockObject = lock;
        QE::GameObject* sprite = NewObjectWith("Sprite", "Animator");
        sprite->get_transform()->SetParent(player->get_transform(), false);
        m_PlayerAudio = AddComponentTo<QE::AudioSource>(sprite);
        // Control and sound start switched off, so a test that finds them on knows that the puzzle
        // or the close-up zone enabled them.
        m_Player->set_enabled(false);
        m_PlayerAudio->set_enabled(false);
        player->SetActive(true);

        m_CloseUp = AddBehaviour<Game::PuzzleCloseUp>("Close-up");
        m_View = NewNamedObject("View")->get_transform().Get();
        // The view, the close-up spot and the exit spot get positions that tell entering from
        // leaving: (3, 1) is the close-up, y = 20 is away from it.
        m_View->set_localPosition(QE::Vector3{0.0f, 20.0f, 0.0f});
        m_CloseUpSpot = NewNamedObject("Close-up Spot")->get_transform().Get();
        m_CloseUpSpot->set_localPosition(QE::Vector3{3.0f, 1.0f, 0.0f});
        m_ExitSpot = NewNamedObject("Exit Spot")->get_transform().Get();
        m_ExitSpot->set_localPosition(QE::Vector3{0.0f, 20.0f, 0.0f});
        m_CloseUp->viewObject = m_View;
        m_CloseUp->closeUpSpot = m_CloseUpSpot;
        m_CloseUp->exitSpot = m_ExitSpot;
        m_Prompt = NewNamedObject("Prompt");
        m_CloseUp->promptObject = m_Prompt;

        m_Selector = AddBehaviour<Game::TileSelector>("Selector");
        AddComponentTo<QE::AudioSource>(m_Selector->get_gameObject().Get());
        m_Selector->controlLock = AddComponentTo<Game::ControlLock>(NewNamedObject("Lock"));
        m_Selector->cursor = NewObjectWith("Cursor", "SpriteRenderer")->get_transform();
        m_Selector->closeUp = m_CloseUp;
        m_Selector->cooldown = -1.0f;

        // Not one of the scene's frame-run behaviours: it destroys itself, so its frame steps run below while
        // it lives.
        QE::GameObject* numbers = NewNamedObject("Numbers");
        AddComponentTo<QE::AudioSource>(numbers);
        m_Puzzle = AddComponentTo<Game::SequencePuzzle>(numbers);
        m_CloseUp->otherPuzzle = m_Puzzle;
        QE::ArrayRef<QE::GameObject*> tiles = QE::ArrayRef<QE::GameObject*>::New(kTileCount);
        QE::ArrayRef<QE::Transform*> slots = QE::ArrayRef<QE::Transform*>::New(kTileCount);
        for (int i = 0; i < kTileCount; ++i)
        {
            QE::GameObject* tile = NewObjectWith(std::to_string(i + 1).c_str(), "SpriteRenderer");
            // Tile n stands at x = n - 1, which lets a test read the cursor's tile from its
            // position.
            tile->get_transform()->set_position(QE::Vector3{float(i), 0.0f, 0.0f});
            // Red is full on an unlit tile, which Lit relies on. The three channels differ, so the
            // green of 0.9 also shows that the puzzle took its normal colour from a tile.
            QE::GetComponentOf<QE::SpriteRenderer>(tile->get_transform())->set_color(QE::Color{1.0f, 0.9f, 0.8f, 1.0f});
            AddComponentTo<Game::NumberTile>(tile)->puzzle = m_Puzzle->get_gameObject();
            tiles[i] = tile;
            slots[i] = tile->get_transform();
            m_Tiles[i] = tile;
        }
        m_Puzzle->tiles = tiles;
        m_Puzzle->tileLit = QE::ArrayRef<bool>::New(kTileCount);
        m_Selector->tileSlots = slots;
        // There are seven entries but six raised flags. Flag k belongs to block k + 1, and entry 0
        // has no flag and stays where it is.
        QE::ArrayRef<QE::GameObject*> blocks = QE::ArrayRef<QE::GameObject*>::New(7);
        for (int k = 0; k < 7; ++k)
        {
            m_Blocks[k] = NewNamedObject(("Block " + std::to_string(k)).c_str());
            // Blocks start 1.2 units to the left of their raised spot, a way of 1.2 s at 1 unit a
            // second.
            m_Blocks[k]->get_transform()->set_localPosition(QE::Vector3{-1.2f, 0.0f, 0.0f});
            blocks[k] = m_Blocks[k];
        }
        m_Puzzle->blocks = blocks;
        m_Puzzle->raised = QE::ArrayRef<bool>::New(6);
        m_Puzzle->selector = m_Selector;
        m_Puzzle->messageTarget = NewNamedObject("Door Sign");
        m_Solved = NewNamedObject("Solved Mark");
        m_Solved->SetActive(false);
        m_Puzzle->solvedObject = m_Solved;
        m_Puzzle->finishDisables = m_Selector;
        m_Puzzle->shakeOnFinish = true;
        m_Puzzle->shakeDuration = 0.5f;
        m_Puzzle->shakeAmount = 0.2f;
        // Called by hand because the scene does not run this behaviour. It comes after the tiles,
        // player and camera shake exist, as Start looks up the audio source, the shake and tile
        // 1's colour.
        m_Puzzle->Start();
        RunFrame();
    }
    /// One frame with the puzzle's Update while it lives.
    void Frame()
    {
        // m_Puzzle keeps its address after the puzzle has destroyed itself, so the engine's own
        // test for a live object decides whether Update may be called, not a comparison with null.
        RunFrame([this] {
            if (QE::Object::op_Implicit(m_Puzzle))
                m_Puzzle->Update();
        });
    }
    /// The tile of number n, pressed as the selector presses it.
    void Press(int n) { QE::GetComponentOf<Game::NumberTile>(m_Tiles[n - 1]->get_transform())->Press(); }
    /// Which of the six blocks are raised, block 1 first, as "0"/"1".
    std::string Raised() const
    {
        std::string s;
        QE::ArrayRef<bool> up(m_Puzzle->raised);
        for (int k = 0; k < 6; ++k)
            s += up[k] ? '1' : '0';
        return s;
    }
    /// The lit tiles' numbers, each lit state checked against its tile's colour.
    std::string Lit() const
    {
        std::string s;
        QE::ArrayRef<bool> lit(m_Puzzle->tileLit);
        for (int i = 0; i < kTileCount; ++i)
        {
            const float r = QE::GetComponentOf<QE::SpriteRenderer>(m_Tiles[i]->get_transform())->get_color().r;
            // A flag that disagrees with its tile's colour adds a "?", so that comparing the
            // returned text also fails on a wrong colour. Red below 0.5 counts as lit.
            if (lit[i] != (r < 0.5f))
                s += "?";
            // A space follows each number, the last one too: tiles 4 and 7 read as "4 7 ".
            if (lit[i])
                s += std::to_string(i + 1) + " ";
        }
        return s;
    }
    // Holds the key for one frame and leaves it up for another, so that two taps in a row are two
    // separate presses.
    void Tap(int32_t key)
    {
        SetKey(key, true);
        Frame();
        SetKey(key, false);
        Frame();
    }

    Game::CameraShake* m_Shake = nullptr;
    Game::KitCharacterController* m_Player = nullptr;
    QE::AudioSource* m_PlayerAudio = nullptr;
    Game::PuzzleCloseUp* m_CloseUp = nullptr;
    QE::Transform* m_View = nullptr;
    QE::Transform* m_CloseUpSpot = nullptr;
    QE::Transform* m_ExitSpot = nullptr;
    QE::GameObject* m_Prompt = nullptr;
    Game::TileSelector* m_Selector = nullptr;
    Game::SequencePuzzle* m_Puzzle = nullptr;
    QE::GameObject* m_Tiles[kTileCount] = {};
    QE::GameObject* m_Blocks[7] = {};
    QE::GameObject* m_Solved = nullptr;
};
} // namespace sequence_tests

using namespace sequence_tests;

TEST_F(SequenceScene, TheOrderRaisesTheBlocksInTurnAndTheLastNumberSolvesFinishesAndRemovesThePuzzle)
{
    EXPECT_EQ(m_Puzzle->playerAudio, m_PlayerAudio) << "the player's sprite child's";
    EXPECT_EQ(m_Puzzle->cameraShake, m_Shake);
    EXPECT_FLOAT_EQ(m_Puzzle->normalColour.g, 0.9f) << "tile 1's colour at start";
    // Flags go up from the last entry to the first, and each step makes four more tiles reachable,
    // from 1 at the start to 25. The next number is always within reach: 4 of 5, 6 of 9, 11 of 13,
    // 14 of 17, 21 of 21, and at last 24 of 25.
    const struct
    {
        int number;
        const char* raised;
        int reachable;
    } order[] = {{1, "000001", 5},   {4, "000011", 9},   {6, "000111", 13},
                 {11, "001111", 17}, {14, "011111", 21}, {21, "111111", 25}};
    std::string lit;
    for (const auto& step : order)
    {
        SCOPED_TRACE(step.number);
        Press(step.number);
        lit += std::to_string(step.number) + " ";
        EXPECT_EQ(Raised(), step.raised);
        EXPECT_EQ(m_Selector->reachableCount, step.reachable);
        EXPECT_EQ(Lit(), lit);
    }
    // A frame is 0.02 s, so 20 frames are 0.4 s, longer than the 0.3 s after which a wrong number
    // would reset the blocks.
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_EQ(Raised(), "111111") << "no reset was scheduled";
    EXPECT_FLOAT_EQ(m_Blocks[0]->get_transform()->get_localPosition().x, -1.2f) << "entry 0 is not moved";
    EXPECT_FLOAT_EQ(m_Blocks[0]->get_transform()->get_localPosition().y, 0.0f);
    // Together with the 20 frames above this is 1.6 s, enough for the 1.2 units to the raised
    // spot.
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_FLOAT_EQ(m_Blocks[6]->get_transform()->get_localPosition().x, 0.0f) << "at 1 unit a second";
    EXPECT_FLOAT_EQ(m_Blocks[6]->get_transform()->get_localPosition().y, 0.0f);
    // Six raised blocks alone do not solve the puzzle; that takes the 24.
    EXPECT_FALSE(m_Puzzle->solved);

    ClearLog();
    Press(24);
    EXPECT_TRUE(m_Puzzle->solved);
    EXPECT_TRUE(m_Solved->get_activeSelf());
    EXPECT_FALSE(m_Player->get_enabled());
    // 19 frames are 0.38 s, just short of the finish. The two frames after the check bring it to
    // 0.42 s.
    for (int frame = 0; frame < 19; ++frame)
        Frame();
    EXPECT_FALSE(m_Player->get_enabled()) << "finishes 0.4 s after";
    Frame();
    Frame();
    EXPECT_TRUE(m_Player->get_enabled());
    EXPECT_TRUE(m_PlayerAudio->get_enabled());
    EXPECT_FALSE(m_Selector->get_enabled());
    EXPECT_FLOAT_EQ(m_Shake->duration, 0.5f);
    EXPECT_TRUE(QE::Object::op_Implicit(m_Puzzle));
    // 27 frames since the last press are 0.54 s. The removal is timed from that press and not from
    // the finish, which was only 0.12 s ago.
    for (int frame = 0; frame < 6; ++frame)
        Frame();
    EXPECT_FALSE(QE::Object::op_Implicit(m_Puzzle)) << "removed 0.5 s after";
    for (const std::string& e : Exceptions())
        ADD_FAILURE() << e;
}

TEST_F(SequenceScene, PressesOutOfTheOrderAndNamesThatAreNoTile)
{
    Press(1);
    Press(1);
    EXPECT_EQ(Lit(), "") << "a second press unlights";
    // Turning the tile off takes nothing back: its block stays raised and the reachable count
    // stays at 5.
    EXPECT_EQ(Raised(), "000001");
    EXPECT_EQ(m_Selector->reachableCount, 5);

    // Goes straight to the puzzle without a tile being pressed. Tile 4 lights all the same, as the
    // next check of the lit tiles shows.
    m_Puzzle->ReceiveNumber(tollan::NewString("4"));
    EXPECT_EQ(Raised(), "000011") << "a 4 from elsewhere";
    EXPECT_EQ(m_Selector->reachableCount, 9);

    // 7 is none of the numbers that raise a block, so it schedules the reset. After 14 frames,
    // 0.28 s, the blocks still stand; after 16, 0.32 s, they are down.
    Press(7);
    EXPECT_EQ(Lit(), "4 7 ") << "a wrong tile lights at once";
    for (int frame = 0; frame < 14; ++frame)
        Frame();
    EXPECT_EQ(Raised(), "000011");
    Frame();
    Frame();
    EXPECT_EQ(Raised(), "000000") << "reset 0.3 s later";
    EXPECT_EQ(Lit(), "");
    EXPECT_EQ(m_Selector->reachableCount, 1);

    Press(1);
    // 0 and 26 lie just outside the tiles 1 to 25. Text that is no number ends in the same error
    // as a number out of range.
    for (const char* name : {"x", "0", "26", "-3", ""})
    {
        SCOPED_TRACE(name);
        ClearLog();
        EXPECT_EQ(RaisedBy([&] { m_Puzzle->ReceiveNumber(tollan::NewString(name)); }),
                  "System.IndexOutOfRangeException");
    }
    EXPECT_EQ(RaisedBy([&] { m_Puzzle->ReceiveNumber(tollan::NewString(" 6 ")); }), "") << "spaces around a number";
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    // The flags of 1 and 6 are up with that of 4 down between them: the 6 raises its own block
    // although the 4 was not given, and causes no reset.
    EXPECT_EQ(Raised(), "000101") << "a name that is no tile schedules no reset";
    EXPECT_EQ(Lit(), "1 6 ");
}

// A scene file may hold any byte in the bool arrays: every byte but 0 reads as a raised block or a lit tile,
// and the puzzle reads them without undefined behaviour.
TEST_F(SequenceScene, AnyNonZeroByteInTheStoredStatesReadsAsRaisedOrLit)
{
    QE::ArrayRef<bool> up(m_Puzzle->raised);
    QE::ArrayRef<bool> lit(m_Puzzle->tileLit);
    const uint8_t hostile[] = {2, 255, 2, 128, 2, 2};
    // Copies into the array's storage, since an assignment through bool could store nothing but 0
    // or 1. The six bytes cover the six flags.
    std::memcpy(tollan::GetArrayData(up.Get()), hostile, sizeof(hostile));
    std::memset(tollan::GetArrayData(lit.Get()), 2, 2);
    // 60 frames are 1.2 s, exactly the time the blocks need for their 1.2 units. The sum of that
    // many small steps can be off by a rounding error, hence the tolerance below.
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(Raised(), "111111");
    EXPECT_NEAR(m_Blocks[1]->get_transform()->get_localPosition().x, 0.0f, 1e-4f) << "moved to its raised spot";
    Press(2);
    EXPECT_FALSE(lit[1]) << "tile 2 was lit: the press turns it off";
    // Read as a raw byte because as a bool 2 and 1 would look the same. It shows that the puzzle
    // does not rewrite the flags of tiles nobody pressed.
    EXPECT_EQ(static_cast<const uint8_t*>(tollan::GetArrayData(lit.Get()))[0], 2) << "an unpressed tile's byte stays as it is";
}

TEST_F(SequenceScene, TheSelectorStepsOncePerCooldownWrapsAndLeavesTheCloseUp)
{
    Tap(kTileKeyRight);
    EXPECT_EQ(m_Selector->selected, 1) << "no input outside the close-up";
    m_CloseUp->Enter();
    ASSERT_TRUE(m_CloseUp->inCloseUp);

    Tap(kTileKeyRight);
    EXPECT_EQ(m_Selector->selected, 1) << "one tile reachable";
    Tap(kTileKeyE);
    EXPECT_EQ(Lit(), "1 ") << "the interact action presses the selected tile";
    EXPECT_EQ(m_Selector->reachableCount, 5);

    // Ten frames without a key are 0.2 s, one whole cooldown, so the held key below starts with
    // none pending.
    for (int frame = 0; frame < 10; ++frame)
        Frame();
    int moves = 0;
    int last = m_Selector->selected;
    SetKey(kTileKeyLeft, true);
    // 25 frames are 0.5 s, with steps at about 0, 0.2 and 0.4 s. A step is counted as a change
    // from the frame before, so the wrap from 1 to 5 counts as one.
    for (int frame = 0; frame < 25; ++frame)
    {
        Frame();
        moves += m_Selector->selected != last;
        last = m_Selector->selected;
    }
    SetKey(kTileKeyLeft, false);
    EXPECT_EQ(moves, 3) << "once every 0.2 s over half a second";
    EXPECT_EQ(m_Selector->selected, 3) << "1 wraps to 5, then 4 and 3";
    Frame();
    EXPECT_FLOAT_EQ(m_Selector->cursor->get_position().x, 2.0f) << "on tile 3";

    // The reset cuts the reachable tiles to 1 while tile 3 is selected; the selector corrects
    // itself in its next frame.
    m_Puzzle->ResetPuzzle();
    Frame();
    EXPECT_EQ(m_Selector->selected, 1) << "past the count after a reset";

    m_Selector->controlLock->locked = true;
    Tap(kTileKeyP);
    EXPECT_TRUE(m_CloseUp->inCloseUp) << "locked input is ignored";
    m_Selector->controlLock->locked = false;
    Tap(kTileKeyP);
    EXPECT_FALSE(m_CloseUp->inCloseUp);
    EXPECT_TRUE(m_Player->get_enabled());

    m_CloseUp->Enter();
    // The numbers on either side of the valid range, written directly because stepping wraps
    // before it can reach them.
    for (int outside : {0, kTileCount + 1})
    {
        m_Selector->selected = outside;
        EXPECT_EQ(RaisedBy([&] { m_Selector->PressSelected(); }), "System.IndexOutOfRangeException") << outside;
    }
}

TEST_F(SequenceScene, TheCloseUpOpensOnceUntilLeftAndNeverForASolvedPuzzle)
{
    QE::GameObject* crate = NewObjectWith("Crate", "BoxCollider2D");
    // The collider that opens the zone is on a second object named "Player"; the control and sound
    // being switched belong to m_Player.
    QE::GameObject* body = NewObjectWith("Player", "BoxCollider2D");
    m_CloseUp->OnTriggerEnter2D(QE::GetComponentOf<QE::Collider2D>(crate->get_transform()));
    EXPECT_FALSE(m_CloseUp->inCloseUp) << "only the player's collider";
    // Switched on first, so that finding them off afterwards is the work of entering.
    m_Player->set_enabled(true);
    m_PlayerAudio->set_enabled(true);
    m_CloseUp->OnTriggerEnter2D(QE::GetComponentOf<QE::Collider2D>(body->get_transform()));
    EXPECT_TRUE(m_CloseUp->inCloseUp);
    EXPECT_FLOAT_EQ(m_View->get_localPosition().x, 3.0f) << "at the close-up spot at once";
    EXPECT_FLOAT_EQ(m_View->get_localPosition().y, 1.0f);
    EXPECT_FALSE(m_Player->get_enabled());
    EXPECT_FALSE(m_PlayerAudio->get_enabled());
    EXPECT_FALSE(m_Prompt->get_activeSelf());
    // Moves the spot away so that a second Enter would show: had it placed the view again, x would
    // be 9 instead of 3.
    m_CloseUpSpot->set_localPosition(QE::Vector3{9.0f, 9.0f, 0.0f});
    m_CloseUp->Enter();
    EXPECT_FLOAT_EQ(m_View->get_localPosition().x, 3.0f) << "already in the close-up";
    m_CloseUp->OnTriggerExit2D(QE::GetComponentOf<QE::Collider2D>(body->get_transform()));
    EXPECT_FALSE(m_CloseUp->inCloseUp);
    EXPECT_FLOAT_EQ(m_View->get_localPosition().y, 20.0f);
    EXPECT_TRUE(m_Player->get_enabled());
    EXPECT_TRUE(m_Prompt->get_activeSelf());

    m_Puzzle->solved = true;
    m_CloseUp->Enter();
    EXPECT_FALSE(m_CloseUp->inCloseUp) << "a solved puzzle";
    m_Puzzle->solved = false;

    // The sequence puzzle is unsolved and still set here, so its flag would let the player in. The
    // solved lock takes precedence.
    auto* lock = AddBehaviour<Game::DrumCombinationLock>("Drum Lock");
    lock->solved = true;
    m_CloseUp->lockPuzzle = lock;
    m_CloseUp->Enter();
    EXPECT_FALSE(m_CloseUp->inCloseUp) << "the lock's flag counts when a lock is set";
    m_CloseUp->lockPuzzle = nullptr;
    m_CloseUp->otherPuzzle = nullptr;
    m_CloseUp->Enter();
    EXPECT_FALSE(m_CloseUp->inCloseUp) << "neither set";

    // With no view there is nothing to move, and leaving goes on to restore the player.
    m_CloseUp->otherPuzzle = m_Puzzle;
    m_CloseUp->viewObject = nullptr;
    m_CloseUp->Enter();
    m_CloseUp->Exit();
    EXPECT_TRUE(m_Player->get_enabled()) << "no view still restores the player";
    m_CloseUp->viewObject = m_View;
    // With the view back but no exit spot, Exit fails while moving the view, a step that comes
    // before control is returned.
    m_CloseUp->exitSpot = nullptr;
    m_CloseUp->Enter();
    EXPECT_EQ(RaisedBy([&] { m_CloseUp->Exit(); }), "System.NullReferenceException");
    EXPECT_FALSE(m_Player->get_enabled()) << "raised before the player is restored";
}
