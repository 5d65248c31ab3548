#include "Runtime/Player/Screen/ScreenManager.h"

#include "Platform/Shell/DeviceIdentity.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
ScreenManager* gScreenManager = nullptr;
}

float ScreenManager::GetDPI() const
{
    return m_DPI >= 0.0f ? m_DPI : QuarnGetScreenDPI();
}

void ScreenManager::RequestResolution(int32_t width, int32_t height)
{
    m_PendingWidth = width;
    m_PendingHeight = height;
}

bool ScreenManager::ApplyPendingResolution()
{
    if (m_PendingWidth < 0 || m_PendingHeight < 0)
        return false;
    m_Width = m_PendingWidth;
    m_Height = m_PendingHeight;
    m_PendingWidth = m_PendingHeight = -1;
    return true;
}

void ScreenManager::ResetCursorState()
{
    m_CursorLocked = false;
}

void ScreenManager::SetAllowedOrientation(uint32_t bit, bool allowed)
{
    m_AllowedOrientations = allowed ? (m_AllowedOrientations | bit) : (m_AllowedOrientations & ~bit);
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

void CreateScreenManager()
{
    if (gScreenManager == nullptr)
        gScreenManager = QUARN_NEW(ScreenManager, kMemManager)();
}

void DestroyScreenManager()
{
    QuarnDelete(gScreenManager, kMemManager);
    gScreenManager = nullptr;
}
