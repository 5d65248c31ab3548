// ParticleSystemRenderer: the renderer that draws the particles of the system on its game object: its stored
// settings (render and sort modes, size limits, stretching, normals, alignment, pivot, up to four particle
// meshes) with their after-load clamps, the meshes it caches with their triangle lists, the world bounds
// the system hands it after each update, and its drawing: each camera's batch builds every visible renderer's
// geometry in jobs into one shared chunk, and the renderers draw their part of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Particles/Renderer/MeshParticleGeometry.h"

class Camera;
class ParticleSystem;
struct CameraRenderView;

class ParticleSystemRenderer : public Renderer
{
    QUARN_DECLARE_CLASS(ParticleSystemRenderer, Renderer)

public:
    enum RenderMode : uint16_t
    {
        kBillboard = 0,
        kStretchedBillboard = 1,
        kHorizontalBillboard = 2,
        kVerticalBillboard = 3,
        kMeshParticles = 4,
    };
    enum SortMode : uint16_t
    {
        kSortNone = 0,
        kSortByDistance = 1,
        kSortOldestOnTop = 2,
        kSortYoungestOnTop = 3,
    };
    static constexpr int kMaxMeshes = 4;
    /// Meta flag of the pivot's node in the type tree.
    static constexpr TransferMetaFlags kPivotMetaFlag = 0x200000;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    /// Registers the handler of a mesh going away.
    static void InitializeClass();
    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void ReleaseBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;
    /// The minimum size at least 0, the maximum at least the minimum, the normal direction within 0 ... 1.
    void CheckConsistency() override;
    void Reset() override;

    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    float GetSortOffset() const override { return m_SortingFudge; }
    /// The world bounds are the stored ones as they are.
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    /// Renderable only beside a particle system.
    void UpdateRenderer() override;
    /// Runs the camera's particle preparation for this renderer alone, then draws it.
    void Render(int subMesh, const VertexChannelMap& channels) override;
    bool IsBatchable() const override { return true; }
    void RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels, bool merge) override;

    /// Particles one draw call covers at most: the shared quad index list's length.
    static constexpr uint32_t kMaxParticlesPerDraw = 16384;
    /// Particles one batch chunk holds at most (its vertices are counted in quads of four).
    static constexpr uint32_t kMaxParticlesPerChunk = 65536;
    /// Builds the geometry of the visible particle renderers for `camera` (null: the current camera): one job
    /// per renderer not built for this camera's view in this frame already, all writing into one chunk.
    static void PrepareBatch(BaseRenderer* const* renderers, int count, Camera* camera);
    static void PrepareBatch(BaseRenderer* const* renderers, int count, const CameraRenderView& view);
    /// Draws the batch's mesh particles (one draw per segment, in the system's simulation space), then the
    /// billboard geometry in world space, in runs of at most kMaxParticlesPerDraw particles.
    static void RenderMultiple(const BatchRecord* records, int count, const VertexChannelMap& channels);

    /// Where the last build put this renderer's geometry.
    const DynamicVBOChunkHandle& GetGeometryChunk() const { return m_GeometryChunk; }
    int32_t GetGeometryVertexOffset() const { return m_GeometryVertexOffset; }
    uint32_t GetGeometryParticleCount() const { return m_GeometryParticleCount; }
    int32_t GetGeometryIndexOffset() const { return m_GeometryIndexOffset; }
    /// The layout and segments of the last mesh particle build (`meshCount` 0: none; no mesh referenced).
    const MeshParticleData& GetMeshParticleData() const { return m_MeshParticleData; }

    /// Caches the usable meshes among the four slots, packed from the front, with their triangle lists.
    void UpdateCachedMeshes();
    /// Drops `mesh` from every cached slot that holds it.
    void OnMeshDeleted(const Mesh* mesh);
    /// Stores the particles' world bounds and queues the renderer for a bounds refresh.
    void SetWorldBounds(const AABB& bounds);
    const AABB& GetStoredWorldBounds() const { return m_StoredWorldBounds; }

    Mesh* GetCachedMesh(int index) const { return m_CachedMeshes[index]; }
    const dynamic_array<uint16_t>& GetCachedTriangles(int index) const { return m_CachedTriangles[index]; }
    float GetLargestMeshExtent() const { return m_LargestMeshExtent; }

    uint16_t m_RenderMode = kBillboard;
    uint16_t m_SortMode = kSortNone;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    int32_t m_RenderAlignment = 0;
    Vector3f m_Pivot;
    PPtr<Mesh> m_Meshes[kMaxMeshes];

private:
    /// Up to this many renderers the batch's arrays live on the stack.
    static constexpr size_t kBatchStackRenderers = 240;
    /// The particle system on the same game object, or null.
    ParticleSystem* GetParticleSystem() const;
    void ClearCachedMesh(int index);
    /// The mesh particle renderers' part of PrepareBatch, in chunks of their own; whether jobs were scheduled.
    static bool PrepareMeshBatch(BaseRenderer* const* renderers, int count, const CameraRenderView& view);
    static void RenderMeshParticles(const BatchRecord* records, int count, const VertexChannelMap& channels);

    Mesh* m_CachedMeshes[kMaxMeshes] = {};
    dynamic_array<uint16_t> m_CachedTriangles[kMaxMeshes];
    MeshUserNode m_MeshUsers[kMaxMeshes];
    float m_LargestMeshExtent = 0.0f;
    AABB m_StoredWorldBounds;

    // The last build.
    DynamicVBOChunkHandle m_GeometryChunk;
    int32_t m_GeometryVertexOffset = 0;
    int32_t m_GeometryIndexOffset = 0;
    uint32_t m_GeometryParticleCount = 0;
    Matrix4x4f m_GeometryDrawMatrix;
    Matrix4x4f m_GeometryCamera;
    MeshParticleData m_MeshParticleData;
};

/// The world bounds of a system's particles: its simulation-space box, moved by the emitter's matrix when the
/// system simulates in local space.
AABB ComputeParticleSystemWorldBounds(const ParticleSystem& system);
