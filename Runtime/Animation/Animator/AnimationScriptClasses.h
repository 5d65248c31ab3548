// The managed classes of the animation API that native animation code needs (to build arguments and check
// script signatures), looked up once on first use and again whenever the scripting layer resolves its
// classes. An absent class leaves a null handle.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

struct AnimationScriptClasses
{
    ScriptingClassPtr animationEvent = nullptr;
    ScriptingClassPtr animationState = nullptr;
    ScriptingClassPtr animator = nullptr;
    ScriptingClassPtr animatorClipInfo = nullptr;
    ScriptingClassPtr animatorStateInfo = nullptr;
    ScriptingClassPtr animatorTransitionInfo = nullptr;
    ScriptingClassPtr animatorControllerPlayable = nullptr;
    ScriptingClassPtr humanBone = nullptr;
    ScriptingClassPtr skeletonBone = nullptr;
};

/// The record, built on first call (the nine look-ups in field order; the event, state information,
/// transition information and bone classes report their absence) with its rebuild and release registered
/// with the scripting layer's class look-ups.
const AnimationScriptClasses& GetAnimationScriptClasses();
/// Forgets the record; the next call builds it again.
void ClearAnimationScriptClasses();
