/*
 * Stores a friction and a bounciness for colliders and repairs them after loading. The setters in
 * the header store what they are given, so the range is enforced only when CheckConsistency runs.
 */
#include "Runtime/Physics2D/Core/Settings/PhysicsMaterial2D.h"

#include <cmath>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
constexpr TransferMetaFlags kValueFlags = TransferMetaFlags(0x0800);

// NaN is tested first because it would fail both comparisons and be returned as it is. Otherwise
// -1 gives 0 and infinity gives 100000, without a message.
float Clamped(float value, float fallback, const char* name, int32_t instanceID)
{
    if (std::isnan(value))
    {
        ErrorStringObject(std::string("PhysicsMaterial2D ") + name + " is not a number; it is set to its default.",
                          instanceID);
        return fallback;
    }
    return value < 0.0f ? 0.0f : value > 100000.0f ? 100000.0f : value;
}
} // namespace

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    NamedObject::Reset();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

// The fallbacks repeat the values of Reset and must be changed together with them.
void PhysicsMaterial2D::CheckConsistency()
{
    NamedObject::CheckConsistency();
    m_Friction = Clamped(m_Friction, 0.4f, "friction", GetInstanceID());
    m_Bounciness = Clamped(m_Bounciness, 0.0f, "bounciness", GetInstanceID());
}

// The stored names lack the m_ prefix; renaming them would stop existing assets from matching by
// name.
template <class TransferFunction> void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction", kValueFlags);
    transfer.Transfer(m_Bounciness, "bounciness", kValueFlags);
}

QUARN_DEFINE_OBJECT_TRANSFERS(PhysicsMaterial2D)
QUARN_REGISTER_CLASS(PhysicsMaterial2D, PhysicsMaterial2D, nullptr, nullptr, nullptr)
