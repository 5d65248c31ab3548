// The write-back of the animator's last values into the scene.
#include "Runtime/Animation/Animator/Animator.h"

#include "Runtime/Objects/Scene/Transform.h"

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
