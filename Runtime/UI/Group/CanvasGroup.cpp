#include "Runtime/UI/Group/CanvasGroup.h"

#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/UI/Canvas/CanvasValues.h"

namespace Quarn::UI
{
namespace
{
void NotifyGroup(Object* receiver, int32_t, MessageArgument*)
{
    static_cast<CanvasGroup*>(receiver)->Notify();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::InitializeClass()
{
    if (!IsMessageHandlerRegistrationOpen())
        return;
    AddComponentMessageHandler(kClassID, kOnTransformParentChanged, &NotifyGroup, 0);
    AddComponentMessageHandler(kClassID, kOnTransformChildrenChanged, &NotifyGroup, 0);
}

void CanvasGroup::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if ((mode & 5) != 5)
        Notify();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Alpha = ClampUnit(m_Alpha);
}

void CanvasGroup::SetAlpha(float alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampUnit(alpha);
    Notify();
}

void CanvasGroup::SetInteractable(bool value)
{
    if (value == GetInteractable())
        return;
    m_Interactable = value ? 1 : 0;
    Notify();
}

void CanvasGroup::Notify()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    if (auto* transform = static_cast<Transform*>(go->FindTransform()))
    {
        MessageArgument none;
        transform->SendNativeMessageRecursive(kOnCanvasGroupChanged, none);
    }
}

float CanvasGroup::GetBranchAlpha(const GameObject& from, const GameObject* stop, float beyond, bool* reachedStop)
{
    float alpha = 1.0f;
    const GameObject* go = &from;
    while (go != nullptr && go != stop)
    {
        for (const auto& entry : go->GetComponentList())
        {
            if (entry.classID != kClassID)
                continue;
            auto* group = static_cast<const CanvasGroup*>(entry.component);
            if (!group->GetEnabled())
                continue;
            alpha *= group->m_Alpha;
            if (group->GetIgnoreParentGroups())
            {
                if (reachedStop != nullptr)
                    *reachedStop = false;
                return alpha;
            }
        }
        auto* transform = static_cast<const Transform*>(go->FindTransform());
        const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        go = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    if (reachedStop != nullptr)
        *reachedStop = true;
    return alpha * beyond;
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Alpha, "m_Alpha");
        transfer.Transfer(m_Interactable, "m_Interactable");
        transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts");
        transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            m_Alpha = LoadedAlpha(m_Alpha, "CanvasGroup");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(CanvasGroup)
} // namespace Quarn::UI

QUARN_REGISTER_CLASS(Quarn::UI::CanvasGroup, CanvasGroup, &Quarn::UI::CanvasGroup::InitializeClass, nullptr, nullptr)
