/*
 * Keeps cameras as instance IDs in two depth-sorted lists, asking the installed hooks for a
 * camera's depth and target whenever it places one. While the inside-render flag is set, adds and
 * removes go to two pending lists; once the flag is cleared, ApplyDeferredChanges replays them
 * through the same two methods. Render-object nodes hang on a circular list whose sentinel is a
 * member. The hooks are shared by every registry instance.
 */
#include "Runtime/Camera/Interface/CameraRegistry.h"

namespace
{
CameraRegistryHooks gCameraRegistryHooks;

// The node must already be out of any list: its old neighbours are not patched here, so callers
// unlink it first.
void LinkAtEnd(UpdateListNode& sentinel, UpdateListNode& node)
{
    UpdateListNode* last = sentinel.previous;
    node.previous = last;
    node.next = &sentinel;
    last->next = &node;
    sentinel.previous = &node;
}
} // namespace

CameraRegistry::CameraRegistry()
{
    // An empty ring is the sentinel linked to itself; LinkAtEnd writes through sentinel.previous,
    // so these links must exist before the first insertion.
    m_RenderObjects.previous = &m_RenderObjects;
    m_RenderObjects.next = &m_RenderObjects;
}

void CameraRegistry::SetHooks(const CameraRegistryHooks* hooks)
{
    gCameraRegistryHooks = hooks != nullptr ? *hooks : CameraRegistryHooks{};
}

const CameraRegistryHooks& CameraRegistry::GetHooks()
{
    return gCameraRegistryHooks;
}

void CameraRegistry::OnScreenSizeChanged()
{
    if (gCameraRegistryHooks.screenSizeChanged == nullptr)
        return;
    for (InstanceID camera : m_OnScreen)
        gCameraRegistryHooks.screenSizeChanged(camera);
}

void CameraRegistry::RemoveAll(CameraList& list, InstanceID camera)
{
    list.remove(camera);
}

void CameraRegistry::AddCamera(InstanceID camera)
{
    if (m_InsideRender)
    {
        RemoveAll(m_ToRemove, camera);
        m_ToAdd.push_back(camera);
        return;
    }
    // Unlisting first turns a repeated add into a re-sort by present depth and target, and leaves
    // a camera the hooks cannot describe in no list.
    RemoveAll(m_ToAdd, camera);
    RemoveAll(m_ToRemove, camera);
    RemoveAll(m_OnScreen, camera);
    RemoveAll(m_OffScreen, camera);
    float depth = 0.0f;
    bool offScreen = false;
    if (gCameraRegistryHooks.describe == nullptr || !gCameraRegistryHooks.describe(camera, depth, offScreen))
        return;
    CameraList& list = offScreen ? m_OffScreen : m_OnScreen;
    auto at = list.begin();
    // Stops at the first strictly greater depth, so equal depths keep their order: adding depth 0
    // to depths -1, 0, 5 inserts just before the 5.
    for (; at != list.end(); ++at)
    {
        float listedDepth = 0.0f;
        bool ignored = false;
        // Cameras that no longer resolve are passed over.
        if (gCameraRegistryHooks.describe(*at, listedDepth, ignored) && listedDepth > depth)
            break;
    }
    list.insert(at, camera);
}

void CameraRegistry::RemoveCamera(InstanceID camera)
{
    RemoveAll(m_ToAdd, camera);
    RemoveAll(m_ToRemove, camera);
    if (m_InsideRender)
        m_ToRemove.push_back(camera);
    else
    {
        RemoveAll(m_OnScreen, camera);
        RemoveAll(m_OffScreen, camera);
    }
    if (m_CurrentCamera == camera)
        m_CurrentCamera = m_OnScreen.empty() ? kInstanceIDNone : m_OnScreen.front();
}

void CameraRegistry::ApplyDeferredChanges()
{
    // Moved to a local because RemoveCamera edits m_ToRemove itself, as AddCamera edits m_ToAdd
    // below. With m_InsideRender still set, the replay would only queue the requests again.
    const CameraList removals = std::move(m_ToRemove);
    m_ToRemove.clear();
    for (InstanceID camera : removals)
        RemoveCamera(camera);
    const CameraList additions = std::move(m_ToAdd);
    m_ToAdd.clear();
    for (InstanceID camera : additions)
        AddCamera(camera);
}

void CameraRegistry::ClearCameras()
{
    m_OnScreen.clear();
    m_OffScreen.clear();
    m_ToAdd.clear();
    m_ToRemove.clear();
    m_CurrentCamera = kInstanceIDNone;
}

void CameraRegistry::RemoveCustomDrawObject(CustomDrawObject* object)
{
    // One object may be registered under several queues, so the whole map is walked.
    for (auto it = m_CustomDraw.begin(); it != m_CustomDraw.end();)
        it = it->second == object ? m_CustomDraw.erase(it) : std::next(it);
}

void CameraRegistry::AddRenderObject(UpdateListNode& node)
{
    node.RemoveFromList();
    LinkAtEnd(m_RenderObjects, node);
}

size_t CameraRegistry::CountRenderObjects() const
{
    size_t count = 0;
    for (const UpdateListNode* node = m_RenderObjects.next; node != &m_RenderObjects; node = node->next)
        ++count;
    return count;
}

void CameraRegistry::InvokeRenderObjectCallbacks(void (*invoke)(UpdateListNode& node))
{
    // Move every entry to a temporary list, then link each back before its call.
    UpdateListNode pending;
    pending.previous = pending.next = &pending;
    while (m_RenderObjects.next != &m_RenderObjects)
    {
        UpdateListNode* node = m_RenderObjects.next;
        node->RemoveFromList();
        LinkAtEnd(pending, *node);
    }
    // Reading pending.next afresh each turn lets a callback unlink any node. A node added during
    // the calls joins m_RenderObjects, not pending, so it waits for the next run.
    while (pending.next != &pending)
    {
        UpdateListNode* node = pending.next;
        node->RemoveFromList();
        LinkAtEnd(m_RenderObjects, *node);
        if (invoke != nullptr)
            invoke(*node);
    }
    pending.previous = pending.next = nullptr;
}

CameraRegistry& GetCameraRegistry()
{
    static CameraRegistry registry;
    return registry;
}
