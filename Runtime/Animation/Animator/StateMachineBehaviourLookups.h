// The script methods state machine behaviours receive: how the engine finds each in a behaviour's class and
// which parameter lists it accepts. Registered in the script method table when the animator class starts.
#pragma once

#include "Runtime/Objects/Services/ScriptingTypes.h"

class Object;

/// The state messages (enter, exit, update, move, IK): the method of that name below StateMachineBehaviour;
/// with three parameters they must be (Animator, AnimatorStateInfo, int), with four the same and an
/// AnimatorControllerPlayable, or the method counts as absent. Other parameter counts are taken as found.
ScriptingMethodPtr StateMachineBehaviourMethodLookup(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
                                                     Object* errorContext);
/// The state machine messages (enter, exit): the same with (Animator, int) and (Animator, int,
/// AnimatorControllerPlayable).
ScriptingMethodPtr StateMachineMachineMethodLookup(ScriptingMethodPtr method, ScriptingClassPtr scriptClass,
                                                   Object* errorContext);
/// Fills the method table's slots 21 to 27.
void RegisterStateMachineBehaviourMethods();
