// RuntimeAnimatorController: the abstract base of the assets an animator plays. It keeps the links to the
// animators that use it (told to rebind with "OnDidModifyAnimatorController") and to the clips it plays, whose
// change or deletion reaches it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/Core/Clip/AnimationClip.h"
#include "Runtime/Core/Containers/DependentList.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"

struct ClipBindingSet;
struct StateMachineBehaviourVectorDescription;
struct StateMachineBehaviourClass;
namespace gaitrix
{
struct ControllerConstant;
}

class RuntimeAnimatorController : public NamedObject
{
    QUARN_DECLARE_CLASS(RuntimeAnimatorController, NamedObject)

public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    /// Sends "OnDidModifyAnimatorController" to every dependent, then clears the clip links and the dependents.
    void ReleaseBeforeDestroy() override;

    /// The compiled controller; null without one.
    virtual const gaitrix::ControllerConstant* GetControllerConstant() const = 0;
    /// The set of the controller's clips; null until built.
    virtual const ClipBindingSet* GetClipBindingSet() const = 0;
    virtual const std::vector<PPtr<AnimationClip>>& GetClipReferences() const = 0;
    /// The text behind a hash of the controller; empty when unknown.
    virtual std::string GetNameOfHash(uint32_t hash) const = 0;
    virtual const std::vector<PPtr<StateMachineBehaviourClass>>& GetBehaviourReferences() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const = 0;
    /// What the state-machine evaluation takes besides the controller: nothing here.
    virtual const void* GetExtraEvaluationInput() const { return nullptr; }
    /// Clears the clip links, then links every clip of CopyClipReferences that resolves.
    virtual void RebuildClipLinks();
    /// A copy of the controller's clip references.
    virtual std::vector<PPtr<AnimationClip>> CopyClipReferences() const = 0;

    /// The animators that use the controller link here.
    DependentList& GetDependents() { return m_Dependents; }
    /// The clips linked to; each link's node names this controller as its owner.
    size_t GetClipLinkCount() const { return m_ClipLinks.size(); }
    /// Sends "OnDidModifyAnimatorController" to every dependent, last link first.
    void NotifyDependents();

protected:
    void ClearClipLinks();

private:
    DependentList m_Dependents{this};
    std::vector<AnimationClipUserNode> m_ClipLinks;
};
