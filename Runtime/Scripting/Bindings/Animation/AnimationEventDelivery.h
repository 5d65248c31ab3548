// Delivery of animation events to the script behaviours of the animated game object: the method of the
// event's name on each behaviour, called with no argument or the one its parameter takes, immediate
// destruction forbidden while it runs. Installed as the animation layer's event hook. Main thread only.
#pragma once

struct AnimationEvent;
class Object;
class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfo;

/// Calls the method named by the event on every script behaviour of the component's game object; false
/// (nothing called) when that game object is not active in the hierarchy. The animator's state record is
/// copied as its 36 bytes, its clip record read as the clip's instance ID and weight.
bool FireAnimationEventToScripts(AnimationEvent& event, Object& component, AnimationState* stateSender,
                                 AnimatorStateInfo* stateInfo, AnimatorClipInfo* clipInfo);

/// Installs FireAnimationEventToScripts as the animation layer's event delivery.
void RegisterAnimationBindings();
