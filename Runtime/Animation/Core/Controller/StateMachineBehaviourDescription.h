// Which state machine behaviours belong to which state of which layer: (state, layer) keys with ranges into
// one index array, kept in stored order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

struct StateKey
{
    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;
};

struct StateRange
{
    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
};

/// Stored as a map, held as the stored sequence of pairs.
struct StateRangeList : std::vector<std::pair<StateKey, StateRange>>
{
};

template <> struct SerializeTraits<StateRangeList> : SerializeArrayTraitsBase<StateRangeList, std::pair<StateKey, StateRange>>
{
    static const char* GetTypeString() { return "map"; }
};

struct StateMachineBehaviourVectorDescription
{
    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }
    StateRangeList m_StateMachineBehaviourRanges;
    std::vector<uint32_t> m_StateMachineBehaviourIndices;
};
