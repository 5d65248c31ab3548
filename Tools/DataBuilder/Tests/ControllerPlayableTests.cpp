// The character's controller through the controller playable in a director graph: the scripted run passes
// the same states as the bare state machine evaluation, the evaluation wires clip nodes into the layer's
// mixers, parameters answer by status and invalid layers are logged, and turning between states reuses the
// nodes and buffers of the turns before.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Gaitrix/Blending/ValueArrayBlending.h"
#include "Runtime/Animation/Gaitrix/Tests/StateMachineTestGraph.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Tools/DataBuilder/Animation/CharacterClips.h"
#include "Tools/DataBuilder/Animation/CharacterController.h"

namespace controllerplayabletests
{
constexpr float kPlayableFrame = 1.0f / 60.0f;

/// A plain player of the update phase.
class PhaseTwoPlayer : public DirectorPlayer
{
public:
    PhaseTwoPlayer(MemoryLabel label, ObjectCreationMode mode) : DirectorPlayer(label, mode) {}
};

/// What the character script sets in a frame of the scripted run: the speed from frame 10 to 39, the jump in
/// frame 60 and the landing in frame 80.
template <class Target> void ScriptPlayableFrame(Target& target, uint32_t frame)
{
    namespace plan = CharacterControllerPlan;
    if (frame == 10 || frame == 40)
        target.SetFloat(plan::NameID(plan::kSpeed), frame == 10 ? 0.5f : 0.0f);
    if (frame == 60)
        target.SetTrigger(plan::NameID(plan::kJump));
    if (frame == 80)
        target.SetTrigger(plan::NameID(plan::kLand));
}

class ControllerPlayableTest : public LoadingTests::LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingTests::LoadingFixture::SetUp();
        character = std::make_unique<CharacterClipObjects>();
        ASSERT_TRUE(character->IsValid());
        controller = std::make_unique<CharacterControllerObject>(character->GetClips());
        ASSERT_NE(controller->Get(), nullptr);
    }
    void TearDown() override
    {
        controller.reset();
        character.reset();
        LoadingTests::LoadingFixture::TearDown();
    }

    /// A player on a game object of its own; the caller destroys the game object.
    PhaseTwoPlayer* NewPlayer()
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        void* memory = AllocateLabelled(sizeof(PhaseTwoPlayer), 16, kMemBaseObject, 0, "", __LINE__);
        auto* player = new (memory) PhaseTwoPlayer(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(player);
        go->AddComponentInternal(player);
        return player;
    }

    /// "<state>@<frame>" for every state that became current in the 120 frames of the scripted run.
    std::string StatesOf(const std::vector<uint32_t>& currentPerFrame) const
    {
        const gaitrix::StateMachineConstant& machine = *controller->Get()->GetControllerConstant()->m_StateMachineArray[0];
        std::string states;
        uint32_t current = ~0u;
        for (uint32_t frame = 0; frame < currentPerFrame.size(); ++frame)
        {
            const uint32_t now = currentPerFrame[frame];
            if (now == current || now >= machine.m_StateCount)
                continue;
            current = now;
            states += " " + controller->Get()->FindTOSText(machine.m_StateConstantArray[now]->m_NameID) + "@" +
                      std::to_string(frame);
        }
        return states;
    }

    std::unique_ptr<CharacterClipObjects> character;
    std::unique_ptr<CharacterControllerObject> controller;
};

TEST_F(ControllerPlayableTest, TheScriptedRunPassesTheSameStatesAsTheBareEvaluation)
{
    std::vector<uint32_t> bare;
    {
        std::vector<const gaitrix::ClipMuscleConstant*> clips;
        for (AnimationClip* clip : character->GetClips())
            clips.push_back(clip->GetMuscleClipConstant());
        gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
        GaitrixStateMachineTests::ControllerRun run(*controller->Get()->GetControllerConstant(), clips.data(),
                                                    uint32_t(clips.size()), allocator);
        ASSERT_TRUE(run.IsValid());
        for (uint32_t frame = 0; frame < 120; ++frame)
        {
            ScriptPlayableFrame(run, frame);
            run.Step(kPlayableFrame);
            bare.push_back(run.Machine(0).m_CurrentStateIndex);
        }
    }

    std::vector<uint32_t> played;
    {
        AnimatorControllerPlayable playable;
        playable.SetController(controller->Get());
        ASSERT_TRUE(playable.IsValid());
        PhaseTwoPlayer* player = NewPlayer();
        player->Play(&playable, nullptr);
        DirectorGraph* graph = player->GetGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_FALSE(graph->GetFrameData().canRunInJob);
        for (uint32_t frame = 0; frame < 120; ++frame)
        {
            ScriptPlayableFrame(playable, frame);
            graph->AdvanceTime(kPlayableFrame, 1.0f);
            GetDirectorManager().EvaluatePhase(kDirectorPhaseUpdate);
            // The animator's update pass that follows the first evaluation.
            gaitrix::ControllerMemory& memory = *playable.GetControllerMemory();
            if (memory.m_FirstEval == 1)
                memory.m_FirstEval = 2;
            played.push_back(memory.m_StateMachineMemory[0]->m_CurrentStateIndex);
        }
        // The evaluation wired the playing state's clip node into the layer's motion-set mixer.
        Playable* motionSet = playable.GetStateMixer(0, 0);
        ASSERT_NE(motionSet, nullptr);
        Playable* stateMixer = motionSet->GetInput(0);
        ASSERT_TRUE(IsPlayableNode(stateMixer));
        ASSERT_TRUE(IsPlayableNode(stateMixer->GetInput(0)));
        auto* clip = dynamic_cast<AnimationClipPlayable*>(stateMixer->GetInput(0));
        ASSERT_NE(clip, nullptr);
        // The clip's time is the state machine's: the frame walk that reached the clip after the controller did
        // not move it on.
        const gaitrix::StateMachineClipState& clipState = clip->GetStateMachineState();
        EXPECT_DOUBLE_EQ(clip->GetTime(), double(clipState.normalizedTime) * clipState.clipLength);
        EXPECT_EQ(playable.GetLayerMixer()->GetInputWeight(0), 1.0f);
        DestroyObjectWithChecks(player->GetGameObjectPtr(), true);
        GetDirectorManager().EvaluatePhase(kDirectorPhaseUpdate);
    }
    EXPECT_EQ(StatesOf(played), StatesOf(bare));
    EXPECT_NE(StatesOf(bare).find("Jump@"), std::string::npos) << StatesOf(bare);
}

TEST_F(ControllerPlayableTest, ParametersAnswerByStatusAndInvalidLayersAreLogged)
{
    namespace plan = CharacterControllerPlan;
    using plan::NameID;
    AnimatorControllerPlayable empty;
    float value = 5.0f;
    EXPECT_EQ(empty.SetFloat(NameID(plan::kSpeed), 1.0f), kParameterNoController);
    EXPECT_EQ(empty.GetFloat(NameID(plan::kSpeed), value), kParameterNoController);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(empty.ValidateLayerIndex(0));

    AnimatorControllerPlayable playable;
    playable.SetController(controller->Get());
    struct Case
    {
        const char* what;
        int32_t status;
    };
    bool flag = false;
    int32_t integer = 3;
    const Case cases[] = {
        {"float on a float", playable.SetFloat(NameID(plan::kSpeed), 0.25f)},
        {"float on a bool", playable.SetFloat(NameID(plan::kGrounded), 1.0f)},
        {"int on a float", playable.SetInteger(NameID(plan::kSpeed), 1)},
        {"unknown", playable.SetFloat(NameID("NoSuchParameter"), 1.0f)},
        {"trigger on a bool", playable.SetTrigger(NameID(plan::kGrounded))},
        {"bool on a trigger", playable.SetBool(NameID(plan::kJump), true)},
        {"int getter on a bool", playable.GetInteger(NameID(plan::kGrounded), integer)},
    };
    const int32_t expected[] = {kParameterOK,       kParameterTypeMismatch, kParameterTypeMismatch, kParameterNotFound,
                                kParameterOK,       kParameterOK,           kParameterTypeMismatch};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].status, expected[i]) << cases[i].what;
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(playable.GetFloat(NameID(plan::kSpeed), value), kParameterOK);
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(playable.GetBool(NameID(plan::kGrounded), flag), kParameterOK);
    EXPECT_TRUE(flag);
    EXPECT_EQ(playable.ResetTrigger(NameID(plan::kJump)), kParameterOK);
    EXPECT_EQ(playable.GetBool(NameID(plan::kJump), flag), kParameterOK);
    EXPECT_FALSE(flag);

    LoadingTests::ClearLogged();
    EXPECT_FALSE(playable.ValidateLayerIndex(-1));
    EXPECT_FALSE(playable.ValidateLayerIndex(playable.GetLayerCount()));
    EXPECT_TRUE(playable.ValidateLayerIndex(0));
    EXPECT_EQ(LoadingTests::CountLogged("Invalid Layer Index '-1'"), 1);
    EXPECT_EQ(LoadingTests::CountLogged("Invalid Layer Index '1'"), 1);

    // No transition runs before the first update: there is no next state.
    AnimatorStateInfo info;
    EXPECT_FALSE(playable.GetStateInfo(0, 1, info));
    ASSERT_TRUE(playable.GetStateInfo(0, 0, info));
    EXPECT_EQ(info.nameID, NameID("Idle"));
    EXPECT_EQ(info.loop, 1);
}
TEST_F(ControllerPlayableTest, TurningBetweenIdleAndRunReachesTheHeapOnlyForTheFirstTurns)
{
    // One float value driven by each clip's first curve, as the clips' nodes sample it.
    gaitrix::memory::GaitrixAllocator allocator(kMemAnimation);
    gaitrix::ValueArrayConstant* values = gaitrix::CreateValueArrayConstant(gaitrix::kFloatType, 1, allocator);
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, allocator);
    int16_t firstCurve[] = {0};
    std::vector<gaitrix::AnimationSetClip> entries;
    for (AnimationClip* clip : character->GetClips())
    {
        gaitrix::AnimationSetClip entry{};
        entry.clip = clip;
        entry.muscleClip = clip->GetMuscleClipConstant();
        entry.indexTable.floatIndices = firstCurve;
        entries.push_back(entry);
    }
    AnimationEvaluationConstant evaluation;
    evaluation.values = values;
    evaluation.defaults = defaults;
    evaluation.clips = entries.data();
    evaluation.clipCount = uint32_t(entries.size());
    AnimationOutput output = CreateAnimationOutput(values, allocator);

    AnimatorControllerPlayable playable;
    playable.SetController(controller->Get());
    FrameData frame;
    // Every 12 frames the speed turns: a cross-fade of 0.1 s, then 0.1 s in the new state.
    auto turn = [&](int turns) {
        for (int step = 0; step < 12 * turns; ++step)
        {
            if (step % 12 == 0)
                playable.SetFloat(CharacterControllerPlan::NameID(CharacterControllerPlan::kSpeed), step % 24 == 0 ? 0.5f : 0.0f);
            ++frame.frameId;
            frame.previousTime = frame.time;
            frame.time += kPlayableFrame;
            playable.PrepareFrame(frame);
            playable.PrepareEvaluation(evaluation, &output);
            playable.Evaluate(evaluation, AnimationEvaluationInput{kPlayableFrame, false}, output);
        }
    };
    turn(4);
    const size_t warm = playable.GetNodePool().GetHeapAllocationCount();
    EXPECT_GT(warm, 0u);
    turn(8);
    // The states' nodes, their sampling memory and the blends' scratch all came back and were used again.
    EXPECT_EQ(playable.GetNodePool().GetHeapAllocationCount(), warm);
    EXPECT_GT(playable.GetNodePool().GetCachedCount(), 0u);
    EXPECT_EQ(output.written->m_FloatValues[0], 1);

    playable.SetController(nullptr);

    // An owner that destroys the tree through its own allocator leaves the pooled nodes to the pool.
    AnimatorControllerPlayable* owned = CreateAnimationPlayable<AnimatorControllerPlayable>(allocator);
    owned->SetController(controller->Get());
    ++frame.frameId;
    frame.previousTime = frame.time;
    frame.time += kPlayableFrame;
    owned->PrepareFrame(frame);
    owned->PrepareEvaluation(evaluation, &output);
    ASSERT_NE(owned->GetLayerMixer(), nullptr);
    owned->DestroyTree(allocator);
    DestroyAnimationOutput(output, allocator);
    gaitrix::DestroyValueArray(defaults, allocator);
    gaitrix::DestroyValueArrayConstant(values, allocator);
}
} // namespace controllerplayabletests
