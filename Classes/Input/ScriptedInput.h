// ScriptedInput: plays the shell's input script (--input) into the running application, one display-link
// tick at a time: before the frame of tick k every event of tick k is applied, in file order. Touches go to
// the main view as finger reports, keys to the engine by name, rotations to the controller's device, and the
// application events to the application, pads to scripted extended gamepads. Bad lines and unknown key
// names are logged with their line number and skipped. A wait line holds the lines after it until a message
// logged on the main thread holds its text (the engine's log callbacks tell it); they then count their ticks
// from the tick after the frame that logged it, which the log tells. One script plays at a time. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/Shell/GameControllers.h"
#include "Platform/Shell/InputScript.h"
#include "Runtime/Core/Logging/Log.h"

class QuarnRenderingView;

class ScriptedInput
{
public:
    /// Where the events go; a target left empty drops its events.
    struct Targets
    {
        std::function<QuarnRenderingView*()> view;
        std::function<void(int32_t orientation)> rotate;
        std::function<void(InputScriptAppEvent event)> app;
    };

    ScriptedInput(std::vector<InputScriptEvent> events, Targets targets);
    /// Disconnects the scripted pads and stops listening to the log.
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;
    /// Reads the file, logging every bad line; false (logged) when the file cannot be read.
    static bool Load(const char* path, std::vector<InputScriptEvent>& events);

    /// Applies the events of the next tick and moves on to the one after.
    void ApplyNextTick();
    int64_t GetTick() const { return m_Tick; }
    bool IsFinished() const { return m_Next >= m_Events.size() && !m_Waiting; }
    /// Whether the script waits for a wait line's text.
    bool IsWaiting() const { return m_Waiting; }

private:
    void Apply(const InputScriptEvent& event);
    /// Pad n, connected with every pad below it at its first use, so that the poll reports it as joystick n
    /// (when no other controller is connected before them).
    GameController& Pad(int32_t number);
    static void HearLog(const char* message, const char* stackTrace, LogType type, bool mainThread);

    static ScriptedInput* s_Listening;
    std::vector<InputScriptEvent> m_Events;
    Targets m_Targets;
    size_t m_Next = 0;
    int64_t m_Tick = 0;
    /// The tick the lines since the last wait count from.
    int64_t m_Base = 0;
    /// The wait line being waited for (while m_Waiting) and whether its text has been logged.
    const InputScriptEvent* m_Wait = nullptr;
    bool m_Waiting = false;
    bool m_Heard = false;
    std::array<std::unique_ptr<GameController>, kInputScriptMaxPad> m_Pads;
};
