// The camera render's flare step: a camera calls the installed hook after drawing its scene, unless it
// renders with a replacement shader. The lighting library installs it (lens flares for cameras with an
// enabled flare layer); without it the step does nothing.
#pragma once

class Camera;

using CameraFlareHook = void (*)(Camera& camera);

/// Installs the hook (null removes it).
void SetCameraFlareHook(CameraFlareHook hook);
CameraFlareHook GetCameraFlareHook();
