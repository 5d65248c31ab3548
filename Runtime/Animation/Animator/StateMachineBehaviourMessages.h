// The state machine behaviours of a controller playable: one copy per animator of each behaviour its
// controller references (a behaviour shared between animators is used as it is), and the delivery of a
// state message to the behaviours of a state.
#pragma once

#include <cstdint>

class Animator;
class AnimatorControllerPlayable;
struct AnimatorStateInfo;

/// Without behaviours yet: one entry per behaviour reference of the playable's controller.
void CreateStateMachineBehaviours(AnimatorControllerPlayable& playable);
/// Destroys the copies and forgets every entry.
void DestroyStateMachineBehaviours(AnimatorControllerPlayable& playable);
/// Calls the method of `message` (one message bit) on each enabled behaviour of the state of `info` on
/// `layer`; true when at least one call returned without an exception.
bool SendStateMessage(AnimatorControllerPlayable& playable, Animator& animator, const AnimatorStateInfo& info,
                      int32_t layer, uint32_t message);
