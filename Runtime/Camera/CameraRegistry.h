// CameraRegistry: the process-wide record of cameras as far as behaviours need it: the list of behaviours
// whose OnRenderObject the render-object pass calls. Main thread only.
#pragma once

#include <cstddef>

#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"

class CameraRegistry
{
public:
    CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    /// Moves the node (unlinking it from any list first) to the end of the render-object list.
    void AddRenderObject(UpdateListNode& node);
    /// The list's sentinel: members follow it, and the list ends where it comes back.
    const UpdateListNode& GetRenderObjects() const { return m_RenderObjects; }
    size_t CountRenderObjects() const;

private:
    UpdateListNode m_RenderObjects;
};

/// The registry, made on first use.
CameraRegistry& GetCameraRegistry();
