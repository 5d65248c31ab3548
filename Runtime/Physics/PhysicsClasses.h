// The class list of the 3D physics, which the player's class driver calls.
#pragma once

/// Adds the records of the rigidbody, the physics manager, the collider base and the box collider to the class driver's list.
void RegisterPhysicsClasses();
