// Mesh collision data: which collision meshes are cooked at load, release, and the dirty flag.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshCollisionData.h"
#include "Runtime/Physics/Interface/IPhysics.h"

namespace
{
/// Hands out distinct handles and records what it cooked and released.
class CookingPhysics : public IPhysics
{
public:
    std::vector<int> cooked;
    std::vector<void*> releasedTriangles, releasedConvex;
    // Each cook gives out the address of the next element, so two cooked meshes never compare
    // equal. One fixture has room for eight cooks.
    int handles[8] = {};
    int next = 0;

    ScriptingObjectPtr ConvertCollisionToScripting(void*) override { return nullptr; }
    void* CookMesh(Mesh&, int kind, const Matrix4x4f&, bool transformed) override
    {
        // Cooking at load must use the mesh as stored, so CreateMissing has to pass false here.
        EXPECT_FALSE(transformed);
        cooked.push_back(kind);
        return &handles[next++];
    }
    void ReleaseTriangleMesh(void* mesh) override { releasedTriangles.push_back(mesh); }
    void ReleaseConvexMesh(void* mesh) override { releasedConvex.push_back(mesh); }
};

class MeshCollisionDataTest : public ::testing::Test
{
protected:
    void SetUp() override { SetIPhysics(&physics); }
    // The stub is a member of the fixture, so the global pointer is cleared before the stub goes
    // away.
    void TearDown() override { SetIPhysics(nullptr); }
    CookingPhysics physics;
    Mesh mesh;
};
} // namespace

TEST_F(MeshCollisionDataTest, LoadCooksOnlyTheMissingMeshesTheUsageAsksFor)
{
    MeshCollisionData both;
    both.CreateMissing(mesh, kMeshUsageConvexCollision | kMeshUsageTriangleCollision);
    // Kind 0 is the triangle mesh and kind 1 the convex one, cooked in that order.
    EXPECT_EQ(physics.cooked, (std::vector<int>{0, 1}));
    EXPECT_NE(both.triangleMesh, nullptr);
    EXPECT_NE(both.convexMesh, nullptr);

    physics.cooked.clear();
    MeshCollisionData baked;
    int bakedTriangles = 0;
    baked.triangleMesh = &bakedTriangles;
    baked.CreateMissing(mesh, 6);
    EXPECT_EQ(physics.cooked, (std::vector<int>{1}));
    // This handle is the address of a local int and did not come from the stub, so it is taken out
    // before Release can hand it to physics.
    baked.triangleMesh = nullptr;
    baked.Release();
    both.Release();
}

TEST_F(MeshCollisionDataTest, ReleaseGivesEachMeshBackOnceAndDirtyNeedsAMesh)
{
    MeshCollisionData data;
    // With neither mesh present there is nothing to mark, so the flag stays false.
    data.SetDirty();
    EXPECT_FALSE(data.dirty);
    data.CreateMissing(mesh, kMeshUsageTriangleCollision);
    data.SetDirty();
    EXPECT_TRUE(data.dirty);
    void* triangles = data.triangleMesh;
    data.Release();
    // The first call nulls the handles, so the second finds none and the stub still records a
    // single release.
    data.Release();
    EXPECT_EQ(physics.releasedTriangles, (std::vector<void*>{triangles}));
    EXPECT_TRUE(physics.releasedConvex.empty());
    EXPECT_EQ(data.triangleMesh, nullptr);

    // Without a physics module nothing is cooked.
    SetIPhysics(nullptr);
    MeshCollisionData none;
    none.CreateMissing(mesh, 6);
    EXPECT_EQ(none.convexMesh, nullptr);
}
