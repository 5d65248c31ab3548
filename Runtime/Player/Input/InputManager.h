// InputManager: the global manager that turns key and button states, mouse motion and joystick values into
// named, smoothed axes and answers the input queries. The platform glue writes the raw state between frames;
// the player loop runs ProcessInput once per frame and InputEndFrame after rendering.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Player/Input/InputAxis.h"
#include "Runtime/Player/Input/KeyNames.h"

class InputManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(InputManager, GlobalGameManager)

public:
    static constexpr int32_t kTransferVersion = 2;
    static constexpr int32_t kJoystickRows = 12;
    static constexpr int32_t kJoystickAxes = 28;

    using AxisList = std::vector<InputAxis, stl_allocator<InputAxis, kMemInput>>;
    using KeyBits = std::bitset<kKeyCodeCount>;

    InputManager(MemoryLabel label, ObjectCreationMode mode);
    ~InputManager() override;

    /// Destroys every axis, clears the composition text and appends the default axes.
    void Reset() override;
    /// ResetInput.
    void CheckConsistency() override;

    /// Appends the 15 default axes, then the three UI axes.
    void MakeDefaultAxes();
    /// Appends "Submit", "Submit" and "Cancel".
    void AppendUIAxes();

    // Key state; codes outside 0..569 are ignored (reads answer false).
    void SetKeyState(int32_t code, bool down);
    bool GetKey(int32_t code) const;
    bool GetKeyDown(int32_t code) const;
    bool GetKeyUp(int32_t code) const;

    /// Rows 0..11, axes 0..27; anything else is ignored (reads answer 0).
    void SetJoystickPosition(int32_t row, int32_t axis, float value);
    float GetJoystickPosition(int32_t row, int32_t axis) const;

    /// The value of largest magnitude over the axes of that name (the first wins ties); 0 for none.
    float GetAxis(const char* name) const;
    /// The same over the raw readings (a key axis's rawValue, a mouse or joystick axis's value).
    float GetAxisRaw(const char* name) const;
    /// Any of the four buttons of any axis of that name held.
    bool GetButton(const char* name) const;
    /// Any of the four buttons of a key axis of that name went down (up) this frame.
    bool GetButtonDown(const char* name) const;
    bool GetButtonUp(const char* name) const;

    /// The per-frame update: the combined joystick row, then every axis in order.
    void ProcessInput();
    /// Clears this frame's key edges and the mouse delta.
    void InputEndFrame();
    /// Zeroes every axis, key bit, joystick value and the mouse delta (not the mouse position).
    void ResetInput();

    AxisList& GetAxes() { return m_Axes; }
    const AxisList& GetAxes() const { return m_Axes; }
    /// x, y, horizontal scroll, vertical scroll of this frame.
    float* GetMouseDelta() { return m_MouseDelta; }
    const float* GetMouseDelta() const { return m_MouseDelta; }
    float* GetMousePosition() { return m_MousePos; }
    const float* GetMousePosition() const { return m_MousePos; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }
    /// True while the immediate-mode GUI holds keyboard focus; the loop resets input when it is gained.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool active) { m_TextFieldInput = active; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const std::string& text) { m_CompositionString = text; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    const float* GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(float x, float y)
    {
        m_CompositionCursorPos[0] = x;
        m_CompositionCursorPos[1] = y;
    }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

private:
    template <bool kRaw> float FindAxisValue(const char* name) const;
    template <class Test> bool AnyButton(const char* name, bool keyAxesOnly, Test test) const;

    AxisList m_Axes;
    KeyBits m_CurrentKeyState;
    KeyBits m_ThisFrameKeyDown;
    KeyBits m_ThisFrameKeyUp;
    float m_MouseDelta[4] = {};
    float m_MousePos[2] = {};
    std::array<std::array<float, kJoystickAxes>, kJoystickRows> m_JoystickPos{};
    std::string m_CompositionString;
    float m_CompositionCursorPos[2] = {};
    int32_t m_IMECompositionMode = 0;
    bool m_ShouldQuit = false;
    bool m_SimulateMouseWithTouches = true;
    bool m_TextFieldInput = false;
};

/// The input manager of its manager-context slot; null when none is loaded.
InputManager* GetInputManager();
