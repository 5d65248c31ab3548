/*
 * Sets up and restores device matrices and derives clip planes from them. The two saver classes
 * copy matrices on construction and write them back on destruction, then call
 * UpdateCameraWorldClipPlanes, which reads the device's current matrices and therefore has to come
 * last. The orthographic helpers change matrices without refreshing the planes, so code that needs
 * matching planes must update them itself.
 */
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"

#include <cmath>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    UpdateCameraWorldClipPlanes(m_Device);
}

SavedViewProjection::SavedViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

SavedViewProjection::~SavedViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    UpdateCameraWorldClipPlanes(m_Device);
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    device.SetViewport(RoundRectToInt(rect));
}

Matrix4x4f BuildPixelOrtho(const Rectf& rect)
{
    Matrix4x4f matrix;
    // A rect at (10, 20) sized 100 by 50 spans x 10 to 110 and y 20 to 70.
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return matrix;
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setView)
{
    device.SetProjectionMatrix(BuildPixelOrtho(rect));
    // Without setView the device keeps its current view matrix, which then still applies to the
    // pixel coordinates.
    if (setView)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
    }
}

void SetupFullscreenOrthoMatrices(int, GfxDevice& device, float zNear, float zFar)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, zNear, zFar);
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, FrustumPlane planes[6])
{
    auto row = [&](int r, float out[4]) {
        for (int c = 0; c < 4; ++c)
            out[c] = m.Get(r, c);
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0), row(1, r1), row(2, r2), row(3, r3);
    const float* sides[3] = {r0, r1, r2};
    for (int i = 0; i < 6; ++i)
    {
        // Each matrix row serves two planes: even i adds it to the last row and odd i subtracts
        // it. For i = 3 that is the last row minus r1, the top plane.
        const float* s = sides[i / 2];
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        float p[4];
        for (int c = 0; c < 4; ++c)
            p[c] = r3[c] + sign * s[c];
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        // Dividing all four values by the normal's length makes d a true distance. A zero normal
        // gives an all-zero plane, which counts every point as inside.
        const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = {p[0] * inverse, p[1] * inverse, p[2] * inverse, p[3] * inverse};
    }
}

void UpdateCameraWorldClipPlanes(GfxDevice& device)
{
    // Looked up once, on the first call; a name not found then stays not found for the rest of the
    // run.
    static const int first = [] {
        int index = -1;
        FindBuiltinVector("quarn_CameraWorldClipPlanes0", &index);
        return index;
    }();
    // All six planes are written consecutively from first, so the whole range must fit in the
    // vector array.
    if (first < 0 || first + 6 > kBuiltinVectorCount)
        return;
    Matrix4x4f viewProjection;
    // With the view matrix included, the extracted planes are in world space.
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    FrustumPlane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    Vector4f* vectors = device.GetBuiltinParamValues().vectors + first;
    for (int i = 0; i < 6; ++i)
        vectors[i] = Vector4f{planes[i].x, planes[i].y, planes[i].z, planes[i].d};
}
