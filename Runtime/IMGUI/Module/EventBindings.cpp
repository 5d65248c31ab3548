// "QuarnEngine.Event::" and "QuarnEngine.GUIUtility::" internal calls: the managed event's native record, its
// type as the record's display state filters it, the queue's PopEvent, and the master event's binding. Every
// call on an event without a record raises System.NullReferenceException "GetRef", except Init and
// Internal_SetNativeEvent; set_displayIndex refuses an index outside 0..7 with
// System.ArgumentOutOfRangeException.
#include "Runtime/IMGUI/Module/GUIBindings.h"

#include <cstdarg>
#include <cstdint>

#include "Platform/Tollan/GCHandle.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace EventCalls
{
/// The managed master event, the one event whose record the display states point at. It lives in a managed
/// static for the life of the scripting domain, which runs no finalizer at its end: the module releases its
/// record when it goes or when the domain drops its class look-ups.
/// Held by a GC handle, which reads as null once the domain that made it is gone.
uint32_t gMasterEvent = 0;

ScriptingObjectPtr MasterEvent()
{
    return gMasterEvent != 0 ? tollan::GetGCHandleTarget(gMasterEvent) : nullptr;
}

void ForgetMasterEvent()
{
    tollan::FreeGCHandle(gMasterEvent);
    gMasterEvent = 0;
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void RaiseOutOfRange(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseCoreLibraryException("System", "ArgumentOutOfRangeException", format, arguments);
}

void CheckDisplayIndex(int32_t displayIndex)
{
    if (displayIndex < 0 || displayIndex >= kMaxGUIDisplays)
        RaiseOutOfRange("displayIndex %d is outside 0..%d", displayIndex, kMaxGUIDisplays - 1);
}

InputEvent& Record(ScriptingObjectPtr self)
{
    return *GetHandleRecordOrThrow<InputEvent>(self, "GetRef");
}

/// The display state whose filtering the record's type goes through; null without module.
const GUIDisplayState* StateOf(const InputEvent& record)
{
    return GetGUIDisplayStatePtr(record.displayIndex);
}

void Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    // The managed constructor checks the index; every read of a record's display is bounds-checked too.
    if (self == nullptr)
        RaiseNullException("GetRef");
    delete static_cast<InputEvent*>(GetHandleRecord(self));
    SetHandleRecord(self, new InputEvent(displayIndex));
}

void Cleanup(ScriptingObjectPtr self)
{
    InputEvent* record = &Record(self);
    // Detached from any display state still pointing at it before it goes.
    for (int32_t d = 0; d < kMaxGUIDisplays; ++d)
        if (GUIDisplayState* state = GetGUIDisplayStatePtr(d); state != nullptr && state->currentEvent == record)
        {
            state->currentEvent = new InputEvent(d);
            state->ownsCurrentEvent = true;
        }
    SetHandleRecord(self, nullptr);
    delete record;
    if (gMasterEvent != 0 && self == MasterEvent())
        ForgetMasterEvent();
}

int32_t get_rawType(ScriptingObjectPtr self)
{
    return int32_t(Record(self).type);
}

int32_t get_type(ScriptingObjectPtr self)
{
    const InputEvent& record = Record(self);
    const GUIDisplayState* state = StateOf(record);
    return state != nullptr ? GetEventTypeFiltered(*state, record) : int32_t(record.type);
}

int32_t GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    const InputEvent& record = Record(self);
    const GUIDisplayState* state = StateOf(record);
    return state != nullptr ? GetEventTypeForControl(*state, record, controlID) : int32_t(record.type);
}

void Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* value)
{
    const InputEvent& record = Record(self);
    *CheckScriptingArgumentNotNull(value) = Vector2f{record.mousePosition[0], record.mousePosition[1]};
}

void Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* value)
{
    const InputEvent& record = Record(self);
    *CheckScriptingArgumentNotNull(value) = Vector2f{record.delta[0], record.delta[1]};
}

int32_t get_modifiers(ScriptingObjectPtr self)
{
    return Record(self).modifiers;
}

uint16_t get_character(ScriptingObjectPtr self)
{
    return Record(self).character;
}

ScriptingStringPtr get_commandName(ScriptingObjectPtr self)
{
    const char* name = Record(self).commandName;
    return CreateScriptingString(name != nullptr ? name : "");
}

int32_t get_keyCode(ScriptingObjectPtr self)
{
    return Record(self).keyCode;
}

void Internal_SetNativeEvent(ScriptingObjectPtr self, void* pointer)
{
    // Only an event's own record is bound: any other address from a script would be read as a record.
    auto* record = static_cast<InputEvent*>(GetHandleRecord(self));
    if (record == nullptr || record != pointer)
        return;
    if (MasterEvent() != self)
    {
        ForgetMasterEvent();
        gMasterEvent = tollan::NewGCHandle(self);
    }
    if (GUIDisplayState* state = GetGUIDisplayStatePtr(record->displayIndex))
        SetDisplayStateEventPointer(*state, record);
}

void set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex)
{
    InputEvent& record = Record(self);
    CheckDisplayIndex(displayIndex);
    record.displayIndex = displayIndex;
}

void Use(ScriptingObjectPtr self)
{
    Record(self).type = kInputEventUsed;
}

ScriptingBool PopEvent(ScriptingObjectPtr event)
{
    InputEvent& record = Record(event);
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr)
        return 0;
    InputEvent next(record.displayIndex);
    if (!queue->GetNextEvent(next))
        return 0;
    record = next;
    return 1;
}

void GUIUtility_Internal_ExitGUI()
{
    // Nothing to release in this player; the managed brackets call it as a pass ends.
}

int32_t GUIUtility_GetControlID(int32_t hint, int32_t focusType)
{
    // Without display states (no module) there is no sequence to take from.
    return GUIStatesExist() ? GetControlID(GetCurrentGUIDisplayState(), hint, focusType) : -1;
}

void GUIUtility_set_mouseUsed(ScriptingBool value)
{
    if (GUIStatesExist())
        GetCurrentGUIDisplayState().mouseUsed = value != 0 ? 1 : 0;
}

int32_t GUIUtility_INTERNAL_CALL_GetControlID(int32_t hint, int32_t focusType, const Rectf* position)
{
    const Rectf rect = *CheckScriptingArgumentNotNull(position);
    return GUIStatesExist() ? GetControlID(GetCurrentGUIDisplayState(), hint, focusType, rect) : -1;
}
} // namespace EventCalls

void ReleaseMasterEventRecord()
{
    using namespace EventCalls;
    ScriptingObjectPtr master = MasterEvent();
    if (master == nullptr)
    {
        ForgetMasterEvent();
        return;
    }
    auto* record = static_cast<InputEvent*>(GetHandleRecord(master));
    for (int32_t d = 0; d < kMaxGUIDisplays; ++d)
        if (GUIDisplayState* state = GetGUIDisplayStatePtr(d); state != nullptr && state->currentEvent == record)
        {
            state->currentEvent = new InputEvent(d);
            state->ownsCurrentEvent = true;
        }
    SetHandleRecord(master, nullptr);
    delete record;
    ForgetMasterEvent();
}

void RegisterEventBindings()
{
    using namespace EventCalls;
    RegisterBinding("QuarnEngine.Event::Init", &Init);
    RegisterBinding("QuarnEngine.Event::Cleanup", &Cleanup);
    RegisterBinding("QuarnEngine.Event::get_rawType", &get_rawType);
    RegisterBinding("QuarnEngine.Event::get_type", &get_type);
    RegisterBinding("QuarnEngine.Event::GetTypeForControl", &GetTypeForControl);
    RegisterBinding("QuarnEngine.Event::Internal_GetMousePosition", &Internal_GetMousePosition);
    RegisterBinding("QuarnEngine.Event::Internal_GetMouseDelta", &Internal_GetMouseDelta);
    RegisterBinding("QuarnEngine.Event::get_modifiers", &get_modifiers);
    RegisterBinding("QuarnEngine.Event::get_character", &get_character);
    RegisterBinding("QuarnEngine.Event::get_commandName", &get_commandName);
    RegisterBinding("QuarnEngine.Event::get_keyCode", &get_keyCode);
    RegisterBinding("QuarnEngine.Event::Internal_SetNativeEvent", &Internal_SetNativeEvent);
    RegisterBinding("QuarnEngine.Event::set_displayIndex", &set_displayIndex);
    RegisterBinding("QuarnEngine.Event::Use", &Use);
    RegisterBinding("QuarnEngine.Event::PopEvent", &PopEvent);
    RegisterBinding("QuarnEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
    RegisterBinding("QuarnEngine.GUIUtility::GetControlID", &GUIUtility_GetControlID);
    RegisterBinding("QuarnEngine.GUIUtility::INTERNAL_CALL_GetControlID", &GUIUtility_INTERNAL_CALL_GetControlID);
    RegisterBinding("QuarnEngine.GUIUtility::set_mouseUsed", &GUIUtility_set_mouseUsed);
}
