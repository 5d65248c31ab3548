// The camera render's last step: a camera that has rendered calls the installed hook with itself (the GI
// preview installs it); without it the step does nothing.
#pragma once

class Camera;

using CameraAfterRenderHook = void (*)(Camera& camera);

/// Installs the hook (null removes it).
void SetCameraAfterRenderHook(CameraAfterRenderHook hook);
CameraAfterRenderHook GetCameraAfterRenderHook();
