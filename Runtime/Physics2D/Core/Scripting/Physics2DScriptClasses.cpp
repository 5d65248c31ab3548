/*
 * Fills the record of managed 2D physics classes and hands it out through a shared record holder.
 * A collision class is published only once its contact point class and five field offsets are all
 * found, so a caller needs a single null test.
 */
#include "Runtime/Physics2D/Core/Scripting/Physics2DScriptClasses.h"

#include "Runtime/Scripting/Core/ScriptClassRecord.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"

namespace
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

void Fill(Physics2DScriptClasses& classes)
{
    classes.contactPoint2D = FindScriptingClass(kAssembly, kEngine, "ContactPoint2D");
    classes.raycastHit2D = FindScriptingClass(kAssembly, kEngine, "RaycastHit2D");
    ScriptingClassPtr collision = FindScriptingClassOrLog(kAssembly, kEngine, "Collision2D");
    // The raycast hit is already stored by now, so a failure here leaves only the collision part
    // unset: a null class and offsets of -1.
    if (collision == nullptr || classes.contactPoint2D == nullptr)
        return;
    auto offset = [collision](const char* name) { return GetScriptingFieldOffset(GetScriptingClassField(collision, name)); };
    classes.rigidbody = offset("m_Rigidbody");
    classes.collider = offset("m_Collider");
    classes.contacts = offset("m_Contacts");
    classes.relativeVelocity = offset("m_RelativeVelocity");
    classes.enabled = offset("m_Enabled");
    // Set last on purpose: a non-null collision2D promises that each offset is usable.
    if (classes.rigidbody >= 0 && classes.collider >= 0 && classes.contacts >= 0 && classes.relativeVelocity >= 0 &&
        classes.enabled >= 0)
        classes.collision2D = collision;
}
} // namespace

const Physics2DScriptClasses& GetPhysics2DScriptClasses()
{
    return ScriptClassRecord<Physics2DScriptClasses, &Fill>::Get();
}
