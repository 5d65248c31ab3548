/*
 * Resolves the managed collision and contact point classes and the field offsets needed to fill a
 * collision natively. Fill does the lookups, and ScriptClassRecord holds the result that
 * GetPhysicsScriptClasses returns.
 */
#include "Runtime/Physics/Contacts/PhysicsScriptClasses.h"

#include "Runtime/Scripting/Core/ScriptClassRecord.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"

namespace
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

void Fill(PhysicsScriptClasses& classes)
{
    classes.contactPoint = FindScriptingClassOrLog(kAssembly, kEngine, "ContactPoint");
    ScriptingClassPtr collision = FindScriptingClassOrLog(kAssembly, kEngine, "Collision");
    // Leaves the collision class null, which readers take as the sign that the record is unusable.
    if (collision == nullptr || classes.contactPoint == nullptr)
        return;
    auto offset = [collision](const char* name) { return GetScriptingFieldOffset(GetScriptingClassField(collision, name)); };
    classes.impulse = offset("m_Impulse");
    classes.relativeVelocity = offset("m_RelativeVelocity");
    classes.rigidbody = offset("m_Rigidbody");
    classes.collider = offset("m_Collider");
    classes.contacts = offset("m_Contacts");
    // Published last and only when no offset is negative, so a non-null collision class guarantees
    // that every offset can be written to.
    if (classes.impulse >= 0 && classes.relativeVelocity >= 0 && classes.rigidbody >= 0 && classes.collider >= 0 &&
        classes.contacts >= 0)
        classes.collision = collision;
}
} // namespace

const PhysicsScriptClasses& GetPhysicsScriptClasses()
{
    return ScriptClassRecord<PhysicsScriptClasses, &Fill>::Get();
}
