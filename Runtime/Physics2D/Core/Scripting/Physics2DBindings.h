// The bindings of the managed 2D physics classes: the world's gravity and queries, and the rigidbody and
// collider members that reach the native components. They are the module's own: its registration enters them
// in the internal-call table, so a program without the module has none of them.
#pragma once

/// Registers the "QuarnEngine.Physics2D::", "QuarnEngine.Rigidbody2D::", "QuarnEngine.Collider2D::" and the
/// shape colliders' internal calls.
void RegisterPhysics2DBindings();
