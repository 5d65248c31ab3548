// The camera as the layers below see it through the current-camera table (view, pixel size, world-to-camera
// matrix, any camera's matrices, the view DrawMesh draws under), and its pixel rect, aspect and projection.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/CameraAfterRenderHook.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Culling/CullingParameters.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Camera/Renderers/BaseRenderer.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderSystem.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderTags.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// The cast is unchecked, so T::kClassID must name T's own class. The caller gets a raw pointer and
// nothing here destroys the object.
template <class T> T* New()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

class CameraTest : public ObjectTests::ObjectFixture
{
protected:
    // Handlers have to be registered between creating the message table and finishing it, hence
    // InitializeClass sits in the middle. Without that registration a moved transform would not
    // reach its camera, and the tests that move a camera would read old matrices.
    void SetUp() override
    {
        ObjectTests::ObjectFixture::SetUp();
        // The message table as start-up builds it: a moved transform tells its camera.
        CreateMessageHandlerTable();
        Camera::InitializeClass();
        FinishMessageHandlerRegistration();
        GetGraphicsCaps().maxRenderTextureSize = 4096; // the targets' sizes fit the stand-in device
    }
    // The base fixture is taken down while the message table still exists; the table goes last,
    // the reverse of SetUp.
    void TearDown() override
    {
        ObjectTests::ObjectFixture::TearDown();
        DestroyMessageHandlerTable();
    }

    /// A camera on a game object whose transform stands at `position`, turned 90 degrees about y (it looks
    /// down +x).
    Camera* NewCamera(const Vector3f& position)
    {
        auto* go = New<Quarn::GameObject>();
        auto* transform = New<Quarn::Transform>();
        go->AddComponentInternal(transform);
        transform->SetLocalPosition(position);
        // A turn by an angle a about y is the quaternion (0, sin(a/2), 0, cos(a/2)). For 90
        // degrees both terms are sin 45° = cos 45° = √0.5, about 0.7071. Local +z then points
        // along world +x and local +x along world -z.
        const float half = std::sqrt(0.5f);
        transform->SetLocalRotation(Quaternionf{0.0f, half, 0.0f, half});
        auto* camera = New<Camera>();
        go->AddComponentInternal(camera);
        return camera;
    }

    // Only the size is set. The pixel rect and the aspect need no more than that, so a test that
    // wants real surfaces calls Create itself.
    static RenderTexture* NewTarget(int width, int height)
    {
        auto* texture = New<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
};

// Each component has an absolute tolerance, because the rotation is built from a rounded √0.5 and
// the transformed points are therefore not exact.
void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Follows one camera through the table: not current, current, moved, destroyed. The queries report
// by their return value whether there is a current camera, and the outputs count only when they
// return true.
TEST_F(CameraTest, TheCurrentCameraAnswersForViewPixelSizeAndMatrixUntilItIsGone)
{
    CurrentCameraView view;
    Matrix4x4f matrix;
    int width = -1;
    int height = -1;
    EXPECT_FALSE(GetCurrentCameraView(view)) << "no current camera";

    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f});
    camera->SetTargetTexture(NewTarget(512, 256));
    // The width of 1 reaches past the target on purpose: 0.5 × 512 = 256 to 1.5 × 512 = 768, cut
    // at 512, leaves 256 pixels.
    camera->SetNormalizedViewportRect(Rectf{0.5f, 0.0f, 1.0f, 1.0f});
    camera->SetHDR(true);
    EXPECT_FALSE(GetCurrentCameraView(view)) << "a camera that is not current answers nothing";
    camera->MakeCurrent();
    EXPECT_EQ(GetCurrentCamera(), camera);

    ASSERT_TRUE(GetCurrentCameraView(view));
    EXPECT_EQ(view.pixelRect, (Rectf{256.0f, 0.0f, 256.0f, 256.0f})) << "the viewport is cut to the target";
    // Outside a render the two rectangles agree. They part only while the camera draws into an
    // intermediate target, which the last test of the file covers.
    EXPECT_EQ(view.renderRect, view.pixelRect);
    EXPECT_TRUE(view.hdr);
    ASSERT_TRUE(GetCurrentCameraPixelSize(width, height));
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);

    // Camera space: the camera at the origin, looking down -z.
    ASSERT_TRUE(GetCurrentCameraWorldToCameraMatrix(matrix));
    // The camera's own position maps to the origin. The next point is 5 further along +x, the view
    // direction, and so gets z = -5; the third is 2 above the camera and keeps y = 2.
    ExpectNear(matrix.MultiplyPoint3(Vector3f{1.0f, 2.0f, 3.0f}), Vector3f{0.0f, 0.0f, 0.0f});
    ExpectNear(matrix.MultiplyPoint3(Vector3f{6.0f, 2.0f, 3.0f}), Vector3f{0.0f, 0.0f, -5.0f});
    ExpectNear(matrix.MultiplyPoint3(Vector3f{1.0f, 4.0f, 3.0f}), Vector3f{0.0f, 2.0f, 0.0f});
    ExpectNear(camera->GetPosition(), Vector3f{1.0f, 2.0f, 3.0f});

    // Moving the transform moves the view: its change message marks the matrices dirty.
    static_cast<Quarn::Transform*>(camera->GetGameObject().FindTransform())->SetLocalPosition(Vector3f{0, 0, 0});
    // No call on the camera stands between the move and this read, so the new matrix shows that
    // the transform's message alone was enough. From the origin, the point (5, 0, 0) is again 5
    // ahead.
    ASSERT_TRUE(GetCurrentCameraWorldToCameraMatrix(matrix));
    ExpectNear(matrix.MultiplyPoint3(Vector3f{5.0f, 0.0f, 0.0f}), Vector3f{0.0f, 0.0f, -5.0f});
    ExpectNear(camera->GetPosition(), Vector3f{0.0f, 0.0f, 0.0f});

    // Any camera's matrices, current or not, through the same table.
    Matrix4x4f toCamera, toWorld;
    // A null camera is a valid argument and is answered with false.
    EXPECT_FALSE(GetCameraMatrices(nullptr, toCamera, toWorld));
    ASSERT_TRUE(GetCameraMatrices(camera, toCamera, toWorld));
    EXPECT_TRUE(toCamera == camera->GetWorldToCameraMatrix());
    // The second matrix is the inverse of the first: 5 ahead in camera space is (0, 0, -5), which
    // goes back to x = 5 in the world.
    ExpectNear(toWorld.MultiplyPoint3(Vector3f{0.0f, 0.0f, -5.0f}), Vector3f{5.0f, 0.0f, 0.0f});

    // Destroying the current camera must also end its being current, so that the queries below
    // return false instead of reaching a dead object. The `camera` pointer must not be
    // dereferenced from here on.
    DestroyObjectWithChecks(camera, true);
    EXPECT_EQ(GetCurrentCamera(), nullptr);
    EXPECT_FALSE(GetCurrentCameraView(view));
    EXPECT_FALSE(GetCurrentCameraPixelSize(width, height));
    EXPECT_FALSE(GetCurrentCameraWorldToCameraMatrix(matrix));
}

// Global because the draw service is a plain function pointer and has no place for a context
// argument.
Matrix4x4f gViewWhileDrawing;
// Stands in for the mesh code: DrawMesh asks for the sub-mesh count while its view matrix is in
// place, which makes this the moment to record it. The answer 0 leaves no sub-mesh to draw, so an
// empty mesh will do.
int GetSubMeshCountRecordingView(Mesh&)
{
    gViewWhileDrawing = GetGfxDevice().GetViewMatrix();
    return 0;
}

// The view matrix is observed in the middle of DrawMesh through the sub-mesh service and again
// after it returns, which covers both the switch to the camera's view and the way back.
TEST_F(CameraTest, DrawMeshDrawsUnderTheCurrentCamerasViewAndRestoresTheCallers)
{
    NullGfxDevice device;
    // The device and the services below live on this stack frame, so both global pointers are set
    // back to null before the test ends.
    SetGfxDevice(&device);
    MeshDrawServices services{};
    services.getSubMeshCount = &GetSubMeshCountRecordingView;
    SetMeshDrawServices(&services);
    Matrix4x4f callers;
    // A translation by 9 differs from the view of the camera at z = 4, so the two comparisons
    // below cannot be met by the same matrix.
    callers.SetTranslate(Vector3f{0.0f, 0.0f, 9.0f});
    device.SetViewMatrix(callers);

    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 4.0f});
    camera->MakeCurrent();
    Mesh mesh;
    VertexChannelMap channels;
    Matrix4x4f identity;
    identity.SetIdentity();
    DrawMesh(channels, mesh, identity, -1, 1);
    // Compared exactly, not within a tolerance: the camera's matrix has to arrive at the device
    // unchanged.
    EXPECT_TRUE(gViewWhileDrawing == camera->GetWorldToCameraMatrix());
    EXPECT_TRUE(device.GetViewMatrix() == callers);

    // The camera stops being current but stays alive, so this checks the case without a current
    // camera apart from the destroyed one.
    GetCameraRegistry().SetCurrentCameraID(kInstanceIDNone);
    DrawMesh(channels, mesh, identity, -1, 1);
    EXPECT_TRUE(gViewWhileDrawing == callers) << "without a current camera the caller's view is used";

    SetMeshDrawServices(nullptr);
    SetGfxDevice(nullptr);
}

TEST_F(CameraTest, ThePixelRectIsTheViewportCutToTheTargetAndTheImplicitAspectFollowsIt)
{
    // The target is 100 × 50, so each normalized rectangle is scaled by that and its edges are
    // then cut. The third row runs from -25 to 25 and keeps 0 to 25. In the last row the left edge
    // stays at 150, beyond the target, and the width stops at 0 instead of turning negative.
    const struct
    {
        Rectf viewport;
        Rectf pixels;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 100.0f, 50.0f}},
        {{0.5f, 0.0f, 1.0f, 1.0f}, {50.0f, 0.0f, 50.0f, 50.0f}},  // past the right edge
        {{-0.25f, 0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 25.0f, 50.0f}}, // partly left of the target
        {{0.0f, 0.5f, 1.0f, 0.0f}, {0.0f, 25.0f, 100.0f, 0.0f}},  // no height: aspect 1
        {{1.5f, 0.0f, 1.0f, 1.0f}, {150.0f, 0.0f, 0.0f, 50.0f}},  // wholly outside
    };
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(100, 50));
    for (const auto& c : cases)
    {
        camera->SetNormalizedViewportRect(c.viewport);
        const Rectf rect = camera->GetPixelRect();
        EXPECT_EQ(rect, c.pixels) << c.viewport.x << " " << c.viewport.width;
        // The aspect is taken from the cut rectangle, not from the target: 2 for the full view, 1
        // for the second row, 0.5 for the third and 0 for the last. The row without height would
        // divide by zero and gets 1 instead.
        EXPECT_FLOAT_EQ(camera->GetAspect(), c.pixels.height != 0.0f ? c.pixels.width / c.pixels.height : 1.0f);
    }
    // From here the aspect is the caller's. The full 100 × 50 rectangle set next would give 2, yet
    // 3 is still reported until the implicit aspect is restored.
    camera->SetAspect(3.0f);
    camera->SetNormalizedViewportRect(Rectf{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(camera->GetAspect(), 3.0f) << "an explicit aspect stays";
    camera->RestoreImplicitAspect();
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
}

// The expected numbers use the column-major layout, where m_Data[column * 4 + row] is an element:
// 0 and 5 scale x and y, 10 and 14 produce the clip depth and 11 produces w.
TEST_F(CameraTest, TheImplicitProjectionFollowsTheParametersAndAnExplicitOneStays)
{
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNear(1.0f);
    camera->SetFar(11.0f);
    camera->SetFov(90.0f);
    Matrix4x4f p = camera->GetProjectionMatrix();
    EXPECT_NEAR(p.m_Data[0], 0.5f, 1e-5f); // cot(45) / aspect 2
    EXPECT_NEAR(p.m_Data[5], 1.0f, 1e-5f);
    // With near 1 and far 11 this is 12 / -10 = -1.2, and element 14 below is 22 / -10 = -2.2.
    EXPECT_NEAR(p.m_Data[10], -1.2f, 1e-5f); // (near + far) / (near - far)
    // This -1 copies the negated view z into w, which gives the perspective divide.
    EXPECT_NEAR(p.m_Data[11], -1.0f, 1e-5f);
    EXPECT_NEAR(p.m_Data[14], -2.2f, 1e-5f); // 2 near far / (near - far)

    // No projection was set by hand, so the switch and the new size each lead to a newly derived
    // matrix. Size 2 is half the height, and with aspect 2 half the width is 4.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    p = camera->GetProjectionMatrix();
    EXPECT_NEAR(p.m_Data[0], 1.0f / 4.0f, 1e-5f); // half width = size × aspect
    EXPECT_NEAR(p.m_Data[5], 1.0f / 2.0f, 1e-5f);

    Matrix4x4f custom;
    custom.SetScale(Vector3f{7.0f, 7.0f, 7.0f});
    camera->SetProjectionMatrix(custom);
    // A parameter that would change an implicit projection is set after the explicit one, to show
    // that the explicit matrix is not derived again.
    camera->SetOrthographicSize(9.0f);
    EXPECT_TRUE(camera->GetProjectionMatrix() == custom);
    Matrix4x4f clip;
    // World to clip is projection times view, in this order. The exact comparison below holds only
    // if the camera multiplies the same two matrices in the same order.
    MultiplyMatrices4x4(custom, camera->GetWorldToCameraMatrix(), clip);
    EXPECT_TRUE(camera->GetWorldToClipMatrix() == clip);
}

// The setters accept values outside the valid range and CheckConsistency is what corrects them, so
// code that sets the planes directly sees its own values until that call.
TEST_F(CameraTest, ConsistencyClampsTheClipPlanesAndResetRestoresTheDefaults)
{
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetNear(0.0f);
    camera->SetFar(0.0f);
    camera->CheckConsistency();
    // A perspective near plane of 0 is raised to 0.01. The far plane then ends above the corrected
    // near plane, at 0.02, so that the depth range is never empty.
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.01f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 0.02f);
    camera->SetOrthographic(true);
    camera->SetNear(-5.0f);
    camera->CheckConsistency();
    EXPECT_FLOAT_EQ(camera->GetNear(), -5.0f) << "an orthographic near plane may lie behind the camera";

    camera->SetHDR(true);
    // Orthographic, HDR and both planes differ from their defaults at this point, so these four
    // checks would fail if Reset skipped them.
    camera->Reset();
    EXPECT_FALSE(camera->GetOrthographic());
    EXPECT_FALSE(camera->GetHDR());
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000.0f);
    EXPECT_EQ(camera->GetRenderingPath(), -1);
}
} // namespace

TEST(RenderStateHelpers, RectsRoundToThePixelGrid)
{
    // The edges are rounded and the size follows from them, so neighbouring rectangles share an
    // edge. In the first row the edges 0.5 and 10.5 become 1 and 11, a width of 10; in the second
    // -0.6 and 0.6 become -1 and 1, a width of 2.
    const struct
    {
        Rectf in;
        RectInt out;
    } cases[] = {
        {{0.5f, 0.5f, 10.0f, 10.0f}, {1, 1, 10, 10}},
        {{-0.6f, 0.0f, 1.2f, 1.0f}, {-1, 0, 2, 1}},
        {{-3.0f, 0.0f, 1.0f, 1.0f}, {-3, 0, 3, 1}}, // the right edge -1.5 becomes 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundRectToInt(c.in), c.out) << c.in.x << " " << c.in.width;
    FrustumPlane planes[6];
    Matrix4x4f identity;
    identity.SetIdentity();
    // With the identity as the matrix the frustum is the cube from -1 to 1. A point p is inside a
    // plane when normal · p + d >= 0, so the left plane is (1, 0, 0) with d = 1 and the far plane
    // is (0, 0, -1) with d = 1.
    ExtractProjectionPlanes(identity, planes);
    EXPECT_FLOAT_EQ(planes[0].x, 1.0f / std::sqrt(1.0f)); // left: x >= -1
    EXPECT_FLOAT_EQ(planes[0].d, 1.0f);
    EXPECT_FLOAT_EQ(planes[5].z, -1.0f); // far: z <= 1
}

// Ending a saved-matrices scope puts the caller's matrices back and republishes the world clip planes from
// them: an orthographic box of x -2..2, y -1..1 and view depths 0.5..10 seen from z = 5 down -z.
TEST(RenderStateHelpers, SavedMatricesRepublishTheWorldClipPlanes)
{
    NullGfxDevice device;
    Matrix4x4f projection, view, world, other;
    projection.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    view.SetTranslate(Vector3f{0.0f, 0.0f, -5.0f});
    // The world matrix is moved off the origin to show that it has no part in the planes: they
    // come from projection and view alone, and x stays at -2..2.
    world.SetTranslate(Vector3f{3.0f, 0.0f, 0.0f});
    other.SetTranslate(Vector3f{0.0f, 7.0f, 0.0f});
    // Both scope types run through the same checks. SavedViewProjection does not cover the world
    // matrix, which is why the body changes that one only for the first kind.
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind == 0 ? "SavedDeviceMatrices" : "SavedViewProjection");
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        // Every built-in vector gets a marker value first, so a plane that is not written, or a
        // write past the sixth, shows up in the checks below.
        for (Vector4f& v : device.GetBuiltinParamValues().vectors)
            v = Vector4f{9.0f, 9.0f, 9.0f, 9.0f};
        {
            // The optionals let one block hold either type. What is tested happens in the
            // destructor at the closing brace, so the device may only be read after the block.
            std::optional<SavedDeviceMatrices> all;
            std::optional<SavedViewProjection> viewProjection;
            if (kind == 0)
                all.emplace(device);
            else
                viewProjection.emplace(device);
            device.SetProjectionMatrix(other);
            device.SetViewMatrix(other);
            if (kind == 0)
                device.SetWorldMatrix(other);
        }
        EXPECT_TRUE(device.GetProjectionMatrix() == projection);
        EXPECT_TRUE(device.GetViewMatrix() == view);
        EXPECT_TRUE(device.GetWorldMatrix() == world);
        // Each entry is (normal, distance) with the inside positive. Seen from z = 5 down -z, the
        // near depth 0.5 lies at z = 4.5, giving -z + 4.5 >= 0, and the far depth 10 lies at z =
        // -5, giving z + 5 >= 0.
        const Vector4f expected[6] = {{1, 0, 0, 2},  {-1, 0, 0, 2}, {0, 1, 0, 1},
                                      {0, -1, 0, 1}, {0, 0, -1, 4.5f}, {0, 0, 1, 5}};
        int first = -1;
        // The name gives the index of the first plane; the other five are expected directly behind
        // it, in the order left, right, bottom, top, near, far.
        ASSERT_TRUE(FindBuiltinVector("quarn_CameraWorldClipPlanes0", &first));
        for (int i = 0; i < 6; ++i)
        {
            const Vector4f& plane = device.GetBuiltinParamValues().vectors[first + i];
            EXPECT_NEAR(plane.x, expected[i].x, 1e-5f) << "plane " << i;
            EXPECT_NEAR(plane.y, expected[i].y, 1e-5f) << "plane " << i;
            EXPECT_NEAR(plane.z, expected[i].z, 1e-5f) << "plane " << i;
            EXPECT_NEAR(plane.w, expected[i].w, 1e-4f) << "plane " << i;
        }
        EXPECT_EQ(device.GetBuiltinParamValues().vectors[first + 6].x, 9.0f) << "only the six planes are written";
    }
}

// Screen points at a distance land that far along the forward axis; rays leave the near plane forward.
TEST_F(CameraTest, ScreenPointsConvertAlongTheForwardAxis)
{
    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f}); // looks down +x
    camera->SetTargetTexture(NewTarget(200, 100));
    // Pixel (100, 50) is the middle of the 200 × 100 target, so the point lies straight ahead: x =
    // 1 + 10 = 11, with y and z those of the camera.
    const Vector3f centre = camera->ScreenToWorldPoint(Vector3f{100.0f, 50.0f, 10.0f});
    EXPECT_NEAR(centre.x, 11.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 3.0f, 1e-3f);
    // Off the centre the point lies 10 units along the axis, not along the ray.
    const Vector3f corner = camera->ScreenToWorldPoint(Vector3f{0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(corner.x, 11.0f, 1e-3f);
    bool ok = false;
    // The way back has to give the pixel (0, 0) and the distance 10 along the axis in z. The flag
    // reports that the point can be projected, here because it lies in front of the camera.
    const Vector3f back = camera->WorldToScreenPoint(corner, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(back.x, 0.0f, 1e-2f);
    EXPECT_NEAR(back.y, 0.0f, 1e-2f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    // Pixels are divided by the target's size: 50 / 200 and 25 / 100 are both 0.25.
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f{50.0f, 25.0f, 4.0f});
    EXPECT_FLOAT_EQ(viewport.x, 0.25f);
    EXPECT_FLOAT_EQ(viewport.y, 0.25f);
    const Camera::Ray ray = camera->ScreenPointToRay(100.0f, 50.0f);
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-4f);
    // The ray starts on the near plane, not at the camera: 1 + 0.3, the default near distance, is
    // 1.3.
    EXPECT_NEAR(ray.origin.x, 1.3f, 1e-3f);
    camera->SetOrthographic(true);
    // Pixel x = 0 is the left edge, and left of a camera looking down +x is +z. The offset is
    // therefore added to z, giving 13, and it does not depend on the distance of 10.
    const Vector3f flat = camera->ScreenToWorldPoint(Vector3f{0.0f, 50.0f, 10.0f});
    EXPECT_NEAR(flat.x, 11.0f, 1e-3f);
    EXPECT_NEAR(flat.z, 3.0f + 10.0f, 1e-3f) << "half the orthographic width (size 5 x aspect 2) to the side";
}

// Each condition is broken while the others hold, so each false answer has a single cause. The
// valid value is put back before the next step, except where the switch to orthographic makes the
// near plane of 0 valid by itself.
TEST_F(CameraTest, ADrawableViewNeedsAnAreaClipPlanesAndAFieldOfView)
{
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(camera->HasDrawableView());
    // The rectangle is not empty, only extremely narrow, so the check works with a smallest size
    // and does not just compare with zero.
    camera->SetNormalizedViewportRect(Rectf{0.0f, 0.0f, 0.00001f, 1.0f});
    EXPECT_FALSE(camera->HasDrawableView());
    camera->SetNormalizedViewportRect(Rectf{0.0f, 0.0f, 1.0f, 1.0f});
    // Equal planes leave no depth range; far has to be greater than near.
    camera->SetFar(camera->GetNear());
    EXPECT_FALSE(camera->HasDrawableView());
    camera->SetFar(100.0f);
    // For a perspective camera a near plane of 0 would make the projection's depth terms
    // degenerate.
    camera->SetNear(0.0f);
    EXPECT_FALSE(camera->HasDrawableView());
    camera->SetOrthographic(true);
    EXPECT_TRUE(camera->HasDrawableView()) << "an orthographic camera may start at 0";
    // Size 0 would leave a view without height, the orthographic counterpart of a missing field of
    // view.
    camera->SetOrthographicSize(0.0f);
    EXPECT_FALSE(camera->HasDrawableView());
}

// Releasing the surfaces of a run-time render texture a camera targets sends the camera to the back buffer.
TEST_F(CameraTest, ReleasingTheTargetTextureFallsBackToTheBackBuffer)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    RenderTexture* target = NewTarget(64, 32);
    // The surfaces have to exist, since Release has something to give up, and warns, only for a
    // created texture.
    ASSERT_TRUE(target->Create());
    camera->SetTargetTexture(target);
    // Emptied here so that the counts below start from zero and contain only what Release prints.
    ObjectTests::CapturedConsole().clear();
    target->Release();
    // ID 0 means no target texture, that is the back buffer.
    EXPECT_EQ(camera->GetTargetTextureID(), 0);
    EXPECT_EQ(ObjectTests::CountCaptured("Releasing render texture that is set as Camera.targetTexture!"), 1);
    target->Release();
    EXPECT_EQ(ObjectTests::CountCaptured("Releasing render texture that is set as Camera.targetTexture!"), 1)
        << "released surfaces are not released twice";
    SetGfxDevice(nullptr);
}

namespace
{
// The tolerance is absolute and the same for each of the 16 elements. It suits matrices that went
// through an inversion or another formula; where a matrix is merely stored, the tests compare with
// ==.
bool MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-4f)
            return false;
    return true;
}

// Near and far read back from the projection: the clip planes for an implicit one (also after a custom one
// was set and the implicit state restored) and for one with off-diagonal terms; else the custom planes.
TEST_F(CameraTest, ProjectionNearAndFarAreReadBackFromACustomProjection)
{
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    // Taken after the planes are set and before any custom projection, so that restoring it brings
    // back the implicit flags along with the matrices.
    const Camera::MatrixState implicit = camera->GetMatrixState();
    Matrix4x4f perspective, orthographic, offCentre;
    perspective.SetPerspective(60.0f, 2.0f, 0.5f, 50.0f);
    orthographic.SetOrtho(-4.0f, 4.0f, -2.0f, 2.0f, 2.0f, 20.0f);
    // The frustum reaches from -1 to 2 in x and is not symmetric, which puts a term of 1/3 off the
    // diagonal. For such a matrix the camera's own planes 0.3 and 1000 are reported, not the 1 and
    // 10 it was built with.
    offCentre.SetFrustum(-1.0f, 2.0f, 1.0f, -1.0f, 1.0f, 10.0f);
    const struct
    {
        const char* name;
        const Matrix4x4f* custom; // none: the implicit state restored
        float nearPlane, farPlane;
    } cases[] = {
        {"implicit", nullptr, 0.3f, 1000.0f},
        {"perspective", &perspective, 0.5f, 50.0f},
        {"orthographic", &orthographic, 2.0f, 20.0f},
        {"off-centre", &offCentre, 0.3f, 1000.0f},
        {"reset to implicit", nullptr, 0.3f, 1000.0f},
    };
    // The rows share one camera and depend on their order: the last one shows that nothing of the
    // custom projections before it remains once the implicit state is back.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.custom != nullptr)
            camera->SetProjectionMatrix(*c.custom);
        else
            camera->SetMatrixState(implicit);
        EXPECT_NEAR(camera->GetProjectionNear(), c.nearPlane, 1e-4f);
        // The far plane gets the wider tolerance because it rests on how little element 10 differs
        // from -1. For planes 0.5 and 50 that element is about -1.0202, so a small rounding error
        // there becomes a much larger one in the distance.
        EXPECT_NEAR(camera->GetProjectionFar(), c.farPlane, 2e-2f);
    }
}

// The matrix state saves and restores the explicit matrices and their implicit flags; restoring the implicit
// state derives every matrix from the camera again.
TEST_F(CameraTest, TheMatrixStateRestoresExplicitAndImplicitMatrices)
{
    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    const Matrix4x4f implicitView = camera->GetWorldToCameraMatrix();
    const Matrix4x4f implicitProjection = camera->GetProjectionMatrix();
    // The state is a copy, so it can be restored after any number of changes to the camera.
    const Camera::MatrixState implicit = camera->GetMatrixState();
    EXPECT_TRUE(implicit.implicitWorldToCamera && implicit.implicitProjection && implicit.implicitNonObliqueProjection);

    Matrix4x4f view, projection;
    // This view does not belong to a camera at (1, 2, 3) looking down +x, so a matrix derived from
    // the transform by mistake would be noticed.
    view.SetTranslate(Vector3f{0.0f, 0.0f, -7.0f});
    projection.SetOrtho(-3.0f, 3.0f, -1.0f, 1.0f, 0.1f, 30.0f);
    camera->SetWorldToCameraMatrix(view);
    camera->SetProjectionMatrix(projection);
    const Camera::MatrixState custom = camera->GetMatrixState();
    // One custom projection clears two flags: without oblique terms it also becomes the
    // non-oblique projection.
    EXPECT_FALSE(custom.implicitWorldToCamera || custom.implicitProjection || custom.implicitNonObliqueProjection);
    Matrix4x4f clip;
    MultiplyMatrices4x4(projection, view, clip);

    camera->SetMatrixState(implicit);
    // The field of view is changed only after the restore. Had just the old matrix been put back
    // without its flag, the projection would still be the earlier one, which the last of the three
    // checks rules out.
    camera->SetFov(90.0f); // the restored implicit projection follows the parameters again
    Matrix4x4f wide;
    wide.SetPerspective(90.0f, 2.0f, camera->GetNear(), camera->GetFar());
    EXPECT_TRUE(MatricesNear(camera->GetWorldToCameraMatrix(), implicitView));
    EXPECT_TRUE(MatricesNear(camera->GetProjectionMatrix(), wide));
    EXPECT_FALSE(MatricesNear(camera->GetProjectionMatrix(), implicitProjection));

    // Now the other way round: the transform and the field of view set above must not show through
    // the restored explicit matrices.
    camera->SetMatrixState(custom);
    EXPECT_TRUE(camera->GetWorldToCameraMatrix() == view);
    EXPECT_TRUE(camera->GetProjectionMatrix() == projection);
    EXPECT_TRUE(MatricesNear(camera->GetWorldToClipMatrix(), clip));
    Matrix4x4f inverse;
    // Camera to world has to follow the explicit view as well, so it is compared with the inverse
    // of that view and not with the transform.
    InvertMatrix4x4GaussJordan(view, inverse);
    EXPECT_TRUE(MatricesNear(camera->GetCameraToWorldMatrix(), inverse));
}

// The non-oblique projection: the implicit one moved to another near plane; a custom projection without
// oblique terms replaces it (its frustum scaled to the new near plane), an oblique one leaves it as it was.
TEST_F(CameraTest, TheNonObliqueProjectionFollowsOnlyProjectionsWithoutObliqueTerms)
{
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNear(1.0f);
    camera->SetFar(100.0f);
    Matrix4x4f expected;
    // The default field of view of 60 degrees and the target's aspect of 2 are kept; only the near
    // plane moves from 1 to the requested 2.
    expected.SetPerspective(60.0f, 2.0f, 2.0f, 100.0f);
    EXPECT_TRUE(MatricesNear(camera->GetNonObliqueProjectionMatrix(2.0f), expected));
    EXPECT_TRUE(MatricesNear(camera->CalculateProjectionMatrix(2.0f, 100.0f, 60.0f, 2.0f), expected));

    Matrix4x4f oblique = camera->GetProjectionMatrix();
    // Element 2 lies in the row that produces the clip depth. A value there makes depth depend on
    // x, which tilts the near plane and so makes the projection oblique.
    oblique.m_Data[2] = 0.25f;
    camera->SetProjectionMatrix(oblique);
    EXPECT_TRUE(MatricesNear(camera->GetNonObliqueProjectionMatrix(2.0f), expected)) << "still implicit";

    Matrix4x4f frustum;
    // Off centre but not oblique: the asymmetry changes the x and y rows and leaves the depth row
    // without x and y terms, so this matrix is accepted.
    frustum.SetFrustum(-1.0f, 2.0f, 1.5f, -0.5f, 1.0f, 100.0f);
    camera->SetProjectionMatrix(frustum);
    // Moving the near plane from 1 to 2 scales the four edges by 2 / 1, which keeps the same
    // viewing angles: -1, 2, 1.5, -0.5 become -2, 4, 3, -1. The far plane stays at 100.
    expected.SetFrustum(-2.0f, 4.0f, 3.0f, -1.0f, 2.0f, 100.0f);
    EXPECT_TRUE(MatricesNear(camera->GetNonObliqueProjectionMatrix(2.0f), expected));
    // The expected matrix is still the scaled frustum, so an oblique projection neither replaces
    // the last accepted one nor brings the implicit one back.
    camera->SetProjectionMatrix(oblique);
    EXPECT_TRUE(MatricesNear(camera->GetNonObliqueProjectionMatrix(2.0f), expected)) << "the oblique one is skipped";

    // With all three flags true the matrices passed in do not count, since each is derived again.
    // The custom ones are handed over on purpose, so that using them would fail the check below.
    camera->SetMatrixState(Camera::MatrixState{camera->GetWorldToCameraMatrix(), oblique, frustum, true, true, true});
    camera->SetOrthographic(true);
    // The default orthographic size 5 is half the height, and times the aspect 2 it gives half a
    // width of 10. There are no edges to scale with the near plane in this case, only its depth
    // changes.
    expected.SetOrtho(-10.0f, 10.0f, -5.0f, 5.0f, 2.0f, 100.0f);
    EXPECT_TRUE(MatricesNear(camera->GetNonObliqueProjectionMatrix(2.0f), expected));
}

// Viewport points in camera space and the far plane's world width, for both kinds of projection.
TEST_F(CameraTest, ViewportPointsInCameraSpaceAndTheFarPlaneWidth)
{
    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNear(1.0f);
    camera->SetFar(11.0f);
    camera->SetFov(90.0f);
    // These points have z positive in front of the camera, unlike the -z of the world-to-camera
    // matrix. The camera's position plays no part, so the middle of the view gives x = y = 0.
    ExpectNear(camera->ViewportToCameraPoint(Vector3f{0.5f, 0.5f, 5.0f}), Vector3f{0.0f, 0.0f, 5.0f});
    const Vector3f corner = camera->ViewportToCameraPoint(Vector3f{1.0f, 1.0f, 5.0f});
    EXPECT_NEAR(corner.x / corner.y, 2.0f, 1e-4f) << "the corner lies on the frustum's diagonal";
    EXPECT_FLOAT_EQ(corner.z, 5.0f);
    EXPECT_NEAR(camera->GetFarPlaneWorldWidth(), 44.0f, 1e-2f); // 2 × 11 × tan 45° × aspect 2

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);
    // Viewport (1, 0) is the lower right corner: half the height is 3 and half the width 3 × 2 =
    // 6, whatever the distance.
    ExpectNear(camera->ViewportToCameraPoint(Vector3f{1.0f, 0.0f, 4.0f}), Vector3f{6.0f, -3.0f, 4.0f});
    // Twice the half width of 6. Under an orthographic projection the far distance of 11 does not
    // enter.
    EXPECT_NEAR(camera->GetFarPlaneWorldWidth(), 12.0f, 1e-3f);
}

// The pass's projection parameters carry a custom projection's own planes.
TEST_F(CameraTest, TheProjectionParametersCarryACustomProjectionsPlanes)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(64, 32));
    Matrix4x4f custom;
    custom.SetPerspective(60.0f, 2.0f, 2.0f, 40.0f);
    camera->SetProjectionMatrix(custom);
    ShaderPassContext context;
    // The call returns the near plane of the projection in use, 2, and not the camera's own near
    // plane.
    EXPECT_FLOAT_EQ(camera->PrepareRenderPass(context, 0), 2.0f);
    const Vector4f& params = device.GetBuiltinParamValues().Vector(kShaderVecProjectionParams);
    // The vector holds the near plane in y, the far plane in z and 1 / far in w; x carries the
    // projection sign, which another test checks.
    EXPECT_NEAR(params.y, 2.0f, 1e-4f);
    EXPECT_NEAR(params.z, 40.0f, 1e-2f);
    EXPECT_NEAR(params.w, 1.0f / 40.0f, 1e-5f);
    SetGfxDevice(nullptr);
}
} // namespace

namespace
{
// Looks the vector up by its shader name, as a shader would. An unknown name gives a default
// vector and not an error, so a misspelt name appears as a wrong value.
Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, &index) ? device.GetBuiltinParamValues().vectors[index] : Vector4f{};
}

// An unknown name gives the identity, which leaves points where they are, so the checks that
// expect a moved point fail instead of reading a wrong index.
Matrix4x4f BuiltinMatrix(GfxDevice& device, const char* name)
{
    int index = -1;
    Matrix4x4f none;
    none.SetIdentity();
    return FindBuiltinMatrix(name, &index) ? device.GetBuiltinParamValues().matrices[index] : none;
}

void ExpectNear4(const Vector4f& a, const Vector4f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    EXPECT_NEAR(a.w, b.w, 1e-4f);
}

// The pass's globals for a camera at (1, 2, 3) looking down +x: camera space with +z forward and its inverse,
// the reflection matrix in the pass context, the frustum planes in world space, the projection and its
// inverse, the projection sign, the keywords and the billboard vectors of the view.
TEST_F(CameraTest, ThePassPublishesTheCamerasSpacesProjectionAndKeywords)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNear(1.0f);
    camera->SetFar(11.0f);
    camera->SetFov(90.0f);
    ShaderPassContext context;
    // The sign is read from the device when the pass is prepared, so the pass is prepared anew for
    // each setting.
    for (const bool inverted : {false, true})
    {
        SCOPED_TRACE(inverted ? "inverted projection" : "upright projection");
        device.SetInvertProjectionMatrix(inverted);
        camera->PrepareRenderPass(context, 0);
        EXPECT_FLOAT_EQ(device.GetBuiltinParamValues().Vector(kShaderVecProjectionParams).x, inverted ? -1.0f : 1.0f);
    }
    // The loop ends with the inverted setting. The pass is prepared once more upright, because the
    // checks below compare with the camera's plain projection.
    device.SetInvertProjectionMatrix(false);
    camera->PrepareRenderPass(context, 0);

    // Unlike the camera's own GetWorldToCameraMatrix this one has +z forward, so a point 5 ahead
    // gets z = +5.
    const Matrix4x4f toCamera = BuiltinMatrix(device, "_WorldToCamera");
    ExpectNear(toCamera.MultiplyPoint3(Vector3f{1.0f, 2.0f, 3.0f}), Vector3f{0.0f, 0.0f, 0.0f});
    ExpectNear(toCamera.MultiplyPoint3(Vector3f{6.0f, 2.0f, 3.0f}), Vector3f{0.0f, 0.0f, 5.0f}); // +z forward
    ExpectNear(toCamera.MultiplyPoint3(Vector3f{1.0f, 4.0f, 3.0f}), Vector3f{0.0f, 2.0f, 0.0f});
    const Matrix4x4f toWorld = BuiltinMatrix(device, "_CameraToWorld");
    ExpectNear(toWorld.MultiplyPoint3(Vector3f{0.0f, 0.0f, 5.0f}), Vector3f{6.0f, 2.0f, 3.0f});
    const int32_t reflection = context.properties.FindMatrix(GetCameraShaderNames().reflection);
    // A missing property gives a negative index, which must not reach GetMatrixAt; the assertion
    // therefore ends the test here.
    ASSERT_GE(reflection, 0);
    const Matrix4x4f mirror = context.properties.GetMatrixAt(reflection);
    ExpectNear(mirror.MultiplyPoint3(Vector3f{0.0f, 0.0f, 0.0f}), Vector3f{0.0f, 0.0f, 0.0f}); // no translation
    // World +x, the view direction, becomes +z, as for a direction in camera space.
    ExpectNear(mirror.MultiplyPoint3(Vector3f{5.0f, 0.0f, 0.0f}), Vector3f{0.0f, 0.0f, 5.0f});
    ExpectNear(mirror.MultiplyPoint3(Vector3f{0.0f, 1.0f, 0.0f}), Vector3f{0.0f, -1.0f, 0.0f}); // y mirrored

    // Near plane x = 2 facing +x, far plane x = 12 facing -x.
    ExpectNear4(BuiltinVector(device, "quarn_CameraWorldClipPlanes4"), Vector4f{1.0f, 0.0f, 0.0f, -2.0f});
    ExpectNear4(BuiltinVector(device, "quarn_CameraWorldClipPlanes5"), Vector4f{-1.0f, 0.0f, 0.0f, 12.0f});
    const Matrix4x4f projection = BuiltinMatrix(device, "quarn_CameraProjection");
    EXPECT_TRUE(projection == camera->GetProjectionMatrix());
    Matrix4x4f product;
    // The inverse is checked by its product with the projection, which needs no second inversion
    // in the test.
    MultiplyMatrices4x4(projection, BuiltinMatrix(device, "quarn_CameraInvProjection"), product);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_TRUE(MatricesNear(product, identity));

    EXPECT_TRUE(context.keywords.IsEnabled(GetCameraShaderNames().gamma)) << "the colour space is gamma";
    EXPECT_FALSE(context.keywords.IsEnabled(GetCameraShaderNames().hdr)) << "HDR is not asked for";
    // Looking down +x (the view's third row is (-1, 0, 0)): tangent (0, 0, -1), normal (-1, 0, 0), yaw π.
    ExpectNear4(BuiltinVector(device, "quarn_BillboardTangent"), Vector4f{0.0f, 0.0f, -1.0f, 0.0f});
    ExpectNear4(BuiltinVector(device, "quarn_BillboardNormal"), Vector4f{-1.0f, 0.0f, 0.0f, 0.0f});
    // The first three components are the camera's position and the fourth is the yaw in radians.
    ExpectNear4(BuiltinVector(device, "quarn_BillboardCameraParams"), Vector4f{1.0f, 2.0f, 3.0f, 3.1415927f});
    SetGfxDevice(nullptr);
}
} // namespace

namespace
{
// Counts destructor calls, which a pointer kept by the test could not show after the object is
// gone. Global, so a test sets it to zero before use.
int gDestroyedIntermediates = 0;

class CountedIntermediateRenderer : public BaseRenderer
{
public:
    CountedIntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    ~CountedIntermediateRenderer() override { ++gDestroyedIntermediates; }
};

// After a render the camera's one-frame renderers are destroyed unless the flags keep them, and a mirrored
// winding left by the last draw is switched off.
TEST_F(CameraTest, ARenderDropsItsIntermediateRenderersAndResetsTheWinding)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(64, 32));
    gDestroyedIntermediates = 0;
    IntermediateRenderers& list = camera->GetIntermediateRenderers();
    // The list takes over the raw pointer: the render below destroys the renderers and the test
    // never deletes one.
    list.Add(new CountedIntermediateRenderer);
    list.Add(new CountedIntermediateRenderer);
    // The bounds are kept beside the renderers, one entry each, and the two have to stay equally
    // long.
    EXPECT_EQ(list.GetBounds().size(), 2u);
    ShaderPassContext context;
    // The order matters, since both renders use the same two renderers: flag 64 keeps them, then a
    // render without it destroys them.
    const struct
    {
        uint32_t flags;
        size_t left;
    } renders[] = {{64u, 2u}, {0u, 0u}};
    for (const auto& r : renders)
    {
        SCOPED_TRACE(r.flags);
        CullResults results;
        results.isValid = true;
        // Set again before each render, so that each of them has to switch the mirrored winding
        // off by itself.
        device.SetOddNegativeScale(true);
        camera->Render(results, context, r.flags);
        EXPECT_EQ(list.GetCount(), r.left);
        EXPECT_EQ(list.GetBounds().size(), r.left);
        EXPECT_EQ(gDestroyedIntermediates, int(2 - r.left));
        EXPECT_FALSE(device.GetOddNegativeScale());
    }
    list.Add(new CountedIntermediateRenderer);
    // The start index equals the count of 1, so the range to clear is empty. A further renderer
    // stays in the list, which shows that the call touches only entries from the index on.
    list.Clear(1);
    EXPECT_EQ(list.GetCount(), 1u) << "clearing from the length does nothing";
    SetGfxDevice(nullptr);
}

// Holds the camera and whether it was still rendering, both taken at the moment of the call;
// asking after the render would not tell.
std::vector<std::pair<Camera*, bool>> gAfterRenders;

void RecordAfterRender(Camera& camera)
{
    gAfterRenders.emplace_back(&camera, camera.IsRendering());
}

// The after-render hook runs once a render, with the camera no longer rendering, for renders with and without
// script notices; a camera without a drawable view or culling renders nothing and calls nothing.
TEST_F(CameraTest, TheAfterRenderHookRunsOnceARenderWithTheCameraDone)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(64, 32));
    gAfterRenders.clear();
    // The hook is global and stays set after this test unless it is removed, which happens below
    // before the last render.
    SetCameraAfterRenderHook(&RecordAfterRender);
    ShaderPassContext context;
    for (const uint32_t flags : {0u, 32u})
    {
        CullResults results;
        results.isValid = true;
        camera->Render(results, context, flags);
    }
    // A default CullResults is not valid, so this render stops before it reaches the hook.
    CullResults invalid;
    camera->Render(invalid, context, 0u);
    SetCameraAfterRenderHook(nullptr);
    CullResults results;
    results.isValid = true;
    // Valid again but without a hook. It must run without calling a null pointer and without
    // adding a record, so two entries remain in total.
    camera->Render(results, context, 0u);
    const std::vector<std::pair<Camera*, bool>> expected{{camera, false}, {camera, false}};
    EXPECT_EQ(gAfterRenders, expected);
    SetGfxDevice(nullptr);
}
} // namespace

namespace
{
// Planar layer distances are planes along the view direction: the camera's own distance along it plus the
// layer's (the far plane for 0), the same for an implicit and an equal explicit world-to-camera matrix; the
// spherical ones are handed over as stored.
TEST_F(CameraTest, LayerFarDistancesArePlanesAlongTheViewDirection)
{
    Camera* camera = NewCamera(Vector3f{1.0f, 2.0f, 3.0f}); // looks down +x
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetFar(100.0f);
    float distances[32] = {};
    // Layer 8 has its own distance and the others stay at 0, which stands for the camera's far
    // plane.
    distances[8] = 5.0f;
    camera->SetLayerCullDistances(distances);
    for (const bool explicitView : {false, true})
    {
        SCOPED_TRACE(explicitView ? "explicit" : "implicit");
        // The explicit view equals the implicit one, so any difference in the results would come
        // from the path by which position and direction are obtained.
        if (explicitView)
            camera->SetWorldToCameraMatrix(Matrix4x4f(camera->GetWorldToCameraMatrix()));
        SceneCullingParameters parameters;
        camera->FillCullingParameters(parameters);
        EXPECT_EQ(parameters.layerCullMode, kLayerCullPlanar);
        ExpectNear(parameters.viewDirection, Vector3f{1.0f, 0.0f, 0.0f});
        // The camera's position projected on the view direction is (1, 2, 3) · (1, 0, 0) = 1.
        // Layer 8 ends at 1 + 5 = 6, and layer 0, without a distance of its own, at 1 + 100 = 101.
        EXPECT_NEAR(parameters.layerFarDistances[8], 1.0f + 5.0f, 1e-3f);
        EXPECT_NEAR(parameters.layerFarDistances[0], 1.0f + 100.0f, 1e-3f);
    }
    camera->SetLayerCullSpherical(true);
    SceneCullingParameters spherical;
    camera->FillCullingParameters(spherical);
    EXPECT_EQ(spherical.layerCullMode, kLayerCullSpherical);
    // The spherical mode adds no camera offset and does not replace 0 by the far plane, so whoever
    // reads these values has to handle 0 itself.
    EXPECT_FLOAT_EQ(spherical.layerFarDistances[8], 5.0f);
    EXPECT_FLOAT_EQ(spherical.layerFarDistances[0], 0.0f);
}
} // namespace

namespace
{
// Builds the text of one sub-shader with a single pass. Concatenated results become the
// sub-shaders of one shader, numbered in the order they are joined.
std::string TaggedSubShader(const char* renderType, int queue)
{
    return std::string("SubShader { Tags { \"RenderType\" = \"") + renderType + "\" \"Queue\" = \"Geometry+" +
           std::to_string(queue) + "\" } Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } " +
           "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } }";
}

// A replacement shader with a tag draws a material with its sub-shader of the material's value of the tag
// (the material's own value first, else its shader's); none matching, or no value, leaves the slot out; a
// replacement without a tag takes its first sub-shader.
TEST_F(CameraTest, AReplacementShaderPicksTheSubShaderOfTheMaterialsTagValue)
{
    // The shader system has to be up before tags and shader texts are used. The inner block ends
    // the device's life before the system is cleaned up.
    InitShaderSystem();
    {
        ShaderRuntimeTestDevice device(kGfxRendererNone);
        auto makeShader = [](const std::string& body) {
            auto* shader = dynamic_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            // EXPECT and not ASSERT, because a fatal gtest assertion can only be used in a
            // function that returns void.
            EXPECT_TRUE(shader->SetScriptText("Shader \"Test/Shader\" { " + body + " }"));
            return shader;
        };
        // Sub-shader 0 is for Opaque and 1 for Cutout; the cases below expect these indices.
        Shader* replacement = makeShader(TaggedSubShader("Opaque", 1) + TaggedSubShader("Cutout", 2));
        Shader* opaque = makeShader(TaggedSubShader("Opaque", 0));
        // Without tags, so a material using it has no RenderType unless it sets its own.
        Shader* untagged = makeShader("SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" { \"code\" } } "
                                      "Program \"fp\" { SubProgram \"gles3 \" { \"code\" } } } }");
        const int32_t renderType = GetOrCreateShaderTag("RenderType");
        // The second row has both values, Opaque from the shader and Cutout from the material, and
        // expects sub-shader 1: the material wins. In the fourth row the material's Water matches
        // nothing, and there is no return to the shader's Opaque.
        const struct
        {
            const char* name;
            Shader* shader;
            const char* override; // the material's own value, or none
            int32_t tag;
            bool found;
            int subShader;
        } cases[] = {
            {"the shader's value", opaque, nullptr, renderType, true, 0},
            {"the material's own value", opaque, "Cutout", renderType, true, 1},
            {"no value", untagged, nullptr, renderType, false, -1},
            {"a value without a sub-shader", opaque, "Water", renderType, false, -1},
            {"no tag", untagged, nullptr, -1, true, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            auto* material = dynamic_cast<Quarn::Material*>(
                Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            material->SetShader(c.shader);
            // Tag names and tag values are both passed as numbers from the same lookup, so the
            // value has to be looked up too.
            if (c.override != nullptr)
                material->SetTag(renderType, GetOrCreateShaderTag(c.override));
            int subShader = -1;
            EXPECT_EQ(ReplacementSubShader(*replacement, c.tag, *material, subShader), c.found);
            // When nothing is found the slot is left out of the draw, so the index is not checked
            // in that case.
            if (c.found)
            {
                EXPECT_EQ(subShader, c.subShader);
            }
        }
    }
    SetDefaultRuntimeShader(nullptr);
    CleanupShaderSystem();
}
} // namespace

namespace
{
// Every pass publishes the time manager's clock first: time, its sines and the clamped frame delta.
TEST_F(CameraTest, ThePassPublishesTheTimeManagersClock)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    TimeManager time{kMemBaseObject, kCreateObjectDefault};
    // The slot holds the address of a local object, so it is emptied before the test ends.
    SetManagerInSlot(kTimeManagerSlot, &time);
    time.SetFrameTime(10.0);
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(64, 32));
    ShaderPassContext context;
    camera->PrepareRenderPass(context, 0);
    // The components are time / 20, time, time × 2 and time × 3, for a time of 10.
    ExpectNear4(BuiltinVector(device, "_Time"), Vector4f{0.5f, 10.0f, 20.0f, 30.0f});
    // The sines are of time / 8, time / 4, time / 2 and time.
    ExpectNear4(BuiltinVector(device, "_SinTime"),
                Vector4f{std::sin(1.25f), std::sin(2.5f), std::sin(5.0f), std::sin(10.0f)});
    const Vector4f delta = BuiltinVector(device, "quarn_DeltaTime");
    // Setting the frame time to 10 does not produce a step of 10: the published delta is 0.02,
    // with its inverse 50 in y.
    EXPECT_NEAR(delta.x, 0.02f, 1e-6f);
    EXPECT_NEAR(delta.y, 50.0f, 1e-3f);
    time.SetFrameTime(12.0);
    camera->PrepareRenderPass(context, 0);
    EXPECT_NEAR(BuiltinVector(device, "_Time").y, 12.0f, 1e-5f) << "each pass reads the clock again";
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    SetGfxDevice(nullptr);
}

// A camera's velocity is written as it starts to render: its move since its last render over the frame's time
// step; without a time step it reads zero.
TEST_F(CameraTest, TheVelocityIsTheMoveSinceTheLastRenderOverTheTimeStep)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    Camera* camera = NewCamera(Vector3f{1.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(64, 32));
    ShaderPassContext context;
    // Each call is one complete render with fresh, empty and valid cull results, since the
    // velocity is updated only by rendering.
    const auto render = [&] {
        CullResults results;
        results.isValid = true;
        camera->Render(results, context, 0u);
    };
    render();
    ExpectNear(camera->GetVelocity(), Vector3f{0.0f, 0.0f, 0.0f}); // no time manager

    TimeManager time{kMemBaseObject, kCreateObjectDefault};
    SetManagerInSlot(kTimeManagerSlot, &time);
    time.SetFrameTime(10.0);
    const float step = time.GetDeltaTime();
    // The expected velocity is divided by the step, so a step of zero has to stop the test here.
    ASSERT_GT(step, 0.0f);
    // This render stores the position (1, 0, 0), the starting point for the next one.
    render();
    auto* transform = static_cast<Quarn::Transform*>(camera->GetGameObject().FindTransform());
    transform->SetLocalPosition(Vector3f{2.0f, 0.5f, -1.0f});
    render();
    // The move from (1, 0, 0) to (2, 0.5, -1) is (1, 0.5, -1), divided by the step.
    ExpectNear(camera->GetVelocity(), Vector3f{1.0f / step, 0.5f / step, -1.0f / step});
    render();
    ExpectNear(camera->GetVelocity(), Vector3f{0.0f, 0.0f, 0.0f}); // standing still
    SetManagerInSlot(kTimeManagerSlot, nullptr);
    SetGfxDevice(nullptr);
}

// The filter is a plain function pointer, so what it sees is kept in globals for the test to check
// after the render.
CurrentCameraView gViewInFilter;
bool gFilterSawCamera = false;
// Only records the current camera's view. It ignores its source and destination, as the image
// itself is not checked.
void RecordViewInFilter(Behaviour*, Object*, Object*)
{
    gFilterSawCamera = GetCurrentCameraView(gViewInFilter);
}

// While a camera draws into its filters' intermediate target, the rectangle a grab pass copies is that
// target's whole area, not the camera's place in its own target; outside the render it is the pixel rect.
TEST_F(CameraTest, ARenderThroughAnIntermediateTargetGrabsThatTargetsWholeArea)
{
    NullGfxDevice device;
    SetGfxDevice(&device);
    SetRealGfxDevice(&device);
    // The operations are installed before the pool is created, and the render below takes its
    // intermediate target from that pool.
    InstallTempRenderTextureOps();
    CreateTempRenderTexturePool();
    Camera* camera = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    camera->SetTargetTexture(NewTarget(200, 100));
    camera->SetNormalizedViewportRect(Rectf{0.5f, 0.5f, 0.5f, 0.5f});
    // The viewport is the quarter that starts in the middle of the 200 × 100 target: origin (100,
    // 50), size 100 × 50. An origin other than zero is needed here, or the two rectangles would be
    // equal.
    const Rectf pixelRect{100.0f, 50.0f, 100.0f, 50.0f};
    ASSERT_EQ(camera->GetPixelRect(), pixelRect);
    camera->AddImageFilter(ImageFilter{nullptr, &RecordViewInFilter, false, true});
    gFilterSawCamera = false;
    CullResults results;
    results.isValid = true;
    ShaderPassContext context;
    camera->Render(results, context, 2u);
    // Fatal, because without the filter's call the recorded view would still hold its initial
    // contents.
    ASSERT_TRUE(gFilterSawCamera) << "the opaque filter ran inside the render";
    EXPECT_EQ(gViewInFilter.pixelRect, pixelRect);
    EXPECT_EQ(gViewInFilter.renderRect, (Rectf{0.0f, 0.0f, 100.0f, 50.0f})) << "the intermediate target, from 0";
    EXPECT_EQ(camera->GetRenderRectangle(), pixelRect) << "after the render: its own target";
    // The camera goes first, then the pooled textures, then the pool, and the device pointers are
    // cleared last, so each step still finds what it depends on.
    DestroyObjectWithChecks(camera, true);
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Cleanup();
    DestroyTempRenderTexturePool();
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
}
} // namespace
