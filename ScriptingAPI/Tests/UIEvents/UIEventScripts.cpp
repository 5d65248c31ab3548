// The bodies of the UI event test receivers: each logs "<event> <object>" into the shared probe log.
#include "ScriptingAPI/Tests/UIEvents/UIEventScripts.h"

#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/UIEvents/ProbeLog.h"
#include "ScriptingAPI/UI/Events/EventDispatch.h"

namespace UIEventScripts
{
namespace QE = QuarnEngine;

// Test receivers turn the events they get into lines of text in one shared vector, which the tests
// compare and clear. Most lines are an event word and the object's name, built by one helper; the
// trigger listener writes its own name and the class of the event data instead. Some receivers
// also act during the event: they consume it, send another one, change the selection, raise an
// exception or add a trigger entry. The raycaster logs nothing and answers casts from the
// pointer's horizontal position.
std::vector<std::string>& ProbeLog()
{
    // Built on the first call and kept until the process ends, so lines pile up across tests until
    // someone clears them.
    static std::vector<std::string> log;
    return log;
}

namespace
{
// A probe on an object named "Parent" that is clicked logs "click Parent". Tests compare whole
// lines, so the words and the single space matter.
void Note(const char* event, QE::Component* self)
{
    ProbeLog().push_back(std::string(event) + " " + tollan::StringToUTF8(QE::Ref<QE::GameObject>(self->get_gameObject())->get_name()));
}
} // namespace

void TriggerListener::Heard(tollan::Ref<QE::SystemEventData> eventData)
{
    // Logs the object's runtime class, not the parameter's type: a listener named "4" given
    // pointer data writes "4 PointerData", and given null writes "4 null".
    ProbeLog().push_back(tollan::StringToUTF8(name) + " " + (eventData == nullptr ? std::string("null") : std::string(tollan::GetClassName(tollan::GetObjectClass(eventData.Get())))));
    if (addTo == nullptr)
        return;
    tollan::Ref<QE::EventTriggerEntry> entry = QE::New<QE::EventTriggerEntry>();
    entry->eventKind = QE::TriggerEventKind::Submitted;
    // The new entry calls this same listener, so a later submit logs its name once for each entry.
    entry->response->AddListener(QE::BindMethod<QE::EventAction1<QE::SystemEventData*>>(this, "Heard"));
    addTo->get_triggers()->Add(entry.Get());
    // Disarms the listener after one add; otherwise the trigger would gain more entries with each
    // further event.
    addTo = nullptr;
}

void Probe::OnPointerEntered(tollan::Ref<QE::PointerData> eventData)
{
    Note("enter", this);
    // Every Probe handler has this shape: log first, then consume if asked, so the log shows the
    // call either way. The data is touched only when `consume` is set, and must not be null then.
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnPointerExited(tollan::Ref<QE::PointerData> eventData)
{
    Note("exit", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnPointerPressed(tollan::Ref<QE::PointerData> eventData)
{
    Note("down", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnPointerReleased(tollan::Ref<QE::PointerData> eventData)
{
    Note("up", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnPointerClicked(tollan::Ref<QE::PointerData> eventData)
{
    Note("click", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnPotentialDrag(tollan::Ref<QE::PointerData> eventData)
{
    Note("potentialdrag", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnDragBegan(tollan::Ref<QE::PointerData> eventData)
{
    Note("begindrag", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnDragged(tollan::Ref<QE::PointerData> eventData)
{
    Note("drag", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnDragEnded(tollan::Ref<QE::PointerData> eventData)
{
    Note("enddrag", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnDropped(tollan::Ref<QE::PointerData> eventData)
{
    Note("drop", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnScrolled(tollan::Ref<QE::PointerData> eventData)
{
    Note("scroll", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnSelectedUpdate(tollan::Ref<QE::SystemEventData> eventData)
{
    // The logged word turns the method's name around; expectations have to use the logged word.
    Note("updateselected", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnSelected(tollan::Ref<QE::SystemEventData> eventData)
{
    Note("select", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnDeselected(tollan::Ref<QE::SystemEventData> eventData)
{
    Note("deselect", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnMoved(tollan::Ref<QE::MoveEventData> eventData)
{
    Note("move", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnSubmitted(tollan::Ref<QE::SystemEventData> eventData)
{
    Note("submit", this);
    if (consume)
        eventData->VirtualConsume();
}
void Probe::OnCancelled(tollan::Ref<QE::SystemEventData> eventData)
{
    Note("cancel", this);
    if (consume)
        eventData->VirtualConsume();
}

void Raiser::OnPointerClicked(tollan::Ref<QE::PointerData>)
{
    // Logged before the raise, so the log still shows that the call was reached.
    Note("raise", this);
    QE::RaiseSystemException("InvalidOperationException", "the raiser raised");
}

void ChainSender::OnPointerPressed(tollan::Ref<QE::PointerData> eventData)
{
    Note("down", this);
    // Sends a second event from inside the first, with the same data object. The "down" line is
    // written before it, so it comes ahead of whatever the inner receivers log.
    QE::UIEvents::SendUpChain<QE::IPointerEnterReceiver>(other, eventData, QE::EventDispatch::get_pointerEnterCall());
}

void Reselector::OnDeselected(tollan::Ref<QE::SystemEventData> eventData)
{
    Note("deselect", this);
    // Changes the selection through the event data while the deselect is still being delivered,
    // which makes the selection change nested.
    eventData->set_selectedObject(other);
}

void SplitRaycaster::CastInto(tollan::Ref<QE::PointerData> pointer, tollan::Ref<tollan::List<QE::UIRaycastHit>> results)
{
    // The comparison is strict: with a split of 100, x = 99 gives the left object and x = 100 the
    // right one.
    tollan::Ref<QE::GameObject> hit = pointer->currentPosition.x < split ? left : right;
    // A side without an object counts as a miss and adds no result.
    if (hit.Get() == nullptr)
        return;
    QE::UIRaycastHit result{};
    result.hitObject = hit;
    result.raycaster = this;
    // The index is the count before the add, so the first hit in the list gets 0 and the next 1,
    // including hits that were there before this cast.
    result.resultIndex = static_cast<float>(results->GetCount());
    result.screenPoint = pointer->currentPosition;
    results->Add(result);
}

tollan::Ref<QE::Camera> SplitRaycaster::get_castCamera() { return camera; }
int32_t SplitRaycaster::get_sortOrderPriority() { return sortPriority; }

// The hook probes log the full method name, unlike the short words of Probe.
void HookProbe::OnRectTransformDimensionsChange() { Note("OnRectTransformDimensionsChange", this); }
void HookProbe::OnBeforeTransformParentChanged() { Note("OnBeforeTransformParentChanged", this); }
void HookProbe::OnTransformParentChanged() { Note("OnTransformParentChanged", this); }
void HookProbe::OnDidApplyAnimationProperties() { Note("OnDidApplyAnimationProperties", this); }
void HookProbe::OnCanvasGroupChanged() { Note("OnCanvasGroupChanged", this); }
void HookProbe::OnCanvasHierarchyChanged() { Note("OnCanvasHierarchyChanged", this); }
} // namespace UIEventScripts
