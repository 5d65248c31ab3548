// The camera render's GUI-layer step: a camera that renders calls the installed hook after its image
// filters, so screen-space GUI elements draw over the finished picture. The legacy GUI installs it; without
// it the step does nothing.
#pragma once

class Camera;

using CameraGUILayerHook = void (*)(Camera& camera);

/// Installs the hook (null removes it).
void SetCameraGUILayerHook(CameraGUILayerHook hook);
CameraGUILayerHook GetCameraGUILayerHook();
