/*
 * Builds four independent physics set-ups out of boxes, a circle and 2D joints, and stores their
 * game objects in a scene. Each set-up goes through MakeGameObject, MakeBox and Add, which clear
 * m_Valid when something cannot be made, so the set-ups themselves just skip or stop. A joint is
 * added while its game object is inactive, and the object is switched on once anchors, connected
 * body and lengths are set, so the joint never starts with half its settings. m_GameObjects
 * collects what was made, for AddSceneObjects to write and the destructor to destroy.
 */
#include "Tools/DataBuilder/Levels/SceneJoints.h"
#include "Tools/DataBuilder/Levels/BuilderGameObjects.h"

#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Physics2D/Core/Colliders/CircleCollider2D.h"
#include "Runtime/Physics2D/Core/Joints/DistanceJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/HingeJoint2D.h"
#include "Runtime/Physics2D/Core/Joints/SpringJoint2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace SceneJointLayout
{
constexpr float kPi = 3.14159265358979f;
constexpr int kPlanks = 6;
constexpr float kPlankHeight = 0.12f;
constexpr int kLinks = 5;
constexpr float kLinkLength = 0.5f;
constexpr float kLinkWidth = 0.12f;
/// Where the chain hangs under the right platform, and how far from the vertical it is let go.
constexpr Vector2f kChainPivot{4.0f, 0.25f};
constexpr float kChainDegrees = 60.0f;

// Gives the body that the next plank or link is hinged to; null for a null game object, which the
// joints below take as "no connected body".
Rigidbody2D* BodyOf(Object* go)
{
    return go != nullptr ? static_cast<Rigidbody2D*>(
                               static_cast<Quarn::GameObject*>(go)->FindComponentOfExactClass(Rigidbody2D::kClassID))
                         : nullptr;
}
} // namespace SceneJointLayout

using namespace SceneJointLayout;

// No group refers to another's objects, so the order of these calls decides just the order in
// which the game objects are stored.
SceneJointObjects::SceneJointObjects()
{
    MakeBridge();
    MakeChain();
    MakeLantern();
    MakeSpring();
}

SceneJointObjects::~SceneJointObjects()
{
    DestroyBuilderGameObjects(m_GameObjects);
}

void SceneJointObjects::MakeBridge()
{
    // The ends are 2.3 apart, so each of the six planks takes up about 0.383.
    const float span = kBridgeRight.x - kBridgeLeft.x;
    const float width = span / float(kPlanks);
    // The posts stand on the ground (its top at -4) up to the bridge's ends.
    for (const float x : {kBridgeLeft.x - 0.15f, kBridgeRight.x + 0.15f})
        MakeBox("Post", {x, (kBridgeLeft.y - 4.0f) * 0.5f}, 0.0f, {0.3f, kBridgeLeft.y + 4.0f}, false);
    // Each plank is hinged at its left end to the one before (the first to the left post's top), the last one
    // also at its right end to the right post's.
    Rigidbody2D* previous = nullptr;
    for (int i = 0; i < kPlanks; ++i)
    {
        // Planks are placed by their centres: plank 0 lies at x = 7.05 + 0.192 and, with its top
        // level with the bridge's ends, at y = -2.46. The box is 4% shorter than its share of the
        // span, which leaves a gap of about 0.015 between neighbours so that their colliders do
        // not start out touching.
        Object* plank = MakeBox("Plank", {kBridgeLeft.x + width * (float(i) + 0.5f), kBridgeLeft.y - kPlankHeight * 0.5f},
                                0.0f, {width * 0.96f, kPlankHeight}, true);
        auto* go = static_cast<Quarn::GameObject*>(plank);
        if (go == nullptr)
            return;
        go->SetActive(false);
        if (auto* hinge = static_cast<HingeJoint2D*>(Add(plank, HingeJoint2D::kClassID)))
        {
            // Anchors are relative to the plank's centre. Half the full share is used, not half
            // the shorter box, so this point falls exactly on the right end of the share before
            // it; for plank 0 it falls on kBridgeLeft.
            hinge->SetAnchor({-width * 0.5f, kPlankHeight * 0.5f});
            // Null for plank 0: a joint without a connected body holds on to a fixed point of the
            // world, here the top of the left post.
            hinge->SetConnectedBody(previous);
        }
        // This second hinge gets no connected body, so it ties the last plank to the world at
        // kBridgeRight.
        if (i == kPlanks - 1)
            if (auto* hinge = static_cast<HingeJoint2D*>(Add(plank, HingeJoint2D::kClassID)))
                hinge->SetAnchor({width * 0.5f, kPlankHeight * 0.5f});
        go->SetActive(true);
        previous = BodyOf(plank);
    }
    // Two crates fall onto it.
    MakeBox("Crate", {7.7f, 0.0f}, 10.0f, {0.6f, 0.6f}, true);
    MakeBox("Crate", {8.7f, 1.5f}, -20.0f, {0.6f, 0.6f}, true);
}

void SceneJointObjects::MakeChain()
{
    // Laid out along a line tilted from the vertical, each link hinged at its top to the one above.
    const float angle = kChainDegrees * kPi / 180.0f;
    // The unit vector along the chain, about (0.866, -0.5) at 60 degrees. Turning a box by the
    // same angle swings its own downward direction onto this vector, so the links lie along the
    // line.
    const Vector2f down{std::sin(angle), -std::cos(angle)};
    Rigidbody2D* previous = nullptr;
    // Runs once more than there are links: passes 0 to 4 make the links and pass 5 the weight.
    for (int i = 0; i <= kLinks; ++i)
    {
        const bool weight = i == kLinks;
        // Distance from the pivot to the piece's centre: 0.25 for the first link, 2.25 for the
        // fifth, and 2.5 + 0.25 = 2.75 for the weight, whose box is 0.5 high. Each piece therefore
        // begins where the one above ends.
        const float along = kLinkLength * float(i) + (weight ? 0.25f : kLinkLength * 0.5f);
        const Vector2f centre{kChainPivot.x + down.x * along, kChainPivot.y + down.y * along};
        Object* link = MakeBox(weight ? "Weight" : "Link", centre, kChainDegrees,
                               weight ? Vector2f{0.5f, 0.5f} : Vector2f{kLinkWidth, kLinkLength}, true);
        auto* go = static_cast<Quarn::GameObject*>(link);
        if (go == nullptr)
            return;
        if (weight)
            if (Rigidbody2D* body = BodyOf(link))
                body->SetMass(3.0f);
        go->SetActive(false);
        if (auto* hinge = static_cast<HingeJoint2D*>(Add(link, HingeJoint2D::kClassID)))
        {
            // The middle of the piece's top edge, which is the bottom of the piece above; for the
            // first link it is kChainPivot, where the null `previous` ties it to the world.
            hinge->SetAnchor({0.0f, weight ? 0.25f : kLinkLength * 0.5f});
            hinge->SetConnectedBody(previous);
        }
        go->SetActive(true);
        previous = BodyOf(link);
    }
}

void SceneJointObjects::MakeLantern()
{
    // The hook is a point of the world; the lantern starts beside it, inside the rope's length, and drops.
    Object* lantern = MakeGameObject("Lantern", {kLanternHook.x + 1.2f, kLanternHook.y}, 0.0f);
    Add(lantern, Rigidbody2D::kClassID);
    if (auto* circle = static_cast<CircleCollider2D*>(Add(lantern, CircleCollider2D::kClassID)))
        circle->SetRadius(0.2f);
    auto* go = static_cast<Quarn::GameObject*>(lantern);
    if (go == nullptr)
        return;
    go->SetActive(false);
    if (auto* rope = static_cast<DistanceJoint2D*>(Add(lantern, DistanceJoint2D::kClassID)))
    {
        // The joint limits the distance from above only, so the rope can go slack. The lantern
        // starts 1.2 to the side of the hook and falls about 0.9 before the 1.5 of rope is taut,
        // as 1.2² + 0.9² = 1.5².
        rope->SetMaxDistanceOnly(true);
        // Automatic set-up is turned off first; otherwise the joint would take its length from the
        // starting distance of 1.2 in place of kRopeLength.
        rope->SetAutoConfigureDistance(false);
        rope->SetDistance(kRopeLength);
        // The same goes for the connected anchor, which is a point in world space here because no
        // connected body is set.
        rope->SetAutoConfigureConnectedAnchor(false);
        rope->SetConnectedAnchor(kLanternHook);
    }
    go->SetActive(true);
}

void SceneJointObjects::MakeSpring()
{
    // Centred 0.2 above the hook and 0.4 high, so its underside is exactly at kSpringHook. Without
    // a body it stays where it is.
    MakeBox("Ceiling", {kSpringHook.x, kSpringHook.y + 0.2f}, 0.0f, {1.4f, 0.4f}, false);
    Object* crate = MakeBox("Crate", {kSpringHook.x, kSpringHook.y - 1.0f}, 0.0f, {0.6f, 0.6f}, true);
    auto* go = static_cast<Quarn::GameObject*>(crate);
    if (go == nullptr)
        return;
    go->SetActive(false);
    if (auto* spring = static_cast<SpringJoint2D*>(Add(crate, SpringJoint2D::kClassID)))
    {
        // The middle of the crate's top edge. It starts at y = 3.1, only 0.7 below the hook, while
        // the spring's rest length is 1.0, so the spring starts compressed and sets the crate
        // bobbing.
        spring->SetAnchor({0.0f, 0.3f});
        spring->SetAutoConfigureConnectedAnchor(false);
        spring->SetConnectedAnchor(kSpringHook);
        spring->SetAutoConfigureDistance(false);
        spring->SetDistance(1.0f);
        spring->SetFrequency(2.0f);
        spring->SetDampingRatio(0.1f);
    }
    go->SetActive(true);
}

Object* SceneJointObjects::MakeBox(const char* name, const Vector2f& position, float degrees, const Vector2f& size,
                                   bool body)
{
    Object* go = MakeGameObject(name, position, degrees);
    // With `body` false the box is a collider alone, which does not move: the posts and the
    // ceiling are made this way.
    if (body)
        Add(go, Rigidbody2D::kClassID);
    if (auto* box = static_cast<BoxCollider2D*>(Add(go, BoxCollider2D::kClassID)))
        box->SetSize(size);
    return go;
}

Object* SceneJointObjects::MakeGameObject(const char* name, const Vector2f& position, float degrees)
{
    const BuilderGameObject made = MakeBuilderGameObject(name, m_GameObjects);
    if (made.transform == nullptr)
        m_Valid = false;
    else
        PlaceBuilderTransform(*made.transform, position.x, position.y, 0.0f, degrees);
    return made.gameObject;
}

Object* SceneJointObjects::Add(Object* gameObject, int classID)
{
    Object* component = AddBuilderComponent(gameObject, classID);
    // A null game object is not counted here, because MakeGameObject has already cleared m_Valid
    // for it.
    if (gameObject != nullptr && component == nullptr)
        m_Valid = false;
    return component;
}

int64_t SceneJointObjects::AddSceneObjects(SerializedFileWriter& scene, int64_t firstPathID) const
{
    return AddBuilderGameObjects(scene, m_GameObjects, firstPathID);
}
