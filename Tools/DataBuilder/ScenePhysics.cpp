/*
 * Lays out a small 2D physics test scene in memory and hands it to the file writers. The
 * constructor makes the two materials first, because the ball's and the hero's colliders take
 * them, then the game objects. A failure clears m_Valid rather than throwing, so the caller has to
 * ask IsValid before writing. The materials go to the shared assets file and the game objects to
 * the scene, which reaches the materials through mapped instance IDs.
 */
#include "Tools/DataBuilder/ScenePhysics.h"

#include <cmath>
#include <string>
#include <string_view>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/EdgeCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/PolygonCollider2D.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Gives null when the object cannot be made; the constructor checks for that. The caller owns the
// material.
PhysicsMaterial2D* MakeMaterial(const char* name, float friction, float bounciness)
{
    auto* material = static_cast<PhysicsMaterial2D*>(
        Object::Produce(PhysicsMaterial2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->Reset();
    material->SetName(name);
    material->SetFriction(friction);
    material->SetBounciness(bounciness);
    return material;
}
} // namespace

ScenePhysicsObjects::ScenePhysicsObjects()
{
    PhysicsMaterial2D* bouncy = MakeMaterial("Bouncy", 0.4f, 0.8f);
    PhysicsMaterial2D* ice = MakeMaterial("Ice", 0.0f, 0.0f);
    // A material made without its partner is still listed, so the destructor deletes it after the
    // early return below.
    for (PhysicsMaterial2D* material : {bouncy, ice})
        if (material != nullptr)
            m_Materials.push_back(material);
    if (m_Materials.size() != 2)
    {
        ErrorString("Data builder: cannot make the 2D physics materials");
        m_Valid = false;
        return;
    }

    // The ground row and the platforms rest on the world's ground body.
    struct Box
    {
        const char* name;
        float x, y, width, height;
    };
    // Positions are centres: the ground's top is at -4.5 + 0.5 = -4, the left platform spans x -6
    // to -2 with its top at -0.75, and the right one spans 3.5 to 6.5 with its top at 0.75.
    for (const Box& box : {Box{"Ground", 0.0f, -4.5f, 20.0f, 1.0f}, Box{"Platform", -4.0f, -1.0f, 4.0f, 0.5f},
                           Box{"Platform", 5.0f, 0.5f, 3.0f, 0.5f}})
    {
        Object* go = MakeGameObject(box.name, box.x, box.y, 0.0f);
        if (auto* collider = static_cast<BoxCollider2D*>(Add(go, BoxCollider2D::kClassID)))
            collider->SetSize({box.width, box.height});
    }
    // Crates dropped from different heights onto the left platform and the ground.
    const float crateHeights[] = {2.0f, 4.0f, 6.5f};
    // The first two crates start above the left platform (x -6 to -2). The third, at 0.5, lies
    // between the platforms and drops to the ground. They are turned by 0, 15 and 30 degrees.
    const float crateXs[] = {-4.3f, -3.8f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        Object* go = MakeGameObject("Crate", crateXs[i], crateHeights[i], 15.0f * float(i));
        Add(go, Rigidbody2D::kClassID);
        Add(go, BoxCollider2D::kClassID);
    }
    // The ball bounces on the right platform.
    {
        // With radius 0.5 the ball's lowest point starts at 3.5, which leaves a fall of 2.75 to
        // the platform's top.
        Object* go = MakeGameObject("Ball", 5.0f, 4.0f, 0.0f);
        Add(go, Rigidbody2D::kClassID);
        if (auto* collider = static_cast<CircleCollider2D*>(Add(go, CircleCollider2D::kClassID)))
        {
            collider->SetRadius(0.5f);
            collider->SetMaterial(bouncy);
        }
    }
    // The ramp falls from upper left towards the ground, and the hero slides down it on ice.
    {
        // The ramp's game object stands at the origin, so the edge points below are world
        // positions too.
        Object* go = MakeGameObject("Ramp", 0.0f, 0.0f, 0.0f);
        if (auto* collider = static_cast<EdgeCollider2D*>(Add(go, EdgeCollider2D::kClassID)))
        {
            const Vector2f points[] = {{-9.0f, 3.0f}, {-7.0f, 2.0f}, {-5.5f, 0.5f}};
            collider->SetPoints(points, 3);
        }
    }
    {
        // At x -8.5 the ramp's first segment is at height 2.75, so the hero starts 1.75 above it.
        Object* go = MakeGameObject("Hero", -8.5f, 4.5f, 0.0f);
        if (auto* body = static_cast<Rigidbody2D*>(Add(go, Rigidbody2D::kClassID)))
            body->SetConstraints(4);
        // Added to the game object, the collider takes the unit pentagon until the hero's sprite fits it.
        if (auto* collider = static_cast<PolygonCollider2D*>(Add(go, PolygonCollider2D::kClassID)))
            collider->SetMaterial(ice);
    }
}

ScenePhysicsObjects::~ScenePhysicsObjects()
{
    // The colliders that use the materials go before the materials do.
    DestroyBuilderGameObjects(m_GameObjects);
    for (Object* material : m_Materials)
        Object::DeleteObject(material);
}

Object* ScenePhysicsObjects::MakeGameObject(const char* name, float x, float y, float degrees)
{
    // The helper is given m_GameObjects to record the new object in, and that list drives lookup,
    // writing and deletion. The result may be null; Add accepts that.
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
    if (made.transform == nullptr)
        m_Valid = false;
    else
        PlaceBuilderTransform(*made.transform, x, y, 0.0f, degrees);
    return made.gameObject;
}

Object* ScenePhysicsObjects::Add(Object* gameObject, int classID)
{
    Object* component = AddBuilderComponent(gameObject, classID);
    // A null game object is no new failure here: MakeGameObject clears m_Valid when there is no
    // transform.
    if (gameObject != nullptr && component == nullptr)
        m_Valid = false;
    return component;
}

void ScenePhysicsObjects::AddMaterials(SerializedFileWriter& sharedAssets) const
{
    // "Bouncy" gets 10 and "Ice" 11. ReferToMaterials counts through the same list from the same
    // start, so the two loops must change together.
    int64_t pathID = kFirstMaterialPathID;
    for (Object* material : m_Materials)
        sharedAssets.AddObject(pathID++, *material);
}

void ScenePhysicsObjects::ReferToMaterials(SerializedFileWriter& scene, int32_t& externals) const
{
    if (m_Materials.empty())
        return;
    scene.AddExternal(kMaterialsFile);
    // The caller's count has to match the writer's list of externals, so it rises only when one
    // was added.
    const int32_t fileID = ++externals;
    int64_t pathID = kFirstMaterialPathID;
    for (Object* material : m_Materials)
        scene.MapInstanceID(material->GetInstanceID(), fileID, pathID++);
}

Object* ScenePhysicsObjects::FindGameObject(const char* name) const
{
    // Names repeat in this scene: three crates are called "Crate", so a lookup by that name
    // reaches just one of them.
    return FindBuilderGameObject(m_GameObjects, name);
}

int64_t ScenePhysicsObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}
