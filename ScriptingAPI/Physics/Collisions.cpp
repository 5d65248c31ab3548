// The contact records' accessors. A collision's transform and game object are its rigid body's while that
// body is a live engine object, else its collider's; a chosen object that is null raises the runtime's null
// reference, one that was destroyed the engine's.
#include "ScriptingAPI/Core/RuntimeRaise.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace CollisionChoice
{
/// The body when it is live, else the collider; the runtime's null reference for neither.
tollan::Ref<Component> Chosen(tollan::Ref<Component> body, tollan::Ref<Component> collider)
{
    // The test is the engine's liveness conversion, not a null comparison: a destroyed body still
    // has a non-null reference but converts to false, so the collider is taken. The collider is
    // not tested the same way, so a destroyed one passes the null check below and is returned.
    tollan::Ref<Component> chosen = Object::op_Implicit(body) ? body : collider;
    if (chosen == nullptr)
        RaiseRuntimeNullReference();
    return chosen;
}

// Hands its argument back unchanged, so a getter can check and use a reference in one expression.
// Only null is caught here; a destroyed component passes through to the accessor that receives it.
tollan::Ref<Component> Required(tollan::Ref<Component> component)
{
    if (component == nullptr)
        RaiseRuntimeNullReference();
    return component;
}
} // namespace CollisionChoice

using CollisionChoice::Chosen;
using CollisionChoice::Required;

Vector3 Collision::get_relativeVelocity() { return m_RelativeVelocity; }
tollan::Ref<Rigidbody> Collision::get_rigidbody() { return m_Rigidbody; }
tollan::Ref<Collider> Collision::get_collider() { return m_Collider; }
// The choice is made afresh on each read: if the body is destroyed between two reads, the first
// answers the body's transform and the second the collider's.
tollan::Ref<Transform> Collision::get_transform() { return Component::get_transform(Chosen(m_Rigidbody, m_Collider)); }
tollan::Ref<GameObject> Collision::get_gameObject() { return Component::get_gameObject(Chosen(m_Rigidbody, m_Collider)); }
tollan::ArrayRef<::QuarnEngine::ContactPoint> Collision::get_contacts() { return m_Contacts; }
Vector3 Collision::get_impulse() { return m_Impulse; }

// Makes the same choice as Chosen but without its null check: when there is no live body, a null
// collider is returned as null instead of raising.
tollan::Ref<Component> Collision::get_other()
{
    if (QuarnEngine::Object::op_Implicit(m_Rigidbody))
        return m_Rigidbody;
    return m_Collider;
}

bool Collision2D::get_enabled() { return m_Enabled; }
tollan::Ref<Rigidbody2D> Collision2D::get_rigidbody() { return m_Rigidbody; }
tollan::Ref<Collider2D> Collision2D::get_collider() { return m_Collider; }
tollan::ArrayRef<::QuarnEngine::ContactPoint2D> Collision2D::get_contacts() { return m_Contacts; }
Vector2 Collision2D::get_relativeVelocity() { return m_RelativeVelocity; }
// The 2D record shares Chosen with the 3D one, since its body and collider also pass as Component
// references.
tollan::Ref<Transform> Collision2D::get_transform() { return Component::get_transform(Chosen(m_Rigidbody, m_Collider)); }
tollan::Ref<GameObject> Collision2D::get_gameObject() { return Component::get_gameObject(Chosen(m_Rigidbody, m_Collider)); }

Vector2 ContactPoint2D::get_point() { return m_Point; }
Vector2 ContactPoint2D::get_normal() { return m_Normal; }
tollan::Ref<Collider2D> ContactPoint2D::get_collider() { return m_Collider; }
tollan::Ref<Collider2D> ContactPoint2D::get_otherCollider() { return m_OtherCollider; }

tollan::Ref<CharacterController> CharacterControllerHit::get_controller() { return m_Controller; }
tollan::Ref<Collider> CharacterControllerHit::get_collider() { return m_Collider; }

tollan::Ref<Rigidbody> CharacterControllerHit::get_rigidbody()
{
    // Called for its raise alone. The result is dropped because it is typed as a plain Component,
    // while the call below is given the Collider itself.
    Required(m_Collider);
    return Collider::get_attachedRigidbody(m_Collider);
}

// Unlike a Collision, this record takes its game object and transform from the collider even when
// a live body is attached.
tollan::Ref<GameObject> CharacterControllerHit::get_gameObject() { return Component::get_gameObject(Required(m_Collider)); }
tollan::Ref<Transform> CharacterControllerHit::get_transform() { return Component::get_transform(Required(m_Collider)); }
Vector3 CharacterControllerHit::get_point() { return m_Point; }
Vector3 CharacterControllerHit::get_normal() { return m_Normal; }
Vector3 CharacterControllerHit::get_moveDirection() { return m_MoveDirection; }
float CharacterControllerHit::get_moveLength() { return m_MoveLength; }
bool CharacterControllerHit::get_push() { return m_Push; }
void CharacterControllerHit::set_push(bool value) { m_Push = value; }
} // namespace QuarnEngine
