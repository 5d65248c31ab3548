// ScreenManager: the engine's view of the main screen: its size and density, the cursor state, the allowed,
// requested and current orientations and a pending resolution request the loop applies after rendering. The
// base class keeps the request bookkeeping; a platform subclass answers for the screen itself. Orientation
// numbers: 0 unknown, 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right, 5 automatic
// rotation (requests only); the enabled bit of orientation o is 1 << (o - 1). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class PlayerSettings;

/// The texture the final blit draws from when the engine renders at a lower resolution than the screen: a
/// texture ID (0 until the graphics glue gives it one) standing for the rendered target, its size and texel
/// size.
struct LowerResBlitTexture
{
    int32_t textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
};

struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    /// Stores the request (-1: keep that value) for the next ApplyPendingResolution.
    virtual void RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate);
    /// Applies a pending request through SetResolutionImmediate; true when there was one.
    virtual bool ApplyPendingResolution();
    /// False: the base class cannot change the screen.
    virtual bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
    {
        return false;
    }
    /// Called with each display before it renders, and with 0 after the last.
    virtual void DisplayRenderHook(int32_t display) {}
    virtual std::vector<ScreenResolution> GetResolutions() const { return {}; }
    virtual ScreenResolution QueryCurrentResolution() const { return GetCurrentResolution(); }
    virtual ScreenResolution GetCurrentResolution() const { return {GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool show) {}
    /// 1 when the cursor is locked.
    virtual int32_t GetLockCursor() const { return 0; }
    virtual void SetLockCursor(int32_t lock) {}
    virtual int32_t GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int32_t timeout) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    /// Stores the flag, then shows the cursor when it is shown and not locked.
    virtual void SetCursorInsideWindow(bool inside);
    /// The screen's size in pixels.
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullscreen() const { return m_Fullscreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    /// Adds (`enable`) or removes the orientation bits, then asks the shell to re-evaluate the device's
    /// orientation.
    virtual void EnableOrientation(int32_t bits, bool enable);

    /// Stores the switch; false also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    /// Enables the four orientations by the settings' auto-rotation flags: portrait, upside down, landscape
    /// right, landscape left.
    void EnableOrientationsFromPlayerSettings(const PlayerSettings& settings);
    /// Requests the settings' default orientation (0 portrait, 1 upside down, 2 landscape right, 3 landscape
    /// left); any other value requests nothing.
    void RequestOrientationFromPlayerSettings(int32_t defaultOrientation);

    int32_t GetEnabledOrientations() const { return m_EnabledOrientations; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    /// The pending request (-1 where none).
    int32_t GetRequestedWidth() const { return m_RequestedWidth; }
    int32_t GetRequestedHeight() const { return m_RequestedHeight; }

    LowerResBlitTexture& GetLowerResBlitTexture() { return m_BlitTexture; }

protected:
    void SetFullscreenFlag(bool fullscreen) { m_Fullscreen = fullscreen; }

private:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_Fullscreen = false;
    int32_t m_EnabledOrientations = 0;
    int32_t m_ScreenOrientation = 1;
    int32_t m_RequestedOrientation = 0;
    LowerResBlitTexture m_BlitTexture;
};

/// The screen manager of runs without a platform shell: the size, fullscreen flag and density are whatever
/// was last set or applied.
class StandaloneScreenManager : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate) override;
    int32_t GetWidth() const override { return m_Width; }
    int32_t GetHeight() const override { return m_Height; }
    float GetDPI() const override { return m_DPI; }
    void SetDPI(float dpi) { m_DPI = dpi; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_DPI = 0.0f;
};

/// Makes the platform's screen manager; installed by the shell's glue.
using ScreenManagerFactory = ScreenManager* (*)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
/// Asks the shell to re-evaluate the device orientation; installed by the shell (null: nobody asks).
using OrientationRefreshCallback = void (*)();
void SetOrientationRefreshCallback(OrientationRefreshCallback callback);

/// Makes the global instance (through the factory, else a StandaloneScreenManager) unless one exists.
void CreateScreenManager();
/// Deletes the global instance.
void ReleaseScreenManager();
inline void DestroyScreenManager()
{
    ReleaseScreenManager();
}
/// The instance (callers rely on it existing) or null.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
