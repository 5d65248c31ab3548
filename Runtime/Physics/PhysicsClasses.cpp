/*
 * Declares the four record functions by hand and calls each once; another physics class needs a
 * line in both places.
 */
#include "Runtime/Physics/PhysicsClasses.h"

void RegisterClassRecord_Rigidbody();
void RegisterClassRecord_PhysicsManager();
void RegisterClassRecord_Collider();
void RegisterClassRecord_BoxCollider();

void RegisterPhysicsClasses()
{
    RegisterClassRecord_Rigidbody();      // 54
    RegisterClassRecord_PhysicsManager(); // 55
    RegisterClassRecord_Collider();       // 56
    RegisterClassRecord_BoxCollider();    // 65
}
