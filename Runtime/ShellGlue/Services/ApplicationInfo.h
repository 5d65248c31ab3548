// ApplicationInfo: the application's version and bundle identifier from the bundle's information
// dictionary (kept once read), how it was installed, and whether the network can be reached.
#pragma once

#include <cstdint>
#include <string>

/// "CFBundleShortVersionString" of the information dictionary; "" when there is none.
std::string GetApplicationVersion();
/// "CFBundleIdentifier" of the information dictionary, stored for later calls; "" when there is none.
std::string GetBundleIdentifier();
/// 0 without a provisioning profile, 1 with one (the profile's device lists are not read here).
int32_t GetInstallMode();
/// 0 not reachable, 2 reachable through a local network (an interface other than loopback is up with an
/// address); this platform has no cellular network (1).
int32_t GetInternetReachability();
