// IIMGUI: what the engine asks of the immediate-mode GUI module, and the registration the module makes at
// start-up. Without a registered module GetIIMGUI answers null: OnGUI methods are not called and no script
// field is recognised as a GUI style.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

struct UpdateListNode;
struct ControlIDList;

class IIMGUI
{
public:
    IIMGUI() = default;
    IIMGUI(const IIMGUI&) = delete;
    IIMGUI& operator=(const IIMGUI&) = delete;
    virtual ~IIMGUI() = default;

    /// Runs one behaviour's OnGUI for the current event of `displayIndex`, between the managed GUI brackets;
    /// true when the event reads as used afterwards.
    virtual bool CallBehaviourOnGUI(int32_t displayIndex, ControlIDList& idList, int32_t layoutKind,
                                    int32_t skinMode, ScriptingMethodPtr onGUI, InstanceID instanceID) = 0;
    /// Links the behaviour's GUI node at the end of the dispatcher's list; a linked node moves to the end.
    virtual void RegisterGUIBehaviour(UpdateListNode& node) = 0;
    /// The managed class "QuarnEngine.GUIStyle"; null when the module has none.
    virtual ScriptingClassPtr GetGUIStyleScriptingClass() = 0;
    /// Three slots without callers.
    virtual void ReservedSlot4() {}
    virtual void ReservedSlot5() {}
    virtual bool ReservedSlot6() { return false; }
    /// The display bit mask for a script class's OnGUI; 1 when it has none.
    virtual int32_t GetGUITargetDisplays(ScriptingClassPtr scriptClass) = 0;
};

/// The registered module, or null.
IIMGUI* GetIIMGUI();
/// Registers the module (null removes it); the caller keeps ownership.
void SetIIMGUI(IIMGUI* module);
