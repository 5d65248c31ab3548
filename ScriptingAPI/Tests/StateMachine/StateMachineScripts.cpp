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

namespace recorderbodies
{
void Note(Recorder& recorder, int32_t& count, QuarnEngine::AnimatorStateInfo& state, int32_t layer)
{
    ++count;
    recorder.lastState = state.get_fullPathHash();
    recorder.lastLayer = layer;
}
} // namespace recorderbodies
using recorderbodies::Note;

void Recorder::OnStateEnter(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, enters, state, layer);
}
void Recorder::OnStateExit(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, exits, state, layer);
}
void Recorder::OnStateUpdate(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, updates, state, layer);
}
void Recorder::OnStateMove(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, moves, state, layer);
}
void Recorder::OnStateMachineEnter(QuarnEngine::Animator*, int32_t machine)
{
    ++machineEnters;
    lastMachine = machine;
}
void Recorder::OnStateMachineExit(QuarnEngine::Animator*, int32_t machine)
{
    ++machineExits;
    lastMachine = machine;
}
void RaisingMover::OnStateMove(QuarnEngine::Animator*, QuarnEngine::AnimatorStateInfo, int32_t)
{
    ++moves;
    tollan::RaiseNullReference();
}
} // namespace StateMachineScripts
