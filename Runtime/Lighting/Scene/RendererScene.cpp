/*
 * Keeps renderers in three parallel arrays (nodes, bounds, visibility) and tells them when they
 * come into or go out of view. A handle is an array index, so erasing moves the last node into the
 * gap and gives its renderer the new handle. The visibility event leads to MarkVisibleFromCulling,
 * and EndFrameVisibility closes the frame. While the structure is locked, inserts are refused and
 * erasures are queued for ApplyPendingErasures.
 */
#include "Runtime/Lighting/Scene/RendererScene.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
RendererScene* gRendererScene = nullptr;

// A plain function carries no instance, so the event reaches the scene through the global, which
// is still null while the constructor runs.
void MarkVisibleAfterCull(const SceneCullingOutput& output, const SceneCullingParameters&)
{
    if (gRendererScene != nullptr)
        gRendererScene->MarkVisibleFromCulling(output);
}
} // namespace

RendererScene::RendererScene()
{
    GetEngineEventCallbacks().visibilityDetermined.Register(&MarkVisibleAfterCull);
}

RendererScene::~RendererScene()
{
    ClearIntermediates();
    GetEngineEventCallbacks().visibilityDetermined.Unregister(&MarkVisibleAfterCull);
}

RendererScene* GetRendererScene()
{
    return gRendererScene;
}

void CreateRendererScene()
{
    if (gRendererScene != nullptr)
        return;
    gRendererScene = QUARN_NEW(RendererScene, kMemRenderer)();
    SetIRendererScene(gRendererScene);
}

void DestroyRendererScene()
{
    if (gRendererScene == nullptr)
        return;
    // If another scene has been set as the interface since, it is left in place.
    if (GetIRendererScene() == gRendererScene)
        SetIRendererScene(nullptr);
    QuarnDelete(gRendererScene, kMemRenderer);
    gRendererScene = nullptr;
}

// The new handle is only returned, not set on the renderer here. Layer and bounds are copied at
// this moment; later bounds changes need MarkBoundsDirty.
int32_t RendererScene::InsertRenderer(BaseRenderer* renderer)
{
    if (m_LockCount != 0 || renderer == nullptr)
        return -1;
    const AABB bounds = renderer->GetWorldAABB();
    RendererNode node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return int32_t(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::EraseRenderer(int32_t handle)
{
    if (!IsValidHandle(handle))
    {
        ErrorString(kInvalidHandleError);
        return nullptr;
    }
    BaseRenderer* renderer = m_Nodes[size_t(handle)].renderer;
    if (m_LockCount != 0)
    {
        // The flag is tested before it is set, so erasing the same handle again under the lock
        // does not queue it twice; that second call returns null.
        if (m_Nodes[size_t(handle)].disabled == 0)
            m_PendingErasures.push_back(handle);
        m_Nodes[size_t(handle)].disabled = 1;
        // The renderer may be gone before the erasure is applied: the node no longer points at it.
        m_Nodes[size_t(handle)].renderer = nullptr;
        return renderer;
    }
    const int32_t last = GetNodeCount() - 1;
    // With 5 nodes, erasing 1 moves node 4 into slot 1 in all three arrays, then pops slot 4.
    // Erasing the last node only pops.
    if (handle != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[size_t(last)];
        m_Bounds[size_t(handle)] = m_Bounds[size_t(last)];
        m_Visibility[size_t(handle)] = m_Visibility[size_t(last)];
        // The dirty list still names the old index, which is now past the end, so the new one is
        // queued directly; MarkBoundsDirty would refuse it because the flag is already set.
        if (m_Nodes[size_t(handle)].boundsDirty != 0)
            m_DirtyBounds.push_back(handle);
        if (m_Nodes[size_t(handle)].disabled != 0)
        {
            // A node whose erasure is pending keeps its place in the pending list under its new index.
            for (int32_t& pending : m_PendingErasures)
                if (pending == last)
                    pending = handle;
        }
        else if (BaseRenderer* moved = m_Nodes[size_t(handle)].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

void RendererScene::MarkBoundsDirty(int32_t handle)
{
    if (!IsValidHandle(handle) || m_Nodes[size_t(handle)].boundsDirty != 0)
        return;
    m_DirtyBounds.push_back(handle);
    m_Nodes[size_t(handle)].boundsDirty = 1;
}

// The pointer goes into the array itself, so an insert or erase can invalidate it.
RendererNode* RendererScene::GetNode(int32_t handle)
{
    return IsValidHandle(handle) ? &m_Nodes[size_t(handle)] : nullptr;
}

AABB* RendererScene::GetNodeBounds(int32_t handle)
{
    return IsValidHandle(handle) ? &m_Bounds[size_t(handle)] : nullptr;
}

void RendererScene::ClearIntermediates()
{
    GetGlobalIntermediateRenderers().Clear(0);
}

void RendererScene::RefreshDirtyBounds()
{
    for (int32_t index : m_DirtyBounds)
    {
        // Erasures leave stale entries behind: an index past the end is skipped here, and a
        // repeated or reused one by the flag test below.
        if (!IsValidHandle(index))
            continue;
        RendererNode& node = m_Nodes[size_t(index)];
        if (node.boundsDirty == 0)
            continue;
        // A node awaiting erasure has no renderer to ask, so it keeps its old bounds.
        if (node.renderer != nullptr && node.disabled == 0)
            m_Bounds[size_t(index)] = node.renderer->GetWorldAABB();
        node.boundsDirty = 0;
    }
    m_DirtyBounds.clear();
}

// Needs the structure unlocked: under a lock EraseRenderer removes nothing.
void RendererScene::ApplyPendingErasures()
{
    if (m_PendingErasures.empty())
        return;
    dynamic_array<int32_t> pending = std::move(m_PendingErasures);
    m_PendingErasures = dynamic_array<int32_t>();
    // With 6 nodes and {2, 5} pending, 5 is popped first, then node 4 moves into slot 2. In
    // ascending order node 5 would move to slot 2 and the entry 5 would be invalid. Sorting also
    // puts duplicates side by side, where the loop skips them.
    std::sort(pending.begin(), pending.end());
    // Highest first, so the node moved into a freed slot is never itself pending.
    for (size_t i = pending.size(); i-- > 0;)
        if (i + 1 == pending.size() || pending[i] != pending[i + 1])
            EraseRenderer(pending[i]);
}

void RendererScene::MarkVisibleFromCulling(const SceneCullingOutput& output)
{
    const int32_t count = GetNodeCount();
    const SceneCullingOutput::VisibleList& statics = output.visible[kCullStaticNodes];
    for (int32_t i = 0; i < statics.count; ++i)
        if (statics.indices[size_t(i)] >= 0 && statics.indices[size_t(i)] < count)
            m_Visibility[size_t(statics.indices[size_t(i)])] |= kSeenThisFrame;
    const SceneCullingOutput::VisibleList& dynamics = output.visible[kCullDynamicNodes];
    for (int32_t i = 0; i < dynamics.count; ++i)
    {
        // Dynamic indices count from the end of the static nodes: with 10 static nodes, dynamic
        // index 3 is node 13.
        const int32_t index = dynamics.indices[size_t(i)] + GetStaticCount();
        if (index >= 0 && index < count)
            m_Visibility[size_t(index)] |= kSeenThisFrame;
    }
    // OnBecameVisible may erase renderers; the lock keeps the indices steady during the walk. Such
    // erasures stay queued past the unlock, until EndFrameVisibility applies them.
    SetStructureLocked(true);
    // Most nodes were notified already or not seen: the scan skips to the next one seen and not notified.
    for (int32_t i = 0; i < GetNodeCount(); ++i)
    {
        // Matches the whole byte, not one bit: a node also marked as seen last frame or already
        // notified is passed over, so a later cull in the same frame does not notify it again.
        const void* next = std::memchr(m_Visibility.data() + i, kSeenThisFrame, size_t(GetNodeCount() - i));
        if (next == nullptr)
            break;
        i = int32_t(static_cast<const uint8_t*>(next) - m_Visibility.data());
        m_Visibility[size_t(i)] |= kNotifiedThisFrame;
        if (m_Nodes[size_t(i)].renderer != nullptr && m_Nodes[size_t(i)].disabled == 0)
            m_Nodes[size_t(i)].renderer->OnBecameVisible();
    }
    SetStructureLocked(false);
}

void RendererScene::EndFrameVisibility()
{
    // Renderers a callback removes stay in place until the walk is over.
    SetStructureLocked(true);
    for (int32_t i = 0; i < GetNodeCount(); ++i)
    {
        // Equality means seen last frame and not in this one. The shift below then carries this
        // frame's seen bit over and drops the other marks, so notification starts afresh.
        if (m_Visibility[size_t(i)] == kSeenLastFrame && m_Nodes[size_t(i)].renderer != nullptr &&
            m_Nodes[size_t(i)].disabled == 0)
            m_Nodes[size_t(i)].renderer->OnBecameInvisible();
        // The callback may have erased nodes; the loop re-reads the count.
        if (i < GetNodeCount())
            m_Visibility[size_t(i)] = uint8_t((m_Visibility[size_t(i)] & kSeenThisFrame) << 1);
    }
    SetStructureLocked(false);
    // Comes after the unlock, since only then does EraseRenderer really remove nodes.
    ApplyPendingErasures();
}
