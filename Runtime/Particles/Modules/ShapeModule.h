// ShapeModule: where a new particle starts and which way it travels, for the analytic volumes and surfaces
// (sphere, hemisphere, cone, box, circle, edge) and the mesh shapes (a mesh, or the mesh a mesh renderer draws:
// its vertices, edges or triangles, tinted by the mesh's colours), with the random direction option and the
// local bounds of everything the shape can emit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Particles/Modules/ModuleReferences.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

enum ParticleShapeType : int32_t
{
    kShapeSphere = 0,
    kShapeSphereSurface = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereSurface = 3,
    kShapeConeBase = 4,
    kShapeBox = 5,
    kShapeMeshAsset = 6,
    kShapeConeBaseEdge = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeEdge = 9,
    kShapeCircle = 10,
    kShapeCircleEdge = 11,
    kShapeEdge = 12,
    kShapeMeshRendererMesh = 13,
    kShapeSkinnedMeshRendererMesh = 14,
    kShapeTypeCount = 15,
};

enum ParticleMeshPlacementMode : int32_t
{
    kMeshPlacementVertex = 0,
    kMeshPlacementEdge = 1,
    kMeshPlacementTriangle = 2,
};

class MeshRenderer;
class SharedMeshData;

/// One triangle of an emitting mesh: its sub-mesh colour, its area and its vertices.
struct MeshTriangle
{
    uint32_t color = 0xFFFFFFFFu;
    float area = 0.0f;
    uint16_t i0 = 0, i1 = 0, i2 = 0;
};

class ShapeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ShapeModule"; }

    ShapeModule() : ParticleSystemModule(true) {}
    /// The settings; the mesh state starts empty.
    ShapeModule(const ShapeModule& other);
    /// The settings of `other`; the mesh state empties, the mesh user link, its owner and the generator stay.
    ShapeModule& operator=(const ShapeModule& other);
    ~ShapeModule() override;

    /// Version 2. A tolerant read of version-1 data of the cone base type turns the random direction on.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// Type 0 ... 14, placement mode 0 ... 2, angle 0 ... 90, radius above 0.01, lengths and box sizes at
    /// least 0, arc 0 ... 360; non-finite values take their defaults. True when one was replaced.
    bool CheckConsistency();
    void ResetSeed(uint32_t systemSeed) { ParticleSystemModule::SeedGenerator(m_Random, systemSeed); }

    /// Places particles [first, count): the shape's local position times `scale`, turned by the 3×3 part of
    /// `emitter`, is added to the position; the velocity keeps its length along the shape's direction. With
    /// `wantAxis` and axis arrays, the axis of rotation is set perpendicular to the direction.
    void Start(ParticleSystemParticles& particles, const Matrix4x4f& emitter, const Vector3f& scale, size_t first,
               bool wantAxis);

    /// Extends [boundsMin, boundsMax] to the local positions the shape emits from (times `scale`) plus its
    /// directions times the start speed range.
    void GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float minSpeed,
                   float maxSpeed) const;

    ParticleRandom& GetRandom() { return m_Random; }

    // The mesh shapes (main thread unless said otherwise).
    /// Takes `owner` (the system, told of the mesh's changes) and resolves the mesh.
    void AwakeAfterLoad(Object* owner);
    /// The emitting mesh and its bounds from the mesh or the renderer, joins its users and builds the triangle
    /// table.
    void ResolveMesh();
    /// The triangles of the used sub-meshes with their areas (largest first) and colours; nothing (and the mesh
    /// forgotten) without index data or for other topologies than triangles and strips.
    void BuildTriangleTable();
    /// The mesh went away: resolved again at the next acquire.
    void ForgetMesh() { m_CachedMesh = nullptr; }
    /// Holds the mesh's geometry for one update.
    void AcquireMeshData(const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    /// Leaves the mesh's user list.
    void Unlink();
    /// The mesh renderer "m_MeshRenderer" names, or null.
    MeshRenderer* ResolveMeshRenderer() const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    const AABB& GetMeshBounds() const { return m_MeshBounds; }
    const dynamic_array<MeshTriangle>& GetTriangles() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }

    int32_t type = kShapeConeBase;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f;
    float boxY = 1.0f;
    float boxZ = 1.0f;
    float arc = 360.0f;
    int32_t placementMode = kMeshPlacementVertex;
    MeshReference m_Mesh;
    MeshRendererReference m_MeshRenderer;
    SkinnedMeshRendererReference m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex = 0;
    float m_MeshNormalOffset = 0.0f;
    bool m_UseMeshMaterialIndex = false;
    bool m_UseMeshColors = true;
    bool randomDirection = false;

private:
    /// The local position and direction of one particle of an analytic shape; false for the mesh shapes and
    /// unknown types (nothing placed). `finishRandom` says whether the finishing step may randomize.
    bool PlaceAnalytic(Vector3f& position, Vector3f& direction, bool& finishRandom);
    void Finish(ParticleSystemParticles& particles, size_t i, Vector3f position, Vector3f direction, bool random,
                const Matrix4x4f& emitter, const Vector3f& scale, bool wantAxis);
    bool IsMeshShape() const
    {
        return type == kShapeMeshAsset || type == kShapeMeshRendererMesh || type == kShapeSkinnedMeshRendererMesh;
    }
    /// Places particles [first, count) on the held mesh geometry; nothing without it.
    void StartOnMesh(ParticleSystemParticles& particles, const Matrix4x4f& emitter, const Vector3f& scale, size_t first,
                     bool wantAxis);
    void CopySettings(const ShapeModule& other);
    void ClearMeshState();

    ParticleRandom m_Random;
    Mesh* m_CachedMesh = nullptr;
    AABB m_MeshBounds{};
    SharedMeshData* m_SharedMeshData = nullptr;
    dynamic_array<MeshTriangle> m_Triangles;
    float m_TotalArea = 0.0f;
    MeshUserNode m_MeshUserNode;
};

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(arc, "arc");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersion(1) && type == kShapeConeBase)
            randomDirection = true;
}
