// CameraRegistry: the process-wide list of enabled cameras, split into cameras that draw to the screen and
// cameras that draw into a render texture, each sorted by depth (equal depths in the order added), with the
// changes requested while a camera pass runs deferred to its end; the camera being culled or rendered; the
// objects drawn at a fixed render queue; and the behaviours whose OnRenderObject the render-object pass
// calls. Lists hold instance IDs; the camera class answers what the registry asks of a camera through the
// hooks it installs. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

/// What the registry asks of a camera by instance ID; false when the ID does not resolve to a camera.
struct CameraRegistryHooks
{
    bool (*describe)(InstanceID camera, float& depth, bool& hasTargetTexture) = nullptr;
    /// The screen's size changed: a camera whose aspect follows its viewport takes the new one.
    void (*screenSizeChanged)(InstanceID camera) = nullptr;
};

/// An object the render loops draw when they reach its render queue.
class CustomDrawObject
{
public:
    virtual ~CustomDrawObject() = default;
    virtual void RenderAtQueue(int32_t queue) = 0;
};

class CameraRegistry
{
public:
    using CameraList = std::list<InstanceID>;
    using CustomDrawMap = std::multimap<int32_t, CustomDrawObject*>;

    CameraRegistry();
    CameraRegistry(const CameraRegistry&) = delete;
    CameraRegistry& operator=(const CameraRegistry&) = delete;

    /// Installs the camera hooks (null removes them).
    static void SetHooks(const CameraRegistryHooks* hooks);
    static const CameraRegistryHooks& GetHooks();

    /// A camera became enabled and active: listed by depth, or queued while a pass runs.
    void AddCamera(InstanceID camera);
    /// A camera was disabled: unlisted, or queued while a pass runs; the current camera moves to the first
    /// on-screen camera when it was this one.
    void RemoveCamera(InstanceID camera);
    /// Applies the removals, then the additions, requested during a pass.
    void ApplyDeferredChanges();
    /// The main screen changed size (the shell calls it): each on-screen camera whose aspect follows its
    /// viewport takes the new one.
    void OnScreenSizeChanged();

    const CameraList& GetOnScreenCameras() const { return m_OnScreen; }
    const CameraList& GetOffScreenCameras() const { return m_OffScreen; }
    size_t CountCameras() const { return m_OnScreen.size() + m_OffScreen.size(); }
    bool IsInsideRender() const { return m_InsideRender; }
    void SetInsideRender(bool inside) { m_InsideRender = inside; }

    void AddCustomDrawObject(CustomDrawObject* object, int32_t queue) { m_CustomDraw.emplace(queue, object); }
    void RemoveCustomDrawObject(CustomDrawObject* object);
    const CustomDrawMap& GetCustomDrawObjects() const { return m_CustomDraw; }

    /// Moves the node (unlinking it from any list first) to the end of the render-object list.
    void AddRenderObject(UpdateListNode& node);
    /// The list's sentinel: members follow it, and the list ends where it comes back.
    const UpdateListNode& GetRenderObjects() const { return m_RenderObjects; }
    size_t CountRenderObjects() const;
    /// Calls `invoke` for every render-object behaviour; a behaviour that unlinks itself or another one
    /// during its call is safe.
    void InvokeRenderObjectCallbacks(void (*invoke)(UpdateListNode& node));

    /// The current camera by instance ID (0: none); the camera class resolves it, so a destroyed camera
    /// reads as none.
    void SetCurrentCameraID(InstanceID camera) { m_CurrentCamera = camera; }
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }

    /// Empties every camera list (the registry's shutdown; the behaviours stay linked).
    void ClearCameras();

private:
    static void RemoveAll(CameraList& list, InstanceID camera);

    InstanceID m_CurrentCamera = 0;
    CameraList m_OnScreen;
    CameraList m_OffScreen;
    CameraList m_ToAdd;
    CameraList m_ToRemove;
    bool m_InsideRender = false;
    CustomDrawMap m_CustomDraw;
    UpdateListNode m_RenderObjects;
};

/// The registry, made on first use.
CameraRegistry& GetCameraRegistry();
