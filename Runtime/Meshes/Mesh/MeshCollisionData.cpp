/*
 * Cooks, frees and flags the two collision meshes of a mesh, with a null pointer as the sign that
 * one still has to be made. CreateMissing fills only null slots, Release empties both so that a
 * later CreateMissing can cook again, and SetDirty leaves the slots as they are.
 */
#include "Runtime/Meshes/Mesh/MeshCollisionData.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Physics/Interface/IPhysics.h"

namespace
{
constexpr int kCookTriangleMesh = 0;
constexpr int kCookConvexHull = 1;
} // namespace

void MeshCollisionData::CreateMissing(Mesh& mesh, int32_t usageFlags)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    Matrix4x4f identity;
    identity.SetIdentity();
    if ((usageFlags & kMeshUsageTriangleCollision) != 0 && triangleMesh == nullptr)
        triangleMesh = physics->CookMesh(mesh, kCookTriangleMesh, identity, false);
    if ((usageFlags & kMeshUsageConvexCollision) != 0 && convexMesh == nullptr)
        convexMesh = physics->CookMesh(mesh, kCookConvexHull, identity, false);
}

void MeshCollisionData::Release()
{
    IPhysics* physics = GetIPhysics();
    if (triangleMesh != nullptr && physics != nullptr)
        physics->ReleaseTriangleMesh(triangleMesh);
    if (convexMesh != nullptr && physics != nullptr)
        physics->ReleaseConvexMesh(convexMesh);
    // With both pointers cleared, a second Release has nothing to hand to physics.
    triangleMesh = nullptr;
    convexMesh = nullptr;
}

void MeshCollisionData::SetDirty()
{
    if (triangleMesh != nullptr || convexMesh != nullptr)
        dirty = true;
}
