// The particle renderer's class, stored form, after-load clamps, mesh cache, bounds and scene membership.
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Core/Math/TriangleStrip.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
// Forwards a mesh's delete message to OnMeshDeleted. The pointer it carries is only compared with
// the cached ones there, never read through, and a message without an argument is ignored.
void HandleMeshDelete(Object* receiver, int32_t, MessageArgument* argument)
{
    if (argument != nullptr)
        static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(static_cast<const Mesh*>(argument->GetPointer()));
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode)
{
    // UpdateCachedMeshes hands these nodes to the meshes as they are, so each must name its owner
    // before the first one is linked.
    for (MeshUserNode& node : m_MeshUsers)
        node.owner = this;
    m_GeometryDrawMatrix.SetIdentity();
    m_GeometryCamera.SetIdentity();
    // Stays off until UpdateRenderer finds a particle system on the same game object.
    SetHasGeometry(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // The nodes are members of this object, so one left linked would leave a mesh's user list
    // pointing into freed memory. After ReleaseBeforeDestroy has run, the IsLinked test finds
    // nothing more to do.
    for (MeshUserNode& node : m_MeshUsers)
        if (node.IsLinked())
            MeshUserList::Unlink(node);
}

void ParticleSystemRenderer::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleMeshDelete,
                                   kOnDidModifyMeshDelete.parameterKind);
}

// Only the settings and mesh references are stored; the cached meshes, triangle lists and extent
// are rebuilt from them by UpdateCachedMeshes. The name strings identify the stored fields, so
// changing one would lose the match with data already saved. The first mesh slot carries no number
// in its name.
template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    static const char* const kMeshNames[kMaxMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
    Renderer::Transfer(transfer);
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(m_Pivot, "m_Pivot", kPivotMetaFlag);
    for (int i = 0; i < kMaxMeshes; ++i)
        transfer.Transfer(m_Meshes[i], kMeshNames[i]);
}

QUARN_DEFINE_OBJECT_TRANSFERS(ParticleSystemRenderer)

void ParticleSystemRenderer::ReleaseBeforeDestroy()
{
    for (MeshUserNode& node : m_MeshUsers)
        if (node.IsLinked())
            MeshUserList::Unlink(node);
    Renderer::ReleaseBeforeDestroy();
}

void ParticleSystemRenderer::AwakeAfterLoad(int32_t mode)
{
    Renderer::AwakeAfterLoad(mode);
    // Has to follow loading, because the cache is derived from the mesh references that Transfer
    // reads.
    UpdateCachedMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // Written so that a NaN fails the comparison and becomes 0. The maximum is then tested against
    // the corrected minimum: 0.7 and 0.5 end up as 0.7 and 0.7, and a NaN maximum also takes the
    // minimum.
    m_MinParticleSize = m_MinParticleSize > 0.0f ? m_MinParticleSize : 0.0f;
    m_MaxParticleSize = m_MinParticleSize < m_MaxParticleSize ? m_MaxParticleSize : m_MinParticleSize;
    // A NaN normal direction is neither negative nor above 1: it faces the viewer.
    m_NormalDirection = m_NormalDirection < 0.0f        ? 0.0f
                        : std::isnan(m_NormalDirection) ? 1.0f
                                                        : std::min(m_NormalDirection, 1.0f);
}

// Repeats the member initialisers of the class, so a default changed in one place has to be
// changed in the other.
void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    m_RenderMode = kBillboard;
    m_SortMode = kSortNone;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = 0;
    m_Pivot = Vector3f{};
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    m_StoredWorldBounds = AABB{};
    m_LargestMeshExtent = 0.0f;
}

// Looked up afresh on each call and not kept, so a system added or removed later is noticed. The
// lookup goes by exact class, which is what makes the static_cast valid; callers must handle null.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    if (m_GameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystem*>(m_GameObject->FindComponentOfExactClass(ParticleSystem::kClassID));
}

void ParticleSystemRenderer::OnBecameVisible()
{
    Renderer::OnBecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameVisible();
}

void ParticleSystemRenderer::OnBecameInvisible()
{
    Renderer::OnBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->OnBecameInvisible();
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    // The base runs first so that the assignment below has the last word on the world box.
    Renderer::UpdateTransformInfo();
    // The stored bounds are in world space already.
    m_WorldAABB = m_StoredWorldBounds;
}

// Works backwards from the usual direction: the particles' box is known in world space, so the
// local one is derived through the inverse transform. Without a transform the two are the same.
void ParticleSystemRenderer::UpdateLocalAABB()
{
    const Quarn::Transform* transform = GetTransformForRendering();
    m_LocalAABB = transform != nullptr ? TransformAABB(m_StoredWorldBounds, transform->GetWorldToLocalMatrix())
                                       : m_StoredWorldBounds;
}

void ParticleSystemRenderer::UpdateRenderer()
{
    if (GetParticleSystem() != nullptr)
    {
        SetHasGeometry(true);
        // A handle of -1 means the renderer is not in a scene, so there is no entry whose bounds
        // could be marked.
        if (IRendererScene* scene = GetIRendererScene(); scene != nullptr && GetSceneHandle() != -1)
            scene->MarkBoundsDirty(GetSceneHandle());
    }
    else
        SetNeedsUpdate(false);
    Renderer::UpdateRenderer();
}

void ParticleSystemRenderer::Render(int, const VertexChannelMap& channels)
{
    // The current camera's particle preparation for this one renderer, then its draw.
    BaseRenderer* self = this;
    // These callbacks must run before the draw, since RenderMultiple draws geometry that has
    // already been built. They get a list of one: this renderer.
    const auto& list = GetEngineEventCallbacks().prepareRenderersOfType[kRendererParticleSystem];
    for (uint32_t i = 0; i < list.count; ++i)
        list.callbacks[i](&self, 1, nullptr);
    BatchRecord record;
    record.renderer = this;
    RenderMultiple(&record, 1, channels);
}

// The merge flag is ignored; the records take the same path whether or not it is set.
void ParticleSystemRenderer::RenderBatch(const BatchRecord* records, int count, const VertexChannelMap& channels,
                                         bool)
{
    RenderMultiple(records, count, channels);
}

void ParticleSystemRenderer::ClearCachedMesh(int index)
{
    m_CachedMeshes[index] = nullptr;
    if (m_MeshUsers[index].IsLinked())
        MeshUserList::Unlink(m_MeshUsers[index]);
}

// Rebuilds the cache from the four slots, with k as the next free cache position and j as the slot
// being read. With slots A, empty, B (two submeshes) and C, the cache becomes A, C, null, null, so
// a cache index need not equal its slot index.
void ParticleSystemRenderer::UpdateCachedMeshes()
{
    m_LargestMeshExtent = 0.0f;
    int k = 0;
    // All positions are cleared before any is filled: a node still linked to its former mesh would
    // be skipped by the IsLinked test below and never join the new mesh's list.
    for (int j = 0; j < kMaxMeshes; ++j)
        ClearCachedMesh(j);
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        Mesh* mesh = m_Meshes[j];
        if (mesh == nullptr)
            continue;
        // Exactly one submesh is required, which also rules out an empty mesh and makes reading
        // element 0 below valid.
        if (mesh->GetSubMeshCount() != 1)
        {
            m_CachedTriangles[j].clear();
            continue;
        }
        m_CachedMeshes[k] = mesh;
        dynamic_array<uint16_t>& triangles = m_CachedTriangles[k];
        triangles.clear();
        const SubMesh& subMesh = mesh->GetSubMeshes()[0];
        const uint16_t* indices = mesh->GetSubMeshIndices(0);
        const int count = int(subMesh.indexCount);
        // Both topologies end up as a plain list with three indices per triangle; a strip counted
        // as two triangles gives six. With another topology or no indices the list stays empty,
        // yet the mesh still takes a cache position and counts towards the extent.
        if (indices != nullptr && subMesh.topology == kPrimitiveTriangles)
            triangles.assign(indices, indices + count);
        else if (indices != nullptr && subMesh.topology == kPrimitiveTriangleStrip)
        {
            triangles.resize_uninitialized(size_t(CountTrianglesInStrip(indices, count)) * 3);
            ConvertStripToTriangles(indices, count, triangles.data());
        }
        if (!m_MeshUsers[k].IsLinked())
            mesh->AddObjectUser(m_MeshUsers[k]);
        // The length of the half-size vector, that is half the box's diagonal: an extent of (1, 2,
        // 2) gives 3.
        m_LargestMeshExtent = std::max(m_LargestMeshExtent, Magnitude(mesh->GetLocalAABB().m_Extent));
        ++k;
    }
}

// Goes through every position because the same mesh may sit in several slots. The remaining meshes
// are not moved up, so a null can precede a used position until UpdateCachedMeshes runs again.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_CachedMeshes[i] != nullptr && m_CachedMeshes[i] == mesh)
            ClearCachedMesh(i);
}

void ParticleSystemRenderer::SetWorldBounds(const AABB& bounds)
{
    m_StoredWorldBounds = bounds;
    // The cached world box (the one culling reads) is refreshed from the stored one at its next read.
    BoundsChanged();
    // Queues UpdateRenderer, which tells the scene that the bounds are out of date.
    SetNeedsUpdate(true);
}

AABB ComputeParticleSystemWorldBounds(const ParticleSystem& system)
{
    const ParticleSystemState& state = system.GetState();
    AABB box;
    // Turns corners into centre and half-size: a minimum of (0, 0, 0) and a maximum of (4, 2, 2)
    // give centre (2, 1, 1) and extent (2, 1, 1).
    box.m_Center = (state.boundsMin + state.boundsMax) * 0.5f;
    box.m_Extent = (state.boundsMax - state.boundsMin) * 0.5f;
    if (system.GetReadOnlyState().moveWithTransform)
        box = TransformAABB(box, state.localToWorld);
    return box;
}

QUARN_REGISTER_CLASS(ParticleSystemRenderer, ParticleSystemRenderer, &ParticleSystemRenderer::InitializeClass, nullptr,
                     nullptr)
