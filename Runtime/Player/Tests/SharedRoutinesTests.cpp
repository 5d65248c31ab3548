// Vertex welding and the dependency links of animation assets.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Player/Shared/DependentList.h"
#include "Runtime/Player/Shared/WeldVertices.h"

namespace
{
TEST(WeldVertices, MergesEqualPositionsAndRewritesIndices)
{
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
        if (++visits == 1)
            DependentList::RemoveLinkAt(hub, 2);
    });
    EXPECT_EQ(visits, 3);
    DependentList::Clear(hub);
    EXPECT_TRUE(hub.links.empty());
    EXPECT_TRUE(p.links.empty());
    EXPECT_TRUE(q.links.empty());
}
} // namespace
