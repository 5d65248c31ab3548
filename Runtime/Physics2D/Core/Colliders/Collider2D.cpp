/*
 * Manages the life of a collider's fixtures in the physics library. A change of property,
 * transform or activation leads to Recreate, which wakes the neighbours, then calls the subclass's
 * Create; that asks CalculateBodyRelativeMatrix for body and matrix and returns its shapes through
 * CreateFixtures. CreateFixtures remembers the matrix and body scale it built with, and
 * TransformChanged compares against them to skip needless rebuilds. Fixtures are made and
 * destroyed only while the physics world is unlocked. Each fixture carries its collider's address
 * as user data, which ties contacts back to colliders.
 */
#include "Runtime/Physics2D/Core/Colliders/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Physics2D/Core/Colliders/ColliderTransfer.h"
#include "Runtime/Physics2D/Core/Colliders/FixtureMatch.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Bodies/WeightlessFixtures.h"
#include "Runtime/Physics2D/Core/Contacts/ContactPairRecord.h"
#include "Runtime/Physics2D/Core/Settings/Physics2DSettings.h"
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Core/World/Physics2DManager.h"
#include "Runtime/Physics2D/Core/World/Physics2DState.h"
#include "Runtime/Physics2D/Core/World/Physics2DHelpers.h"

namespace
{
// A squared length, so it stands for a distance of about 1e-5; it serves for offsets as well as
// scales.
constexpr float kSameScale = 9.9999994e-11f;

// Takes radians and builds the unit quaternion from the half angle: a quarter turn gives (0, 0,
// 0.7071, 0.7071).
Quaternionf RotationZ(float angle)
{
    return {0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle)};
}

/// The exact-class rigidbody of a game object that can carry fixtures: not skipped, active, with a body.
Rigidbody2D* UsableRigidbody(const Quarn::GameObject* go, const Rigidbody2D* ignore)
{
    if (go == nullptr)
        return nullptr;
    auto* body = static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID));
    // A rigidbody that fails here counts as absent, so the caller's search goes on to the next
    // ancestor instead of stopping.
    if (body == nullptr || body == ignore || !go->IsActive() || body->GetBody() == nullptr)
        return nullptr;
    return body;
}

// Awake bodies are left alone because SetAwake(true) would also restart the time the library
// counts towards sleep.
void Wake(b2Body* body)
{
    if (body != nullptr && !body->IsAwake())
        body->SetAwake(true);
}
} // namespace

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Fixtures(kMemDynamicArray)
{
}

Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &Collider2D::OnTransformChanged, 100000);
    AddComponentMessageHandler(kClassID, kOnLayersChanged, &Collider2D::OnLayersChanged, 0);
}

// Reads back the address that CreateFixtures stored in the user data. The const_cast is there only
// because the library's getter is not const.
Collider2D* Collider2D::FromFixture(const b2Fixture* fixture)
{
    return fixture != nullptr ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                             : nullptr;
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_Offset = {0.0f, 0.0f};
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // NaN needs its own test: it fails the comparison below, and std::min with NaN as first
    // argument returns NaN. Infinity is simply cut to 1000000.
    if (std::isnan(m_Density))
    {
        ErrorStringObject("Collider2D m_Density is not a number; it is set to its default.", GetInstanceID());
        m_Density = 1.0f;
    }
    m_Density = m_Density < 0.0f ? 0.0f : std::min(m_Density, 1000000.0f);
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = {0.0f, 0.0f};
}

QUARN_DEFINE_OBJECT_TRANSFERS(Collider2D)

bool Collider2D::HasActiveGameObject() const
{
    return GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive();
}

void Collider2D::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (!HasActiveGameObject())
        return;
    // Only bit 0x10 asks for the contacts to be suspended; with mode 0 or bit 0x04 alone they are
    // marked dead.
    if (mode == 0 || (mode & 0x04) != 0 || (mode & 0x10) != 0)
    {
        Recreate((mode & 0x10) != 0, nullptr);
        // Without the hierarchy search this finds a rigidbody only if Recreate really left
        // fixtures on a non-static body.
        if (Rigidbody2D* rigidbody = GetAttachedRigidbody(false))
            rigidbody->SetSleeping(false);
    }
}

void Collider2D::Deactivate(int32_t mode)
{
    Behaviour::Deactivate(mode);
    // The fixtures go before the records: DestroyFixtures marks the collider's pairs dead, and
    // only then does the manager drop them.
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairsOf(this);
    }
}

void Collider2D::ReleaseBeforeDestroy()
{
    // The fixtures hold this object's raw address, so they have to be taken down while the
    // collider still exists.
    DestroyFixtures(false);
    if (Physics2DManager* manager = GetPhysics2DManager())
    {
        manager->RemoveColliderContacts(*this);
        manager->RemoveIgnoredPairsOf(this);
    }
    Behaviour::ReleaseBeforeDestroy();
}

void Collider2D::RegisterWithManager()
{
    // Create appends to the list, so running it over existing fixtures would double them.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::UnregisterFromManager()
{
    DestroyFixtures(false);
}

// Finds the body to carry the fixtures and the matrix into its space. A body knows only a position
// and a turn about z, so just those are taken out; scale, shear and tilt stay in the matrix and
// end up in the shapes. A rigidbody passed as `ignoreRigidbody` is searched past as if it were not
// there.
b2Body* Collider2D::CalculateBodyRelativeMatrix(const Rigidbody2D* ignoreRigidbody, Matrix4x4f& matrix) const
{
    Quarn::Transform* transform = TransformOf(*this);
    if (transform == nullptr)
    {
        matrix.SetIdentity();
        return GetPhysics2DGroundBody();
    }
    const Matrix4x4f local = transform->GetLocalToWorldMatrix();
    if (Rigidbody2D* own = UsableRigidbody(GetGameObjectPtr(), ignoreRigidbody))
    {
        Matrix4x4f withoutTranslation = local;
        // The body stands at this transform's own position, so the translation cancels. With the
        // turn undone as well, an object at (5, 0) turned by 90 degrees about z with uniform scale
        // 2 yields a plain scale by 2.
        withoutTranslation.m_Data[12] = withoutTranslation.m_Data[13] = withoutTranslation.m_Data[14] = 0.0f;
        matrix.SetTranslationRotation({0.0f, 0.0f, 0.0f}, RotationZ(-ZAngleOfRotation(transform->GetRotation())));
        matrix *= withoutTranslation;
        return own->GetBody();
    }
    for (Quarn::Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* rigidbody = UsableRigidbody(parent->GetGameObjectPtr(), ignoreRigidbody);
        if (rigidbody == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        parent->GetPositionAndRotation(position, rotation);
        // Position and z turn of the ancestor are undone but not its scale, which is already part
        // of `local`. With an unturned ancestor at (5, 0), a child at (7, 1) lands at (2, 1) in
        // body space.
        matrix.SetTRInverse(position, RotationZ(ZAngleOfRotation(rotation)));
        matrix *= local;
        return rigidbody->GetBody();
    }
    // No rigidbody was found, so world space serves as body space; this relies on the ground body
    // staying unmoved at the origin.
    matrix = local;
    return GetPhysics2DGroundBody();
}

// The offset is added before the matrix is applied, so it scales and turns with the object: offset
// (1, 0) under scale 2 moves the shape by 2.
Vector2f Collider2D::TransformPoint(const Matrix4x4f& matrix, const Vector2f& point) const
{
    const Vector3f p = matrix.MultiplyPoint3({point.x + m_Offset.x, point.y + m_Offset.y, 0.0f});
    return {p.x, p.y};
}

// This value is only stored and compared, never applied to a shape. Static or missing bodies
// report (1, 1, 1), so they never differ in scale.
Vector3f Collider2D::CurrentBodyScale(const b2Body* body) const
{
    if (body == nullptr || body->GetType() == b2_staticBody)
        return {1.0f, 1.0f, 1.0f};
    auto* rigidbody = reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    Quarn::Transform* transform = rigidbody != nullptr ? TransformOf(*rigidbody) : nullptr;
    return transform != nullptr ? transform->GetLocalScale() : Vector3f{1.0f, 1.0f, 1.0f};
}

// Falls back in steps: the collider's own material, then the default one from the settings, then
// friction 0.4 and bounciness 0.
void Collider2D::GetMaterialFrictionAndBounciness(float& friction, float& bounciness) const
{
    const PhysicsMaterial2D* material = m_Material;
    if (material == nullptr)
        if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            material = settings->GetDefaultMaterial();
    friction = material != nullptr ? material->GetFriction() : 0.4f;
    bounciness = material != nullptr ? material->GetBounciness() : 0.0f;
}

// Stores the reference and leaves the fixtures alone; CreateFixtures reads friction and bounciness
// when it next runs.
void Collider2D::SetMaterial(PhysicsMaterial2D* material)
{
    m_Material = material;
}

namespace
{
/// Whether a dynamic body's rotational inertia stays well above zero with `shape` of `density` added, summed as
/// the library sums it (the new fixture first). The library asserts on an inertia that its moving of the mass
/// centre cancels to zero, which a tiny shape far from the body's origin does in floating point.
bool InertiaStaysPositiveWith(const b2Body& body, const b2Shape& shape, float density)
{
    // The library computes a rotational inertia only for dynamic bodies free to turn, and a shape
    // without density adds nothing to it.
    if (body.GetType() != b2_dynamicBody || body.IsFixedRotation() || density <= 0.0f)
        return true;
    float mass = 0.0f, inertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    auto add = [&](const b2Shape& each, float eachDensity) {
        if (eachDensity == 0.0f)
            return;
        b2MassData data;
        each.ComputeMass(&data, eachDensity);
        mass += data.mass;
        centre += data.mass * data.center;
        inertia += data.I;
    };
    // Float sums depend on their order. The library puts a new fixture at the head of the body's
    // list, so it is summed first here too.
    add(shape, density);
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        add(*fixture->GetShape(), fixture->GetDensity());
    // With no mass or inertia to shift there is nothing that could cancel.
    if (!(mass > 0.0f) || !(inertia > 0.0f))
        return true;
    centre *= 1.0f / mass;
    // The inertia is summed about the body's origin and moved here to the centre of mass. For a
    // lone circle of radius 1 at distance 10, the sum per unit of mass is 0.5 + 100 and 0.5
    // remains, which passes. With radius 1e-4 at distance 1000 it is 5e-9 + 1000000: the small
    // term is lost in float, about nothing remains, and the shape is refused.
    const float remaining = inertia - mass * b2Dot(centre, centre);
    return std::isfinite(remaining) && remaining > inertia * 1e-6f;
}
} // namespace

// Fills in the parts of `definition` that all colliders share, then makes one fixture per shape,
// or a single one from the definition's own shape when `shapes` is null. The library clones each
// shape, so callers may pass shapes that live on their stack.
void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body,
                                b2Shape* const* shapes, int shapeCount)
{
    if (!HasActiveGameObject() || !GetEnabled() || body == nullptr || !IsPhysics2DWorldUnlocked())
        return;
    float friction, bounciness;
    GetMaterialFrictionAndBounciness(friction, bounciness);
    Rigidbody2D* rigidbody =
        body->GetType() != b2_staticBody ? reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer) : nullptr;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.friction = friction;
    definition.restitution = bounciness;
    definition.restitutionThreshold = GetPhysics2DVelocityThreshold();
    // The collider's own density counts only when the rigidbody derives its mass from its
    // colliders; otherwise, and on static bodies, 1 is used.
    definition.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0f;
    definition.isSensor = m_IsTrigger;
    // Clearing the flag tells Recreate that the old fixtures have been dealt with, whether kept or
    // dropped. Any return before this point leaves it set, and Recreate then removes them itself.
    if (m_KeepMatchingFixtures)
    {
        // A collider made again as it was keeps its fixtures: taking a proxy out costs the library a search of
        // every proxy moved since the last step, which made adding n colliders n squared.
        m_KeepMatchingFixtures = false;
        if (FixturesMatch(m_Fixtures, definition, *body, shapes, shapeCount))
        {
            m_FixtureMatrix = matrix;
            m_FixtureBodyScale = CurrentBodyScale(body);
            return;
        }
        DestroyFixtures(m_KeepSuspendsContacts);
    }
    bool refused = false;
    auto create = [&](const b2FixtureDef& fixture) {
        // A refusal skips this one shape; the others of the same collider are still created.
        if (!InertiaStaysPositiveWith(*body, *fixture.shape, fixture.density))
        {
            refused = true;
            return;
        }
        m_Fixtures.push_back(body->CreateFixture(&fixture));
    };
    if (shapes != nullptr)
    {
        m_Fixtures.reserve(size_t(shapeCount));
        for (int i = 0; i < shapeCount; ++i)
        {
            b2FixtureDef copy = definition;
            copy.shape = shapes[i];
            create(copy);
        }
    }
    else
        create(definition);
    if (refused)
        ErrorStringObject("Collider2D: a shape this small this far from its body's centre of mass leaves the body no "
                          "rotational inertia; the shape is not created.",
                          GetInstanceID());
    // Runs once after the last shape, so the rigidbody's mass is settled with the whole set of
    // fixtures in place.
    if (rigidbody != nullptr)
        rigidbody->ResetMassData();
    // Stored last because DestroyFixtures, which may have run above, sets the matrix back to
    // identity. It is stored even when a shape was refused, so an unchanged transform does not
    // bring another attempt.
    m_FixtureMatrix = matrix;
    m_FixtureBodyScale = CurrentBodyScale(body);
}

// Takes the fixtures off their body. `suspendContacts` marks the collider's pairs as suspended,
// for a rebuild, instead of dead.
void Collider2D::DestroyFixtures(bool suspendContacts)
{
    if (!m_Fixtures.empty() && IsPhysics2DWorldUnlocked())
    {
        Physics2DManager* manager = GetPhysics2DManager();
        // The state must be set before any fixture goes: destroying a fixture ends its contacts,
        // and the listener hears of those ends at once.
        if (manager != nullptr)
            manager->SetColliderContactsState(*this, suspendContacts ? kContactSuspended : kContactDead);
        // Taken now, since the fixture pointers dangle once `destroy` has run and the body is
        // still needed below.
        b2Body* body = m_Fixtures[0]->GetBody();
        auto destroy = [&] {
            // Dead pairs stay dead whatever their contacts' ends say: the listener need not look them up.
            m_DroppingDeadContacts = manager != nullptr && !suspendContacts;
            for (b2Fixture* fixture : m_Fixtures)
                fixture->GetBody()->DestroyFixture(fixture);
            m_DroppingDeadContacts = false;
        };
        // What stays on a dynamic body may be a speck that a larger shape going away leaves without inertia.
        if (body->GetType() == b2_dynamicBody)
            CallWithWeightlessFixtures(*body, destroy);
        else
            destroy();
        // The library's own mass reset saw weightless fixtures on a dynamic body. Their densities
        // are back by now, so the rigidbody can work out the real mass.
        if (body->GetType() != b2_staticBody)
            if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
                rigidbody->ResetMassData();
        m_Fixtures = dynamic_array<b2Fixture*>(kMemDynamicArray);
    }
    m_FixtureMatrix.SetIdentity();
}

void Collider2D::WakeTouchingBodies()
{
    b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return;
    // Covers every contact of the body, not just this collider's, and includes pairs whose boxes
    // merely overlap. It has to run before the fixtures are destroyed, because their contacts
    // vanish with them.
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        Wake(edge->contact->GetFixtureA()->GetBody());
        Wake(edge->contact->GetFixtureB()->GetBody());
    }
}

// Replaces the fixtures after a change. Without contacts, the old ones stay until Create has shown
// whether they can be kept; with contacts, they are destroyed first and made anew.
void Collider2D::Recreate(bool suspendContacts, const Rigidbody2D* ignoreRigidbody)
{
    if (!IsPhysics2DWorldUnlocked())
        return;
    WakeTouchingBodies();
    if (!HasActiveGameObject())
    {
        DestroyFixtures(false);
        return;
    }
    if (GetEnabled() && !m_Fixtures.empty() && !TouchesAnything())
    {
        // The fixtures stay until the new ones are known: the same ones are kept.
        m_KeepMatchingFixtures = true;
        m_KeepSuspendsContacts = suspendContacts;
        Create(ignoreRigidbody);
        // Still set means that Create returned before the comparison, for instance on a degenerate
        // box. The old fixtures no longer describe the collider and go.
        if (m_KeepMatchingFixtures)
        {
            m_KeepMatchingFixtures = false;
            DestroyFixtures(suspendContacts);
        }
        return;
    }
    // Suspending makes sense only when new fixtures follow; a disabled collider gets none, so its
    // pairs are marked dead.
    DestroyFixtures(suspendContacts && GetEnabled());
    if (GetEnabled())
        Create(ignoreRigidbody);
}

// The library keeps a contact as soon as two fixtures' boxes overlap, so this can be true without
// the shapes really touching.
bool Collider2D::TouchesAnything() const
{
    const b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return false;
    for (const b2ContactEdge* edge = const_cast<b2Body*>(body)->GetContactList(); edge != nullptr; edge = edge->next)
        if (edge->contact->GetFixtureA()->GetUserData().pointer == reinterpret_cast<uintptr_t>(this) ||
            edge->contact->GetFixtureB()->GetUserData().pointer == reinterpret_cast<uintptr_t>(this))
            return true;
    return false;
}

b2Body* Collider2D::GetAttachedBody() const
{
    // CreateFixtures puts all fixtures of a collider on one body, so the first speaks for the
    // rest.
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool searchHierarchy) const
{
    if (const b2Body* body = GetAttachedBody(); body != nullptr && body->GetType() != b2_staticBody)
        return reinterpret_cast<Rigidbody2D*>(const_cast<b2Body*>(body)->GetUserData().pointer);
    if (!searchHierarchy)
        return nullptr;
    // Unlike UsableRigidbody, this accepts a rigidbody that is inactive or has no body yet.
    for (Quarn::Transform* transform = TransformOf(*this); transform != nullptr; transform = transform->GetParent())
        if (Quarn::GameObject* go = transform->GetGameObjectPtr())
            if (auto* body = static_cast<Rigidbody2D*>(go->FindComponentOfExactClass(Rigidbody2D::kClassID)))
                return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!HasActiveGameObject() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    // The library tests the point in world space. Edge and chain shapes enclose no area and never
    // contain a point.
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

// Joins the world boxes of all fixture shapes; a collider without fixtures gives an empty box at
// its transform's position. Extents are half sizes, and z comes from the transform.
AABB Collider2D::GetBounds() const
{
    Quarn::Transform* transform = TransformOf(*this);
    const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f{};
    AABB bounds;
    bounds.m_Center = p;
    bounds.m_Extent = {0.0f, 0.0f, 0.0f};
    if (m_Fixtures.empty())
        return bounds;
    // The library's vectors have an empty constructor: the box starts from explicit zeros.
    b2AABB total;
    total.lowerBound.SetZero();
    total.upperBound.SetZero();
    // Without this flag the zero box would be joined in and stretch the bounds to the world
    // origin.
    bool first = true;
    for (const b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, fixture->GetBody()->GetTransform(), child);
            // The library widens these boxes by the shape's skin radius, which is taken off again:
            // a box of size 1 with skin 0.01 goes from 0.51 back to 0.5 on each side. A circle's
            // radius is its real size and stays.
            if (shape->GetType() == b2Shape::e_edge || shape->GetType() == b2Shape::e_polygon)
            {
                const b2Vec2 radius(shape->m_radius, shape->m_radius);
                box.lowerBound += radius;
                box.upperBound -= radius;
            }
            if (first)
                total = box;
            else
                total.Combine(box);
            first = false;
        }
    }
    bounds.m_Center = {0.5f * (total.lowerBound.x + total.upperBound.x), 0.5f * (total.lowerBound.y + total.upperBound.y),
                       p.z};
    bounds.m_Extent = {0.5f * (total.upperBound.x - total.lowerBound.x), 0.5f * (total.upperBound.y - total.lowerBound.y),
                       0.0f};
    return bounds;
}

void Collider2D::RefilterFixtures()
{
    // Refilter only flags the contacts; the library asks its filter again during the next step.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    Wake(GetAttachedBody());
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    // Stored before the rebuild because CreateFixtures reads it for the sensor flag.
    m_IsTrigger = trigger;
    Recreate(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    const float dx = offset.x - m_Offset.x, dy = offset.y - m_Offset.y;
    // Small changes are not stored, so they add up against the old offset. Moving from 0 in steps
    // of 4e-6, the offsets 4e-6 and 8e-6 are dropped, and 1.2e-5 (1.44e-10 squared) is taken.
    if (dx * dx + dy * dy <= kSameScale)
        return;
    m_Offset = offset;
    Recreate(true, nullptr);
}

void Collider2D::OnTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    if (auto* collider = dynamic_cast<Collider2D*>(receiver); collider != nullptr && argument != nullptr)
        collider->TransformChanged(argument->value.intValue);
}

void Collider2D::OnLayersChanged(Object* receiver, int32_t, MessageArgument*)
{
    if (auto* collider = dynamic_cast<Collider2D*>(receiver))
        collider->RefilterFixtures();
}

// Decides whether a transform message calls for a rebuild. Moving a rigidbody together with its
// colliders leaves their relative matrices as they were, so nothing happens; a collider on the
// ground body is measured in world space, so its own movement shows up.
void Collider2D::TransformChanged(int32_t mask)
{
    const Physics2DManager* manager = GetPhysics2DManager();
    if (!GetIsActiveAndEnabled() || (manager != nullptr && !manager->GetTransformMessagesEnabled()) ||
        !IsPhysics2DWorldUnlocked())
        return;
    if ((mask & 0x20) != 0)
    {
        Rigidbody2D* now = GetAttachedRigidbody(false);
        // Tested before the matrices, because a collider could have the same matrix relative to a
        // different body.
        if (now != FindActiveRigidbody2DInParents(GetGameObjectPtr(), nullptr))
        {
            Recreate(true, nullptr);
            return;
        }
    }
    Matrix4x4f matrix;
    const b2Body* body = CalculateBodyRelativeMatrix(nullptr, matrix);
    const Vector3f scale = CurrentBodyScale(body);
    const float dx = scale.x - m_FixtureBodyScale.x, dy = scale.y - m_FixtureBodyScale.y,
                dz = scale.z - m_FixtureBodyScale.z;
    bool same = dx * dx + dy * dy + dz * dz <= kSameScale;
    // Compared with the matrix of the last build rather than the last message, so slow drift is
    // noticed once an element is off by more than 1e-5.
    for (int i = 0; i < 16 && same; ++i)
        same = std::fabs(matrix.m_Data[i] - m_FixtureMatrix.m_Data[i]) <= 1e-5f;
    if (same)
        return;
    // Other bits do not rebuild. The stored matrix stays as it was, so a later message with one of
    // these bits still finds the difference.
    if ((mask & (0x01 | 0x02 | 0x08)) != 0)
        Recreate(true, nullptr);
}

QUARN_REGISTER_CLASS(Collider2D, Collider2D, &Collider2D::InitializeClass, nullptr, nullptr)
