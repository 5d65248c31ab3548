// The class list of 2D physics, which the player's class driver calls, and the module registration the module
// driver calls.
#pragma once

/// Adds the records of the settings, the material, the rigidbody, the colliders and the joints to the class
/// driver's list.
void RegisterPhysics2DClasses();

/// Adds the module's callbacks to the engine lifecycle lists: the manager is made at initialisation and
/// published as the 2D physics module, and destroyed at clean-up. Registers the module's internal calls.
void RegisterModule_Physics2D();
