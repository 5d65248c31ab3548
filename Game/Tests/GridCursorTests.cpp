// The dial grid panel's cursor: stepping and wrapping with the marker's scale, the first second's pause, one
// item, the dial or check button it presses, the lock that blocks everything, the hidden but following
// marker on mobile, back closing the panel, and an index outside the items.
#include <gtest/gtest.h>

#include <string>

#include "Game/Progress/ProgressData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Tests/StagedLevelScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace grid_cursor_tests
{
// Key codes in the form SetKey takes. Space, right and left have the same numbers in the input
// tests.
constexpr int32_t kGridJumpKey = 32;
constexpr int32_t kGridInteractKey = 101;
constexpr int32_t kGridRightKey = 275;
constexpr int32_t kGridLeftKey = 276;

// Fixture for a cursor on an open panel. SetUp makes the player, MakeCursor builds the panel,
// grid, items and marker and opens the panel, and the tests then drive it with Tap and RunSeconds.
// A test may call MakeCursor more than once. The members then point at the newest build, while the
// older objects stay in the scene, so an older panel has to be closed before the next one is used.
class GridCursorScene : public StagedLevelScene
{
protected:
    void SetUp() override
    {
        StagedLevelScene::SetUp();
        MakePlayer();
        // MakePlayer must come first and must have made the child with this name, because the
        // result of Find is dereferenced on the next line.
        QE::Transform* sprite = m_Player->get_transform()->Find(tollan::NewString(Game::Data::kAnimatedChildName)).Get();
        AddTo<QE::AudioSource>(sprite->get_gameObject().Get());
        m_Controller->spriteObject = sprite->get_gameObject();
        // The flag is static and would outlast the test, so its value is saved before it is
        // overwritten and TearDown puts it back.
        m_WasMobile = Game::GameFlags::Statics()->isMobile;
        Game::GameFlags::Statics()->isMobile = false;
    }
    void TearDown() override
    {
        Game::GameFlags::Statics()->isMobile = m_WasMobile;
        StagedLevelScene::TearDown();
    }
    /// An open panel and a cursor over `count` items in a row: dials, the third a check button.
    Game::GridCursor* MakeCursor(int count)
    {
        // MakeCursor runs several times in one test. Without the clear, m_Dials[0] and m_Dials[1]
        // would still be the dials of the first panel, and the new grid would be wired to them.
        m_Dials.clear();
        m_View = AddRun<Game::PuzzleView>(MakePoint("Grid Zone", 0.0f, 0.0f));
        m_View->view = MakePoint("Grid Panel", 0.0f, 20.0f)->get_transform();
        m_View->playerController = m_Controller;
        // Nothing is to be hidden, which is given as an empty array and not as null.
        m_View->hiddenObjects = QE::ArrayRef<QE::GameObject*>::New(0);
        QE::GameObject* object = MakePoint("Grid Cursor", 0.0f, 0.0f);
        AddTo<QE::AudioSource>(object);
        auto* cursor = AddRun<Game::GridCursor>(object);
        cursor->owner = m_View;
        // The lock sits on an object of its own and is left as created. A test that wants the
        // cursor blocked sets locked itself.
        cursor->controlLock = AddTo<Game::ControlLock>(MakePoint("Cursor Lock", 0.0f, 0.0f));
        m_Mark = MakePoint("Cursor Mark", 0.0f, 0.0f);
        // RendererEnabled reads this renderer to tell a shown marker from a hidden one.
        AddTo<QE::SpriteRenderer>(m_Mark);
        cursor->cursorMark = m_Mark->get_transform();
        m_Grid = AddRun<Game::DialGridDisplay>(MakePoint("Grid", 0.0f, 0.0f));
        QE::ArrayRef<QE::Component*> pins = QE::ArrayRef<QE::Component*>::New(18);
        for (int i = 0; i < 18; ++i)
            pins[i] = AddRun<Game::GridPin>(MakePoint("Pin", float(i), 3.0f));
        m_Grid->pins = pins;
        // The count must be at least 1, since the grid's first dial is taken from m_Dials[0]
        // below.
        QE::ArrayRef<QE::Component*> items = QE::ArrayRef<QE::Component*>::New(count);
        for (int i = 0; i < count; ++i)
        {
            // Items stand 2 units apart from x 0, so the item with the 1-based index n is at 2 *
            // (n - 1): index 3 is at x 4. The marker checks rely on this spacing.
            QE::GameObject* item = MakePoint("Grid Item", 2.0f * float(i), 1.0f);
            AddTo<QE::AudioSource>(item);
            // Reached with three or more items. With fewer, m_Check keeps what an earlier call
            // left in it, so a test may read it only after building three.
            if (i == 2)
            {
                m_Check = AddRun<Game::GridCheckButton>(item);
                m_Check->grid = m_Grid;
                m_Check->panel = MakePoint("Grid Panel Face", 0.0f, 0.0f);
                m_Check->clips = QE::ArrayRef<QE::AudioClip*>::New(0);
                m_Check->messages = QE::ArrayRef<tollan::String*>::New(0);
                m_Check->targets = QE::ArrayRef<QE::GameObject*>::New(0);
                items[i] = m_Check;
            }
            else
            {
                m_Dials.push_back(AddRun<Game::GridDial>(item));
                m_Dials.back()->grid = m_Grid;
                items[i] = m_Dials.back();
            }
        }
        // Two dials are the grid's; with one item the second is a bare stand-in.
        m_Grid->dialA = m_Dials[0];
        // Both dials of the grid are set even when the row holds a single item. The spare is not
        // in the cursor's items and cannot be selected.
        m_Grid->dialB = m_Dials.size() > 1 ? m_Dials[1] : AddRun<Game::GridDial>(MakePoint("Spare Dial", 0.0f, 5.0f));
        cursor->items = items;
        // One frame runs with everything wired and the panel still closed. Open comes after it, so
        // the first frame the caller runs already has an open panel.
        RunFrame();
        m_View->Open();
        return cursor;
    }
    // Takes two frames, one with the key down and one with it up. The second frame lets the
    // release be seen, so that a following Tap of the same key counts as a new press.
    void Tap(int32_t key)
    {
        SetKey(key, true);
        RunFrame();
        SetKey(key, false);
        RunFrame();
    }
    float MarkScale() const { return m_Mark->get_transform()->get_localScale().x; }
    float MarkX() const { return m_Mark->get_transform()->get_position().x; }

    bool m_WasMobile = false;
    Game::PuzzleView* m_View = nullptr;
    QE::GameObject* m_Mark = nullptr;
    // Holds the dials in item order without the check button: three items give two entries, and
    // m_Dials[1] is the item with index 2.
    std::vector<Game::GridDial*> m_Dials;
    Game::GridCheckButton* m_Check = nullptr;
    Game::DialGridDisplay* m_Grid = nullptr;
};
} // namespace grid_cursor_tests

using namespace grid_cursor_tests;

// Each row gets a cursor of its own, tries its first key during the opening pause, waits the pause
// out and then plays all its keys. Indexes are 1-based. In the third row left wraps from 1 to 3
// and right wraps from 3 back to 1.
TEST_F(GridCursorScene, TheCursorStepsWrapsAndScalesItsMarker)
{
    struct Case
    {
        const char* what;
        int items;
        std::vector<int32_t> keys;
        int32_t expected;
        // The marker's scale depends on what is selected: 0.5 on a dial and 0.4 on the check
        // button.
        float scale;
    } cases[] = {
        {"right from the first of three", 3, {kGridRightKey}, 2, 0.5f},
        {"left from the first wraps to the last, the check button", 3, {kGridLeftKey}, 3, 0.4f},
        {"right past the last wraps to the first", 3, {kGridLeftKey, kGridRightKey}, 1, 0.5f},
        {"one item: right keeps 1", 1, {kGridRightKey}, 1, 0.5f},
        {"one item: left keeps 1", 1, {kGridLeftKey}, 1, 0.5f},
    };
    for (const Case& c : cases)
    {
        Game::GridCursor* cursor = MakeCursor(c.items);
        // The row's first key is used for the ignored press, so no row may have an empty key list.
        Tap(c.keys.front());
        EXPECT_EQ(cursor->index, 1) << "the first second ignores the axis: " << c.what;
        RunSeconds(1.0);
        for (int32_t key : c.keys)
        {
            Tap(key);
            // Waits out the step cooldown. Without it the right press of the third row could fall
            // into the cooldown of the left press and be lost.
            RunSeconds(0.2);
        }
        EXPECT_EQ(cursor->index, c.expected) << c.what;
        // Exact comparison works here because the positions 0, 2 and 4 have exact float values.
        EXPECT_EQ(MarkX(), 2.0f * float(c.expected - 1)) << "the marker follows: " << c.what;
        EXPECT_EQ(MarkScale(), c.scale) << c.what;
        EXPECT_TRUE(RendererEnabled(m_Mark));
        // The old cursor stays in the scene. Closing its panel stops it from reading the keys
        // meant for the next row's cursor.
        m_View->Close();
    }
    // A held direction steps once per 0.2 s cooldown, not once a frame.
    Game::GridCursor* cursor = MakeCursor(3);
    RunSeconds(1.0);
    SetKey(kGridRightKey, true);
    // The first step comes at once and takes the index from 1 to 2. At 0.1 s the cooldown is still
    // running, so a second step here would mean one per frame.
    RunSeconds(0.1);
    EXPECT_EQ(cursor->index, 2);
    // About 0.26 s of holding in all: past the first cooldown at 0.2 s but short of the second at
    // 0.4 s, so exactly one more step is due.
    RunSeconds(0.16);
    EXPECT_EQ(cursor->index, 3);
    SetKey(kGridRightKey, false);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

// Follows one cursor through a dial, the check button and the closing of the panel. A dial starts
// in state 1 and a press moves it to 2, so the states show which item was pressed.
TEST_F(GridCursorScene, InteractPressesTheSelectedDialOrCheckButtonAndJumpClosesThePanel)
{
    Game::GridCursor* cursor = MakeCursor(3);
    Tap(kGridInteractKey);
    EXPECT_EQ(m_Dials[0]->state, 2) << "interact works even in the first second";
    RunSeconds(1.0);
    // From the first item a single left step wraps to the third, the check button.
    Tap(kGridLeftKey);
    ASSERT_EQ(cursor->index, 3);
    // The grid is marked solved by hand, so the press can finish the button without the dials
    // being set to a solution.
    m_Grid->solved = true;
    Tap(kGridInteractKey);
    EXPECT_TRUE(m_Check->done) << "the check button is pressed";
    EXPECT_EQ(m_Dials[0]->state, 2);
    EXPECT_EQ(m_Dials[1]->state, 1) << "and no dial";
    m_Grid->solved = false;
    Tap(kGridJumpKey);
    EXPECT_FALSE(m_View->open);
    EXPECT_TRUE(m_Controller->get_enabled());
    EXPECT_TRUE(Logged(Game::Data::kGridCursorBackLog));
    // Puts the selection back on the first dial, so that a press still being read would change its
    // state from 2.
    cursor->index = 1;
    // The wait rules out a cooldown as the reason why the next press does nothing.
    RunSeconds(0.4);
    Tap(kGridInteractKey);
    EXPECT_EQ(m_Dials[0]->state, 2) << "a closed panel's cursor reads nothing";

    // An item with neither component is not activated.
    QE::ArrayRef<QE::Component*> bare = QE::ArrayRef<QE::Component*>::New(1);
    // A transform is a component but neither a dial nor a check button. The index is still 1, so
    // it selects this single item.
    bare[0] = MakePoint("Bare", 0.0f, 0.0f)->get_transform();
    cursor->items = bare;
    // Called directly because the panel is closed and the cursor no longer reads keys.
    cursor->Activate();
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(GridCursorScene, ALockedCursorIgnoresEverythingAndAMobileMarkerIsHiddenButFollows)
{
    Game::GridCursor* cursor = MakeCursor(3);
    // The opening pause must be over, or it and not the lock could be what keeps the right key
    // from moving the cursor.
    RunSeconds(1.0);
    cursor->controlLock->locked = true;
    // Unlocked, these three keys would move the index to 2, press the selected item and close the
    // panel. The three checks below cover them in that order.
    for (int32_t key : {kGridRightKey, kGridInteractKey, kGridJumpKey})
        Tap(key);
    EXPECT_EQ(cursor->index, 1);
    EXPECT_EQ(m_Dials[0]->state, 1);
    EXPECT_TRUE(m_View->open);
    m_View->Close();

    // The flag is on only while the cursor is built and run for its first frame. The marker stays
    // hidden after the flag is off again.
    Game::GameFlags::Statics()->isMobile = true;
    Game::GridCursor* mobile = MakeCursor(3);
    Game::GameFlags::Statics()->isMobile = false;
    EXPECT_FALSE(RendererEnabled(m_Mark)) << "hidden on mobile";
    RunSeconds(1.0);
    Tap(kGridRightKey);
    EXPECT_EQ(mobile->index, 2);
    EXPECT_EQ(MarkX(), 2.0f);
    EXPECT_TRUE(Exceptions().empty()) << Exceptions().front();
}

TEST_F(GridCursorScene, AnIndexOutsideTheItemsRaisesWhenTheMarkerIsPlaced)
{
    // For three items, 0 and 4 lie just outside the range 1 to 3, and the other two are the limits
    // of int32_t. The lower limit is written as a difference because 2147483648 does not fit an
    // int.
    for (int32_t index : {0, 4, -2147483647 - 1, 2147483647})
    {
        Game::GridCursor* cursor = MakeCursor(3);
        // Drops what building the panel logged, so the single exception counted below comes from
        // the one frame that follows.
        ClearLog();
        cursor->index = index;
        RunFrame();
        ASSERT_EQ(Exceptions().size(), 1u) << index;
        EXPECT_NE(Exceptions().front().find("IndexOutOfRangeException"), std::string::npos) << Exceptions().front();
        // Called directly, Activate raises to its caller, whereas an exception inside a frame ends
        // up in the log that Exceptions reads.
        EXPECT_EQ(RaisedBy([&] { cursor->Activate(); }), "System.IndexOutOfRangeException") << index;
        // A cursor left open with its bad index could raise again during the next pass and spoil
        // the count of one.
        m_View->Close();
    }
}
