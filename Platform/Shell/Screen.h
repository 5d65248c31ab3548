// Screen: one display of the device: its size in pixels, its scale (pixels per point) and native scale, and
// its bounds in points. The process has a main screen; further screens connect and disconnect (tests do it
// by hand), and observers hear of each.
#pragma once

#include <vector>

struct ScreenMode
{
    int width = 0;
    int height = 0;
};

class Screen
{
public:
    Screen(int pixelWidth, int pixelHeight, float scale);

    int GetPixelWidth() const { return m_Preferred.width; }
    int GetPixelHeight() const { return m_Preferred.height; }
    float GetScale() const { return m_Scale; }
    float GetNativeScale() const { return m_Scale; }
    /// Pixels / scale.
    float GetBoundsWidth() const;
    float GetBoundsHeight() const;

    ScreenMode GetPreferredMode() const { return m_Preferred; }
    ScreenMode GetCurrentMode() const { return m_Current; }
    void SetCurrentMode(ScreenMode mode) { m_Current = mode; }
    /// 0 scale, 1 inset bounds, 2 inset pixels, 3 none.
    void SetOverscanCompensation(int value) { m_Overscan = value; }
    int GetOverscanCompensation() const { return m_Overscan; }

private:
    ScreenMode m_Preferred;
    ScreenMode m_Current;
    float m_Scale;
    int m_Overscan = 0;
};

class ScreenObserver
{
public:
    virtual ~ScreenObserver() = default;
    virtual void ScreenDidConnect(Screen& screen) {}
    /// The screen is still valid during the call and destroyed after it.
    virtual void ScreenDidDisconnect(Screen& screen) {}
};

/// Replaces every screen with one main screen of that size and scale (no notifications).
void ResetScreens(int pixelWidth, int pixelHeight, float scale);
/// The main screen; made at 1136 x 640 @ 2 when none was set.
Screen* GetMainScreen();
/// The screens, the main one first, in connection order.
std::vector<Screen*> GetScreens();
/// Connects another screen and tells the observers. Null for a size below 1 or a scale that is not positive
/// and finite.
Screen* ConnectScreen(int pixelWidth, int pixelHeight, float scale);
/// Tells the observers and destroys the screen. False for the main screen or one not connected.
bool DisconnectScreen(Screen* screen);

void AddScreenObserver(ScreenObserver* observer);
void RemoveScreenObserver(ScreenObserver* observer);
