// The animator's request for the pending state messages of its controller playables: for each layer of each
// state machine, the messages of the state played or left and of the state entered, by the asked mask.
#include <cstddef>
#include <span>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"

bool Animator::SendStateMachineMessages(uint32_t mask)
{
    bool anyRan = false;
    const dynamic_array<AnimatorControllerPlayable*>& list = ControllerPlayables();
    size_t withBehaviours = 0;
    for (const AnimatorControllerPlayable* playable : list)
        withBehaviours += playable->HasStateMachineBehaviours() ? 1 : 0;
    if (withBehaviours == 0)
        return false;
    // Copied: a behaviour's message may release the bindings, which empties the list. The usual few fit on
    // the stack.
    constexpr size_t kInline = 8;
    AnimatorControllerPlayable* inlinePlayables[kInline];
    std::vector<AnimatorControllerPlayable*> heapPlayables;
    AnimatorControllerPlayable** playablesBegin = inlinePlayables;
    if (withBehaviours > kInline)
    {
        heapPlayables.resize(withBehaviours);
        playablesBegin = heapPlayables.data();
    }
    size_t playableCount = 0;
    for (AnimatorControllerPlayable* playable : list)
        if (playable->HasStateMachineBehaviours())
            playablesBegin[playableCount++] = playable;
    const std::span<AnimatorControllerPlayable* const> playables(playablesBegin, playableCount);
    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    for (AnimatorControllerPlayable* playable : playables)
    {
        const gaitrix::ControllerConstant* constant = playable->GetConstant();
        const gaitrix::ControllerWorkspace* workspace = playable->GetWorkspace();
        const gaitrix::ControllerMemory* memory = playable->GetControllerMemory();
        if (!m_Bound || constant == nullptr || workspace == nullptr || memory == nullptr ||
            !playable->HasStateMachineBehaviours() || memory->m_FirstEval == 0)
            continue;
        for (uint32_t machine = 0; machine < constant->m_StateMachineCount && m_Bound; ++machine)
        {
            if (machine >= workspace->stateMachineCount || workspace->stateMachineOutputs[machine] == nullptr)
                break;
            const gaitrix::StateMachineOutput& output = *workspace->stateMachineOutputs[machine];
            // An exit in the first set: it belongs to the state left, the second to the one now current.
            const bool exited = (output.currentStateMessages & gaitrix::kStateMessageExit) != 0;
            const struct
            {
                uint32_t messages;
                int32_t which;
            } sets[] = {{output.currentStateMessages, exited ? 2 : 0}, {output.nextStateMessages, exited ? 0 : 1}};
            for (uint32_t layer = 0; layer < constant->m_LayerCount && m_Bound; ++layer)
            {
                if (constant->m_LayerArray[layer]->m_StateMachineIndex != machine)
                    continue;
                for (const auto& set : sets)
                {
                    const uint32_t pending = set.messages & mask;
                    if (set.messages == gaitrix::kStateMessageNone || pending == 0)
                        continue;
                    AnimatorStateInfo info;
                    if (!playable->GetStateInfo(int32_t(layer), set.which, info))
                        continue;
                    for (uint32_t bit = 1; bit <= gaitrix::kStateMessageIK && m_Bound; bit <<= 1)
                        if ((pending & bit) != 0)
                            anyRan = playable->SendStateMessage(info, int32_t(layer), bit) || anyRan;
                }
            }
        }
    }
    SetImmediateDestroyForbidden(wasForbidden);
    return anyRan;
}
