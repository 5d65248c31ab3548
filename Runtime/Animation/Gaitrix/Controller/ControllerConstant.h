// The read-only description of one animator controller: layers, state machines with their states, transitions,
// conditions and selectors, and the controller's parameters with their defaults.
#pragma once

#include <cstdint>

#include "Runtime/Core/Blobs/BlobAllocatorScope.h"
#include "Runtime/Animation/Gaitrix/Blobs/OffsetPtrArray.h"
#include "Runtime/Animation/Gaitrix/Controller/BlendTreeConstant.h"
#include "Runtime/Animation/Gaitrix/Values/ValueArray.h"

namespace gaitrix
{
// The comparison a condition makes, kept as a plain number in `m_ConditionMode`. The values are
// written out because they are part of the data: renumbering would change what existing conditions
// mean. Note that 5 is not assigned.
enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

// Values for `m_InterruptionSource` of a transition. That member is a plain int32_t, so it can be
// transferred as a number and may hold values that aren't listed here.
enum InterruptionSource : int32_t
{
    kInterruptionNone = 0,
    kInterruptionSource = 1,
    kInterruptionDestination = 2,
    kInterruptionSourceThenDestination = 3,
    kInterruptionDestinationThenSource = 4,
};

// Values for `m_LayerBlendingMode`; LayerConstant::IsAdditive compares against the additive one.
enum LayerBlendingMode : int32_t
{
    kLayerBlendOverride = 0,
    kLayerBlendAdditive = 1,
};

/// Destinations from this value on name selector state (value - kSelectorStateEncoding).
constexpr uint32_t kSelectorStateEncoding = 30000;
// The largest uint32_t. It lies above the selector range's start, so range tests have to rule it
// out explicitly.
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

// A destination is one number with three meanings: below 30000 it names an ordinary state, from
// 30000 on a selector state, and the reserved maximum names none. For this to work a state machine
// must have no more than 30000 ordinary states.
inline bool IsSelectorDestination(uint32_t destination)
{
    // Without the second test `kNoDestination` would pass as a selector and give index 4294937295.
    return destination >= kSelectorStateEncoding && destination != kNoDestination;
}
// Call this only after IsSelectorDestination has returned true. 30002 gives selector 2, but an
// ordinary state such as 5 would wrap around to 4294937301.
inline uint32_t SelectorIndexOf(uint32_t destination) { return destination - kSelectorStateEncoding; }

/// 96 bits over the parts of a humanoid pose; bit i is bit (i mod 32) of word (i div 32).
struct HumanPoseMask
{
    static const char* GetTypeString() { return "HumanPoseMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The words are transferred one by one, lowest bits first. Bit 40, for example, is bit 8
        // of `word1`, since 40 = 32 + 8.
        transfer.Transfer(word0, "word0");
        transfer.Transfer(word1, "word1");
        transfer.Transfer(word2, "word2");
    }

    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

// The weight of one path in a SkeletonMask; the path is identified by its hash alone.
struct SkeletonMaskElement
{
    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    // A 4-byte hash and a 4-byte float.
    static constexpr uint64_t kBlobMinStoredSize = 8;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }

    uint32_t m_PathHash = 0;
    float m_Weight = 0;
};

// A counted list of path weights. A layer points to it, and that pointer is null by default.
struct SkeletonMask
{
    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_Data", m_Count, m_Data);
    }

    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

// One layer of the controller. It refers to its state machine by index instead of owning it, so
// several layers can name the same machine and differ in their motion set, masks and weight.
struct LayerConstant
{
    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        transfer.Transfer(m_SkeletonMask, "m_SkeletonMask");
        transfer.Transfer(m_Binding, "m_Binding");
        // The odd string is the field's name in the data, cast included. Tidying it up would make
        // the name differ from the one existing data was stored with.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // Two single-byte flags come last, so padding is needed before whatever follows the
        // record.
        transfer.Align();
    }

    /// Only the value 1 makes a layer additive.
    bool IsAdditive() const { return m_LayerBlendingMode == kLayerBlendAdditive; }

    // An index into the controller's `m_StateMachineArray`.
    uint32_t m_StateMachineIndex = 0;
    // Selects which of a state's blend trees this layer plays; it is the kind of index that
    // GetStateBlendTree takes as `motionSetIndex`.
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendOverride;
    // CreateControllerMemory copies this into the layer's live weight. The default is 0, so a
    // layer has to be given a weight explicitly.
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

// One test of a transition. All modes share this record, so the mode decides how the remaining
// fields are to be read.
struct ConditionConstant
{
    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }

    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0;
    float m_ExitTime = 0;
};

// A way from one state to another, with its conditions, timing and interruption rules. States hold
// them for their own exits, and the state machine holds a further list for transitions from any
// state.
struct TransitionConstant
{
    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionCount, m_ConditionConstantArray);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
        transfer.Transfer(m_HasExitTime, "m_HasExitTime");
        transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
        // Needed in the middle of the record: the two flags before it take 2 bytes, and the 4-byte
        // `m_InterruptionSource` that follows has to start on its boundary. The flags at the end
        // need the same again.
        transfer.Align();
        transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
        transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        transfer.Align();
    }

    uint32_t m_ConditionCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    // Encoded as described at `kSelectorStateEncoding`: test it with IsSelectorDestination before
    // using it as a state index. The default 0 is a real destination, the first state, and not
    // "none".
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    // Defaults to 0.9 while `m_HasExitTime` defaults to false, so look at the flag before using
    // the time.
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = kInterruptionNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

// The reduced transition of a selector state: a destination and conditions, with no duration,
// offset or interruption settings.
struct SelectorTransitionConstant
{
    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Here the destination comes before the conditions, the reverse of TransitionConstant. The
        // members below follow the same order, so change both together.
        transfer.Transfer(m_Destination, "m_Destination");
        TransferBlobArray(transfer, "m_ConditionConstantArray", m_ConditionCount, m_ConditionConstantArray);
    }

    uint32_t m_Destination = 0;
    uint32_t m_ConditionCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

// A node that holds only transitions and no blend tree, speed or other playback settings.
// Destinations of 30000 and above address it by its place in `m_SelectorStateConstantArray`.
struct SelectorStateConstant
{
    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionCount, m_TransitionConstantArray);
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_IsEntry, "m_IsEntry");
        transfer.Align();
    }

    uint32_t m_TransitionCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

/// Turns the clip IDs that old blend tree leaves hold into clip indices through the leaf infos of their state.
void ConvertLeafClipIDs(uint32_t blendTreeCount, const OffsetPtr<OffsetPtr<BlendTreeConstant>>& blendTrees,
                        uint32_t leafInfoCount, const LeafInfoConstant* leafInfos);

// One state: its outgoing transitions, its blend trees and its playback settings. The trees are
// reached in two steps, from motion set to tree index to tree, so motion sets can share a tree or
// have none.
struct StateConstant
{
    // Versions 1 and 2 are still accepted by the tolerant read: version 1 data goes through both
    // conversions at the end of Transfer, version 2 data only through the leaf conversion.
    static constexpr int32_t kVersion = 3;
    static const char* GetTypeString() { return "StateConstant"; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        TransferBlobArray(transfer, "m_TransitionConstantArray", m_TransitionCount, m_TransitionConstantArray);
        // Signed entries, one per motion set, each an index into the tree array that is
        // transferred next. With {1, -1} the first set uses tree 1 and the second has none.
        TransferBlobArray(transfer, "m_BlendTreeConstantIndexArray", m_BlendTreeIndexCount, m_BlendTreeConstantIndexArray);
        TransferBlobArray(transfer, "m_BlendTreeConstantArray", m_BlendTreeCount, m_BlendTreeConstantArray);
        transfer.Transfer(m_NameID, "m_NameID");
        // Older data calls this field `m_ID`; RegisterControllerRenamedFields maps that name to
        // this one.
        transfer.Transfer(m_PathID, "m_PathID");
        transfer.Transfer(m_FullPathID, "m_FullPathID");
        transfer.Transfer(m_TagID, "m_TagID");
        transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
        transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
        transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
        transfer.Transfer(m_Speed, "m_Speed");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
        transfer.Transfer(m_Loop, "m_Loop");
        transfer.Transfer(m_Mirror, "m_Mirror");
        // Four single-byte flags precede this call. It also leaves the position aligned for the
        // old leaf infos, which begin with a 4-byte count.
        transfer.Align();
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // The value read from version 1 data is discarded, so such states start without a
            // cycle offset. This must stay after the field's transfer, which would otherwise
            // restore the old value.
            if (transfer.IsVersionAtMost(1))
                m_CycleOffset = 0;
            if (transfer.IsVersionAtMost(2))
            {
                // Old leaves name their clips by ID; the state's leaf infos give the indices.
                uint32_t leafInfoCount = 0;
                // A local pointer, since current states have no member for leaf infos: they're
                // needed only until the IDs are converted.
                OffsetPtr<LeafInfoConstant> leafInfos;
                TransferBlobArray(transfer, "m_LeafInfoArray", leafInfoCount, leafInfos);
                // The blend trees were transferred above, so their nodes exist by now and can be
                // changed in place. Without leaf infos the count is 0 and the pointer isn't
                // followed. Converting the same tree twice could take a new index for an old ID,
                // so it is done once, here.
                ConvertLeafClipIDs(m_BlendTreeCount, m_BlendTreeConstantArray, leafInfoCount, leafInfos.Get());
            }
        }
    }

    uint32_t m_TransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    // A state plays at normal speed unless the data says otherwise; a default of 0 would make it
    // stand still.
    float m_Speed = 1.0f;
    float m_CycleOffset = 0;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;
};

// The states of one machine and the transitions among them. States and selector states are
// separate arrays, each counted from 0, and the encoding of a destination tells which array it
// refers to.
struct StateMachineConstant
{
    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, "m_StateConstantArray", m_StateCount, m_StateConstantArray);
        TransferBlobArray(transfer, "m_AnyStateTransitionConstantArray", m_AnyStateTransitionCount,
                          m_AnyStateTransitionConstantArray);
        TransferBlobArray(transfer, "m_SelectorStateConstantArray", m_SelectorStateCount, m_SelectorStateConstantArray);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }

    uint32_t m_StateCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    // CreateStateMachineMemory starts the machine in this state.
    uint32_t m_DefaultState = 0;
    // Sets the length of the weight array in StateMachineMemory, one float per motion set.
    uint32_t m_MotionSetCount = 0;
};

// The root of the controller data. Layers and state machines are separate lists linked by index,
// and `m_Values` describes the parameters whose starting values `m_DefaultValues` holds.
// CreateControllerMemory builds the changeable counterpart from it and leaves this object
// untouched.
struct ControllerConstant
{
    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Older data stores this array as `m_HumanLayerArray`, a name accepted once
        // RegisterControllerRenamedFields has run.
        TransferBlobArray(transfer, "m_LayerArray", m_LayerCount, m_LayerArray);
        TransferBlobArray(transfer, "m_StateMachineArray", m_StateMachineCount, m_StateMachineArray);
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_DefaultValues, "m_DefaultValues");
    }

    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    // Optional: if null, the values of a new ControllerMemory stay as CreateValueArray made them.
    OffsetPtr<ValueArray> m_DefaultValues;
};

/// A state's blend tree for `motionSetIndex`; null for -1 or an index outside the state's arrays.
const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex);

/// Enters the former field names that tolerant reading of controller data accepts.
void RegisterControllerRenamedFields();
} // namespace gaitrix
