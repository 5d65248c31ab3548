// The shadow views' fixed parts: a local light's near and far planes, the cube faces of a point light (each
// sees what lies along its direction at the centre of its view), the cascade grid and the receivers' matrices
// moved into their tiles, with disabled splits taking the lowest enabled one's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Lighting/Shadows/ShadowProjections.h"

namespace
{
/// M · (p, 1) with the perspective divide.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p, float* w = nullptr)
{
    const float* e = m.m_Data;
    const float pw = e[3] * p.x + e[7] * p.y + e[11] * p.z + e[15];
    if (w != nullptr)
        *w = pw;
    return Vector3f{e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
                    e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]} /
           pw;
}

TEST(ShadowProjections, ALocalLightsNearPlaneIsAHundredthOfItsRangeAtMostATenthButNotBelowItsOwn)
{
    const struct
    {
        float range, nearPlane, expectedNear;
    } cases[] = {{5.0f, 0.2f, 0.2f}, {5.0f, 0.01f, 0.05f}, {50.0f, 0.01f, 0.1f}, {1.0f, 0.0f, 0.01f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetLocalShadowNear(c.range, c.nearPlane), c.expectedNear) << c.range << " " << c.nearPlane;
    EXPECT_FLOAT_EQ(GetPointShadowFar(5.0f), 5.05f);
}

TEST(ShadowProjections, EachCubeFaceSeesItsDirectionAtItsCentreBetweenItsPlanes)
{
    const Vector3f light{1, 2, 3};
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        Matrix4x4f view, projection, viewProjection;
        Vector3f direction;
        CalculateCubeFaceMatrices(light, 5.0f, 0.2f, face, view, projection, direction);
        EXPECT_EQ(direction, directions[face]);
        MultiplyMatrices4x4(projection, view, viewProjection);
        float w = 0.0f;
        const Vector3f centre = Project(viewProjection, light + direction * 2.0f, &w);
        EXPECT_GT(w, 0.0f) << "in front of the face";
        EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
        EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
        // The near and far planes: 0.2 and 5.05 along the face's direction.
        EXPECT_NEAR(Project(viewProjection, light + direction * 0.2f).z, -1.0f, 1e-4f);
        EXPECT_NEAR(Project(viewProjection, light + direction * 5.05f).z, 1.0f, 1e-4f);
        // A 90-degree view: the point one unit along and one unit aside lies on the edge.
        for (const Vector3f& other : directions)
            if (std::fabs(Dot(other, direction)) < 0.5f)
            {
                const Vector3f edge = Project(viewProjection, light + direction + other);
                EXPECT_NEAR(std::max(std::fabs(edge.x), std::fabs(edge.y)), 1.0f, 1e-4f);
            }
    }
}

TEST(ShadowProjections, CascadesTileTheMapAndDisabledSplitsTakeTheLowestEnabledOnesMatrix)
{
    const CascadeGrid two = GetCascadeGrid(2, 2048, 1024);
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.rows, 1);
    EXPECT_EQ(two.tileWidth, 1024);
    EXPECT_EQ(two.tileHeight, 1024);
    const CascadeGrid four = GetCascadeGrid(4, 4096, 4096);
    EXPECT_EQ(four.columns * four.rows, 4);
    EXPECT_EQ(four.tileWidth, 2048);
    const CascadeGrid one = GetCascadeGrid(1, 1024, 1024);
    EXPECT_EQ(one.tileWidth, 1024);

    // Every split's own matrix maps x and y into 0..1 (the identity here, on points of the unit square).
    Matrix4x4f worldToShadow[4];
    for (Matrix4x4f& m : worldToShadow)
        m.SetIdentity();
    worldToShadow[2].SetScale(Vector3f{0.5f, 0.5f, 1.0f});
    const struct
    {
        const char* what;
        int32_t splits;
        bool enabled[4];
        CascadeGrid grid;
        /// Where (0, 0) and (1, 1) of each receiver slot land.
        float x0[4], x1[4], y0[4], y1[4];
    } cases[] = {
        {"two splits", 2, {true, true, false, false}, two,
         {0, 0.5f, 0, 0}, {0.5f, 1, 0.5f, 0.5f}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {"four, the first disabled", 4, {false, true, true, true}, four,
         {0.5f, 0.5f, 0, 0.5f}, {1, 1, 0.25f, 1}, {0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.75f, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Matrix4x4f receivers[4];
        RemapCascadesToAtlas(worldToShadow, c.enabled, c.splits, c.grid, receivers);
        for (int s = 0; s < 4; ++s)
        {
            SCOPED_TRACE(s);
            const Vector3f low = Project(receivers[s], {0, 0, 0});
            const Vector3f high = Project(receivers[s], {1, 1, 0});
            EXPECT_NEAR(low.x, c.x0[s], 1e-6f);
            EXPECT_NEAR(high.x, c.x1[s], 1e-6f);
            EXPECT_NEAR(low.y, c.y0[s], 1e-6f);
            EXPECT_NEAR(high.y, c.y1[s], 1e-6f);
        }
    }
    Matrix4x4f receivers[4];
    const bool none[4] = {};
    RemapCascadesToAtlas(worldToShadow, none, 4, four, receivers);
    for (const Matrix4x4f& m : receivers)
        for (float e : m.m_Data)
            EXPECT_EQ(e, 0.0f) << "no enabled split: every slot is zero";
}
} // namespace
