// The 2D water per fixed step: one `WaterBody` of 200 columns in sine mode with 10 floating polygon bodies
// (its FixedUpdate run through its native behaviour: the sine waves, the splash linecasts over the segments
// each body spans, the springs and their coupling, the bodies' shapes clipped at the surface and pushed with
// buoyancy, drag and lift, the mesh refilled). Beside it, a C++ loop doing the same on the same objects
// through the engine's native 2D shapes, bodies, queries and mesh. The world is not stepped: both sides
// measure the water's own step. Items are fixed steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Game/Game.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingObjectBridge.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "bench/BenchManagers.h"
#include "bench/ObjectBenchRuntime.h"

// The water makes no keyboard or notification call; its hits' attached bodies are the 2D module's own.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace
{
namespace QE = QuarnEngine;

// Placed 9.5 apart from x = 5, the last one sits at 5 + 9.5 × 9 = 90.5, still inside the water's
// 99.5. More bodies need a smaller step or a wider water.
constexpr int kBodies = 10;
/// 199 quads of 0.5: 200 columns from x = 0 to 99.5, the water 2 deep below y = 0.
constexpr float kColumnsPerUnit = 2.0f;
constexpr float kWaterWidth = 99.5f;
// Sizes the three wave arrays below. The set-up reads this many items from each of the managed
// water's wave lists, so those lists must hold at least six.
constexpr int kWaves = 6;

// The cast is unchecked: it relies on T::kClassID naming the class of T itself.
template <class T>
T* NativeOn(Quarn::GameObject* go)
{
    return static_cast<T*>(go->FindComponentDerivedFrom(T::kClassID));
}

struct FloatingBody
{
    PolygonCollider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;
    Quarn::Transform* transform = nullptr;
};

/// The water scene, and the C++ loop's own copy of the water's state.
struct WaterLevel
{
    Physics2DManager* world = nullptr;
    Physics2DSettings* settings = nullptr;
    MonoBehaviour* water = nullptr;
    // The script instance behind `water`: the set-up configures it and copies its arrays, while
    // the timed call goes through `water`.
    Game::WaterBody* managed = nullptr;
    Quarn::Transform* waterTransform = nullptr;
    // The native side of the mesh the MeshFilter shares, so the C++ loop fills the mesh of the
    // scene and not one of its own.
    Mesh* mesh = nullptr;
    std::vector<FloatingBody> bodies;

    // The C++ loop's state, as the water keeps it.
    std::vector<Vector3f> vertices;
    std::vector<Vector2f> uvs;
    // One float for each column, so the size of `velocities` serves as the column count in the
    // step.
    std::vector<float> velocities, accelerations, lefts, rights, sines;
    // One flag for each segment between neighbouring columns: 199 for 200 columns.
    std::vector<bool> splashed;
    float amplitudes[kWaves], numbers[kWaves], phaseSpeeds[kWaves];
    // Counts steps, not seconds: it grows by 1 a step and carries on from one benchmark run to the
    // next.
    float waveTime = 0.0f;
    float surfaceY = 0.0f;
    // In the order top, bottom, left, right. The step takes the water's left edge and width from
    // the last two, so the order matters.
    Vector2f handles[4];
};

// Builds the scene on the first call and returns the same one afterwards, so both benchmarks work
// on the same bodies and mesh. Each side keeps its own column heights and velocities, so neither
// run disturbs the other's waves.
WaterLevel& TheWater()
{
    static WaterLevel s_Level = [] {
        StartObjectBenchRuntime();
        EngineApiTests::StartEngineApi();
        Game::GetGameClasses();
        if (ScriptingDomainPtr domain = GetScriptingDomain())
            AttachScriptingThread(domain);
        EngineApiTests::LoadScriptingManager({"Game.dll"});
        InitPropertyNameRegistry();
        NewBenchManager<TagManager>(kTagManagerSlot);
        NewBenchManager<TimeManager>(kTimeManagerSlot);
        WaterLevel level;
        level.settings = NewBenchManager<Physics2DSettings>(kPhysics2DSettingsSlot);
        level.world = QUARN_NEW(Physics2DManager, kMemPhysics2D)();
        // The same manager is published twice, through the interface and in the 2D state, and
        // level.world keeps a third pointer for the loop's own linecasts. All three must name one
        // object, or the two sides would query different worlds.
        SetIPhysics2D(level.world);
        GetPhysics2DState()->manager = level.world;

        // The water: its material over a 100 × 100 texture, its mesh, builder and body, built as the level
        // would be and woken with the body's set-up.
        auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reinitialize(100, 100, kTexFormatRGBA32, 0, 1, -1, 0);
        auto* material = static_cast<Quarn::Material*>(
            Object::Produce(Quarn::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        // The texture goes straight into the saved property table under the index that Init gave
        // the name, so the name has to be initialised first.
        material->GetSavedProperties().m_TexEnvs[mainTex.index].m_Texture = texture;
        Quarn::GameObject* native = CreateGameObjectWithComponents("Water", "Transform", "MeshFilter", "MeshRenderer",
                                                                   "BoxCollider2D", "AudioSource", nullptr);
        level.waterTransform = static_cast<Quarn::Transform*>(native->FindTransform());
        // Kept inactive while the components are added and their fields set. Activation comes
        // after the handles, the built mesh, the wave mode and the debug switch, so the water
        // wakes with its whole configuration in place.
        native->SetActive(false);
        auto* go = BenchManagedOf<QE::GameObject>(native);
        QE::GetComponentOf<QE::Renderer>(go)->set_sharedMaterial(BenchManagedOf<QE::Material>(material));
        auto* mesh = static_cast<QE::Mesh*>(static_cast<void*>(tollan::NewObject(QE::Mesh::ManagedClass())));
        mesh->ConstructEmpty();
        QE::GetComponentOf<QE::MeshFilter>(go)->set_sharedMesh(mesh);
        QE::GetComponentOf<QE::BoxCollider2D>(go)->set_isTrigger(true);
        level.mesh = static_cast<Mesh*>(Object::IDToPointer(mesh->GetInstanceID()));
        auto* builderBehaviour = static_cast<MonoBehaviour*>(
            AddComponent(native, MonoBehaviour::kClassID, Game::WaterShapeBuilder::ManagedClass(), nullptr));
        auto* builder = static_cast<Game::WaterShapeBuilder*>(static_cast<void*>(builderBehaviour->GetInstance()));
        // With a width of 99.5 these are (49.75, 0), (49.75, -2), (0, -1) and (99.5, -1).
        level.handles[0] = Vector2f{kWaterWidth / 2.0f, 0.0f};
        level.handles[1] = Vector2f{kWaterWidth / 2.0f, -2.0f};
        level.handles[2] = Vector2f{0.0f, -1.0f};
        level.handles[3] = Vector2f{kWaterWidth, -1.0f};
        for (const Vector2f& h : level.handles)
            builder->AddHandle(QE::Vector2{h.x, h.y});
        // Has to be set before Rebuild, which lays out the columns: 99.5 × 2 gives 199 quads and
        // so 200 columns.
        builder->columnsPerUnit = kColumnsPerUnit;
        builder->Rebuild();
        level.water = static_cast<MonoBehaviour*>(
            AddComponent(native, MonoBehaviour::kClassID, Game::WaterBody::ManagedClass(), nullptr));
        level.managed = static_cast<Game::WaterBody*>(static_cast<void*>(level.water->GetInstance()));
        level.managed->waveMode = 2;
        // The submerged outlines' debug lines are an editing aid the player ignores; the C++ loop draws none.
        level.managed->drawSubmergedPolygon = false;
        native->SetActive(true);

        // The bodies: boxes as polygons, tilted a little, half in the water along its length.
        Polygon2D::Path square;
        // The corners run counter-clockwise, which is the winding the area sum in the step needs,
        // so its turning round leaves these boxes as they are.
        for (const Vector2f corner : {Vector2f{-0.5f, 0.5f}, Vector2f{-0.5f, -0.5f}, Vector2f{0.5f, -0.5f}, Vector2f{0.5f, 0.5f}})
            square.push_back(corner);
        for (int i = 0; i < kBodies; ++i)
        {
            Quarn::GameObject* crate = CreateGameObjectWithComponents("Crate", "Transform", "Rigidbody2D", nullptr);
            FloatingBody floating;
            floating.collider = static_cast<PolygonCollider2D*>(AddComponent(crate, PolygonCollider2D::kClassID, nullptr, nullptr));
            floating.collider->SetPath(0, square);
            floating.body = NativeOn<Rigidbody2D>(crate);
            floating.transform = static_cast<Quarn::Transform*>(crate->FindTransform());
            // At a height of 0.1 an untilted unit box reaches from -0.4 to 0.6, so 0.4 of it is
            // below a surface at 0 and the clipping has real work.
            floating.transform->SetPosition(Vector3f{5.0f + 9.5f * float(i), 0.1f, 0.0f});
            floating.transform->SetLocalRotation(EulerToQuaternion(Vector3f{0.0f, 0.0f, 0.2f * float(i)}));
            // Falling at 0.3 is slower than the splash threshold of 2, so the C++ loop pays for
            // the linecasts and their tests without a splash changing a column. The sideways part
            // gives drag and lift a slanted motion.
            floating.body->SetVelocity(Vector2f{0.5f, -0.3f});
            // Called by hand because the world is never stepped here, so no contact would report
            // the body to the water.
            level.managed->OnTriggerEnter2D(BenchManagedOf<QE::Collider2D>(floating.collider));
            level.bodies.push_back(floating);
        }

        // The C++ loop's copy: the mesh's vertices and the water's wave components.
        const int32_t count = level.managed->columnCount;
        // Both arrays are read with one index, so there must be a uv for each vertex. The copy is
        // taken after activation, when the water has filled its arrays.
        QE::ArrayRef<QE::Vector3> points(level.managed->vertices);
        QE::ArrayRef<QE::Vector2> coords(level.managed->uvs);
        for (int64_t i = 0; i < points.Length(); ++i)
        {
            level.vertices.push_back(Vector3f{points[i].x, points[i].y, points[i].z});
            level.uvs.push_back(Vector2f{coords[i].x, coords[i].y});
        }
        level.velocities.assign(size_t(count), 0.0f);
        level.accelerations = level.lefts = level.rights = level.sines = level.velocities;
        level.splashed.assign(size_t(count - 1), false);
        // Copied rather than made up here, so that both sides sum the same waves.
        for (int k = 0; k < kWaves; ++k)
        {
            level.amplitudes[k] = level.managed->waveAmplitudes->GetItem(k);
            level.numbers[k] = level.managed->waveNumbers->GetItem(k);
            level.phaseSpeeds[k] = level.managed->wavePhaseSpeeds->GetItem(k);
        }
        level.surfaceY = level.managed->surfaceY;
        return level;
    }();
    return s_Level;
}

/// A point of the C++ loop's geometry.
struct WaterPoint
{
    float x = 0.0f, y = 0.0f;
    WaterPoint operator+(WaterPoint o) const { return {x + o.x, y + o.y}; }
    WaterPoint operator-(WaterPoint o) const { return {x - o.x, y - o.y}; }
    WaterPoint operator*(float f) const { return {x * f, y * f}; }
};

// Positive when b points counter-clockwise from a: (1, 0) and (0, 1) give 1. The clipping, the
// winding test and the area sum all depend on this sign.
float Cross(WaterPoint a, WaterPoint b)
{
    return a.x * b.y - a.y * b.x;
}

float Dot(WaterPoint a, WaterPoint b)
{
    return a.x * b.x + a.y * b.y;
}

float Length(WaterPoint a)
{
    return std::sqrt(Dot(a, a));
}

Vector2f ToVector(WaterPoint p)
{
    return Vector2f{p.x, p.y};
}

/// One Sutherland–Hodgman step: the part of `subject` right of (or on) the directed line a → b.
void ClipBelow(const std::vector<WaterPoint>& subject, WaterPoint a, WaterPoint b, std::vector<WaterPoint>& out)
{
    // `out` must be another vector than `subject`, since it is emptied before the subject is read.
    // Its capacity is kept for the next body.
    out.clear();
    // An empty outline has no last point, and back() below would be undefined.
    if (subject.empty())
        return;
    // For a line from (0, 0) to (99.5, 0) the point (5, -0.4) gives 99.5 × -0.4 = -39.8 and is
    // inside. A point on the line gives 0 and is kept too.
    const auto inside = [&](WaterPoint p) {
        const float c = Cross(b - a, p - b);
        return !(c > 0.0f);
    };
    const auto crossing = [&](WaterPoint p1, WaterPoint p2, WaterPoint& at) {
        const WaterPoint r = p2 - p1, s = b - a;
        const float den = Cross(r, s);
        // An edge almost parallel to the line has no usable crossing and would divide by nearly
        // zero. The callers then add no point.
        if (std::fabs(double(den)) <= 1e-9)
            return false;
        // An edge from (5, 0.6) down to (5, -0.4) against the line y = 0 gives 59.7 / 99.5 = 0.6,
        // so the crossing is (5, 0).
        at = p1 + r * (Cross(a - p1, s) / den);
        return true;
    };
    // Starting from the last point makes the closing edge the first one tested.
    WaterPoint prev = subject.back();
    for (const WaterPoint& cur : subject)
    {
        WaterPoint at;
        if (inside(cur))
        {
            // On the way in, the crossing goes out before the point itself, which keeps the
            // outline's order and winding.
            if (!inside(prev) && crossing(prev, cur, at))
                out.push_back(at);
            out.push_back(cur);
        }
        else if (inside(prev) && crossing(prev, cur, at))
            out.push_back(at);
        prev = cur;
    }
}

/// What the water's fixed step is in C++: the sine waves, the splash linecasts, the springs, the buoyancy of
/// each body's clipped polygon with its edges' drag and lift, and the mesh refilled.
__attribute__((noinline)) float NativeWaterStep(WaterLevel& level)
{
    // The vertices hold two rows of n, with column i's surface point at n + i. The passes depend
    // on their order: waves and splashes change velocities, the springs turn those into heights,
    // and the buoyancy reads the new heights.
    const int n = int(level.velocities.size());
    // These are fixed here, unlike the wave components and the rest height copied from the water,
    // so a change to the water's own tuning has to be repeated here.
    const float sineWaveFactor = 0.05f, stiffness = 0.02f, damping = 0.04f, spread = 0.03f, spreadMultiplier = 8.0f;
    // The sine waves.
    level.waveTime += 1.0f;
    for (int i = 0; i < n; ++i)
    {
        float s = 0.0f;
        for (int k = 0; k < kWaves; ++k)
            s += level.amplitudes[k] * std::sin(level.numbers[k] * level.vertices[size_t(i)].x + level.waveTime * level.phaseSpeeds[k]);
        level.sines[size_t(i)] = s;
        // The wave is fed in as a push and not as a height: a sum of 1 adds 0.05 to the velocity,
        // and the springs below decide how far the column moves.
        level.velocities[size_t(i)] += s * sineWaveFactor;
    }
    // The splashes: a linecast along each segment a body spans.
    const float spacing = 1.0f / kColumnsPerUnit;
    const float left = level.waterTransform->TransformPoint(Vector3f{level.handles[2].x, level.handles[2].y, 0.0f}).x;
    // The second column's surface point stands for the whole surface in the splash tests below.
    const Vector3f surfacePoint = level.waterTransform->TransformPoint(level.vertices[size_t(n) + 1]);
    const float width = std::fabs(level.handles[3].x - level.handles[2].x);
    dynamic_array<RaycastHit2D> hits;
    const float inf = std::numeric_limits<float>::infinity();
    for (const FloatingBody& floating : level.bodies)
    {
        const AABB bounds = floating.collider->GetBounds();
        const float d = std::fabs(left - bounds.m_Center.x);
        const float e = bounds.m_Extent.x;
        // A body centred at 5 with a half-width of 0.5 gives 4.5 / 0.5 = 9 and 5.5 / 0.5 = 11, so
        // segments 9 and 10 are cast. The clamp to n - 1 keeps j + 1 on the last column at most.
        const int first = std::min(int(std::floor(std::max(d - e, 0.0f) / spacing)), n - 1);
        const int last = std::min(int(std::floor(std::min(width, d + e) / spacing)), n - 1);
        for (int j = first; j < last; ++j)
        {
            const Vector3f a = level.waterTransform->TransformPoint(level.vertices[size_t(n + j)]);
            const Vector3f b = level.waterTransform->TransformPoint(level.vertices[size_t(n + j + 1)]);
            // The list is reused between casts, so without this the hits of earlier segments would
            // be handled again.
            hits.clear();
            level.world->LinecastAll(Vector2f{a.x, a.y}, Vector2f{b.x, b.y}, -5, 0, hits, -inf, inf);
            for (const RaycastHit2D& hit : hits)
            {
                Rigidbody2D* body = hit.collider != nullptr ? hit.collider->GetAttachedRigidbody(true) : nullptr;
                if (body == nullptr)
                    continue;
                const AABB hitBounds = hit.collider->GetBounds();
                const float centreY = hitBounds.m_Center.y;
                // A body whose centre is already under the surface makes no splash.
                if (centreY < surfacePoint.y)
                    continue;
                const float size = hitBounds.m_Extent.y * 2.0f;
                // Skips a body that reaches too far below the surface. With size 1 and centre 0.1
                // above it, 0.5 - 0.1 = 0.4 is within the limit of 1; with size 4 and its centre
                // at the surface, 2 is not.
                if (size / 2.0f - std::fabs(surfacePoint.y - centreY) > std::min(1.0f, size))
                    continue;
                const float vy = body->GetVelocity().y;
                // The splash replaces the column's velocity, including this step's wave push, so
                // several hits on one segment do not add up: the last one counts. A fall at -4
                // sets -0.05.
                if (vy < -2.0f)
                    level.velocities[size_t(j)] = vy * 0.0125f;
            }
        }
    }
    std::fill(level.splashed.begin(), level.splashed.end(), false);
    // The springs and their coupling.
    const auto y = [&](int i) -> float& { return level.vertices[size_t(n + i)].y; };
    // The velocity is updated before it moves the column. A column 0.1 above rest with no velocity
    // gets -0.02 × 0.1 = -0.002 and ends at 0.098.
    for (int i = 0; i < n; ++i)
    {
        const float x = y(i) - level.surfaceY;
        const float a = -stiffness * x - level.velocities[size_t(i)] * damping;
        level.accelerations[size_t(i)] = a;
        level.velocities[size_t(i)] += a;
        y(i) = level.surfaceY + x + level.velocities[size_t(i)];
    }
    // The height differences are all taken before a height moves. Merging this with the next loop
    // would let each column see neighbours that had already shifted, and the waves would depend on
    // the direction of the loop.
    for (int i = 0; i < n; ++i)
    {
        if (i >= 1)
        {
            level.lefts[size_t(i)] = spread * (y(i) - y(i - 1));
            level.velocities[size_t(i - 1)] += level.lefts[size_t(i)] * spreadMultiplier;
        }
        if (i <= n - 2)
        {
            level.rights[size_t(i)] = spread * (y(i) - y(i + 1));
            level.velocities[size_t(i + 1)] += level.rights[size_t(i)] * spreadMultiplier;
        }
    }
    // What one neighbour gains the other loses: a column 0.1 above its left neighbour lifts it by
    // 0.003, and the neighbour's own negative difference lowers the column by the same amount.
    for (int i = 0; i < n; ++i)
    {
        if (i >= 1)
            y(i - 1) += level.lefts[size_t(i)];
        if (i <= n - 2)
            y(i + 1) += level.rights[size_t(i)];
    }
    // The buoyancy: each body's polygon in world space, clipped at the surface over its column, pushed up at
    // the centroid, and dragged and lifted on each edge that leads the motion.
    const Vector2f gravity = level.settings->GetGravity();
    std::vector<WaterPoint> shape, kept;
    // Holds the area of the last body that was in the water, or 0 if none was. Returning it gives
    // the benchmark a result to report.
    float lastArea = 0.0f;
    for (const FloatingBody& floating : level.bodies)
    {
        const AABB bounds = floating.collider->GetBounds();
        const Vector3f c = bounds.m_Center;
        // One column, the one under the body's centre, sets the water level for the whole body: a
        // centre at 5 takes column 10. The surface is therefore flat across each body.
        const int column = std::min(int(std::floor(std::fabs(left - c.x) / spacing)), n - 1);
        const float sY = level.waterTransform->TransformPoint(level.vertices[size_t(n + column)]).y;
        // A body wholly above its column's surface needs no clipping and gets no force.
        if (!(bounds.GetMin().y < sY))
            continue;
        shape.clear();
        for (const Vector2f& p : floating.collider->GetPoly().GetPath(0))
        {
            const Vector3f w = floating.transform->TransformPoint(Vector3f{p.x, p.y, 0.0f});
            shape.push_back(WaterPoint{w.x, w.y});
        }
        // Clockwise outlines are turned round first.
        for (size_t k = 2; k < shape.size(); ++k)
        {
            // The first turn that is not straight gives the winding, which is enough for a convex
            // outline such as these boxes. Points in line with the first edge give 0 and are
            // passed over.
            const float side = Cross(shape[1] - shape[0], shape[k] - shape[1]);
            if (side != 0.0f)
            {
                // A clockwise outline would sum to a negative area and be dropped below as if it
                // were out of the water.
                if (side < 0.0f)
                    std::reverse(shape.begin(), shape.end());
                break;
            }
        }
        // The line runs from the left handle to the right one, so the side that ClipBelow keeps is
        // the one under the surface.
        ClipBelow(shape, WaterPoint{level.handles[2].x, sY}, WaterPoint{level.handles[3].x, sY}, kept);
        float area = 0.0f;
        WaterPoint centroid{0.0f, 0.0f};
        for (size_t k = 0; k < kept.size(); ++k)
        {
            // The remainder joins the last point to the first. A part from (4.5, -0.4) to (5.5, 0)
            // sums to an area of 0.4 and, after the division below, a centroid of (5, -0.2).
            const WaterPoint p = kept[k], q = kept[(k + 1) % kept.size()];
            const float cross = Cross(p, q);
            area += cross / 2.0f;
            centroid = centroid + (p + q) * cross;
        }
        // Covers an empty or flat remainder, and guards the division by the area that follows.
        if (!(area > 0.0f))
            continue;
        centroid = centroid * (1.0f / (6.0f * area));
        lastArea = area;
        // The displaced area counts as the mass of the water, so a gravity of (0, -10) and an area
        // of 0.4 push up with 4. Acting at the centroid, the force also turns a tilted body.
        floating.body->AddForceAtPosition(Vector2f{-gravity.x * area, -gravity.y * area}, ToVector(centroid), 0);
        for (size_t k = 0; k < kept.size(); ++k)
        {
            const WaterPoint p = kept[k], q = kept[(k + 1) % kept.size()];
            const WaterPoint m = (p + q) * 0.5f;
            const Vector2f pointVelocity = floating.body->GetPointVelocity(ToVector(m));
            const WaterPoint v{pointVelocity.x, pointVelocity.y};
            const float speed = Length(v);
            // Below this speed the direction becomes zero instead of a division by nearly zero,
            // and drag and lift then come out as zero.
            const WaterPoint u = speed > 1e-5f ? v * (1.0f / speed) : WaterPoint{};
            const WaterPoint edge = q - p;
            const float length = Length(edge);
            const WaterPoint along = length > 1e-5f ? edge * (1.0f / length) : WaterPoint{};
            // On a counter-clockwise outline this normal points inwards. The bottom edge runs
            // along (1, 0) and gets (0, 1).
            const WaterPoint normal{-along.y, along.x};
            const float dot = Dot(normal, u);
            // Edges that trail the motion are skipped. For a box falling at (0.5, -0.3) the bottom
            // edge gives -0.51 and is kept, while the top edge gives 0.51 and is not.
            if (dot > 0.0f)
                continue;
            // The dot product is not positive here, so the drag is not either, and multiplied by
            // the direction of motion it pushes backwards. At (0.5, -0.3) a bottom edge of length
            // 1 gets 0.34 × -0.51 × 0.4, about -0.07.
            const float drag = std::min(speed * speed * length * dot * 0.4f, 500.0f);
            floating.body->AddForceAtPosition(ToVector(u * drag), ToVector(m), 0);
            // Acts across the motion and vanishes on an edge that is square to it or parallel to
            // it. In the same example it is about -0.04, which along (u.y, -u.x) pushes the box
            // upwards.
            const float lift = std::min(speed * speed * length * dot * Dot(along, u) * 0.25f, 200.0f);
            floating.body->AddForceAtPosition(ToVector(WaterPoint{u.y, -u.x} * lift), ToVector(m), 0);
        }
    }
    level.mesh->SetVertices(level.vertices.data(), uint32_t(level.vertices.size()));
    // The uvs are passed as packed pairs of floats starting at the first element, so the vector
    // must not be empty. They do not change in the step, but filling them is part of the work
    // measured.
    level.mesh->SetUVs(0, &level.uvs[0].x, 2, uint32_t(level.uvs.size()));
    return lastArea;
}

void NativeWaterFixedStep(benchmark::State& state)
{
    // Fetched before the timed loop, so building the scene is not measured.
    WaterLevel& level = TheWater();
    float area = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(area = NativeWaterStep(level));
    // Both benchmarks report an area under the same name, so their results can be set side by
    // side.
    state.counters["area"] = area;
    state.SetItemsProcessed(state.iterations());
}

// Runs the water's step through its native behaviour, so the call into the script is part of the
// time. Forces stay on the shared bodies from step to step, but they do not move, because the
// world is not stepped.
void WaterBodyFixedStep(benchmark::State& state)
{
    WaterLevel& level = TheWater();
    for (auto _ : state)
        level.water->FixedUpdate();
    state.counters["area"] = level.managed->submergedArea;
    state.counters["columns"] = float(level.managed->columnCount);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(NativeWaterFixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaterBodyFixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
