// The animator's answer to a change of its graph's tree, and the write-back of its last values that comes
// before a rebind.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Scene/Transform.h"

void Animator::OnGraphTopologyChanged(FrameData&, Playable*, int32_t)
{
    OnGraphChanged();
}

void Animator::OnGraphChanged()
{
    // A controller playable whose controller was dropped waits for the next use to bind again.
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetController() == nullptr)
        return;
    if (m_RootPlayable == nullptr)
        return;
    auto* tree = m_RootTree;
    if (tree != nullptr && tree->NeedsRebind())
    {
        WriteDefaultValues();
        RebindChangedGraph();
    }
    else if (!m_Bound)
    {
        WriteDefaultValues();
        Bind();
    }
    // New nodes of the tree (a state's clip, a script's playable) get their memory before the evaluation.
    if (auto* bound = m_RootTree)
        AllocateMemoryTree(bound, m_Evaluation);
}

void Animator::RebindChangedGraph()
{
    // The avatar link stays, and the graph plays on: the tree is bound again in place.
    ReleaseControllerAndCurveBindings();
    BindController(false);
}

void Animator::WriteDefaultValues()
{
    if (!m_CurveBindings.IsCreated() || m_Output.values == nullptr)
        return;
    m_CurveBindings.WriteFloats(*m_Output.values);
    m_CurveBindings.WriteReferences(*m_Output.values);
    if (IsHumanoid())
        WriteHumanPose();
    m_CurveBindings.WriteTransforms(*m_Output.values);
    if (Transform* root = m_CurveBindings.GetRoot();
        root != nullptr && (m_HasTransformHierarchy || UsableAvatarConstant() != nullptr))
        root->FlushPendingChanges();
}
