// AnimatorControllerPlayable: the animation node that runs a controller. It owns the controller's runtime
// memory, builds the layer mixer and one motion-set mixer per layer below it, evaluates the state machines
// every frame (which wire the states' clips into those mixers), and answers parameter and state queries by
// status bits. An animator's own controller tree holds its states flat: each motion set is one flat node whose
// states are leaf tables (FlatStateTree.h) rather than mixers and clip nodes connected by ports.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineGraph.h"
#include "Runtime/Animation/Playables/AnimationNodePool.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Playables/AnimatorStateInfo.h"
#include "Runtime/Animation/Playables/FlatStateTree.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"

class AnimatorController;
struct ControllerValueBindings;
class AnimationLayerMixerPlayable;

namespace gaitrix
{
struct ClipMuscleConstant;
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
struct StateMachineMemory;
struct ValueArray;
} // namespace gaitrix

/// The status bits of a parameter operation.
enum AnimatorParameterStatus : int32_t
{
    kParameterOK = 1,
    kParameterTypeMismatch = 2,
    kParameterNotFound = 4,
    kParameterNoController = 8,
    kParameterControlledByCurve = 16,
};

class AnimatorControllerPlayable : public AnimationPlayable, public gaitrix::StateMachineBehaviourSender
{
public:
    AnimatorControllerPlayable();
    ~AnimatorControllerPlayable() override;

    /// Stores the controller, then rebuilds.
    void SetController(AnimatorController* controller);
    AnimatorController* GetController() const { return m_Controller; }
    /// Frees the runtime memory and the sub-tree, then makes both again from the controller's constant.
    void Rebuild();
    /// Whether the sub-tree made from the next rebuild on holds the states flat (for a tree that is the
    /// animator's own) or as mixers and clip nodes of the playable graph.
    void SetFlatTree(bool flat) { m_FlatTreeWanted = flat; }
    /// The sub-tree in use holds the states flat.
    bool IsFlatTree() const { return m_FlatTree; }

    /// Evaluates the state machines by the frame's delta.
    void PrepareFrame(const FrameData& frame) override;
    /// Forgets the controller (freeing its memory), then the animation release.
    void ReleaseScriptHandle() override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  AnimationOutput& output) override;
    /// The controller's clips in its order (null for one that does not resolve); not forwarded.
    void CollectClips(std::vector<const AnimationClip*>& clips) override;
    void PrepareEvaluation(const AnimationEvaluationConstant& constant, AnimationOutput* output) override;
    /// This playable, then the controller playables below.
    void CollectControllerPlayables(dynamic_array<AnimatorControllerPlayable*>& playables) override;
    const AnimationClip* GetClip() const override { return nullptr; }
    /// The sub-tree came from the node pool and goes with it in the destructor: only this node is destroyed
    /// through `allocator`.
    void DestroyTree(gaitrix::memory::Allocator& allocator) override { DestroySelf(allocator); }

    /// One update of every state machine, then the triggers consumed and the layer weights.
    void EvaluateStateMachines(float deltaTime);

    int32_t GetFloat(uint32_t id, float& value) const;
    int32_t SetFloat(uint32_t id, float value);
    int32_t GetInteger(uint32_t id, int32_t& value) const;
    int32_t SetInteger(uint32_t id, int32_t value);
    int32_t GetBool(uint32_t id, bool& value) const;
    int32_t SetBool(uint32_t id, bool value);
    int32_t ResetTrigger(uint32_t id);
    int32_t SetTrigger(uint32_t id);

    /// True for 0 <= layer < the layer count; otherwise (with a controller memory) logs the invalid layer.
    bool ValidateLayerIndex(int32_t layer) const;
    int32_t GetLayerCount() const;
    /// `which`: 0 the current state, 1 the next state (only while a transition runs), 2 the exit state.
    bool GetStateInfo(int32_t layer, int32_t which, AnimatorStateInfo& info) const;
    /// The controller memory exists.
    bool IsValid() const { return m_Memory != nullptr; }

    // The behaviour sender of the state machine evaluation.
    bool CanContinue() const override { return IsValid(); }
    /// While behaviours are made for an animator.
    bool WantsStateMachineMessages() const override;
    /// The state machine enter (32) or exit (64) to the behaviours of the state machine `hash` on `layer`.
    void SendStateMachineMessage(uint32_t hash, int32_t layer, uint32_t message) override;

    /// Without behaviours yet: one entry per behaviour reference of the controller, each a copy of its
    /// behaviour made for `animator` (a behaviour whose class is shared between animators is used as it is;
    /// 0 for a reference that is no behaviour); `animator` receives the messages. Then forwards.
    void CreateStateMachineBehaviours(Object* animator) override;
    /// Destroys the copies and forgets every entry and the animator; then forwards.
    void DestroyStateMachineBehaviours() override;
    /// Calls the method of `message` (one message bit) on each enabled behaviour of the state of `info` on
    /// `layer`; true when at least one call returned without an exception.
    bool SendStateMessage(const AnimatorStateInfo& info, int32_t layer, uint32_t message);

    gaitrix::ControllerMemory* GetControllerMemory() const { return m_Memory; }
    /// The animator's bound-set tables: which parameters its curves drive, and the bound defaults a curve
    /// that wrote nothing leaves its parameter at. Both stay the animator's; null drops them.
    void SetValueBindings(const ControllerValueBindings* bindings, const gaitrix::ValueArray* defaults)
    {
        m_ValueBindings = bindings;
        m_BoundDefaults = defaults;
    }
    /// The constant in use, or null.
    const gaitrix::ControllerConstant* GetConstant() const { return m_Constant; }
    /// The evaluation's workspace: each state machine's pending behaviour messages; null without memory.
    gaitrix::ControllerWorkspace* GetWorkspace() const { return m_Workspace; }
    /// The instance IDs of the controller's state machine behaviours as the animator made them (0 for one
    /// that could not be made); empty until made.
    std::vector<InstanceID>& GetStateMachineBehaviours() { return m_StateMachineBehaviours; }
    bool HasStateMachineBehaviours() const { return !m_StateMachineBehaviours.empty(); }
    gaitrix::ControllerInput* GetControllerInput() const { return m_Input; }
    AnimationLayerMixerPlayable* GetLayerMixer() const { return m_LayerMixer; }
    /// What the sub-tree's nodes and their evaluation buffers come from.
    const AnimationNodePool& GetNodePool() const { return m_Nodes; }
    /// The motion-set node of a state machine's motion set (a mixer, or a flat motion set), or null.
    Playable* GetStateMixer(uint32_t machine, uint32_t motionSet) const;

private:
    void FreeMemory() override;
    void FreeRuntime();
    void RebuildTree();
    /// Points each layer's value mask at the controller's clip binding set's mask of that layer while
    /// `constant` evaluates through that set; otherwise no layer is masked.
    void ApplyLayerMasks(const AnimationEvaluationConstant& constant);
    /// The curve-driven parameters from `output`'s values.
    void WriteDrivenParameters(const AnimationOutput& output);
    /// The parameter's value entry, or a status (4 not found, 8 no memory) with `index` untouched.
    int32_t FindParameter(uint32_t id, uint32_t& type, uint32_t& index) const;
    /// True when the controller's clip binding set binds the parameter to a clip curve.
    bool IsParameterDrivenByCurve(uint32_t id) const;
    int32_t SetParameter(uint32_t id, bool isFloat, bool isInt, float floatValue, int32_t intValue, bool boolValue);
    /// Calls `message` on the behaviours listed under (key, layer) with the animator, then `info` for a state
    /// message, then the integer; whether a call returned without an exception.
    bool SendBehaviourMessage(uint32_t key, int32_t layer, uint32_t message, const AnimatorStateInfo* info,
                              int32_t argument);

    /// Declared first, so that it outlives every node of the sub-tree.
    AnimationNodePool m_Nodes{kMemAnimation};
    /// The graph operations over the flat states; the tree gives its sides back before the pool goes.
    FlatStateMachineGraph m_FlatGraph;
    bool m_FlatTreeWanted = false;
    bool m_FlatTree = false;
    AnimatorController* m_Controller = nullptr;
    const gaitrix::ControllerConstant* m_Constant = nullptr;
    /// The controller's runtime records (input, memory, workspace) live in one chain of blocks, made together
    /// and freed together: releasing them walks no record.
    gaitrix::memory::ChainedAllocator m_RuntimeRecords;
    gaitrix::ControllerInput* m_Input = nullptr;
    gaitrix::ControllerMemory* m_Memory = nullptr;
    gaitrix::ControllerWorkspace* m_Workspace = nullptr;
    AnimationLayerMixerPlayable* m_LayerMixer = nullptr;
    /// Per state machine, one mixer per motion set.
    std::vector<std::vector<Playable*>> m_StateMixers;
    std::vector<const void*> m_Clips;
    std::vector<const gaitrix::ClipMuscleConstant*> m_ClipConstants;
    std::vector<InstanceID> m_StateMachineBehaviours;
    /// The animator the behaviours were made for and whose managed object the messages carry.
    InstanceID m_MessageAnimator = 0;
    const ControllerValueBindings* m_ValueBindings = nullptr;
    const gaitrix::ValueArray* m_BoundDefaults = nullptr;
};
