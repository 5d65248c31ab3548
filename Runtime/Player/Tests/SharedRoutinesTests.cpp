// Input event copies, vertex welding and the dependency links of animation assets.
#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Core/Containers/DependentList.h"
#include "Runtime/Player/Shared/WeldVertices.h"

namespace
{
// Covers three small routines that share no state. Input events are checked for who owns their
// command text across copies and assignments. Welding is checked on a few vertices, once with a
// duplicate to merge and once with inputs it must turn down. The dependency lists are checked for
// the stored positions that both ends of a link hold, which have to stay right while entries move
// or disappear, even during a broadcast.
TEST(InputEvent, AnEmptyEventIsIgnoredAndBelongsToItsDisplay)
{
    const InputEvent event(3);
    EXPECT_EQ(event.type, kInputEventIgnore);
    EXPECT_EQ(event.displayIndex, 3);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.mousePosition[0], 0.0f);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.commandName, nullptr);
}

// Each copy owns its own text: changing or destroying one leaves the other intact (ASan reports a double
// free or a use after free otherwise), and assignment frees the text it replaces (the leak check).
TEST(InputEvent, CopiesAndAssignmentsOwnTheirCommandText)
{
    InputEvent source(1);
    source.type = kInputEventKeyDown;
    source.mousePosition[0] = 10.5f;
    source.delta[1] = -2.0f;
    source.button = 2;
    source.modifiers = 1;
    source.pressure = 0.5f;
    source.tapCount = 2;
    source.character = 'q';
    source.keyCode = 113;
    source.SetCommandName("Copy");

    const InputEvent copy(source);
    InputEvent assigned(0);
    // The target already holds a text, so the assignment below has something to release as well as
    // something to copy.
    assigned.SetCommandName("Paste");
    assigned = source;
    // Changed after both copies were made: a copy that shared the text would no longer read
    // "Copy".
    source.SetCommandName("Cut");

    // The cast gives both list entries the same pointer type; without it the compiler could not
    // deduce the list's type.
    for (const InputEvent* event : {&copy, static_cast<const InputEvent*>(&assigned)})
    {
        EXPECT_EQ(event->type, kInputEventKeyDown);
        EXPECT_EQ(event->mousePosition[0], 10.5f);
        EXPECT_EQ(event->delta[1], -2.0f);
        EXPECT_EQ(event->button, 2);
        EXPECT_EQ(event->modifiers, 1);
        EXPECT_EQ(event->pressure, 0.5f);
        EXPECT_EQ(event->tapCount, 2);
        EXPECT_EQ(event->character, 'q');
        EXPECT_EQ(event->keyCode, 113);
        EXPECT_EQ(event->displayIndex, 1);
        ASSERT_NE(event->commandName, nullptr);
        EXPECT_STREQ(event->commandName, "Copy");
        EXPECT_NE(event->commandName, source.commandName);
    }

    const InputEvent& alias = assigned;
    // Assigning an event to itself: freeing the old text before copying would lose the very text
    // to be copied.
    assigned = alias;
    EXPECT_STREQ(assigned.commandName, "Copy");
    // A source without text must leave a null pointer, not the old "Copy".
    assigned = InputEvent(4);
    EXPECT_EQ(assigned.commandName, nullptr);
    EXPECT_EQ(assigned.displayIndex, 4);
}

TEST(WeldVertices, MergesEqualPositionsAndRewritesIndices)
{
    // Vertices 0 and 2 are equal, so two remain. The remap table holds the new place of each old
    // vertex, {0, 1, 0}, and sending the indices through it turns 2 into 0.
    std::vector<Vector3f> positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}};
    std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<int32_t> remap;
    EXPECT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[1].x, 1.0f);
    EXPECT_EQ(remap, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 0}));
}

TEST(WeldVertices, DistinctPositionsAndBadIndicesChangeNothing)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
    };
    // The second row does hold a duplicate, but index 3 is past its three vertices, so the whole
    // input is refused before anything is merged.
    const Case cases[] = {
        {"all distinct", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
        {"an index past the vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 1, 3}},
        {"indices without vertices", {}, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Vector3f> positions = c.positions;
        std::vector<uint16_t> indices = c.indices;
        std::vector<int32_t> remap = {7};
        EXPECT_FALSE(WeldVertices(positions, indices, remap));
        EXPECT_EQ(positions.size(), c.positions.size());
        EXPECT_EQ(indices, c.indices);
    }
}

TEST(DependentList, LinksRepairWhenEntriesMoveAndReceiversMayUnlink)
{
    DependentList a, b, c, d;
    DependentList::AddMutualLink(a, b);
    DependentList::AddMutualLink(a, c);
    DependentList::SetBackLink(a, d);
    // The list is now b, c, d. Removing slot 0 moves the last entry there, giving d, c, and d must
    // learn its new place 0. Clearing d's link then removes slot 0 in turn, c moves from 1 to 0,
    // and c's stored peer index has to follow.
    ASSERT_EQ(a.links.size(), 3u);
    DependentList::RemoveLinkAt(a, 0); // d's entry moves into slot 0
    EXPECT_EQ(d.backIndex, 0);
    EXPECT_EQ(a.links[0].peer, &d);
    DependentList::ClearBackLink(d);
    EXPECT_EQ(d.backNode, nullptr);
    ASSERT_EQ(a.links.size(), 1u);
    EXPECT_EQ(a.links[0].peer, &c);
    EXPECT_EQ(c.links[0].peerIndex, 0);

}

TEST(DependentList, SendingSurvivesAReceiverThatUnlinksAndClearEmptiesBothSides)
{
    DependentList hub, p, q, r;
    DependentList::AddMutualLink(hub, p);
    DependentList::AddMutualLink(hub, q);
    DependentList::AddMutualLink(hub, r);
    int visits = 0;
    // The first receiver (r, the last entry) drops its own link: q and p are still visited once each.
    DependentList::SendMessageToAll(hub, [&](Object*) {
        // Slot 2 is the entry being visited at that moment. Removing it must neither skip nor
        // repeat the two still to come.
        if (++visits == 1)
            DependentList::RemoveLinkAt(hub, 2);
    });
    EXPECT_EQ(visits, 3);
    // Has to remove the entries held by p and q as well, or they would go on pointing at a hub
    // that no longer links to them.
    DependentList::Clear(hub);
    EXPECT_TRUE(hub.links.empty());
    EXPECT_TRUE(p.links.empty());
    EXPECT_TRUE(q.links.empty());
}
} // namespace
