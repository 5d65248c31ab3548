// The UI event records: the consumed mark, the owner's module and selection, the pointer's press-target rule
// and movement tests, and the raycast hit's target test, empty form and debug text.
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Ref.h"
#include "ScriptingAPI/UI/Events/DebugText.h"

namespace QuarnEngine
{
// Holds the state that travels with a UI event and answers questions about it. The base record
// carries the consumed mark. The system record keeps its owner and asks it for the module and
// selection, and the move and pointer records run its Construct before setting their own fields.
// The pointer record also holds two raycast hits, from which it gets its cameras and part of its
// debug text.
void EventDataBase::ClearConsumed() { m_Consumed = false; }
void EventDataBase::Consume() { m_Consumed = true; }
bool EventDataBase::get_isConsumed() { return m_Consumed; }

void SystemEventData::Construct(tollan::Ref<EventSystem> owner) { m_Owner = owner; }
// Asks the owner on each call and caches nothing, so a record kept for a while reports the module
// current now, not the one at construction.
tollan::Ref<InputModuleBase> SystemEventData::get_currentModule() { return m_Owner->get_currentModule(); }
tollan::Ref<GameObject> SystemEventData::get_selectedObject() { return m_Owner->get_selection(); }
// Stores nothing here: the owner gets the new selection together with this record, and
// get_selectedObject then answers whatever the owner holds.
void SystemEventData::set_selectedObject(tollan::Ref<GameObject> value) { m_Owner->SetSelection(value, this); }

void MoveEventData::Construct(tollan::Ref<EventSystem> owner)
{
    SystemEventData::Construct(owner);
    moveAmount = Vector2{0.0f, 0.0f};
    direction = NavigationDirection::NoMove;
}

// Both ends of the hit must exist. ToDebugString relies on this test before it calls the caster's
// virtual methods.
bool UIRaycastHit::HasTarget() { return Exists(raycaster.Get()) && Exists(hitObject.Get()); }

void UIRaycastHit::MakeEmpty()
{
    *this = UIRaycastHit{};
    // Must follow the reset, which would overwrite it. An empty hit keeps this up vector as its
    // normal.
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
}

tollan::String* UIRaycastHit::ToDebugString()
{
    if (!HasTarget())
        return tollan::NewString("");
    tollan::Ref<RaycasterBase> caster = raycaster;
    // Looks for a Camera through the caster's object instead of asking Virtualget_castCamera,
    // which is what the pointer record's camera getters use.
    tollan::Ref<Camera> camera = GetComponentOf<Camera>(caster.Get());
    std::string text;
    text += "Name: " + UIDebugText::Describe(hitObject.Get()) + "\n";
    text += "module: " + UIDebugText::Describe(caster.Get()) + "\n";
    text += "eventCamera: " + UIDebugText::Describe(camera.Get()) + "\n";
    text += "distance: " + UIDebugText::Number(hitDistance) + "\n";
    text += "index: " + UIDebugText::Number(resultIndex) + "\n";
    text += "depth: " + std::to_string(graphicDepth) + "\n";
    text += "worldNormal: " + UIDebugText::Vector(worldNormal) + "\n";
    text += "worldPosition: " + UIDebugText::Vector(worldPosition) + "\n";
    text += "screenPosition: " + UIDebugText::Vector(screenPoint) + "\n";
    text += "module.sortOrderPriority: " + std::to_string(caster->Virtualget_sortOrderPriority()) + "\n";
    text += "module.renderOrderPriority: " + std::to_string(caster->Virtualget_renderOrderPriority()) + "\n";
    text += "sortingLayer: " + std::to_string(sortLayerID) + "\n";
    // The last line ends without a newline, so PointerData::ToDebugString adds its own between the
    // two hits.
    text += "sortingOrder: " + std::to_string(orderInLayer);
    return tollan::NewString(text.c_str());
}

void PointerData::Construct(tollan::Ref<EventSystem> owner)
{
    SystemEventData::Construct(owner);
    // Each construction makes a new list, so two records never share a hover chain.
    hoverChain = tollan::List<GameObject*>::New();
    pointerNumber = -1;
    applyDragThreshold = true;
    pressedButton = PointerButton::Primary;
}

tollan::Ref<GameObject> PointerData::get_pressTarget() { return m_PressTarget; }

void PointerData::set_pressTarget(tollan::Ref<GameObject> value)
{
    // Setting the same target again must not touch the history. After A, B, B the previous target
    // is still A; without this test it would become B.
    if (SameObject(m_PressTarget.Get(), value.Get()))
        return;
    // The old target has to be saved before the next line overwrites it.
    m_PreviousPressTarget = m_PressTarget;
    m_PressTarget = value;
}

tollan::Ref<GameObject> PointerData::get_previousPressTarget() { return m_PreviousPressTarget; }
// The squared length is enough to tell movement from rest, so no square root is taken.
bool PointerData::IsMoving() { return frameDelta.x * frameDelta.x + frameDelta.y * frameDelta.y > 0.0f; }
bool PointerData::HasScroll() { return scrollAmount.x * scrollAmount.x + scrollAmount.y * scrollAmount.y > 0.0f; }

tollan::Ref<Camera> PointerData::get_enterCamera()
{
    return Exists(pointerCurrentRaycast.raycaster.Get()) ? pointerCurrentRaycast.raycaster->Virtualget_castCamera() : nullptr;
}

tollan::Ref<Camera> PointerData::get_pressCamera()
{
    // Uses the raycast stored for the press, so the answer can differ from get_enterCamera once
    // the pointer has moved on.
    return Exists(pointerPressRaycast.raycaster.Get()) ? pointerPressRaycast.raycaster->Virtualget_castCamera() : nullptr;
}

tollan::String* PointerData::ToDebugString()
{
    std::string text;
    text += "<b>Position</b>: " + UIDebugText::Vector(currentPosition) + "\n";
    text += "<b>delta</b>: " + UIDebugText::Vector(frameDelta) + "\n";
    text += "<b>eligibleForClick</b>: " + std::string(clickEligible ? "True" : "False") + "\n";
    text += "<b>pointerEnter</b>: " + UIDebugText::Describe(enterTarget.Get()) + "\n";
    text += "<b>pointerPress</b>: " + UIDebugText::Describe(m_PressTarget.Get()) + "\n";
    text += "<b>lastPointerPress</b>: " + UIDebugText::Describe(m_PreviousPressTarget.Get()) + "\n";
    text += "<b>pointerDrag</b>: " + UIDebugText::Describe(dragTarget.Get()) + "\n";
    text += "<b>Use Drag Threshold</b>: " + std::string(applyDragThreshold ? "True" : "False") + "\n";
    text += "<b>Current Rayast:</b>\n" + tollan::StringToUTF8(pointerCurrentRaycast.ToDebugString()) + "\n";
    text += "<b>Press Rayast:</b>\n" + tollan::StringToUTF8(pointerPressRaycast.ToDebugString());
    return tollan::NewString(text.c_str());
}
} // namespace QuarnEngine
