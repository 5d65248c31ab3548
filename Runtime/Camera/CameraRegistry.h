// CameraRegistry: the process-wide record of cameras as far as behaviours need it: the list of behaviours
// whose OnRenderObject the render-object pass calls, and the camera being rendered. Main thread only.
#pragma once

#include <cstddef>

#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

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

    /// The current camera by instance ID (0: none); the camera class resolves it, so a destroyed camera
    /// reads as none.
    void SetCurrentCameraID(InstanceID camera) { m_CurrentCamera = camera; }
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }

private:
    UpdateListNode m_RenderObjects;
    InstanceID m_CurrentCamera = 0;
};

/// The registry, made on first use.
CameraRegistry& GetCameraRegistry();
