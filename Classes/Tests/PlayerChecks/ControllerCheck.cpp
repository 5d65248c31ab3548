// The controller check: loads the character's controller from level 0's shared assets with the clips it names
// and runs its state machine through the evaluation, over a playable graph of the tests' own, for 120 frames
// of scripted parameters, logging each state it enters with the frame it became current in.
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace PlayerChecks
{
namespace
{
void LogControllerLine(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text.c_str()));
}

/// What the character script would set in a frame: the speed from frame 10 to 39, the jump in frame 60 and
/// the landing in frame 80.
void ScriptFrame(GaitrixStateMachineTests::ControllerRun& run, uint32_t frame)
{
    using namespace CharacterControllerPlan;
    if (frame == 10 || frame == 40)
        run.SetFloat(NameID(kSpeed), frame == 10 ? 0.5f : 0.0f);
    if (frame == 60)
        run.SetTrigger(NameID(kJump));
    if (frame == 80)
        run.SetTrigger(NameID(kLand));
}
} // namespace

void ControllerCheck::Start()
{
    const InstanceID id = GetPersistentManager().PathAndLocalIDToInstanceID(
        "sharedassets0.assets", CharacterControllerPlan::kControllerPathID);
    AnimatorController* controller = PPtr<AnimatorController>(id);
    if (controller == nullptr)
    {
        LogControllerLine("controller check: character controller not loaded");
        return;
    }
    std::vector<const gaitrix::ClipMuscleConstant*> clips;
    std::string names;
    for (const PPtr<AnimationClip>& reference : controller->GetAnimationClips())
    {
        AnimationClip* clip = reference;
        clips.push_back(clip != nullptr ? clip->GetMuscleClipConstant() : nullptr);
        names += (names.empty() ? "" : ", ") + std::string(clip != nullptr ? clip->GetName() : "not loaded");
    }
    LogControllerLine(std::string("controller check: ") + controller->GetName() + " loaded with " +
                      std::to_string(clips.size()) + " clips: " + names);

    const gaitrix::ControllerConstant& constant = *controller->GetControllerConstant();
    if (constant.m_StateMachineCount == 0)
    {
        LogControllerLine("controller check: the controller evaluates as empty");
        return;
    }
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    GaitrixStateMachineTests::ControllerRun run(constant, clips.data(), uint32_t(clips.size()), allocator);
    if (!run.IsValid())
        return;
    const gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    std::string states;
    uint32_t current = ~0u;
    for (uint32_t frame = 0; frame < 120; ++frame)
    {
        ScriptFrame(run, frame);
        run.Step(1.0f / 60.0f);
        const uint32_t now = run.Machine(0).m_CurrentStateIndex;
        if (now == current || now >= machine.m_StateCount)
            continue;
        current = now;
        states += " " + controller->FindTOSText(machine.m_StateConstantArray[now]->m_NameID) + "@" + std::to_string(frame);
    }
    LogControllerLine("controller check: states" + states);
}
} // namespace PlayerChecks
