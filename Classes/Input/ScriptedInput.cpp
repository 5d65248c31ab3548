#include "Classes/Input/ScriptedInput.h"

#include <string>
#include <utility>

#include "Classes/Views/RenderingView.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/ShellGlue/DeviceQueries.h"

ScriptedInput::ScriptedInput(std::vector<InputScriptEvent> events, Targets targets)
    : m_Events(std::move(events)), m_Targets(std::move(targets))
{
}

bool ScriptedInput::Load(const char* path, std::vector<InputScriptEvent>& events)
{
    std::vector<std::string> errors;
    const bool read = ReadInputScript(path, events, errors);
    for (const std::string& error : errors)
        ErrorString(("Input file " + std::string(path != nullptr ? path : "") + ", " + error).c_str());
    return read;
}

void ScriptedInput::ApplyNextTick()
{
    while (m_Next < m_Events.size() && m_Events[m_Next].tick <= m_Tick)
        Apply(m_Events[m_Next++]);
    ++m_Tick;
}

void ScriptedInput::Apply(const InputScriptEvent& event)
{
    switch (event.kind)
    {
    case InputScriptKind::kTouch:
    {
        QuarnRenderingView* view = m_Targets.view ? m_Targets.view() : nullptr;
        if (view != nullptr)
            view->ReportTouch(event.touchId, event.phase, event.x, event.y, event.taps);
        break;
    }
    case InputScriptKind::kKey:
    {
        const int32_t code = QuarnKeyCodeFromName(event.keyName.c_str());
        if (code == 0)
        {
            ErrorString(("Input file, line " + std::to_string(event.line) + ": unknown key name \"" +
                         event.keyName.substr(0, 64) + "\"")
                            .c_str());
            break;
        }
        QuarnSetKeyState(code, event.keyDown);
        break;
    }
    case InputScriptKind::kRotate:
        if (m_Targets.rotate)
            m_Targets.rotate(event.orientation);
        break;
    case InputScriptKind::kApp:
        if (m_Targets.app)
            m_Targets.app(event.app);
        break;
    }
}
