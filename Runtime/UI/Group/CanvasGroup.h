// CanvasGroup: fades and disables a branch of UI at once. Its alpha multiplies into every canvas renderer and
// nested canvas below it; any change tells the branch "OnCanvasGroupChanged".
#pragma once

#include <cstdint>

#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

namespace Quarn
{
class GameObject;

namespace UI
{
class CanvasGroup : public Behaviour
{
    QUARN_DECLARE_CLASS(CanvasGroup, Behaviour)

public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);
    ~CanvasGroup() override;

    /// The behaviour's awake, then a notice unless the mode has both bits 1 and 4.
    void AwakeAfterLoad(int32_t mode) override;
    /// Keeps the stored alpha in 0..1.
    void CheckConsistency() override;
    void RegisterWithManager() override { Notify(); }
    void UnregisterFromManager() override { Notify(); }

    float GetAlpha() const { return m_Alpha; }
    /// Stores `alpha` clamped to 0..1 and notifies; an equal value does nothing.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable != 0; }
    void SetInteractable(bool value);
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts != 0; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value ? 1 : 0; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups != 0; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value ? 1 : 0; }

    /// Sends "OnCanvasGroupChanged" through the branch while the game object is active in the hierarchy.
    void Notify();

    /// The product of the alphas of the enabled groups from `from` up to `stop` (exclusive), times `beyond`
    /// when the walk reaches `stop`. A group that ignores parent groups ends the walk after its own alpha;
    /// `reachedStop` tells the caller which way the walk ended.
    static float GetBranchAlpha(const GameObject& from, const GameObject* stop, float beyond,
                                bool* reachedStop = nullptr);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    static void InitializeClass();

private:
    float m_Alpha = 1.0f;
    uint8_t m_Interactable = 1;
    uint8_t m_BlocksRaycasts = 1;
    uint8_t m_IgnoreParentGroups = 0;
};
} // namespace UI
} // namespace Quarn
