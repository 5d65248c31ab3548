// Platform answers the engine asks the shell for: how the internet can be reached and whether the screen
// may sleep.
#pragma once

/// 0 not reachable (or unknown), 1 through a cellular link, 2 through a local network.
int GetInternetReachability();
/// Whether the screen may dim and lock by itself: the inverse of the shell's idle-timer switch.
bool GetScreenCanSleep();
void SetScreenCanSleep(bool allow);
