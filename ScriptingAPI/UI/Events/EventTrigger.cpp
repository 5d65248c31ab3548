// The event trigger: its entries, made empty on first read, and every receiver operation handing its record
// to the entries of its kind.
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
// Lets a list of entries react to UI events, each entry pairing one event kind with a callback.
// Each receiver operation passes its record and a fixed kind to RunEntries, which walks the list
// and invokes the matching entries in list order. The list is shared state: get_triggers hands out
// the stored list itself, so listeners may change it while an event is running.
void TriggerCallback::Construct() { PersistentEvent1<SystemEventData*>::Construct(); }

void EventTriggerEntry::Construct()
{
    // A new entry answers clicks until its kind is changed, and it owns a fresh callback, so
    // entries do not share listeners.
    eventKind = TriggerEventKind::Click;
    response = New<TriggerCallback>().Get();
}

void EventTrigger::Construct() {}

tollan::Ref<tollan::List<EventTriggerEntry*>> EventTrigger::get_triggers()
{
    // Also covers set_triggers(null): the next read puts a new empty list in its place, so
    // RunEntries always has a list to walk.
    if (m_Delegates == nullptr)
        m_Delegates = tollan::List<EventTriggerEntry*>::New();
    return m_Delegates;
}

void EventTrigger::set_triggers(tollan::Ref<tollan::List<EventTriggerEntry*>> value) { m_Delegates = value; }

void EventTrigger::RunEntries(TriggerEventKind kind, tollan::Ref<SystemEventData> eventData)
{
    // The local reference keeps this run on one list, even if a listener calls set_triggers
    // meanwhile.
    tollan::Ref<tollan::List<EventTriggerEntry*>> entries = get_triggers();
    // The count is read once: entries a listener adds wait for the next event.
    const int32_t count = entries->GetCount();
    // The live count is tested too because a listener may remove entries. With three entries, if
    // the first one's listener removes two, the loop ends at index 1 instead of reading past the
    // end.
    for (int32_t i = 0; i < count && i < entries->GetCount(); ++i)
    {
        EventTriggerEntry* entry = entries->GetItem(i);
        // A stored list may hold an empty slot: it answers nothing.
        if (entry == nullptr || entry->eventKind != kind || entry->response == nullptr)
            continue;
        // There is no catch here: an exception that leaves InvokeEvent ends the loop, and the
        // later entries do not run for this event.
        entry->response->InvokeEvent(eventData.Get());
    }
}

// The pointer is passed on as the base record type RunEntries takes. It is still the same object,
// so a listener that consumes the record marks it for the sender as well.
void EventTrigger::OnPointerEntered(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Enter, eventData.Get()); }
void EventTrigger::OnPointerExited(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Exit, eventData.Get()); }
void EventTrigger::OnPointerPressed(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Press, eventData.Get()); }
void EventTrigger::OnPointerReleased(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Release, eventData.Get()); }
void EventTrigger::OnPointerClicked(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Click, eventData.Get()); }
void EventTrigger::OnDragged(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Dragging, eventData.Get()); }
void EventTrigger::OnDropped(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Dropped, eventData.Get()); }
void EventTrigger::OnScrolled(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::Scrolled, eventData.Get()); }
void EventTrigger::OnSelectedUpdate(tollan::Ref<SystemEventData> eventData) { RunEntries(TriggerEventKind::SelectedUpdate, eventData); }
void EventTrigger::OnSelected(tollan::Ref<SystemEventData> eventData) { RunEntries(TriggerEventKind::Selected, eventData); }
void EventTrigger::OnDeselected(tollan::Ref<SystemEventData> eventData) { RunEntries(TriggerEventKind::Deselected, eventData); }
void EventTrigger::OnMoved(tollan::Ref<MoveEventData> eventData) { RunEntries(TriggerEventKind::Moved, eventData.Get()); }
void EventTrigger::OnPotentialDrag(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::PotentialDrag, eventData.Get()); }
void EventTrigger::OnDragBegan(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::DragBegin, eventData.Get()); }
void EventTrigger::OnDragEnded(tollan::Ref<PointerData> eventData) { RunEntries(TriggerEventKind::DragEnd, eventData.Get()); }
void EventTrigger::OnSubmitted(tollan::Ref<SystemEventData> eventData) { RunEntries(TriggerEventKind::Submitted, eventData); }
void EventTrigger::OnCancelled(tollan::Ref<SystemEventData> eventData) { RunEntries(TriggerEventKind::Cancelled, eventData); }
} // namespace QuarnEngine
