#include "Runtime/Physics2D/Core/Scripting/Physics2DScriptClasses.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingFieldQueries.h"

namespace
{
constexpr const char* kAssembly = "QuarnEngine.dll";
constexpr const char* kEngine = "QuarnEngine";

// Main thread only, as every contact message and query binding.
Physics2DScriptClasses* gClasses = nullptr;
bool gLookupRegistered = false;

void Fill(Physics2DScriptClasses& classes)
{
    classes.contactPoint2D = FindScriptingClass(kAssembly, kEngine, "ContactPoint2D");
    classes.raycastHit2D = FindScriptingClass(kAssembly, kEngine, "RaycastHit2D");
    ScriptingClassPtr collision = FindScriptingClassOrLog(kAssembly, kEngine, "Collision2D");
    if (collision == nullptr || classes.contactPoint2D == nullptr)
        return;
    auto offset = [collision](const char* name) { return GetScriptingFieldOffset(GetScriptingClassField(collision, name)); };
    classes.rigidbody = offset("m_Rigidbody");
    classes.collider = offset("m_Collider");
    classes.contacts = offset("m_Contacts");
    classes.relativeVelocity = offset("m_RelativeVelocity");
    classes.enabled = offset("m_Enabled");
    if (classes.rigidbody >= 0 && classes.collider >= 0 && classes.contacts >= 0 && classes.relativeVelocity >= 0 &&
        classes.enabled >= 0)
        classes.collision2D = collision;
}

void Release()
{
    if (gClasses != nullptr)
        QuarnDelete(gClasses, kMemScriptManager);
    gClasses = nullptr;
}

void Build()
{
    gClasses = QUARN_NEW(Physics2DScriptClasses, kMemScriptManager)();
    Fill(*gClasses);
}

void Rebuild()
{
    Release();
    Build();
}
} // namespace

const Physics2DScriptClasses& GetPhysics2DScriptClasses()
{
    if (gClasses == nullptr)
    {
        Build();
        if (!gLookupRegistered)
            gLookupRegistered = RegisterScriptingClassLookup(&Rebuild, &Release);
    }
    return *gClasses;
}
