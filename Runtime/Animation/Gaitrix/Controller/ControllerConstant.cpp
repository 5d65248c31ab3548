/*
 * Completes and queries controller data after it has been read. ConvertLeafClipIDs is called by
 * the tolerant read of an old StateConstant and rewrites the tree nodes in place, so later users
 * see only indices. GetStateBlendTree then finds the tree of a state for a motion set, and the
 * registration lets old field names reach the current members.
 */
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"

namespace gaitrix
{
void ConvertLeafClipIDs(uint32_t blendTreeCount, const OffsetPtr<OffsetPtr<BlendTreeConstant>>& blendTrees,
                        uint32_t leafInfoCount, const LeafInfoConstant* leafInfos)
{
    for (uint32_t t = 0; t < blendTreeCount; ++t)
    {
        const BlendTreeConstant* tree = blendTrees[t].Get();
        if (tree == nullptr)
            continue;
        for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
        {
            BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
            if (node == nullptr)
                continue;
            // Matching uses the ID as it was stored, so an index already assigned is never looked
            // up as an ID. If several entries match, the last one wins; without a match the node
            // keeps its ID.
            const uint32_t storedID = node->m_ClipID;
            for (uint32_t k = 0; k < leafInfoCount; ++k)
                for (uint32_t l = 0; l < leafInfos[k].m_IDCount; ++l)
                    if (leafInfos[k].m_IDArray[l] == storedID)
                        node->m_ClipID = leafInfos[k].m_IndexOffset + l;
        }
    }
}

const BlendTreeConstant* GetStateBlendTree(const StateConstant& state, uint32_t motionSetIndex)
{
    if (motionSetIndex >= state.m_BlendTreeIndexCount)
        return nullptr;
    // The entry is signed because -1 stands for no tree; the sign is tested before the cast to
    // unsigned.
    const int32_t index = state.m_BlendTreeConstantIndexArray[motionSetIndex];
    if (index < 0 || uint32_t(index) >= state.m_BlendTreeCount)
        return nullptr;
    return state.m_BlendTreeConstantArray[uint32_t(index)].Get();
}

void RegisterControllerRenamedFields()
{
    // Names are registered per type, so the `m_ID` of a TransitionConstant is not affected by the
    // entry for StateConstant.
    RegisterRenamedField(ControllerConstant::GetTypeString(), "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField(StateConstant::GetTypeString(), "m_ID", "m_PathID");
}
} // namespace gaitrix
