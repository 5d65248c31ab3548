/*
 * Holds resolution requests until they are applied, turns player settings into orientation bits
 * and requests, and owns the one global screen manager. RequestResolution only records four
 * values; ApplyPendingResolution fills the gaps from the current screen, passes the result to the
 * virtual SetResolutionImmediate and clears the request. A factory has to be installed before
 * CreateScreenManager, which asks it only while no instance exists. GetScreenManager dereferences
 * the global pointer, so CreateScreenManager must have run.
 */
#include "Runtime/Player/Screen/ScreenManager.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
ScreenManagerFactory gFactory = nullptr;
OrientationRefreshCallback gOrientationRefresh = nullptr;
} // namespace

void ScreenManager::RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    // On a 1024x768 screen, a request of (1280, -1, -1, -1) becomes 1280x768 with the fullscreen
    // state and refresh rate kept.
    const int32_t width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int32_t height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int32_t refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen ? 1 : 0, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    if (GetShowCursor() && GetLockCursor() != 1)
        SetShowCursor(true);
}

void ScreenManager::EnableOrientation(int32_t bits, bool enable)
{
    m_EnabledOrientations = enable ? (m_EnabledOrientations | bits) : (m_EnabledOrientations & ~bits);
    if (gOrientationRefresh != nullptr)
        gOrientationRefresh();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(0);
}

void ScreenManager::EnableOrientationsFromPlayerSettings(const PlayerSettings& settings)
{
    EnableOrientation(1, settings.GetAutoRotationAllowed(0));
    EnableOrientation(2, settings.GetAutoRotationAllowed(1));
    // Index 2 is landscape right, orientation 4, hence bit 1 << 3 = 8; index 3 is landscape left,
    // hence bit 4.
    EnableOrientation(8, settings.GetAutoRotationAllowed(2));
    EnableOrientation(4, settings.GetAutoRotationAllowed(3));
}

void ScreenManager::RequestOrientationFromPlayerSettings(int32_t defaultOrientation)
{
    // Indexed by the settings' numbering, which puts landscape right before landscape left: 2
    // requests orientation 4 and 3 requests orientation 3.
    static constexpr int32_t kRequestFor[] = {1, 2, 4, 3};
    if (defaultOrientation >= 0 && defaultOrientation <= 3)
        RequestOrientation(kRequestFor[defaultOrientation]);
}

bool StandaloneScreenManager::SetResolutionImmediate(int32_t width, int32_t height, int32_t fullscreen, int32_t)
{
    m_Width = width;
    m_Height = height;
    SetFullscreenFlag(fullscreen == 1);
    return true;
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    gFactory = factory;
}

void SetOrientationRefreshCallback(OrientationRefreshCallback callback)
{
    gOrientationRefresh = callback;
}

void CreateScreenManager()
{
    if (gScreenManager != nullptr)
        return;
    gScreenManager = gFactory != nullptr ? gFactory() : QUARN_NEW(StandaloneScreenManager, kMemManager)();
}

void ReleaseScreenManager()
{
    // An instance made by the factory is deleted with kMemManager too, so a factory has to
    // allocate with that label.
    QuarnDelete(gScreenManager, kMemManager);
    gScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    return *gScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}
