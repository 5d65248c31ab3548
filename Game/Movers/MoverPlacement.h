// Placing a moved transform: the movers compute a position by their approach and hand it here, which writes
// it only when it is finite. A speed or delay from the scene that is NaN or huge gives a non-finite point;
// the transform then stays where it was and the mover logs one warning for the rest of the run.
#pragma once

#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game::Placement
{
/// Whether every component is a finite number.
bool IsFinite(QuarnEngine::Vector2 point);
bool IsFinite(QuarnEngine::Vector3 point);

/// The local (x, y) of a transform.
QuarnEngine::Vector2 Local2D(QuarnEngine::Ref<QuarnEngine::Transform> transform);
/// The world (x, y) of a transform.
QuarnEngine::Vector2 World2D(QuarnEngine::Ref<QuarnEngine::Transform> transform);

/// Writes local (x, y, 0) when finite; else warns once for `mover` and leaves the transform.
void SetLocal2D(QuarnEngine::MonoBehaviour* mover, QuarnEngine::Transform* transform, QuarnEngine::Vector2 point);
/// Writes the local position when finite; else warns once for `mover`.
void SetLocal3D(QuarnEngine::MonoBehaviour* mover, QuarnEngine::Transform* transform, QuarnEngine::Vector3 point);
/// Writes the world position when finite; else warns once for `mover`.
void SetWorld3D(QuarnEngine::MonoBehaviour* mover, QuarnEngine::Transform* transform, QuarnEngine::Vector3 point);
/// Writes the Euler angles when finite; else warns once for `mover`.
void SetEuler(QuarnEngine::MonoBehaviour* mover, QuarnEngine::Transform* transform, QuarnEngine::Vector3 angles);
/// Writes the world or local rotation when finite; else warns once for `mover`.
void SetRotation(QuarnEngine::MonoBehaviour* mover, QuarnEngine::Transform* transform, QuarnEngine::Quaternion rotation,
                 bool local);

/// Eased approach: a fraction speed × frame time (clamped) of the remaining way.
QuarnEngine::Vector2 Eased(QuarnEngine::Vector2 from, QuarnEngine::Vector2 to, float speed);
QuarnEngine::Vector3 Eased(QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float speed);
/// Straight step of at most speed × frame time, landing exactly.
QuarnEngine::Vector2 Stepped(QuarnEngine::Vector2 from, QuarnEngine::Vector2 to, float speed);
QuarnEngine::Vector3 Stepped(QuarnEngine::Vector3 from, QuarnEngine::Vector3 to, float speed);

/// Reports a non-finite result for `mover` once (later calls for the same mover log nothing).
void WarnNonFinite(QuarnEngine::MonoBehaviour* mover);
} // namespace Game::Placement
