// The 2D body's short forms: mode 0 (a force over the step) where the caller gives none, and the point
// velocity into a zeroed result.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void Rigidbody2D::AddForce(Vector2 force)
{
    INTERNAL_CALL_AddForce(this, &force, ForceMode2D::Force);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position)
{
    INTERNAL_CALL_AddForceAtPosition(this, &force, &position, ForceMode2D::Force);
}

void Rigidbody2D::AddTorqueOfForce(float torque)
{
    AddTorque(torque, ForceMode2D::Force);
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 point)
{
    Vector2 velocity{};
    INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity(this, &point, &velocity);
    return velocity;
}

int32_t LayerMask::get_value() { return m_Mask; }
void LayerMask::set_value(int32_t value) { m_Mask = value; }
int32_t LayerMask::ToInt(LayerMask mask) { return mask.m_Mask; }
LayerMask LayerMask::FromInt(int32_t value) { return LayerMask{value}; }
} // namespace QuarnEngine
