// The billboard vectors of a view: the tangent, normal and yaw for views around the vertical axis, the right
// axis as tangent when looking straight down, and the face-camera-position keyword.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Meshes/Renderer/BillboardParameters.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
// An unknown name fails the test but gives a zero vector, so the array is not indexed with -1.
Vector4f Read(const BuiltinShaderParamValues& params, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
    return index >= 0 ? params.vectors[index] : Vector4f{};
}

TEST(BillboardParameters, TangentNormalAndYawFollowTheView)
{
    Matrix4x4f identity, down, turned;
    identity.SetIdentity();
    // Looking straight down: the view's third row is (0, 1, 0) and its first row (1, 0, 0).
    down.SetIdentity();
    // The view's third row gives the facing direction; here it has no horizontal part, so the
    // expected values come from a separate case: normal (0, 0, -1) and tangent (1, 0, 0).
    down.Get(1, 1) = 0.0f;
    down.Get(1, 2) = -1.0f;
    down.Get(2, 1) = 1.0f;
    down.Get(2, 2) = 0.0f;
    // Third row (1, 0, 0): tangent (0, 0, 1), normal (1, 0, 0), yaw 0.
    turned.SetIdentity();
    turned.Get(0, 0) = 0.0f;
    turned.Get(0, 2) = -1.0f;
    turned.Get(2, 0) = 1.0f;
    turned.Get(2, 2) = 0.0f;
    // The expected tangent is (-normal.z, 0, normal.x) and the yaw is the angle of (normal.x,
    // normal.z), kept from 0 up to 2 pi. For identity, normal (0, 0, 1) gives pi/2; for straight
    // down, normal (0, 0, -1) gives -pi/2, which becomes 3 pi/2 = 4.712389.
    const struct
    {
        const char* name;
        const Matrix4x4f* view;
        bool face;
        Vector3f tangent, normal;
        float yaw;
    } cases[] = {
        {"identity", &identity, true, {-1, 0, 0}, {0, 0, 1}, 1.5707964f},
        {"straight down", &down, false, {1, 0, 0}, {0, 0, -1}, 4.712389f},
        {"turned", &turned, true, {0, 0, 1}, {1, 0, 0}, 0.0f},
    };
    const ShaderKeyword face = GetOrCreateShaderKeyword("BILLBOARD_FACE_CAMERA_POS");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BuiltinShaderParamValues params;
        ShaderKeywordSet keywords;
        // Enabled beforehand in each case, so the case with face false shows that the call
        // switches the keyword off and does not merely leave it alone.
        keywords.Enable(face);
        const Vector3f position{1.0f, 2.0f, 3.0f};
        EXPECT_NEAR(SetBillboardParameters(keywords, params, c.face, *c.view, position), c.yaw, 1e-5f);
        EXPECT_EQ(keywords.IsEnabled(face), c.face);
        const Vector4f tangent = Read(params, "quarn_BillboardTangent");
        const Vector4f normal = Read(params, "quarn_BillboardNormal");
        const Vector4f camera = Read(params, "quarn_BillboardCameraParams");
        EXPECT_NEAR(tangent.x, c.tangent.x, 1e-5f);
        EXPECT_NEAR(tangent.z, c.tangent.z, 1e-5f);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(normal.z, c.normal.z, 1e-5f);
        EXPECT_FLOAT_EQ(tangent.y, 0.0f);
        EXPECT_FLOAT_EQ(normal.y, 0.0f);
        EXPECT_FLOAT_EQ(camera.x, 1.0f);
        EXPECT_FLOAT_EQ(camera.z, 3.0f);
        // The camera vector carries the position in its other components and the same yaw that the
        // call returned in w.
        EXPECT_NEAR(camera.w, c.yaw, 1e-5f);
    }
}
} // namespace
