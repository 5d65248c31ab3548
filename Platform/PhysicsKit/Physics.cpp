/*
 * Checks the input for new scenes, materials, actors and shapes; on bad input it reports to the
 * foundation and returns null. Scenes and materials are owned here through unique pointers, actors
 * through a plain list that the destructor works off. Shapes are handed out without being
 * recorded, so whoever holds one must release it.
 */
#include "Platform/PhysicsKit/Physics.h"

#include <algorithm>
#include <cmath>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Foundation.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{
namespace
{
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Pose& p)
{
    // The squared length may differ from 1 by less than 0.001: a length of 1.0004 gives about
    // 1.0008 and passes, 1.001 gives about 1.002 and fails.
    return Finite(p.p) && std::isfinite(p.q.x) && std::isfinite(p.q.y) && std::isfinite(p.q.z) && std::isfinite(p.q.w) &&
           std::fabs(p.q.x * p.q.x + p.q.y * p.q.y + p.q.z * p.q.z + p.q.w * p.q.w - 1) < 1e-3f;
}

bool g_Extensions = false;
} // namespace

Physics::~Physics()
{
    // Scenes go first, because a scene's destructor still reaches into the actors it holds to take
    // them out.
    m_Scenes.clear();
    for (RigidActor* actor : m_Actors)
    {
        // Without an owner the release can't lead back to ForgetActor, which would erase from the
        // list this loop walks.
        actor->SetOwner(nullptr);
        actor->Release();
    }
}

void Physics::ForgetActor(RigidActor& actor)
{
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it != m_Actors.end())
        m_Actors.erase(it);
}

Scene* Physics::CreateScene(const SceneDesc& desc)
{
    if (!Finite(desc.gravity))
    {
        m_Foundation.Report(ErrorCode::InvalidParameter, "Scene description: gravity must be finite", __FILE__, __LINE__);
        return nullptr;
    }
    // The list holds pointers, so its growth doesn't move a scene and the returned address stays
    // valid until the scene is released.
    m_Scenes.push_back(std::make_unique<Scene>(desc));
    return m_Scenes.back().get();
}

void Physics::ReleaseScene(Scene* scene)
{
    auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [scene](const auto& owned) { return owned.get() == scene; });
    if (it != m_Scenes.end())
        m_Scenes.erase(it);
}

Material* Physics::CreateMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // Written as a negated test so that NaN fails too. Infinity passes the lower bounds, hence the
    // extra checks on the frictions; restitution is already capped at 1.
    if (!(staticFriction >= 0 && dynamicFriction >= 0 && restitution >= 0 && restitution <= 1) ||
        !std::isfinite(staticFriction) || !std::isfinite(dynamicFriction))
    {
        m_Foundation.Report(ErrorCode::InvalidParameter, "Material: invalid friction or restitution", __FILE__, __LINE__);
        return nullptr;
    }
    m_Materials.push_back(std::make_unique<Material>(staticFriction, dynamicFriction, restitution));
    return m_Materials.back().get();
}

void Physics::ReleaseMaterial(Material* material)
{
    // Shapes are built with the address of their material, so it must outlive them.
    auto it = std::find_if(m_Materials.begin(), m_Materials.end(), [material](const auto& owned) { return owned.get() == material; });
    if (it != m_Materials.end())
        m_Materials.erase(it);
}

template <typename Actor> Actor* Physics::CreateActor(const Pose& pose)
{
    if (!Finite(pose))
    {
        m_Foundation.Report(ErrorCode::InvalidParameter, "Actor: pose is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    auto* actor = new Actor(pose);
    actor->SetOwner(this);
    m_Actors.push_back(actor);
    return actor;
}

RigidDynamic* Physics::CreateRigidDynamic(const Pose& pose) { return CreateActor<RigidDynamic>(pose); }
RigidStatic* Physics::CreateRigidStatic(const Pose& pose) { return CreateActor<RigidStatic>(pose); }

Shape* Physics::CreateBoxShape(const Vec3& halfExtents, Material& material, uint32_t flags)
{
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0) || !Finite(halfExtents))
    {
        m_Foundation.Report(ErrorCode::InvalidParameter, "Box geometry is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    return new Shape(halfExtents, material, flags);
}

Shape* Physics::CreateCapsuleShape(float radius, float halfHeight, Material& material, uint32_t flags)
{
    // A half height of 0 is accepted and leaves a sphere.
    if (!(radius > 0) || !(halfHeight >= 0) || !std::isfinite(radius) || !std::isfinite(halfHeight))
    {
        m_Foundation.Report(ErrorCode::InvalidParameter, "Capsule geometry is not valid", __FILE__, __LINE__);
        return nullptr;
    }
    return new Shape(radius, halfHeight, material, flags);
}

Physics* CreatePhysics(uint32_t version, Foundation* foundation, const ToleranceScale& scale)
{
    if (!foundation || version != KitVersion)
        return nullptr;
    return new Physics(*foundation, scale);
}

void ReleasePhysics(Physics* physics) { delete physics; }

bool InitExtensions(Physics* physics)
{
    // One flag for the whole process, not a count: a null kit or a single CloseExtensions turns it
    // off.
    g_Extensions = physics != nullptr;
    return g_Extensions;
}

void CloseExtensions() { g_Extensions = false; }
} // namespace PhysicsKit
