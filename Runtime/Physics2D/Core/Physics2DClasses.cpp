/*
 * Adds the 2D physics classes to the class list through one registration function per class. The
 * functions are declared here by hand, so this file needs none of the classes' headers.
 */
#include "Runtime/Physics2D/Core/Physics2DClasses.h"

// Nothing checks these names against their definitions until link time; a new class needs both a
// declaration here and a call below.
void RegisterClassRecord_Physics2DSettings();
void RegisterClassRecord_Rigidbody2D();
void RegisterClassRecord_Collider2D();
void RegisterClassRecord_CircleCollider2D();
void RegisterClassRecord_PolygonCollider2D();
void RegisterClassRecord_BoxCollider2D();
void RegisterClassRecord_PhysicsMaterial2D();
void RegisterClassRecord_EdgeCollider2D();
void RegisterClassRecord_AnchoredJoint2D();
void RegisterClassRecord_Joint2D();
void RegisterClassRecord_SpringJoint2D();
void RegisterClassRecord_DistanceJoint2D();
void RegisterClassRecord_HingeJoint2D();

void RegisterPhysics2DClasses()
{
    // Calls follow the number beside them, not inheritance: AnchoredJoint2D (229) comes before its
    // base Joint2D (230).
    RegisterClassRecord_Physics2DSettings(); // 19
    RegisterClassRecord_Rigidbody2D();       // 50
    RegisterClassRecord_Collider2D();        // 53
    RegisterClassRecord_CircleCollider2D();  // 58
    RegisterClassRecord_PolygonCollider2D(); // 60
    RegisterClassRecord_BoxCollider2D();     // 61
    RegisterClassRecord_PhysicsMaterial2D(); // 62
    RegisterClassRecord_EdgeCollider2D();    // 68
    RegisterClassRecord_AnchoredJoint2D();   // 229
    RegisterClassRecord_Joint2D();           // 230
    RegisterClassRecord_SpringJoint2D();     // 231
    RegisterClassRecord_DistanceJoint2D();   // 232
    RegisterClassRecord_HingeJoint2D();      // 233
}
