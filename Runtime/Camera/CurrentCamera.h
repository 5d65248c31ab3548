// The current camera as the layers below the camera module see it: its pixel size, answered by the provider
// the camera module installs.
#pragma once

/// Fills the current camera's pixel size; false when there is no current camera.
using CurrentCameraPixelSizeProvider = bool (*)(int& width, int& height);

/// Installs the provider (null removes it).
void SetCurrentCameraPixelSizeProvider(CurrentCameraPixelSizeProvider provider);
/// The current camera's pixel size; false (sizes untouched) without a current camera or a provider.
bool GetCurrentCameraPixelSize(int& width, int& height);
