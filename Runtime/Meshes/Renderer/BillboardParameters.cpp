/*
 * Derives a horizontal tangent, a normal and a yaw from the view matrix and writes them, with the
 * camera position, into the built-in shader vectors. The indices of those vectors are looked up by
 * name on first use and cached for the process; an index that is still negative is skipped when
 * writing.
 */
#include "Runtime/Meshes/Renderer/BillboardParameters.h"

#include <cmath>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
struct BillboardVectors
{
    int normal = -1, tangent = -1, cameraParams = -1;
};

const BillboardVectors& GetBillboardVectors()
{
    static const BillboardVectors vectors = [] {
        BillboardVectors found;
        FindBuiltinVector("quarn_BillboardNormal", &found.normal);
        FindBuiltinVector("quarn_BillboardTangent", &found.tangent);
        FindBuiltinVector("quarn_BillboardCameraParams", &found.cameraParams);
        return found;
    }();
    return vectors;
}
} // namespace

float SetBillboardParameters(ShaderKeywordSet& keywords, BuiltinShaderParamValues& params, bool faceCameraPosition,
                             const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    static const ShaderKeyword faceCamera = GetOrCreateShaderKeyword("BILLBOARD_FACE_CAMERA_POS");
    if (faceCameraPosition)
        keywords.Enable(faceCamera);
    else
        keywords.Disable(faceCamera);
    // The viewing axis (row 2) crossed with up; looking straight up or down, the view's right axis (row 0).
    const Vector3f axis{view.Get(2, 0), view.Get(2, 1), view.Get(2, 2)};
    // For an axis of (0, 0, -1) the tangent is (1, 0, 0), the normal (0, 0, -1), and atan2(-1, 0)
    // gives -π/2, which is returned as about 4.712.
    Vector3f tangent{-axis.z, 0.0f, axis.x};
    const float lengthSquared = Dot(tangent, tangent);
    // A nearly vertical axis leaves almost nothing in x and z, and dividing by so small a length
    // would give a meaningless direction.
    if (lengthSquared <= 1e-6f)
        tangent = Vector3f{view.Get(0, 0), view.Get(0, 1), view.Get(0, 2)};
    else
        tangent = tangent * (1.0f / std::sqrt(lengthSquared));
    Vector3f normal{tangent.z, 0.0f, -tangent.x};
    // The normal ignores the tangent's y, so a fallback tangent that points straight up leaves a
    // zero vector, which must not be divided by its length.
    const float normalLength = Magnitude(normal);
    if (normalLength > 0.0f)
        normal = normal * (1.0f / normalLength);
    float yaw = std::atan2(-tangent.x, tangent.z);
    if (yaw < 0.0f)
        yaw += 6.2831855f;
    const BillboardVectors& vectors = GetBillboardVectors();
    if (vectors.normal >= 0)
        params.vectors[vectors.normal] = Vector4f{normal.x, normal.y, normal.z, 0.0f};
    if (vectors.tangent >= 0)
        params.vectors[vectors.tangent] = Vector4f{tangent.x, tangent.y, tangent.z, 0.0f};
    if (vectors.cameraParams >= 0)
        params.vectors[vectors.cameraParams] = Vector4f{cameraPosition.x, cameraPosition.y, cameraPosition.z, yaw};
    return yaw;
}
