// Small device set-up helpers the camera and the drawing code share: saving and restoring device matrices,
// orthographic matrices for full-screen and pixel-space drawing, rounding rectangles to the pixel grid, the
// frustum planes of a matrix and the world-space clip planes the shaders read.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Device/ScreenRect.h"

class GfxDevice;

/// Saves the device's world, view and projection matrices; puts them back (and republishes the world clip
/// planes) when it ends.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();
    SavedDeviceMatrices(const SavedDeviceMatrices&) = delete;
    SavedDeviceMatrices& operator=(const SavedDeviceMatrices&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

/// Saves the device's view and projection matrices; puts them back (and republishes the world clip planes)
/// when it ends.
class SavedViewProjection
{
public:
    explicit SavedViewProjection(GfxDevice& device);
    ~SavedViewProjection();
    SavedViewProjection(const SavedViewProjection&) = delete;
    SavedViewProjection& operator=(const SavedViewProjection&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

/// Rounds the rect and makes it the device viewport.
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);
/// Orthographic matrix over the rect, near -1, far 100.
Matrix4x4f BuildPixelOrtho(const Rectf& rect);
/// Projection of the rect in pixels; with `setView` the view matrix becomes identity.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView);
/// Orthographic 0..1 projection with the given near and far, identity view.
void SetupFullscreenOrthoMatrices(int flags, GfxDevice& device, float zNear, float zFar);

/// A plane (normal, distance): a point p is inside when normal . p + d >= 0.
struct FrustumPlane
{
    float x, y, z, d;
};
/// Left, right, bottom, top, near and far planes of a matrix, with unit normals.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, FrustumPlane planes[6]);
/// Writes the planes of the device's projection x its view matrix into the built-in vectors
/// "quarn_CameraWorldClipPlanes0" ... "quarn_CameraWorldClipPlanes5".
void UpdateCameraWorldClipPlanes(GfxDevice& device);
