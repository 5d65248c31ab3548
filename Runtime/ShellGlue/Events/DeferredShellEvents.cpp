// The pending shell events and their pump.
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"

#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"

namespace
{
// One flag for each event, not a queue: three banner clicks before a pump reach scripts as one
// call.
bool gPending[kShellEventCount] = {};

// Sends the pause state to all active game objects, carried as the integer 1 or 0. Without a
// handler table nothing is sent, and as the pump has already cleared the flag, it is not tried
// again.
void SendApplicationPause(bool paused)
{
    if (GetMessageHandlerTable() == nullptr)
        return;
    MessageArgument argument;
    argument.kind = kOnApplicationPause.parameterKind;
    argument.value.intValue = paused ? 1 : 0;
    Quarn::SendMessageToAllActiveGameObjects(kOnApplicationPause, argument);
}

// Pause and resume have no case here and give null, because they go out as messages instead.
ScriptingMethodPtr ScriptMethodOf(int event, const CommonScriptingClasses& classes)
{
    switch (event)
    {
    case kShellEventDisplaysChanged:
        return classes.displayFireDisplaysUpdated;
    case kShellEventBannerClicked:
        return classes.adBannerViewFireBannerWasClicked;
    case kShellEventBannerLoaded:
        return classes.adBannerViewFireBannerWasLoaded;
    case kShellEventBannerFailed:
        return classes.adBannerViewFireBannerFailedToLoad;
    case kShellEventInterstitialLoaded:
        return classes.adInterstitialAdFireInterstitialWasLoaded;
    case kShellEventInterstitialViewed:
        return classes.adInterstitialAdFireInterstitialWasViewed;
    default:
        return nullptr;
    }
}
} // namespace

void RaiseShellEvent(QuarnShellEvent event)
{
    // The value indexes the flag array, so one outside the range is dropped.
    if (event >= 0 && event < kShellEventCount)
        gPending[event] = true;
}

bool IsShellEventPending(QuarnShellEvent event)
{
    return event >= 0 && event < kShellEventCount && gPending[event];
}

void QuarnNotifyBannerClicked()
{
    RaiseShellEvent(kShellEventBannerClicked);
}

void QuarnNotifyBannerLoaded()
{
    RaiseShellEvent(kShellEventBannerLoaded);
}

void QuarnNotifyBannerFailed()
{
    RaiseShellEvent(kShellEventBannerFailed);
}

void QuarnNotifyInterstitialLoaded()
{
    RaiseShellEvent(kShellEventInterstitialLoaded);
}

void QuarnNotifyInterstitialViewed()
{
    RaiseShellEvent(kShellEventInterstitialViewed);
}

void QuarnWillPause()
{
    RaiseShellEvent(kShellEventWillPause);
}

void QuarnWillResume()
{
    RaiseShellEvent(kShellEventResumed);
}

void QuarnProcessPendingShellEvents()
{
    // Walks the events by enum value, so scripts are called in that order and not in the order of
    // arrival. An event added between these two bounds is picked up here and needs a case in
    // ScriptMethodOf, or it is cleared without a call.
    for (int event = kShellEventDisplaysChanged; event <= kShellEventInterstitialViewed; ++event)
    {
        if (!gPending[event])
            continue;
        // Cleared before the call, so if the script raises the same event again it stays pending
        // for the next pump.
        gPending[event] = false;
        if (ScriptingMethodPtr method = ScriptMethodOf(event, GetCommonScriptingClasses()))
        {
            ScriptingInvocationNoArgs invocation(method);
            ScriptingExceptionPtr exception = nullptr;
            invocation.Invoke(exception);
        }
    }
    // Pause goes before resume. When both were raised since the last pump, objects get true and
    // then false and end up resumed, whichever was raised first.
    if (gPending[kShellEventWillPause])
    {
        gPending[kShellEventWillPause] = false;
        SendApplicationPause(true);
    }
    if (gPending[kShellEventResumed])
    {
        gPending[kShellEventResumed] = false;
        SendApplicationPause(false);
    }
}
