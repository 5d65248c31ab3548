// The state every GUI call made from OnGUI works on: one GUIDisplayState per display (the current event, the
// GUI colours and flags, the keyboard control, the running pass's control ID list, the clip stack), the
// GUISharedState of all displays (control ID counter, hot control), and the display stack that says which
// display is current. The dispatcher sets a display up for each event. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"

struct ControlIDList;
struct InputEvent;
struct GUIWindowList;

constexpr int32_t kMaxGUIDisplays = 8;

/// Control focus kinds of an ID request; values above 2 count as keyboard-focusable.
enum GUIFocusType : int32_t
{
    kGUIFocusNone = 0,
    kGUIFocusKeyboard = 1,
    kGUIFocusPassive = 2,
};

/// Control name → (control ID, window ID); bytewise ordered.
struct NamedControl
{
    int32_t controlID = 0;
    int32_t windowID = -1;
};
using NamedControlMap = std::map<std::string, NamedControl>;

struct GUISharedState
{
    int32_t nextControlID = 1;
    /// The control the pointer holds; 0 for none.
    int32_t hotControl = 0;
    int32_t hoverAllowed = 1;
};

struct GUIDisplayState
{
    int32_t keyboardControl = 0;
    /// Lent by the display's keyboard focus record during an event.
    NamedControlMap* namedControls = nullptr;
    GUIWindowList* windows = nullptr;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA backgroundTint{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA contentTint{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t enabled = 1;
    int32_t changed = 0;
    /// Read by the dispatcher after a behaviour's layout call; lower is in front.
    int32_t depth = 0;
    int32_t keyboardFocusVisible = 1;
    /// The name to give the next keyboard-focusable control ID; empty for none.
    std::string pendingControlName;
    std::u16string hoverTooltip;
    std::u16string focusTooltip;
    ControlIDList* currentIDList = nullptr;
    GUIClipStack clip;
    int32_t mouseUsed = 0;
    GUISharedState* shared = nullptr;
    /// The event being dispatched: the state's own record until a managed event's record replaces it.
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = true;
    int32_t passDepth = 0;
    float pixelsPerPoint = 1.0f;

    GUIDisplayState() = default;
    GUIDisplayState(const GUIDisplayState&) = delete;
    GUIDisplayState& operator=(const GUIDisplayState&) = delete;
    ~GUIDisplayState();

    /// The display this state belongs to (its own record's index).
    int32_t displayIndex = 0;
};

/// Makes the eight display states (indices 0..7) and the shared state; a second call does nothing.
void CreateGUIStates();
/// Frees them (and what they own); the display stack is emptied.
void DestroyGUIStates();
bool GUIStatesExist();

/// Display state `display`; null before CreateGUIStates or for an index outside 0..7.
GUIDisplayState* GetGUIDisplayStatePtr(int32_t display);
GUISharedState* GetGUISharedStatePtr();

/// The display stack (128 entries; one per running dispatch).
void PushGUIDisplay(int32_t display);
int32_t PopGUIDisplay();
/// The top of the display stack, 0 when it is empty.
int32_t GetCurrentGUIDisplay();
/// The state of the current display; the states must exist.
GUIDisplayState& GetCurrentGUIDisplayState();

/// Starts a behaviour's pass: its ID list current and reset, white colours, enabled, not changed, depth 1.
void BeginBehaviourGUI(GUIDisplayState& state, ControlIDList& list);
/// Ends it: the pending name and tooltips dropped, no ID list.
void EndBehaviourGUI(GUIDisplayState& state);

/// The next control ID: the shared counter outside a pass; in one, from the pass's list (-1 while the event
/// is used). A rectangle is kept with focusable IDs outside layout events.
int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType);
int32_t GetControlID(GUIDisplayState& state, int32_t hint, int32_t focusType, const Rectf& rect);
/// The ID from `list` for this request (see GetControlID); the list's tab bookkeeping on key presses.
int32_t GetNextControlIDInList(ControlIDList& list, GUIDisplayState& state, int32_t hint, int32_t focusType,
                               const Rectf* rect);
/// The keyboard control that tab (forward) or shift-tab moves to over these lists; 0 when none is focusable.
int32_t FindNextKeyboardControl(ControlIDList* const* lists, size_t count, bool forward);
/// Names control `id` of window `windowID` (-1 outside a window), removing the name it had.
void RegisterNamedControl(GUIDisplayState& state, const std::string& name, int32_t id, int32_t windowID);

/// Called by SetDisplayStateEvent with the event's display before the copy: the scripting side makes its
/// master event current for that display and points the state at its record. Installed by the module.
using MakeMasterEventCurrentHook = void (*)(int32_t displayIndex);
void SetMakeMasterEventCurrentHook(MakeMasterEventCurrentHook hook);
/// Makes `event` the state's current event: the master event hook, then a copy into the current record.
void SetDisplayStateEvent(GUIDisplayState& state, const InputEvent& event);
/// Points the state at `record` (the managed event's); the state's own record is freed.
void SetDisplayStateEventPointer(GUIDisplayState& state, InputEvent* record);

/// The type a script sees (`Event.type`): ignore outside the clip area for positional events while enabled;
/// only repaint, layout and used while disabled.
int32_t GetEventTypeFiltered(const GUIDisplayState& state, const InputEvent& event);
/// The type control `id` sees: the hot control and the keyboard control get their events wherever the
/// pointer is.
int32_t GetEventTypeForControl(const GUIDisplayState& state, const InputEvent& event, int32_t id);

/// The process-wide copy buffer (not the system pasteboard).
const std::u16string& GetGUICopyBuffer();
void SetGUICopyBuffer(const std::u16string& text);
