// The cameras as the layers below the camera module see them: one interface table the camera module installs,
// answering for the current camera (its pixel size, the rectangles and HDR flag a grab pass reads, its
// world-to-camera matrix) and for a given camera's view matrices. Until it is installed every question fails.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;

/// What a grab pass reads of the current camera.
struct CurrentCameraView
{
    Rectf pixelRect;  ///< the viewport in pixels
    Rectf renderRect; ///< (0, 0, w, h) of its intermediate target when it has one, else the pixel rectangle
    bool hdr = false;
};

/// What geometry built for a camera reads of it (particles size themselves by the viewport and stretch by
/// the camera's velocity).
struct CameraRenderView
{
    Matrix4x4f worldToCamera;
    /// World-space width of the viewport at the far clip distance.
    float farPlaneWorldWidth = 0.0f;
    float farClip = 1000.0f;
    bool orthographic = false;
    /// Written when the camera starts rendering.
    Vector3f velocity;
};

/// Each entry returns false (outputs untouched) when there is no current camera (or no camera given); an
/// empty entry counts as false.
struct CurrentCameraInterface
{
    bool (*getPixelSize)(int& width, int& height) = nullptr;
    bool (*getView)(CurrentCameraView& view) = nullptr;
    bool (*getWorldToCamera)(Matrix4x4f& worldToCamera) = nullptr;
    /// Any camera's view matrices (for lines that face it).
    bool (*getCameraMatrices)(Camera* camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld) = nullptr;
    /// A camera's render view; a null camera asks for the current one.
    bool (*getRenderView)(Camera* camera, CameraRenderView& view) = nullptr;
};

/// Installs the table (null removes it); the table must outlive its installation.
void SetCurrentCameraInterface(const CurrentCameraInterface* table);
const CurrentCameraInterface* GetCurrentCameraInterface();

/// The current camera's pixel size.
bool GetCurrentCameraPixelSize(int& width, int& height);
/// The current camera's view.
bool GetCurrentCameraView(CurrentCameraView& view);
/// The current camera's world-to-camera matrix.
bool GetCurrentCameraWorldToCameraMatrix(Matrix4x4f& worldToCamera);
/// `camera`'s world-to-camera and camera-to-world matrices.
bool GetCameraMatrices(Camera* camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld);
/// `camera`'s render view (null: the current camera's).
bool GetCameraRenderView(Camera* camera, CameraRenderView& view);
