/*
 * Plays a parsed list of input events against a tick counter. Load turns the file into events, the
 * constructor starts listening to the log if any of them is a wait, and each ApplyNextTick hands
 * the due events to Apply, which passes them to the targets, the key state, the keyboard or the
 * scripted pads. A wait stops that loop; HearLog only marks it as heard, and the following
 * ApplyNextTick resumes from there.
 */
#include "Classes/Input/ScriptedInput.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "Classes/Views/RenderingView.h"
#include "Platform/Shell/Keyboard.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/ShellGlue/DeviceQueries.h"

// The log callback carries no user pointer, so this is how HearLog finds its script. It is set
// only for the script that registered the callback.
ScriptedInput* ScriptedInput::s_Listening = nullptr;

ScriptedInput::ScriptedInput(std::vector<InputScriptEvent> events, Targets targets)
    : m_Events(std::move(events)), m_Targets(std::move(targets))
{
    const bool waits = std::any_of(m_Events.begin(), m_Events.end(),
                                   [](const InputScriptEvent& event) { return event.kind == InputScriptKind::kWait; });
    if (!waits)
        return;
    // The order matters: while another script listens, nothing is registered. A script that fails
    // here still plays, but its first wait is never heard.
    if (s_Listening != nullptr || !GetEngineEventCallbacks().logMessage.Register(&HearLog))
    {
        ErrorString("Input file: its wait lines cannot listen to the log; the script stops at the first");
        return;
    }
    s_Listening = this;
}

ScriptedInput::~ScriptedInput()
{
    // A script that never got to listen must not remove the callback of the one that did.
    if (s_Listening == this)
    {
        GetEngineEventCallbacks().logMessage.Unregister(&HearLog);
        s_Listening = nullptr;
    }
    // The pads are connected by raw pointer, so they are disconnected before the array frees them.
    for (std::unique_ptr<GameController>& pad : m_Pads)
        if (pad)
            DisconnectGameController(pad.get());
}

// `number` must be 1 to kInputScriptMaxPad, which Apply checks before calling. A first use of pad
// 3 connects pads 1, 2 and 3 in that order; later calls find them in place.
GameController& ScriptedInput::Pad(int32_t number)
{
    for (int32_t i = 0; i < number; ++i)
    {
        std::unique_ptr<GameController>& pad = m_Pads[size_t(i)];
        if (pad)
            continue;
        pad = std::make_unique<GameController>();
        pad->extendedGamepad = true;
        pad->gamepad = true;
        pad->vendorName = "Scripted pad " + std::to_string(i + 1);
        ConnectGameController(pad.get());
    }
    return *m_Pads[size_t(number - 1)];
}

namespace
{
GameControllerButton& PadButton(GameControllerElements& e, InputScriptPadButton button)
{
    switch (button)
    {
    case InputScriptPadButton::kA: return e.buttonA;
    case InputScriptPadButton::kB: return e.buttonB;
    case InputScriptPadButton::kX: return e.buttonX;
    case InputScriptPadButton::kY: return e.buttonY;
    case InputScriptPadButton::kL1: return e.leftShoulder;
    case InputScriptPadButton::kR1: return e.rightShoulder;
    case InputScriptPadButton::kL2: return e.leftTrigger;
    case InputScriptPadButton::kR2: return e.rightTrigger;
    case InputScriptPadButton::kUp: return e.dpadUp;
    case InputScriptPadButton::kDown: return e.dpadDown;
    case InputScriptPadButton::kLeft: return e.dpadLeft;
    // Both leave the switch for the return below it. Apply handles kPause before it calls this, so
    // in practice that return serves kRight.
    case InputScriptPadButton::kRight:
    case InputScriptPadButton::kPause: break;
    }
    return e.dpadRight;
}
} // namespace

bool ScriptedInput::Load(const char* path, std::vector<InputScriptEvent>& events)
{
    std::vector<std::string> errors;
    const bool read = ReadInputScript(path, events, errors);
    // Errors are logged whatever the result, since a file that was read can still have bad lines.
    for (const std::string& error : errors)
        ErrorString(("Input file " + std::string(path != nullptr ? path : "") + ", " + error).c_str());
    return read;
}

void ScriptedInput::HearLog(const char* message, const char*, LogType, bool mainThread)
{
    // Other threads' messages are not read, nor is the script's state from those threads.
    if (!mainThread)
        return;
    ScriptedInput* script = s_Listening;
    // Text logged before the wait was reached does not count, and after the first match further
    // messages are not searched.
    if (script == nullptr || !script->m_Waiting || script->m_Heard || message == nullptr)
        return;
    if (std::string_view(message).find(script->m_Wait->text) != std::string_view::npos)
        script->m_Heard = true;
}

void ScriptedInput::ApplyNextTick()
{
    // With the text logged during the frame of tick 40, this runs at tick 41 and makes that the
    // base: a following line of tick 5 is applied at tick 46. The message below quotes the awaited
    // text, and clearing m_Waiting first keeps HearLog from taking it as a match.
    if (m_Waiting && m_Heard)
    {
        m_Waiting = false;
        m_Base = m_Tick;
        LogString("Input file, line " + std::to_string(m_Wait->line) + ": heard \"" + m_Wait->text.substr(0, 64) +
                  "\", the lines after it count from tick " + std::to_string(m_Tick));
    }
    // Events go strictly in file order, so one that is not yet due holds back those after it, and
    // one whose tick has already passed is applied at once.
    while (!m_Waiting && m_Next < m_Events.size() && m_Base + m_Events[m_Next].tick <= m_Tick)
    {
        const InputScriptEvent& event = m_Events[m_Next++];
        if (event.kind != InputScriptKind::kWait)
        {
            Apply(event);
            continue;
        }
        // Without the log a wait never ends: the script stops there.
        m_Wait = &event;
        m_Waiting = true;
        m_Heard = false;
    }
    // Ticks keep counting during a wait; only m_Base shifts the later lines.
    ++m_Tick;
}

void ScriptedInput::Apply(const InputScriptEvent& event)
{
    switch (event.kind)
    {
    case InputScriptKind::kTouch:
    {
        // The view is asked for at each touch, so no pointer to it is kept between ticks; with no
        // view the touch is dropped.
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
    case InputScriptKind::kPadStick:
    {
        if (event.pad < 1 || event.pad > kInputScriptMaxPad)
            break;
        float* stick = event.rightStick ? Pad(event.pad).elements.rightThumbstick : Pad(event.pad).elements.leftThumbstick;
        // Stored as written in the script and held until another line moves the stick. The poll
        // flips the vertical sign, so a `y` of 1 is reported as -1.
        stick[0] = event.x;
        stick[1] = event.y;
        break;
    }
    // ApplyNextTick deals with waits itself and does not pass them here.
    case InputScriptKind::kWait: break;
    case InputScriptKind::kKeyboard:
    {
        // Any action other than text, compose and done cancels the keyboard.
        const bool applied = event.keyboard == InputScriptKeyboardAction::kText      ? QuarnKeyboardUserEdit(event.text)
                             : event.keyboard == InputScriptKeyboardAction::kCompose ? QuarnKeyboardUserCompose(event.text)
                             : event.keyboard == InputScriptKeyboardAction::kDone    ? QuarnKeyboardUserDone()
                                                                                     : QuarnKeyboardUserCancel();
        if (!applied)
            WarningString(("Input file, line " + std::to_string(event.line) + ": no on-screen keyboard is open").c_str());
        break;
    }
    case InputScriptKind::kPadButton:
    {
        if (event.pad < 1 || event.pad > kInputScriptMaxPad)
            break;
        GameController& pad = Pad(event.pad);
        if (event.padButton == InputScriptPadButton::kPause)
        {
            // The pause button has no state: a press reaches the controller's pause handler.
            if (event.padDown)
                pad.PressPause();
            break;
        }
        GameControllerButton& button = PadButton(pad.elements, event.padButton);
        // Both fields are set because the poll takes the key from `pressed` and the axis from
        // `value`.
        button.pressed = event.padDown;
        button.value = event.padDown ? 1.0f : 0.0f;
        break;
    }
    }
}
