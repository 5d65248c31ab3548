// The GUI script tests' fixture: the engine API with the GUI's display states and master event, and passes
// begun and ended as the GUI module does (the clip's root, the behaviour's control-ID list, the managed bracket).
#pragma once

#include <cstdint>

#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

namespace EngineApiTests
{
class GUIPassFixture : public ObjectApiFixture
{
protected:
    void SetUp() override
    {
        ObjectApiFixture::SetUp();
        CreateGUIStates();
        QuarnEngine::Event::Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        DestroyGUIStates();
        ObjectApiFixture::TearDown();
    }
    GUIDisplayState& State() { return GetCurrentGUIDisplayState(); }

    /// Begins a pass of `type` with the pointer at (x, y).
    void Begin(int64_t type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent& event = *State().currentEvent;
        event.type = type;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        GUIClipBeginPass(State().clip, event);
        BeginBehaviourGUI(State(), list);
        QuarnEngine::GUIUtility::BeginGUI(0, 0, 0);
    }
    void End()
    {
        QuarnEngine::GUIUtility::EndGUI(0);
        EndBehaviourGUI(State());
        GUIClipEndPass(State().clip, *State().currentEvent);
    }

    ControlIDList list;
};
} // namespace EngineApiTests
