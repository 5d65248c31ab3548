// The event system: the active system, its modules and the current one, the guarded selection with its
// select and deselect events, the raycast of every registered raycaster and the one order of all hits.
#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/UI/Events/DebugText.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

namespace QuarnEngine
{
namespace
{
// Works on anything that has operator<, and compares rather than subtracts, so extreme values
// cannot overflow. RaycasterBase answers the smallest int32_t as its default priority, and
// subtracting a positive number from that would wrap round.
template <class T>
int32_t ThreeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

/// The three-way comparison of floats with NaN before every number (two NaNs are equal).
int32_t ThreeWayFloat(float a, float b)
{
    // ThreeWay alone would call NaN equal to every number, because both of its tests come out
    // false. That is why NaN is settled here first: a NaN on the left gives -1, one on the right
    // gives 1, and two give 0.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
    return ThreeWay(a, b);
}

// Class initialization is ensured on each access, before the statics are touched, so callers need
// not care whether they are the first to use the class.
EventSystem::StaticFields* SystemStatics()
{
    tollan::EnsureClassInitialized(EventSystem::ManagedClass());
    return EventSystem::Statics();
}
} // namespace

void EventSystem::Construct()
{
    m_Modules = tollan::List<InputModuleBase*>::New();
    m_NavigationEnabled = true;
    // ProcessDragging compares this with the distance from the press position. The comparison is
    // inclusive, so a pointer that has moved exactly 5 pixels already starts a drag.
    m_DragThresholdPixels = 5;
}

tollan::Ref<EventSystem> EventSystem::get_activeSystem() { return SystemStatics()->s_ActiveSystem; }
void EventSystem::set_activeSystem(tollan::Ref<EventSystem> value) { SystemStatics()->s_ActiveSystem = value; }
bool EventSystem::get_navigationEnabled() { return m_NavigationEnabled; }
void EventSystem::set_navigationEnabled(bool value) { m_NavigationEnabled = value; }
int32_t EventSystem::get_dragThresholdPixels() { return m_DragThresholdPixels; }
void EventSystem::set_dragThresholdPixels(int32_t value) { m_DragThresholdPixels = value; }
tollan::Ref<GameObject> EventSystem::get_initialSelection() { return m_InitialSelection; }
void EventSystem::set_initialSelection(tollan::Ref<GameObject> value) { m_InitialSelection = value; }
tollan::Ref<InputModuleBase> EventSystem::get_currentModule() { return m_CurrentModule; }
tollan::Ref<GameObject> EventSystem::get_selection() { return m_Selection; }
bool EventSystem::get_isSelecting() { return m_IsSelecting; }
tollan::Ref<GameObject> EventSystem::get_lastSelectedGameObject() { return nullptr; }
tollan::Ref<tollan::List<InputModuleBase*>> EventSystem::get_modules() { return m_Modules; }

// The record is made on first use and the same object is handed out from then on, so a receiver
// that keeps it will see it used again for later selections.
tollan::Ref<SystemEventData> EventSystem::get_selectionEventData()
{
    if (m_SelectionEventData.Get() == nullptr)
        m_SelectionEventData = New<SystemEventData>(tollan::Ref<EventSystem>(this));
    return m_SelectionEventData;
}

void EventSystem::RefreshModules()
{
    // The list object made in Construct is refilled in place and never replaced, so holders of
    // get_modules, and a running Update, see the change at once. Modules call this from both their
    // OnEnable and OnDisable.
    tollan::Ref<tollan::List<InputModuleBase*>> modules = m_Modules;
    FillComponents(tollan::GetTypeObject(tollan::GetClassType(InputModuleBase::ManagedClass())), modules.Get());
    // The walk runs backwards because RemoveAt moves the later entries down. Going forwards, the
    // entry after each removed one would be skipped.
    for (int32_t i = modules->GetCount() - 1; i >= 0; --i)
    {
        tollan::Ref<InputModuleBase> module = modules->GetItem(i);
        if (!Exists(module.Get()) || !module->VirtualIsInEffect())
            modules->RemoveAt(i);
    }
}

void EventSystem::SetSelection(tollan::Ref<GameObject> target, tollan::Ref<SystemEventData> data)
{
    // A select or deselect receiver that calls back into this method lands here. Its request is
    // logged and dropped, not queued, so the outer change finishes with the target it started
    // with.
    if (m_IsSelecting)
    {
        const std::string message = "Attempting to select " + UIDebugText::Describe(target.Get()) +
                                    " while already selecting an object.";
        Debug::LogError(tollan::NewString(message.c_str()));
        return;
    }
    m_IsSelecting = true;
    // Selecting what is already selected sends no events. The flag has to be cleared on this early
    // way out too, or each later selection would be refused.
    if (SameObject(target.Get(), m_Selection.Get()))
    {
        m_IsSelecting = false;
        return;
    }
    // The order matters to receivers: during the deselect event get_selection still answers the
    // old object, and during the select event it already answers the new one. The target may be
    // null, which is how the input modules clear the selection.
    UIEvents::SendTo<IDeselectReceiver>(m_Selection, data, EventDispatch::get_deselectCall());
    m_Selection = target;
    UIEvents::SendTo<ISelectReceiver>(m_Selection, data, EventDispatch::get_selectCall());
    m_IsSelecting = false;
}

void EventSystem::SetSelectionWithOwnRecord(tollan::Ref<GameObject> target) { SetSelection(target, get_selectionEventData()); }

// A negative result puts lhs in front. Camera depth, priorities, layer, order and graphic depth go
// from high to low, while distance and index go from low to high. The first step that finds a
// difference decides.
int32_t EventSystem::CompareHits(UIRaycastHit lhs, UIRaycastHit rhs)
{
    // Camera and priority steps apply only between hits of two different raycasters. Hits of one
    // raycaster share these values, so they go straight to the layer step.
    if (lhs.raycaster.Get() != rhs.raycaster.Get() && lhs.raycaster.Get() != nullptr && rhs.raycaster.Get() != nullptr)
    {
        tollan::Ref<Camera> left = lhs.raycaster->Virtualget_castCamera();
        tollan::Ref<Camera> right = rhs.raycaster->Virtualget_castCamera();
        // Depth counts only when both raycasters have a camera; otherwise the step is passed over.
        // With depths 1 and 0 the result is -1, so the camera with the higher depth comes first.
        if (Exists(left.Get()) && Exists(right.Get()))
        {
            const float leftDepth = left->get_depth();
            const float rightDepth = right->get_depth();
            if (leftDepth != rightDepth)
                return leftDepth < rightDepth ? 1 : -1;
        }
        const int32_t leftSort = lhs.raycaster->Virtualget_sortOrderPriority();
        const int32_t rightSort = rhs.raycaster->Virtualget_sortOrderPriority();
        // The arguments are swapped to get descending order. With priorities 3 on the left and 1
        // on the right, ThreeWay(1, 3) gives -1 and the left hit leads.
        if (leftSort != rightSort)
            return ThreeWay(rightSort, leftSort);
        const int32_t leftRender = lhs.raycaster->Virtualget_renderOrderPriority();
        const int32_t rightRender = rhs.raycaster->Virtualget_renderOrderPriority();
        if (leftRender != rightRender)
            return ThreeWay(rightRender, leftRender);
    }
    // A layer's ID only identifies it; its place in the drawing order is the layer value, so both
    // IDs are translated before they are compared.
    if (lhs.sortLayerID != rhs.sortLayerID)
        return ThreeWay(SortingLayer::GetLayerValueFromID(rhs.sortLayerID), SortingLayer::GetLayerValueFromID(lhs.sortLayerID));
    if (lhs.orderInLayer != rhs.orderInLayer)
        return ThreeWay(rhs.orderInLayer, lhs.orderInLayer);
    if (lhs.graphicDepth != rhs.graphicDepth)
        return ThreeWay(rhs.graphicDepth, lhs.graphicDepth);
    // Not swapped, unlike the steps above: the nearer hit wins.
    if (lhs.hitDistance != rhs.hitDistance)
        return ThreeWayFloat(lhs.hitDistance, rhs.hitDistance);
    // The index is the length of the result list when the hit was added, so the last tie goes to
    // the hit that was found earlier.
    return ThreeWayFloat(lhs.resultIndex, rhs.resultIndex);
}

void EventSystem::CastAll(tollan::Ref<PointerData> pointer, tollan::Ref<tollan::List<UIRaycastHit>> results)
{
    // Raycasters number their hits by the list's current length, so the list must start empty for
    // the indices to start at 0.
    results->Clear();
    // This is the registry's own list, not a copy. The count is read again on each pass because a
    // raycaster may be registered or unregistered while the loop runs.
    tollan::Ref<tollan::List<RaycasterBase*>> raycasters = RaycasterRegistry::All();
    for (int32_t i = 0; i < raycasters->GetCount(); ++i)
    {
        tollan::Ref<RaycasterBase> raycaster = raycasters->GetItem(i);
        if (Exists(raycaster.Get()) && raycaster->VirtualIsInEffect())
            raycaster->VirtualCastInto(pointer, results);
    }
    // The sorting-layer step ends the comparison even for two layers of one value, so the order is not
    // transitive over every set of hits: a merge sort keeps to the range whatever the comparison says.
    if (results->GetCount() < 2)
        return;
    // The hits are sorted in place in the list's storage, so nothing may be added to the list
    // until the sort is done.
    UIRaycastHit* first = results->Data();
    std::stable_sort(first, first + results->GetCount(),
                     [](const UIRaycastHit& a, const UIRaycastHit& b) { return CompareHits(a, b) < 0; });
}

// ReadMouse files the left mouse button's record under -1, so this asks about the mouse.
bool EventSystem::IsMouseOverObject() { return IsPointerOverObject(-1); }

bool EventSystem::IsPointerOverObject(int32_t pointerNumber)
{
    return m_CurrentModule.Get() != nullptr && m_CurrentModule->VirtualIsPointerOverObject(pointerNumber);
}

void EventSystem::OnEnable()
{
    EventSystem::StaticFields* statics = SystemStatics();
    // The first enabled system stays active; one enabled later takes over only if the active one
    // no longer exists.
    if (!Exists(statics->s_ActiveSystem.Get()))
        statics->s_ActiveSystem = this;
}

void EventSystem::OnDisable()
{
    // The module is told to deactivate while it is still the current one, and only then let go.
    // Update picks a module afresh if this system is enabled again.
    if (Exists(m_CurrentModule.Get()))
    {
        m_CurrentModule->VirtualDeactivate();
        m_CurrentModule = nullptr;
    }
    EventSystem::StaticFields* statics = SystemStatics();
    // Disabling a system that is not the active one leaves the active one in place.
    if (statics->s_ActiveSystem.Get() == this)
        statics->s_ActiveSystem = nullptr;
}

// Every listed module that exists gets this call, not just the current one, so that idle modules
// can follow the input and tell when they want to take over.
void EventSystem::UpdateAllModules()
{
    tollan::Ref<tollan::List<InputModuleBase*>> modules = m_Modules;
    for (int32_t i = 0; i < modules->GetCount(); ++i)
        if (tollan::Ref<InputModuleBase> module = modules->GetItem(i); Exists(module.Get()))
            module->VirtualPreUpdate();
}

void EventSystem::Update()
{
    // Several systems may be enabled at once, but only the active one drives its modules.
    if (!SameObject(SystemStatics()->s_ActiveSystem.Get(), this))
        return;
    // Runs before the choice below, so VirtualWantsActivation answers from this frame's state.
    UpdateAllModules();
    tollan::Ref<tollan::List<InputModuleBase*>> modules = m_Modules;
    bool changed = false;
    for (int32_t i = 0; i < modules->GetCount(); ++i)
    {
        tollan::Ref<InputModuleBase> module = modules->GetItem(i);
        // List order is the priority: the first module that is supported and wants activation is
        // taken, and the break below ends the search even when that module is already current.
        if (!Exists(module.Get()) || !module->VirtualIsSupported() || !module->VirtualWantsActivation())
            continue;
        if (!SameObject(module.Get(), m_CurrentModule.Get()))
        {
            SwitchModule(module);
            changed = true;
        }
        break;
    }
    // Reached with no current module when none asked for activation. The first supported one is
    // then taken without asking whether it wants to be.
    if (!Exists(m_CurrentModule.Get()))
    {
        for (int32_t i = 0; i < modules->GetCount(); ++i)
        {
            tollan::Ref<InputModuleBase> module = modules->GetItem(i);
            if (Exists(module.Get()) && module->VirtualIsSupported())
            {
                SwitchModule(module);
                changed = true;
                break;
            }
        }
    }
    // A frame that switches modules processes no input. The new module gets its first
    // VirtualProcessFrame in the next Update, after a further VirtualPreUpdate.
    if (!changed && Exists(m_CurrentModule.Get()))
        m_CurrentModule->VirtualProcessFrame();
}

void EventSystem::SwitchModule(tollan::Ref<InputModuleBase> module)
{
    if (SameObject(module.Get(), m_CurrentModule.Get()))
        return;
    // The old module shuts down before the new one starts, so the two are never active together.
    // The field changes last, which means get_currentModule still answers the old module during
    // both calls.
    if (Exists(m_CurrentModule.Get()))
        m_CurrentModule->VirtualDeactivate();
    if (Exists(module.Get()))
        module->VirtualActivate();
    m_CurrentModule = module;
}

tollan::String* EventSystem::ToDebugString()
{
    std::string text = "<b>Selected:</b>" + UIDebugText::Describe(m_Selection.Get()) + "\n\n\n";
    text += Exists(m_CurrentModule.Get()) ? UIDebugText::Describe(m_CurrentModule.Get()) : std::string("No module");
    return tollan::NewString(text.c_str());
}
} // namespace QuarnEngine
