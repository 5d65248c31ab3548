/*
 * Builds the character's animator controller as a constant of linked records: parameters with
 * default values, one layer, and a state machine with its transitions. BuildCharacterController
 * checks the clip count, lets Fill write the records through a Maker, then adds the texts behind
 * the hashed names and the clip list. Parameters, states and behaviour ranges are found by NameID
 * hashes, so the strings hashed in different places must agree. CharacterControllerObject owns the
 * result: it builds and awakens the controller in its constructor, takes behaviours through
 * AttachToState, and hands the controller to the writer in AddAsset.
 */
#include "Tools/DataBuilder/Animation/CharacterController.h"

#include <algorithm>
#include <string>

#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Core/Controller/StateMachineBehaviourDescription.h"
#include "Runtime/Core/Logging/Log.h"
#include "Tools/DataBuilder/Animation/ControllerMaker.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace charactercontroller
{
using namespace CharacterControllerPlan;

/// The character's own records over the shared ones: the run's blend tree and conditions on named parameters.
struct Maker : ControllerMaker
{
    /// Idle at speed 0, run from 0.1 on.
    gaitrix::BlendTreeConstant* RunTree(uint32_t idleClip, uint32_t runClip)
    {
        // Node 0 is the root and nodes 1 and 2 are the leaves, linked by index. On failure the
        // result may be null or half filled, so the caller has to look at the maker's failed flag
        // before using it.
        auto* tree = Record<gaitrix::BlendTreeConstant>();
        if (tree == nullptr)
            return nullptr;
        Records(tree->m_NodeCount, tree->m_NodeArray, 3);
        if (failed)
            return tree;
        gaitrix::BlendTreeNodeConstant& root = *tree->m_NodeArray[0];
        root.m_BlendType = gaitrix::kSimple1D;
        root.m_BlendEventID = NameID(kSpeed);
        if (uint32_t* children = Array(root.m_ChildCount, root.m_ChildIndices, 2))
            children[0] = 1, children[1] = 2;
        auto* data = Record<gaitrix::Blend1dDataConstant>();
        // Thresholds pair with the children by position: 0 belongs to node 1 (idle) and 0.1 to
        // node 2 (run). A speed of 0.05 lies midway and weighs both equally.
        if (data != nullptr)
            if (float* thresholds = Array(data->m_ChildThresholdCount, data->m_ChildThresholdArray, 2))
                thresholds[0] = 0.0f, thresholds[1] = 0.1f;
        root.m_Blend1dData.Set(data);
        // Clip IDs are positions in the controller's clip list, which BuildCharacterController
        // fills in the order it was given.
        tree->m_NodeArray[1]->m_ClipID = idleClip;
        tree->m_NodeArray[1]->m_Duration = 1;
        tree->m_NodeArray[2]->m_ClipID = runClip;
        tree->m_NodeArray[2]->m_Duration = 1;
        return tree;
    }

    // Gives the transition a single condition on a parameter, found by the hash of its name.
    void Condition(gaitrix::TransitionConstant& transition, uint32_t mode, const char* parameter, float threshold)
    {
        Records(transition.m_ConditionCount, transition.m_ConditionConstantArray, 1);
        // If the allocation failed there is no record to write to; Fill reports that through its
        // last look at the failed flag.
        if (transition.m_ConditionCount == 1 && !transition.m_ConditionConstantArray[0].IsNull())
        {
            gaitrix::ConditionConstant& condition = *transition.m_ConditionConstantArray[0];
            condition.m_ConditionMode = mode;
            condition.m_EventID = NameID(parameter);
            condition.m_EventThreshold = threshold;
        }
    }
};

struct Parameter
{
    const char* name;
    uint32_t type;
};
// The order matters: a value's slot is its position among those of its own kind, and Fill sets the
// defaults of facing and grounded by slots 0 and 1. New entries are best added after those two.
constexpr Parameter kParameters[] = {
    {kFacing, gaitrix::kBoolType},      {kGrounded, gaitrix::kBoolType},   {kIndicator, gaitrix::kBoolType},
    {kSelfPropelled, gaitrix::kBoolType}, {kFrozen, gaitrix::kBoolType},   {kSpeed, gaitrix::kFloatType},
    {kVerticalSpeed, gaitrix::kFloatType}, {kLand, gaitrix::kTriggerType}, {kJump, gaitrix::kTriggerType},
    {kGesture, gaitrix::kTriggerType},  {kIdleA, gaitrix::kTriggerType},   {kIdleB, gaitrix::kTriggerType},
    {kDeath, gaitrix::kTriggerType},    {kRevive, gaitrix::kTriggerType},  {kCaptured, gaitrix::kBoolType},
    {kPose, gaitrix::kBoolType},        {kRiding, gaitrix::kBoolType},
};

// The values serve as indexes into the state array, kStateNames and the clip list alike, so a new
// state needs its place in all three.
enum StateIndex : uint32_t
{
    kIdleState,
    kRunState,
    kJumpState,
    kFallState,
    kLandState,
    kDeathState,
    kStateCount,
};

// Writes the whole constant. Each batch of allocations is followed by a look at make.failed,
// because the code after it dereferences the new records directly.
bool Fill(Maker& make, gaitrix::ControllerConstant& constant)
{
    auto* values = make.Record<gaitrix::ValueArrayConstant>();
    if (values == nullptr)
        return false;
    constexpr uint32_t kParameterCount = uint32_t(sizeof(kParameters) / sizeof(kParameters[0]));
    gaitrix::ValueConstant* entries = make.Array(values->m_Count, values->m_ValueArray, kParameterCount);
    uint32_t bools = 0, floats = 0;
    for (uint32_t i = 0; entries != nullptr && i < kParameterCount; ++i)
    {
        const bool isFloat = kParameters[i].type == gaitrix::kFloatType;
        // Triggers are counted with the bools, and floats have slots of their own. Facing to
        // frozen take bool slots 0 to 4, the two floats take float slots 0 and 1, and the land
        // trigger goes on with bool slot 5.
        entries[i] = {NameID(kParameters[i].name), 0, kParameters[i].type, isFloat ? floats++ : bools++};
    }
    constant.m_Values.Set(values);
    // Made from the value description, so the entries above have to be filled first.
    gaitrix::ValueArray* defaults = gaitrix::CreateValueArray(values, make.allocator);
    make.failed = make.failed || defaults == nullptr;
    if (defaults != nullptr && defaults->m_BoolCount > 1)
    {
        defaults->m_BoolValues[0] = true; // facing right
        defaults->m_BoolValues[1] = true; // standing on the ground
    }
    constant.m_DefaultValues.Set(defaults);

    make.Records(constant.m_LayerCount, constant.m_LayerArray, 1);
    make.Records(constant.m_StateMachineCount, constant.m_StateMachineArray, 1);
    if (make.failed)
        return false;
    constant.m_LayerArray[0]->m_DefaultWeight = 1.0f;
    constant.m_LayerArray[0]->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    gaitrix::StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    machine.m_MotionSetCount = 1;
    machine.m_DefaultState = kIdleState;
    make.Records(machine.m_StateCount, machine.m_StateConstantArray, kStateCount);
    if (make.failed)
        return false;
    for (uint32_t i = 0; i < kStateCount; ++i)
    {
        gaitrix::StateConstant& state = *machine.m_StateConstantArray[i];
        const std::string path = std::string("Base Layer.") + kStateNames[i];
        // The short name and the path with the layer's name are hashed separately. AttachToState
        // hashes the same "Base Layer." path, so the prefix must stay equal in both places.
        state.m_NameID = NameID(kStateNames[i]);
        state.m_PathID = NameID(path.c_str());
        state.m_FullPathID = state.m_PathID;
        // The same two that Plans() marks as looping; the others play once.
        state.m_Loop = i == kIdleState || i == kRunState;
        // The run state plays a blend of clips 0 and 1, while each other state passes its own
        // index as the clip.
        make.PlayTree(state, i == kRunState ? make.RunTree(0, 1) : make.Leaf(i));
    }

    // Idle and run cross-fade on the speed; a jump, a fall and a landing follow each other.
    gaitrix::StateConstant& idle = *machine.m_StateConstantArray[kIdleState];
    make.Records(idle.m_TransitionCount, idle.m_TransitionConstantArray, 1);
    gaitrix::StateConstant& run = *machine.m_StateConstantArray[kRunState];
    make.Records(run.m_TransitionCount, run.m_TransitionConstantArray, 1);
    gaitrix::StateConstant& jump = *machine.m_StateConstantArray[kJumpState];
    make.Records(jump.m_TransitionCount, jump.m_TransitionConstantArray, 1);
    gaitrix::StateConstant& fall = *machine.m_StateConstantArray[kFallState];
    make.Records(fall.m_TransitionCount, fall.m_TransitionConstantArray, 1);
    gaitrix::StateConstant& land = *machine.m_StateConstantArray[kLandState];
    make.Records(land.m_TransitionCount, land.m_TransitionConstantArray, 1);
    gaitrix::StateConstant& death = *machine.m_StateConstantArray[kDeathState];
    make.Records(death.m_TransitionCount, death.m_TransitionConstantArray, 1);
    make.Records(machine.m_AnyStateTransitionCount, machine.m_AnyStateTransitionConstantArray, 2);
    if (make.failed)
        return false;

    // Above 0.01 idle leaves for run, and below 0.01 run goes back; at exactly 0.01 neither
    // condition holds and the state stays. Just above it the run's tree still shows mostly idle,
    // as full run needs a speed of 0.1.
    make.Condition(*make.Transition(*idle.m_TransitionConstantArray[0], kRunState, 0.1f), gaitrix::kConditionGreater,
                   kSpeed, 0.01f);
    make.Condition(*make.Transition(*run.m_TransitionConstantArray[0], kIdleState, 0.1f), gaitrix::kConditionLess,
                   kSpeed, 0.01f);
    gaitrix::TransitionConstant& toFall = *make.Transition(*jump.m_TransitionConstantArray[0], kFallState, 0.05f);
    // Has no condition: the exit time of 0.9 alone ends the jump, so the fall follows near the end
    // of the clip whatever the parameters say.
    toFall.m_HasExitTime = true;
    toFall.m_ExitTime = 0.9f;
    make.Condition(*make.Transition(*fall.m_TransitionConstantArray[0], kLandState, 0.0f), gaitrix::kConditionIf, kLand,
                   0.0f);
    gaitrix::TransitionConstant& toIdle = *make.Transition(*land.m_TransitionConstantArray[0], kIdleState, 0.1f);
    toIdle.m_HasExitTime = true;
    toIdle.m_ExitTime = 0.9f;
    gaitrix::TransitionConstant& anyJump =
        *make.Transition(*machine.m_AnyStateTransitionConstantArray[0], kJumpState, 0.0f);
    make.Condition(anyJump, gaitrix::kConditionIf, kJump, 0.0f);
    // A death takes the character from whatever it does (a frozen character does not jump); only the revive
    // brings it back.
    make.Condition(*make.Transition(*machine.m_AnyStateTransitionConstantArray[1], kDeathState, 0.0f),
                   gaitrix::kConditionIf, kDeath, 0.0f);
    make.Condition(*make.Transition(*death.m_TransitionConstantArray[0], kIdleState, 0.0f), gaitrix::kConditionIf,
                   kRevive, 0.0f);
    // The conditions allocate too, after the last check, so the flag is read once more.
    return !make.failed;
}
} // namespace charactercontroller
using namespace charactercontroller;

// The one hash for parameters, states and paths, here and in AttachToState.
uint32_t CharacterControllerPlan::NameID(const char* name)
{
    return ControllerNameID(name);
}

bool BuildCharacterController(AnimatorController& controller, const std::vector<AnimationClip*>& clips)
{
    // The states refer to clips by index, so a shorter list would leave some of them without a
    // clip.
    if (clips.size() != kStateCount)
    {
        ErrorString("Data builder: the character controller needs the character's six clips");
        return false;
    }
    controller.SetName("character");
    gaitrix::ControllerConstant* constant = controller.GetOrCreateController();
    // The records come from the controller's own blob allocator, and nothing here frees them.
    Maker make{{controller.GetBlobAllocator()}};
    if (constant == nullptr || !Fill(make, *constant))
    {
        ErrorString("Data builder: no memory for the character controller");
        return false;
    }
    SetStoredControllerSize(controller);

    AnimatorController::TOSMap& texts = controller.GetTOS();
    // The constant holds hashes only; this table leads back from each one to its text. It needs
    // every parameter, state name and state path hashed in Fill.
    for (const Parameter& parameter : kParameters)
        texts.emplace(NameID(parameter.name), parameter.name);
    for (const char* state : CharacterControllerPlan::kStateNames)
    {
        texts.emplace(NameID(state), state);
        const std::string path = std::string("Base Layer.") + state;
        texts.emplace(NameID(path.c_str()), path);
    }
    // Must keep the given order, as the position is the clip ID stored in the trees.
    for (AnimationClip* clip : clips)
        controller.GetAnimationClips().push_back(PPtr<AnimationClip>(clip));
    controller.CheckLoadedData();
    // Reads the constant back through the controller after the check, so success means that the
    // controller itself now has the one layer.
    return controller.GetControllerConstant()->m_LayerCount == 1;
}

CharacterControllerObject::CharacterControllerObject(const std::vector<AnimationClip*>& clips)
{
    m_Controller = static_cast<AnimatorController*>(
        Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (m_Controller == nullptr)
    {
        ErrorString("Data builder: no class for AnimatorController");
        return;
    }
    // After a failed build the controller stays allocated and Get() still returns it, but m_Valid
    // keeps AddAsset from writing it.
    m_Valid = BuildCharacterController(*m_Controller, clips);
    // As loaded: the controller builds its clip binding set once, after its data is in place.
    if (m_Valid)
        m_Controller->AwakeAfterLoad(0);
}

CharacterControllerObject::~CharacterControllerObject()
{
    if (m_Controller != nullptr)
        Object::DeleteObject(m_Controller);
}

// Records the behaviour in three lists: the behaviours themselves, the indices into them, and a
// range of indices for each state. The state should be one of kStateNames, as the name is only
// hashed here and not looked up.
void CharacterControllerObject::AttachToState(const char* state, Object& behaviour)
{
    if (m_Controller == nullptr)
        return;
    // The description's ranges stay sorted by (state, layer); each state's behaviours are one range.
    const StateKey key{CharacterControllerPlan::NameID((std::string("Base Layer.") + state).c_str()), 0};
    std::vector<PPtr<StateMachineBehaviourClass>>& behaviours = m_Controller->GetBehaviours();
    StateMachineBehaviourVectorDescription& description = m_Controller->GetBehaviourDescription();
    auto& ranges = description.m_StateMachineBehaviourRanges;
    auto& indices = description.m_StateMachineBehaviourIndices;
    // Finds the first range not below the key, which is either the state's own range or the place
    // where a new one keeps the order. The order is that of the hashes, not of the states.
    auto at = std::find_if(ranges.begin(), ranges.end(), [&](const auto& entry) {
        return entry.first.m_StateID > key.m_StateID ||
               (entry.first.m_StateID == key.m_StateID && entry.first.m_LayerIndex >= key.m_LayerIndex);
    });
    if (at == ranges.end() || at->first.m_StateID != key.m_StateID || at->first.m_LayerIndex != key.m_LayerIndex)
    {
        // A new range starts empty where the next one starts now, or at the end of the indices if
        // none follows.
        const uint32_t start = at == ranges.end() ? uint32_t(indices.size()) : at->second.m_StartIndex;
        // The insertion may move the ranges, so the iterator is taken anew from its result.
        at = ranges.insert(at, {key, StateRange{start, 0}});
    }
    // Say ranges {0, 1} and {1, 1} (start, count) over indices 0, 1. Attaching to the first state
    // inserts index 2 at position 1, giving 0, 2, 1; the first range becomes {0, 2} and the second
    // {2, 1}.
    const uint32_t insertAt = at->second.m_StartIndex + at->second.m_Count;
    // The current size is the index the behaviour will get, so this must come before the append at
    // the end.
    indices.insert(indices.begin() + insertAt, uint32_t(behaviours.size()));
    ++at->second.m_Count;
    // Every range after this one has had its indices pushed along by one.
    for (auto later = at + 1; later != ranges.end(); ++later)
        ++later->second.m_StartIndex;
    behaviours.emplace_back(behaviour.GetInstanceID());
}

bool CharacterControllerObject::AddAsset(SerializedFileWriter& assets) const
{
    // m_Valid is set only after the null check in the constructor, so the pointer can be
    // dereferenced here.
    if (m_Valid)
        assets.AddObject(CharacterControllerPlan::kControllerPathID, *m_Controller);
    return m_Valid;
}
