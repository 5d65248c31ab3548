// The mass helpers: the mass, centre of mass, principal inertia and its frame of a dynamic actor from its
// simulation shapes at uniform density. A body without such shapes gets inertia (1, 1, 1) at its origin.
#pragma once

namespace PhysicsKit
{
class RigidDynamic;

/// Gives the body this mass, spread at uniform density over its simulation shapes. False for a mass that is
/// not positive and finite.
bool SetMassAndUpdateInertia(RigidDynamic& body, float mass);
/// Gives the body the mass of its simulation shapes at this density. False for a density that is not
/// positive and finite, or a body without simulation shapes.
bool UpdateMassAndInertia(RigidDynamic& body, float density);
} // namespace PhysicsKit
