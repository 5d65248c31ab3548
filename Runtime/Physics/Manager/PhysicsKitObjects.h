// The process-wide objects of the physics kit: the foundation, the kit object, the dynamics scene with its
// completion task, and the default kit material, alive from the physics initialisation to its clean-up. Every
// operation of the 3D physics first asks GetPhysicsSDK and does nothing without it.
#pragma once

namespace PhysicsKit
{
class Material;
class Physics;
class Scene;
} // namespace PhysicsKit

class CompletionTask;

/// The kit object, or null when the kit could not be started.
PhysicsKit::Physics* GetPhysicsSDK();
PhysicsKit::Scene* GetDynamicsScene();
/// The kit's first material, the one every shape without a material of its own gets.
PhysicsKit::Material* GetDefaultKitMaterial();
CompletionTask& GetDynamicsCompletionTask();

/// A new dynamics scene: continuous detection, adaptive force when asked, the collision filter and the job
/// dispatcher; the default kit material gets its scene-creation values.
void CreateDynamicsScene(bool adaptiveForce);
/// Releases the dynamics scene (waiting for a step in flight).
void ReleaseDynamicsScene();
