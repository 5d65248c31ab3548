// Camera::ScreenToWorldPoint of a perspective camera three transforms deep, beside the same conversion by
// hand from the camera's view and projection matrices: their product inverted, applied to the screen point
// and scaled along the forward axis; and beside the hand conversion with that inverse made once, the least a
// conversion can do. The camera's own call reads its cached matrices; all three give the same point.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// The camera and a copy of what the hand conversions need, read once after the camera is set up.
// The copies hold only while the camera, its parents and its target stay unchanged. View and
// projection are kept apart so that the product can be made anew in each conversion.
struct ConversionFixture
{
    Camera* camera = nullptr;
    // What the hand conversion keeps: the rounded pixel rect, the clip-to-world matrix, position, forward.
    float rectX = 0, rectY = 0, rectWidth = 0, rectHeight = 0;
    Matrix4x4f view, projection, clipToWorld;
    Vector3f position, forward;
};

ConversionFixture& GetFixture()
{
    // The static initialiser runs once, on the first call, so the engine starts a single time
    // however many benchmarks ask for the fixture. It is never deleted and lives until the process
    // ends.
    static ConversionFixture* s_Fixture = [] {
        auto* f = new ConversionFixture;
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        Quarn::Transform* parent = nullptr;
        for (int depth = 0; depth < 3; ++depth)
        {
            Quarn::GameObject* go = CreateGameObjectWithComponents("Level", "Transform", nullptr);
            auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
            transform->SetParent(parent, 0);
            transform->SetLocalPosition({1.0f, 0.5f * float(depth), -2.0f});
            // The quaternion holds the sine and cosine of half the angle, so this turns by 0.2
            // radians about y. Three levels, all about the same axis, add up to 0.6 radians.
            transform->SetLocalRotation(Quaternionf{0.0f, std::sin(0.1f), 0.0f, std::cos(0.1f)});
            parent = transform;
        }
        Quarn::GameObject* eye = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
        auto* transform = static_cast<Quarn::Transform*>(eye->FindTransform());
        transform->SetParent(parent, 0);
        transform->SetLocalPosition({0.0f, 1.0f, -10.0f});
        f->camera = dynamic_cast<Camera*>(&eye->GetComponentAtIndex(1));
        auto* target =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        target->SetWidth(1136);
        target->SetHeight(640);
        // The target is set before the rect and the matrices are read below, so that the copies
        // describe the camera as it is measured.
        f->camera->SetTargetTexture(target);
        const RectInt r = f->camera->GetRoundedPixelRect();
        f->rectX = float(r.x);
        f->rectY = float(r.y);
        f->rectWidth = float(r.width);
        f->rectHeight = float(r.height);
        f->view = f->camera->GetWorldToCameraMatrix();
        f->projection = f->camera->GetProjectionMatrix();
        InvertMatrix4x4GaussJordan(f->camera->GetWorldToClipMatrix(), f->clipToWorld);
        f->position = f->camera->GetPosition();
        const Matrix4x4f& cameraToWorld = f->camera->GetCameraToWorldMatrix();
        // The camera looks along its own negative z axis, so its forward direction in the world is
        // the third column of camera-to-world, negated.
        f->forward = Vector3f{-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2)};
        return f;
    }();
    return *s_Fixture;
}

/// The perspective conversion by hand from a clip-to-world matrix.
Vector3f HandScreenToWorld(const ConversionFixture& f, const Matrix4x4f& m, const Vector3f& screen)
{
    // Maps pixels to -1..1 across the rect: with the rect at 0 and 1136 wide, x = 568 gives 0 and
    // x = 1136 gives 1.
    const float nx = (screen.x - f.rectX) * 2.0f / f.rectWidth - 1.0f;
    const float ny = (screen.y - f.rectY) * 2.0f / f.rectHeight - 1.0f;
    // The clip depth 0.95 only picks some point on the ray through the pixel. The wanted depth
    // comes from the scaling at the end.
    const float x = m.Get(0, 0) * nx + m.Get(0, 1) * ny + m.Get(0, 2) * 0.95f + m.Get(0, 3);
    const float y = m.Get(1, 0) * nx + m.Get(1, 1) * ny + m.Get(1, 2) * 0.95f + m.Get(1, 3);
    const float z = m.Get(2, 0) * nx + m.Get(2, 1) * ny + m.Get(2, 2) * 0.95f + m.Get(2, 3);
    const float w = m.Get(3, 0) * nx + m.Get(3, 1) * ny + m.Get(3, 2) * 0.95f + m.Get(3, 3);
    const Vector3f p{x / w, y / w, z / w};
    // The picked point's distance along the forward axis, not along the ray. With d = 20 and
    // screen.z = 10 the offset from the camera is halved. This works because a perspective ray
    // passes through the camera's position.
    const float d = Dot(p - f.position, f.forward);
    return f.position + (p - f.position) * (screen.z / d);
}

/// The product of the camera's projection and view matrices, inverted, then the conversion.
Vector3f HandProductScreenToWorld(const ConversionFixture& f, const Vector3f& screen)
{
    Matrix4x4f worldToClip, clipToWorld;
    MultiplyMatrices4x4(f.projection, f.view, worldToClip);
    InvertMatrix4x4GaussJordan(worldToClip, clipToWorld);
    return HandScreenToWorld(f, clipToWorld, screen);
}

// Compares the three conversions at a point near a corner, at the centre of the 1136 x 640 target
// and near the opposite corner, at different depths. A mismatch ends the process before the
// calling benchmark is timed.
void CheckSamePoints(const ConversionFixture& f)
{
    for (const Vector3f screen : {Vector3f{10, 20, 5}, Vector3f{568, 320, 30}, Vector3f{1100, 600, 100}})
    {
        const Vector3f a = f.camera->ScreenToWorldPoint(screen), b = HandScreenToWorld(f, f.clipToWorld, screen);
        const Vector3f c = HandProductScreenToWorld(f, screen);
        // The tolerance grows with the distance from the origin: 0.101 for a point 100 units away.
        // The added 1 keeps it from shrinking to zero near the origin.
        if (Magnitude(a - b) > 1e-3f * (1.0f + Magnitude(b)) || Magnitude(c - b) > 1e-3f * (1.0f + Magnitude(b)))
        {
            std::fprintf(stderr, "CameraConversionBench: the camera and the hand conversion differ\n");
            std::exit(1);
        }
    }
}

// Shared by the benchmarks so that they differ only in `convert`. Its type is a template
// parameter, which lets the compiler inline the call. The fixture and the check come before the
// timed loop.
template <class Convert> void RunConversions(benchmark::State& state, Convert convert)
{
    ConversionFixture& f = GetFixture();
    CheckSamePoints(f);
    Vector3f screen{0.0f, 0.0f, 10.0f};
    for (auto _ : state)
    {
        // The point moves on each iteration, so no conversion repeats the previous input. x wraps
        // to 0 after 1130 and y after 630, which keeps both inside the target.
        screen.x = screen.x < 1130.0f ? screen.x + 1.0f : 0.0f;
        screen.y = screen.y < 630.0f ? screen.y + 0.5f : 0.0f;
        Vector3f world = convert(f, screen);
        benchmark::DoNotOptimize(world);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_CameraScreenToWorldPoint(benchmark::State& state)
{
    RunConversions(state, [](ConversionFixture& f, const Vector3f& s) { return f.camera->ScreenToWorldPoint(s); });
}
BENCHMARK(BM_CameraScreenToWorldPoint);

void BM_HandProductScreenToWorldPoint(benchmark::State& state)
{
    RunConversions(state, [](ConversionFixture& f, const Vector3f& s) { return HandProductScreenToWorld(f, s); });
}
BENCHMARK(BM_HandProductScreenToWorldPoint);

void BM_HandPrecomputedScreenToWorldPoint(benchmark::State& state)
{
    RunConversions(state,
                   [](ConversionFixture& f, const Vector3f& s) { return HandScreenToWorld(f, f.clipToWorld, s); });
}
BENCHMARK(BM_HandPrecomputedScreenToWorldPoint);
} // namespace

BENCHMARK_MAIN();
