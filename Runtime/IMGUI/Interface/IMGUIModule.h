// IIMGUI: what the engine asks of the immediate-mode GUI module, and the registration the module makes at
// start-up. Without a registered module GetIIMGUI answers null: OnGUI methods are not called and no script
// field is recognised as a GUI style.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct UpdateListNode;

/// The GUI record a behaviour with OnGUI keeps for the module, made on its first GUI call.
struct BehaviourGUIState
{
    /// The module's per-behaviour layout data; empty when made.
    dynamic_array<void*> layoutData{kMemDynamicArray};
};

class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    /// The value the module keeps for a script class whose behaviour joins its list (the behaviour's GUI
    /// options).
    virtual int32_t GetGUIOptions(ScriptingClassPtr scriptClass) = 0;
    /// Adds a behaviour's GUI node to the module's list of behaviours with OnGUI.
    virtual void AddGUIBehaviour(UpdateListNode& node) = 0;
    /// The managed class "QuarnEngine.GUIStyle"; null when the module has none.
    virtual ScriptingClassPtr GetGUIStyleClass() = 0;
    /// Runs a behaviour's OnGUI: (the module's context, the behaviour's GUI record, the two event arguments,
    /// the OnGUI method, the behaviour's instance ID); the module's answer.
    virtual bool CallGUIMethod(void* context, BehaviourGUIState& state, int32_t eventType, int32_t layoutMode,
                               ScriptingMethodPtr onGUI, InstanceID instanceID) = 0;
};

/// The registered module, or null.
IIMGUI* GetIIMGUI();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIIMGUI(IIMGUI* module);
