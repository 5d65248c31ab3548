/*
 * Links a controller to the clips it uses and tells its dependents when it changes. Each link is a
 * node owned here but threaded into a clip's user list, so it must be unlinked before its storage
 * goes. On release the dependents are notified first, while their list still exists.
 */
#include "Runtime/Animation/Core/Controller/RuntimeAnimatorController.h"

#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    ClearClipLinks();
    DependentList::Clear(m_Dependents);
}

void RuntimeAnimatorController::ReleaseBeforeDestroy()
{
    NotifyDependents();
    ClearClipLinks();
    DependentList::Clear(m_Dependents);
    NamedObject::ReleaseBeforeDestroy();
}

void RuntimeAnimatorController::NotifyDependents()
{
    DependentList::SendMessageToAll(m_Dependents, [](Object* dependent) {
        if (dependent != nullptr)
            SendNativeMessageToObject(dependent, kOnDidModifyAnimatorController, nullptr);
    });
}

void RuntimeAnimatorController::ClearClipLinks()
{
    // Clearing the vector first would leave the clips pointing at freed nodes.
    for (AnimationClipUserNode& link : m_ClipLinks)
        AnimationClip::RemoveUser(link);
    m_ClipLinks.clear();
}

void RuntimeAnimatorController::RebuildClipLinks()
{
    // The old nodes leave their clips before the resize below can move them. References that
    // resolve to no clip are skipped, and a clip listed twice gets two nodes.
    ClearClipLinks();
    std::vector<AnimationClip*> clips;
    for (const PPtr<AnimationClip>& reference : CopyClipReferences())
        if (AnimationClip* clip = reference)
            clips.push_back(clip);
    // Sized once: the clips keep pointers to the nodes.
    m_ClipLinks.resize(clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        m_ClipLinks[i].owner = this;
        clips[i]->AddUser(m_ClipLinks[i]);
    }
}
