// The display states, the shared state, the display stack, the pass brackets, the event hook and the copy
// buffer.
#include "Runtime/IMGUI/State/GUIState.h"

#include <array>
#include <memory>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace guistate
{
constexpr int32_t kDisplayStackCapacity = 128;

std::array<std::unique_ptr<GUIDisplayState>, kMaxGUIDisplays> gDisplays;
std::unique_ptr<GUISharedState> gShared;
int32_t gDisplayStack[kDisplayStackCapacity];
int32_t gDisplayTop = -1;
MakeMasterEventCurrentHook gMakeMasterEventCurrent = nullptr;
std::u16string gCopyBuffer;
} // namespace guistate

GUIDisplayState::~GUIDisplayState()
{
    // The record is freed only while it is the state's own; one installed by
    // SetDisplayStateEventPointer is left to its supplier.
    if (ownsCurrentEvent)
        delete currentEvent;
    delete namedControls;
    // The window list is the windows' (they come later); a state never holds one outside an event.
}

void CreateGUIStates()
{
    using namespace guistate;
    if (gShared != nullptr)
        return;
    gShared = std::make_unique<GUISharedState>();
    for (int32_t i = 0; i < kMaxGUIDisplays; ++i)
    {
        gDisplays[i] = std::make_unique<GUIDisplayState>();
        gDisplays[i]->displayIndex = i;
        gDisplays[i]->shared = gShared.get();
        // The state owns this record, since ownsCurrentEvent starts true. SetDisplayStateEvent
        // copies into it, so it has to exist before the first event.
        gDisplays[i]->currentEvent = new InputEvent(i);
    }
    gDisplayTop = -1;
}

void DestroyGUIStates()
{
    using namespace guistate;
    // Display states hold raw pointers to the shared state, so they go before it. The copy buffer
    // and the hook are left as they are.
    for (auto& display : gDisplays)
        display.reset();
    gShared.reset();
    gDisplayTop = -1;
}

bool GUIStatesExist()
{
    return guistate::gShared != nullptr;
}

GUIDisplayState* GetGUIDisplayStatePtr(int32_t display)
{
    if (display < 0 || display >= kMaxGUIDisplays)
        return nullptr;
    return guistate::gDisplays[display].get();
}

GUISharedState* GetGUISharedStatePtr()
{
    return guistate::gShared.get();
}

void PushGUIDisplay(int32_t display)
{
    using namespace guistate;
    // gDisplayTop is the index of the top entry, -1 when empty, so the last push that fits fills
    // index 127. A push beyond that is logged and dropped.
    if (gDisplayTop + 1 >= kDisplayStackCapacity)
    {
        ErrorString("GUI display stack overflow");
        return;
    }
    gDisplayStack[++gDisplayTop] = display;
}

int32_t PopGUIDisplay()
{
    using namespace guistate;
    if (gDisplayTop < 0)
        return 0;
    return gDisplayStack[gDisplayTop--];
}

int32_t GetCurrentGUIDisplay()
{
    using namespace guistate;
    return gDisplayTop < 0 ? 0 : gDisplayStack[gDisplayTop];
}

GUIDisplayState& GetCurrentGUIDisplayState()
{
    // Needs a stack top of 0 to 7, since the pointer is dereferenced directly and a push stores
    // whatever index it gets.
    return *GetGUIDisplayStatePtr(GetCurrentGUIDisplay());
}

void BeginBehaviourGUI(GUIDisplayState& state, ControlIDList& list)
{
    state.currentIDList = &list;
    state.color = state.backgroundTint = state.contentTint = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    state.enabled = 1;
    state.changed = 0;
    state.depth = 1;
    // Reset rewinds the list but keeps its entries, so a key event after a layout gets the same
    // IDs. It has to come before the pass's first ID request.
    list.Reset();
    state.passDepth += 1;
}

void EndBehaviourGUI(GUIDisplayState& state)
{
    state.pendingControlName.clear();
    state.hoverTooltip.clear();
    state.focusTooltip.clear();
    // Without a list, GetControlID goes back to the shared counter, so IDs requested between
    // passes are fresh and not matched by hint.
    state.currentIDList = nullptr;
    state.passDepth -= 1;
}

void SetMakeMasterEventCurrentHook(MakeMasterEventCurrentHook hook)
{
    guistate::gMakeMasterEventCurrent = hook;
}

void SetDisplayStateEvent(GUIDisplayState& state, const InputEvent& event)
{
    // The hook runs first because it may repoint currentEvent; the comparison and copy below then
    // work on the new record.
    if (guistate::gMakeMasterEventCurrent != nullptr)
        guistate::gMakeMasterEventCurrent(event.displayIndex);
    if (state.currentEvent != &event)
        *state.currentEvent = event;
}

void SetDisplayStateEventPointer(GUIDisplayState& state, InputEvent* record)
{
    // Handing in the current record again must stop here: going on would free an owned record and
    // then keep pointing at it.
    if (record == nullptr || record == state.currentEvent)
        return;
    if (state.ownsCurrentEvent)
        delete state.currentEvent;
    state.currentEvent = record;
    state.ownsCurrentEvent = false;
}

const std::u16string& GetGUICopyBuffer()
{
    return guistate::gCopyBuffer;
}

void SetGUICopyBuffer(const std::u16string& text)
{
    guistate::gCopyBuffer = text;
}
