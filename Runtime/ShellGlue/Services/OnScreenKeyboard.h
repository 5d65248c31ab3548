// OnScreenKeyboard: the engine's side of the shell's one on-screen keyboard, one per scripting keyboard. Making
// one hands its parameters to the shell and asks for the keyboard to be shown at the next repaint notice, so
// a script that opens a keyboard sees it come up on the next frame, not during its own call.
#pragma once

#include <cstdint>
#include <string>

class OnScreenKeyboard
{
public:
    OnScreenKeyboard(const std::string& text, int32_t type, bool autocorrection, bool multiline, bool secure, bool alert,
                     const std::string& placeholder);

    bool IsActive() const;
    bool IsDone() const;
    bool WasCanceled() const;
    /// Shows (true) or hides (false) the keyboard.
    void SetActive(bool active);
    std::string GetText() const;
    void SetText(const std::string& text);

    /// Process-wide: whether the text line above the keyboard is hidden.
    static void SetInputHidden(bool hidden);
    /// Process-wide: hides the keyboard (a scene starts loading).
    static void Hide();
    /// The rendering view's repaint notice: the keyboard's composition becomes the input manager's (empty
    /// without an active keyboard; a change queues a key press of no key and no character), and the keyboard
    /// is shown when a new one waits to be shown.
    static void RepaintNotice();
    static bool IsShowPending();

    int32_t type = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};
