// The bodies of "StateMachineScripts.dll".
#include "ScriptingAPI/Tests/StateMachine/StateMachineScripts.h"

#include "ScriptingAPI/SDK/Script.h"

namespace StateMachineScripts
{
void EnterOnly::OnStateEnter(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo, int32_t) { ++calls; }
void WrongTypes::OnStateEnter(QuarnEngine::Animator*, int32_t, int32_t) {}
void WrongTypes::OnStateUpdate(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo, float) {}
void WrongTypes::OnStateMachineEnter(QuarnEngine::Animator*, float) {}
void Mover::OnStateMove(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo, int32_t) {}
void Mover::OnStateMachineExit(QuarnEngine::Animator*, int32_t) {}
void Mover::OnStateExit(QuarnEngine::Animator*) {}
} // namespace StateMachineScripts
