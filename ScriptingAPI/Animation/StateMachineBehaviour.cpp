// StateMachineBehaviour: the scriptable object's construction and the callbacks' empty bodies.
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
// Sets up a behaviour as a scriptable object and gives its state callbacks bodies that do nothing.
void StateMachineBehaviour::Construct()
{
    // The base step also passes this object to Internal_CreateScriptableObject, so construction
    // must go through it.
    ScriptableObject::Construct();
}

// The parameters are unnamed because the bodies read none of them.
void StateMachineBehaviour::OnStateEnter(tollan::Ref<Animator> , AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateUpdate(tollan::Ref<Animator> , AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateExit(tollan::Ref<Animator> , AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateMove(tollan::Ref<Animator> , AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateIK(tollan::Ref<Animator> , AnimatorStateInfo, int32_t) {}
void StateMachineBehaviour::OnStateMachineEnter(tollan::Ref<Animator> , int32_t) {}
void StateMachineBehaviour::OnStateMachineExit(tollan::Ref<Animator> , int32_t) {}
} // namespace QuarnEngine
