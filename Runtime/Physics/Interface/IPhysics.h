// IPhysics: what the scripting layer asks of the 3D physics module (the managed form of a collision handed
// to a script's collision message), the collision meshes a mesh carries, the gravity particles fall by, and
// the registration the module makes at start-up. Until a module cooks meshes, the mesh operations answer null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct Matrix4x4f;
class Mesh;

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    /// The managed QuarnEngine.Collision of a native collision record; null when none can be made.
    virtual ScriptingObjectPtr ConvertCollisionToScripting(void* collision) = 0;

    /// A physics mesh (kind 1 convex, 0 triangle) built from cooked bytes stored with a mesh; null when none.
    virtual void* CreateMeshFromCookedData(int kind, const uint8_t* bytes, size_t size);
    /// A physics mesh (kind 0 triangle mesh, 1 convex hull) cooked from a mesh's geometry; null when none.
    virtual void* CookMesh(Mesh& mesh, int kind, const Matrix4x4f& transform, bool transformed);
    virtual void ReleaseTriangleMesh(void* mesh);
    virtual void ReleaseConvexMesh(void* mesh);
    /// The world's gravity; (0, −9.81, 0) until a module answers with its settings.
    virtual Vector3f GetGravity();
};

/// The registered module, or null.
IPhysics* GetIPhysics();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIPhysics(IPhysics* module);
