// AnimatorController: the controller asset — its compiled constant in the asset's own chained blocks, the texts
// behind the constant's IDs, the clips its states play and the behaviours attached to its states.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/CurveBindings/ClipBindingSet.h"
#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Animation/Core/Controller/RuntimeAnimatorController.h"
#include "Runtime/Animation/Core/Controller/StateMachineBehaviourDescription.h"
#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Objects/Registry/PPtr.h"

/// The reference type of the behaviours, whose class lives in a library above this one.
struct StateMachineBehaviourClass
{
    static constexpr const char* kClassName = "MonoBehaviour";
    static constexpr ClassIDType kClassID = kClassTable[FindClassTableIndexByName("MonoBehaviour")].classID;
};

class AnimatorController : public RuntimeAnimatorController
{
    QUARN_DECLARE_CLASS(AnimatorController, RuntimeAnimatorController)

public:
    static constexpr int32_t kVersion = 5;
    /// A behaviour index that was dropped at load: it names no behaviour.
    static constexpr uint32_t kNoBehaviourIndex = 0xFFFFFFFFu;
    using TOSMap = std::map<uint32_t, std::string>;

    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Checks the constant's indices and the behaviour ranges once; then, when there is a constant and no clip
    /// binding set yet, links the clips and builds the set in the asset's blocks.
    void AwakeAfterLoad(int32_t mode) override;
    /// Frees the constant, the set, the text table, the clip and behaviour lists and the description, then
    /// tells the animators and drops the links.
    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override {}
    /// The check of AwakeAfterLoad: a faulty constant is logged with the controller's name and the controller
    /// evaluates as empty; behaviour ranges and indices past their arrays are dropped (logged).
    void CheckLoadedData();

    /// The constant to evaluate: the loaded one when it passed the check, an empty one (no layers) when it did
    /// not, null when there is none.
    const gaitrix::ControllerConstant* GetControllerConstant() const override;
    const ClipBindingSet* GetClipBindingSet() const override { return m_ClipBindingSet; }
    const std::vector<PPtr<AnimationClip>>& GetClipReferences() const override { return m_AnimationClips; }
    std::string GetNameOfHash(uint32_t hash) const override { return FindTOSText(hash); }
    const std::vector<PPtr<StateMachineBehaviourClass>>& GetBehaviourReferences() const override
    {
        return m_StateMachineBehaviours;
    }
    const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    std::vector<PPtr<AnimationClip>> CopyClipReferences() const override { return m_AnimationClips; }
    /// The stored root, whatever the check said; null before anything was read or built.
    gaitrix::ControllerConstant* GetControllerRoot() { return m_Controller; }
    /// The root record, allocated with its defaults from the asset's blocks when there is none.
    gaitrix::ControllerConstant* GetOrCreateController();
    gaitrix::memory::ChainedAllocator& GetBlobAllocator() { return m_BlobAllocator; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetControllerSize(uint32_t size) { m_ControllerSize = size; }
    /// Frees the constant and the clip binding set (both in the asset's blocks); the check counts as passed
    /// again.
    void ReleaseController();

    TOSMap& GetTOS() { return m_TOS; }
    /// The text of `id`; empty when the table does not hold it.
    const std::string& FindTOSText(uint32_t id) const;
    std::vector<PPtr<AnimationClip>>& GetAnimationClips() { return m_AnimationClips; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescription() { return m_StateMachineBehaviourVectorDescription; }
    std::vector<PPtr<StateMachineBehaviourClass>>& GetBehaviours() { return m_StateMachineBehaviours; }

private:
    template <class TransferFunction> void TransferConstant(TransferFunction& transfer);
    void DropOutOfRangeBehaviours();

    gaitrix::memory::ChainedAllocator m_BlobAllocator{4096};
    uint32_t m_ControllerSize = 0;
    gaitrix::ControllerConstant* m_Controller = nullptr;
    bool m_ControllerValid = true;
    ClipBindingSet* m_ClipBindingSet = nullptr;
    TOSMap m_TOS;
    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    std::vector<PPtr<StateMachineBehaviourClass>> m_StateMachineBehaviours;
};
