// ScreenManager: the engine's view of the main screen: its size, the cursor state, the allowed and requested
// orientations and a pending resolution change the loop applies at the end of a frame.
#pragma once

#include <cstdint>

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

class ScreenManager
{
public:
    virtual ~ScreenManager() = default;

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    /// Takes effect at the next ApplyPendingResolution.
    void RequestResolution(int32_t width, int32_t height);
    /// The requested size while a request is pending, else -1.
    int32_t GetRequestedWidth() const { return m_PendingWidth; }
    int32_t GetRequestedHeight() const { return m_PendingHeight; }
    /// The size the engine renders at, as the shell's surface gives it.
    void SetRenderingSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    /// Applies a requested resolution; true when one was applied.
    virtual bool ApplyPendingResolution();

    void SetCursorInsideWindow(bool inside) { m_CursorInsideWindow = inside; }
    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    void SetCursorLocked(bool locked) { m_CursorLocked = locked; }
    bool GetCursorLocked() const { return m_CursorLocked; }
    /// Unlocks the cursor and shows it again (on quit).
    void ResetCursorState();

    /// Orientation bits: 1 << (orientation - 1) for orientations 1..4.
    void SetAllowedOrientation(uint32_t bit, bool allowed);
    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    /// The orientation the screen is in (0 until the shell reports one).
    virtual int32_t GetScreenOrientation() const { return m_ScreenOrientation; }
    void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    /// Dots per inch of the screen: the shell's figure for the device unless set.
    virtual float GetDPI() const;
    void SetDPI(float dpi) { m_DPI = dpi; }

    LowerResBlitTexture& GetLowerResBlitTexture() { return m_BlitTexture; }

private:
    LowerResBlitTexture m_BlitTexture;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_PendingWidth = -1;
    int32_t m_PendingHeight = -1;
    bool m_CursorInsideWindow = false;
    bool m_CursorLocked = false;
    uint32_t m_AllowedOrientations = 0;
    int32_t m_RequestedOrientation = 0;
    int32_t m_ScreenOrientation = 0;
    float m_DPI = -1.0f;
};

ScreenManager* GetScreenManagerPtr();
void CreateScreenManager();
void DestroyScreenManager();
