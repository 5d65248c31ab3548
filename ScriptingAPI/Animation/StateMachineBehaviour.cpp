// StateMachineBehaviour: the scriptable object's construction and the callbacks' empty bodies.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
void StateMachineBehaviour::Construct()
{
    ScriptableObject::Construct();
}

void StateMachineBehaviour::OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateMachineEnter(Animator*, int32_t) {}
void StateMachineBehaviour::OnStateMachineExit(Animator*, int32_t) {}
} // namespace QuarnEngine
