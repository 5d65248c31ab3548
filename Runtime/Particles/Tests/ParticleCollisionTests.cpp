// Particle collisions: the voxel cache's keys and growth, particles bouncing off a plane with bounce and
// damping or dying too slow, the 2D physics world queried within the frame's budget with the rest answered
// from the cache, its hits recorded as collision events sorted by target, and the 3D world asked through the
// raycast service (nothing collides without one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/CollisionVoxelCache.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"
#include "Runtime/Physics2D/Interface/IPhysics2D.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"

using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// A 2D world whose only collider fills y < 0: a cast crossing y = 0 hits it there, facing up. Counts the
/// casts it was asked for.
class GroundWorld : public IPhysics2D
{
public:
    // The instance registers itself as the global 2D physics interface, and the destructor sets
    // that to null rather than to an earlier one. Only one such world should therefore live at a
    // time, and it must outlive the frames that query it.
    explicit GroundWorld(int32_t collider, int32_t body) : m_Collider(collider), m_Body(body) { SetIPhysics2D(this); }
    ~GroundWorld() override { SetIPhysics2D(nullptr); }
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    ScriptingObjectPtr ConvertContactToCollision2D(void*) override { return ScriptingObjectPtr{}; }
    bool GetRayIntersectionFirstHit(const Vector3f&, const Vector3f&, int32_t, RaycastHit2D&, float) override
    {
        return false;
    }
    int32_t BatchedCircleCasts(const dynamic_array<CircleCastRequest2D>& requests, CircleCastResult2D* results, int32_t,
                               int32_t lastIndex) override
    {
        // Requests are counted, not batches, so the tests can compare the number with particles
        // and budgets.
        casts += int(requests.size());
        int32_t written = 0;
        for (const CircleCastRequest2D& request : requests)
        {
            // `lastIndex` is the last slot that may be written, so a value of 1 allows two
            // results. A start exactly on y = 0 still counts as above the ground, while a cast
            // that begins below it never hits.
            if (written > lastIndex || !(request.start.y >= 0.0f && request.end.y < 0.0f))
                continue;
            // The fraction of the path at which y reaches 0: from 0.03 down to -0.01 it is 0.03 /
            // 0.04 = 0.75. The divisor cannot be zero, since the start is at least 0 and the end
            // is below it.
            const float f = request.start.y / (request.start.y - request.end.y);
            // Misses leave no entry, so a result's position says nothing about its request; the
            // copied `id` is what links the two. The cast's radius is ignored and the hit lies on
            // the centre line.
            results[written++] = CircleCastResult2D{request.id, request.start + (request.end - request.start) * f,
                                                    Vector3f{0.0f, 1.0f, 0.0f}, m_Collider, m_Body};
        }
        return written;
    }
    int casts = 0;

private:
    int32_t m_Collider, m_Body;
};

/// A 3D world whose only collider fills y < 0, reached through the raycast service; keeps what it was asked.
class GroundRaycast : public IRaycast
{
public:
    // Registered and unregistered like the 2D world above: the service exists exactly as long as
    // this object, which is how a test switches it on and off.
    explicit GroundRaycast(int32_t collider) : m_Collider(collider) { SetIRaycast(this); }
    ~GroundRaycast() override { SetIRaycast(nullptr); }
    int32_t ParticleRaycasts(const CircleCastRequest2D* rays, int32_t rayCount, CircleCastResult2D* hits,
                             uint32_t layerMask, bool includeDynamic, int32_t maxShapes, bool hitsFromInside) override
    {
        casts += rayCount;
        // Each call overwrites the list, so it holds the settings of the latest batch. Flags
        // become 0 or 1 so that all four can be compared as one vector.
        asked = {int64_t(layerMask), includeDynamic ? 1 : 0, maxShapes, hitsFromInside ? 1 : 0};
        if (maxShapes <= 0)
            return 0;
        int32_t written = 0;
        for (int32_t r = 0; r < rayCount; ++r)
        {
            const CircleCastRequest2D& ray = rays[r];
            if (!(ray.start.y >= 0.0f && ray.end.y < 0.0f))
                continue;
            const float f = ray.start.y / (ray.start.y - ray.end.y);
            // There is no capacity argument here; a ray gives at most one hit, so `rayCount`
            // entries are enough.
            hits[written++] = CircleCastResult2D{ray.id, ray.start + (ray.end - ray.start) * f,
                                                 Vector3f{0.0f, 1.0f, 0.0f}, m_Collider, m_Collider};
        }
        return written;
    }
    int casts = 0;
    std::vector<int64_t> asked;

private:
    int32_t m_Collider;
};

/// A system at height `height` emitting straight down at `speed` in world space, particles of size 1.
ParticleSystem* MakeFalling(ParticleSystem* system, float height, float speed)
{
    auto* transform = static_cast<Quarn::Transform*>(system->GetGameObject().FindTransform());
    transform->SetPosition(Vector3f{0.0f, height, 0.0f});
    // A quarter turn about X takes +Z to −Y.
    transform->SetRotation(Quaternionf{0.70710678f, 0.0f, 0.0f, 0.70710678f});
    // In world space the particles' stored positions and velocities can be compared directly with
    // the ground at y = 0.
    system->GetReadOnlyState().moveWithTransform = false;
    // Without gravity the speed stays constant, so the time to impact follows from height and
    // speed alone: 1 unit at speed 2 takes half a second.
    system->GetInitialModule().gravityModifier = 0.0f;
    SetConstant(system->GetInitialModule().startSpeed, speed);
    return system;
}
} // namespace

TEST(CollisionVoxelCache, KeysShareTallVoxelsAndMainAxesAndTheTableGrowsAtHalf)
{
    const float s = 1.0f;
    using Cache = CollisionVoxelCache;
    const Vector3f up{0.0f, 1.0f, 0.0f};
    EXPECT_EQ(Cache::Key({0.5f, 0.05f, 0.5f}, up, s), Cache::Key({0.5f, 0.95f, 0.5f}, up, s)) << "0.9 apart in Y";
    // A voxel is one cell wide but four cells tall, so at size 1 heights 0.1 and 3.9 share a key
    // and 4.1 starts the next voxel.
    EXPECT_EQ(Cache::Key({0.5f, 0.1f, 0.5f}, up, s), Cache::Key({0.5f, 3.9f, 0.5f}, up, s)) << "4 cells tall";
    EXPECT_NE(Cache::Key({0.5f, 0.1f, 0.5f}, up, s), Cache::Key({0.5f, 4.1f, 0.5f}, up, s));
    EXPECT_NE(Cache::Key({0.5f, 0.1f, 0.5f}, up, s), Cache::Key({0.5f, 0.1f, 0.5f}, -up, s)) << "the sign counts";
    const Vector3f p{0.5f, 0.5f, 0.5f};
    const uint64_t base = Cache::Key(p, Vector3f{1.0f, 0.0f, 0.0f}, s);
    EXPECT_EQ(Cache::Key(p, Vector3f{1.0f, 1.0f, 1.0f}, s), base) << "the diagonal counts as +X";
    // The lowest bit of the key holds the direction's sign, so flipping it turns the +X key into
    // the -X one.
    EXPECT_EQ(Cache::Key(p, Vector3f{}, s), base ^ 1u) << "no movement counts as −X";
    // Rounding down puts -0.1 and -0.9 both in cell -1. Truncating towards zero would merge them
    // with 0.1 in cell 0, which the next line rules out.
    EXPECT_EQ(Cache::Key({-0.1f, 0.5f, 0.5f}, up, s), Cache::Key({-0.9f, 0.5f, 0.5f}, up, s)) << "floored";
    EXPECT_NE(Cache::Key({-0.1f, 0.5f, 0.5f}, up, s), Cache::Key({0.1f, 0.5f, 0.5f}, up, s));

    Cache cache;
    Cache::Payload payload;
    EXPECT_FALSE(cache.Lookup(p, up, s, payload));
    // Steps of 2 along X give each entry a voxel of its own. Sixteen entries fill exactly half of
    // the 32 buckets, which does not grow the table yet.
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(cache.Insert(Vector3f{float(i) * 2.0f, 0.0f, 0.0f}, up, {up, float(i), i, i}, s));
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    ASSERT_TRUE(cache.Insert(Vector3f{100.0f, 0.0f, 0.0f}, up, {up, 7.0f, 70, 71}, s));
    EXPECT_EQ(cache.GetBucketCount(), 64u) << "the 17th entry grows the table";
    EXPECT_EQ(cache.GetEntryCount(), 17u);
    // The position differs from the previous insert but the voxel does not, so the payload is
    // overwritten and the count stays at 17. The later lookup must find target 91, not 71.
    ASSERT_TRUE(cache.Insert(Vector3f{100.5f, 0.5f, 0.5f}, up, {up, 9.0f, 90, 91}, s)) << "same voxel, replaced";
    EXPECT_EQ(cache.GetEntryCount(), 17u);
    for (int i = 0; i < 16; ++i)
    {
        // Looked up after the growth and at another point of each voxel, so this checks both that
        // the entries were carried over and that the key, not the exact position, decides.
        ASSERT_TRUE(cache.Lookup(Vector3f{float(i) * 2.0f + 0.5f, 1.0f, 0.5f}, up, s, payload)) << i;
        EXPECT_EQ(payload.colliderID, i);
    }
    ASSERT_TRUE(cache.Lookup(Vector3f{100.2f, 0.0f, 0.0f}, up, s, payload));
    EXPECT_EQ(payload.targetID, 91);
    cache.Clear();
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    // `p` lies in the voxel of the first entry, so this lookup would succeed if clearing only
    // reset the bucket count.
    EXPECT_FALSE(cache.Lookup(p, up, s, payload));
}

TEST_F(ParticleSystemFixture, ParticlesBounceOffAPlaneWithBounceAndDampingAndSlowOnesDie)
{
    struct Case
    {
        const char* what;
        float bounce, dampen, minKillSpeed;
        // The incoming speed 2 times the bounce times what damping leaves: 2 × 1 × (1 - 0.5) = 1
        // for the half damped case. The fall is straight down, so with no bounce there is no
        // tangential part left and the result is 0.
        float upSpeed; // of every particle that hit; -1: none survives
    };
    const Case cases[] = {
        {"mirrored", 1.0f, 0.0f, 0.0f, 2.0f},
        {"half damped", 1.0f, 0.5f, 0.0f, 1.0f},
        {"no bounce keeps only the tangential speed", 0.0f, 0.0f, 0.0f, 0.0f},
        {"too slow dies", 0.0f, 0.0f, 0.1f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Particles of size 1 touch the plane with their centre at y = 0.5, a quarter second after
        // emission. The run lasts one second, so most of those emitted have hit by its end.
        ParticleSystem* system = MakeFalling(MakeSystem(c.what, 20.0f, 5.0f), 1.0f, 2.0f);
        Quarn::GameObject* floor = CreateGameObjectWithComponents("floor", "Transform", nullptr);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.planes[0] = TransformReference(floor->FindTransform()->GetInstanceID());
        SetConstant(collision.m_Bounce, c.bounce);
        SetConstant(collision.m_Dampen, c.dampen);
        collision.minKillSpeed = c.minKillSpeed;
        // Messages are switched on so that the empty event lists checked below come from the
        // planes and not from a disabled option.
        collision.collisionMessages = true;
        system->Play();
        RunFrames(50, 0.02f);
        const ParticleSystemParticles& particles = system->GetParticles();
        if (c.upSpeed < 0.0f)
        {
            // Only those that have not reached the plane yet (a quarter second of them) are left.
            EXPECT_LE(particles.GetCount(), 6u);
            continue;
        }
        size_t bounced = 0;
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            EXPECT_GE(particles.position[i].y, 0.5f - 1e-3f) << "never inside the particle's radius";
            // Zero is included because the case without bounce leaves its particles at rest; those
            // still falling have -2.
            if (particles.velocity[i].y >= 0.0f)
            {
                ++bounced;
                EXPECT_NEAR(particles.velocity[i].y, c.upSpeed, 1e-3f);
                EXPECT_NEAR(particles.velocity[i].x, 0.0f, 1e-4f);
            }
        }
        EXPECT_GT(bounced, 10u);
        EXPECT_TRUE(particles.collisionEvents[0].empty() && particles.collisionEvents[1].empty())
            << "planes give no events";
    }
}

TEST_F(ParticleSystemFixture, TheWorldIsQueriedWithinTheBudgetAndItsHitsBecomeSortedEvents)
{
    Quarn::GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", nullptr);
    const int32_t groundID = ground->FindTransform()->GetInstanceID();
    // Collider and body get the same ID, so both the collider and the message target of an event
    // are expected to be the ground.
    GroundWorld world(groundID, groundID);

    ParticleSystem* precise = MakeFalling(MakeSystem("precise", 20.0f, 5.0f), 1.0f, 2.0f);
    CollisionModule& collision = precise->GetCollisionModule();
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    // Mode 1 sends the queries to the 2D world; the 3D test below uses 0.
    collision.collisionMode = 1;
    collision.collisionMessages = true;
    precise->Play();
    const ParticleSystemParticles& particles = precise->GetParticles();
    size_t events = 0;
    // Frames run one by one because an event list is only readable until the next flip; a longer
    // run would lose events from the count.
    for (int frame = 0; frame < 40; ++frame)
    {
        RunFrames(1, 0.02f);
        // The frame's events were flipped for sending at its end; the list now filling starts empty.
        EXPECT_TRUE(particles.collisionEvents[particles.currentCollisionEvents % 2].empty());
        for (const ParticleCollisionEvent& event :
             particles.collisionEvents[(particles.currentCollisionEvents + 1) % 2])
        {
            ++events;
            EXPECT_EQ(event.colliderInstanceID, groundID);
            EXPECT_EQ(event.messageTargetInstanceID, groundID);
            EXPECT_NEAR(event.velocity.y, -2.0f, 1e-3f) << "the incoming velocity";
            EXPECT_NEAR(event.intersection.y, 0.0f, 1e-3f);
        }
    }
    EXPECT_GT(events, 5u);
    size_t bounced = 0;
    for (size_t i = 0; i < particles.GetCount(); ++i)
        if (particles.velocity[i].y > 0.0f)
        {
            ++bounced;
            EXPECT_NEAR(particles.velocity[i].y, 2.0f, 1e-3f);
            EXPECT_GE(particles.position[i].y, -1e-3f);
        }
    // Holds only while no bounced particle dies, which the short run of 0.8 seconds ensures. A hit
    // recorded twice or not at all would break the equality.
    EXPECT_EQ(bounced, events) << "each bounce one event";
    // Every live particle is queried every step at high quality.
    EXPECT_GE(world.casts, 40 * 5);

    // Low quality with a budget of 2: at most 2 casts per step, the rest from the cache.
    world.casts = 0;
    ParticleSystem* budgeted = MakeFalling(MakeSystem("budgeted", 20.0f, 5.0f), 1.0f, 2.0f);
    CollisionModule& cheap = budgeted->GetCollisionModule();
    cheap.SetEnabled(true);
    cheap.type = CollisionModule::kWorld;
    cheap.collisionMode = 1;
    cheap.quality = CollisionModule::kMedium;
    cheap.voxelSize = 0.25f;
    // Both systems would cast into the same counting world, so the precise one must be stopped and
    // emptied before the budget is measured.
    precise->Stop();
    precise->Clear(false, false);
    budgeted->Play();
    ParticleSystemParticles& block = budgeted->GetParticles();
    for (int frame = 0; frame < 40; ++frame)
    {
        // The counter adds up over the whole run, so the budget is checked on each frame's
        // difference.
        const int before = world.casts;
        RunFrames(1, 0.02f);
        EXPECT_LE(world.casts - before, 4) << "the frame's budget, at frame " << frame;
    }
    EXPECT_GT(world.casts, 0);
    EXPECT_GT(cheap.GetVoxelCache().GetEntryCount(), 0u);
    size_t up = 0;
    for (size_t i = 0; i < block.GetCount(); ++i)
        up += block.velocity[i].y > 0.0f ? 1 : 0;
    EXPECT_GT(up, 0u) << "cached answers bounce particles that were not queried";
}

TEST_F(ParticleSystemFixture, TheThreeDimensionalWorldIsAskedThroughTheRaycastServiceAndWithoutOneNothingCollides)
{
    Quarn::GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", nullptr);
    const int32_t groundID = ground->FindTransform()->GetInstanceID();
    // The 2D world stands by: a 3D module never asks it.
    GroundWorld world2D(groundID, groundID);
    struct Case
    {
        const char* name;
        bool service;
        int32_t maxShapes;
        bool bounces;
    };
    const Case cases[] = {
        {"no raycast service", false, 256, false},
        {"raycast service", true, 256, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Owned by the loop body, so the service is unregistered at the end of its case.
        std::unique_ptr<GroundRaycast> raycast = c.service ? std::make_unique<GroundRaycast>(groundID) : nullptr;
        // From 0.5 at speed 2 the ground is reached after a quarter second. In the 0.6 seconds
        // run, an unhindered particle falls as far as about -0.7, well past the -0.01 that counts
        // as below.
        ParticleSystem* system = MakeFalling(MakeSystem(c.name, 20.0f, 5.0f), 0.5f, 2.0f);
        CollisionModule& collision = system->GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = CollisionModule::kWorld;
        collision.collisionMode = 0;
        // These four settings must reach the service unchanged and in its argument order, which
        // the comparison with `asked` checks: mask 0x15, dynamic 0, the shape limit, interior 1.
        collision.collidesWith = 0x15u;
        collision.collidesWithDynamic = false;
        collision.maxCollisionShapes = c.maxShapes;
        collision.interiorCollisions = true;
        system->Play();
        RunFrames(30, 0.02f);
        const ParticleSystemParticles& particles = system->GetParticles();
        // Without this, an empty system would pass the check that nothing is below the ground.
        ASSERT_GT(particles.GetCount(), 5u);
        size_t bounced = 0, below = 0;
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            bounced += particles.velocity[i].y > 0.0f ? 1 : 0;
            below += particles.position[i].y < -0.01f ? 1 : 0;
        }
        EXPECT_EQ(bounced > 0, c.bounces);
        EXPECT_EQ(below == 0, c.bounces) << "bounced particles stay above the ground";
        if (raycast != nullptr)
        {
            EXPECT_GT(raycast->casts, 0);
            EXPECT_EQ(raycast->asked, (std::vector<int64_t>{0x15, 0, c.maxShapes, 1}));
        }
        // The system is stopped and emptied so that it does not go on simulating, and casting,
        // during the next case.
        system->Stop();
        system->Clear(false, false);
    }
    EXPECT_EQ(world2D.casts, 0);
}
