// The UI event probe: a receiver of every UI event on each level item of the level select, logging each
// event that reaches it and tinting its item's sprite while a pointer is in it; a click or a drop selects
// the item, so that the keys' and pad's moves, submits and cancels reach it. The touch module probe puts a
// touch input module in the standalone module's place and logs the per-frame updates, moves, submits and
// cancels that reach an item; the selected item probe gives them an item to reach.
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace PlayerChecks
{
namespace
{
namespace QE = QuarnEngine;

constexpr int kProbedItems = 4;

void LogEvent(QE::Component* self, const char* event, const std::string& pointer)
{
    const std::string line = std::string("ui ") + event + " " +
                             tollan::StringToUTF8(QE::Ref<QE::GameObject>(self->get_gameObject())->get_name()) + " " + pointer;
    QE::Debug::Log(tollan::NewString(line.c_str()));
}

void LogPointer(QE::Component* self, const char* event, tollan::Ref<QE::PointerData> data)
{
    LogEvent(self, event, std::to_string(data->pointerNumber));
}

/// The sprite's colour with red kept and green and blue at `level` (its alpha kept).
void Tint(QE::Component* self, float level)
{
    tollan::Ref<QE::SpriteRenderer> sprite = QE::GetComponentOf<QE::SpriteRenderer>(self);
    if (sprite.Get() == nullptr)
        return;
    const QE::Color now = sprite->get_color();
    sprite->set_color(QE::Color{1.0f, level, level, now.a});
}
} // namespace

void UIEventProbe::Start()
{
    // Touches stand for no mouse here: an emulated left button would be the level select's action button,
    // and every tap would choose a level.
    QE::Input::set_simulateMouseWithTouches(false);
    for (int i = 1; i <= kProbedItems; ++i)
    {
        const std::string name = "Level Item " + std::to_string(i);
        QE::GameObject* item = QE::GameObject::Find(tollan::NewString(name.c_str())).Get();
        if (item != nullptr)
            QE::AddComponentOf<UIReceiverProbe>(item);
    }
}

void TouchModuleProbe::Start()
{
    // The scenes after the level select (the menu a cancel goes back to) may have none.
    QE::GameObject* holder = QE::GameObject::Find(tollan::NewString("EventSystem")).Get();
    if (holder == nullptr)
        return;
    tollan::Ref<QE::StandaloneInputModule> standalone = QE::GetComponentOf<QE::StandaloneInputModule>(holder);
    if (standalone.Get() != nullptr)
        QE::Object::DestroyImmediateNow(standalone.Get());
    QE::AddComponentOf<QE::TouchInputModule>(holder);
    QE::Debug::Log(tollan::NewString("ui touch module in place"));
    for (int i = 1; i <= kProbedItems; ++i)
    {
        const std::string name = "Level Item " + std::to_string(i);
        QE::GameObject* item = QE::GameObject::Find(tollan::NewString(name.c_str())).Get();
        if (item != nullptr)
            QE::AddComponentOf<SelectionEventProbe>(item);
    }
}

void SelectedItemProbe::Start()
{
    QE::GameObject* item = QE::GameObject::Find(tollan::NewString("Level Item 1")).Get();
    QE::EventSystem* system = QE::EventSystem::get_activeSystem().Get();
    if (item == nullptr || system == nullptr)
        return;
    system->SetSelectionWithOwnRecord(item);
    QE::Debug::Log(tollan::NewString("ui selected Level Item 1"));
}

void SelectionEventProbe::OnSelectedUpdate(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "update", "-"); }
void SelectionEventProbe::OnMoved(tollan::Ref<QE::MoveEventData>) { LogEvent(this, "move", "-"); }
void SelectionEventProbe::OnSubmitted(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "submit", "-"); }
void SelectionEventProbe::OnCancelled(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "cancel", "-"); }

void UIReceiverProbe::OnPointerEntered(tollan::Ref<QE::PointerData> eventData)
{
    LogPointer(this, "enter", eventData);
    Tint(this, 0.3f);
}

void UIReceiverProbe::OnPointerExited(tollan::Ref<QE::PointerData> eventData)
{
    LogPointer(this, "exit", eventData);
    Tint(this, 1.0f);
}

void UIReceiverProbe::OnPointerPressed(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "down", eventData); }
void UIReceiverProbe::OnPointerReleased(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "up", eventData); }
void UIReceiverProbe::OnPointerClicked(tollan::Ref<QE::PointerData> eventData)
{
    LogPointer(this, "click", eventData);
    eventData->set_selectedObject(get_gameObject());
}
void UIReceiverProbe::OnPotentialDrag(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "potential-drag", eventData); }
void UIReceiverProbe::OnDragBegan(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "begin-drag", eventData); }
void UIReceiverProbe::OnDragged(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "drag", eventData); }
void UIReceiverProbe::OnDragEnded(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "end-drag", eventData); }
void UIReceiverProbe::OnDropped(tollan::Ref<QE::PointerData> eventData)
{
    LogPointer(this, "drop", eventData);
    eventData->set_selectedObject(get_gameObject());
}
void UIReceiverProbe::OnScrolled(tollan::Ref<QE::PointerData> eventData) { LogPointer(this, "scroll", eventData); }
// Every frame while selected: not logged.
void UIReceiverProbe::OnSelectedUpdate(tollan::Ref<QE::SystemEventData>) {}
void UIReceiverProbe::OnSelected(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "select", "-"); }
void UIReceiverProbe::OnDeselected(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "deselect", "-"); }
void UIReceiverProbe::OnMoved(tollan::Ref<QE::MoveEventData> eventData)
{
    static constexpr const char* kDirections[] = {"left", "up", "right", "down", "none"};
    const int32_t direction = int32_t(eventData->direction);
    LogEvent(this, "move", direction >= 0 && direction <= 4 ? kDirections[direction] : "?");
}
void UIReceiverProbe::OnSubmitted(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "submit", "-"); }
void UIReceiverProbe::OnCancelled(tollan::Ref<QE::SystemEventData>) { LogEvent(this, "cancel", "-"); }
} // namespace PlayerChecks
