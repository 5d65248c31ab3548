// RendererScene: the one scene-wide list of renderers every camera culls. Each renderer in the scene owns a
// node (its scene handle) in parallel arrays of node records, world bounds and visibility bytes; beside them
// the per-frame intermediate renderers, the nodes whose bounds must be refreshed before the next cull, and a
// lock that defers removals while script callbacks run. Main thread only.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Core/Containers/dynamic_array.h"

struct SceneCullingOutput;
struct SceneCullingParameters;

class RendererScene : public IRendererScene
{
public:
    /// The error an invalid handle logs.
    static constexpr const char* kInvalidHandleError = "Invalid SceneHandle";

    /// Visibility byte bits.
    enum : uint8_t
    {
        kSeenThisFrame = 1,
        kSeenLastFrame = 2,
        kNotifiedThisFrame = 4,
    };

    RendererScene();
    ~RendererScene() override;

    int32_t InsertRenderer(BaseRenderer* renderer) override;
    BaseRenderer* EraseRenderer(int32_t handle) override;
    void MarkBoundsDirty(int32_t handle) override;
    RendererNode* GetNode(int32_t handle) override;
    AABB* GetNodeBounds(int32_t handle) override;

    const RendererNode* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    int32_t GetNodeCount() const { return int32_t(m_Nodes.size()); }
    int32_t GetStaticCount() const { return 0; }
    const RendererNode* GetDynamicNodes() const { return m_Nodes.data() + GetStaticCount(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticCount(); }
    int32_t GetDynamicCount() const { return GetNodeCount() - GetStaticCount(); }
    uint8_t GetVisibility(int32_t handle) const { return m_Visibility[size_t(handle)]; }
    /// Destroys the one-frame renderers of the global list, which every camera draws (once per frame).
    void ClearIntermediates();

    /// Recomputes the bounds of the queued nodes and empties the queue.
    void RefreshDirtyBounds();
    size_t CountDirtyBounds() const { return m_DirtyBounds.size(); }
    void SetStructureLocked(bool locked) { m_LockCount += locked ? 1 : -1; }
    bool IsStructureLocked() const { return m_LockCount != 0; }
    /// Removes the nodes whose erasure was requested while locked, highest index first.
    void ApplyPendingErasures();

    /// After a cull: marks the visible static and dynamic nodes seen and sends the became-visible
    /// notification to those newly seen.
    void MarkVisibleFromCulling(const SceneCullingOutput& output);
    /// Once per rendered frame: the became-invisible notification for nodes seen only in the previous frame,
    /// then this frame's bits become the previous frame's.
    void EndFrameVisibility();

private:
    bool IsValidHandle(int32_t handle) const { return handle >= 0 && handle < GetNodeCount(); }

    dynamic_array<int32_t> m_PendingErasures;
    dynamic_array<RendererNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int32_t> m_DirtyBounds;
    int32_t m_LockCount = 0;
};

/// The scene; null before the lighting library is started and after it stops.
RendererScene* GetRendererScene();
/// Makes the scene, installs it below and registers its after-cull callback; nothing when it exists.
void CreateRendererScene();
void DestroyRendererScene();
