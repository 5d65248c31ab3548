/*
 * Combines two streams of input into one shared record: scripts ask for a rendering size and an
 * orientation, and the shell reports the real surface. A request leaves the screen size and
 * current orientation as they are until QuarnUpdateSurfaceSize next merges both sides. The
 * requested size is turned to fit the orientation at each of these steps. The record lives outside
 * the class, so the manager and the shell's free functions see the same values.
 */
#include "Runtime/ShellGlue/Screen/ScreenManagerIPhone.h"

#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Shell/IdleTimer.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Console.h"

namespace
{
struct ScreenRecord
{
    int32_t systemWidth = 0;
    int32_t systemHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // A value below 1 means that no size was asked for on that side, and readers fall back to a
    // reported size.
    int32_t requestedRenderWidth = -1;
    int32_t requestedRenderHeight = -1;
    int32_t currentOrientation = 0;
    int32_t pendingOrientation = 0;
};
ScreenRecord gRecord;

// Lies outside the four fixed orientations (1 and 2 portrait, 3 and 4 landscape), so it has no
// shape and must go through OrientationToMatch before a shape test.
constexpr int32_t kAutoRotation = 5;

bool IsPortrait(int32_t orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int32_t orientation)
{
    return orientation == 3 || orientation == 4;
}

// Swaps the requested sides when their shape contradicts the orientation: 1920 by 1080 becomes
// 1080 by 1920 under 1 and stays as it is under 3. A square size, a side below 1 or orientation 0
// changes nothing.
void MatchRequestedResolutionToOrientation(int32_t orientation)
{
    int32_t& width = gRecord.requestedRenderWidth;
    int32_t& height = gRecord.requestedRenderHeight;
    if (width < 1 || height < 1)
        return;
    if ((IsPortrait(orientation) && height < width) || (IsLandscape(orientation) && width < height))
    {
        const int32_t swapped = width;
        width = height;
        height = swapped;
    }
}

int32_t OrientationToMatch(int32_t requested)
{
    return requested == kAutoRotation ? gRecord.currentOrientation : requested;
}

ScreenManager* CreateIPhoneScreenManager()
{
    return QUARN_NEW(ScreenManagerIPhone, kMemManager)();
}
} // namespace

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, int32_t fullscreen, int32_t refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    gRecord.requestedRenderWidth = width;
    gRecord.requestedRenderHeight = height;
    // Must follow the two stores, since the match works on the record: 1280 by 720 with
    // orientation 1 pending is kept as 720 by 1280.
    MatchRequestedResolutionToOrientation(OrientationToMatch(gRecord.pendingOrientation));
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {gRecord.screenWidth, gRecord.screenHeight, 60};
}

int32_t ScreenManagerIPhone::GetSleepTimeout() const
{
    return QuarnIsIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    // Only the switch is kept, not the number: after a timeout of 30, GetSleepTimeout answers 15.
    QuarnSetIdleTimerDisabled(timeout == -1);
}

int32_t ScreenManagerIPhone::GetWidth() const
{
    return gRecord.screenWidth;
}

int32_t ScreenManagerIPhone::GetHeight() const
{
    return gRecord.screenHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return QuarnGetScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    gRecord.pendingOrientation = orientation;
    MatchRequestedResolutionToOrientation(OrientationToMatch(orientation));
}

int32_t ScreenManagerIPhone::GetScreenOrientation() const
{
    return gRecord.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    ConsolePrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void InstallScreenManagerIPhone()
{
    gRecord = ScreenRecord{};
    SetScreenManagerFactory(&CreateIPhoneScreenManager);
}

// The surface's shape wins over the reported orientation: 1024 by 768 with orientation 1 makes 3
// current, and 768 by 1024 with 3 makes 2 current.
int32_t QuarnUpdateSurfaceSize(int32_t width, int32_t height, int32_t orientation)
{
    gRecord.systemWidth = width;
    gRecord.systemHeight = height;
    gRecord.currentOrientation = orientation;
    // The current orientation is already 0 at this point; the screen size, the requested size and
    // the pending orientation keep their earlier values.
    if (orientation == 0)
        return 0;
    // An orientation that contradicts the surface's shape is corrected; a square surface never is.
    if (height < width && IsPortrait(orientation))
        gRecord.currentOrientation = orientation == 1 ? 3 : 4;
    else if (width < height && IsLandscape(orientation))
        gRecord.currentOrientation = orientation == 3 ? 2 : 1;
    // Has to come after the correction above and before the screen size below, which copies the
    // requested sides in their final order.
    MatchRequestedResolutionToOrientation(gRecord.currentOrientation);
    // A fixed request gives way to the orientation now in force, while 5 is kept so that automatic
    // rotation goes on.
    if (gRecord.pendingOrientation != kAutoRotation)
        gRecord.pendingOrientation = gRecord.currentOrientation;
    // Each side falls back by itself: a request of 640 by -1 on a 1024 by 768 surface gives 640 by
    // 768.
    gRecord.screenWidth = gRecord.requestedRenderWidth > 0 ? gRecord.requestedRenderWidth : gRecord.systemWidth;
    gRecord.screenHeight = gRecord.requestedRenderHeight > 0 ? gRecord.requestedRenderHeight : gRecord.systemHeight;
    return gRecord.currentOrientation;
}

void QuarnSetScreenSize(int32_t width, int32_t height)
{
    // Holds until the next surface report with a nonzero orientation derives the screen size
    // again.
    gRecord.screenWidth = width;
    gRecord.screenHeight = height;
}

int32_t QuarnRequestedOrientation()
{
    return OrientationToMatch(gRecord.pendingOrientation);
}

bool QuarnShouldAutorotate()
{
    return gRecord.pendingOrientation == kAutoRotation;
}

bool QuarnIsOrientationEnabled(int32_t orientation)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr || orientation < 1 || orientation > 4)
        return false;
    // Orientation n is bit n - 1, so 3 tests the value 4; the range check above keeps the shift
    // between 0 and 3.
    return (screen->GetEnabledOrientations() & (1 << (orientation - 1))) != 0;
}

// Either pointer may be null to skip that side.
void QuarnGetRenderingResolution(int* width, int* height)
{
    if (width != nullptr)
        *width = gRecord.requestedRenderWidth > 0 ? gRecord.requestedRenderWidth : gRecord.screenWidth;
    if (height != nullptr)
        *height = gRecord.requestedRenderHeight > 0 ? gRecord.requestedRenderHeight : gRecord.screenHeight;
}
