// The camera through the managed API: its values and conversions over a camera with a known target, the main
// camera and the camera lists as scripts fill them, the pick rays without a physics module, and the render
// loop's callbacks with several handlers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Delegate.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;
using ManagedCamera = QuarnEngine::Camera;
using QuarnEngine::CameraRenderCallback;
using QuarnEngine::Vector3;

namespace CameraApiTests
{
// Sets up native cameras, calls the managed camera class over them and checks that each side sees
// what the other wrote. The fixture builds a camera on an active game object, and Twin gives the
// managed object whose calls are tested. Handlers, a pick module and a raise-to-text helper stand
// at the edges and record what reaches them: gCalls holds the handler names in the order they ran,
// and RecordingPhysics2D holds the last query. Both kinds of record outlast a single call, so a
// test clears or counts them before it draws a conclusion. The fixture's teardown empties the
// camera registry before the camera class is cleaned up.
template <class T> T* New()
{
    return static_cast<T*>(::Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

/// "Namespace.Class: message" of what the call raised, or "".
std::string Raised(const std::function<void()>& call)
{
    // Only managed exceptions are turned into text. Any other C++ exception leaves this function
    // and fails the test through gtest.
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        // An exception with an empty message still ends in ": ", so a raise without text gives
        // "System.NullReferenceException: " with the trailing space.
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    // Reached only when the call returned normally. A raised exception yields at least ". : "
    // punctuation, so the empty string cannot be mistaken for one.
    return "";
}

// Global because the handlers are plain functions without a target object to write to. It keeps
// its contents between tests, so clear it before firing.
std::vector<std::string> gCalls;

void FirstHandler(ManagedCamera* cam)
{
    // The text differs for a null camera, so comparing with "first" checks the argument as well as
    // the order.
    gCalls.push_back(cam != nullptr ? "first" : "first(null)");
}
void SecondHandler(ManagedCamera*)
{
    gCalls.push_back("second");
}
void RaisingHandler(ManagedCamera*)
{
    // Recorded before the raise, so the list shows that this handler was entered even though it
    // never returns.
    gCalls.push_back("raising");
    tollan::RaiseException(tollan::CreateCoreException("InvalidOperationException", "handler failed"));
}

struct Handlers
{
    tollan::Method* first;
    tollan::Method* second;
    tollan::Method* raising;
};

// Gives the three handler methods, building them on the first call and reusing them afterwards.
// The static local means that the image is registered once per process, however many tests ask.
const Handlers& TestHandlers()
{
    static const Handlers handlers = [] {
        tollan::Image* image = tollan::RegisterImage("CameraTestHandlers.dll");
        tollan::Class* klass = tollan::ClassBuilder(image, "", "Handlers");
        Handlers h{};
        h.first = tollan::MethodBuilder(klass, "First").Invoker(&FirstHandler).Get();
        h.second = tollan::MethodBuilder(klass, "Second").Invoker(&SecondHandler).Get();
        h.raising = tollan::MethodBuilder(klass, "Raising").Invoker(&RaisingHandler).Get();
        // Sealed after the class and its three methods have been added, and before any delegate is
        // made over them.
        tollan::SealImage(image);
        return h;
    }();
    return handlers;
}

// Folds the methods into one delegate, in list order. It starts from null, so one method gives a
// single-handler delegate and an empty list gives null.
CameraRenderCallback* Combine(std::initializer_list<tollan::Method*> methods)
{
    tollan::Delegate* combined = nullptr;
    for (tollan::Method* method : methods)
        combined = tollan::CombineDelegates(
            combined, tollan::NewDelegate(CameraRenderCallback::ManagedClass(), nullptr, method, nullptr));
    return static_cast<CameraRenderCallback*>(combined);
}

/// A 2D module that records the picks asked of it and reports the collider it holds as hit.
struct RecordingPhysics2D : IPhysics2D
{
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    ScriptingObjectPtr ConvertContactToCollision2D(void*) override { return nullptr; }
    bool GetRayIntersectionFirstHit(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                                    RaycastHit2D& hit, float distance) override
    {
        // Counted even when nothing is hit, which lets a test tell a query that missed from a
        // query that was never made.
        ++queries;
        lastDirection = direction;
        lastMask = layerMask;
        lastDistance = distance;
        hit.collider = collider;
        // With the default null collider each query is a miss.
        return collider != nullptr;
    }
    int32_t BatchedCircleCasts(const dynamic_array<CircleCastRequest2D>&, CircleCastResult2D*, int32_t,
                               int32_t) override
    {
        return 0;
    }
    Collider2D* collider = nullptr;
    int queries = 0;
    Vector3f lastDirection;
    int32_t lastMask = 0;
    float lastDistance = 0.0f;
};

class CameraApi : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        Camera::InitializeClass();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
    }
    // Undoes SetUp in reverse: the registry lets go of the cameras first, then the class is
    // cleaned up, then the base fixture tears down the rest.
    void TearDown() override
    {
        GetCameraRegistry().ClearCameras();
        Camera::CleanupClass();
        ObjectApiFixture::TearDown();
    }

    /// An active, listed camera on a game object at `position` (no rotation: it looks down +z).
    Camera* NewCamera(const Vector3f& position, uint16_t tag = 0)
    {
        auto* go = New<Quarn::GameObject>();
        auto* transform = New<Quarn::Transform>();
        go->AddComponentInternal(transform);
        transform->SetLocalPosition(position);
        auto* camera = New<Camera>();
        go->AddComponentInternal(camera);
        go->SetTag(tag);
        // Activation comes last, so the camera goes live with its transform, position and tag
        // already set.
        go->Activate();
        return camera;
    }
    static RenderTexture* NewTarget(int width, int height)
    {
        auto* texture = New<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    // Tests compare these pointers directly, so they check that the very same managed object comes
    // back, not merely an equal one.
    static ManagedCamera* Twin(Camera* camera) { return Handle<ManagedCamera>(camera); }
    static tollan::Array* CameraArray(int64_t length)
    {
        return tollan::NewArray(ManagedCamera::ManagedClass(), length);
    }
    // Reads a slot straight from the array's storage, which holds object pointers. There is no
    // range check; callers keep the index below the length they created.
    static tollan::Object* At(tollan::Array* array, int64_t index)
    {
        return static_cast<tollan::Object**>(tollan::GetArrayData(array))[index];
    }
};

TEST_F(CameraApi, ValuesAndConversionsAnswerFromTheCameraAndItsTarget)
{
    Camera* camera = NewCamera(Vector3f{2.0f, 3.0f, -10.0f}, Quarn::kMainCameraTag);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.5f);
    RenderTexture* target = NewTarget(200, 100);
    camera->SetTargetTexture(target);
    ManagedCamera* cam = Twin(camera);

    EXPECT_EQ(ManagedCamera::get_main(), cam);
    EXPECT_FLOAT_EQ(cam->get_orthographicSize(), 1.5f);
    // Written on the managed side and read on the native side, the reverse of the check above. The
    // new half height of 3 also feeds the ray numbers further down.
    cam->set_orthographicSize(3.0f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 3.0f);
    // NewCamera sets none of the next few values, so these are what a fresh camera holds. The
    // culling mask of -1 is all 32 bits seen as a signed number.
    EXPECT_FLOAT_EQ(cam->get_nearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(cam->get_farClipPlane(), 1000.0f);
    EXPECT_FLOAT_EQ(cam->get_depth(), 0.0f);
    EXPECT_EQ(cam->get_cullingMask(), -1);
    camera->SetEventMask(0x30u);
    EXPECT_EQ(cam->get_eventMask(), 0x30);
    EXPECT_EQ(static_cast<int32_t>(cam->get_clearFlags()), 1);
    EXPECT_EQ(cam->get_targetTexture(), Handle<QuarnEngine::RenderTexture>(target));

    // The rectangle comes from the 200 x 100 target and starts at zero, so the pixel conversions
    // below work in the target's pixels.
    const QuarnEngine::Rect rect = cam->get_pixelRect();
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}),
              (std::vector<float>{0.0f, 0.0f, 200.0f, 100.0f}));
    // The screen centre at distance 10 is the camera's x and y on the plane z = 0.
    const Vector3 world = cam->ScreenToWorldPoint(Vector3{100.0f, 50.0f, 10.0f});
    EXPECT_NEAR(world.x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.y, 3.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);
    const Vector3 viewport = cam->ScreenToViewportPoint(Vector3{50.0f, 25.0f, 7.0f});
    // 50 / 200 and 25 / 100 both give 0.25, while the distance of 7 passes through unchanged.
    EXPECT_EQ((std::vector<float>{viewport.x, viewport.y, viewport.z}), (std::vector<float>{0.25f, 0.25f, 7.0f}));
    // Orthographic: the ray starts on the near plane below the point and runs along the view.
    QuarnEngine::Ray ray = cam->ScreenPointToRay(Vector3{200.0f, 100.0f, 55.0f});
    // The point (200, 100) is the target's upper right corner. Half width is 3 * 2 = 6, so the
    // origin is (2 + 6, 3 + 3, -10 + 0.3) = (8, 6, -9.7). The 55 given as z has no part in the
    // result.
    const Vector3 origin = ray.GetOrigin();
    const Vector3 direction = ray.GetDirection();
    EXPECT_NEAR(origin.x, 2.0f + 6.0f, 1e-4f); // half height 3, aspect 2
    EXPECT_NEAR(origin.y, 3.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -10.0f + 0.3f, 1e-4f);
    EXPECT_NEAR(direction.z, 1.0f, 1e-5f);
}

TEST_F(CameraApi, MainCameraAndTheCameraListsFollowTheRegistry)
{
    // No camera qualifies: main is null, and a script reading through it gets the runtime's null reference.
    Camera* untagged = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(ManagedCamera::get_main(), nullptr);
    // A null camera raises with an empty message, whereas the null array at the end of this test
    // raises with "(null)". The two expected texts are not interchangeable.
    EXPECT_EQ(Raised([] { ManagedCamera::get_depth(ManagedCamera::get_main()); }), "System.NullReferenceException: ");
    Camera* tagged = NewCamera(Vector3f{0.0f, 0.0f, 0.0f}, Quarn::kMainCameraTag);
    // The tag alone is not enough: while the tagged camera is disabled there is no main camera,
    // and enabling it brings it back.
    tagged->SetEnabled(false);
    EXPECT_EQ(ManagedCamera::get_main(), nullptr);
    tagged->SetEnabled(true);
    EXPECT_EQ(ManagedCamera::get_main(), Twin(tagged));

    Camera* offScreen = NewCamera(Vector3f{0.0f, 0.0f, 0.0f});
    offScreen->SetTargetTexture(NewTarget(8, 8));
    // The camera was already listed when it received its target. Switching it off and on lists it
    // afresh, now as a camera that draws to a texture.
    offScreen->SetEnabled(false);
    offScreen->SetEnabled(true);
    // The table below is built around exactly three cameras, so a different count ends the test
    // here.
    ASSERT_EQ(ManagedCamera::get_allCamerasCount(), 3);

    // A non-null filler for the arrays, so that a slot left alone can be told from one that was
    // set to null.
    const auto marker = reinterpret_cast<tollan::Object*>(Twin(untagged));
    const struct
    {
        const char* what;
        int64_t length;
        std::string raised;
        // Used only for cases that raise. For the successful ones the loop works out the expected
        // contents from the listed cameras.
        std::vector<tollan::Object*> expected;
    } cases[] = {
        {"too short: refused, nothing written", 2,
         "System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of cameras. "
         "Use Camera.allCamerasCount to get the needed size.",
         {marker, marker}},
        {"exactly long enough", 3, "", {}},
        {"longer: null past the cameras", 5, "", {}},
    };
    const std::vector<tollan::Object*> listed = {Twin(untagged), Twin(tagged), Twin(offScreen)};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tollan::Array* array = CameraArray(c.length);
        for (int64_t i = 0; i < c.length; ++i)
            static_cast<tollan::Object**>(tollan::GetArrayData(array))[i] = marker;
        // The assignment inside the lambda does not happen when the call raises, and -1 can never
        // be a real count.
        int32_t count = -1;
        EXPECT_EQ(Raised([&] { count = ManagedCamera::GetAllCameras(tollan::ArrayRef<::QuarnEngine::Camera *>(array)); }), c.raised);
        std::vector<tollan::Object*> written;
        for (int64_t i = 0; i < c.length; ++i)
            written.push_back(At(array, i));
        std::vector<tollan::Object*> expected = c.expected;
        if (c.raised.empty())
        {
            EXPECT_EQ(count, 3);
            // On-screen cameras in depth order (equal depths in the order added), then the off-screen one.
            expected = listed;
            // Pads or keeps the three entries to fit the array: length 3 stays as it is, and
            // length 5 becomes three cameras and two nulls.
            expected.resize(static_cast<size_t>(c.length), nullptr);
        }
        EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(Raised([] { ManagedCamera::GetAllCameras(nullptr); }), "System.NullReferenceException: (null)");
}

TEST_F(CameraApi, PickRaysGiveNullWithoutAQuery)
{
    ManagedCamera* cam = Twin(NewCamera(Vector3f{0.0f, 0.0f, 0.0f}));
    QuarnEngine::Ray forward{};
    forward.Construct(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 1.0f});
    // No 3D ray-cast service and no 2D module are registered here.
    for (float distance : {0.0f, 1.0f, 1000.0f})
    {
        EXPECT_EQ(cam->RaycastTry(forward, distance, -1), nullptr);
        EXPECT_EQ(cam->RaycastTry2D(forward, distance, -1), nullptr);
    }

    // With a 2D module: too short a distance or direction makes no query; else the direction is made unit
    // length and the mask is culling AND event mask without layer 2.
    RecordingPhysics2D physics;
    // The module is only lent by address. It lives on this test's stack, which is why the pointer
    // is taken back at the end.
    SetIPhysics2D(&physics);
    Camera* native = static_cast<Camera*>(cam->GetNativeObjectPtr());
    native->SetCullingMask(0x0Fu);
    native->SetEventMask(0x3Cu);
    QuarnEngine::Ray shortRay{};
    shortRay.Construct(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.000001f});
    // First a distance of 1e-8 with a good direction, then a good distance with a direction of one
    // millionth. Neither reaches the module, so the query count stays at zero.
    EXPECT_EQ(cam->RaycastTry2D(forward, 1.0e-8f, -1), nullptr);
    EXPECT_EQ(cam->RaycastTry2D(shortRay, 5.0f, -1), nullptr);
    EXPECT_EQ(physics.queries, 0);
    QuarnEngine::Ray slanted{};
    slanted.Construct(Vector3{1.0f, 2.0f, 3.0f}, Vector3{0.0f, 3.0f, 4.0f});
    // Written into the field after Construct, so the ray holds a direction of length 5 and the
    // call itself has to scale it.
    slanted.m_Direction = Vector3{0.0f, 3.0f, 4.0f}; // as a caller may pass it, not normalised
    EXPECT_EQ(cam->RaycastTry2D(slanted, 7.0f, -1), nullptr); // nothing hit
    ASSERT_EQ(physics.queries, 1);
    // 0x0F AND 0x3C is 0x0C, and taking out layer 2 (bit 0x04) leaves 0x08.
    EXPECT_EQ(physics.lastMask, 0x08);
    // The distance is passed on as given; scaling the direction from length 5 to 1, which gives
    // (0, 0.6, 0.8), does not scale it.
    EXPECT_FLOAT_EQ(physics.lastDistance, 7.0f);
    EXPECT_NEAR(physics.lastDirection.y, 0.6f, 1e-6f);
    EXPECT_NEAR(physics.lastDirection.z, 0.8f, 1e-6f);
    SetIPhysics2D(nullptr);
}

TEST_F(CameraApi, FiringMembersRunEveryHandlerEarliestFirstAndStopAtOneThatRaises)
{
    // The engine finds the three members by name.
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    EXPECT_NE(common.cameraFireOnPreCull, nullptr);
    EXPECT_NE(common.cameraFireOnPreRender, nullptr);
    EXPECT_NE(common.cameraFireOnPostRender, nullptr);

    ManagedCamera* cam = Twin(NewCamera(Vector3f{0.0f, 0.0f, 0.0f}));
    const Handlers& h = TestHandlers();
    using Fire = void (*)(tollan::Ref<ManagedCamera>);
    using Field = tollan::Ref<CameraRenderCallback> ManagedCamera::StaticFields::*;
    // Pairs each firing function with a pointer to the static field that holds its handlers, so
    // one loop body covers all three callbacks.
    const struct
    {
        const char* what;
        Fire fire;
        Field field;
    } members[] = {
        {"FireOnPreCull", &ManagedCamera::FireOnPreCull, &ManagedCamera::StaticFields::preCullCallback},
        {"FireOnPreRender", &ManagedCamera::FireOnPreRender, &ManagedCamera::StaticFields::preRenderCallback},
        {"FireOnPostRender", &ManagedCamera::FireOnPostRender, &ManagedCamera::StaticFields::postRenderCallback},
    };
    for (const auto& member : members)
    {
        SCOPED_TRACE(member.what);
        ManagedCamera::StaticFields* statics = ManagedCamera::Statics();
        EXPECT_EQ(statics->*member.field, nullptr);
        gCalls.clear();
        // Firing with a null callback field must do nothing rather than raise.
        member.fire(cam);
        EXPECT_TRUE(gCalls.empty());

        statics->*member.field = Combine({h.first, h.second});
        member.fire(cam);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second"}));

        gCalls.clear();
        statics->*member.field = Combine({h.first, h.raising, h.second});
        // The handler's exception travels out through the firing call, so "second", which stands
        // behind it, never runs.
        EXPECT_EQ(Raised([&] { member.fire(cam); }), "System.InvalidOperationException: handler failed");
        EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "raising"}));
        // The field is static and would keep the raising handler after this test, so it is emptied
        // on each pass.
        statics->*member.field = nullptr;
    }
}
} // namespace CameraApiTests
