// The water's grid mesh and trigger from its handles: columns, rows, texture coordinates, triangles, the
// three-decimal coordinates, the refused spacings and the recentring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/Tests/WaterTestScene.h"

using namespace GameTests;
namespace QE = QuarnEngine;

namespace water_mesh_tests
{
// The x values of one row, given the index of its first vertex. It stops at the end of the mesh,
// so a row that is too short comes back short and fails the comparison instead of being read past
// its end.
std::vector<float> Xs(const std::vector<QE::Vector3>& vertices, size_t from, size_t count)
{
    std::vector<float> xs;
    for (size_t i = from; i < from + count && i < vertices.size(); ++i)
        xs.push_back(vertices[i].x);
    return xs;
}
} // namespace water_mesh_tests

using namespace water_mesh_tests;

// With one column per unit, a width of 2.5 gives columns at 0, 1, 2 and 2.5. One quad row means
// two rows of vertices, so 4 × 2 = 8 vertices, and 3 quads of two triangles give 18 indices. The
// vertex rows are one more than the quad rows, which is why 0 quad rows still leave a row and -1
// leaves nothing.
TEST_F(WaterScene, TheGridFollowsTheHandlesRowsAndTextureSettings)
{
    const struct
    {
        const char* what;
        float right, top;
        int quadRows;
        bool clamp;
        size_t vertexCount;
        size_t indexCount;
        std::vector<float> surfaceXs; ///< x of the top row
        std::vector<float> rowYs;     ///< y of each row's first vertex, bottom first
        // The surface has v = 1 and v drops by 1 per unit of depth. A water 3 deep thus ends at 1
        // - 3 = -2 at the bottom, or at 0 when clamped.
        float bottomV;
    } cases[] = {
        {"a narrower last quad ends on the right handle", 2.5f, 1.0f, 1, false, 8, 18, {0.0f, 1.0f, 2.0f, 2.5f}, {0.0f, 1.0f}, 0.0f},
        {"no quad rows: one row, no triangles", 2.0f, 1.0f, 0, false, 3, 0, {0.0f, 1.0f, 2.0f}, {0.0f}, 0.0f},
        {"negative quad rows: nothing", 2.0f, 1.0f, -1, false, 0, 0, {}, {}, 0.0f},
        {"rows above the first repeat the surface", 1.0f, 1.0f, 2, false, 6, 12, {0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}, 0.0f},
        {"taller than a repeat, unclamped", 1.0f, 3.0f, 1, false, 4, 6, {0.0f, 1.0f}, {0.0f, 3.0f}, -2.0f},
        {"taller than a repeat, clamped", 1.0f, 3.0f, 1, true, 4, 6, {0.0f, 1.0f}, {0.0f, 3.0f}, 0.0f},
        {"coordinates kept to three decimals", 1.23456f, 1.0f, 1, false, 6, 12, {0.0f, 1.0f, 1.235f}, {0.0f, 1.0f}, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeBuilder(0.0f, 0.0f, c.right, c.top, [&](Game::WaterShapeBuilder& b) {
            b.quadRows = c.quadRows;
            b.clampBottomUv = c.clamp;
            b.columnsPerUnit = 1.0f;
        });
        m_Builder->Rebuild();
        const std::vector<QE::Vector3> vertices = MeshVertices();
        ASSERT_EQ(vertices.size(), c.vertexCount);
        EXPECT_EQ(MeshTriangles().size(), c.indexCount);
        const size_t columns = c.surfaceXs.size();
        // Where no vertices are expected, the column count is compared with itself and so is left
        // open.
        EXPECT_EQ(m_Builder->vertexColumns, int(columns == 0 ? m_Builder->vertexColumns : columns));
        for (size_t r = 0; r < c.rowYs.size(); ++r)
        {
            // Rows lie one after another in the vertex list, bottom row first, so row r starts at
            // r × columns.
            EXPECT_EQ(Xs(vertices, r * columns, columns), c.surfaceXs) << "row " << r;
            EXPECT_FLOAT_EQ(vertices[r * columns].y, c.rowYs[r]) << "row " << r;
        }
        // The checks below read the first vertex of the second row, which exists only when there
        // is more than one row.
        if (c.vertexCount > columns)
        {
            const std::vector<QE::Vector2> uvs = MeshUvs();
            EXPECT_FLOAT_EQ(uvs[0].y, c.bottomV);
            EXPECT_FLOAT_EQ(uvs[columns].y, 1.0f);
            EXPECT_FLOAT_EQ(uvs[1].x, 1.0f) << "u continues in world units of one texture repeat";
        }
    }
}

// Three columns in two rows: 0, 1, 2 along the bottom and 3, 4, 5 along the surface. The first
// quad is 0, 3, 1 and 3, 4, 1, both clockwise; the second is the same one column further on.
TEST_F(WaterScene, TheTrianglesWindEachQuadInTheirOrderAndTheTriggerCoversTheWater)
{
    MakeBuilder(0.0f, -1.0f, 2.0f, 1.0f, [](Game::WaterShapeBuilder& b) { b.columnsPerUnit = 1.0f; });
    m_Builder->Rebuild();
    EXPECT_EQ(MeshTriangles(), (std::vector<int32_t>{0, 3, 1, 3, 4, 1, 1, 4, 2, 4, 5, 2}));
    auto box = QE::GetComponentOf<QE::BoxCollider2D>(m_WaterObject);
    EXPECT_FLOAT_EQ(box->get_size().x, 2.0f);
    // The water is 2 high and the trigger 2.5, half a unit more than the water itself.
    EXPECT_FLOAT_EQ(box->get_size().y, 2.5f);
    EXPECT_TRUE(box->get_enabled());
    m_Builder->useTriggerCollider = false;
    // Switching the trigger off disables the same collider on the next rebuild; the component
    // stays on the object.
    m_Builder->Rebuild();
    EXPECT_FALSE(box->get_enabled());
}

// A bad spacing and a grid that is too large are refused with different messages, and the mesh
// stays empty without an exception. The size has to be judged on the product: 100 units at 3 per
// unit make 301 columns and 300 quad rows make 301 rows, each small, but together 90601 vertices.
// With quad rows at the int maximum, adding the one extra row would already overflow an int.
TEST_F(WaterScene, ASpacingWithNoFiniteColumnCountOrAGridPastSixteenBitIndicesLeavesTheMeshEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        float columnsPerUnit, right;
        int quadRows;
        const char* logged;
    } cases[] = {
        {"NaN spacing", nan, 2.0f, 1, "column spacing"},
        {"zero columns per unit", 0.0f, 2.0f, 1, "column spacing"},
        {"negative columns per unit", -3.0f, 2.0f, 1, "column spacing"},
        {"infinite columns per unit", inf, 2.0f, 1, "column spacing"},
        {"a count past the int range", 1e30f, 2.0f, 1, "16-bit"},
        {"a NaN width", 3.0f, nan, 1, "16-bit"},
        {"columns times rows past the index limit", 3.0f, 100.0f, 300, "16-bit"},
        {"rows near the int limit", 3.0f, 2.0f, std::numeric_limits<int>::max(), "16-bit"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeBuilder(0.0f, 0.0f, c.right, 1.0f, [&](Game::WaterShapeBuilder& b) {
            b.columnsPerUnit = c.columnsPerUnit;
            b.quadRows = c.quadRows;
        });
        // Drops what was logged up to here, so the message searched for must come from this
        // rebuild.
        ClearLog();
        m_Builder->Rebuild();
        EXPECT_TRUE(MeshVertices().empty());
        EXPECT_TRUE(MeshTriangles().empty());
        bool logged = false;
        for (const std::string& line : LogLines())
            logged = logged || line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        EXPECT_TRUE(Exceptions().empty());
    }
    // The largest grid that fits is built.
    MakeBuilder(0.0f, 0.0f, 65534.0f, 1.0f, [](Game::WaterShapeBuilder& b) {
        b.columnsPerUnit = 1.0f;
        b.quadRows = 0;
    });
    m_Builder->Rebuild();
    EXPECT_EQ(MeshVertices().size(), 65535u);
}

// The handles are kept relative to the object. Their centre is (4, 1), so the object goes from (1,
// 1) to (5, 2), and the handles shift back by the same amount: the left one from 2 to -2, the top
// one from 2 to 1. The water stays in place in the world, with its left edge at 1 + 2 = 5 - 2 = 3.
TEST_F(WaterScene, RecentringMovesTheObjectToTheHandlesCentreAndDoesNothingWithoutHandles)
{
    MakeBuilder(2.0f, 0.0f, 6.0f, 2.0f);
    m_WaterObject->get_transform()->set_position(QE::Vector3{1.0f, 1.0f, 5.0f});
    m_Builder->RecentreOnHandles();
    const QE::Vector3 p = m_WaterObject->get_transform()->get_position();
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    // Depth is not kept: z goes from 5 to 0.
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_FLOAT_EQ(m_Builder->handles->GetItem(2).x, -2.0f);
    EXPECT_FLOAT_EQ(m_Builder->handles->GetItem(0).y, 1.0f);
    EXPECT_FALSE(MeshVertices().empty());

    m_Builder->handles->Clear();
    m_WaterObject->get_transform()->set_position(QE::Vector3{1.0f, 1.0f, 5.0f});
    EXPECT_EQ(RaisedBy([&] { m_Builder->RecentreOnHandles(); }), "");
    // The z of 5 is still there, which shows that the object was not touched at all.
    EXPECT_FLOAT_EQ(m_WaterObject->get_transform()->get_position().z, 5.0f);
}

// A rebuild needs all four handles and raises when one is missing, unlike recentring, which
// quietly returns on an empty list. A missing default material is milder still: one line in the
// log and no exception.
TEST_F(WaterScene, MissingPiecesRaiseOrWarn)
{
    MakeBuilder(0.0f, 0.0f, 1.0f, 1.0f);
    m_Builder->handles->RemoveAt(3);
    EXPECT_EQ(RaisedBy([&] { m_Builder->Rebuild(); }), "System.ArgumentOutOfRangeException");
    ClearLog();
    m_Builder->AssignDefaultMaterial();
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("default material"), std::string::npos);
    EXPECT_NE(m_Builder->MakeMeshName(), nullptr);
}
