/*
 * Registers eight 2D physics classes by calling their record functions one after another, in
 * ascending order of the number noted beside each call. The functions are declared here by hand,
 * so a definition with another signature fails at link time.
 */
#include "Runtime/Physics2D/Physics2DClasses.h"

void RegisterClassRecord_Physics2DSettings();
void RegisterClassRecord_Rigidbody2D();
void RegisterClassRecord_Collider2D();
void RegisterClassRecord_CircleCollider2D();
void RegisterClassRecord_PolygonCollider2D();
void RegisterClassRecord_BoxCollider2D();
void RegisterClassRecord_PhysicsMaterial2D();
void RegisterClassRecord_EdgeCollider2D();

void RegisterPhysics2DClasses()
{
    RegisterClassRecord_Physics2DSettings(); // 19
    RegisterClassRecord_Rigidbody2D();       // 50
    RegisterClassRecord_Collider2D();        // 53
    RegisterClassRecord_CircleCollider2D();  // 58
    RegisterClassRecord_PolygonCollider2D(); // 60
    RegisterClassRecord_BoxCollider2D();     // 61
    RegisterClassRecord_PhysicsMaterial2D(); // 62
    RegisterClassRecord_EdgeCollider2D();    // 68
}
