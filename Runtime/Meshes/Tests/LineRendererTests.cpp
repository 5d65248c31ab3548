// Line renderers: the camera-facing strip (positions, widths, colours), point edits and their refusals, scene
// membership by point count, and bounds in local and world space.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Meshes/Renderers/LineGeometry.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace LineRendererTestsDetail
{
/// The view of a camera at `z` on the z axis looking along +z: camera space looks down -z.
void CameraOnZAxis(float z, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    worldToCamera.SetIdentity();
    worldToCamera.Get(2, 2) = -1.0f;
    worldToCamera.Get(2, 3) = z; // z' = -(z_world - z)
    // Mirroring z about the camera is its own inverse, so both matrices get the same entries. With
    // the camera at -10, world z = 0 maps to -10, which is in front of it.
    cameraToWorld.SetIdentity();
    cameraToWorld.Get(2, 2) = -1.0f;
    cameraToWorld.Get(2, 3) = z;
}

std::vector<LineVertex> Strip(std::vector<Vector3f> points, float startWidth, float endWidth, ColorRGBA32 start,
                              ColorRGBA32 end)
{
    LineStripInput input;
    // The input only borrows the points, so the vector must stay alive and unchanged until the
    // strip is built.
    input.positions = points.data();
    input.count = points.size();
    CameraOnZAxis(-10.0f, input.worldToCamera, input.cameraToWorld);
    input.startWidth = startWidth;
    input.endWidth = endWidth;
    input.startColor = start;
    input.endColor = end;
    // Each point yields two vertices, one per side: point i fills entries 2i and 2i + 1.
    std::vector<LineVertex> out(2 * points.size());
    BuildLineStrip(input, out.data());
    return out;
}

void ExpectLinePointNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

const ColorRGBA32 kWhite{255, 255, 255, 255};
const ColorRGBA32 kClear{0, 0, 0, 0};
} // namespace LineRendererTestsDetail

using namespace LineRendererTestsDetail;

TEST(LineGeometry, AStripFacesTheCameraWithInterpolatedWidthAndColour)
{
    const std::vector<LineVertex> two = Strip({{0, 0, 0}, {1, 0, 0}}, 1, 1, kWhite, kWhite);
    // Width 1 is split evenly across the line. For a line heading along +x the even vertex is on
    // the -y side with v = 1, the odd one on the +y side with v = 0.
    ExpectLinePointNear(two[0].position, Vector3f{0, -0.5f, 0});
    ExpectLinePointNear(two[1].position, Vector3f{0, 0.5f, 0});
    ExpectLinePointNear(two[2].position, Vector3f{1, -0.5f, 0});
    ExpectLinePointNear(two[3].position, Vector3f{1, 0.5f, 0});
    EXPECT_EQ(two[0].v, 1.0f);
    EXPECT_EQ(two[1].v, 0.0f);
    EXPECT_EQ(two[2].u, 1.0f);

    // Three points: the middle one halfway in width (2 to 0) and colour (white to transparent black).
    const std::vector<LineVertex> three = Strip({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 2, 0, kWhite, kClear);
    // The width here is (2 + 0) / 2 = 1, hence half a unit to each side.
    ExpectLinePointNear(three[2].position, Vector3f{1, -0.5f, 0});
    ExpectLinePointNear(three[3].position, Vector3f{1, 0.5f, 0});
    EXPECT_EQ(three[2].u, 0.5f);
    const ColorRGBA32 middle = three[2].color;
    // Halfway between 255 and 0 is 127.5, which is expected to round up to 128; alpha is blended
    // like the colour channels.
    EXPECT_EQ((std::vector<int>{middle.r, middle.g, middle.b, middle.a}), (std::vector<int>{128, 128, 128, 128}));
    // The last point keeps the direction of the segment before it.
    ExpectLinePointNear(three[4].position, Vector3f{2, 0, 0});
    const std::vector<LineVertex> bent = Strip({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1, 1, kWhite, kWhite);
    // The last segment heads along +y, so the sides are now split on x, around x = 1, with the
    // even vertex on the +x side.
    ExpectLinePointNear(bent[4].position, Vector3f{1.5f, 1, 0});
    ExpectLinePointNear(bent[5].position, Vector3f{0.5f, 1, 0});
}

class LineRendererTest : public ObjectTests::ObjectFixture
{
protected:
    LineRenderer* Make()
    {
        // The cast is unchecked, so the class ID passed must be the one belonging to the type cast
        // to.
        return static_cast<LineRenderer*>(
            Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(LineRendererTest, ABadIndexIsRefusedAndTheLineNeedsTwoPointsToBeInTheScene)
{
    LineRenderer* line = Make();
    ASSERT_NE(line, nullptr);
    // A newly produced line has no drawable points; the default pair checked at the end of this
    // test comes from Reset.
    EXPECT_FALSE(line->HasGeometry());
    const Vector3f one[1] = {{1, 2, 3}};
    line->SetPositions(one, 1);
    EXPECT_FALSE(line->HasGeometry());
    const Vector3f two[2] = {{0, 0, 0}, {1, 0, 0}};
    line->SetPositions(two, 2);
    EXPECT_TRUE(line->HasGeometry());

    MeshesTests::LogCapture log;
    // Flags raised by the earlier edits are cleared first, so dirty bounds seen below come from
    // the refused edit.
    line->ClearDirtyFlags();
    // Index 2 is one past the end of a two-point line. The edit must neither grow the list nor
    // touch an existing point.
    line->SetPosition(2, Vector3f{5, 5, 5});
    ASSERT_EQ(log.Logged().size(), 1u);
    EXPECT_EQ(log.Logged()[0].first, "LineRenderer.SetPosition index out of bounds!");
    EXPECT_EQ(log.Logged()[0].second, line->GetInstanceID());
    EXPECT_EQ(line->GetPositions().size(), 2u);
    EXPECT_EQ(line->GetPositions()[1], (Vector3f{1, 0, 0}));
    // Refusal still marks the bounds dirty, although no point changed.
    EXPECT_TRUE(line->IsBoundsDirty());
    EXPECT_TRUE(line->IsQueuedForUpdate());
    line->SetPosition(1, Vector3f{0, 4, 0});
    EXPECT_EQ(line->GetPositions()[1], (Vector3f{0, 4, 0}));

    line->Reset();
    EXPECT_TRUE(line->GetUseWorldSpace());
    EXPECT_EQ(line->GetPositions().size(), 2u);
    // The line already had two points, so it is the change of point 1 from (0, 4, 0) to (0, 0, 1)
    // that shows the defaults were restored.
    EXPECT_EQ(line->GetPositions()[1], (Vector3f{0, 0, 1}));
}

TEST_F(LineRendererTest, BoundsAreThePointsBoxInTheLinesSpace)
{
    LineRenderer* line = Make();
    // The extremes are spread over the points: x runs from -1 to 3, y from -2 to 2 and z from 0 to
    // 4, giving centre (1, 0, 2) and half-size 2 on each axis. No line width is added to the box.
    const Vector3f points[3] = {{-1, 0, 0}, {3, 2, 0}, {1, -2, 4}};
    line->SetPositions(points, 3);
    line->UpdateTransformInfo(); // no transform: identity
    EXPECT_EQ(line->GetLocalAABB(), (AABB{{1, 0, 2}, {2, 2, 2}}));
    EXPECT_EQ(line->GetWorldAABB(), (AABB{{1, 0, 2}, {2, 2, 2}}));
    // With an identity transform, local and world points coincide, so switching spaces must leave
    // the world box as it was.
    line->SetUseWorldSpace(true);
    line->UpdateTransformInfo();
    EXPECT_EQ(line->GetWorldAABB(), (AABB{{1, 0, 2}, {2, 2, 2}}));
}
