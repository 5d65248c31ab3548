// A playable graph and behaviour sender of the tests' own for the state machine evaluation, recording what
// the evaluation asks of them, and a controller run that advances every state machine of a controller once per
// step as the animator does: motion-set weights from the layers, first-evaluation count, triggers cleared once
// every state machine ran. Clips are the compiled clips themselves.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "Runtime/Animation/Gaitrix/Controller/ControllerMemory.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Gaitrix/StateMachine/StateMachineEvaluation.h"

namespace GaitrixStateMachineTests
{
// The kind tells which fields of a node count: clip and state for a clip, capture for a pose. It
// also decides whether a node hands out a clip state.
enum class NodeKind
{
    kMixer,
    kClip,
    kPose,
};

/// One playable: a fixed number of input slots so that wiring never allocates.
struct TestNode
{
    static constexpr int32_t kMaxInputs = 8;
    NodeKind kind = NodeKind::kMixer;
    TestNode* inputs[kMaxInputs] = {};
    float weights[kMaxInputs] = {};
    // The number of slots opened so far. Disconnecting empties a slot without lowering this, so
    // the other inputs keep their indices and the slot can be wired again.
    int32_t inputCount = 0;
    // Not owned; the clip has to outlive the node.
    const gaitrix::ClipMuscleConstant* clip = nullptr;
    bool capture = false;
    gaitrix::StateMachineClipState state;
};

// A Playable pointer in these tests is a disguised TestNode pointer, so it must come from
// RecordingGraph. Null stays null. The const is dropped so that the const getters can use the same
// helper.
inline TestNode* AsNode(const Playable* playable)
{
    return reinterpret_cast<TestNode*>(const_cast<Playable*>(playable));
}
// No Playable object exists behind the result. It is a handle to give back to this graph and must
// not be used as a real playable.
inline Playable* AsPlayable(TestNode* node) { return reinterpret_cast<Playable*>(node); }

// Keeps the wiring in the nodes themselves and counts the calls. Requests for inputs that do not
// exist are counted or answered with a marker value instead of ending the test, so a test can
// check them afterwards.
class RecordingGraph : public gaitrix::StateMachineGraph
{
public:
    Playable* CreateAnimationMixerPlayable(gaitrix::memory::Allocator& allocator) override
    {
        return AsPlayable(NewNode(NodeKind::kMixer, allocator));
    }
    Playable* CreateAnimationClipPlayable(const void* clip, gaitrix::memory::Allocator& allocator) override
    {
        TestNode* node = NewNode(NodeKind::kClip, allocator);
        // A failed allocation is passed on as a null playable, so the fields are filled in only
        // when there is a node.
        if (node != nullptr)
        {
            node->clip = static_cast<const gaitrix::ClipMuscleConstant*>(clip);
            node->state.clipLength = node->clip->m_StopTime - node->clip->m_StartTime;
        }
        return AsPlayable(node);
    }
    Playable* CreateAnimationPosePlayable(bool capture, gaitrix::memory::Allocator& allocator) override
    {
        TestNode* node = NewNode(NodeKind::kPose, allocator);
        if (node != nullptr)
            node->capture = capture;
        // Counts requests, so it rises even when the allocation failed, whereas created counts
        // nodes that were really made.
        ++posesCreated;
        return AsPlayable(node);
    }
    // A negative parentInput appends: with two slots open, -1 connects as input 2 and the count
    // becomes 3. With a non-negative index the slot must already be open and empty. False leaves
    // the wiring as it was, though connects has still gone up.
    bool Connect(Playable* child, Playable* parent, int32_t, int32_t parentInput) override
    {
        TestNode* p = AsNode(parent);
        ++connects;
        if (parentInput < 0)
        {
            if (p->inputCount == TestNode::kMaxInputs)
                return false;
            parentInput = p->inputCount++;
        }
        // An occupied slot is refused, because overwriting it would lose the old child without
        // releasing it.
        if (parentInput >= p->inputCount || p->inputs[parentInput] != nullptr)
            return false;
        p->inputs[parentInput] = AsNode(child);
        // A new child starts without influence, whatever weight the slot had before, until
        // SetInputWeight is called.
        p->weights[parentInput] = 0;
        return true;
    }
    // Just unhooks the child. It is not released, so the caller still has to do that, and the
    // slot's weight stays until the next Connect. Emptying a slot that is already empty is not
    // counted as bad.
    void Disconnect(Playable* parent, int32_t input) override
    {
        ++disconnects;
        TestNode* p = AsNode(parent);
        if (input >= 0 && input < p->inputCount)
            p->inputs[input] = nullptr;
        else
            ++badDisconnects;
    }
    void SetInputWeight(Playable* playable, int32_t input, float weight) override
    {
        TestNode* p = AsNode(playable);
        // A negative weight is dropped without being counted. The test is written as !(weight <
        // 0), so a NaN gets through and is stored, where a comparison of the runs will notice it.
        if (input >= 0 && input < p->inputCount && !(weight < 0))
            p->weights[input] = weight;
        else if (input >= p->inputCount)
            ++badWeights;
    }
    float GetInputWeight(const Playable* playable, int32_t input) const override
    {
        const TestNode* p = AsNode(playable);
        // SetInputWeight stores no negative weights, so -1 can mean only that the input does not
        // exist.
        return input >= 0 && input < p->inputCount ? p->weights[input] : -1.0f;
    }
    int32_t GetInputCount(const Playable* playable) const override { return AsNode(playable)->inputCount; }
    Playable* GetInput(const Playable* playable, int32_t input) const override
    {
        const TestNode* p = AsNode(playable);
        // Null stands both for an index out of range and for an open slot with nothing connected.
        return input >= 0 && input < p->inputCount ? AsPlayable(p->inputs[input]) : nullptr;
    }
    // Releases the children before the node that lists them; empty slots end the recursion at the
    // null check. A node may hang under one parent only, or it would be released twice.
    void ReleaseRecursive(Playable* playable, gaitrix::memory::Allocator& allocator) override
    {
        TestNode* node = AsNode(playable);
        if (node == nullptr)
            return;
        for (int32_t i = 0; i < node->inputCount; ++i)
            ReleaseRecursive(AsPlayable(node->inputs[i]), allocator);
        // The node was placed into allocator memory, so its destructor is called by hand and the
        // memory goes back to the allocator it came from.
        node->~TestNode();
        allocator.Deallocate(node);
        ++released;
    }
    gaitrix::StateMachineClipState* GetStateMachineClipState(Playable* playable) override
    {
        TestNode* node = AsNode(playable);
        // Points into the node, so it is valid until the node is released. Mixers and poses give
        // null.
        return node->kind == NodeKind::kClip ? &node->state : nullptr;
    }
    // Records the mask and ignores the float argument.
    void SetStateMachineMessageMask(Playable* clip, uint8_t mask, float) override { AsNode(clip)->state.messageMask = mask; }
    const void* ResolveClipOverride(const void* overrides, const void* clip) const override
    {
        // The tests' override list: pairs of (original, replacement) compiled clips ending at a null original.
        for (const void* const* pair = static_cast<const void* const*>(overrides); pair[0] != nullptr; pair += 2)
            if (pair[0] == clip && pair[1] != nullptr)
                return pair[1];
        return clip;
    }

    uint32_t created = 0, released = 0, posesCreated = 0, connects = 0, disconnects = 0;
    uint32_t badDisconnects = 0, badWeights = 0;

private:
    // Raises created only after the allocation succeeded, so created minus released is the number
    // of live nodes.
    TestNode* NewNode(NodeKind kind, gaitrix::memory::Allocator& allocator)
    {
        void* memory = allocator.Allocate(sizeof(TestNode), alignof(TestNode));
        if (memory == nullptr)
            return nullptr;
        TestNode* node = new (memory) TestNode();
        node->kind = kind;
        ++created;
        return node;
    }
};

struct SentMessage
{
    uint32_t fullPathID = 0;
    int32_t layerIndex = 0;
    uint32_t message = 0;
};

class RecordingSender : public gaitrix::StateMachineBehaviourSender
{
public:
    static constexpr uint32_t kMaxMessages = 64;
    // A negative limit means no limit. A limit of 0 stops before a first message, and a limit of 1
    // stops once one was sent.
    bool CanContinue() const override { return stopAfterMessages < 0 || int32_t(count) < stopAfterMessages; }
    bool WantsStateMachineMessages() const override { return wantsMessages; }
    void SendStateMachineMessage(uint32_t fullPathID, int32_t layerIndex, uint32_t message) override
    {
        // Storing ends at 64 messages but counting goes on, so count can exceed what messages
        // holds, and a reader has to limit its index.
        if (count < kMaxMessages)
            messages[count] = {fullPathID, layerIndex, message};
        ++count;
    }

    bool wantsMessages = true;
    int32_t stopAfterMessages = -1; ///< stops evaluation once this many were sent; -1 never
    SentMessage messages[kMaxMessages];
    uint32_t count = 0;
};

/// One controller's memory, workspace and graph, advanced a step at a time.
class ControllerRun
{
public:
    ControllerRun(const gaitrix::ControllerConstant& constant, const gaitrix::ClipMuscleConstant* const* clips,
                  uint32_t clipCount, gaitrix::memory::Allocator& allocator)
        : m_Constant(constant), m_Allocator(allocator)
    {
        // The results are not checked here; a test that depends on them asks IsValid. The run
        // keeps references to the constant and the allocator, so both must outlive it.
        memory = gaitrix::CreateControllerMemory(constant, allocator);
        workspace = gaitrix::CreateControllerWorkspace(constant, allocator);
        input = gaitrix::CreateControllerInput(constant, allocator);
        m_Clips = clips;
        m_ClipCount = clipCount;
        // Machines and motion sets are cut to the fixed array sizes of 8; those beyond are not
        // advanced.
        m_MachineCount = constant.m_StateMachineCount < kMaxMachines ? constant.m_StateMachineCount : kMaxMachines;
        for (uint32_t m = 0; m < m_MachineCount; ++m)
        {
            const uint32_t sets = constant.m_StateMachineArray[m]->m_MotionSetCount;
            m_SetCount[m] = sets < kMaxMotionSets ? sets : kMaxMotionSets;
            // The evaluation attaches its playables under these root mixers. They count in
            // graph.created, which is why a machine with one motion set starts at 1.
            for (uint32_t s = 0; s < m_SetCount[m]; ++s)
                m_MotionSets[m][s] = graph.CreateAnimationMixerPlayable(allocator);
        }
    }
    ~ControllerRun()
    {
        // Releasing a root also frees whatever the evaluation has connected under it.
        for (uint32_t m = 0; m < m_MachineCount; ++m)
            for (uint32_t s = 0; s < m_SetCount[m]; ++s)
                graph.ReleaseRecursive(m_MotionSets[m][s], m_Allocator);
        gaitrix::DestroyControllerInput(input, m_Allocator);
        gaitrix::DestroyControllerWorkspace(workspace, m_Allocator);
        gaitrix::DestroyControllerMemory(memory, m_Allocator);
    }
    // The run owns raw pointers and frees them in its destructor, so a copy would free them twice.
    ControllerRun(const ControllerRun&) = delete;
    ControllerRun& operator=(const ControllerRun&) = delete;

    bool IsValid() const { return memory != nullptr && workspace != nullptr && input != nullptr; }
    gaitrix::StateMachineMemory& Machine(uint32_t m) const { return *memory->m_StateMachineMemory[m]; }
    gaitrix::StateMachineOutput& Output(uint32_t m) const { return *workspace->stateMachineOutputs[m]; }
    gaitrix::ValueArray& Values() const { return *memory->m_Values; }
    /// The motion-set mixer of a state machine's motion set.
    TestNode* MotionSet(uint32_t m, uint32_t set = 0) const { return AsNode(m_MotionSets[m][set]); }

    /// Writes a parameter found by name ID; false when the controller has none of that type.
    bool SetFloat(uint32_t id, float value) const { return Set(id, gaitrix::kFloatType, value); }
    bool SetBool(uint32_t id, bool value) const { return Set(id, gaitrix::kBoolType, value ? 1.0f : 0.0f); }
    bool SetTrigger(uint32_t id) const { return Set(id, gaitrix::kTriggerType, 1.0f); }
    // Reads triggers too, since they live in the bool storage. The type is not checked, so the id
    // must belong to a bool or a trigger; an unknown id gives false.
    bool GetBool(uint32_t id) const
    {
        const int32_t index = gaitrix::FindValueIndex(m_Constant.m_Values.Get(), id);
        return index >= 0 && Values().m_BoolValues[m_Constant.m_Values->m_ValueArray[uint32_t(index)].m_Index];
    }

    /// Asks layer `layer`'s state machine to move to the state `stateID`.
    void Goto(uint32_t layer, uint32_t stateID, float normalizedTime, float duration) const
    {
        // The request is stored per layer, while the flag that announces it sits in the memory of
        // the machine the layer drives, so both are written. The layer must exist in the
        // controller.
        input->gotoStates[layer] = {stateID, normalizedTime, duration, 0, 0, false};
        const uint32_t machine = m_Constant.m_LayerArray[layer]->m_StateMachineIndex;
        Machine(machine).m_ActiveGotoState = true;
    }

    /// Counts the update in the memory's first-evaluation state, as the animator does before evaluating.
    void BeginUpdate(float deltaTime) const
    {
        // The state goes from 0 to 1 on the first update with a non-zero time step and to 2 on the
        // next update, whatever its step. Steps of 0, 0.1 and 0 give 0, 1 and 2.
        if (memory->m_FirstEval == 1)
            memory->m_FirstEval = 2;
        else if (memory->m_FirstEval == 0 && deltaTime != 0)
            memory->m_FirstEval = 1;
    }

    /// The input of state machine `m` for one update; also points its workspace and output at this run's data.
    gaitrix::StateMachineInput InputFor(uint32_t m, float deltaTime)
    {
        gaitrix::StateMachineInput in;
        // The machines share one weight array, so the previous machine's weights are cleared
        // first. For the same reason the returned input has to be used before InputFor is called
        // for the next machine.
        for (uint32_t i = 0; i < workspace->motionSetWeightCount; ++i)
            workspace->motionSetWeights[i] = 0;
        for (uint32_t l = 0; l < m_Constant.m_LayerCount; ++l)
        {
            const gaitrix::LayerConstant& layer = *m_Constant.m_LayerArray[l];
            if (layer.m_StateMachineIndex != m || layer.m_StateMachineMotionSetIndex >= workspace->motionSetWeightCount)
                continue;
            const uint32_t set = layer.m_StateMachineMotionSetIndex;
            // The layer on motion set 0 supplies the go-to request and the layer index reported
            // with messages. If several layers of one machine use set 0, the last one wins.
            if (set == 0)
            {
                in.gotoState = l < input->gotoStateCount ? &input->gotoStates[l] : nullptr;
                in.layerIndex = int32_t(l);
            }
            // Set 0 counts in full whatever its layer weight. Another set counts only if its layer
            // affects timing: a layer weight of 0.5 then gives 0.5, and otherwise 0.
            workspace->motionSetWeights[set] =
                set == 0 ? 1.0f : (layer.m_SyncedLayerAffectsTiming ? memory->m_LayerWeights[l] : 0.0f);
        }
        in.deltaTime = deltaTime;
        in.clips = reinterpret_cast<const void* const*>(m_Clips);
        in.clipCount = m_ClipCount;
        in.clipConstants = {m_Clips, m_ClipCount};
        in.clipOverrides = clipOverrides;
        in.speed = input->speed;
        in.valueArray = memory->m_Values.Get();
        in.motionSetWeights = workspace->motionSetWeights;
        in.firstEval = memory->m_FirstEval;
        in.sender = &sender;
        in.allocator = &m_Allocator;
        in.graph = &graph;
        gaitrix::StateMachineWorkspace& machineWorkspace = *workspace->stateMachineWorkspaces[m];
        machineWorkspace.values = m_Constant.m_Values.Get();
        // The flags are shared by all machines, so one machine's evaluation does not clear what
        // another has marked.
        machineWorkspace.triggerResetFlags = &workspace->triggerResetFlags;
        workspace->stateMachineOutputs[m]->playables = m_MotionSets[m];
        return in;
    }

    /// Clears every bool or trigger an evaluation flagged, as the animator does once every state machine ran.
    void ClearFlaggedTriggers() const
    {
        gaitrix::ValueArray& values = Values();
        for (uint32_t i = 0; i < workspace->triggerResetCount; ++i)
            if (workspace->triggerResetFlags[i] != 0)
            {
                // A flag has the same index as the bool it belongs to. One beyond the bool count
                // has nothing to clear, but is still reset so that it does not linger.
                if (i < values.m_BoolCount)
                    values.m_BoolValues[i] = false;
                workspace->triggerResetFlags[i] = 0;
            }
    }

    /// One update of every state machine; false when the sender stopped it.
    bool Step(float deltaTime)
    {
        BeginUpdate(deltaTime);
        bool stopped = false;
        // Once the sender stops, the remaining machines are not evaluated in this step.
        for (uint32_t m = 0; m < m_MachineCount && !stopped; ++m)
        {
            const gaitrix::StateMachineInput in = InputFor(m, deltaTime);
            gaitrix::EvaluateStateMachine(*m_Constant.m_StateMachineArray[m], in, *workspace->stateMachineOutputs[m],
                                          Machine(m), *workspace->stateMachineWorkspaces[m]);
            stopped = gaitrix::IsEvaluationStopped(in);
        }
        // Runs after the loop so that a trigger used by the first machine is still set when the
        // second looks at it. It also runs after a stop, so no flag is carried into the next step.
        ClearFlaggedTriggers();
        return !stopped;
    }

    RecordingGraph graph;
    RecordingSender sender;
    // Null by default, meaning no replacements. Otherwise it is the list that ResolveClipOverride
    // walks.
    const void* clipOverrides = nullptr;
    gaitrix::ControllerMemory* memory = nullptr;
    gaitrix::ControllerWorkspace* workspace = nullptr;
    gaitrix::ControllerInput* input = nullptr;

private:
    static constexpr uint32_t kMaxMachines = 8;
    static constexpr uint32_t kMaxMotionSets = 8;

    // The stored type must match exactly, so SetTrigger on a plain bool returns false and writes
    // nothing.
    bool Set(uint32_t id, uint32_t type, float value) const
    {
        const int32_t index = gaitrix::FindValueIndex(m_Constant.m_Values.Get(), id);
        if (index < 0)
            return false;
        const gaitrix::ValueConstant& parameter = m_Constant.m_Values->m_ValueArray[uint32_t(index)];
        if (parameter.m_Type != type)
            return false;
        gaitrix::ValueArray& values = Values();
        if (type == gaitrix::kFloatType && parameter.m_Index < values.m_FloatCount)
            values.m_FloatValues[parameter.m_Index] = value;
        else if (type != gaitrix::kFloatType && parameter.m_Index < values.m_BoolCount)
            values.m_BoolValues[parameter.m_Index] = value != 0;
        else
            return false;
        return true;
    }

    const gaitrix::ControllerConstant& m_Constant;
    gaitrix::memory::Allocator& m_Allocator;
    const gaitrix::ClipMuscleConstant* const* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    uint32_t m_MachineCount = 0;
    uint32_t m_SetCount[kMaxMachines] = {};
    Playable* m_MotionSets[kMaxMachines][kMaxMotionSets] = {};
};
} // namespace GaitrixStateMachineTests
