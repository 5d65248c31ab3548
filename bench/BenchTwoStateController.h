// BenchTwoStateController: the animator benchmark's own controller, one layer whose state machine has two
// states each playing one clip ("Idle" the first clip, "Run" the second), cross-fading in 0.1 s on the float
// parameter "Speed" (run above 0.01, idle below).
#pragma once

#include <cstdint>

class AnimationClip;
class AnimatorController;

namespace BenchTwoStateController
{
/// The ID of "Speed", the only parameter.
uint32_t SpeedID();
/// A new controller over `idle` and `run`, checked as a load checks it; null (logged) when it cannot be made.
/// The caller deletes it.
AnimatorController* Create(AnimationClip* idle, AnimationClip* run);
} // namespace BenchTwoStateController
