// UI vertex streams: a record list split into streams and an indexed mesh expanded into one record per
// index, with indices outside the sources refused before anything changes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/UI/Renderer/UIVertexStreams.h"

using namespace Quarn::UI;

namespace
{
/// Four vertices of a quad, each field telling its vertex apart.
struct QuadStreams
{
    std::vector<Vector3f> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // Red is ten times the vertex number plus one, so a record's red tells its source: 30 means
    // vertex 2. Position x alone could not, as it repeats between corners.
    std::vector<ColorRGBA32> colors{{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}, {40, 0, 0, 255}};
    std::vector<Vector2f> uv0{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<Vector2f> uv1{{5, 0}, {6, 0}, {7, 0}, {8, 0}};
    std::vector<Vector3f> normals{{0, 0, -1}, {0, 0, -2}, {0, 0, -3}, {0, 0, -4}};
    std::vector<Vector4f> tangents{{1, 0, 0, -1}, {2, 0, 0, -1}, {3, 0, 0, -1}, {4, 0, 0, -1}};

    // The result points into this object's vectors. It must not outlive them, and after a resize
    // Sources has to be called again.
    UIVertexSources Sources() const
    {
        return {{positions.data(), positions.size()}, {colors.data(), colors.size()}, {uv0.data(), uv0.size()},
                {uv1.data(), uv1.size()},             {normals.data(), normals.size()}, {tangents.data(), tangents.size()}};
    }
};

// Compares every field at once and bit for bit, so 0 and -0 would count as different.
bool SameRecord(const UIVertex& a, const UIVertex& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// Expands a quad into records, then splits them back into streams, so the second half works on the
// output of the first.
TEST(UIVertexStreams, IndexedQuadExpandsToOneRecordPerIndex)
{
    const QuadStreams quad;
    // Two triangles share vertices 0 and 2. Records 2 and 3 therefore both copy vertex 2, and
    // records 0 and 5 both copy vertex 0.
    const int32_t indices[] = {0, 1, 2, 2, 3, 0};
    dynamic_array<UIVertex> vertices;
    ASSERT_TRUE(CreateUIVertexStream(quad.Sources(), indices, 6, vertices));
    ASSERT_EQ(vertices.size(), 6u);
    EXPECT_TRUE(SameRecord(vertices[2], vertices[3]));
    EXPECT_TRUE(SameRecord(vertices[0], vertices[5]));
    for (size_t j = 0; j < 6; ++j)
    {
        // The source vertex of record j is the index stored at j, not j itself.
        const size_t e = size_t(indices[j]);
        EXPECT_EQ(vertices[j].color.r, quad.colors[e].r);
        EXPECT_EQ(vertices[j].uv1.x, quad.uv1[e].x);
        EXPECT_EQ(vertices[j].normal.z, quad.normals[e].z);
        EXPECT_EQ(vertices[j].tangent.x, quad.tangents[e].x);
        EXPECT_EQ(vertices[j].position.x, quad.positions[e].x);
    }

    // Split back: each stream holds the records' fields in record order; the indices run 0..n-1.
    dynamic_array<Vector3f> positions, normals;
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<Vector2f> uv0, uv1;
    dynamic_array<Vector4f> tangents;
    ASSERT_TRUE(SplitUIVertexStreams(vertices.data(), vertices.size(),
                                     {&positions, &colors, &uv0, &uv1, &normals, &tangents}));
    ASSERT_EQ(colors.size(), 6u);
    // Record 3 came from index 2, whose red is 30. Record 4 came from index 3, whose uv0 is (0,
    // 1).
    EXPECT_EQ(colors[3].r, 30);
    EXPECT_EQ(uv0[4].y, 1.0f);
    dynamic_array<int32_t> split;
    ASSERT_TRUE(SplitIndicesStreams(vertices.size(), split));
    EXPECT_EQ(std::vector<int32_t>(split.begin(), split.end()), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // The array still holds six indices from the call above, so a count of zero has to empty it
    // and still succeed.
    ASSERT_TRUE(SplitIndicesStreams(0, split));
    EXPECT_EQ(split.size(), 0u);
}

// Checks the search for a bad index together with the expansion that must refuse it, over the same
// sources and indices.
TEST(UIVertexStreams, AnIndexOutsideAnySourceChangesNothing)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> indices;
        size_t shortenUv1To;
        // Position in the index list of the first index that some stream cannot serve, or the
        // length of the list when all are inside.
        size_t outside;
    };
    // In the third row uv1 is cut to 3 entries, so index 3, which the other streams still hold, is
    // outside at position 1. The last row has no bad index and expects 3, the length of its list.
    const Case cases[] = {
        {"past every stream", {0, 1, 4}, 4, 2},
        {"negative", {-1, 0, 1}, 4, 0},
        {"past the shortest stream", {0, 3, 1}, 3, 1},
        {"inside", {3, 2, 1}, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QuadStreams quad;
        quad.uv1.resize(c.shortenUv1To);
        dynamic_array<UIVertex> vertices;
        // A marker record with red 99, so that an output left alone can be told from one that was
        // emptied or partly filled.
        vertices.push_back(UIVertex{});
        vertices[0].color.r = 99;
        EXPECT_EQ(FindIndexOutsideSources(quad.Sources(), c.indices.data(), c.indices.size()), c.outside);
        const bool inside = c.outside == c.indices.size();
        EXPECT_EQ(CreateUIVertexStream(quad.Sources(), c.indices.data(), c.indices.size(), vertices), inside);
        if (!inside)
        {
            // A refusal must come before the output is resized or written: the marker is still the
            // only record.
            ASSERT_EQ(vertices.size(), 1u);
            EXPECT_EQ(vertices[0].color.r, 99);
        }
    }
}
