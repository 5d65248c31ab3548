/*
 * Links nodes in a ring around a sentinel, so an empty list points at itself and adding needs no
 * null case.
 */
#include "Runtime/Camera/CameraRegistry.h"

CameraRegistry::CameraRegistry()
{
    m_RenderObjects.previous = &m_RenderObjects;
    m_RenderObjects.next = &m_RenderObjects;
}

void CameraRegistry::AddRenderObject(UpdateListNode& node)
{
    // Unlinking comes before the tail is read: were the node already last, it would be linked to
    // itself.
    node.RemoveFromList();
    UpdateListNode* last = m_RenderObjects.previous;
    node.previous = last;
    node.next = &m_RenderObjects;
    last->next = &node;
    m_RenderObjects.previous = &node;
}

size_t CameraRegistry::CountRenderObjects() const
{
    size_t count = 0;
    for (const UpdateListNode* node = m_RenderObjects.next; node != &m_RenderObjects; node = node->next)
        ++count;
    return count;
}

CameraRegistry& GetCameraRegistry()
{
    static CameraRegistry registry;
    return registry;
}
