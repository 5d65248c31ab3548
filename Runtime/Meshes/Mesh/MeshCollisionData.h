// MeshCollisionData: the physics collision meshes (convex hull and triangle mesh) built from a mesh, made
// through the 3D physics module from cooked bytes or by cooking the mesh, and released with it.
#pragma once

#include <cstdint>

class Mesh;

/// Mesh usage flags that ask for collision meshes.
enum MeshUsageFlags : int32_t
{
    kMeshUsageConvexCollision = 2,
    kMeshUsageTriangleCollision = 4,
};

struct MeshCollisionData
{
    void* convexMesh = nullptr;
    void* triangleMesh = nullptr;
    bool dirty = false;

    /// Cooks the meshes `usageFlags` asks for that are not there yet (loading thread).
    void CreateMissing(Mesh& mesh, int32_t usageFlags);
    /// Releases both meshes through the physics module; harmless when they are gone.
    void Release();
    /// Marks the meshes out of date when there are any.
    void SetDirty();
};
