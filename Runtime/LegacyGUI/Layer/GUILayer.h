// GUILayer: the component beside a camera that draws the process's enabled GUI elements over the camera's
// picture, back to front by their local z, and answers which element lies under a screen position. The
// camera render reaches it through the hook the legacy GUI installs.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class Camera;
class GUIElement;

class GUILayer : public Behaviour
{
    QUARN_DECLARE_CLASS(GUILayer, Behaviour)

public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);
    ~GUILayer() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// A layer is found through its camera's game object, not through a manager.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}

    /// Applies the registry's pending changes, then draws the elements the camera's culling mask sees,
    /// smallest local z first, with sRGB write off. An empty registry touches no device state.
    void RenderElements();
    /// The element of largest local z under `screenPosition` (the lowest instance ID among equals); never
    /// one on layer 2; null outside the camera's viewport or without a camera.
    GUIElement* HitTest(const Vector2f& screenPosition);

    /// Makes the registry and installs the camera's GUI-layer hook.
    static void InitializeClass();
    static void CleanupClass();

private:
    Camera* GetCamera() const;
};

/// The camera render's GUI-layer step: renders the enabled GUI layer of the camera's game object, if any.
void RenderCameraGUILayer(Camera& camera);
