// The game's switches and the object cycler, run as scene behaviours.
#include <gtest/gtest.h>

#include "Game/Tests/GameTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace
{
// Covers the two sides of Game::GameFlags: its static switches, shared by the whole program, and
// its instances, which show one object of a list at a time. MakeCycler records the objects it
// makes in m_Cycled, and ActiveOne reads from their active states which one is showing.
class GameFlagsScene : public GameTestScene
{
protected:
    /// A cycler over `count` new objects "Cycled 0"... with `startIndex`.
    Game::GameFlags* MakeCycler(int32_t count, int32_t startIndex)
    {
        auto* cycler = AddBehaviour<Game::GameFlags>("Cycler");
        QE::ArrayRef<QE::GameObject*> objects = QE::ArrayRef<QE::GameObject*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            const std::string name = "Cycled " + std::to_string(i);
            objects[i] = AddGameObject(name.c_str());
            m_Cycled.push_back(objects[i].Get());
        }
        cycler->objects = objects;
        cycler->startIndex = startIndex;
        return cycler;
    }
    /// The index of the one active object, -1 for none, -2 for several.
    int32_t ActiveOne() const
    {
        int32_t found = -1;
        for (size_t i = 0; i < m_Cycled.size(); ++i)
            if (m_Cycled[i]->get_activeSelf())
                found = found == -1 ? int32_t(i) : -2;
        // The first active object sets the index and a second turns it into -2, which further ones
        // leave as it is.
        return found;
    }
    std::vector<QE::GameObject*> m_Cycled;
};
} // namespace

TEST_F(GameFlagsScene, TheSwitchesStartAtTheirInitialValuesAndTheMirrorCopiesOne)
{
    const Game::GameFlags::StaticFields* flags = Game::GameFlags::Statics();
    EXPECT_TRUE(flags->isMobile);
    EXPECT_FALSE(flags->actionClaimed);
    EXPECT_TRUE(flags->flag11);
    EXPECT_TRUE(flags->soundOn);
    EXPECT_EQ(flags->version, 1.6f);
    EXPECT_EQ(flags->baseSpeed, 1.0f);

    // Set against the mirror's own true, so that the copy can be seen.
    Game::GameFlags::Statics()->isMobile = false;
    auto* mirror = AddBehaviour<Game::MobileFlagMirror>("Mirror");
    mirror->mobile = true;
    RunFrame();
    EXPECT_FALSE(mirror->mobile);
    // Statics outlive the scene, so the switch goes back to its initial value for the tests that
    // follow.
    Game::GameFlags::Statics()->isMobile = true;
}

TEST_F(GameFlagsScene, ACyclerShowsOneObjectAtATimeAndWraps)
{
    Game::GameFlags* cycler = MakeCycler(3, 0);
    RunFrame();
    EXPECT_EQ(cycler->startIndex, 1) << "0 means the first";
    EXPECT_EQ(ActiveOne(), 0);
    const int32_t shown[] = {1, 2, 0, 1};
    for (int32_t expected : shown)
    {
        cycler->ShowNext();
        EXPECT_EQ(ActiveOne(), expected);
    }
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(GameFlagsScene, AStartIndexOutsideTheObjectsRaisesAfterHidingThem)
{
    struct Case
    {
        int32_t count;
        int32_t startIndex;
        const char* raised;
    };
    // Start indices count from 1: 4 looks for a fourth object of three, and 3 finds the last at
    // index 2. With no objects, 0 becomes 1 and still finds nothing.
    const Case cases[] = {{3, 4, "System.IndexOutOfRangeException"},
                          {3, -2, "System.IndexOutOfRangeException"},
                          {0, 0, "System.IndexOutOfRangeException"},
                          {3, 3, ""}};
    for (const Case& c : cases)
    {
        // MakeCycler appends, so without this ActiveOne would also count the previous case's
        // objects.
        m_Cycled.clear();
        Game::GameFlags* cycler = MakeCycler(c.count, c.startIndex);
        // Start is called directly, not through a frame, so that RaisedBy can catch what it
        // raises.
        EXPECT_EQ(RaisedBy([&] { cycler->Start(); }), c.raised) << c.count << " objects from " << c.startIndex;
        EXPECT_EQ(ActiveOne(), c.raised[0] == '\0' ? c.count - 1 : -1) << "hidden before the lookup fails";
    }
    // Its objects array was never assigned. That raises a null reference, where an empty array
    // raises an index error.
    auto* missing = AddBehaviour<Game::GameFlags>("No objects");
    EXPECT_EQ(RaisedBy([&] { missing->ShowNext(); }), "System.NullReferenceException");
}
