// The current camera as the layers below the camera module see it: its pixel size, the rectangles and HDR
// flag a grab pass reads and its world-to-camera matrix, answered by the providers the camera module installs.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"

/// Fills the current camera's pixel size; false when there is no current camera.
using CurrentCameraPixelSizeProvider = bool (*)(int& width, int& height);

/// Installs the provider (null removes it).
void SetCurrentCameraPixelSizeProvider(CurrentCameraPixelSizeProvider provider);
/// The current camera's pixel size; false (sizes untouched) without a current camera or a provider.
bool GetCurrentCameraPixelSize(int& width, int& height);

/// What a grab pass reads of the current camera.
struct CurrentCameraView
{
    Rectf pixelRect;  ///< the viewport in pixels
    Rectf renderRect; ///< (0, 0, w, h) of its intermediate target when it has one, else the pixel rectangle
    bool hdr = false;
};
/// Fills the current camera's view; false when there is no current camera.
using CurrentCameraViewProvider = bool (*)(CurrentCameraView& view);

/// Installs the provider (null removes it).
void SetCurrentCameraViewProvider(CurrentCameraViewProvider provider);
/// The current camera's view; false (view untouched) without a current camera or a provider.
bool GetCurrentCameraView(CurrentCameraView& view);

/// Fills the current camera's world-to-camera matrix; false when there is no current camera.
using CurrentCameraMatrixProvider = bool (*)(Matrix4x4f& worldToCamera);

/// Installs the provider (null removes it).
void SetCurrentCameraWorldToCameraProvider(CurrentCameraMatrixProvider provider);
/// The current camera's world-to-camera matrix; false (matrix untouched) without a current camera or a
/// provider.
bool GetCurrentCameraWorldToCameraMatrix(Matrix4x4f& worldToCamera);
