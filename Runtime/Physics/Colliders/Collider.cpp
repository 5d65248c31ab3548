/*
 * Gives a collider its kit shape and decides which actor carries it: that of an attached
 * Rigidbody, or a static actor made for this shape. A subclass's Create passes half extents to
 * CreateShapeAndActor, which picks the actor and has CreateShapeOn fill in flags and filter data.
 * Afterwards m_Shape is the state the other methods test; while it is null, settings stay in the
 * members until the next creation. The actor's userData tells the two cases apart, holding the
 * Rigidbody or null. A parent change that leads to another body rebuilds the shape, while layer,
 * trigger and pose changes edit it in place.
 */
#include "Runtime/Physics/Colliders/Collider.h"

#include <cmath>
#include <string>

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/MassExtensions.h"
#include "Platform/PhysicsKit/Physics.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Physics/Bodies/Rigidbody.h"
#include "Runtime/Physics/Filtering/CollisionFilter.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Manager/PhysicsKitObjects.h"
#include "Runtime/Physics/Manager/PhysicsManager.h"

namespace
{
constexpr int32_t kParentChangedBit = 32;
// Position and rotation. The scale bit is left to subclasses, because the base knows no geometry
// to rescale.
constexpr int32_t kPoseChangedBits = 1 | 2;

/// The names from the root down to the collider's game object.
std::string HierarchyDescription(const Quarn::Component& component)
{
    std::string text;
    for (Quarn::Transform* t = Quarn::TransformOf(component); t != nullptr; t = t->GetParent())
    {
        const char* name = t->GetGameObjectPtr() != nullptr ? t->GetGameObjectPtr()->GetName() : "";
        // The walk climbs from the collider, so each name goes in front: "Hand", "Arm/Hand",
        // "Root/Arm/Hand".
        text = text.empty() ? std::string(name) : std::string(name) + "/" + text;
    }
    return text;
}

Vector3f Abs(const Vector3f& v)
{
    return Vector3f{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
} // namespace

Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
{
    // CreateShapeOn stores a Collider pointer here, so the cast back must name the same type, not
    // a subclass.
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    // Read once at construction. Without a manager the offset stays 0 and CreateShapeOn falls back
    // to 0.01.
    if (const PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider()
{
    // A collider destroyed without a deactivation still leaves no pair that names it.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetColliderTriggerPairs(*this);
}

void Collider::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnLayersChanged, &Collider::OnLayersChanged, 0);
    AddComponentMessageHandler(kClassID, kForceRecreateCollider, &Collider::OnForceRecreate, 0);
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &Collider::OnTransformChanged, 100000);
}

void Collider::OnLayersChanged(Object* receiver, int32_t, MessageArgument*)
{
    if (auto* collider = dynamic_cast<Collider*>(receiver))
        collider->ApplyLayer();
}

void Collider::OnForceRecreate(Object* receiver, int32_t, MessageArgument*)
{
    auto* collider = dynamic_cast<Collider*>(receiver);
    // Create itself tests neither activity nor the enabled flag, so without this check the message
    // would give a disabled collider a shape.
    if (collider != nullptr && collider->IsActive() && collider->m_Enabled)
        collider->Create(nullptr);
}

void Collider::OnTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    // The argument carries the mask of changed transform parts; a message without one is ignored.
    if (auto* collider = dynamic_cast<Collider*>(receiver); collider != nullptr && argument != nullptr)
        collider->TransformChanged(argument->value.intValue);
}

void Collider::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    // A collider that is inactive or disabled after the load must not keep a shape made earlier.
    if (!IsActive() || !m_Enabled)
    {
        ReleaseShape();
        return;
    }
    // A shape that survived the load still has its old settings, so they are pushed again; a new
    // one gets them on creation. The SupportsMaterial test keeps SetMaterial from logging its
    // error on each load.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    // Comes before the mass update, which finds the body through the shape.
    CreateIfNeeded();
    UpdateAttachedRigidbodyMass();
}

void Collider::Deactivate(int32_t mode)
{
    Component::Deactivate(mode);
    // Pairs that name this collider are dropped while its shape still exists.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetColliderTriggerPairs(*this);
    ReleaseShape();
}

void Collider::NotificationMaskChanged(uint32_t mask)
{
    // A body's shapes take their report request from the body's game object.
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr || m_Shape->GetActor()->GetType() != PhysicsKit::ActorType::Static)
        return;
    // Filter data set anew makes the kit filter the shape's pairs again, ending their touches.
    PhysicsKit::FilterData data = m_Shape->GetSimulationFilterData();
    // Keeps the layer and replaces the report bits in word 0; the other words stay as they were.
    const uint32_t word0 = (data.word0 & CollisionFilter::kLayerBits) | CollisionFilter::ReportBits(mask);
    if (word0 != data.word0)
    {
        data.word0 = word0;
        m_Shape->SetSimulationFilterData(data);
    }
    // Stands outside the comparison so that stay tracking starts even when word 0 already has the
    // right bits, as it can right after creation.
    if ((mask & kTriggerStayMessageBit) != 0)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->TrackColliderTriggerStay(*this);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Must be stored before CreateIfNeeded, which reads it: enabling an active collider builds a
    // shape, disabling ends with none.
    m_Enabled = enabled;
    if (!enabled)
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ForgetColliderTriggerPairs(*this);
    ReleaseShape();
    CreateIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    // An unchanged value does not end the call early, because AwakeAfterLoad passes the stored
    // value to push it to the shape.
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    UpdateShapeFlags();
    UpdateAttachedRigidbodyMass();
}

// Needs a shape. Trigger and Simulation exclude each other, SceneQuery is set either way, and
// Visualization keeps its current state.
void Collider::UpdateShapeFlags()
{
    using namespace PhysicsKit::ShapeFlag;
    if (m_IsTrigger)
        m_Shape->SetFlags((m_Shape->GetFlags() & Visualization) | SceneQuery | Trigger);
    else
        m_Shape->SetFlags((m_Shape->GetFlags() & Visualization) | SceneQuery | Simulation);
}

Rigidbody* Collider::GetRigidbody() const
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return nullptr;
    // A static actor has null user data, so a static collider yields null here without a separate
    // test.
    return static_cast<Rigidbody*>(m_Shape->GetActor()->userData);
}

Collider::Bounds Collider::GetBounds() const
{
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    const Vector3f origin = transform != nullptr ? transform->GetPosition() : Vector3f{0.0f, 0.0f, 0.0f};
    // Without a shape the bounds are a point at the transform's position.
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return {origin, Vector3f{0.0f, 0.0f, 0.0f}};
    const PhysicsKit::Pose actor = m_Shape->GetActor()->GetGlobalPose();
    const PhysicsKit::Pose local = m_Shape->GetLocalPose();
    const Quaternionf actorRotation = FromKit(actor.q);
    const Quaternionf rotation = actorRotation * FromKit(local.q);
    // The local offset is turned by the actor's rotation alone: an actor at (10, 0, 0) turned 90
    // degrees about z, with local offset (1, 0, 0), gives centre (10, 1, 0).
    const Vector3f center = FromKit(actor.p) + RotateVectorByQuat(actorRotation, FromKit(local.p));
    const Vector3f half = FromKit(m_Shape->GetHalfExtents());
    // The world box of a rotated box: each world axis gathers the rotated axes' absolute parts.
    const Vector3f ax = Abs(RotateVectorByQuat(rotation, Vector3f{half.x, 0.0f, 0.0f}));
    const Vector3f ay = Abs(RotateVectorByQuat(rotation, Vector3f{0.0f, half.y, 0.0f}));
    const Vector3f az = Abs(RotateVectorByQuat(rotation, Vector3f{0.0f, 0.0f, half.z}));
    // Half extents (2, 1, 0.5) turned 90 degrees about z give (0, 2, 0), (1, 0, 0) and (0, 0,
    // 0.5), which add up to (1, 2, 0.5).
    return {center, ax + ay + az};
}

void Collider::ReleaseShape()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit::RigidActor* actor = m_Shape->GetActor();
    // User data marks a Rigidbody's actor. It may carry other shapes and outlives this one, so
    // just this shape is detached and released. A static actor was made for this shape alone, so
    // there the actor itself is released.
    if (actor != nullptr && actor->userData != nullptr)
    {
        actor->DetachShape(*m_Shape);
        m_Shape->Release();
    }
    else if (actor != nullptr)
        actor->Release();
    else
        m_Shape->Release();
    // Cleared so that CreateIfNeeded can build again and a second release does nothing.
    m_Shape = nullptr;
}

void Collider::Recreate()
{
    // A collider without a shape stays without one; building the first is the job of
    // CreateIfNeeded.
    if (m_Shape == nullptr)
        return;
    ReleaseShape();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create(nullptr);
}

// Both pose updates below call this virtually, so an override such as BoxCollider's moves the
// shape on bodies and on static actors alike.
void Collider::CalculateWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    if (transform == nullptr)
    {
        position = Vector3f{0.0f, 0.0f, 0.0f};
        rotation = Quaternionf{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    transform->GetPositionAndRotation(position, rotation);
}

void Collider::TransformChanged(int32_t mask)
{
    if (m_Shape == nullptr)
        return;
    if (mask & kParentChangedBit)
    {
        // Compares the body the hierarchy now gives with the one that carries the shape. A new
        // parent under the same body keeps the shape; otherwise it is rebuilt, which also places
        // it, so nothing is left to do.
        if (FindAttachedRigidbody(nullptr) != GetRigidbody())
        {
            Recreate();
            return;
        }
    }
    // With a body, the shape's local pose is the subclass's to update; moving the actor here would
    // move the whole body.
    if ((mask & kPoseChangedBits) && GetRigidbody() == nullptr)
        UpdateStaticActorPose();
}

bool Collider::UpdateShapeLocalPose(const Rigidbody& body)
{
    // The pose relative to the body: the body transform's world-to-local (no scale) of the world pose.
    Vector3f position, bodyPosition;
    Quaternionf rotation, bodyRotation;
    CalculateWorldPose(position, rotation);
    Quarn::TransformOf(body)->GetPositionAndRotation(bodyPosition, bodyRotation);
    // The conjugate equals the inverse only for a unit quaternion, hence the normalising.
    const Quaternionf inverse = Conjugate(Normalize(bodyRotation));
    // A body at (5, 0, 0) turned 90 degrees about z and a collider at (5, 2, 0) differ by (0, 2,
    // 0), which turns back to local (2, 0, 0).
    const Vector3f localPosition = RotateVectorByQuat(inverse, position - bodyPosition);
    const Quaternionf localRotation = inverse * rotation;
    if (!IsFinite(localPosition) || !IsFinite(localRotation))
    {
        ErrorStringObject("Infinity or NaN floating point numbers appear when calculating the transform matrix for "
                          "a Collider. " + HierarchyDescription(*this),
                          GetInstanceID());
        // The shape keeps its last local pose, and false tells BoxCollider not to wake the body.
        return false;
    }
    m_Shape->SetLocalPose({ToKit(localRotation), ToKit(localPosition)});
    return true;
}

void Collider::UpdateStaticActorPose()
{
    if (m_Shape == nullptr || m_Shape->GetActor() == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    CalculateWorldPose(position, rotation);
    // A pose the kit cannot take would poison its broad phase: the actor keeps its last pose.
    if (!IsFinite(position) || !IsFinite(rotation))
    {
        ErrorStringObject("Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                          "Collider. " + HierarchyDescription(*this),
                          GetInstanceID());
        return;
    }
    // Places the actor, not the shape within it, so it is meant for a static actor; the callers
    // here make sure that no body carries the shape.
    m_Shape->GetActor()->SetGlobalPose({ToKit(rotation), ToKit(position)});
}

Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* excluded) const
{
    Quarn::GameObject* own = GetGameObjectPtr();
    if (own != nullptr && own->IsActive())
    {
        auto* body = static_cast<Rigidbody*>(own->FindComponentOfExactClass(Rigidbody::kClassID));
        if (body != nullptr && body != excluded)
            return body;
    }
    Quarn::Transform* transform = Quarn::TransformOf(*this);
    for (Quarn::Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        Quarn::GameObject* go = parent->GetGameObjectPtr();
        // An inactive ancestor is passed over without ending the search.
        if (go == nullptr || !go->IsActive())
            continue;
        auto* body = static_cast<Rigidbody*>(go->FindComponentOfExactClass(Rigidbody::kClassID));
        // Nor does the excluded body end it. With bodies on Root and Arm and the collider on Hand,
        // the result is Arm's body, or Root's if Arm's is excluded.
        if (body != nullptr && body != excluded)
            return body;
    }
    return nullptr;
}

void Collider::UpdateAttachedRigidbodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::ApplyLayer()
{
    if (m_Shape == nullptr)
        return;
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    PhysicsKit::FilterData simulation = m_Shape->GetSimulationFilterData();
    PhysicsKit::FilterData query = m_Shape->GetQueryFilterData();
    // Swaps the layer bits and keeps the report bits already in the word.
    const uint32_t word0 = (simulation.word0 & ~CollisionFilter::kLayerBits) | (layer & CollisionFilter::kLayerBits);
    // Built just for words 1 and 3, which come from this collider; its zero layer and report bits
    // are not used.
    PhysicsKit::FilterData owner = CollisionFilter::SimulationData(0, 0, this, 0);
    // Word 2 is carried over because it holds the collisions-disabled flag and the actor's data,
    // which a layer change must not reset.
    simulation = {word0, owner.word1, simulation.word2, owner.word3};
    query = {word0, owner.word1, query.word2, owner.word3};
    m_Shape->SetSimulationFilterData(simulation);
    m_Shape->SetQueryFilterData(query);
}

void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    // Edits one flag in the simulation data; the query data is untouched, so scene queries do not
    // see the change.
    PhysicsKit::FilterData data = m_Shape->GetSimulationFilterData();
    if (disabled)
        data.word2 |= CollisionFilter::kCollisionsDisabled;
    else
        data.word2 &= ~CollisionFilter::kCollisionsDisabled;
    m_Shape->SetSimulationFilterData(data);
}

void Collider::SetMaterial(PhysicMaterial* material)
{
    if (!SupportsMaterial())
        ErrorStringObject(std::string("Setting the Material property is not supported for Colliders of type ") +
                              Object::GetClassName(this) + ".",
                          GetInstanceID());
    m_Material = material;
    // No physic material class exists: every shape takes the scene's default kit material.
    if (m_Shape != nullptr)
        if (PhysicsKit::Material* fallback = GetDefaultKitMaterial())
            m_Shape->SetMaterial(*fallback);
}

bool Collider::CreateShapeOn(PhysicsKit::RigidActor& actor, const PhysicsKit::Vec3& halfExtents, int collisionDetection,
                             bool collisionsDisabled, uint32_t reportBits)
{
    PhysicsKit::Physics* sdk = GetPhysicsSDK();
    PhysicsKit::Material* material = GetDefaultKitMaterial();
    if (sdk == nullptr || material == nullptr)
        return false;
    using namespace PhysicsKit::ShapeFlag;
    // Simulation and Trigger are settled by UpdateShapeFlags below; Visualization has to be set
    // here, since that method merely preserves it.
    PhysicsKit::Shape* shape = sdk->CreateBoxShape(halfExtents, *material, Simulation | SceneQuery | Visualization);
    if (shape == nullptr)
        return false;
    if (!actor.AttachShape(*shape))
    {
        shape->Release();
        return false;
    }
    // Set only after the attach succeeds, so a failure leaves no pointer to a released shape, and
    // before the calls below that work through m_Shape.
    m_Shape = shape;
    shape->userData = this;
    UpdateShapeFlags();
    const uint32_t layer = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetLayer() : 0;
    const bool dynamic = actor.GetType() == PhysicsKit::ActorType::Dynamic;
    shape->SetSimulationFilterData(
        CollisionFilter::SimulationData(layer, reportBits, this, CollisionFilter::ActorWord(dynamic, collisionDetection)));
    shape->SetQueryFilterData(CollisionFilter::QueryData(layer, reportBits, this));
    shape->SetContactOffset(m_ContactOffset > 0.0f ? m_ContactOffset : 0.01f);
    // Must follow SetSimulationFilterData, which writes the whole of word 2 and would erase the
    // flag.
    SetCollisionsDisabled(collisionsDisabled);
    return true;
}

void Collider::CreateShapeAndActor(const PhysicsKit::Vec3& halfExtents, const Rigidbody* excluded)
{
    PhysicsKit::Physics* sdk = GetPhysicsSDK();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    // Without the SDK or a scene the shape stays null, and a later CreateIfNeeded can try again.
    if (sdk == nullptr || scene == nullptr)
        return;
    static const char kNoActor[] = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
    const uint32_t ownMask = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetSupportedMessageMask() : 0;
    if (Rigidbody* body = FindAttachedRigidbody(excluded))
    {
        // The body may not have an actor yet, so it is asked for one before the actor is read.
        body->CreateActor(true);
        PhysicsKit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kNoActor, GetInstanceID());
            return;
        }
        const int mode = body->GetCollisionDetectionMode();
        uint32_t flags = actor->GetRigidBodyFlags() & ~PhysicsKit::BodyFlag::EnableContinuous;
        // The flag is cleared above and set again for modes 1 and 2, so a body changed to mode 0
        // loses it.
        actor->SetRigidBodyFlags(flags | (mode == 1 || mode == 2 ? PhysicsKit::BodyFlag::EnableContinuous : 0u));
        const uint32_t bodyMask = body->GetGameObject().GetSupportedMessageMask();
        // Reports are requested for messages that either the collider's object or the body's
        // object handles.
        if (!CreateShapeOn(*actor, halfExtents, mode, !body->GetDetectCollisions(),
                           CollisionFilter::ReportBits(ownMask | bodyMask)))
            return;
        UpdateShapeLocalPose(*body);
        // Runs after the shape is placed, since inertia depends on where it sits. The mass is
        // passed back unchanged; triggers and kinematic bodies are skipped.
        if (!m_IsTrigger && !body->GetIsKinematic())
            PhysicsKit::SetMassAndUpdateInertia(*actor, actor->GetMass());
        return;
    }
    // Made at the identity pose, then placed: a transform the kit cannot take leaves it there.
    PhysicsKit::RigidStatic* actor = sdk->CreateRigidStatic(PhysicsKit::Pose{});
    if (actor == nullptr)
    {
        ErrorStringObject(kNoActor, GetInstanceID());
        return;
    }
    // The null marks the actor as static for GetRigidbody and ReleaseShape.
    actor->userData = nullptr;
    if (!CreateShapeOn(*actor, halfExtents, 0, false, CollisionFilter::ReportBits(ownMask)))
    {
        // The actor is not in the scene yet, so releasing it is enough.
        actor->Release();
        return;
    }
    // Placed before it joins the scene, so it does not enter at the identity pose and then jump.
    UpdateStaticActorPose();
    scene->AddActor(*actor);
    // Needs the finished shape on its static actor; this is where stay tracking begins for a new
    // static collider.
    NotificationMaskChanged(ownMask);
}

// Reading and writing share this one body, so the order and conditions of the fields are the
// stored layout. The shape and the contact offset are not stored; AwakeAfterLoad makes the shape
// again.
template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    if (SupportsMaterial())
        transfer.Transfer(m_Material, "m_Material");
    if (SupportsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // Pads after the bool fields so that a subclass's data starts aligned.
    transfer.Align();
}

QUARN_DEFINE_OBJECT_TRANSFERS(Collider)

QUARN_REGISTER_CLASS(Collider, Collider, &Collider::InitializeClass, nullptr, nullptr)
