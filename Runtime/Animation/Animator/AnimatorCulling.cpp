// Animator culling: which renderers an animator watches, how their visibility events keep its visibility
// flag, and the binding of an animator that comes into view.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace animatorculling
{
// Listens to the renderers on the animator's object and below it and reduces their events to one
// visibility flag. RefreshRendererVisibility rebuilds the watched list; from then on
// OnRendererEvent changes the flag through SetVisible, asking AnyRendererVisible where a single
// event can't decide it. A change from hidden to visible may bind and evaluate the animator on the
// spot. The query is shared by all animators, and while it is null AnyRendererVisible reports
// false.
AnimatorRendererVisibilityQuery gVisibilityQuery = nullptr;

/// The object itself, then each child in order, depth first.
void WatchRenderers(Animator& animator, const Quarn::Transform& transform, dynamic_array<InstanceID>& list)
{
    // At most one renderer is taken from each object; an object without one still has its children
    // searched.
    if (Quarn::GameObject* go = transform.GetGameObjectPtr())
        if (Quarn::Component* renderer = go->FindComponentDerivedFrom(ClassIDOf("Renderer")))
        {
            // IDs are kept instead of pointers, so a renderer that is gone is simply not found
            // later.
            list.push_back(renderer->GetInstanceID());
            Object::AddEventListener(renderer, &Animator::OnRendererEvent, &animator);
        }
    for (int32_t i = 0; i < transform.GetChildrenCount(); ++i)
        WatchRenderers(animator, transform.GetChild(i), list);
}
} // namespace animatorculling

void SetAnimatorRendererVisibilityQuery(AnimatorRendererVisibilityQuery query)
{
    animatorculling::gVisibilityQuery = query;
}

void Animator::RefreshRendererVisibility()
{
    Quarn::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    // Without this a second refresh would register the same renderers twice.
    RemoveRendererListeners();
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        // Written directly and not through SetVisible, so no evaluation starts here.
        m_Visible = true;
        return;
    }
    if (const Quarn::Component* transform = go->FindTransform())
        animatorculling::WatchRenderers(*this, *static_cast<const Quarn::Transform*>(transform), m_RendererListeners);
    // Found renderers keep the flag as it is: their events maintain it from here on.
    if (m_RendererListeners.empty())
        m_Visible = false;
}

void Animator::OnRendererEvent(void* userData, Object* renderer, int32_t event)
{
    auto* animator = static_cast<Animator*>(userData);
    switch (event)
    {
    case kObjectEventBecameVisible:
        animator->SetVisible(true);
        break;
    case kObjectEventBecameInvisible:
        // Another watched renderer may still be in view, so the flag falls only when the query
        // accepts none of them.
        animator->SetVisible(animator->AnyRendererVisible());
        break;
    case kObjectEventWillDelete:
    {
        dynamic_array<InstanceID>& list = animator->m_RendererListeners;
        const InstanceID id = renderer->GetInstanceID();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == id)
            {
                // The last entry fills the gap, as order has no meaning here: removing 5 from 5,
                // 8, 9 leaves 9, 8. The entry must go before AnyRendererVisible runs, or the dying
                // renderer could still count.
                list[i] = list.back();
                list.pop_back();
                break;
            }
        animator->SetVisible(animator->AnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

bool Animator::AnyRendererVisible() const
{
    const AnimatorRendererVisibilityQuery query = animatorculling::gVisibilityQuery;
    if (query == nullptr)
        return false;
    for (InstanceID id : m_RendererListeners)
        if (Object* renderer = Object::FindInstanceIDInMap(id); renderer != nullptr && query(renderer))
            return true;
    return false;
}

void Animator::SetVisible(bool visible)
{
    const bool wasVisible = m_Visible;
    m_Visible = visible;
    if (!visible || wasVisible)
        return;
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A missing time manager gives a delta of 0 and leaves here, which is why time can be used
    // unchecked below. EnsureBound stands last, so binding is tried only when there is something
    // to advance.
    if (delta == 0.0f || m_Graph == nullptr || !EnsureBound())
        return;
    // The frame's passes that culling skipped run at once, so that the animator is seen up to date in the
    // frame it comes into view.
    const bool doUpdate = m_CullingMode == kCullCompletely || m_EvaluationPending;
    // Set only after doUpdate has read the old value; the other way round doUpdate would always be
    // true.
    m_EvaluationPending = true;
    if (m_ControllerPlayable == nullptr || m_Graph == nullptr)
        return;
    m_Graph->AdvanceTime(delta, time->GetTimeScale());
    dynamic_array<GraphEvaluationItem> items(kMemTempAlloc);
    items.push_back(GraphEvaluationItem{m_Graph, this, 0, m_ControllerPlayable, 0});
    ProcessAnimators(items, doUpdate, true, true);
}

void Animator::RemoveRendererListeners()
{
    for (InstanceID id : m_RendererListeners)
        if (Object* renderer = Object::FindInstanceIDInMap(id))
            Object::RemoveEventListener(renderer, &Animator::OnRendererEvent, this);
    m_RendererListeners.clear();
}
