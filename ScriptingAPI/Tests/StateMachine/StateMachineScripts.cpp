// The bodies of "StateMachineScripts.dll".
#include "ScriptingAPI/Tests/StateMachine/StateMachineScripts.h"

#include "ScriptingAPI/SDK/Script.h"

namespace StateMachineScripts
{
// This is the accepted parameter list, so the lookup finds the method; the counter tells the tests
// how often one copy was entered.
void EnterOnly::OnStateEnter(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo, int32_t) { ++calls; }
// The name and the count of three match, but an int32_t stands where AnimatorStateInfo belongs, so
// the lookup treats the method as absent.
void WrongTypes::OnStateEnter(tollan::Ref<QuarnEngine::Animator> , int32_t, int32_t) {}
void WrongTypes::OnStateUpdate(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo, float) {}
void WrongTypes::OnStateMachineEnter(tollan::Ref<QuarnEngine::Animator> , float) {}
void Mover::OnStateMove(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo, int32_t) {}
void Mover::OnStateMachineExit(tollan::Ref<QuarnEngine::Animator> , int32_t) {}
// One parameter instead of three: a differing count is taken as found, so this fills the exit slot
// although its list is not the accepted one.
void Mover::OnStateExit(tollan::Ref<QuarnEngine::Animator> ) {}

namespace recorderbodies
{
// `count` refers to one of the recorder's own counters, so the four state messages share this body
// and differ only in what they count.
void Note(Recorder& recorder, int32_t& count, QuarnEngine::AnimatorStateInfo& state, int32_t layer)
{
    ++count;
    recorder.lastState = state.get_fullPathHash();
    recorder.lastLayer = layer;
}
} // namespace recorderbodies
using recorderbodies::Note;

void Recorder::OnStateEnter(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, enters, state, layer);
}
void Recorder::OnStateExit(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, exits, state, layer);
}
void Recorder::OnStateUpdate(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, updates, state, layer);
}
void Recorder::OnStateMove(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo state, int32_t layer)
{
    Note(*this, moves, state, layer);
}
// Machine messages leave lastState and lastLayer alone, so a test can tell them from state
// messages.
void Recorder::OnStateMachineEnter(tollan::Ref<QuarnEngine::Animator> , int32_t machine)
{
    ++machineEnters;
    lastMachine = machine;
}
void Recorder::OnStateMachineExit(tollan::Ref<QuarnEngine::Animator> , int32_t machine)
{
    ++machineExits;
    lastMachine = machine;
}
void RaisingMover::OnStateMove(tollan::Ref<QuarnEngine::Animator> , QuarnEngine::AnimatorStateInfo, int32_t)
{
    // Counted before the raise; after it, the call would leave no trace for the test to read.
    ++moves;
    tollan::RaiseNullReference();
}
} // namespace StateMachineScripts
