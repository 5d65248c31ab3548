// The hit records' getters: the fields, and for 2D hits the body and transform found through the collider.
// A record of no hit (or of a destroyed collider) answers null without reaching the engine.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
Vector3 RaycastHit::GetPoint() { return m_Point; }
Vector3 RaycastHit::GetNormal() { return m_Normal; }
float RaycastHit::GetDistance() { return m_Distance; }
tollan::Ref<Collider> RaycastHit::GetCollider() { return m_Collider; }

Vector2 RaycastHit2D::GetPoint() { return m_Point; }
Vector2 RaycastHit2D::GetNormal() { return m_Normal; }
float RaycastHit2D::GetFraction() { return m_Fraction; }
tollan::Ref<Collider2D> RaycastHit2D::GetCollider() { return m_Collider; }

tollan::Ref<Rigidbody2D> RaycastHit2D::GetRigidbody()
{
    return Object::op_Implicit(m_Collider) ? Collider2D::get_attachedRigidbody(m_Collider) : nullptr;
}

tollan::Ref<Transform> RaycastHit2D::GetTransform()
{
    Rigidbody2D* body = GetRigidbody().Get();
    if (Object::op_Implicit(body))
        return Component::get_transform(body);
    if (Object::op_Implicit(m_Collider))
        return Component::get_transform(m_Collider);
    return nullptr;
}

bool RaycastHit2D::op_Implicit(RaycastHit2D hit) { return Object::op_Implicit(hit.m_Collider); }
} // namespace QuarnEngine
