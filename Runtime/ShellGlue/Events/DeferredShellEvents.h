// Shell events that scripts see at one fixed point of the frame: the shell raises a pending flag at any
// moment; the player loop's event pump turns each raised flag into one delivery and lowers it, so several
// reports within one frame give a single delivery. Main thread only.
#pragma once

/// The pending events, in the order the pump delivers them.
enum QuarnShellEvent : int
{
    kShellEventDisplaysChanged = 0,
    kShellEventBannerClicked,
    kShellEventBannerLoaded,
    kShellEventBannerFailed,
    kShellEventInterstitialLoaded,
    kShellEventInterstitialViewed,
    kShellEventWillPause,
    kShellEventResumed,
    kShellEventCount
};

/// Raises the flag of `event`; values outside the list are ignored.
void RaiseShellEvent(QuarnShellEvent event);
/// Whether the flag of `event` is raised (false outside the list).
bool IsShellEventPending(QuarnShellEvent event);

void QuarnNotifyBannerClicked();
void QuarnNotifyBannerLoaded();
void QuarnNotifyBannerFailed();
void QuarnNotifyInterstitialLoaded();
void QuarnNotifyInterstitialViewed();
void QuarnWillPause();
void QuarnWillResume();

/// The pump, once per frame after the input step: the six script events in list order call their managed
/// static method (when the scripting classes have it), then the application events send "OnApplicationPause"
/// with true and then false to every active game object. Every flag is lowered.
void QuarnProcessPendingShellEvents();
