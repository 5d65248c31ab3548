// The built-in vectors billboard shaders read of the current view: a horizontal tangent and the normal of
// a camera-facing surface, and the camera position with the view's yaw; and the face-camera-position keyword.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct BuiltinShaderParamValues;
struct ShaderKeywordSet;

/// Switches "BILLBOARD_FACE_CAMERA_POS" in `keywords` after `faceCameraPosition` and writes
/// "quarn_BillboardNormal", "quarn_BillboardTangent" and "quarn_BillboardCameraParams" from the view matrix;
/// returns the yaw in radians (0 to 2π).
float SetBillboardParameters(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params, bool faceCameraPosition,
                             const Matrix4x4f& view, const Vector3f& cameraPosition);
