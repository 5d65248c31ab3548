/*
 * Runs a controller's state machines and evaluates the node tree they steer. Rebuild makes the
 * runtime records for the controller's constant, and RebuildTree the nodes: a layer mixer below
 * this node, with a state mixer for each layer. PrepareFrame advances the machines and sets the
 * layer weights, PrepareEvaluation gives new nodes their memory, and Evaluate blends the layers
 * and copies curve values back into the parameters. The parameter values in m_Memory link these
 * steps: scripts set them, the machines read them, and the next frame sees what Evaluate wrote.
 */
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"

#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/CurveBindings/ControllerValueBindings.h"

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/AnimatorController.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Playables/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Animation/Playables/PlayableStateMachineGraph.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

AnimatorControllerPlayable::AnimatorControllerPlayable() = default;

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // With no constant and no memory left, RebuildTree only tears down, which hands the nodes back
    // to m_Nodes while that member still exists.
    m_Controller = nullptr;
    FreeRuntime();
    RebuildTree();
}

void AnimatorControllerPlayable::SetController(AnimatorController* controller)
{
    m_Controller = controller;
    Rebuild();
}

// The runtime records come from Rebuild and not from AllocateMemory, so nothing is freed here;
// FreeRuntime does that.
void AnimatorControllerPlayable::FreeMemory() {}

void AnimatorControllerPlayable::FreeRuntime()
{
    // Input, memory and workspace were made from these records and go with them, so their pointers
    // are cleared at once. The constant came from the controller and is only forgotten. The nodes
    // are still standing after this, which is why callers go on to RebuildTree.
    m_RuntimeRecords.Release();
    m_Workspace = nullptr;
    m_Memory = nullptr;
    m_Input = nullptr;
    m_Constant = nullptr;
    m_StateMixers.clear();
    m_Clips.clear();
    m_ClipConstants.clear();
}

void AnimatorControllerPlayable::Rebuild()
{
    FreeRuntime();
    const gaitrix::ControllerConstant* constant = m_Controller != nullptr ? m_Controller->GetControllerConstant() : nullptr;
    if (constant != nullptr)
    {
        m_Constant = constant;
        m_Input = gaitrix::CreateControllerInput(*constant, m_RuntimeRecords);
        m_Memory = gaitrix::CreateControllerMemory(*constant, m_RuntimeRecords);
        m_Workspace = gaitrix::CreateControllerWorkspace(*constant, m_RuntimeRecords);
        // A partly made runtime is dropped whole, so later code needs to test only m_Memory or
        // m_Constant, and RebuildTree then leaves no tree.
        if (m_Input == nullptr || m_Memory == nullptr || m_Workspace == nullptr)
        {
            ErrorString("The controller's runtime memory could not be allocated.");
            FreeRuntime();
        }
        else
        {
            for (const PPtr<AnimationClip>& reference : m_Controller->GetAnimationClips())
            {
                const AnimationClip* clip = reference;
                // Both lists grow together and a null clip keeps its place, so an index means the
                // same clip in each: for a list of clip, null, clip, the third clip and its
                // constant are both at index 2.
                m_Clips.push_back(clip);
                m_ClipConstants.push_back(clip != nullptr ? clip->GetMuscleClipConstant() : nullptr);
            }
        }
    }
    RebuildTree();
}

void AnimatorControllerPlayable::RebuildTree()
{
    // Ports are taken from last to first, so that removing one cannot shift those still to come.
    // Each input is fetched before its port is disconnected, since afterwards the port no longer
    // leads to it, and is released before it is destroyed.
    for (int32_t i = GetInputCount() - 1; i >= 0; --i)
    {
        AnimationPlayable* input = GetAnimationInput(i);
        AnimationDisconnect(this, i);
        if (input != nullptr)
        {
            ReleaseTree(input);
            input->DestroyTree(m_Nodes);
        }
    }
    m_LayerMixer = nullptr;
    m_FlatGraph.ClearMotionSets();
    // The wanted kind of tree takes effect here, once the old nodes are gone.
    // EvaluateStateMachines picks its graph by m_FlatTree, so this flag must describe the nodes
    // that exist and not the ones wished for next.
    m_FlatTree = m_FlatTreeWanted;
    if (m_Constant == nullptr || m_Memory == nullptr)
        return;

    // The state machines make and drop their states' nodes through the same pool.
    m_LayerMixer = CreateAnimationPlayable<AnimationLayerMixerPlayable>(m_Nodes);
    if (m_LayerMixer == nullptr)
        return;
    // Port 0 is used again when the disconnect left it in place; with no port there, -1 asks for a
    // new one.
    AnimationConnect(m_LayerMixer, this, -1, GetInputCount() == 0 ? -1 : 0);
    // Indexed by machine, then by motion set; a slot no layer names stays null.
    // EvaluateStateMachines hands each inner array's storage to its machine, so the array must
    // keep one slot per motion set of that machine.
    m_StateMixers.assign(m_Constant->m_StateMachineCount, {});
    for (uint32_t m = 0; m < m_Constant->m_StateMachineCount; ++m)
        m_StateMixers[m].assign(m_Constant->m_StateMachineArray[m]->m_MotionSetCount, nullptr);
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const gaitrix::LayerConstant& layer = *m_Constant->m_LayerArray[l];
        AnimationPlayable* mixer = nullptr;
        if (m_FlatTree)
        {
            // A flat motion set starts with its two empty inputs.
            auto* motionSet = CreateAnimationPlayable<FlatMotionSetPlayable>(m_Nodes);
            if (motionSet == nullptr)
                continue;
            m_FlatGraph.AddMotionSet(motionSet);
            mixer = motionSet;
            AnimationConnect(mixer, m_LayerMixer, -1, -1);
        }
        else
        {
            mixer = CreateAnimationPlayable<AnimationMixerPlayable>(m_Nodes);
            if (mixer == nullptr)
                continue;
            AnimationConnect(mixer, m_LayerMixer, -1, -1);
            // The two empty ports give this mixer the same starting shape as a flat motion set.
            mixer->SetInputConnection(nullptr, -1);
            mixer->SetInputConnection(nullptr, -1);
        }
        // Setting connections directly raises the rebind flag, and NeedsRebind would then report a
        // tree that was only just built.
        mixer->ClearBindingsDirty();
        // Several layers can share a machine: two layers on machine 0 with motion sets 0 and 1
        // fill slots [0][0] and [0][1]. Indices outside the table are skipped, and the mixer then
        // stays in the tree without a machine to fill it.
        if (layer.m_StateMachineIndex < m_StateMixers.size() &&
            layer.m_StateMachineMotionSetIndex < m_StateMixers[layer.m_StateMachineIndex].size())
            m_StateMixers[layer.m_StateMachineIndex][layer.m_StateMachineMotionSetIndex] = mixer;
    }
    m_LayerMixer->ClearBindingsDirty();
}

Playable* AnimatorControllerPlayable::GetStateMixer(uint32_t machine, uint32_t motionSet) const
{
    if (machine >= m_StateMixers.size() || motionSet >= m_StateMixers[machine].size())
        return nullptr;
    return m_StateMixers[machine][motionSet];
}

void AnimatorControllerPlayable::ReleaseScriptHandle()
{
    // Rebuilding without a controller takes down the runtime and the tree before the base release
    // runs. It must happen while m_MemoryAllocated is still set, as the base class lowers that
    // flag. When the flag is not set, the tree stays until the destructor.
    if (m_MemoryAllocated && m_Controller != nullptr)
    {
        m_Controller = nullptr;
        Rebuild();
    }
    AnimationPlayable::ReleaseScriptHandle();
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frame)
{
    if (m_Controller == nullptr || m_Memory == nullptr || GetAnimationInput(0) == nullptr)
        return;
    // Another constant means that the controller's data was replaced, and the pointers kept here
    // lead into the old data. The rebuild makes new memory, so the machines and the parameters
    // start over.
    if (m_Controller->GetControllerConstant() != m_Constant)
        Rebuild();
    // The rebuild can end without memory, either for a null constant or after a failed allocation.
    if (m_Memory == nullptr)
        return;
    const float delta = float(frame.time - frame.previousTime);
    // Stays 0 through frames of zero delta and turns 1 before the machines run, so the first frame
    // that moves time already sees 1.
    if (m_Memory->m_FirstEval == 0 && delta != 0.0f)
        m_Memory->m_FirstEval = 1;
    EvaluateStateMachines(delta);
}

void AnimatorControllerPlayable::EvaluateStateMachines(float deltaTime)
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return;
    gaitrix::ControllerWorkspace& workspace = *m_Workspace;
    // The flags gather what the machines consume during this step. They must start clear, or a
    // trigger set again since then would be lost to an old flag.
    for (uint32_t i = 0; i < workspace.triggerResetCount; ++i)
        workspace.triggerResetFlags[i] = 0;
    workspace.ikOnFeet = false;

    for (uint32_t m = 0; m < m_Constant->m_StateMachineCount && m < workspace.stateMachineCount; ++m)
    {
        gaitrix::StateMachineInput in;
        // The machines share this array, so the weights of the one before are wiped.
        for (uint32_t i = 0; i < workspace.motionSetWeightCount; ++i)
            workspace.motionSetWeights[i] = 0.0f;
        for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
        {
            const gaitrix::LayerConstant& layer = *m_Constant->m_LayerArray[l];
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            if (layer.m_StateMachineIndex != m || set >= workspace.motionSetWeightCount)
                continue;
            // The layer with motion set 0 is the one that drives the machine; it supplies the
            // requested state and the layer index, while layers with other sets only follow.
            if (set == 0)
            {
                in.gotoState = l < m_Input->gotoStateCount ? &m_Input->gotoStates[l] : nullptr;
                in.layerIndex = int32_t(l);
            }
            // These weights go to the machine's evaluation and are separate from the blend weights
            // set at the end. With layer 0 on set 0 and layer 1 on set 1 at weight 0.4, the array
            // is 1 and 0.4 if layer 1 affects timing, otherwise 1 and 0.
            workspace.motionSetWeights[set] =
                set == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? m_Memory->m_LayerWeights[l] : 0.0f);
        }
        in.deltaTime = deltaTime;
        in.clips = m_Clips.data();
        in.clipCount = uint32_t(m_Clips.size());
        in.clipConstants = {m_ClipConstants.data(), uint32_t(m_ClipConstants.size())};
        in.speed = m_Input->speed;
        in.valueArray = m_Memory->m_Values.Get();
        in.motionSetWeights = workspace.motionSetWeights;
        in.firstEval = m_Memory->m_FirstEval;
        in.sender = this;
        in.allocator = &m_Nodes;
        in.graph = m_FlatTree ? static_cast<gaitrix::StateMachineGraph*>(&m_FlatGraph) : &GetPlayableStateMachineGraph();
        gaitrix::StateMachineWorkspace& machineWorkspace = *workspace.stateMachineWorkspaces[m];
        machineWorkspace.values = m_Constant->m_Values.Get();
        machineWorkspace.triggerResetFlags = &workspace.triggerResetFlags;
        // The machine receives its mixers in motion set order, as RebuildTree filed them.
        workspace.stateMachineOutputs[m]->playables = m_StateMixers[m].data();
        gaitrix::EvaluateStateMachine(*m_Constant->m_StateMachineArray[m], in, *workspace.stateMachineOutputs[m],
                                      *m_Memory->m_StateMachineMemory[m], machineWorkspace);
        // A behaviour's message may have released the memory: nothing more is evaluated.
        if (!IsValid() || gaitrix::IsEvaluationStopped(in))
            return;
        workspace.ikOnFeet = workspace.ikOnFeet || workspace.stateMachineOutputs[m]->ikOnFeet;
    }

    gaitrix::ValueArray& values = *m_Memory->m_Values;
    // Triggers are cleared only after the last machine has run, so a single trigger can be seen by
    // several machines in the same step. A flag's index is also the trigger's index in the bool
    // array.
    for (uint32_t i = 0; i < workspace.triggerResetCount; ++i)
    {
        if (workspace.triggerResetFlags[i] == 0)
            continue;
        if (i < values.m_BoolCount)
            values.m_BoolValues[i] = false;
        workspace.triggerResetFlags[i] = 0;
    }

    if (m_LayerMixer == nullptr)
        return;
    for (uint32_t l = 0; l < m_Constant->m_LayerCount; ++l)
    {
        const gaitrix::LayerConstant& layer = *m_Constant->m_LayerArray[l];
        // Layer 0 has weight 1 whatever weight is stored for it. A further layer's weight is
        // scaled by the automatic weight of its motion set: 0.8 stored and 0.5 automatic give 0.4.
        // Without a matching motion set the stored 0.8 is used as it is.
        float weight = 1.0f;
        if (l > 0)
        {
            weight = m_Memory->m_LayerWeights[l];
            const gaitrix::StateMachineMemory* machine = layer.m_StateMachineIndex < m_Memory->m_StateMachineCount
                                                             ? m_Memory->m_StateMachineMemory[layer.m_StateMachineIndex].Get()
                                                             : nullptr;
            if (machine != nullptr && layer.m_StateMachineMotionSetIndex < machine->m_MotionSetCount)
                weight *= machine->m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
        }
        m_LayerMixer->SetInputWeight(int32_t(l), weight);
        m_LayerMixer->GetLayerSettingsForWrite(int32_t(l)).additive = layer.IsAdditive() ? 1 : 0;
    }
}

void AnimatorControllerPlayable::ApplyLayerMasks(const AnimationEvaluationConstant& constant)
{
    if (m_LayerMixer == nullptr)
        return;
    // The masks live in the controller's clip binding set, which a reload of the controller replaces: they
    // are taken again at every evaluation rather than kept. They are laid out for that set's values, so they
    // apply only while the tree is evaluated through that set (an animator without this controller binds
    // a set of its own).
    const ClipBindingSet* set = m_Controller != nullptr ? m_Controller->GetClipBindingSet() : nullptr;
    const gaitrix::AnimationSet* animationSet = set != nullptr ? set->animationSet : nullptr;
    // The address of the clip array tells whether the tree is being evaluated through this
    // controller's own set.
    const bool ownSet = animationSet != nullptr && animationSet->layerMasks != nullptr &&
                        animationSet->clips != nullptr && animationSet->clips == constant.clips;
    for (int32_t l = 0; l < m_LayerMixer->GetInputCount(); ++l)
    {
        // Null is written as well: it lets the layer write all values and replaces a pointer left
        // from a former set.
        const bool masked = ownSet && uint32_t(l) < animationSet->layerCount;
        m_LayerMixer->GetLayerSettingsForWrite(l).valueMask = masked ? animationSet->layerMasks[l] : nullptr;
    }
}

void AnimatorControllerPlayable::Evaluate(const AnimationEvaluationConstant& constant,
                                          const AnimationEvaluationInput& input, AnimationOutput& output)
{
    // The masks have to be in place before the nodes are evaluated, and the parameters are read
    // only from the finished output.
    ApplyLayerMasks(constant);
    bool evaluated = false;
    for (int32_t i = 0; i < GetInputCount(); ++i)
        if (AnimationPlayable* node = GetAnimationInput(i))
        {
            node->Evaluate(constant, input, output);
            evaluated = true;
        }
    // Without a tree nothing has filled the output, so it is reset before parameters are taken
    // from it.
    if (!evaluated)
        ResetAnimationOutput(output);
    WriteDrivenParameters(output);
}

void AnimatorControllerPlayable::WriteDrivenParameters(const AnimationOutput& output)
{
    // The parameters a curve drives take the curve's value of this evaluation (or its bound default when no
    // clip wrote it), so that scripts read what the animation set.
    if (m_ValueBindings == nullptr || m_Memory == nullptr || output.values == nullptr || output.written == nullptr)
        return;
    gaitrix::ValueArray& parameters = *m_Memory->m_Values;
    const gaitrix::ValueArray& values = *output.values;
    // For a binding of parameter 2 to value 5, parameter 2 takes output value 5 if its written
    // flag is set, otherwise default 5. With no such default the parameter keeps what it had. Both
    // indices count within the float arrays, and a binding outside either one is skipped.
    for (uint32_t i = 0; i < m_ValueBindings->count; ++i)
    {
        const ControllerValueBinding& binding = m_ValueBindings->bindings[i];
        if (binding.parameterIndex >= parameters.m_FloatCount || binding.valueIndex >= values.m_FloatCount)
            continue;
        if (output.written->m_FloatValues[binding.valueIndex] != 0)
            parameters.m_FloatValues[binding.parameterIndex] = values.m_FloatValues[binding.valueIndex];
        else if (m_BoundDefaults != nullptr && binding.valueIndex < m_BoundDefaults->m_FloatCount)
            parameters.m_FloatValues[binding.parameterIndex] = m_BoundDefaults->m_FloatValues[binding.valueIndex];
    }
}

void AnimatorControllerPlayable::CollectClips(std::vector<const AnimationClip*>& clips)
{
    if (m_Controller == nullptr || m_Memory == nullptr)
        return;
    // Takes the controller's whole list instead of walking the nodes, so clips of states that are
    // not playing are included. Null entries are passed on too.
    for (const void* clip : m_Clips)
        clips.push_back(static_cast<const AnimationClip*>(clip));
}

void AnimatorControllerPlayable::CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectControllerPlayables(playables);
}

void AnimatorControllerPlayable::PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output)
{
    // Repeats the base class's steps instead of calling it, because the inputs of the layer mixer
    // need their own outputs and not the one passed in. For the same reason the mixer's own
    // PrepareEvaluation is bypassed, and its memory and flag are handled below.
    PrepareOwnMemory(constant);
    m_BindingsDirty = false;
    if (m_LayerMixer == nullptr)
    {
        for (int32_t i = 0; i < GetInputCount(); ++i)
            if (AnimationPlayable* input = GetAnimationInput(i))
                input->PrepareEvaluation(constant, output);
        return;
    }
    // Each layer's nodes are prepared with the layer's output of the last evaluation: a pose a state machine
    // made on an interruption captures the blend the layer showed when it was cut off.
    m_LayerMixer->ClearBindingsDirty();
    if (!m_LayerMixer->IsMemoryAllocated())
        m_LayerMixer->AllocateMemory(constant);
    // Has to come before the loop: GetInputOutput gives null for a layer whose output is not made
    // yet, and a pose below that layer could then capture nothing.
    m_LayerMixer->PrepareInputOutputs(constant);
    for (int32_t i = 0; i < m_LayerMixer->GetInputCount(); ++i)
    {
        if (AnimationPlayable* layer = m_LayerMixer->GetAnimationInput(i))
            layer->PrepareEvaluation(constant, m_LayerMixer->GetInputOutput(i));
        // The pointer leads into the controller's constant, so it holds only as long as that
        // constant does.
        if (m_Constant != nullptr && uint32_t(i) < m_Constant->m_LayerCount)
            m_LayerMixer->GetLayerSettingsForWrite(i).bodyMask = &m_Constant->m_LayerArray[uint32_t(i)]->m_BodyMask;
    }
}

int32_t AnimatorControllerPlayable::FindParameter(uint32_t id, uint32_t& type, uint32_t& index) const
{
    if (m_Memory == nullptr || m_Constant == nullptr)
        return kParameterNoController;
    const gaitrix::ValueArrayConstant* values = m_Constant->m_Values.Get();
    // The id gives a position in the list of all parameters, and the entry there gives the type
    // and the index within that type's array. A float at position 3 with index 1 is thus stored in
    // m_FloatValues[1]. On failure type and index are left untouched.
    const int32_t found = gaitrix::FindValueIndex(values, id);
    if (found < 0)
        return kParameterNotFound;
    const gaitrix::ValueConstant& parameter = values->m_ValueArray[uint32_t(found)];
    type = parameter.m_Type;
    index = parameter.m_Index;
    return kParameterOK;
}

int32_t AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    // Cleared first, so that a failed call leaves 0 and not the caller's old value.
    value = 0.0f;
    uint32_t type = 0, index = 0;
    const int32_t status = FindParameter(id, type, index);
    if (status != kParameterOK)
        return status;
    const gaitrix::ValueArray& values = *m_Memory->m_Values;
    // The range check alone would not do: indices count within one type, so the index of an
    // integer can also lie inside the float array.
    if (type != gaitrix::kFloatType || index >= values.m_FloatCount)
        return kParameterTypeMismatch;
    value = values.m_FloatValues[index];
    return kParameterOK;
}

int32_t AnimatorControllerPlayable::GetInteger(uint32_t id, int32_t& value) const
{
    value = 0;
    uint32_t type = 0, index = 0;
    const int32_t status = FindParameter(id, type, index);
    if (status != kParameterOK)
        return status;
    const gaitrix::ValueArray& values = *m_Memory->m_Values;
    if (type != gaitrix::kIntType || index >= values.m_IntCount)
        return kParameterTypeMismatch;
    value = values.m_IntValues[index];
    return kParameterOK;
}

int32_t AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    value = false;
    uint32_t type = 0, index = 0;
    const int32_t status = FindParameter(id, type, index);
    if (status != kParameterOK)
        return status;
    const gaitrix::ValueArray& values = *m_Memory->m_Values;
    // Triggers are stored among the bools, so a trigger can be read here and is true from
    // SetTrigger until it is consumed or reset.
    if ((type != gaitrix::kBoolType && type != gaitrix::kTriggerType) || index >= values.m_BoolCount)
        return kParameterTypeMismatch;
    value = values.m_BoolValues[index];
    return kParameterOK;
}

bool AnimatorControllerPlayable::IsParameterDrivenByCurve(uint32_t id) const
{
    const ClipBindingSet* set = m_Controller != nullptr ? m_Controller->GetClipBindingSet() : nullptr;
    const gaitrix::AnimationSet* animationSet = set != nullptr ? set->animationSet : nullptr;
    if (animationSet == nullptr || m_Constant == nullptr)
        return false;
    const int32_t position = gaitrix::FindValueIndex(m_Constant->m_Values.Get(), id);
    // The map is indexed by the position among all parameters, not by the index within a type that
    // FindParameter returns. An entry of -1 marks a parameter without a curve.
    return position >= 0 && uint32_t(position) < animationSet->valueCount && animationSet->valueMap[position] != -1;
}

int32_t AnimatorControllerPlayable::SetParameter(uint32_t id, bool isFloat, bool isInt, float floatValue,
                                                 int32_t intValue, bool boolValue)
{
    uint32_t type = 0, index = 0;
    // Checks run in a fixed order: existence, curve, then type. A driven parameter therefore
    // reports the curve even when the type is wrong too.
    const int32_t status = FindParameter(id, type, index);
    if (status != kParameterOK)
        return status;
    // A parameter a clip's curve drives is written by the animation, never by a script.
    if (IsParameterDrivenByCurve(id))
        return kParameterControlledByCurve;
    gaitrix::ValueArray& values = *m_Memory->m_Values;
    // isFloat is looked at first, then isInt; with both false the call is for a bool or a trigger.
    // Nothing is converted: setting an integer on a float parameter is a type mismatch.
    if (isFloat)
    {
        if (type != gaitrix::kFloatType || index >= values.m_FloatCount)
            return kParameterTypeMismatch;
        values.m_FloatValues[index] = floatValue;
    }
    else if (isInt)
    {
        if (type != gaitrix::kIntType || index >= values.m_IntCount)
            return kParameterTypeMismatch;
        values.m_IntValues[index] = intValue;
    }
    else
    {
        if ((type != gaitrix::kBoolType && type != gaitrix::kTriggerType) || index >= values.m_BoolCount)
            return kParameterTypeMismatch;
        values.m_BoolValues[index] = boolValue;
    }
    return kParameterOK;
}

int32_t AnimatorControllerPlayable::SetFloat(uint32_t id, float value)
{
    return SetParameter(id, true, false, value, 0, false);
}

int32_t AnimatorControllerPlayable::SetInteger(uint32_t id, int32_t value)
{
    return SetParameter(id, false, true, 0.0f, value, false);
}

int32_t AnimatorControllerPlayable::SetBool(uint32_t id, bool value)
{
    return SetParameter(id, false, false, 0.0f, 0, value);
}

int32_t AnimatorControllerPlayable::ResetTrigger(uint32_t id)
{
    // Does the same as SetBool with false, so a plain bool is accepted as well.
    return SetParameter(id, false, false, 0.0f, 0, false);
}

int32_t AnimatorControllerPlayable::SetTrigger(uint32_t id)
{
    // The value stays true until a machine marks it as consumed and EvaluateStateMachines clears
    // it, or until it is reset by a call.
    return SetParameter(id, false, false, 0.0f, 0, true);
}

int32_t AnimatorControllerPlayable::GetLayerCount() const
{
    return m_Constant != nullptr ? int32_t(m_Constant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int32_t layer) const
{
    // Without a runtime the answer is false and no warning is logged.
    if (m_Memory == nullptr)
        return false;
    // With 2 layers, 0 and 1 pass, while -1 and 2 are warned about.
    if (layer >= 0 && layer < GetLayerCount())
        return true;
    WarningStringObject(FormatString("Invalid Layer Index '%d'", layer).c_str(),
                        m_Controller != nullptr ? m_Controller->GetInstanceID() : kInstanceIDNone);
    return false;
}

bool AnimatorControllerPlayable::GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    // Layers that share a machine get the same state data, whatever their motion sets. info is
    // filled only after the last check, so a false result leaves it as it was.
    const gaitrix::LayerConstant& layerConstant = *m_Constant->m_LayerArray[uint32_t(layer)];
    if (layerConstant.m_StateMachineIndex >= m_Constant->m_StateMachineCount ||
        layerConstant.m_StateMachineIndex >= m_Memory->m_StateMachineCount)
        return false;
    const gaitrix::StateMachineConstant& machine = *m_Constant->m_StateMachineArray[layerConstant.m_StateMachineIndex];
    const gaitrix::StateMachineMemory& memory = *m_Memory->m_StateMachineMemory[layerConstant.m_StateMachineIndex];
    uint32_t state = 0;
    // The normalized time of 1 is what the exit state reports, since its case below sets none.
    float normalized = 1.0f, length = 0.0f, multiplier = 0.0f;
    switch (which)
    {
    case 0:
        state = memory.m_CurrentStateIndex;
        normalized = memory.m_CurrentStatePreviousTime;
        length = memory.m_CurrentStateDuration;
        multiplier = memory.m_CurrentStateSpeedModifier;
        break;
    case 1:
        // The next state is reported only during a transition; outside one its stored fields are
        // not used.
        if (!memory.m_InTransition)
            return false;
        state = memory.m_NextStateIndex;
        normalized = memory.m_NextStatePreviousTime;
        length = memory.m_NextStateDuration;
        multiplier = memory.m_NextStateSpeedModifier;
        break;
    case 2:
        state = memory.m_ExitStateIndex;
        length = memory.m_ExitStateDuration;
        multiplier = memory.m_ExitStateSpeedModifier;
        break;
    default:
        return false;
    }
    // The index comes from the machine's memory and must lie inside the constant's state array
    // before it is used there.
    if (state >= machine.m_StateCount)
        return false;
    const gaitrix::StateConstant& constant = *machine.m_StateConstantArray[state];
    info.nameID = constant.m_NameID;
    info.pathID = constant.m_PathID;
    info.fullPathID = constant.m_FullPathID;
    info.normalizedTime = normalized;
    info.length = length;
    // The state's own speed and the multiplier from memory are reported separately, not multiplied
    // together.
    info.speed = constant.m_Speed;
    info.speedMultiplier = multiplier;
    info.tagID = constant.m_TagID;
    info.loop = constant.m_Loop ? 1 : 0;
    return true;
}
